// The main settings document: the shipped documents, opening, checking, holding and releasing it,
// the local copy, validation of a master, its location, commands 36 and 37, names in queries.
#include <gtest/gtest.h>

#include "doclib/qf_elements.h"
#include "doclib/qf_session_docs.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_user.h"
#include "support/main_settings_fixture.h"
#include "plugin/vexa_main_settings.h"

namespace {

// A document counts as open when qf_GetDocId can find it by its path.
bool isOpen(const std::string &path) { return qf_GetDocId(path.c_str(), 0, 0) != 0; }
// The shown property is 0 for a hidden document and 1 for a visible one.
int shownProp(FdkObjectId doc) { return FdkGetInt(0, doc, FDK_P_DOC_SHOWN); }
// Messages given by id show their id while no language document is loaded.
bool lastAlertHas(const std::string &text) {
    return !emu::alerts().empty() && emu::alerts().back().text.find(text) != std::string::npos;
}

} // namespace

using MainSettings = MainSettingsTest;

// Both shipped documents must be recognised as main settings, define Color and BkgdColor, and have
// VEXA_MainSettings as their root tag.
TEST_F(MainSettings, ShippedDocumentsOpenInTheCurrentLayout) {
    for (const char *name : {"VEXA_MainSettings_LocalCopy.fm", "VEXA_MainSettings_Template.fm"}) {
        SCOPED_TRACE(name);
        FdkObjectId doc = docs::open(shippedPath(name), false);
        ASSERT_NE(doc, 0u) << emu::lastOpenFailure();
        EXPECT_TRUE(vexa_IsMainSettingsDoc(doc));
        EXPECT_NE(FdkGetNamedObject(doc, FDK_KIND_ELEMENT_DEF, "Color"), 0u);
        EXPECT_NE(FdkGetNamedObject(doc, FDK_KIND_ELEMENT_DEF, "BkgdColor"), 0u);
        EXPECT_EQ(docs::tagOf(doc, qf_GetRootElement(doc, "", 0)), "VEXA_MainSettings");
        FdkClose(doc, 1);
    }
}

TEST_F(MainSettings, MasterIsOpenedHiddenHeldAndReleased) {
    // The master is opened hidden and held in vexa_mainSettingsDoc; releasing it clears the global
    // and closes the document.
    vexa_mainSettingsDoc = vexa_OpenMainSettingsDoc(1, 1, 0);
    ASSERT_NE(vexa_mainSettingsDoc, 0u);
    EXPECT_EQ(shownProp(vexa_mainSettingsDoc), 0);
    vexa_ReleaseMainSettingsDoc();
    EXPECT_EQ(vexa_mainSettingsDoc, 0u);
    EXPECT_FALSE(isOpen(master));
}

TEST_F(MainSettings, MissingMasterGivesNoDocument) {
    // A missing master gives 0, and releasing when nothing is held still leaves the global at 0.
    qf_StrAssign(&vexa_mainSettingsPath, (folder + "\\missing.fm").c_str());
    EXPECT_EQ(vexa_OpenMainSettingsDoc(1, 1, 0), 0u);
    vexa_ReleaseMainSettingsDoc();
    EXPECT_EQ(vexa_mainSettingsDoc, 0u);
}

TEST_F(MainSettings, TheUsersOwnOpenDocumentIsNeverHiddenOrClosed) {
    // When the user already has the master open and visible, that same document is returned, and
    // releasing it leaves it open and shown.
    FdkObjectId mine = docs::open(master, true);
    ASSERT_NE(mine, 0u);
    vexa_mainSettingsDoc = vexa_OpenMainSettingsDoc(1, 1, 0);
    EXPECT_EQ(vexa_mainSettingsDoc, mine);
    EXPECT_EQ(shownProp(mine), 1);
    vexa_ReleaseMainSettingsDoc();
    EXPECT_TRUE(isOpen(master));
    EXPECT_EQ(shownProp(mine), 1);
    FdkClose(mine, 1);
}

