// The local settings file and the plug-in's messages.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "doclib/qf_open_save.h"
#include "filtering/vexa_filter_options.h"
#include "foundation/qf_debug_log.h"
#include "foundation/qf_dialogs.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "foundation/qf_translate.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_user.h"
#include "host/fdk_client.h"
#include "host/platform.h"
#include "editors/vexa_editors.h"
#include "plugin/vexa_active_schemes.h"
#include "plugin/vexa_local_settings.h"
#include "plugin/vexa_main_settings.h"
#include "plugin/vexa_messages.h"
#include "plugin/vexa_settings_paths.h"
#include "support/doc_builder.h"
#include "support/emu_test.h"

namespace {

// Each test gets a fresh temp folder as the client folder, with the local settings and local copy
// paths inside it, and a one-byte local copy that the main settings path also points to; the three
// active names start as VEXA_NONE.
class Settings : public EmuTest {
protected:
    std::string dir;

    void SetUp() override {
        // The dialogs' result state lives for the session; allocate it before the leak count starts.
        qf_InitDialogResults();
        // The dialog table is also assigned before the base SetUp, together with the result state,
        // so that it lies outside the leak count.
        qf_StrAssign(&qf_dialogTable, "");
        // What an earlier test's start-up or reading kept for the session is released first, so
        // that the paths below replace nothing and the leak count holds this test's blocks only.
        release();
        EmuTest::SetUp();
        dir = docs::tempFolder();
        emu::setClientDir(dir);
        // Paths are joined with backslashes onto the temp folder; each is a qf_StrCopy block that
        // release() frees.
        vexa_localSettingsPath = qf_StrCopy((dir + "\\VEXA_Local_Settings.txt").c_str());
        vexa_localCopyPath = qf_StrCopy((dir + "\\VEXA_MainSettings_LocalCopy.fm").c_str());
        // The local copy exists, so an unusable master falls back to it silently.
        docs::writeFile(vexa_localCopyPath, "x");
        // This is its own copy of the local copy path, so release() frees two separate blocks
        // rather than one block twice.
        vexa_mainSettingsPath = qf_StrCopy(vexa_localCopyPath);
        for (char **s : {&vexa_activeCategory, &vexa_activeColoringScheme, &vexa_activeValidationScheme})
            *s = qf_StrCopy(VEXA_NONE);
    }
    // The settings, paths and message state these tests set.
    static void release() {
        // release() runs both before the base SetUp and in TearDown, so blocks left by an earlier
        // test are freed before counting and this test's own blocks are freed before the count is
        // checked.
        vexa_FreeLocalSettings();
        vexa_FreeMessageTexts();
        qf_TranslationShutdown();
        for (char **s : {&vexa_localSettingsPath, &vexa_localCopyPath, &vexa_mainSettingsPath, &vexa_activeCategory,
                         &vexa_activeColoringScheme, &vexa_activeValidationScheme, &vexa_editorCategory})
            qf_StrFree(s);
        qf_StrFree(&qf_messageHeader);
    }
    void TearDown() override {
        release();
        // These two flags are set by some tests and are not part of release(), so they are reset
        // by hand.
        qf_debugMode = 0;
        vexa_useAlternateAlerts = 0;
        EmuTest::TearDown();
    }
    void write(const std::string &bytes) { docs::writeFile(vexa_localSettingsPath, bytes); }
    // The English strings document comes from the source tree and the German one from the
    // fixtures; both are copied into the client folder before translation starts in the given
    // language.
    void translateFrom(const std::string &language) {
        docs::writeFile(dir + "\\VEXA_Strings_General_English.fm",
                        docs::readFile(std::string(VEXA_SOURCE_DIR) + "/resources/VEXA_Strings_General_English.fm"));
        docs::writeFile(dir + "\\VEXA_Strings_General_German.fm", docs::readFile(docs::fixturePath("VEXA_Strings_General_German.fm")));
        qf_TranslationInit("VEXA", "", language.c_str());
    }
};

// A snapshot of the values the reader sets, to compare readings.
std::string snapshot() {
    // The integer settings come first, separated by commas, and then the strings, separated by
    // pipes, with a null string written as "(null)", so that two readings compare as one string.
    std::string s;
    for (int v : {vexa_xpathHistoryMaxLength, vexa_xpathExpressionMaxLength, vexa_xpathMaxMatches, vexa_printSchemeParms,
                  vexa_wysiwygPromptMode, vexa_uncolorImportElemDefs, vexa_filterOptions.filterType,
                  vexa_filterOptions.hideAfterNoRestore, vexa_filterOptions.deleteBookEmpties, vexa_filterTextInsets,
                  vexa_bfCloseReport, vexa_bfPdfPageWidth, vexa_bfBuUpdateMasterPages, vexa_autoValidation,
                  vexa_valRuleEnabled[2], vexa_promptPreRestoreBook, vexa_useAlternateAlerts, qf_debugMode,
                  vexa_browseFromActiveFileFolder, static_cast<int>(vexa_bfOutputFolderPatterns.len)})
        s += std::to_string(v) + ",";
    for (const char *t : {vexa_filterConditionTag, vexa_bfPdfPattern, vexa_bfReportPattern, vexa_bfVariablesFolder,
                          vexa_bfMetadataTableId, vexa_bfXmlStructApp, vexa_notepadPath, vexa_language,
                          vexa_colorDelimiter, vexa_activeCategory})
        s += std::string(t ? t : "(null)") + "|";
    return s;
}

// The shipped file holds every default but two, which let Batch Filter run at once: output folder
// patterns to choose from, and no variable import (no folder of templates is shipped).
TEST_F(Settings, TheShippedFileHoldsEveryDefault) {
    // Two lines of unknown keys are the smallest valid file (a file of one line is reported
    // invalid below), so this reading returns 1 and leaves every setting at its default.
    write("FIRST_LINE=1\r\nSECOND_LINE=2\r\n");
    EXPECT_EQ(vexa_ReadLocalSettings(1), 1);
    std::string defaults = snapshot();
    EXPECT_EQ(vexa_bfImportVariables, 1);
    write(docs::readFile(std::string(VEXA_SOURCE_DIR) + "/resources/VEXA_Local_Settings.txt"));
    EXPECT_EQ(vexa_ReadLocalSettings(1), 1);
    // The shipped file differs from the defaults in only two ways: it has two output folder
    // patterns and turns variable import off.
    ASSERT_EQ(vexa_bfOutputFolderPatterns.len, 2u);
    EXPECT_STREQ(vexa_bfOutputFolderPatterns.val[0], "<scheme_num>_<scheme_name>");
    EXPECT_STREQ(vexa_bfOutputFolderPatterns.val[1], "<scheme_name>");
    EXPECT_EQ(vexa_bfImportVariables, 0);
    // Freeing the pattern list brings its length back to the default reading's value, so the
    // snapshot can match in full.
    qf_StrListFree(&vexa_bfOutputFolderPatterns);
    EXPECT_EQ(snapshot(), defaults);
    EXPECT_EQ(std::string(vexa_bfPdfPattern), "<src_file_name>") << "the name patterns name each output";
}

TEST_F(Settings, ValuesWithAnyLineEnds) {
    // The same text is read with LF, CRLF and CR line ends, and each must give the same values.
    for (const char *end : {"\n", "\r\n", "\r"}) {
        std::string e = end;
        // The text covers comments, a dashed heading, blanks around a value, a value that itself
        // contains '=', a key given twice, a '~' separator, page sizes in both inches and
        // centimetres, a pattern list broken by a comment and a blank line, and a startup list
        // that a blank line ends at once.
        write("; comment" + e + "---------- heading" + e + "VAL_AUTO_VALIDATION_ENABLED = yes " + e +
              "XPATH_MAX_MATCHES=50" + e + "XPATH_HISTORY_MAX_LENGTH=2000000" + e + "NOTEPAD_EXE_PATH=a=b" + e +
              "SOURCE_FILE_FILTER_CONDITION_TAG=First" + e + "SOURCE_FILE_FILTER_CONDITION_TAG=Second" + e +
              "FILT_DEFAULT_FILTER_TYPE=source" + e + "STARTUP_LANGUAGE=default" + e +
              "BF_POST_PROCESS_METADATA_TABLE_IDENTIFIER ~ Meta=Data" + e + "BF_POST_PROCESS_PDF_PAGE_WIDTH_IN=2" + e +
              "BF_POST_PROCESS_PDF_PAGE_HEIGHT_IN=3" + e + "BF_POST_PROCESS_PDF_PAGE_WIDTH_CM=5" + e +
              "BF_DEFAULT_OUTPUT_FOLDER_PATTERNS" + e + " out_<scheme_name> " + e + "; a comment inside" + e +
              "<scheme_num>" + e + e + "after_the_list" + e + "FILES_TO_OPEN_ON_STARTUP" + e + e + "C:\\x.fm" + e);
        EXPECT_EQ(vexa_ReadLocalSettings(1), 1) << "line end " << e.size();
        EXPECT_EQ(vexa_autoValidation, 1);
        // Out-of-range numbers are clamped: a maximum of 50 matches rises to 100, and a history
        // length of 2000000 falls to 200.
        EXPECT_EQ(vexa_xpathMaxMatches, 100);
        EXPECT_EQ(vexa_xpathHistoryMaxLength, 200);
        EXPECT_STREQ(vexa_notepadPath, "a=b") << "split at the first '=' only";
        // When a key is given twice, the first value is kept.
        EXPECT_STREQ(vexa_filterConditionTag, "First");
        EXPECT_EQ(vexa_filterOptions.filterType, VEXA_FILTER_SOURCE_RESTORE);
        // "default" takes the host's interface language, which is English in the emulator.
        EXPECT_STREQ(vexa_language, "English") << "the host's interface language";
        EXPECT_STREQ(vexa_bfMetadataTableId, "Meta=Data");
        EXPECT_EQ(vexa_bfPdfPageWidth, 2 * FDK_METRIC_INCH) << "inches win over centimetres";
        EXPECT_EQ(vexa_bfPdfPageHeight, 3 * FDK_METRIC_INCH);
        ASSERT_EQ(vexa_bfOutputFolderPatterns.len, 2u);
        EXPECT_STREQ(vexa_bfOutputFolderPatterns.val[0], "out_<scheme_name>");
        EXPECT_STREQ(vexa_bfOutputFolderPatterns.val[1], "<scheme_num>");
        EXPECT_EQ(vexa_filesToOpenOnStartup.len, 0u) << "an empty line right after the key ends the list";
    }
    // A yes/no value that is neither word reads as 0, and a non-numeric count reads as 0 and is
    // then clamped.
    write("VAL_AUTO_VALIDATION_ENABLED=maybe\nXPATH_MAX_MATCHES=abc\n");
    vexa_ReadLocalSettings(1);
    EXPECT_EQ(vexa_autoValidation, 0);
    EXPECT_EQ(vexa_xpathMaxMatches, 100) << "read as 0, then clamped";
}

TEST_F(Settings, AByteOrderMarkHidesNoKeyAndMakesNoCommentASetting) {
    // The byte order mark is skipped, so the first key is still found and 500 is read.
    write("\xEF\xBB\xBFXPATH_MAX_MATCHES=500\nVAL_AUTO_VALIDATION_ENABLED=yes\n");
    EXPECT_EQ(vexa_ReadLocalSettings(1), 1);
    EXPECT_EQ(vexa_xpathMaxMatches, 500);
    // A comment behind the mark stays a comment: one line is left, too few for a settings file.
    write("\xEF\xBB\xBF; VEXA settings\nXPATH_MAX_MATCHES=600\n");
    // The reading returns 0 and reports the file as invalid, yet the value on the one remaining
    // line is still applied.
    EXPECT_EQ(vexa_ReadLocalSettings(1), 0);
    EXPECT_EQ(vexa_xpathMaxMatches, 600);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_NE(emu::alerts()[0].text.find("appears to be invalid"), std::string::npos) << emu::alerts()[0].text;
}

TEST_F(Settings, PageSizesStayWithinWhatAMetricHolds) {
    // Inches are capped at 450 and centimetres at 1143, which is the same limit since 450 × 2.54 =
    // 1143; an overflowing 1e999 is also capped, a negative value gives 0, 8.5 inches keeps its
    // fraction until the cast, and the last case's height stays 0 because it has no height line.
    struct Case {
        const char *lines;
        FdkMetric width, height;
    } cases[] = {
        {"BF_POST_PROCESS_PDF_PAGE_WIDTH_IN=500\nBF_POST_PROCESS_PDF_PAGE_HEIGHT_IN=1e999\n", 450 * FDK_METRIC_INCH,
         450 * FDK_METRIC_INCH},
        {"BF_POST_PROCESS_PDF_PAGE_WIDTH_IN=8.5\nBF_POST_PROCESS_PDF_PAGE_HEIGHT_IN=-11\n",
         static_cast<FdkMetric>(8.5 * FDK_METRIC_INCH), 0},
        {"BF_POST_PROCESS_PDF_PAGE_WIDTH_CM=5000\nBF_POST_PROCESS_PDF_PAGE_HEIGHT_CM=29.7\n", 1143 * FDK_METRIC_CM,
         static_cast<FdkMetric>(29.7 * FDK_METRIC_CM)},
        {"BF_POST_PROCESS_PDF_PAGE_WIDTH_IN=-1\nBF_POST_PROCESS_PDF_PAGE_WIDTH_CM=-1\n", 0, 0},
    };
    for (const Case &c : cases) {
        write(c.lines);
        vexa_ReadLocalSettings(1);
        EXPECT_EQ(vexa_bfPdfPageWidth, c.width) << c.lines;
        EXPECT_EQ(vexa_bfPdfPageHeight, c.height) << c.lines;
    }
}

TEST_F(Settings, ManyCommentLinesReadInLinearTime) {
    // Compares two sizes read on the same machine, so a loaded machine does not fail it:
    // a linear reading of four times the lines takes about four times as long, a
    // quadratic one about sixteen times. The allocator keeps what a round frees: handing it
    // back to the system and faulting it in again page by page costs far more for the larger
    // file on some machines, and is no part of the reading.
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
#endif
    // The two sizes take turns, so that a stretch of load falls on both alike; each keeps its
    // best round.
    auto textOf = [](int lines) {
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += "; a comment line of the kind long settings files hold\r\n";
        return text + "XPATH_MAX_MATCHES=700\r\nVAL_AUTO_VALIDATION_ENABLED=yes\r\n";
    };
    // Both texts are built before any timing starts; each ends with two settings lines, so every
    // reading must still reach the end of the file.
    const std::string texts[2] = {textOf(20000), textOf(80000)};
    // Each best time starts at 1e9 seconds, so the first round always replaces it.
    double best[2] = {1e9, 1e9};
    for (int round = 0; round < 5; ++round)
        for (int size = 0; size < 2; ++size) {
            write(texts[size]);
            auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(vexa_ReadLocalSettings(1), 1);
            double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            best[size] = std::min(best[size], took);
            EXPECT_EQ(vexa_xpathMaxMatches, 700);
        }
    double small = best[0];
    double large = best[1];
    // 9 lies between the linear ratio of about 4 and the quadratic ratio of about 16 for four
    // times the lines.
    EXPECT_LT(large / small, 9.0) << "20,000 lines in " << small << " s, 80,000 in " << large << " s";
}

TEST_F(Settings, SessionChoicesSurviveAReading) {
    // The first reading takes the coloring scheme from the file over VEXA_NONE; after the session
    // chooses "Chosen", a second reading keeps that choice, while the category still comes from
    // the file.
    write("COLOR_DEFAULT_COLORING_SCHEME=FromFile\nDEFAULT_SCHEME_CATEGORY=Cat\n");
    vexa_ReadLocalSettings(1);
    EXPECT_STREQ(vexa_activeColoringScheme, "FromFile");
    qf_StrAssign(&vexa_activeColoringScheme, "Chosen");
    vexa_ReadLocalSettings(1);
    EXPECT_STREQ(vexa_activeColoringScheme, "Chosen");
    EXPECT_STREQ(vexa_activeCategory, "Cat");
}

TEST_F(Settings, AMissingFileIsReportedAndGivesTheDefaults) {
    // No file has been written, so the reading returns 0 and gives one alert beginning with the
    // header and the path, and the defaults, such as 10000 matches, still apply.
    EXPECT_EQ(vexa_ReadLocalSettings(1), 0);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_EQ(emu::alerts()[0].text.rfind("--> VEXA message <--\n\nThe settings file at:\n\n" + dir, 0), 0u)
        << emu::alerts()[0].text;
    EXPECT_EQ(vexa_xpathMaxMatches, 10000);
    emu::clearAlerts();
    // Translated, a missing file and a file of one line both give VEXA_MSG_GEN_4.
    translateFrom("English");
    // A null text means no file is written for that round, which tests a missing file; the second
    // round writes a file of one line.
    for (const char *text : {static_cast<const char *>(nullptr), "ONLY_ONE_LINE=1\n"}) {
        if (text)
            write(text);
        EXPECT_EQ(vexa_ReadLocalSettings(1), 0);
        ASSERT_EQ(emu::alerts().size(), 1u);
        EXPECT_NE(emu::alerts()[0].text.find("The settings file at:\n\n" + std::string(vexa_localSettingsPath) +
                                             "\n\n...appears to be invalid"),
                  std::string::npos)
            << emu::alerts()[0].text;
        emu::clearAlerts();
    }
    // With 0 as its argument, the reading fails just the same but shows no alert.
    EXPECT_EQ(vexa_ReadLocalSettings(0), 0);
    EXPECT_TRUE(emu::alerts().empty());
}

TEST_F(Settings, RewritingTheMainSettingsPathKeepsEveryOtherLine) {
    // The old active line becomes a comment followed by the new path, a commented line that
    // already named a path is dropped, all other lines are kept, and every line end, including the
    // final LF, becomes CRLF.
    write("MAIN_SETTINGS_PATH=C:\\old.fm\r\n; my note\r\nXPATH_MAX_MATCHES=500\r\n;MAIN_SETTINGS_PATH=C:\\new.fm\r\n\r\nLAST\n");
    qf_StrAssign(&vexa_mainSettingsPath, "C:\\old.fm");
    EXPECT_EQ(vexa_RewriteMainSettingsPathLine("C:\\new.fm"), 1);
    EXPECT_EQ(docs::readFile(vexa_localSettingsPath), ";MAIN_SETTINGS_PATH=C:\\old.fm\r\nMAIN_SETTINGS_PATH=C:\\new.fm\r\n"
                                                      "; my note\r\nXPATH_MAX_MATCHES=500\r\n\r\nLAST\r\n");
    // The commented old line comes from vexa_mainSettingsPath, which the rewrite leaves at
    // C:\old.fm, not from the file; with no MAIN_SETTINGS_PATH line present, both new lines go at
    // the top.
    write("XPATH_MAX_MATCHES=500\nOTHER=1\n");
    EXPECT_EQ(vexa_RewriteMainSettingsPathLine("C:\\b.fm"), 1);
    EXPECT_EQ(docs::readFile(vexa_localSettingsPath),
              ";MAIN_SETTINGS_PATH=C:\\old.fm\r\nMAIN_SETTINGS_PATH=C:\\b.fm\r\nXPATH_MAX_MATCHES=500\r\nOTHER=1\r\n");
    std::string before = docs::readFile(vexa_localSettingsPath);
    // The first channel write fails, so the rewrite returns 0.
    emu::injectFailure("FdkWriteChannel", 1, FDK_E_FILE_IO);
    EXPECT_EQ(vexa_RewriteMainSettingsPathLine("C:\\c.fm"), 0);
    EXPECT_EQ(docs::readFile(vexa_localSettingsPath), before) << "a failed write leaves the file as it was";
}

TEST_F(Settings, AFileThatCannotBeReadIsNotRewrittenWithTheMainSettingsPathAlone) {
    write("MAIN_SETTINGS_PATH=C:\\old.fm\r\nXPATH_MAX_MATCHES=500\r\n");
    qf_StrAssign(&vexa_mainSettingsPath, "C:\\old.fm");
    const std::string before = docs::readFile(vexa_localSettingsPath);
    // If the file cannot be opened or read, the rewrite gives up with 0 instead of writing a file
    // that holds only the path lines.
    for (const char *op : {"FdkOpenChannel", "FdkReadChannel"}) {
        SCOPED_TRACE(op);
        emu::injectFailure(op, 1, FDK_E_FILE_IO);
        EXPECT_EQ(vexa_RewriteMainSettingsPathLine("C:\\new.fm"), 0);
        emu::clearFailures();
        EXPECT_EQ(docs::readFile(vexa_localSettingsPath), before) << "every other setting is kept";
    }
    // No file at all: the new one holds the location.
    char *native = plat_NativePath(vexa_localSettingsPath);
    std::remove(native);
    FdkFree(native);
    EXPECT_EQ(vexa_RewriteMainSettingsPathLine("C:\\new.fm"), 1);
    EXPECT_EQ(docs::readFile(vexa_localSettingsPath), ";MAIN_SETTINGS_PATH=C:\\old.fm\r\nMAIN_SETTINGS_PATH=C:\\new.fm\r\n");
}

TEST_F(Settings, DebugModeOffEndsTheLog) {
    skipLeakCheck(); // the debug log keeps its path for the session
    // The log folder is the test's own folder, so the new log and its heading line can be read
    // back.
    write("VEXA_DEBUG_MODE=WriteFilterLog\nVEXA_DEBUG_LOG_FOLDER=" + dir + "\n");
    vexa_ReadLocalSettings(1);
    EXPECT_EQ(qf_debugMode, QF_DEBUG_WRITE_LOG);
    EXPECT_NE(docs::readFile(dir + "\\VEXA_debug_log.txt").find("This is a debug log for the VEXA plugin."), std::string::npos);
    // The second line is there only to make a valid two-line file; turning debug mode off sets the
    // log mode to 0.
    write("VEXA_DEBUG_MODE=off\nX=1\n");
    vexa_ReadLocalSettings(1);
    EXPECT_EQ(qf_debugLogMode, 0);
}

// ---- messages

TEST_F(Settings, MessagesByIdOrTextWithHeaderAndDebugId) {
    // Before translation starts, the id is looked up in the English texts the plug-in carries, and
    // the text follows the header and three line breaks.
    vexa_ShowMessage("VEXA_MSG_GEN_10");
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_EQ(emu::alerts()[0].text, std::string("--> VEXA message <--\n\n\n") + vexa_EnglishMessageText("VEXA_MSG_GEN_10"))
        << "before translation is set up: the English text the plug-in carries";
    translateFrom("English");
    // In prompting mode each alert ends with its message id; the lower-case id still resolves, and
    // plain text that is not an id is shown as is, with the text itself as its id.
    qf_debugMode = QF_DEBUG_PROMPTING;
    vexa_ShowMessage("vexa_msg_gen_10");
    vexa_ShowMessage("Plain text.");
    ASSERT_EQ(emu::alerts().size(), 3u);
    EXPECT_EQ(emu::alerts()[1].text.rfind("--> VEXA message <--\n\nThere is no active document.", 0), 0u);
    EXPECT_NE(emu::alerts()[1].text.find("\n\n--> MSG ID: vexa_msg_gen_10"), std::string::npos);
    EXPECT_EQ(emu::alerts()[2].text, "--> VEXA message <--\n\nPlain text.\n\n--> MSG ID: Plain text.");
}

TEST_F(Settings, QuestionsAnswerOneForYesInTheAlertAndInTheMessageBox) {
    translateFrom("English");
    // The alert answers are queued as yes and then no, and the confirmation returns 1 only for
    // yes.
    emu::answerAlerts({true, false});
    EXPECT_EQ(vexa_ConfirmMessage("VEXA_MSG_GEN_22"), 1);
    EXPECT_EQ(vexa_ConfirmMessage("VEXA_MSG_GEN_22"), 0);
    // Client init is needed for the alternate message box, dialog 1001, whose item 8 answers yes
    // and item 9 no; the plain message also goes to that box, so the alert count stays at the two
    // alerts above.
    F_ApiClientInit(FDK_KIT_VERSION);
    vexa_useAlternateAlerts = 1;
    emu::scriptDialog(1001, {emu::act::click(8)});
    EXPECT_EQ(vexa_ConfirmMessage("Go on?"), 1);
    emu::scriptDialog(1001, {emu::act::click(9)});
    EXPECT_EQ(vexa_ConfirmMessage("Go on?"), 0);
    emu::scriptDialog(1001, {emu::act::click(8)});
    vexa_ShowMessage("Done.");
    EXPECT_EQ(emu::alerts().size(), 2u) << "the message box, not the host's alert";
    // This fixture's TearDown does not unload the plug-in, so the test unloads the one it
    // initialised.
    emu::unloadPlugin();
}

// Each "%s" takes the next value, values beyond the text's conversions are left out, a missing
// value is empty, and the cut falls on a character boundary.
TEST_F(Settings, FilledMessagesTakeTheirValuesInOrderWithinTheLimit) {
    translateFrom("English");
    struct Case {
        const char *id;
        int maxBytes;
        const char *a, *b, *c, *expected;
    } cases[] = {
        {"VEXA_MSG_VAL_REP_7", -1, "v1", "audience", "Para",
         "The value \"v1\" of the attribute audience of the element <Para> is not among the values the validation "
         "scheme allows."},
        {"vexa_msg_val_rep_9", -1, "Para", "status", "unused",
         "The element <Para> has no value for the attribute status, while its nearest ancestor with that attribute "
         "has one."},
        {"VEXA_MSG_VAL_REP_10", -1, nullptr, nullptr, nullptr,
         "The attribute  of the element <> has no value, and the validation scheme does not allow it to be empty."},
        {"VEXA_MSG_VAL_REP_7", 12, "\xc3\xa4\xc3\xa4", "a", "P", "The value \""}, // not inside the "ä"
        {"VEXA_MSG_VAL_REP_7", 13, "\xc3\xa4\xc3\xa4", "a", "P", "The value \"\xc3\xa4"},
        {"VEXA_MSG_VAL_REP_11", 0, "x", "y", "z", ""},
    };
    for (const Case &c : cases) {
        char *text = vexa_FillMessageText(c.id, c.maxBytes, c.a, c.b, c.c);
        EXPECT_STREQ(text, c.expected) << c.id << " " << c.maxBytes;
        // Each filled text is a new block that the caller frees.
        qf_StrFree(&text);
    }
}

// A text given once is given again only while the messages it came from stay: a document put in
// place gives its text at the next message, and a language change gives the new language's.
TEST_F(Settings, MessageTextsFollowADocumentPutInPlaceAndTheLanguage) {
    const char *english = vexa_EnglishMessageText("VEXA_MSG_GEN_38");
    const char *german = "Die Datei %s konnte nicht geöffnet werden.";
    // German is chosen while no German strings document is in the folder, so the English text
    // comes back, and it comes back again on the second call.
    qf_TranslationInit("VEXA", "", "German");
    EXPECT_STREQ(vexa_GetMessageText("VEXA_MSG_GEN_38"), english) << "no document: the English text";
    EXPECT_STREQ(vexa_GetMessageText("VEXA_MSG_GEN_38"), english);
    // Once the German document is in place, the next lookup, even with the id in lower case, gives
    // the German text.
    docs::writeFile(dir + "\\VEXA_Strings_General_German.fm", docs::readFile(docs::fixturePath("VEXA_Strings_General_German.fm")));
    EXPECT_STREQ(vexa_GetMessageText("vexa_msg_gen_38"), german);
    EXPECT_STREQ(vexa_GetMessageText("VEXA_MSG_GEN_38"), german);
    // Switching the language back and forth gives each language's text in turn.
    translateFrom("English");
    EXPECT_STREQ(vexa_GetMessageText("VEXA_MSG_GEN_38"), english);
    translateFrom("German");
    EXPECT_STREQ(vexa_GetMessageText("VEXA_MSG_GEN_38"), german);
}

TEST_F(Settings, TranslatedFormatsWithOtherConversionsFallBackToEnglish) {
    translateFrom("German");
    const char *wrong = vexa_GetMessageText("VEXA_MSG_GEN_4"); // German text takes %d where %s is due
    // The translated format fails the conversion check, so the English text is returned instead.
    EXPECT_STREQ(wrong, vexa_EnglishMessageText("VEXA_MSG_GEN_4"));
    const char *open = vexa_GetMessageText("VEXA_MSG_GEN_37");
    const char *failed = vexa_GetMessageText("VEXA_MSG_GEN_38");
    // One row with two message texts: both stay valid.
    char row[512];
    // Both texts are used in the same call, so the first must still be valid after the second
    // lookup.
    FdkSprintf(row, sizeof row, "%s | %s", open, failed);
    EXPECT_EQ(std::string(row), "Die Datei:\n\n%s\n\n...ist nicht offen. Jetzt öffnen? | Die Datei %s konnte nicht geöffnet werden.");
    // The text from the most recent lookup is held in qf_tempText.
    EXPECT_EQ(qf_tempText, failed);
}

} // namespace
