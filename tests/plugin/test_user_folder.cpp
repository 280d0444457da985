// The per-user settings folder's name, folders made with their parents, and starting the editor.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "doclib/qf_host_utils.h"
#include "foundation/qf_system.h"
#include "support/emu_test.h"

namespace fs = std::filesystem;

namespace {

class UserFolder : public EmuTest {
protected:
    void SetUp() override {
        EmuTest::SetUp();
        // The process id and the test name keep each test's folder apart from any other run.
        root = fs::temp_directory_path() / ("vexa-userfolder-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        // system32 is made here, so the editor test can later place the fallback editor there.
        fs::create_directories(root / "C" / "Windows" / "system32");
        emu::setRoot(root.string());
    }
    void TearDown() override {
        fs::remove_all(root);
        EmuTest::TearDown();
    }
    // Copies the string and then frees it with the host kit. A null result becomes "(null)", so a
    // comparison with a string still works and fails readably.
    static std::string take(char *s) {
        std::string r = s ? s : "(null)";
        FdkFreeString(s);
        return r;
    }
    fs::path root;
};

TEST_F(UserFolder, NamesTheFolderOfTheHostVersion) {
    emu::setEnv("APPDATA", "C:\\Users\\Me\\AppData");
    struct Case {
        int major, minor;
        const char *sub;
        int trailing;
        const char *expected;
    } cases[] = {
        {17, 0, "", 0, "C:\\Users\\Me\\AppData\\Adobe\\FrameMaker\\17\\Quillfen"},
        {17, 0, "VEXA", 0, "C:\\Users\\Me\\AppData\\Adobe\\FrameMaker\\17\\Quillfen\\VEXA"},
        {16, 2, "VEXA", 1, "C:\\Users\\Me\\AppData\\Adobe\\FrameMaker\\16.2\\Quillfen\\VEXA\\"},
        {16, 2, "", 1, "C:\\Users\\Me\\AppData\\Adobe\\FrameMaker\\16.2\\Quillfen\\"},
    };
    // Version 17.0 gives 17 while 16.2 gives 16.2, so a zero minor is dropped. An empty sub adds
    // no folder, and trailing 1 adds a final backslash.
    for (const Case &c : cases) {
        emu::setHostVersion(c.major, c.minor);
        EXPECT_EQ(take(qf_GetUserSettingsFolder("", c.sub, c.trailing)), c.expected);
    }
    emu::unsetEnv("APPDATA");
    emu::setHostVersion(17, 0);
    // With APPDATA unset, the part it would give is replaced by error, and the rest of the name is
    // built as usual.
    EXPECT_EQ(take(qf_GetUserSettingsFolder("APPDATA", "", 0)), "error\\Adobe\\FrameMaker\\17\\Quillfen");
}

TEST_F(UserFolder, MakesAFolderWithItsParents) {
    // Both missing levels, deep and er, are created in one call.
    qf_MakeFolder("C:\\Users\\Me\\AppData\\deep\\er");
    EXPECT_TRUE(fs::is_directory(root / "C/Users/Me/AppData/deep/er"));
    qf_MakeFolder("C:\\Users\\Me\\AppData\\deep\\er"); // an existing folder stays as it is
    EXPECT_TRUE(fs::is_directory(root / "C/Users/Me/AppData/deep/er"));
    std::ofstream(root / "C/Users/Me/a.txt") << "x";
    // The lookup ignores case, so the file a.txt is found as A.TXT.
    EXPECT_EQ(qf_FileExists("C:\\Users\\Me\\A.TXT"), 1);
    EXPECT_EQ(qf_FileExists("C:\\Users\\Me"), 0); // a folder is no file
    qf_ShellCopyFile("C:\\Users\\Me\\a.txt", "C:\\Users\\Me\\b.txt");
    EXPECT_EQ(qf_FileExists("C:\\Users\\Me\\b.txt"), 1);
}

TEST_F(UserFolder, StartsOnlyAnExistingEditorWithThePathAsOneArgument) {
    // The path holds a space and shell characters, and it must still arrive unchanged as one
    // argument.
    const char *path = "C:\\My Settings\\VEXA_Local_Settings.txt & del *.*";
    // The configured editor exists: it gets the path, whole, as its only argument.
    std::ofstream(root / "C/Windows/edit.exe") << "x";
    qf_OpenInNotepad("C:\\Windows\\edit.exe", path, "No editor.");
    ASSERT_EQ(emu::programStarts().size(), 1u);
    EXPECT_EQ(emu::programStarts()[0].program, "C:\\Windows\\edit.exe");
    ASSERT_EQ(emu::programStarts()[0].arguments.size(), 1u);
    EXPECT_EQ(emu::programStarts()[0].arguments[0], path);

    // A missing one falls back to the Windows folder's editor.
    emu::setEnv("windir", "C:\\Windows");
    // The fallback is notepad.exe in the system32 folder under windir.
    std::ofstream(root / "C/Windows/system32/notepad.exe") << "x";
    qf_OpenInNotepad("C:\\nowhere\\editor.exe", path, "No editor.");
    ASSERT_EQ(emu::programStarts().size(), 2u);
    EXPECT_EQ(emu::programStarts()[1].program, "C:\\Windows\\system32\\notepad.exe");

    // Nothing exists: nothing starts (also without a message), and the message is shown.
    fs::remove(root / "C/Windows/system32/notepad.exe");
    // An empty message means no alert, so only the second call's message is counted.
    qf_OpenInNotepad("", path, "");
    qf_OpenInNotepad("C:\\nowhere\\editor.exe", path, "No editor.");
    // Neither call starts anything, so the count stays at the two earlier starts.
    EXPECT_EQ(emu::programStarts().size(), 2u);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_EQ(emu::alerts()[0].text, "No editor.");
}

} // namespace