TEST_F(MainSettings, DeclinedUpgradeClosesTheHiddenDocumentButNotTheUsers) {
    // Declining the upgrade of an older layout gives 0 and closes the copy that was opened hidden;
    // when the user had the file open, it stays open and shown.
    std::string old = writeDoc("old.fm", oldLayoutText());
    qf_StrAssign(&vexa_mainSettingsPath, old.c_str());
    emu::answerAlerts({false});
    EXPECT_EQ(vexa_OpenMainSettingsDoc(1, 1, 0), 0u);
    EXPECT_TRUE(lastAlertHas("uses an older layout"));
    EXPECT_FALSE(isOpen(old));

    FdkObjectId mine = docs::open(old, true);
    emu::answerAlerts({false});
    EXPECT_EQ(vexa_OpenMainSettingsDoc(1, 1, 0), 0u);
    EXPECT_TRUE(isOpen(old));
    EXPECT_EQ(shownProp(mine), 1);
    FdkClose(mine, 1);
}

TEST_F(MainSettings, UpgradeErrorIsReportedAndNothingIsHeld) {
    std::string old = writeDoc("old.fm", oldLayoutText());
    qf_StrAssign(&vexa_mainSettingsPath, old.c_str());
    keepStatusWindowState();
    // The converted file cannot be saved, so after the upgrade is accepted the failure is reported
    // and nothing stays open or held.
    emu::injectFailure("FdkSave", 0, FDK_E_FILE_IO); // the converted file cannot be written
    emu::answerAlerts({true});
    EXPECT_EQ(vexa_OpenMainSettingsDoc(1, 1, 0), 0u);
    EXPECT_TRUE(lastAlertHas("could not be converted"));
    EXPECT_FALSE(isOpen(old));
}

TEST_F(MainSettings, LocalCopyOfTheCurrentLayoutOpensAndAnOldOneIsRefused) {
    docs::writeFile(local, shippedText());
    FdkObjectId doc = vexa_OpenMainSettingsLocalCopy();
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(shownProp(doc), 0);
    vexa_mainSettingsDoc = doc;
    vexa_ReleaseMainSettingsDoc();
    EXPECT_FALSE(isOpen(local));

    // Renaming both the Color definition and the Color element in an old-layout text gives a local
    // copy that is refused as too old and closed.
    docs::writeFile(local, replaced(oldLayoutText(), "<definition tag=\"Color\"", "<definition tag=\"Colour\""));
    docs::writeFile(local, replaced(docs::readFile(local), "<element tag=\"Color\">", "<element tag=\"Colour\">"));
    EXPECT_EQ(vexa_OpenMainSettingsLocalCopy(), 0u);
    EXPECT_TRUE(lastAlertHas("too old"));
    EXPECT_FALSE(isOpen(local));
}

TEST_F(MainSettings, ValidationSavesAValidMasterOverTheLocalCopy) {
    // With these flags, success returns 1, closes the master and the local copy, and writes the
    // master's content, including the XPath tree, into the local copy.
    EXPECT_EQ(vexa_OpenAndValidateMainSettings(master.c_str(), 1, 1), 1u);
    EXPECT_FALSE(isOpen(master));
    EXPECT_FALSE(isOpen(local));
    EXPECT_NE(docs::readFile(local).find("SchemeCategories_XPath"), std::string::npos);

    // With both flags 0, the document is returned still open (an id above 1), and the caller
    // closes it.
    FdkObjectId kept = vexa_OpenAndValidateMainSettings(master.c_str(), 0, 0);
    EXPECT_GT(kept, 1u);
    FdkClose(kept, 1);
}

TEST_F(MainSettings, AFullSettingsFolderLeavesTheLocalCopyWhole) {
    docs::writeFile(local, shippedText());
    std::string before = docs::readFile(local);
    // The first file write fails: the master is still accepted, the stale local copy is reported
    // and left byte for byte, and it still opens afterwards.
    emu::injectFailure("FileWrite", 1, FDK_E_FILE_IO);
    // The master is sound: it stays the main settings, and the stale local copy is told.
    EXPECT_EQ(vexa_OpenAndValidateMainSettings(master.c_str(), 1, 1), 1u);
    emu::clearFailures();
    EXPECT_TRUE(lastAlertHas("could not be refreshed from the master copy"));
    EXPECT_TRUE(docs::readFile(local) == before) << "the local copy is kept byte for byte";
    EXPECT_FALSE(isOpen(master)) << "the master opened for the copy is closed again";
    FdkObjectId doc = docs::open(local, false);
    EXPECT_NE(doc, 0u) << emu::lastOpenFailure();
    FdkClose(doc, 1);
}

