// The debug log: the write log's records (compared with an expected file), its set-up and mode
// changes, a configured file name appended to the log folder as given, the older builds' ring-buffer log and
// its wrap-around, and the host error word kept across logging.
// The expected records, tests/fixtures/debug_log_records.txt, were written for this project from the
// log's record format; <FOLDER>, <DOC> and <UNTITLED> stand for the values of the run.
#include <filesystem>
#include <string>

#include "doclib/qf_paths_files.h"
#include "doclib/qf_walk.h"
#include "foundation/qf_debug_log.h"
#include "foundation_test.h"
#include "host/emu/emu_internal.h"
#include "support/doc_builder.h"

namespace fs = std::filesystem;

namespace {

const char *kHeader = "This is a debug log for the VEXA plugin. It was generated due to the activation of the "
                      "\"write log\" debug mode. Please contact Quillfen for more information.\r\n\r\n"
                      "Actions/events are listed in order with the most recent at the top.\r\n"
                      "--------------------------------------------------\r\n"
                      "--------------------------------------------------\r\n";

// Replaces every occurrence of from in text.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class DebugLogTest : public EmuTest {
protected:
    void SetUp() override {
        EmuTest::SetUp();
        dir = docs::tempFolder();
        nativeDir = emu::nativePath(dir);
        emu::setClock(1262304000 + 1234); // the log's time stamps: 1234
        skipLeakCheck();                  // the log keeps its set-up for the session
    }
    void TearDown() override {
        qf_DebugLogInit("VEXA", QF_DEBUG_OFF, "", "", 10); // ends the log
        qf_debugMode = QF_DEBUG_OFF;
        FdkFreeInts(&qf_walkStateStack);
        std::error_code ec;
        fs::remove_all(nativeDir, ec);
        EmuTest::TearDown();
    }
    void writeLog(const char *fileName = "") {
        qf_debugMode = QF_DEBUG_WRITE_LOG;
        qf_DebugLogInit("VEXA", QF_DEBUG_WRITE_LOG, dir.c_str(), fileName, 10);
    }
    FdkObjectId openSample() {
        docs::writeFile(dir + "\\sample.fm", docs::readFile(docs::fixturePath("sample.fm")));
        return docs::open(dir + "\\sample.fm");
    }
    std::string log() const { return docs::readFile(qf_debugLogPath ? qf_debugLogPath : ""); }
    std::string dir, nativeDir;
};

TEST_F(DebugLogTest, RecordsOfEventsAndElementDeletionsMatchTheExpectedFile) {
    FdkObjectId doc = openSample();
    ASSERT_NE(doc, 0u);
    writeLog();
    FdkObjectId untitled = docs::fromText(docs::readFile(docs::fixturePath("sample.fm")));
    FdkObjectId para = docs::element(doc, "Para");
    FdkObjectId pgf = FdkGetTextRange(doc, para, FDK_P_ELEM_TEXT_RANGE).beg.objId;

    qf_DebugLogEvent(0, 0, "\r\n**************************\r\n**LAUNCHING SOURCE FILE FILTER - Restore first**"
                           "\r\n**************************", 0);
    qf_DebugLogEvent(untitled, 0, "An untitled document", 0);
    qf_DebugLogEvent(doc, pgf, "A paragraph is no element", 0);
    EXPECT_EQ(qf_DeleteElement(doc, docs::element(doc, "TableTitle")), 1);
    EXPECT_EQ(qf_DeleteElement(doc, FdkGetId(doc, para, FDK_P_ELEM_FIRST_CHILD)), 1); // a text node
    EXPECT_EQ(qf_DeleteElement(doc, docs::element(doc, "Cell")), 0);
    EXPECT_EQ(FdkErrno, FDK_E_CELL_REFUSED) << "the log keeps the refusal's error word";
    EXPECT_EQ(qf_lastError, QF_ERR_CELL_DELETE);
    EXPECT_EQ(qf_DeleteElement(doc, docs::element(doc, "TableBody")), 1);

    std::string expected = docs::readFile(docs::fixturePath("debug_log_records.txt"));
    expected = replaced(expected, "<FOLDER>", dir);
    expected = replaced(expected, "<DOC>", std::to_string(doc));
    expected = replaced(expected, "<UNTITLED>", std::to_string(untitled));
    EXPECT_EQ(log(), expected);
    FdkClose(untitled, 1);
}

