// Start-up, the notifications and the command table, with the plug-in's code linked in.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/fdk_client.h"
#include "doclib/qf_session_docs.h"
#include "host/emu/emu_docs_control.h"
#include "host/fdk_props_doc.h"
#include "foundation/qf_debug_log.h"
#include "coloring/vexa_validation.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "plugin/vexa_local_settings.h"
#include "plugin/vexa_profile.h"
#include "plugin/vexa_scheme_tables.h"
#include "editors/vexa_editors.h"
#include "filtering/vexa_batch.h"
#include "plugin/vexa_messages.h"
#include "support/emu_test.h"

namespace fs = std::filesystem;

namespace {

// Each name is copied from the source tree's resources folder into the emulated client folder
// before every test. The local settings file among them is the one editLocalSettings rewrites.
const char *kShipped[] = {"VEXA.ini", "VEXA_Local_Settings.txt", "VEXA_MainSettings_LocalCopy.fm",
                          "VEXA_Plugin_Report_Template.fm", "VEXA_Strings_General_English.fm"};

// The shipped files in the client folder C:\VEXA, APPDATA set; the plug-in keeps its session
// globals from test to test, as the host keeps a loaded plug-in.
class Startup : public EmuTest {
protected:
    // The order matters. The plug-in is bound first, then a fresh folder tree is laid out, and
    // only then is the emulator pointed at it, so every start-up reads the shipped files as
    // copied.
    void SetUp() override {
        EmuTest::SetUp();
        bind();
        skipLeakCheck(); // start-up keeps its settings and paths for the session
        // The process id and the test name make the folder unique, so runs in parallel processes
        // or one test after another never share files.
        root = fs::temp_directory_path() / ("vexa-plugin-startup-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first removes whatever an interrupted earlier run left under the same name.
        fs::remove_all(root);
        fs::create_directories(root / "C/VEXA");
        // Only AppData itself is made. The per-user settings folder below it is left for start-up
        // to create, which the blocked-folder case relies on.
        fs::create_directories(root / "C/Users/Me/AppData");
        for (const char *f : kShipped)
            fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "resources" / f, root / "C/VEXA" / f);
        // The emulator resolves Windows paths under this root, so C:\VEXA is the root's C/VEXA
        // folder made above.
        emu::setRoot(root.string());
        emu::setClientDir("C:\\VEXA");
        emu::setEnv("APPDATA", "C:\\Users\\Me\\AppData");
    }
    void TearDown() override {
        EmuTest::TearDown();
        fs::remove_all(root);
    }
    // Registers the plug-in's four entry points under the client name VEXA, so raised
    // notifications, commands and dialog events reach them.
    static void bind() {
        emu::bindClient("VEXA", FdkClientCallbacks{F_ApiInitialize, F_ApiCommand, F_ApiNotify, F_ApiDialogEvent});
    }
    // What was shown since the index, one text a line.
    static std::string shownSince(size_t from) {
        std::string s;
        // Starting at from lets a test read only what its own step showed. For example, from = 5
        // with 8 entries gives entries 5, 6 and 7.
        for (size_t i = from; i < emu::shown().size(); ++i)
            s += emu::describe(emu::shown()[i]) + "\n";
        return s;
    }
    // Replaces a text of the client folder's local settings file (copied to the user folder at start-up).
    void editLocalSettings(const std::string &from, const std::string &to) {
        fs::path settings = root / "C/VEXA/VEXA_Local_Settings.txt";
        // Binary mode keeps the \r\n line ends, so a search text such as
        // "FILES_TO_OPEN_ON_STARTUP\r\n" matches the file as shipped.
        std::ifstream in(settings, std::ios::binary);
        std::string text(std::istreambuf_iterator<char>(in), {});
        // The reading stream is closed before the same file is opened again for writing.
        in.close();
        size_t at = text.find(from);
        // A text that is not in the file ends this helper with a failure naming it. Only its first
        // occurrence is replaced.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        // The temporary stream writes and closes at the end of this statement, before any start-up
        // reads the file.
        std::ofstream(settings, std::ios::binary) << text;
    }
    // The active validation scheme: status may be draft or final.
    static void useValidationScheme() {
        // Freeing first leaves the list empty, so the attribute added next is always at index 0,
        // even when a test calls this twice.
        vexa_FreeValidationScheme();
        qf_AttrListAdd(&vexa_validationAttrs);
        vexa_validationAttrs.val[0].name = qf_StrCopy("status");
        qf_StrListAppend(&vexa_validationAttrs.val[0].values, "draft");
        qf_StrListAppend(&vexa_validationAttrs.val[0].values, "final");
        // Naming a scheme makes it the active one. Its single attribute, status, allows only draft
        // and final, so an empty or other value fails validation.
        qf_StrAssign(&vexa_activeValidationScheme, "Statuses");
    }
    fs::path root;
};

TEST_F(Startup, RequestsTheTenNotificationsInOrderAndASecondStartLeavesNothingBehind) {
    // The exact order is compared, not just which notifications were requested.
    const std::vector<int> notifications = {53, 57, 55, 42, 43, 2, 59, 63, 40, 13};
    F_ApiInitialize(0);
    EXPECT_EQ(emu::requestedNotifications(), notifications);
    std::string menus = emu::menuTree("!MakerMainMenu");
    EXPECT_NE(menus.find("VEXA [VEXA_Menu_DocumentMain] >"), std::string::npos) << menus;
    F_ApiInitialize(0); // every call runs the whole start-up again
    EXPECT_EQ(emu::requestedNotifications(), notifications);
    // Menus equal to those of the first start show that the second start added no duplicate
    // entries.
    EXPECT_EQ(emu::menuTree("!MakerMainMenu"), menus);
    // The ring of the latest message texts fills during the first starts; once it is full, a start
    // frees whatever it replaces.
    for (int i = 0; i < VEXA_MESSAGE_TEXTS_KEPT; ++i)
        F_ApiInitialize(0);
    // Counted only after VEXA_MESSAGE_TEXTS_KEPT more starts, so the next start replaces a kept
    // text instead of adding one, and any growth in blocks is left by start-up itself.
    long blocks = emu::liveBlocks();
    F_ApiInitialize(0);
    EXPECT_EQ(emu::liveBlocks(), blocks) << "a start-up keeps no more host-kit blocks than the one before";
}

// What a session chose or built up does not outlive a start-up: the next one begins from the
// defaults, as the first did.
TEST_F(Startup, EveryStartUpSetsTheDefaultsAgain) {
    F_ApiInitialize(0);
    // Each of the following changes moves a value away from its default. The second start must
    // undo every one of them.
    qf_IntListPush(&vexa_schemeDocs, 42);
    qf_StrAssign(&vexa_configFileBrowsePath, "C:\\docs\\tables.fm");
    qf_StrAssign(&vexa_bfSchemeDataFile, "tables.fm");
    qf_StrAssign(&vexa_bfOutputFolderPattern, "out_<scheme_name>");
    vexa_bfSchemeTypes = 1;
    vexa_bfRemoveColoring = 0;
    qf_AttrListAdd(&vexa_customScheme);
    vexa_customScheme.val[0].name = qf_StrCopy("audience");
    F_ApiInitialize(0);
    EXPECT_EQ(vexa_schemeDocs.len, 0u);
    EXPECT_STREQ(vexa_configFileBrowsePath, "");
    EXPECT_STREQ(vexa_bfSchemeDataFile, "");
    EXPECT_STREQ(vexa_bfOutputFolderPattern, "");
    // Start-up sets 3 and 1 here, not the 1 and 0 assigned above.
    EXPECT_EQ(vexa_bfSchemeTypes, 3);
    EXPECT_EQ(vexa_bfRemoveColoring, 1);
    EXPECT_EQ(vexa_customScheme.len, 0u);
    // The language comes from the shipped local settings file, read again at this start.
    EXPECT_STREQ(vexa_language, "English") << "the shipped local settings";
}

TEST_F(Startup, WithoutAppdataOrAUserFolderStartUpStops) {
    struct Case {
        const char *name;
        // The path is passed in because the blocked-folder case writes a file inside the test's
        // own root.
        void (*breakIt)(const fs::path &root);
        const char *message;
    } cases[] = {
        {"APPDATA unset", [](const fs::path &) { emu::unsetEnv("APPDATA"); }, "but APPDATA is not set"},
        {"folder blocked",
         [](const fs::path &root) { std::ofstream(root / "C/Users/Me/AppData/Adobe") << "not a folder"; },
         "unable to create the following directory"},
    };
    for (const Case &c : cases) {
        // Each case begins a fresh emulated session, so an alert, a notification request or a menu
        // left by the previous case cannot make this one pass. The binding, root, client folder
        // and APPDATA are then set again as in SetUp.
        emu::resetSession();
        bind();
        emu::setRoot(root.string());
        emu::setClientDir("C:\\VEXA");
        emu::setEnv("APPDATA", "C:\\Users\\Me\\AppData");
        // The breakage comes after the working environment is set, so only this one condition
        // differs from a start that succeeds.
        c.breakIt(root);
        F_ApiInitialize(0);
        std::string shown;
        for (const emu::AlertShown &a : emu::alerts())
            shown += a.text + "\n";
        EXPECT_NE(shown.find(c.message), std::string::npos) << c.name << "\n" << shown;
        EXPECT_NE(shown.find("VEXA cannot initialize."), std::string::npos) << c.name << "\n" << shown;
        // A stopped start-up requests no notifications and adds no menu.
        EXPECT_TRUE(emu::requestedNotifications().empty()) << c.name;
        EXPECT_EQ(emu::menuTree("!MakerMainMenu").find("VEXA_Menu_DocumentMain"), std::string::npos) << c.name;
        // With APPDATA unset, the settings folder name begins with error, as the user-folder tests
        // show. This checks that no such folder is created under the root.
        EXPECT_FALSE(fs::exists(root / "error")) << c.name << ": no folder named after the error";
    }
}

TEST_F(Startup, EachCommandNumberReachesItsHandler) {
    F_ApiInitialize(0);
    // Turned on so that command 20 asks its question before it uncolors.
    vexa_promptPreUncolor = 1;
    // No document or book is open here, so commands that need one only reach their first check,
    // and their first text is the matching "no active" message.
    struct Case {
        int number;
        std::vector<bool> answers; // Yes/No questions, in order
        int dialog;                // a dialog closed with its close box, 0 none
        const char *first;         // a text of the first thing shown; null: nothing is shown
    } cases[] = {
        {1, {}, 0, "--> VEXA message <--"},
        {2, {}, 1, "\"Classic\" Scheme Editor"},
        {3, {}, 2, "VEXA Attribute Library"},
        {4, {}, 1223, "Master Color List"},
        {5, {}, 0, "There is no active document or book."},
        {6, {}, 0, "There is no active document or book."},
        {7, {}, 0, "There is no active document or book."},
        {8, {}, 1226, "Set Active Coloring Scheme"},
        {9, {}, 0, "There is no active document."},
        {10, {}, 0, "There is no active book."},
        {11, {}, 0, "There is no active document or book."},
        {12, {}, 0, "There is no active document or book."},
        {13, {}, 0, "There is no active document or book."},
        {14, {}, 1226, "Set Active Validation Scheme"},
        {15, {}, 0, "will now open in the text editor:\n\nC:\\Users\\Me\\AppData\\Adobe\\FrameMaker\\17\\Quillfen\\VEXA\\VEXA_Local_Settings.txt"},
        {16, {}, 0, "There is no active document."},
        {17, {}, 0, "There is no active book."},
        {18, {false}, 0, "This function is designed to migrate scheme and attribute settings"},
        {19, {}, 0, "VEXA plugin version 3.45 for "},
        {20, {false}, 0, "Uncoloring removes the coloring"}, // No: nothing more
        {20, {true}, 0, "Uncoloring removes the coloring"},
        {21, {}, 0, "There is no active document or book."}, // asked once per session
        {22, {}, 8, "VEXA Plugin - XPath Scheme Editor"},
        {23, {}, 0, nullptr},
        {24, {false}, 0, "This function will attempt to migrate settings from an ORVA 1.x"},
        {25, {}, 0, "There is no active document."},
        {26, {}, 0, "The local settings were read again."},
        {27, {false}, 0, "The main settings file is now:"},
        {28, {}, 1222, "Select Language"},
        {29, {false}, 0, "A new language file for the plug-in's menus and dialogs"},
        {30, {}, 0, "There is no active document."},
        {31, {}, 1222, "Select Language"},
        {32, {}, 1226, "Set Active Filter Scheme"},
        {33, {}, 0, "There is no active scheme of this kind"},
        {34, {}, 0, "There is no active scheme of this kind"},
        {35, {}, 0, "There is no active scheme of this kind"},
        {36, {false}, 0, "Open the main settings document (master copy) for viewing?"},
        {37, {false}, 0, "Open the local copy of the main settings document for viewing?"},
        {38, {}, 0, "This build of VEXA is made for FrameMaker 17."},
        {39, {}, 12, "VEXA Plugin - Batch Filter (1)"},
        {0, {}, 0, nullptr},
        {40, {}, 0, nullptr},
    };
    for (const Case &c : cases) {
        // Answers and a scripted dialog are queued before the command runs, because its questions
        // and dialogs come up during the call.
        emu::answerAlerts(c.answers);
        if (c.dialog)
            emu::scriptDialog(c.dialog, {emu::act::closeBox()});
        // from marks the first thing this command shows, and count is how many things it showed.
        size_t from = emu::shown().size();
        F_ApiCommand(c.number);
        size_t count = emu::shown().size() - from;
        // Cases without a text, such as 23, 0 and 40, must show nothing at all.
        if (!c.first) {
            EXPECT_EQ(count, 0u) << c.number;
            continue;
        }
        // Stopping here keeps shown()[from] from reading past the end when nothing was shown.
        ASSERT_GT(count, 0u) << c.number;
        const emu::Shown &s = emu::shown()[from];
        EXPECT_NE(s.text.find(c.first), std::string::npos) << c.number << ": " << emu::describe(s);
        // Only the last answer decides. A final No must end the command after its question, so
        // case 18, answered No, shows exactly one thing.
        if (!c.answers.empty() && !c.answers.back()) {
            EXPECT_EQ(count, 1u) << c.number << ": answered No, nothing more happens";
        }
    }
}

TEST_F(Startup, ElementNotificationsValidateOnlyWithAutoValidationOn) {
    F_ApiInitialize(0);
    // The only element's status is "bogus", which is neither draft nor final, so any validation of
    // it reports that value.
    const char *text =
        "<vexa-document version=\"1\"><element-definitions><definition tag=\"Para\" type=\"1\">"
        "<attribute name=\"status\" type=\"0\"/></definition></element-definitions>"
        "<flow name=\"A\" main=\"1\" structured=\"1\"><element tag=\"Para\" unique-id=\"4\"><attr name=\"status\">"
        "<value v=\"bogus\"/></attr></element></flow></vexa-document>";
    std::string reason;
    FdkObjectId doc = emu::openFromText(text, "", &reason);
    ASSERT_NE(doc, 0u) << reason;
    // The main flow's highest element is the one Para element, whose attributes the checks read.
    FdkObjectId element = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_HIGHEST_ELEMENT);
    useValidationScheme();
    struct Case {
        int notification;
        int autoValidation;
        bool validates;
    } cases[] = {
        {53, 0, false}, {57, 0, false}, {59, 0, false}, {55, 0, false}, {40, 0, false},
        {53, 1, true},  {57, 1, true},  {59, 1, true},  {55, 1, false}, // 55: nothing selected
        {40, 1, false}, {42, 1, false}, {43, 1, false}, {2, 1, false},
    };
    for (const Case &c : cases) {
        // Set for each case, so the same notification is tried with the switch both off and on.
        vexa_autoValidation = c.autoValidation;
        size_t from = emu::shown().size();
        bool delivered = false;
        // The element id travels as the notification's number argument. The delivered flag tells
        // that the plug-in received it.
        emu::raiseNotification(c.notification, doc, "", static_cast<int>(element), &delivered);
        EXPECT_TRUE(delivered) << c.notification;
        std::string shown = shownSince(from);
        // Only 53, 57 and 59 with auto-validation on report the bad value. The others stay silent
        // even with the switch on.
        EXPECT_EQ(shown.find("The value \"bogus\" of the attribute status") != std::string::npos, c.validates)
            << c.notification << " with auto-validation " << c.autoValidation << "\n" << shown;
    }
    // Reset because the plug-in's globals stay from test to test.
    vexa_autoValidation = 0;
    vexa_FreeValidationScheme();
    FdkClose(doc, 1);
}

