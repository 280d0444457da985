// System utilities: date and time texts at fixed clock values, the stopwatch, files on a temporary
// folder (read-only, missing), whole-file writes, and programs started through the platform.
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "doclib/qf_cancel.h"
#include "foundation/qf_system.h"
#include "foundation_test.h"
#include "host/emu/emu_internal.h"
#include "support/doc_builder.h"

namespace fs = std::filesystem;
using ft::List;
using ft::Str;
using namespace std::string_literals;

namespace {

// Wraps a returned heap buffer with Str::adopt and copies its text out, so each qf_ text result is
// handed to Str exactly once.
std::string take(char *heap) { return Str::adopt(heap).str(); }

class SystemTest : public EmuTest {
protected:
    // Each test gets its own temporary folder: dir is its Windows-style path for the library
    // calls, and nativeDir is the same folder on the host, used by std::filesystem and utime.
    void SetUp() override {
        EmuTest::SetUp();
        dir = docs::tempFolder();
        nativeDir = native(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failing removal, for example of a file left read-only,
        // from throwing out of TearDown.
        fs::remove_all(nativeDir, ec);
        EmuTest::TearDown();
    }
    static std::string native(const std::string &windowsPath) { return emu::nativePath(windowsPath); }
    // Joins a name onto the Windows-style folder with a backslash; names may hold further
    // backslashes for subfolders.
    std::string at(const char *name) const { return dir + "\\" + name; }
    std::string dir;
    std::string nativeDir;
};

// ---- date and time

struct Moment {
    // Seconds since 1970 given to the emulated clock; utcOffset shifts local time in seconds, east
    // positive, so 1262304000 with -3600 reads as 23:00 on 2009-12-31.
    int64_t clock;
    int utcOffset;
    // Each text is the expected result of one mode call in the loop below, e.g. year for mode 0
    // (four digits) and year2 for mode 1 (two digits).
    const char *year, *year2, *month1, *month2, *monthLong, *monthShort, *day1, *day2;
    const char *hour12, *hour24, *minute, *second, *ampm, *weekday, *weekdayShort;
};

TEST_F(SystemTest, DateAndTimeTextsAtFixedClockValues) {
    const Moment moments[] = {
        // the 2010 base in UTC, and the same moment an hour west: the year before
        {1262304000, 0, "2010", "10", "01", "1", "January", "Jan", "01", "1", "0", "00", "00", "0", "am", "Friday", "Fri"},
        {1262304000, -3600, "2009", "09", "12", "12", "December", "Dec", "31", "31", "11", "23", "00", "0", "pm",
         "Thursday", "Thu"},
        // noon counts as AM and stays 12 on the 12-hour clock
        {1772281805, 0, "2026", "26", "02", "2", "February", "Feb", "28", "28", "12", "12", "30", "5", "am", "Saturday",
         "Sat"},
        // a leap day afternoon, and eleven hours east the first of March
        {1709211909, 0, "2024", "24", "02", "2", "February", "Feb", "29", "29", "1", "13", "05", "9", "pm", "Thursday",
         "Thu"},
        {1709211909, 11 * 3600, "2024", "24", "03", "3", "March", "Mar", "01", "1", "0", "00", "05", "9", "am", "Friday",
         "Fri"},
        {1709276400, 0, "2024", "24", "03", "3", "March", "Mar", "01", "1", "7", "07", "00", "0", "am", "Friday", "Fri"},
        // the last second of a year, one second east: the next year
        {1798761599, 1, "2027", "27", "01", "1", "January", "Jan", "01", "1", "0", "00", "00", "0", "am", "Friday", "Fri"},
    };
    for (const Moment &m : moments) {
        // Clock and offset are set for every row so each is judged alone, and SCOPED_TRACE tags a
        // failure with the row's clock and offset.
        emu::setClock(m.clock);
        emu::setUtcOffset(m.utcOffset);
        SCOPED_TRACE(std::to_string(m.clock) + " " + std::to_string(m.utcOffset));
        EXPECT_EQ(take(qf_YearText(0)), m.year);
        EXPECT_EQ(take(qf_YearText(1)), m.year2);
        EXPECT_EQ(take(qf_MonthText(1)), m.month1);
        EXPECT_EQ(take(qf_MonthText(2)), m.month2);
        EXPECT_EQ(take(qf_MonthText(3)), m.monthLong);
        EXPECT_EQ(take(qf_MonthText(4)), m.monthShort);
        EXPECT_EQ(take(qf_DayOfMonthText(1)), m.day1);
        EXPECT_EQ(take(qf_DayOfMonthText(2)), m.day2);
        // The first argument picks padding (1 zero-padded, 2 plain) and the second the clock (0
        // twelve-hour, 1 twenty-four-hour): at 13:05 this gives "1", then "13".
        EXPECT_EQ(take(qf_HourText(2, 0)), m.hour12);
        EXPECT_EQ(take(qf_HourText(1, 1)), m.hour24);
        EXPECT_EQ(take(qf_MinuteText(1)), m.minute);
        EXPECT_EQ(take(qf_SecondText(2)), m.second);
        // Mode 0 gives lower-case am or pm without dots.
        EXPECT_EQ(take(qf_AmPmText(0, 0)), m.ampm);
        EXPECT_EQ(take(qf_WeekdayText(3)), m.weekday);
        EXPECT_EQ(take(qf_WeekdayText(4)), m.weekdayShort);
        // the time base and the day count are UTC whatever the local time
        EXPECT_EQ(qf_SecondsSince2010(), static_cast<uint32_t>(m.clock - QF_SECONDS_1970_TO_2010));
        EXPECT_EQ(qf_DaysSince1970(), static_cast<int32_t>(m.clock / 86400));
    }
}

TEST_F(SystemTest, UnknownModesAndAFailingLocalTime) {
    emu::setClock(1709211909); // 13:05
    emu::setUtcOffset(0);
    // At 13:05 UTC mode 5 is upper case, a second argument of 1 adds dots, and mode 1 with dots is
    // lower case.
    EXPECT_EQ(take(qf_AmPmText(5, 0)), "PM");
    EXPECT_EQ(take(qf_AmPmText(5, 1)), "P.M.");
    EXPECT_EQ(take(qf_AmPmText(1, 1)), "p.m.");
    // Padding 1 on the twelve-hour clock turns 13:05 into "01".
    EXPECT_EQ(take(qf_HourText(1, 0)), "01");
    // Each mode a function does not know returns QF_MODE_ERROR_TEXT instead of a guessed text.
    for (char *text : {qf_MonthText(5), qf_MonthText(0), qf_DayOfMonthText(3), qf_HourText(3, 1), qf_MinuteText(0),
                       qf_SecondText(4), qf_WeekdayText(1)})
        EXPECT_EQ(take(text), QF_MODE_ERROR_TEXT);

    // A clock no calendar year can hold makes every text, whatever its mode, return
    // QF_TIME_ERROR_TEXT.
    emu::setClock(INT64_MAX / 2); // no calendar year holds it
    for (char *text : {qf_YearText(0), qf_MonthText(1), qf_DayOfMonthText(1), qf_HourText(1, 1), qf_MinuteText(1),
                       qf_SecondText(1), qf_AmPmText(5, 0), qf_WeekdayText(3)})
        EXPECT_EQ(take(text), QF_TIME_ERROR_TEXT);
}

TEST_F(SystemTest, StopwatchMeasuresOrTakesTheGivenSeconds) {
    // Start returns the clock as seconds since 2010, here 1000, and clears the measured time.
    emu::setClock(QF_SECONDS_1970_TO_2010 + 1000);
    EXPECT_EQ(qf_StopwatchStart(), 1000u);
    EXPECT_EQ(qf_stopwatchMeasured, 0);
    emu::setClock(QF_SECONDS_1970_TO_2010 + 1150);
    // Stop with 0 measures from the start: 1150 - 1000 = 150 seconds, split into 2 minutes and 30
    // seconds.
    EXPECT_EQ(qf_StopwatchStop(0), 150);
    EXPECT_EQ(qf_StopwatchMinutes(), 2);
    EXPECT_EQ(qf_StopwatchSeconds(), 30);
    // Rows are given seconds, expected minutes and expected seconds; a nonzero argument is taken
    // as the measurement, and -5 shows the split truncates toward zero.
    const int given[][3] = {{90, 1, 30}, {59, 0, 59}, {60, 1, 0}, {-5, 0, -5}, {3600, 60, 0}};
    for (const auto &g : given) {
        EXPECT_EQ(qf_StopwatchStop(g[0]), g[0]);
        EXPECT_EQ(qf_StopwatchMinutes(), g[1]) << g[0];
        EXPECT_EQ(qf_StopwatchSeconds(), g[2]) << g[0];
    }
}

// ---- files

TEST_F(SystemTest, FileTestsOnAFileAReadOnlyFileAFolderAndNothing) {
    docs::writeFile(at("a.txt"), "a");
    docs::writeFile(at("ro.txt"), "r");
    // Removing every write bit makes ro.txt exist yet fail the writability test.
    fs::permissions(native(at("ro.txt")), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    struct Case {
        std::string path;
        int exists, writable, pathExists;
    };
    // Names match ignoring case, a folder is a path but no file, and an empty path or a
    // 600-character name reports nothing at all.
    const Case cases[] = {{at("a.txt"), 1, 1, 1},   {at("A.TXT"), 1, 1, 1}, {at("ro.txt"), 1, 0, 1},
                          {dir, 0, 0, 1},           {at("none.txt"), 0, 0, 0}, {"", 0, 0, 0},
                          {at(std::string(600, 'x').c_str()), 0, 0, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(qf_FileExists(c.path.c_str()), c.exists) << c.path;
        EXPECT_EQ(qf_FileIsWritable(c.path.c_str()), c.writable) << c.path;
        EXPECT_EQ(qf_PathExists(c.path.c_str()), c.pathExists) << c.path;
    }
    // qf_LocateFile relies on the same test: a folder of the name is no file
    fs::create_directories(native(dir) + "/sub.fm");
    // A folder of the searched name yields an empty path, while a real file comes back as its full
    // Windows path.
    EXPECT_EQ(take(qf_LocateFile("sub.fm", "", dir.c_str())), "");
    EXPECT_EQ(take(qf_LocateFile("a.txt", "", dir.c_str())), at("a.txt"));
}

TEST_F(SystemTest, CopiesAndWritesAreWholeAndLeaveTheOldFileOnFailure) {
    docs::writeFile(at("src.txt"), "new content");
    docs::writeFile(at("dst.txt"), "old");
    // A successful copy replaces the old content whole.
    EXPECT_EQ(qf_CopyFile(at("src.txt").c_str(), at("dst.txt").c_str()), 1);
    EXPECT_EQ(docs::readFile(at("dst.txt")), "new content");
    // A missing source and a folder as target both return 0 and leave dst.txt with its earlier
    // content.
    EXPECT_EQ(qf_CopyFile(at("missing.txt").c_str(), at("dst.txt").c_str()), 0);
    EXPECT_EQ(qf_CopyFile(at("src.txt").c_str(), dir.c_str()), 0) << "a folder is no target";
    EXPECT_EQ(docs::readFile(at("dst.txt")), "new content");

    List lines{"one", "", "three"};
    // Uncommon permissions, so the check below can tell kept permissions from defaults.
    fs::permissions(native(at("dst.txt")), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(qf_WriteLinesToFile(at("dst.txt").c_str(), lines.ptr(), "|"), 1);
    // The separator follows every line, the last one too: "one" + "|" + "" + "|" + "three" + "|".
    EXPECT_EQ(docs::readFile(at("dst.txt")), "one||three|");
    EXPECT_EQ(fs::status(native(at("dst.txt"))).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "the rewritten file keeps its permissions";
    // A null separator writes CR LF after each line, here into a file that did not exist.
    EXPECT_EQ(qf_WriteLinesToFile(at("fresh.txt").c_str(), lines.ptr(), nullptr), 1);
    EXPECT_EQ(docs::readFile(at("fresh.txt")), "one\r\n\r\nthree\r\n") << "no separator: CR LF";

    docs::writeFile(at("ro.txt"), "kept");
    // With owner read only, both the line writer and the copy must fail and leave "kept" in place.
    fs::permissions(native(at("ro.txt")), fs::perms::owner_read);
    EXPECT_EQ(qf_WriteLinesToFile(at("ro.txt").c_str(), lines.ptr(), "\n"), 0);
    EXPECT_EQ(qf_CopyFile(at("src.txt").c_str(), at("ro.txt").c_str()), 0);
    EXPECT_EQ(docs::readFile(at("ro.txt")), "kept");
    // A target inside a missing folder fails rather than creating the folders.
    EXPECT_EQ(qf_WriteLinesToFile(at("no\\such\\folder.txt").c_str(), lines.ptr(), "\n"), 0);

    std::vector<std::string> left;
    // Only the four named files may remain, so any temporary file a write uses must be gone after
    // each success and failure above.
    for (const auto &e : fs::directory_iterator(native(dir)))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"dst.txt", "fresh.txt", "ro.txt", "src.txt"})) << "no temporary file stays";
}

TEST_F(SystemTest, CopiesAFolderTreeOverwriting) {
    fs::create_directories(native(dir) + "/from/inner/deep");
    docs::writeFile(at("from\\a.txt"), "A");
    docs::writeFile(at("from\\inner\\deep\\b.txt"), "B");
    fs::create_directories(native(dir) + "/to");
    docs::writeFile(at("to\\a.txt"), "old A");
    docs::writeFile(at("to\\own.txt"), "own");
    // Copies into an existing folder: same-named files are overwritten, nested folders created and
    // files found only in the target kept.
    qf_ShellCopyFolder(at("from").c_str(), at("to").c_str());
    EXPECT_EQ(docs::readFile(at("to\\a.txt")), "A");
    EXPECT_EQ(docs::readFile(at("to\\inner\\deep\\b.txt")), "B");
    EXPECT_EQ(docs::readFile(at("to\\own.txt")), "own");
    // A missing source does nothing, not even create the target.
    qf_ShellCopyFolder(at("nothing").c_str(), at("elsewhere").c_str());
    EXPECT_FALSE(fs::exists(native(at("elsewhere"))));
}

TEST_F(SystemTest, ModifiedStampCountsTheUtcFieldsWithoutTheHour) {
    docs::writeFile(at("a.txt"), "a");
    struct utimbuf times = {1773570030, 1773570030}; // 2026-03-15 10:20:30 UTC
    ASSERT_EQ(utime(native(at("a.txt")).c_str(), &times), 0);
    // Seconds weigh 1, minutes 60, the day of month 3600, the month counted from zero 108000 and
    // the year since 1900 1296000; the hour, 10, adds nothing: 30 + 1200 + 54000 + 216000 +
    // 163296000.
    EXPECT_EQ(qf_FileModifiedStamp(at("a.txt").c_str()), 30 + 60 * 20 + 3600 * 15 + 108000 * 2 + 1296000 * 126);
    times = {1262304000, 1262304000}; // 2010-01-01 00:00:00
    ASSERT_EQ(utime(native(at("a.txt")).c_str(), &times), 0);
    // At midnight on 1 January 2010 only day 1 (3600) and year 110 (142560000) remain.
    EXPECT_EQ(qf_FileModifiedStamp(at("a.txt").c_str()), 3600 * 1 + 1296000 * 110);
    // A missing file and a folder both give 0.
    EXPECT_EQ(qf_FileModifiedStamp(at("missing.txt").c_str()), 0);
    EXPECT_EQ(qf_FileModifiedStamp(dir.c_str()), 0);
}

TEST_F(SystemTest, ReadsTextLinesInPiecesWhateverTheLineEnds) {
    auto read = [](const std::string &path, int expected) {
        // The list starts empty; List::adopt takes the filled list over so its items can be
        // compared.
        FdkStrings out = {0, nullptr};
        EXPECT_EQ(qf_ReadTextFileLines(path.c_str(), &out), expected) << path;
        return List::adopt(out).items();
    };
    // 2057 characters, ten more than a piece holds, so the line comes back as pieces of 2047 and
    // 10.
    std::string longLine(2047 + 10, 'x');
    // The s literal keeps the embedded NUL: text after it up to the line end ("cut") is dropped,
    // and the blank CR LF line yields an empty entry.
    docs::writeFile(at("lines.txt"), "crlf\r\nlf\ncr\rnul\0cut\r\n\r\n"s + longLine + "\nlast");
    EXPECT_EQ(read(at("lines.txt"), 1),
              (ft::Strings{"crlf", "lf", "cr", "nul", "", std::string(2047, 'x'), std::string(10, 'x'), "last"}));
    docs::writeFile(at("exact.txt"), std::string(2047, 'y') + "\r\n");
    // A line of exactly 2047 characters fills a piece, so its CR LF is read as a further empty
    // line.
    EXPECT_EQ(read(at("exact.txt"), 1), (ft::Strings{std::string(2047, 'y'), ""}))
        << "a full piece leaves its line end to the next";
    // Missing files and folders return 0 with an empty list.
    EXPECT_TRUE(read(at("missing.txt"), 0).empty());
    EXPECT_TRUE(read(dir, 0).empty());
}

// ---- programs

TEST_F(SystemTest, ProgramsStartThroughThePlatformWithWholeArguments) {
    // The root maps drive C: onto nativeDir, so the Windows paths below land in the test folder.
    emu::setRoot(nativeDir);
    emu::setEnv("windir", "C:\\Windows");
    fs::create_directories(nativeDir + "/C/WINDOWS/system32");
    fs::create_directories(nativeDir + "/C/Tools");
    docs::writeFile("C:\\Windows\\explorer.exe", "");
    docs::writeFile("C:\\Windows\\system32\\mspaint.exe", "");
    docs::writeFile("C:\\Tools\\my tool.exe", "");

    // Visio is absent and the test file opens no program, so only three starts are recorded.
    qf_OpenInPaint("C:\\pics\\a b.png");
    qf_OpenInVisio("x.vsd"); // not installed: nothing starts
    qf_OpenTestFile();
    qf_ShowInExplorer("C:\\My Books\\ch1.fm");
    // 0 means the program started; a quoted program path may hold spaces and quoted arguments stay
    // whole.
    EXPECT_EQ(qf_RunCommandLine("\"C:\\Tools\\my tool.exe\" -x \"a b\" > out.txt & del *"), 0);
    // A program that does not exist and a blank line both return -1 and record no start.
    EXPECT_EQ(qf_RunCommandLine("C:\\Tools\\missing.exe -x"), -1);
    EXPECT_EQ(qf_RunCommandLine("   "), -1);
    // Beeps are recorded apart from program starts.
    qf_Beep(440, 200);

    const std::vector<emu::ProgramStart> &starts = emu::programStarts();
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0].program, "C:\\WINDOWS\\system32\\mspaint.exe");
    EXPECT_EQ(starts[0].arguments, ft::Strings{"C:\\pics\\a b.png"});
    EXPECT_EQ(starts[1].program, "C:\\Windows\\explorer.exe");
    EXPECT_EQ(starts[1].arguments, ft::Strings{"/select,C:\\My Books\\ch1.fm"});
    EXPECT_EQ(starts[2].program, "C:\\Tools\\my tool.exe");
    EXPECT_EQ(starts[2].arguments, (ft::Strings{"-x", "a b", ">", "out.txt", "&", "del", "*"}))
        << "no command interpreter: its operators are plain words";
    ASSERT_EQ(emu::beeps().size(), 1u);
    EXPECT_EQ(emu::beeps()[0].frequency, 440);
    EXPECT_EQ(emu::beeps()[0].duration, 200);
}

} // namespace