TEST_F(DebugLogTest, OnlyWriteLogModeWritesAndAStartReplacesAnEarlierLog) {
    qf_DebugLogInit("VEXA", QF_DEBUG_PROMPTING, dir.c_str(), "prompts.txt", 10);
    qf_DebugLogEvent(0, 0, "zero", 0);
    EXPECT_EQ(qf_debugLogOn, 1);
    EXPECT_FALSE(fs::exists(nativeDir + "/prompts.txt")) << "prompting sets the log up but writes no file";

    docs::writeFile(dir + "\\VEXA_debug_log.txt", std::string(kHeader) + "\r\n** EVENT/ACTION: an earlier session's\r\n");
    writeLog();
    EXPECT_EQ(std::string(qf_debugLogPath), dir + "\\VEXA_debug_log.txt");
    EXPECT_EQ(log(), kHeader);
    qf_DebugLogEvent(0, 0, "one", 0);
    size_t withOne = log().size();
    EXPECT_GT(withOne, strlen(kHeader));

    // prompting: set up anew, but nothing is written; mode 0 then ends the log
    qf_DebugLogInit("VEXA", QF_DEBUG_PROMPTING, dir.c_str(), "", 10);
    qf_DebugLogEvent(0, 0, "two", 0);
    qf_DebugLogInit("VEXA", QF_DEBUG_OFF, dir.c_str(), "", 10);
    qf_DebugLogEvent(0, 0, "three", 0);
    EXPECT_EQ(log().size(), withOne);

    qf_DebugLogShowMode();
    writeLog();
    EXPECT_EQ(log(), kHeader) << "a new set-up in write-log mode starts a new file";
    qf_DebugLogShowMode();
    EXPECT_EQ(ft::alertTexts(), (ft::Strings{"Debug mode is off.", "Write log debug mode is ON."}));

    // a log that cannot be written is skipped silently
    fs::remove_all(nativeDir);
    FdkErrno = -88;
    qf_DebugLogEvent(0, 0, "lost", 0);
    EXPECT_EQ(FdkErrno, -88);
}

TEST_F(DebugLogTest, AConfiguredFileNameIsAppendedToTheLogFolderAsGiven) {
    for (const char *sub : {"/logs/run", "/logs/empty"})
        fs::create_directories(nativeDir + sub);
    std::string folder = dir + "\\logs";
    docs::writeFile(folder + "\\vexa.txt", "not the log");
    const struct {
        const char *fileName, *nativeLog; // nativeLog: "" when the log cannot be written
    } cases[] = {{"my.log", "/logs/my.log"},
                 {"run\\vexa.txt", "/logs/run/vexa.txt"},
                 {"..\\beside.txt", "/beside.txt"},
                 {"missing\\vexa.txt", ""},
                 {"empty\\", ""}};
    for (const auto &c : cases) {
        FdkErrno = -88;
        qf_DebugLogInit("VEXA", QF_DEBUG_WRITE_LOG, folder.c_str(), c.fileName, 10);
        qf_DebugLogEvent(0, 0, "one", 0);
        EXPECT_EQ(FdkErrno, -88) << c.fileName;
        EXPECT_EQ(std::string(qf_debugLogPath), folder + "\\" + c.fileName);
        if (*c.nativeLog)
            EXPECT_EQ(docs::readFile(qf_debugLogPath).rfind(kHeader, 0), 0u) << c.fileName;
        else
            EXPECT_FALSE(fs::is_regular_file(emu::nativePath(qf_debugLogPath))) << c.fileName;
    }
    EXPECT_EQ(docs::readFile(folder + "\\vexa.txt"), "not the log") << "a file of the same name elsewhere is kept";
    EXPECT_FALSE(fs::exists(nativeDir + "/logs/missing")) << "a missing folder is not made";
    EXPECT_TRUE(fs::is_directory(nativeDir + "/logs/empty")) << "a name that leads to a folder keeps the folder";
}

// A name that leads to a file of the user's (one that does not begin as the plug-in's logs begin)
// gives no log: the file keeps its bytes through the set-up and the events of both logs.
TEST_F(DebugLogTest, AFileThatIsNoLogOfThePluginIsNeverWritten) {
    const std::string ringStart = "This is a debug log for the VEXA plugin. It was generated due to the activation of "
                                  "some debug mode.\r\n";
    const struct {
        const char *content; // nullptr: no file
        bool written;
    } cases[] = {{"VEXA_DEBUG_MODE=WriteFilterLog\r\n", false},
                 {"", false},
                 {"This is a debug log for the VEXA plugin.", false},
                 {"This is a debug log for the OTHER plugin. It was generated due to the activation of some debug "
                  "mode.\r\n",
                  false},
                 {kHeader, true},
                 {ringStart.c_str(), true},
                 {nullptr, true}};
    const std::string path = dir + "\\log.txt";
    for (const auto &c : cases) {
        std::string label = c.content ? c.content : "(no file)";
        fs::remove(nativeDir + "/log.txt");
        if (c.content)
            docs::writeFile(path, c.content);
        FdkErrno = -88;
        writeLog("log.txt");
        qf_DebugLogEvent(0, 0, "one", 0);
        EXPECT_EQ(FdkErrno, -88) << label;
        std::string after = docs::readFile(path);
        if (c.written) {
            EXPECT_EQ(after.rfind(kHeader, 0), 0u) << label;
            EXPECT_NE(after.find("** EVENT/ACTION: one\r\n"), std::string::npos) << label;
        } else {
            EXPECT_EQ(after, c.content) << label;
        }

        // the ring-buffer log rewrites its file at each event: never one of the user's
        if (c.content)
            docs::writeFile(path, c.content);
        qf_RingLogInit("VEXA", dir.c_str(), "log.txt", 10);
        qf_RingLogEvent(0, 0, "two");
        EXPECT_EQ(FdkErrno, -88) << label;
        if (c.written) {
            EXPECT_EQ(docs::readFile(path).rfind(ringStart, 0), 0u) << label;
        } else {
            EXPECT_EQ(docs::readFile(path), c.content) << label;
        }
    }
}

