// Translation through language documents, the message cache, languages listed and chosen.
#include <string>

#include "foundation/qf_translate.h"
#include "foundation_test.h"
#include "host/emu/emu_control.h"
#include "support/doc_builder.h"

namespace {

// Copies the result and frees it with FdkFreeString; a null result becomes "(null)" so a failing
// call shows in the comparison instead of crashing.
std::string take(char *s) {
    std::string out = s ? s : "(null)";
    FdkFreeString(s);
    return out;
}

class Translate : public EmuTest {
protected:
    std::string client;

    // A fresh client folder per test holds the English general strings from the resources and the
    // German general and dialog fixtures; French and Dutch documents are added only where a test
    // needs them.
    void SetUp() override {
        EmuTest::SetUp();
        client = docs::tempFolder();
        emu::setClientDir(client);
        addFile("VEXA_Strings_General_English.fm", docs::readFile(std::string(VEXA_SOURCE_DIR) + "/resources/VEXA_Strings_General_English.fm"));
        addFile("VEXA_Strings_General_German.fm", docs::readFile(docs::fixturePath("VEXA_Strings_General_German.fm")));
        addFile("VEXA_Strings_Dialogs_German.fm", docs::readFile(docs::fixturePath("VEXA_Strings_Dialogs_German.fm")));
    }
    void TearDown() override {
        // Ends the translation session each test opens with qf_TranslationInit.
        qf_TranslationShutdown();
        EmuTest::TearDown();
    }
    void addFile(const std::string &name, const std::string &bytes) { docs::writeFile(client + "\\" + name, bytes); }
    // Counts document opens in the emulator; tests compare it before and after a call to tell a
    // cache hit from a document read.
    static uint64_t opens() { return emu::counter("FdkOpen"); }
};

TEST_F(Translate, EnglishKeepsLabelsAndReadsMessagesFromTheEnglishDocument) {
    qf_TranslationInit("VEXA", "", "English");
    // In English a label comes back unchanged, while a message id is looked up in the English
    // document.
    EXPECT_EQ(take(qf_Translate("VEXA - Filtering", "Filter Document", 0, 0)), "Filter Document");
    EXPECT_EQ(take(qf_Translate("General Strings", "VEXA_MSG_GEN_10", 0, 0)).rfind("There is no active document.", 0), 0u);
    // Ids match ignoring case; multi-paragraph texts come back joined with line feeds.
    EXPECT_EQ(take(qf_GetMessage("vexa_msg_gen_37", 0)), "The file:\n\n%s\n\n...is not open. Open it now?");
    EXPECT_EQ(take(qf_GetMessage("VEXA_MSG_NO_SUCH", 0)), std::string(QF_MESSAGE_MISS_TEXT) + "VEXA_MSG_NO_SUCH");
    // The session query gives 0 while no document is open.
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_FIRST_OPEN_DOC), 0) << "language documents are closed after each load";
}

TEST_F(Translate, GermanBothWaysAndMissingTablesTriedOnce) {
    qf_TranslationInit("VEXA", "", "German");
    EXPECT_EQ(take(qf_Translate("VEXA - Filtering", "Filter Book", 0, 0)), "Buch filtern");
    // A third argument of 1 translates from German back to English, and the table name matches
    // ignoring case.
    EXPECT_EQ(take(qf_Translate("vexa - filtering", "Buch filtern", 1, 0)), "Filter Book");
    EXPECT_EQ(take(qf_Translate("VEXA - Filtering", "Unknown label", 0, 0)), "Unknown label");
    // With QF_NO_TRANSLATION_TABLE the text comes back as given.
    EXPECT_EQ(take(qf_Translate(QF_NO_TRANSLATION_TABLE, "Filter Book", 0, 0)), "Filter Book");
    uint64_t before = opens();
    // The German documents lack a Scheme Editing table: the first lookup opens a document once,
    // and the miss is remembered so the next label in that table opens nothing.
    EXPECT_EQ(take(qf_Translate("VEXA - Scheme Editing", "New Scheme", 0, 0)), "New Scheme");
    EXPECT_EQ(opens(), before + 1);
    EXPECT_EQ(take(qf_Translate("VEXA - Scheme Editing", "New Rule", 0, 0)), "New Rule");
    EXPECT_EQ(opens(), before + 1) << "a missing table is tried once per language";
    EXPECT_EQ(take(qf_GetMessage("VEXA_MSG_GEN_10", 0)), "Es gibt kein aktives Dokument.");
}