TEST_F(Startup, EveryClientCallSetsAReturnValue) {
    F_ApiInitialize(0);
    struct Case {
        const char *text;
        int result;
    } cases[] = {{"NoSuchCall", 101}, {"", 101}, {"GetParm---", 103}};
    for (const Case &c : cases) {
        bool delivered = false;
        // An unknown text and an empty text both get 101, while a text starting with GetParm gets
        // 103.
        EXPECT_EQ(emu::clientCall(c.text, &delivered), c.result) << c.text;
        EXPECT_TRUE(delivered) << c.text;
    }
    // The emulator reports no return value left without a call after the three calls.
    EXPECT_EQ(emu::strayReturnValues(), 0u);
}

TEST_F(Startup, OnlyTheOlderBuildsSetUpTheRingLog) {
    // The client folder's file is edited, so each start-up below reads the ring-log mode from it.
    editLocalSettings("VEXA_DEBUG_MODE=OFF", "VEXA_DEBUG_MODE=WriteRingLog");
    struct Case {
        const char *profile;
        int mode;
    } cases[] = {{"FM2022", QF_DEBUG_OFF}, {"FM2015", QF_DEBUG_RING_LOG}, {"FM8", QF_DEBUG_RING_LOG}};
    for (const Case &c : cases) {
        ASSERT_TRUE(vexa_SetProfile(c.profile));
        // Reset before each start, so a case sees only the mode that its own start-up chose.
        qf_debugLogMode = QF_DEBUG_OFF;
        F_ApiInitialize(0);
        // FM2022 stays off even though the setting asks for the ring log. FM2015 and FM8 turn it
        // on.
        EXPECT_EQ(qf_debugMode, c.mode) << c.profile;
        EXPECT_EQ(qf_debugLogMode, c.mode) << c.profile;
        if (c.mode == QF_DEBUG_RING_LOG) {
            EXPECT_EQ(qf_debugLogOn, 1) << c.profile;
            // The log goes into the client folder, not the user folder.
            EXPECT_STREQ(qf_debugLogPath, "C:\\VEXA\\VEXA_debug_log.txt") << c.profile;
        }
    }
    // The profile is restored because the plug-in's globals stay for the next test.
    vexa_SetProfile("FM2022");
}