TEST_F(DebugLogTest, RingLogKeepsCapacityPlusOneEventsNewestFirst) {
    FdkObjectId doc = openSample();
    ASSERT_NE(doc, 0u);
    emu::setClientDir(dir);
    qf_RingLogInit("VEXA", "", "", 10); // as the start-up of the builds for hosts 8 to 13
    EXPECT_EQ(std::string(qf_debugLogPath), dir + "\\VEXA_debug_log.txt");
    FdkObjectId title = docs::element(doc, "Title");
    FdkErrno = -88;
    qf_lastError = 7;
    for (int i = 1; i <= 12; i++)
        qf_RingLogEvent(i % 2 || i == 12 ? doc : 0, i == 12 ? title : 0, ("event " + std::to_string(i)).c_str());
    EXPECT_EQ(FdkErrno, -88) << "the ring log keeps the caller's error word";
    EXPECT_EQ(qf_lastError, 7);

    ft::Strings lines;
    {
        FdkStrings out = {0, nullptr};
        qf_ReadFileAsLines(qf_debugLogPath, &out);
        lines = ft::List::adopt(out).items();
    }
    ft::Strings head(lines.begin(), lines.begin() + 7);
    EXPECT_EQ(head, (ft::Strings{"This is a debug log for the VEXA plugin. It was generated due to the activation of "
                                 "some debug mode.",
                                 "Please contact Quillfen for more information.",
                                 "Actions/events are listed in order with the most recent at the top.", "  ",
                                 std::string(50, '-'), std::string(50, '-'), "  "}));
    std::string path = dir + "\\sample.fm";
    // the newest event, on an element of a saved document, then one of that document without an object
    ft::Strings newest(lines.begin() + 7, lines.begin() + 7 + 25);
    EXPECT_EQ(newest, (ft::Strings{"** (1) ** EVENT/ACTION: event 12", "TIMESTAMP: 1234", "  ", "DOC: " + std::to_string(doc),
                                   "FILEPATH: " + path, "  ", "OBJECT TYPE: Element", "ELEMENT TAG: Title",
                                   "ELEMENT UID: 2", "ELEMENT TEXT: Getting started", "  ", std::string(40, '-'), "  ",
                                   "** (2) ** EVENT/ACTION: event 11", "TIMESTAMP: 1234", "  ", "DOC: " + std::to_string(doc),
                                   "FILEPATH: " + path, "  ", "NULL OR UNRECOGNIZABLE OBJECT SENT. ID: 0", "  ",
                                   std::string(40, '-'), "  ", "** (3) ** EVENT/ACTION: event 10", "TIMESTAMP: 1234"}));
    EXPECT_EQ(lines[7 + 25 + 1], "No doc ID sent");
    // eleven events, 12 down to 2: the oldest was dropped
    ft::Strings titles;
    for (const std::string &l : lines)
        if (l.rfind("** (", 0) == 0)
            titles.push_back(l);
    ASSERT_EQ(titles.size(), 11u);
    EXPECT_EQ(titles.back(), "** (11) ** EVENT/ACTION: event 2");

    // element deletion reports to the ring log once it is set up
    EXPECT_EQ(qf_DeleteElement(doc, docs::element(doc, "Index")), 1);
    std::string after = docs::readFile(qf_debugLogPath);
    EXPECT_NE(after.find("** (1) ** EVENT/ACTION: Done deleting element (qf_DeleteElement)\r\n"), std::string::npos);
    EXPECT_NE(after.find("** (2) ** EVENT/ACTION: Preparing to delete container element (qf_DeleteElement)\r\n"),
              std::string::npos);
    EXPECT_NE(after.find("** (11) ** EVENT/ACTION: event 4\r\n"), std::string::npos);
    EXPECT_EQ(after.find("EVENT/ACTION: event 3\r\n"), std::string::npos);
}

} // namespace
