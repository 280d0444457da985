// Relative paths, extensions, folder listings and text files as lines.
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "doclib/qf_paths_files.h"
#include "doclib/qf_walk.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_internal.h" // the path mapping
#include "host/platform.h"
#include "support/doc_builder.h"
#include "support/emu_test.h"

namespace {

// A null result comes back as "(null)", so it cannot be mistaken for an empty string.
std::string take(char *s) {
    std::string out = s ? s : "(null)";
    FdkFreeString(s);
    return out;
}

// The list is freed after copying, so the caller must not use it again.
std::vector<std::string> items(FdkStrings &list) {
    std::vector<std::string> out(list.val, list.val + list.len);
    qf_StrListFree(&list);
    return out;
}

// The caller owns the list and frees it with qf_StrListFree.
FdkStrings strings(const std::vector<std::string> &v) {
    FdkStrings list{0, nullptr};
    for (const std::string &s : v)
        qf_StrListAppend(&list, s.c_str());
    return list;
}

class PathsFiles : public EmuTest {};

TEST_F(PathsFiles, RelativePathsComeBackToTheSameFile) {
    struct R {
        const char *to;
        int ok;
        const char *rel, *base, *abs;
    } cases[] = {{"D:\\a\\b\\c.fm", 1, "\\b\\c.fm", "D:\\a", "D:\\a\\b\\c.fm"},
                 {"D:\\d\\c.fm", 1, "..\\d\\c.fm", "D:\\a\\b", "D:\\a\\d\\c.fm"},
                 {"D:/a/y.fm", 1, "y.fm", "D:\\a", "D:\\a\\y.fm"},
                 {"D:\\x\\y\\z.fm", 1, "..\\x\\y\\z.fm", "D:\\a\\b", "D:\\a\\x\\y\\z.fm"},
                 {"E:\\d\\c.fm", 0, "", nullptr, nullptr}};
    for (const R &c : cases) {
        // out starts non-empty to show that the call replaces it; for the other drive it becomes
        // "" while the call returns 0.
        char *out = qf_StrCopy("old");
        // Relative to the folder of D:\a\x.fm: for D:\d\c.fm one step up from D:\a gives
        // ..\d\c.fm.
        EXPECT_EQ(qf_GetRelativePath("D:\\a\\x.fm", 0, c.to, &out, 1), c.ok) << c.to;
        EXPECT_EQ(take(out), c.rel) << c.to;
        if (c.base) {
            out = nullptr;
            // Resolving the relative path against the case's base gives abs; for ..\d\c.fm and
            // D:\a\b that is D:\a\d\c.fm.
            qf_MakeAbsolutePath(c.rel, 0, c.base, &out, 0);
            EXPECT_EQ(take(out), c.abs) << c.rel;
        }
    }
    char *out = nullptr;
    EXPECT_EQ(qf_GetUpwardRelativePath("D:\\a\\b\\c", "D:\\a", &out), 1);
    EXPECT_EQ(take(out), "..\\..\\");
    // Drive letter and folder case are ignored and the trailing separator does not count as a
    // level; paths with no common ancestor give -1.
    EXPECT_EQ(qf_CountLevelsUp("D:\\a\\b\\c\\", "d:\\A"), 2);
    EXPECT_EQ(qf_CountLevelsUp("D:\\a", "D:\\b"), -1);
}

TEST_F(PathsFiles, ExtensionsAndTailsStayInsideTheirText) {
    // Flag 1 keeps the dot, flag 0 drops it.
    EXPECT_EQ(take(qf_GetFileExtension(0, "D:\\a\\b.fm", 1)), ".fm");
    EXPECT_EQ(take(qf_GetFileExtension(0, "D:\\a\\b.fm", 0)), "fm");
    // A dot in a folder name is no extension, and a name without a dot has none.
    EXPECT_EQ(take(qf_GetFileExtension(0, "D:\\v1.2\\README", 1)), "");
    EXPECT_EQ(take(qf_GetFileExtension(0, "README", 0)), "");
    char *out = qf_StrCopy("keep");
    qf_GetPathTail("D:\\a\\", "D:\\a\\b.fm", &out);
    EXPECT_EQ(std::string(out), "b.fm");
    // out held "b.fm" and is replaced with "" rather than left as it was.
    qf_GetPathTail("D:\\a\\much\\longer\\prefix", "D:\\a", &out);
    EXPECT_EQ(std::string(out), "") << "a prefix longer than the path leaves nothing, never reads past it";
    qf_StrFree(&out);
    char *p = qf_StrCopy("D:\\v1.2\\name");
    // With no extension in the name, nothing is replaced; the dot in v1.2 belongs to the folder.
    qf_ReplaceExtension(&p, "pdf");
    EXPECT_EQ(take(p), "D:\\v1.2\\name");
}

TEST_F(PathsFiles, LinesReadWithAnyLineEndAndWrittenWithCrLf) {
    std::string dir = docs::tempFolder();
    std::string file = dir + "\\t.txt";
    struct L {
        const char *bytes;
        std::vector<std::string> lines;
    } cases[] = {{"x\r\ny", {"x", "y"}},       {"x\r\ry", {"x", "", "y"}},       {"x\ny\n", {"x", "y"}},
                 {"x\n\ny", {"x", "", "y"}},    {"x\ry\r\nz\n", {"x", "y", "z"}}, {"", {}},
                 {"\r\n", {""}}};
    for (const L &c : cases) {
        docs::writeFile(file, c.bytes);
        FdkStrings lines;
        EXPECT_EQ(qf_ReadFileAsLines(file.c_str(), &lines), 1);
        EXPECT_EQ(items(lines), c.lines) << c.bytes;
    }
    FdkStrings lines;
    // A missing file gives 0 and an empty list rather than leaving lines unset.
    EXPECT_EQ(qf_ReadFileAsLines((dir + "\\missing.txt").c_str(), &lines), 0);
    EXPECT_EQ(lines.len, 0u);

    FdkStrings out = strings({"a=1", "", "b"});
    // Every line, the last included, ends in \r\n, and an empty string still gives its own line.
    EXPECT_EQ(qf_WriteTextFileLines(file.c_str(), &out), 1);
    qf_StrListFree(&out);
    EXPECT_EQ(docs::readFile(file), "a=1\r\n\r\nb\r\n");
    // out was freed just above, so this writes an empty list and truncates the file.
    EXPECT_EQ(qf_WriteTextFileLines(file.c_str(), &out), 1);
    EXPECT_EQ(docs::readFile(file), "") << "an empty list leaves an empty file";

    EXPECT_EQ(qf_AppendToTextFile(file.c_str(), "one", 0), 1);
    EXPECT_EQ(qf_AppendToTextFile(file.c_str(), "two", 1), 1);
    // The two appends give one \r\n between the texts and none at the end.
    EXPECT_EQ(docs::readFile(file), "one\r\ntwo");
}

TEST_F(PathsFiles, FailedWritesAreReportedAndKeepTheOldFile) {
    std::string dir = docs::tempFolder();
    std::string file = dir + "\\settings.txt";
    docs::writeFile(file, "old\r\n");
    FdkStrings out = strings({"new line one", "new line two"});
    // The second channel write fails mid-file; the old text survives and the temporary file beside
    // it is gone, so the new text is written elsewhere first.
    emu::injectFailure("FdkWriteChannel", 2, FDK_E_FILE_IO);
    EXPECT_EQ(qf_WriteTextFileLines(file.c_str(), &out), 0);
    EXPECT_EQ(docs::readFile(file), "old\r\n");
    EXPECT_EQ(plat_PathKind((file + ".tmp").c_str()), 0) << "the temporary file is removed";
    emu::clearFailures();
    emu::injectFailure("FdkWriteChannel", 1, FDK_E_FILE_IO);
    EXPECT_EQ(qf_AppendToTextFile(file.c_str(), "x", 0), 0);
    emu::clearFailures();
    // A folder that does not exist makes the write fail instead of creating it.
    EXPECT_EQ(qf_WriteTextFileLines((dir + "\\no\\such\\folder.txt").c_str(), &out), 0);
    qf_StrListFree(&out);
}

TEST_F(PathsFiles, ARewrittenTextFileKeepsItsLinksAndMode) {
    namespace fs = std::filesystem;
    std::string dir = docs::tempFolder();
    std::string real = dir + "\\real.txt", link = dir + "\\link.txt", hard = dir + "\\hard.txt";
    docs::writeFile(real, "old\r\n");
    // An unusual mode, so that a file recreated with default permissions would show up in the
    // check at the end.
    fs::permissions(emu::nativePath(real), fs::perms(0604));
    fs::create_symlink("real.txt", emu::nativePath(link));
    fs::create_hard_link(emu::nativePath(real), emu::nativePath(hard));
    FdkStrings out = strings({"new"});
    // Writing through the symbolic link reaches real.txt, and the hard link shares the new text.
    EXPECT_EQ(qf_WriteTextFileLines(link.c_str(), &out), 1);
    EXPECT_TRUE(fs::is_symlink(emu::nativePath(link))) << "the link is not replaced by a plain file";
    EXPECT_EQ(docs::readFile(real), "new\r\n");
    EXPECT_EQ(docs::readFile(hard), "new\r\n") << "the hard link sees the new text";
    EXPECT_EQ(fs::status(emu::nativePath(real)).permissions() & fs::perms::mask, fs::perms(0604));
    // A link into another folder: the file there is rewritten, nothing is left beside either name.
    std::string other = docs::tempFolder();
    docs::writeFile(other + "\\target.txt", "old\r\n");
    fs::permissions(emu::nativePath(other + "\\target.txt"), fs::perms(0640));
    fs::create_symlink(emu::nativePath(other + "\\target.txt"), emu::nativePath(dir + "\\far.txt"));
    EXPECT_EQ(qf_WriteTextFileLines((dir + "\\far.txt").c_str(), &out), 1);
    EXPECT_EQ(docs::readFile(other + "\\target.txt"), "new\r\n");
    EXPECT_EQ(fs::status(emu::nativePath(other + "\\target.txt")).permissions() & fs::perms::mask, fs::perms(0640));
    // The far folder keeps only target.txt, and dir holds just real, link, hard and far, so no
    // temporary file is left on either side.
    EXPECT_EQ(std::distance(fs::directory_iterator(emu::nativePath(other)), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(emu::nativePath(dir)), fs::directory_iterator()), 4);
    // A full disk while the text is put in place keeps the old text.
    emu::injectFailure("FileWrite", 1, FDK_E_FILE_IO);
    FdkStrings longer = strings({std::string(3000, 'x').c_str()});
    EXPECT_EQ(qf_WriteTextFileLines(link.c_str(), &longer), 0);
    emu::clearFailures();
    EXPECT_EQ(docs::readFile(real), "new\r\n");
    qf_StrListFree(&out);
    qf_StrListFree(&longer);
}

TEST_F(PathsFiles, FoldersListedWithFilters) {
    std::string dir = docs::tempFolder();
    for (const char *name : {"a.fm", "b.FM", "c.txt", "d.book"})
        docs::writeFile(dir + "\\" + name, "x");
    EXPECT_EQ(qf_CreateFolder((dir + "\\sub.fm").c_str()), 1);
    EXPECT_EQ(qf_CreateFolder((dir + "\\sub.fm").c_str()), 1) << "an existing folder counts as created";
    FdkStrings fm = strings({"fm"}), exclude = strings({".txt", "book"});
    // The include list matches endings without a dot and ignores case; third argument 0 leaves out
    // the sub.fm folder.
    FdkStrings l = qf_ListFolder(dir.c_str(), 1, 0, 0, &fm, nullptr, "", 0, nullptr);
    EXPECT_EQ(items(l), (std::vector<std::string>{"a.fm", "b.FM"}));
    // Third argument 1 lists folders too; the exclude list drops c.txt and d.book, and a trailing
    // separator on the folder is accepted.
    l = qf_ListFolder((dir + "\\").c_str(), 1, 1, 0, nullptr, &exclude, "", 0, nullptr);
    EXPECT_EQ(items(l), (std::vector<std::string>{"a.fm", "b.FM", "sub.fm"}));
    int truncated = 0;
    // Fourth argument 1 gives full paths; a limit of 2 stops after two entries and sets truncated.
    l = qf_ListFolder(dir.c_str(), 1, 1, 1, nullptr, nullptr, "", 2, &truncated);
    EXPECT_EQ(items(l), (std::vector<std::string>{dir + "\\a.fm", dir + "\\b.FM"}));
    EXPECT_EQ(truncated, 1);
    // The name filter matches ignoring case, so "C.T" picks only c.txt.
    l = qf_ListFolder(dir.c_str(), 1, 1, 0, nullptr, nullptr, "C.T", 0, nullptr);
    EXPECT_EQ(items(l), (std::vector<std::string>{"c.txt"}));
    // The last argument makes the ending match case-sensitive, so b.FM drops out while the sub.fm
    // folder stays.
    l = qf_ListFolderFiles(dir.c_str(), 0, &fm, nullptr, 1);
    EXPECT_EQ(items(l), (std::vector<std::string>{"a.fm", "sub.fm"})) << "case-sensitive endings";
    // A missing folder gives an empty list and leaves qf_lastError at 0; only a folder that fails
    // to open sets QF_ERR_FOLDER.
    l = qf_ListFolder((dir + "\\missing").c_str(), 1, 1, 0, nullptr, nullptr, "", 0, nullptr);
    EXPECT_EQ(l.len, 0u);
    EXPECT_EQ(qf_lastError, 0);
    emu::injectFailure("FdkOpenDir", 1, FDK_E_FILE_IO);
    l = qf_ListFolder(dir.c_str(), 1, 1, 0, nullptr, nullptr, "", 0, nullptr);
    EXPECT_EQ(l.len, 0u);
    EXPECT_EQ(qf_lastError, QF_ERR_FOLDER);
    qf_StrListFree(&fm);
    qf_StrListFree(&exclude);
}

} // namespace
