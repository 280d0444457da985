// Files the host writes are written whole or not at all: a full disk in the middle of a save (an
// injected write failure) leaves the old file byte for byte; links, hard links and modes survive.
#include <filesystem>
#include <sys/stat.h>

#include "host/emu/emu_internal.h"
#include "host/platform.h"
#include "support/doc_builder.h"
#include "support/emu_test.h"

namespace fs = std::filesystem;

namespace {

class WholeFiles : public EmuTest {};

// The names in a folder (a temporary file left behind shows here).
std::vector<std::string> namesIn(const std::string &windowsFolder) {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(emu::nativePath(windowsFolder)))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t modeOf(const std::string &windowsPath) {
    struct stat st {};
    stat(emu::nativePath(windowsPath).c_str(), &st);
    return st.st_mode & 07777;
}

TEST_F(WholeFiles, AFullDiskDuringASaveLeavesTheOldFileAndReportsTheError) {
    std::string dir = docs::tempFolder();
    struct Case {
        const char *name;
        int type;
        bool inPlace;
    } cases[] = {
        {"in place", FDK_FILE_DOCUMENT, true},   {"save as over a file", FDK_FILE_DOCUMENT, false},
        {"xml over a file", FDK_FILE_XML, false}, {"text over a file", FDK_FILE_TEXT, false},
        {"pdf over a file", FDK_FILE_PDF, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string target = dir + "\\target.fm";
        FdkObjectId doc = docs::openFixture("sample.fm");
        ASSERT_EQ(docs::save(doc, target), doc);
        if (!c.inPlace) {
            FdkClose(doc, 1);
            doc = docs::openFixture("ch1.fm");
        }
        std::string before = docs::readFile(target);
        std::vector<std::string> names = namesIn(dir);
        emu::injectFailure("FileWrite", 1, FDK_E_FILE_IO);
        FdkErrno = 0;
        EXPECT_EQ(docs::save(doc, c.inPlace ? "" : target, c.type), 0u);
        EXPECT_EQ(FdkErrno, FDK_E_FILE_IO);
        EXPECT_NE(emu::lastOpenFailure().find("No space left"), std::string::npos) << emu::lastOpenFailure();
        emu::clearFailures();
        EXPECT_TRUE(docs::readFile(target) == before) << "the old file is kept byte for byte";
        EXPECT_EQ(namesIn(dir), names) << "no temporary file is left";
        FdkClose(doc, 1);
    }
    // A book save too.
    std::string book = dir + "\\b.book";
    FdkObjectId b = docs::openFixture("sample.book");
    ASSERT_EQ(docs::save(b, book), b);
    std::string before = docs::readFile(book);
    emu::injectFailure("FileWrite", 1, FDK_E_FILE_IO);
    EXPECT_EQ(docs::save(b, book), 0u);
    EXPECT_EQ(FdkErrno, FDK_E_FILE_IO);
    emu::clearFailures();
    EXPECT_TRUE(docs::readFile(book) == before);
    FdkClose(b, 1);
}

TEST_F(WholeFiles, ASaveKeepsTheModeRewritesALinksFileAndEveryHardLink) {
    std::string dir = docs::tempFolder();
    std::string file = dir + "\\real.fm", link = dir + "\\link.fm", hard = dir + "\\hard.fm";
    FdkObjectId doc = docs::openFixture("ch1.fm");
    ASSERT_EQ(docs::save(doc, file), doc);
    FdkClose(doc, 1);
    fs::permissions(emu::nativePath(file), fs::perms(0640));
    fs::create_symlink("real.fm", emu::nativePath(link));
    fs::create_hard_link(emu::nativePath(file), emu::nativePath(hard));

    doc = docs::openFixture("ch2.fm");
    ASSERT_EQ(docs::save(doc, link), doc);
    std::string saved = emu::documentFileText(doc);
    EXPECT_TRUE(fs::is_symlink(emu::nativePath(link))) << "the link stays a link";
    EXPECT_TRUE(docs::readFile(file) == saved);
    EXPECT_TRUE(docs::readFile(hard) == saved) << "the other name of the file sees the save";
    EXPECT_EQ(modeOf(file), 0640u);

    // Through a hard link, a full disk puts the old content back.
    std::string before = docs::readFile(file);
    FdkObjectId other = docs::openFixture("sample.fm");
    emu::injectFailure("FileWrite", 1, FDK_E_FILE_IO);
    EXPECT_EQ(docs::save(other, hard), 0u);
    emu::clearFailures();
    EXPECT_TRUE(docs::readFile(hard) == before);
    EXPECT_TRUE(docs::readFile(file) == before);
    FdkClose(other, 1);

    // A read-only file is not replaced.
    fs::permissions(emu::nativePath(file), fs::perms(0444));
    EXPECT_EQ(docs::save(doc, link), 0u);
    EXPECT_EQ(FdkErrno, FDK_E_FILE_IO);
    EXPECT_TRUE(docs::readFile(file) == before);

    // A new file gets the usual mode, not the temporary file's.
    mode_t mask = umask(022);
    ASSERT_EQ(docs::save(doc, dir + "\\new.fm"), doc);
    umask(mask);
    EXPECT_EQ(modeOf(dir + "\\new.fm"), 0644u);
    FdkClose(doc, 1);
}

// A document whose text is many of the blocks a save writes at a time: the file holds the text
// the document makes, and a full disk after the first block leaves the old file (replaced, or
// rewritten through a hard link) byte for byte.
TEST_F(WholeFiles, ADocumentWrittenInBlocksIsWrittenWholeOrNotAtAll) {
    std::string xml = "<Doc>";
    for (int i = 0; i < 20000; i++)
        xml += "<P n=\"" + std::to_string(i) + "\">paragraph &amp; text " + std::to_string(i) + "</P>";
    xml += "</Doc>";
    FdkObjectId large = emu::openFromText(xml, "", nullptr, false);
    ASSERT_NE(large, 0u);
    std::string text = emu::documentFileText(large);
    ASSERT_GT(text.size(), size_t{2} << 20);
    for (bool hardLink : {false, true}) {
        SCOPED_TRACE(hardLink ? "through a hard link" : "replaced");
        std::string dir = docs::tempFolder();
        std::string target = dir + "\\target.fm";
        FdkObjectId small = docs::openFixture("sample.fm");
        ASSERT_EQ(docs::save(small, target), small);
        FdkClose(small, 1);
        if (hardLink)
            fs::create_hard_link(emu::nativePath(target), emu::nativePath(dir + "\\other.fm"));
        std::string before = docs::readFile(target);
        std::vector<std::string> names = namesIn(dir);
        emu::injectFailure("FileWrite", 1, FDK_E_FILE_IO);
        EXPECT_EQ(docs::save(large, target), 0u);
        EXPECT_NE(emu::lastOpenFailure().find("No space left"), std::string::npos) << emu::lastOpenFailure();
        emu::clearFailures();
        EXPECT_TRUE(docs::readFile(target) == before) << "the old file is kept byte for byte";
        EXPECT_EQ(namesIn(dir), names) << "no temporary file is left";
        ASSERT_EQ(docs::save(large, target), large);
        EXPECT_TRUE(docs::readFile(target) == text);
        if (hardLink) {
            EXPECT_TRUE(docs::readFile(dir + "\\other.fm") == text);
        }
    }
    FdkClose(large, 1);
}

TEST_F(WholeFiles, AFailedCopyLeavesNoFragment) {
    std::string dir = docs::tempFolder();
    std::string from = dir + "\\from.txt", to = dir + "\\to.txt";
    docs::writeFile(from, std::string(10000, 'x'));
    emu::injectFailure("FileWrite", 1, FDK_E_FILE_IO);
    EXPECT_EQ(plat_CopyFile(from.c_str(), to.c_str(), 0), -1);
    emu::clearFailures();
    EXPECT_EQ(plat_PathKind(to.c_str()), 0) << "a later start copies again";
    EXPECT_EQ(plat_CopyFile(from.c_str(), to.c_str(), 0), 0);
    EXPECT_EQ(docs::readFile(to), docs::readFile(from));
    EXPECT_EQ(plat_CopyFile(from.c_str(), to.c_str(), 0), -1) << "an existing file is not overwritten";
}

} // namespace
