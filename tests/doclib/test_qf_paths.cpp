// The path operations the session and book operations use.
#include "doclib/qf_paths.h"
#include "doclib_fixture.h"

namespace {

class Paths : public DoclibTest {
protected:
    // The text of an out string; the string is freed and the pointer cleared.
    static std::string take(char **out) {
        std::string s = *out ? *out : "(null)";
        qf_StrFree(out);
        return s;
    }
};

TEST_F(Paths, NormaliseAndTakeApart) {
    struct N {
        const char *in;
        int forward, trailing;
        const char *out;
    } cases[] = {{"D:/a//b\\\\c\\", 0, 0, "D:\\a\\b\\c"},
                 {"\\\\server\\share\\", 0, 0, "\\\\server\\share"},
                 {"D:\\a", 1, 1, "D:/a/"},
                 {"\\\\\\", 0, 0, ""},
                 {"D:\\a\\\\\\\\\\\\\\\\\\b", 0, 1, "D:\\a\\b\\"},
                 // "." and ".." resolved, so that two names of one file compare equal
                 {"D:\\book\\..\\common\\.\\Ref.fm", 0, 0, "D:\\common\\Ref.fm"},
                 {"D:\\..\\a\\b\\..\\..\\..\\c", 0, 0, "D:\\c"}, // never above the drive
                 {"\\\\server\\share\\..\\x", 0, 0, "\\\\server\\share\\x"},
                 {"\\a\\..\\..\\b", 0, 0, "\\b"},
                 {"..\\..\\a\\..\\b\\.", 0, 0, "..\\..\\b"}}; // a relative path keeps its leading steps
    for (const N &c : cases) {
        char *p = qf_StrCopy(c.in);
        qf_NormalizePath(&p, c.forward, c.trailing);
        EXPECT_EQ(str(p), c.out) << c.in;
    }
    EXPECT_EQ(str(qf_GetFileName(0, " D:\\a\\b.fm ")), "b.fm");
    EXPECT_EQ(str(qf_GetFileName(0, "README")), "README");
    EXPECT_EQ(str(qf_GetFileName(0, "  ")), "");
    EXPECT_EQ(str(qf_GetFolder(0, "D:\\a\\b.fm", 0)), "D:\\a\\");
    EXPECT_EQ(str(qf_GetFolder(0, "D:\\a\\b.fm", 1)), "D:\\a");
    EXPECT_EQ(str(qf_GetFolder(0, "", 1)), QF_ERROR_SENTINEL);
    EXPECT_EQ(qf_GetFolder(0, "b.fm", 1), nullptr);
    char *out = nullptr;
    EXPECT_EQ(qf_GetParentFolder("D:\\a\\b", &out), 1);
    EXPECT_EQ(take(&out), "D:\\a");
    qf_MakeAbsolutePath("..\\d\\c.fm", 0, "D:\\a\\b", &out, 0);
    EXPECT_EQ(take(&out), "D:\\a\\d\\c.fm");
    qf_MakeAbsolutePath("\\b\\c.fm", 0, "D:\\a", &out, 0);
    EXPECT_EQ(take(&out), "D:\\a\\b\\c.fm");
    qf_MakeAbsolutePath("c.fm", 0, "D:\\a\\x.fm", &out, 1);
    EXPECT_EQ(take(&out), "D:\\a\\c.fm");
    std::string dir = docs::tempFolder();
    EXPECT_EQ(qf_FolderExists(dir.c_str()), 1);
    EXPECT_EQ(qf_FolderExists((dir + "\\missing").c_str()), 0);
}

} // namespace