TEST_F(Startup, OpensTheStartUpFilesButNotTheCommentedOnes) {
    skipUserCheck(); // the missing file's open reports itself
    // The list under FILES_TO_OPEN_ON_STARTUP gets three paths: one commented out with a leading
    // semicolon, one that does not exist, and one that does.
    editLocalSettings("FILES_TO_OPEN_ON_STARTUP\r\n",
                      "FILES_TO_OPEN_ON_STARTUP\r\n;C:\\VEXA\\VEXA_MainSettings_LocalCopy.fm\r\nC:\\VEXA\\missing.fm\r\n"
                      "C:\\VEXA\\VEXA_Plugin_Report_Template.fm\r\n");
    F_ApiInitialize(0);
    struct Case {
        const char *path;
        bool open;
    } cases[] = {{"C:\\VEXA\\VEXA_Plugin_Report_Template.fm", true},
                 {"C:\\VEXA\\VEXA_MainSettings_LocalCopy.fm", false},
                 {"C:\\VEXA\\missing.fm", false}};
    // A nonzero id from the path lookup counts as an open document.
    for (const Case &c : cases)
        EXPECT_EQ(qf_GetDocId(c.path, 0, 0) != 0, c.open) << c.path;
}

TEST_F(Startup, AnOpenedDocumentWithHiddenFilterContentOffersARestore) {
    F_ApiInitialize(0); // the shipped settings: condition "Hidden", the prompt on
    // Only the first case asks, with Hidden hidden, show-all off and the prompt on. Changing any
    // one of those three, or naming another condition, gives no question.
    struct Case {
        const char *conditions; // the document's condition formats
        int showAll;
        int prompt;
        bool asks;
    } cases[] = {
        {"<condition name=\"Hidden\" shown=\"0\"/>", 0, 1, true},
        {"<condition name=\"Hidden\" shown=\"1\"/>", 0, 1, false},
        {"<condition name=\"Hidden\" shown=\"0\"/>", 1, 1, false},
        {"<condition name=\"Other\" shown=\"0\"/>", 0, 1, false},
        {"<condition name=\"Hidden\" shown=\"0\"/>", 0, 0, false},
    };
    for (const Case &c : cases) {
        vexa_promptPreviouslyFiltered = c.prompt;
        // Each case builds its own document with just the show-all flag and one condition format.
        std::string text = std::string("<vexa-document version=\"1\" show-all-conditions=\"") +
                           std::to_string(c.showAll) + "\"><condition-formats>" + c.conditions +
                           "</condition-formats><flow name=\"A\" main=\"1\"/></vexa-document>";
        std::string reason;
        FdkObjectId doc = emu::openFromText(text, "", &reason);
        ASSERT_NE(doc, 0u) << reason;
        if (c.asks)
            emu::scriptDialog(1001, {emu::act::closeBox()}); // closed: No, nothing restored
        size_t from = emu::shown().size();
        // Raised with no string and no number, for the document just opened.
        emu::raiseNotification(2, doc, "", 0);
        std::string shown = shownSince(from);
        // The question appears under the "VEXA Alert" title, so its presence stands for asking.
        EXPECT_EQ(shown.find("VEXA Alert") != std::string::npos, c.asks) << c.conditions << "\n" << shown;
        // No case may report that restoring is unavailable, whether or not it asks.
        EXPECT_EQ(shown.find("Restore Document is not available"), std::string::npos) << shown;
        FdkClose(doc, 1);
    }
}