TEST_F(Translate, MissingDocumentsAndTables) {
    // No document for the language: reported by the first message only, but looked for at every
    // message, so a document put in place during the session is read at the next one.
    qf_TranslationInit("VEXA", "", "French");
    EXPECT_EQ(take(qf_Translate("VEXA - Filtering", "Filter Book", 0, 0)), "Filter Book");
    EXPECT_EQ(take(qf_GetMessage("VEXA_MSG_GEN_10", 0)), std::string(QF_MESSAGE_MISS_TEXT) + "VEXA_MSG_GEN_10");
    EXPECT_EQ(take(qf_GetMessage("VEXA_MSG_GEN_11", 0)), std::string(QF_MESSAGE_MISS_TEXT) + "VEXA_MSG_GEN_11");
    // Two misses, yet only one alert.
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_NE(emu::alerts()[0].text.find("could not be found for the language:\n\nFrench"), std::string::npos)
        << emu::alerts()[0].text;
    // German content under a French name, placed mid-session, is found at the next message because
    // a missing document is looked for again each time.
    addFile("VEXA_Strings_General_French.fm", docs::readFile(docs::fixturePath("VEXA_Strings_General_German.fm")));
    EXPECT_EQ(take(qf_GetMessage("VEXA_MSG_GEN_10", 0)), "Es gibt kein aktives Dokument.");
    uint64_t before = opens();
    EXPECT_EQ(take(qf_GetMessage("VEXA_MSG_GEN_10", 0)), "Es gibt kein aktives Dokument.");
    EXPECT_EQ(opens(), before) << "a message read is kept";
    EXPECT_EQ(emu::alerts().size(), 1u);
    qf_TranslationShutdown();
    emu::clearAlerts();
    // A general-strings document without the table: the message falls back, with one translation alert.
    addFile("VEXA_Strings_General_Dutch.fm", docs::readFile(docs::fixturePath("VEXA_Strings_Dialogs_German.fm")));
    qf_TranslationInit("VEXA", "", "Dutch");
    EXPECT_EQ(take(qf_GetMessage("VEXA_MSG_GEN_10", 0)), std::string(QF_MESSAGE_MISS_TEXT) + "VEXA_MSG_GEN_10");
    uint64_t opened = opens();
    EXPECT_EQ(take(qf_GetMessage("VEXA_MSG_GEN_11", 0)), std::string(QF_MESSAGE_MISS_TEXT) + "VEXA_MSG_GEN_11");
    // A missing General Strings table is not remembered, so each message reopens the document.
    EXPECT_EQ(opens(), opened + 1) << "the document is read again for the next message";
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_NE(emu::alerts()[0].text.find("--> VEXA Translation Message <--"), std::string::npos);
    EXPECT_NE(emu::alerts()[0].text.find("\"General Strings\" table"), std::string::npos);
}

TEST_F(Translate, TheMessageCacheKeepsTheLast25Messages) {
    qf_TranslationInit("VEXA", "", "English");
    auto id = [](int n) { return "VEXA_MSG_FILTER_REP_" + std::to_string(n); };
    // Twenty-six distinct ids; the first 25 fill the cache exactly.
    const int ids[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 30, 31, 32, 33, 40, 41, 42, 43};
    for (int i = 0; i < 25; i++)
        take(qf_GetMessage(id(ids[i]).c_str(), 0));
    uint64_t before = opens();
    // This hit does not renew the entry's place in the cache.
    take(qf_GetMessage(id(ids[0]).c_str(), 0));
    EXPECT_EQ(opens(), before) << "after 25 messages the first is still cached";
    // Since the hit above did not renew ids[0], the 26th message evicts ids[0], not ids[1]:
    // entries leave in the order they were first read.
    take(qf_GetMessage(id(ids[25]).c_str(), 0)); // the 26th pushes the oldest out
    before = opens();
    take(qf_GetMessage(id(ids[1]).c_str(), 0));
    EXPECT_EQ(opens(), before);
    take(qf_GetMessage(id(ids[0]).c_str(), 0));
    EXPECT_EQ(opens(), before + 1) << "the oldest message is read from the document again";
    // The cached General Strings table never holds more than 25 choices.
    EXPECT_LE(qf_translationCache.val[qf_FindCachedTable("General Strings")].choices.len, 25u);
}

