// Files, folders and channels through the kit.
#include "host/emu/emu_control.h"
#include "host/emu/emu_internal.h"
#include "support/doc_builder.h"
#include "support/emu_test.h"

namespace {

class Files : public EmuTest {};

TEST_F(Files, ChannelsFoldersAndStatus) {
    std::string dir = docs::tempFolder();
    FdkFilePath *sub = FdkPathToFilePath((dir + "\\Sub").c_str());
    EXPECT_EQ(FdkGetFilePathStatus(sub), 0);
    EXPECT_EQ(FdkMakeDir(sub), 0);
    EXPECT_EQ(FdkGetFilePathStatus(sub), FDK_PATH_IS_FOLDER);
    // "w" creates, "a" appends, "r" reads byte by byte; a different case finds the same file
    FdkFilePath *file = FdkPathToFilePath((dir + "\\Sub\\log.txt").c_str());
    FdkChannel *ch = FdkOpenChannel(file, "w");
    ASSERT_NE(ch, nullptr);
    FdkWriteChannel("ab", 1, 2, ch);
    FdkCloseChannel(ch);
    ch = FdkOpenChannel(file, "a");
    FdkWriteChannel("c\r\n", 1, 3, ch);
    FdkCloseChannel(ch);
    FdkFilePath *upper = FdkPathToFilePath((dir + "\\SUB\\LOG.TXT").c_str());
    EXPECT_EQ(FdkGetFilePathStatus(upper), FDK_PATH_IS_FILE);
    ch = FdkOpenChannel(upper, "r");
    std::string read;
    char c;
    while (!FdkIsChannelAtEnd(ch) && FdkReadChannel(&c, 1, 1, ch) == 1)
        read += c;
    FdkCloseChannel(ch);
    EXPECT_EQ(read, "abc\r\n");
    // listings are sorted ignoring case, without "." and ".."
    docs::writeFile(dir + "\\Sub\\B.fm", "");
    docs::writeFile(dir + "\\Sub\\a.fm", "");
    FdkDirHandle *d = FdkOpenDir(sub);
    std::vector<std::string> names;
    while (char *n = FdkReadDir(d)) {
        names.push_back(n);
        FdkFreeString(n);
    }
    FdkCloseDir(d);
    EXPECT_EQ(names, (std::vector<std::string>{"a.fm", "B.fm", "log.txt"}));
    // a folder is removed only when empty; a missing file cannot be read or listed
    EXPECT_NE(FdkDeleteFile(sub), 0);
    for (const char *n : {"\\Sub\\a.fm", "\\Sub\\B.fm", "\\Sub\\log.txt"}) {
        FdkFilePath *p = FdkPathToFilePath((dir + n).c_str());
        EXPECT_EQ(FdkDeleteFile(p), 0);
        FdkFreeFilePath(p);
    }
    EXPECT_EQ(FdkDeleteFile(sub), 0);
    EXPECT_EQ(FdkGetFilePathStatus(sub), 0);
    EXPECT_EQ(FdkOpenDir(sub), nullptr);
    EXPECT_EQ(FdkOpenChannel(file, "r"), nullptr);
    EXPECT_NE(FdkErrno, 0);
    FdkFreeFilePath(sub);
    FdkFreeFilePath(file);
    FdkFreeFilePath(upper);
}

TEST_F(Files, ACloseThatFailsStillReleasesTheChannelOrListing) {
    // Run under LeakSanitizer: a handle kept after a failed close is a leak at exit.
    std::string dir = docs::tempFolder();
    FdkFilePath *folder = FdkPathToFilePath(dir.c_str());
    FdkFilePath *file = FdkPathToFilePath((dir + "\\a.txt").c_str());
    emu::injectFailure("FdkCloseChannel", 1, FDK_E_FILE_IO);
    FdkChannel *ch = FdkOpenChannel(file, "w");
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(FdkWriteChannel("ab", 1, 2, ch), 2u);
    EXPECT_EQ(FdkCloseChannel(ch), FDK_E_FILE_IO);
    EXPECT_EQ(FdkErrno, FDK_E_FILE_IO);
    emu::injectFailure("FdkCloseDir", 1, FDK_E_FILE_IO);
    FdkDirHandle *d = FdkOpenDir(folder);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(FdkCloseDir(d), FDK_E_FILE_IO);
    FdkDeleteFile(file);
    FdkFreeFilePath(file);
    FdkFreeFilePath(folder);
}

} // namespace