TEST_F(Startup, SettingAnIdAttributeNeverValidates) {
    F_ApiInitialize(0);
    // Para declares id, ref, refs and status, but the element carries no values, so its status is
    // empty.
    const char *text =
        "<vexa-document version=\"1\"><element-definitions><definition tag=\"Para\" type=\"1\">"
        "<attribute name=\"id\" type=\"7\"/><attribute name=\"ref\" type=\"8\"/><attribute name=\"refs\" type=\"9\"/>"
        "<attribute name=\"status\" type=\"0\"/></definition></element-definitions>"
        "<flow name=\"A\" main=\"1\" structured=\"1\"><element tag=\"Para\" unique-id=\"4\"/></flow></vexa-document>";
    std::string reason;
    FdkObjectId doc = emu::openFromText(text, "", &reason);
    ASSERT_NE(doc, 0u) << reason;
    FdkObjectId element = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_HIGHEST_ELEMENT);
    ASSERT_NE(element, 0u);
    vexa_autoValidation = 1;
    useValidationScheme(); // an empty status is not allowed
    struct Case {
        const char *attribute;
        bool validates;
    } cases[] = {{"id", false}, {"ref", false}, {"refs", false}, {"status", true}};
    for (const Case &c : cases) {
        size_t from = emu::shown().size();
        // The attribute's name goes as the notification's string argument. Setting status
        // validates and finds it empty, while setting any of the other three does not validate.
        emu::raiseNotification(63, doc, c.attribute, static_cast<int>(element));
        EXPECT_EQ(shownSince(from).find("The attribute status has no value") != std::string::npos, c.validates)
            << c.attribute;
    }
    // Reset because the plug-in's globals stay from test to test.
    vexa_autoValidation = 0;
    vexa_FreeValidationScheme();
    FdkClose(doc, 1);
}

} // namespace