TEST_F(Translate, HeldGeneralStringsAreOpenedOnceForManyMessagesAndClosedAtTheEnd) {
    qf_TranslationInit("VEXA", "", "English");
    uint64_t before = opens();
    // Holds nest: the document opens at most once while any hold lasts, and only the last release
    // closes it.
    qf_HoldGeneralStrings();
    qf_HoldGeneralStrings(); // a book's run holds them around each document's
    for (const char *id : {"VEXA_MSG_VAL_REP_3", "VEXA_MSG_VAL_REP_7", "VEXA_MSG_VAL_REP_11"})
        EXPECT_EQ(take(qf_GetMessage(id, 0)).rfind(QF_MESSAGE_MISS_TEXT, 0), std::string::npos) << id;
    qf_ReleaseGeneralStrings();
    EXPECT_NE(FdkGetInt(0, 0, FDK_P_SESS_FIRST_OPEN_DOC), 0) << "still held";
    qf_ReleaseGeneralStrings();
    EXPECT_EQ(opens(), before + 1);
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_FIRST_OPEN_DOC), 0) << "closed at the end of the hold";
    take(qf_GetMessage("VEXA_MSG_VAL_REP_4", 0));
    // Without a hold each message load opens the document and closes it afterwards.
    EXPECT_EQ(opens(), before + 2);
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_FIRST_OPEN_DOC), 0) << "not held: closed after the load";
}

TEST_F(Translate, LanguagesListedAndChosen) {
    // Stray files: a translation document with another prefix, a lock file and an English dialogs
    // file.
    addFile("QF_Translation_French.fm", "x");
    addFile("VEXA_Strings_Dialogs_German.fm.lck", "x");
    addFile("VEXA_Strings_Dialogs_English.fm", "x");
    qf_TranslationInit("VEXA", "", "English");
    ft::List langs = ft::List::adopt(qf_ListLanguages());
    // German is listed once though it has two documents; the lock file and the current language,
    // English, are left out.
    EXPECT_EQ(langs.items(), (std::vector<std::string>{"French", "German"})) << "folder order, the lock file and English left out";
    // The language name matches ignoring case, and 1 returns the general-strings document's full
    // path.
    EXPECT_EQ(take(qf_FindLanguageFile("german", 1)), client + "\\VEXA_Strings_General_German.fm");

    // An unknown language returns an empty string, raises one alert and leaves qf_currentLanguage
    // unchanged.
    EXPECT_EQ(take(qf_SetLanguage(0, "Spanish", 1, 0)), "");
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_NE(emu::alerts()[0].text.find("'Spanish'\n\nThe current language will remain as 'English.'"), std::string::npos);
    EXPECT_EQ(std::string(qf_currentLanguage), "English");
    EXPECT_EQ(take(qf_SetLanguage(0, "German", 1, 0)), "German");
    EXPECT_EQ(take(qf_Translate("VEXA - Filtering", "Filter Document", 0, 0)), "Dokument filtern");
}

TEST_F(Translate, MenusRelabelledButTheTopMenuKeepsItsName) {
    // The top menu keeps its label through language changes, while the command made by
    // qf_DefineTranslatedCommand is relabelled and restored.
    FdkObjectId top = FdkDefineMenu("VEXA_Menu_Main", "VEXA");
    FdkObjectId cmd = qf_DefineTranslatedCommand(5, "VEXA_Cmd_ColorDocument", "Color Document", "");
    qf_TranslationInit("VEXA", "", "English");
    EXPECT_EQ(take(qf_SetLanguage(0, "German", 0, 1)), "German");
    EXPECT_EQ(take(FdkGetString(0, cmd, FDK_P_LABEL)), "Dokument einfärben");
    EXPECT_EQ(take(FdkGetString(0, top, FDK_P_LABEL)), "VEXA");
    EXPECT_EQ(take(qf_SetLanguage(0, "English", 0, 1)), "English");
    EXPECT_EQ(take(FdkGetString(0, cmd, FDK_P_LABEL)), "Color Document");
}

TEST(TranslatedFormats, ConversionsMustMatchTheEnglishText) {
    // %i counts as %d and %% is no conversion; flags, width and precision up to 4096 pass, while
    // %n, a * width, a lone %, a width of 4097 or more and a number too big for int fail.
    struct C {
        const char *text, *english;
        int match;
    } cases[] = {{"Datei %s fehlt", "File %s missing", 1},
                 {"%d min %d s", "%d min %d s", 1},
                 {"%i min %2d s (100%%)", "%d min %d s", 1},
                 {"Datei %d", "File %s", 0},
                 {"%s %s", "%s", 0},
                 {"Datei", "File %s", 0},
                 {"%n", "", 0},
                 {"%*d", "%d", 0},
                 {"50%", "", 0},
                 {"Datei %-40s fehlt, %.4096s", "File %s missing, %s", 1},
                 {"Datei %2147483647s", "File %s", 0},
                 {"Datei %4097s", "File %s", 0},
                 {"Datei %.99999999999999999999s", "File %s", 0},
                 {"Datei %1.2147483648s", "File %s", 0},
                 {"Keine Werte", "No values", 1}};
    for (const C &c : cases)
        EXPECT_EQ(qf_FormatConversionsMatch(c.text, c.english), c.match) << c.text;
}

} // namespace
