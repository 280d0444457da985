// The client-call interface read from its texts: commands, field counts and defaults, the
// delimiter, the parameters, and the fields that name documents and elements.
#include <string>
#include <vector>

#include "coloring/vexa_color_scheme.h"
#include "coloring/vexa_validation.h"
#include "filtering/vexa_filter_scheme.h"
#include "doclib/qf_open_save.h"
#include "editors/vexa_editors.h"
#include "filtering/vexa_filter_options.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "foundation/qf_translate.h"
#include "plugin/vexa_active_schemes.h"
#include "plugin/vexa_client_calls.h"
#include "plugin/vexa_local_settings.h"
#include "plugin/vexa_main_settings.h"
#include "plugin/vexa_messages.h"
#include "plugin/vexa_profile.h"
#include "plugin/vexa_settings_paths.h"
#include "plugin/vexa_startup.h"
#include "support/doc_builder.h"
#include "support/emu_test.h"

namespace {

// Every test starts with all four active names set to VEXA_NONE, the version set to 3.45, classic
// rather than XPath schemes, and two open structured documents, doc and other. TearDown frees the
// client-call state, the filter options and the strings SetUp assigned.
class ClientCalls : public EmuTest {
protected:
    void SetUp() override {
        EmuTest::SetUp();
        // The call state holds the delimiter, which starts as ---, and the notification client and
        // switch. It is set up before any call is handled.
        vexa_InitClientCallState();
        vexa_InitFilterOptions();
        for (char **name : {&vexa_activeCategory, &vexa_activeColoringScheme, &vexa_activeFilterScheme,
                            &vexa_activeValidationScheme})
            qf_StrAssign(name, VEXA_NONE);
        qf_StrAssign(&vexa_versionMajor, "3");
        qf_StrAssign(&vexa_versionMinor, "45");
        vexa_colorIsXPath = vexa_filterIsXPath = 0;
        doc = docs::fromXml("<Chapter><Para>one</Para><Para>two</Para></Chapter>");
        other = docs::fromXml("<Chapter><Para>elsewhere</Para></Chapter>");
    }
    void TearDown() override {
        vexa_FreeClientCallState();
        vexa_FreeFilterOptions();
        for (char **s : {&vexa_activeCategory, &vexa_activeColoringScheme, &vexa_activeFilterScheme,
                         &vexa_activeValidationScheme, &vexa_versionMajor, &vexa_versionMinor})
            qf_StrFree(s);
        EmuTest::TearDown();
    }
    // Sends one call through the full handler and returns its numeric result.
    static int call(const std::string &text) { return vexa_HandleClientCall(text.c_str()); }
    // Parses with the delimiter fixed at ---, so the split can be checked apart from the state's
    // current delimiter. The fields include the command and any defaults that were added, and the
    // parsed call is freed once its fields are copied.
    static std::vector<std::string> fields(const std::string &text) {
        VexaClientCall c = vexa_ParseClientCall(text.c_str(), "---");
        std::vector<std::string> out;
        for (uint32_t i = 0; i < c.fields.len; i++)
            out.push_back(c.fields.val[i]);
        vexa_FreeClientCall(&c);
        return out;
    }
    FdkObjectId doc = 0, other = 0;
};

TEST_F(ClientCalls, EachCommandTakesItsFieldCountAfterTheDefaults) {
    // Document and element ids are passed as decimal text. d is doc's id, and para is the id of a
    // Para element in it.
    std::string d = std::to_string(doc), para = std::to_string(docs::element(doc, "Para", 1));
    struct Case {
        std::string text;
        int result;
    } cases[] = {
        {"hello", 1},
        {"HELLO", 1},
        {"Hello---x", 101}, // split: the command is "Hello", which is no command of its own
        {"", 101},
        {"Bogus---1", 101},
        {"ChangeCallDelimiter", 103},
        {"GetParm", 103},
        {"GetParm---VEXAVersionMajor---x", 103},
        {"SetParm---Filter_Type", 103},
        {"SetScheme---C---cat", 103},
        {"SetScheme---C---cat---name---False---x", 103},
        {"ColorElement---" + d, 103},
        {"ColorFile", 103},
        {"ColorFile---nothing.fm", 104},  // the default "False" completes it
        {"ColorFile---nothing.fm---", 104}, // an empty last field is dropped, the default added
        {"ColorFile---nothing.fm---True---x", 103},
        {"FilterCheckElement---" + d, 103},
        {"FilterFile---" + d + "---False---x", 103},
        {"RestoreFile", 103},
        {"RestoreFile---nothing.fm", 104},
        {"ValidateElement---" + d + "---" + para + "---x", 103},
        {"SetNotificationClient", 103},
        {"SetNotificationStatus---1---2", 103},
        // No scheme of the kind is active.
        {"ColorElement---" + d + "---" + para, 106},
        {"FilterCheckElement---" + d + "---" + para, 106},
        {"FilterFile---" + d, 106},
        {"ValidateElement---" + d + "---" + para, 106},
        // A scheme kind other than C, V or F, the scheme read from a document's tables.
        {"SetScheme---X---" + d + "---name", 102},
        {"SetScheme------" + d + "---name", 102},
        {"SetScheme---C---Sample book---Drafts", 107}, // no main settings document to read
        {"SetScheme---X---Sample book---Drafts", 107},
    };
    // The results seen here are 1 for Hello in any letter case, 101 when the first field is no
    // command, and 103 when the field count is wrong. A named file that is not open gives 104, and
    // a missing active scheme of the kind gives 106.
    for (const Case &c : cases)
        EXPECT_EQ(call(c.text), c.result) << c.text;
}

TEST_F(ClientCalls, DefaultsFillTheLastFieldsAndEmptyFieldsStay) {
    using V = std::vector<std::string>;
    // ColorElement is given two fields, so True and then False are appended. When a third field is
    // given, only the last default, False, is added.
    EXPECT_EQ(fields("ColorElement---d---e"), (V{"ColorElement", "d", "e", "True", "False"}));
    EXPECT_EQ(fields("ColorElement---d---e---False"), (V{"ColorElement", "d", "e", "False", "False"}));
    EXPECT_EQ(fields("SetScheme---C---cat---name"), (V{"SetScheme", "C", "cat", "name", "False"}));
    // Only one trailing empty field is dropped. With colorfile---d--- that leaves two fields, so
    // False is added. With ColorFile---d------ one empty field is still there, which makes three
    // fields and needs no default.
    EXPECT_EQ(fields("colorfile---d---"), (V{"colorfile", "d", "False"}));
    EXPECT_EQ(fields("ColorFile---d------"), (V{"ColorFile", "d", ""}));
    EXPECT_EQ(fields("FilterFile------True"), (V{"FilterFile", "", "True"}));
    EXPECT_EQ(fields("ChangeCallDelimiter ; "), (V{"ChangeCallDelimiter", " ; "})) << "the rest, not trimmed";
}

TEST_F(ClientCalls, ANewDelimiterSplitsTheCallsAfterIt) {
    struct Step {
        const char *text;
        int result;
        const char *delimiter;
    } steps[] = {
        {"ChangeCallDelimiter", 103, "---"}, // empty: refused, the delimiter stays
        {"ChangeCallDelimiter;", 1, ";"},
        {"GetParm;VEXAVersionMajor", 3, ";"},
        {"GetParm---VEXAVersionMajor", 101, ";"},
        {"changecalldelimiter<=>", 1, "<=>"},
        {"GetParm<=>VEXAVersionMinor", 45, "<=>"},
        {"GetParm<=VEXAVersionMinor", 101, "<=>"},
        {"ChangeCallDelimiter---", 1, "---"},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(call(s.text), s.result) << s.text;
        EXPECT_STREQ(vexa_clientCallState.clientCallDelimiter, s.delimiter) << s.text;
    }
}

TEST_F(ClientCalls, ATextBeyondTheSplitterIsRefusedWhole) {
    // The VEXA_CALL_TEXT_MAX - 10 x's plus the 10 characters of GetParm--- make a text of exactly
    // the limit. That text is still parsed and gives 109 for an unknown parameter, while one
    // character more is refused with 103 before any split.
    std::string name(VEXA_CALL_TEXT_MAX - 10, 'x');
    std::string longest = "GetParm---" + name; // exactly the longest text read
    ASSERT_EQ(longest.size(), size_t(VEXA_CALL_TEXT_MAX));
    EXPECT_EQ(call(longest), 109);
    EXPECT_EQ(call(longest + "x"), 103);
    // An over-long delimiter text is refused with 103 and leaves --- in place. Hello followed by
    // 3000 blanks is refused the same way.
    EXPECT_EQ(call("ChangeCallDelimiter" + std::string(64 * 1024, ';')), 103);
    EXPECT_STREQ(vexa_clientCallState.clientCallDelimiter, "---");
    EXPECT_EQ(call("Hello" + std::string(3000, ' ')), 103);
}

TEST_F(ClientCalls, ElementFieldsNameAnElementOfThatDocumentOnly) {
    FdkObjectId para = docs::element(doc, "Para");
    std::string d = std::to_string(doc);
    qf_StrAssign(&vexa_activeFilterScheme, "Some scheme"); // classic, no rows: keeps everything
    FdkObjectId closed = docs::fromXml("<Chapter><Para>gone</Para></Chapter>");
    std::string closedId = std::to_string(closed), closedPara = std::to_string(docs::element(closed, "Para"));
    // The closed document's ids are read before qf_CloseDoc, so the last cases can name a document
    // that is no longer open.
    qf_CloseDoc(closed, 0);
    struct Case {
        std::string text;
        int result;
    } cases[] = {
        {"FilterCheckElement---" + d + "---" + std::to_string(para), 0},
        {"FilterCheckElement---" + d + "---" + d, 105},                // a document id
        {"FilterCheckElement---" + d + "---" + std::to_string(para) + "x", 105},
        {"FilterCheckElement---" + d + "---" + std::to_string(para + 0x100000000ull), 105},
        {"FilterCheckElement---" + d + "---" + std::to_string(docs::element(other, "Para")), 105},
        {"FilterCheckElement---" + d + "---" + std::to_string(0x2Affffffu), 105}, // element kind, no element
        {"FilterCheckElement---" + d + "---", 103},
        {"FilterCheckElement---" + d + "------", 105}, // an empty element field
        {"FilterCheckElement---" + closedId + "---" + closedPara, 104},
        {"FilterCheckElement---" + std::to_string(0x04fffffeu) + "---" + std::to_string(para), 104},
    };
    // An element of doc answers 0. A document id, trailing characters, an id with bits above 32
    // set, an element of other, or an id naming no element each give 105. A missing element field
    // is a count error, 103, but an empty one gives 105. A closed or unknown document gives 104.
    for (const Case &c : cases)
        EXPECT_EQ(call(c.text), c.result) << c.text;
}

TEST_F(ClientCalls, SetParmSetsEachParameterForTheSession) {
    // type and hide point at the fields most cases write, so each case can check its target after
    // the call.
    int *type = &vexa_filterOptions.filterType, *hide = &vexa_filterOptions.hideAfterNoRestore;
    struct Case {
        const char *name, *value;
        int result;
        int *target;
        int expect;
    } cases[] = {
        {"Filter_Type", "D", 1, type, 3},
        {"filter_type", "Source_NR", 1, type, 2},
        {"Filter_Type", "s_nr", 1, type, 2},
        {"Filter_Type", "Source", 1, type, 1},
        {"Filter_Type", "duplicate", 1, type, 3},
        {"Filter_Type", "X", 110, type, 3},
        {"Filter_Type", " D", 110, type, 3}, // no blanks skipped
        {"Filter_SaveFirst", "True", 1, &vexa_filterOptions.saveFiles, 1},
        {"Filter_SaveFirst", "yes", 1, &vexa_filterOptions.saveFiles, 0}, // a flag is t or 1 only
        {"Filter_RemoveOverrides", "1", 1, &vexa_filterOptions.removeColoring, 1},
        {"Filter_ShowBeforeNRFilt", "false", 1, &vexa_filterOptions.showAllBeforeRestore, 0},
        {"Filter_HideAfterNRFilt", "  Prompt", 1, hide, 2},
        {"Filter_HideAfterNRFilt", "never", 1, hide, 3},
        {"Filter_HideAfterNRFilt", "always", 1, hide, 1},
        {"Filter_HideAfterNRFilt", "n", 1, hide, 3},
        {"Filter_HideAfterNRFilt", "zzz", 1, hide, 1},
        {"Val_Rule1Active", "t", 1, &vexa_valRuleEnabled[0], 1},
        {"Val_Rule2Active", "0", 1, &vexa_valRuleEnabled[1], 0},
        {"Val_Rule3Active", "TRUE", 1, &vexa_valRuleEnabled[2], 1},
        {"Val_Rule4Active", "f", 1, &vexa_valRuleEnabled[3], 0},
        {"VAL_APPLYSTRIKETHROUGH", "1", 1, &vexa_valApplyStrikethrough, 1},
        {"Val_Rule5Active", "1", 109, nullptr, 0},
        {"Nothing", "1", 109, nullptr, 0},
    };
    // The cases run in order on shared options, so a refused Filter_Type value, which gives 110,
    // leaves the 3 that the case before set. Filter_HideAfterNRFilt skips leading blanks and
    // answers 1 for any value it does not match, such as zzz. Filter_Type skips no blanks.
    for (const Case &c : cases) {
        std::string text = std::string("SetParm---") + c.name + "---" + c.value;
        EXPECT_EQ(call(text), c.result) << text;
        if (c.target) {
            EXPECT_EQ(*c.target, c.expect) << text;
        }
    }
    // Forward slashes in Filter_Path are stored as backslashes. Gen_MainSettingsPath naming a
    // missing file gives 115.
    EXPECT_EQ(call("SetParm---Filter_Path---C:/books/out"), 1);
    EXPECT_STREQ(vexa_filterTargetFolder, "C:\\books\\out");
    EXPECT_EQ(call("SetParm---Gen_MainSettingsPath---C:\\no\\such\\settings.fm"), 115);
}

TEST_F(ClientCalls, ReadLocalSettingsTakesAnyFieldsAndTellsAMissingFile) {
    qf_StrAssign(&vexa_localSettingsPath, "C:\\no\\such\\VEXA_Local_Settings.txt");
    // The command accepts any number of fields, and 115 reports the missing file whether extra
    // fields are given or none.
    EXPECT_EQ(call("readlocalsettings---False---more---fields"), 115);
    EXPECT_EQ(call("ReadLocalSettings"), 115);
    qf_StrFree(&vexa_localSettingsPath);
    // What the readings set (the defaults) and showed is released, so later tests start without it.
    vexa_FreeLocalSettings();
    vexa_FreeMessageTexts();
    qf_TranslationShutdown();
    qf_StrFree(&qf_messageHeader);
    qf_StrFree(&vexa_editorCategory);
    qf_StrFree(&vexa_mainSettingsPath);
}

TEST_F(ClientCalls, NotificationClientAndSwitch) {
    // The client name and the switch are both kept in vexa_clientCallState. True turns
    // notifications on and no turns them off.
    EXPECT_EQ(call("SetNotificationClient---Watcher"), 1);
    EXPECT_EQ(call("SetNotificationStatus---True"), 1);
    EXPECT_STREQ(vexa_clientCallState.notificationClient, "Watcher");
    EXPECT_EQ(vexa_clientCallState.notificationsOn, 1);
    EXPECT_EQ(call("SetNotificationStatus---no"), 1);
    EXPECT_EQ(vexa_clientCallState.notificationsOn, 0);
    EXPECT_EQ(call("SetNotificationClient---"), 103) << "an empty last field is dropped";
}

// TearDown puts the profile back to FM2022, so tests that follow run the default build.
class ClientCallProfiles : public EmuTest {
protected:
    void TearDown() override {
        vexa_SetProfile("FM2022");
        EmuTest::TearDown();
    }
};

TEST_F(ClientCallProfiles, GetParmAnswersTheBuildsVersion) {
    skipLeakCheck(); // start-up keeps its settings for the session
    struct Case {
        const char *profile;
        int minor;
    } cases[] = {{"FM2022", 45}, {"FM18", 45}, {"FM2020", 44}, {"FM2019", 44}, {"FM2015", 30}, {"FM9", 30}, {"FM8", 22}};
    for (const Case &c : cases) {
        ASSERT_TRUE(vexa_SetProfile(c.profile));
        // Start-up is run again after each profile change, so the version parameters come from
        // that build. The major version stays 3 while the minor one follows the profile, and an
        // unknown parameter name still gives 109.
        F_ApiInitialize(0);
        EXPECT_EQ(vexa_HandleClientCall("GetParm---VEXAVersionMajor"), 3) << c.profile;
        // The command and the parameter name are both matched without regard to letter case.
        EXPECT_EQ(vexa_HandleClientCall("getparm---vexaversionminor"), c.minor) << c.profile;
        EXPECT_EQ(vexa_HandleClientCall("GetParm---VEXAVersion"), 109) << c.profile;
    }
}

} // namespace