TEST_F(MainSettings, DocumentsWithoutTheXPathTreeAreRefused) {
    std::string noTree = writeDoc("notree.fm", replaced(shippedText(), "SchemeCategories_XPath", "SchemeCategories_Other"));
    std::string badXml = writeDoc("plain.xml", "<VEXA_MainSettings><SchemeCategories/></VEXA_MainSettings>");
    std::string corrupt = writeDoc("corrupt.fm", "\x01\x02 not a document");
    // A file that is there and a missing one get the same message, naming the path.
    for (const std::string &path : {noTree, badXml, corrupt, folder + "\\missing.fm"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(vexa_OpenAndValidateMainSettings(path.c_str(), 1, 1), 0u);
        EXPECT_TRUE(lastAlertHas(":\n\n" + path + "\n\n...does not appear to be a valid path"));
        EXPECT_FALSE(isOpen(path));
    }
}

TEST_F(MainSettings, LocationGivenByACallerBecomesTheMasterAndRefreshesTheLocalCopy) {
    std::string other = writeDoc("other.fm", shippedText());
    // A valid location becomes the main settings path, refreshes the local copy and is closed
    // again; an invalid one returns 0 and keeps the previous path.
    EXPECT_EQ(vexa_SetMainSettingsFileLocation(other.c_str(), 0, 0), 1);
    EXPECT_STREQ(vexa_mainSettingsPath, other.c_str());
    EXPECT_TRUE(docs::readFile(local).size() > 0);
    EXPECT_FALSE(isOpen(other));

    std::string invalid = writeDoc("invalid.xml", "<Nothing/>");
    EXPECT_EQ(vexa_SetMainSettingsFileLocation(invalid.c_str(), 0, 0), 0);
    EXPECT_STREQ(vexa_mainSettingsPath, other.c_str());
}

TEST_F(MainSettings, LocationCommandAsksAgainForTheCurrentFile) {
    // The queued answers confirm the alert, choose the current master and then cancel the second
    // chooser, so the command returns 0 with the path unchanged.
    emu::answerAlerts({true});
    emu::answerFileChooser(master);
    emu::answerFileChooser(std::nullopt);
    EXPECT_EQ(vexa_SetMainSettingsFileLocation(nullptr, 0, 1), 0);
    EXPECT_TRUE(lastAlertHas("That is the main settings file in use already."));
    EXPECT_STREQ(vexa_mainSettingsPath, master.c_str());
}

TEST_F(MainSettings, CommandsOpenTheMasterAndTheLocalCopyForTheUser) {
    // Answering yes opens the master visibly; the local copy command fails because no local copy
    // exists yet; answering no leaves the master closed.
    emu::answerAlerts({true});
    vexa_OpenMainSettingsFileCommand();
    FdkObjectId doc = qf_GetDocId(master.c_str(), 0, 0);
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(shownProp(doc), 1);
    FdkClose(doc, 1);

    emu::answerAlerts({true});
    vexa_OpenMainSettingsLocalCopyCommand(); // no local copy yet
    EXPECT_TRUE(lastAlertHas("The document could not be opened."));

    emu::answerAlerts({false});
    vexa_OpenMainSettingsFileCommand();
    EXPECT_FALSE(isOpen(master));
}

// A name is quoted with single quotes unless it contains one, in which case double quotes are
// used; an empty name gives '', and a name with both kinds of quote has no literal, so the result
// is null.
TEST(XPathLiteral, QuotesWithTheKindTheNameLacks) {
    struct Case {
        const char *name;
        const char *literal;
    } cases[] = {{"Sample", "'Sample'"}, {"Bob's", "\"Bob's\""}, {"say \"hi\"", "'say \"hi\"'"}, {"", "''"},
                 {"both ' and \"", nullptr}};
    for (const Case &c : cases) {
        char *lit = vexa_XPathLiteral(c.name);
        if (c.literal)
            EXPECT_STREQ(lit, c.literal) << c.name;
        else
            EXPECT_EQ(lit, nullptr) << c.name;
        qf_StrFree(&lit);
    }
}
