// Windows paths mapped onto the native file system, environment overlay, clock, program starts.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "host/emu/emu_internal.h"
#include "host/platform.h"
#include "support/emu_test.h"

namespace fs = std::filesystem;

namespace {

// Builds a per-process folder tree under the system temp folder as the emulated machine's disk. C
// holds Users\Me\Notes.TXT and UNC holds server\share, and emu::setRoot points every path lookup
// at it.
class Platform : public EmuTest {
protected:
    void SetUp() override {
        EmuTest::SetUp();
        root = fs::temp_directory_path() / ("vexa-platform-" + std::to_string(::getpid()));
        // Clears whatever a run with the same process id may have left, so each test starts from
        // the same tree.
        fs::remove_all(root);
        fs::create_directories(root / "C" / "Users" / "Me");
        fs::create_directories(root / "UNC" / "server" / "share");
        std::ofstream(root / "C" / "Users" / "Me" / "Notes.TXT") << "x";
        emu::setRoot(root.string());
    }
    void TearDown() override {
        fs::remove_all(root);
        EmuTest::TearDown();
    }
    // plat_NativePath returns an allocated string. The helper copies it and frees it with
    // FdkFreeString, and refused paths come back as an empty string.
    std::string native(const char *w) {
        char *p = plat_NativePath(w);
        std::string s = p;
        FdkFreeString(p);
        return s;
    }
    fs::path root;
};

TEST_F(Platform, PathsMapIgnoringCaseUnderTheRoot) {
    // Parts that exist are matched regardless of case and take their spelling on disk, so
    // notes.txt gives Notes.TXT. A missing last part keeps its spelling, slashes count as
    // separators, and a leading double backslash maps to UNC.
    EXPECT_EQ(native("c:\\users\\ME\\notes.txt"), (root / "C/Users/Me/Notes.TXT").string());
    EXPECT_EQ(native("C:/Users/Me/new.fm"), (root / "C/Users/Me/new.fm").string());
    EXPECT_EQ(native("\\\\server\\share\\x"), (root / "UNC/server/share/x").string());
    // PathKind gives 1 for a file, 2 for a folder and 0 when nothing is there, with the same
    // case-blind matching.
    EXPECT_EQ(plat_PathKind("C:\\USERS\\me\\NOTES.txt"), 1);
    EXPECT_EQ(plat_PathKind("C:\\Users"), 2);
    EXPECT_EQ(plat_PathKind("C:\\Nothing"), 0);
    // windowsPath turns a native path under the root back into drive or UNC form.
    EXPECT_EQ(emu::windowsPath((root / "C/Users/Me").string()), "C:\\Users\\Me");
    EXPECT_EQ(emu::windowsPath((root / "UNC/server/share").string()), "\\\\server\\share");

    emu::setClientDir("C:\\Users\\Me\\");
    char *dir = FdkGetClientDir();
    EXPECT_STREQ(dir, "C:\\Users\\Me") << "no trailing separator";
    FdkFreeString(dir);
}

TEST_F(Platform, PathsThatLeaveTheRootAreRefused) {
    // The file is created just above the root so that each escape would reach a real file. A
    // refusal therefore comes from the root check, not from a missing file.
    std::ofstream(root.parent_path() / ("outside-" + std::to_string(::getpid()) + ".txt")) << "secret";
    std::string outside = "outside-" + std::to_string(::getpid()) + ".txt";
    // Each escape climbs past the root a different way: from the drive, from a rooted path without
    // a drive, after one folder, and as a relative path with many levels.
    const std::string escapes[] = {"C:\\..\\..\\" + outside, "\\..\\" + outside, "C:\\Users\\..\\..\\..\\" + outside,
                                   "..\\..\\..\\..\\..\\..\\..\\..\\" + outside};
    // All four entry points must refuse: an empty mapping, kind 0, a failing copy even with
    // overwrite, and a null FdkPathToFilePath with FDK_E_BAD_ARGUMENT.
    for (const std::string &w : escapes) {
        EXPECT_EQ(native(w.c_str()), "") << w;
        EXPECT_EQ(plat_PathKind(w.c_str()), 0) << w;
        EXPECT_NE(plat_CopyFile("C:\\Users\\Me\\Notes.txt", w.c_str(), 1), 0) << w;
        EXPECT_EQ(FdkPathToFilePath(w.c_str()), nullptr) << w;
        EXPECT_EQ(FdkErrno, FDK_E_BAD_ARGUMENT) << w;
    }
    // The .. is kept in the mapped text rather than folded away, and only the existing parts after
    // it are matched for case.
    EXPECT_EQ(native("C:\\Users\\..\\Users\\Me\\Notes.TXT"), (root / "C/Users/../Users/Me/Notes.TXT").string())
        << "a .. that stays inside is fine";
    fs::remove(root.parent_path() / outside);
}

// Windows holds a ':' only after a drive letter at a path's start: a path with one in a later
// part names no file, though this machine could hold a folder "C:" or a file "a:b.txt".
TEST_F(Platform, PathsWithAColonAfterTheirStartAreRefused) {
    // The folder C: and the file a:b.txt are created on disk, so each refusal below comes from the
    // colon rule alone.
    fs::create_directories(root / "C" / "Users" / "Me" / "C:");
    std::ofstream(root / "C" / "Users" / "Me" / "C:" / "Notes.txt") << "x";
    std::ofstream(root / "C" / "Users" / "Me" / "a:b.txt") << "x";
    // The cases put the colon in a later part of a drive path, a rooted path, a UNC path and a
    // relative path. They add 1:, since a digit is no drive letter.
    for (const char *w : {"C:\\Users\\Me\\C:\\Notes.txt", "C:\\Users\\Me\\a:b.txt", "\\Users\\Me\\a:b.txt",
                          "\\\\server\\share\\C:\\x", "Me\\C:\\Notes.txt", "1:\\x"}) {
        EXPECT_EQ(native(w), "") << w;
        EXPECT_EQ(plat_PathKind(w), 0) << w;
        EXPECT_NE(plat_CopyFile("C:\\Users\\Me\\Notes.txt", w, 1), 0) << w;
        EXPECT_EQ(FdkPathToFilePath(w), nullptr) << w;
        EXPECT_EQ(FdkErrno, FDK_E_BAD_ARGUMENT) << w;
        EXPECT_EQ(emu::outsideRootReason(w), std::string(w) + " is no Windows path (a ':' after its start)");
    }
    // A drive-relative path with the colon right after the drive letter maps under C like a rooted
    // one.
    EXPECT_EQ(native("c:Users\\Me\\Notes.txt"), (root / "C/Users/Me/Notes.TXT").string()) << "a drive's colon is fine";
}

TEST_F(Platform, ALongPathMapsInTimeInProportionToItsParts) {
    // Compares two lengths on the same machine, so a loaded machine does not fail it: a linear
    // lookup of four times the parts takes about four times as long, a quadratic one about
    // sixteen times. The lengths take turns; each keeps its best of five rounds.
    auto pathOf = [](int parts) {
        std::string p = "c:\\users\\ME";
        for (int i = 0; i < parts; i++)
            p += "\\part";
        return p;
    };
    // The second path has four times the parts of the first.
    const std::string paths[2] = {pathOf(5000), pathOf(20000)};
    // Starting at 1e9 seconds lets the first round's times replace the bests.
    double best[2] = {1e9, 1e9};
    for (int round = 0; round < 5; ++round)
        for (int size = 0; size < 2; ++size) {
            auto start = std::chrono::steady_clock::now();
            std::string mapped = emu::nativePath(paths[size]);
            double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            best[size] = std::min(best[size], took);
            ASSERT_EQ(mapped.substr(0, (root / "C/Users/Me/part/").string().size()), (root / "C/Users/Me/part/").string());
            // Each part adds five characters, a separator and part, so 5,000 parts lengthen
            // root/C/Users/Me by 25,000 characters.
            EXPECT_EQ(mapped.size(), (root / "C/Users/Me").string().size() + (size ? 20000u : 5000u) * 5);
        }
    // The limit 9 sits between the linear ratio 4 and the quadratic 16.
    EXPECT_LT(best[1] / best[0], 9.0) << "5,000 parts in " << best[0] << " s, 20,000 in " << best[1] << " s";
}

TEST_F(Platform, FilesFoldersAndProgramStarts) {
    EXPECT_EQ(plat_MakeDir("C:\\Users\\Me\\VEXA"), 0);
    // The folder made as VEXA is found as vexa.
    EXPECT_EQ(plat_PathKind("C:\\Users\\Me\\vexa"), 2);
    EXPECT_EQ(plat_CopyFile("C:\\Users\\Me\\Notes.txt", "C:\\Users\\Me\\VEXA\\Copy.txt", 0), 0);
    EXPECT_NE(plat_CopyFile("C:\\Users\\Me\\Notes.txt", "C:\\Users\\Me\\VEXA\\Copy.txt", 0), 0)
        << "no overwrite unless asked";
    EXPECT_EQ(plat_CopyFile("C:\\Users\\Me\\Notes.txt", "C:\\Users\\Me\\VEXA\\Copy.txt", 1), 0);
    EXPECT_NE(plat_CopyFile("C:\\Missing.txt", "C:\\Users\\Me\\x.txt", 0), 0);
    EXPECT_EQ(plat_RenameFile("C:\\Users\\Me\\VEXA\\Copy.txt", "C:\\Users\\Me\\Notes.txt"), 0)
        << "a rename replaces the file of the new name";
    EXPECT_EQ(plat_PathKind("C:\\Users\\Me\\VEXA\\Copy.txt"), 0);
    EXPECT_NE(plat_RenameFile("C:\\Missing.txt", "C:\\Users\\Me\\x.txt"), 0);
    // A file that does not exist yet, in an existing folder, counts as writable.
    EXPECT_EQ(plat_IsWritable("C:\\Users\\Me\\VEXA\\Other.txt"), 1);

    // The argument with a blank reaches the recorded start as one argument. The failed start of
    // missing.exe is not recorded, which leaves exactly one start.
    EXPECT_EQ(plat_ShellOpen("C:\\Users\\Me\\Notes.txt", "C:\\a b\\settings.txt"), 0);
    EXPECT_EQ(plat_ShellOpen("C:\\Users\\Me\\missing.exe", "x"), -1) << "only an existing program starts";
    ASSERT_EQ(emu::programStarts().size(), 1u);
    EXPECT_EQ(emu::programStarts()[0].arguments, std::vector<std::string>{"C:\\a b\\settings.txt"});
}

TEST_F(Platform, EnvironmentOverlayAndClock) {
    // The overlay's value comes back as an allocated copy to free, and after unsetEnv the lookup
    // gives nullptr.
    emu::setEnv("APPDATA", "C:\\Users\\Me\\AppData\\Roaming");
    char *v = plat_GetEnv("APPDATA");
    EXPECT_STREQ(v, "C:\\Users\\Me\\AppData\\Roaming");
    FdkFreeString(v);
    emu::unsetEnv("APPDATA");
    EXPECT_EQ(plat_GetEnv("APPDATA"), nullptr);
    // setClock fixes the value plat_Now returns.
    emu::setClock(1262304000); // 2010-01-01 00:00:00 UTC
    EXPECT_EQ(plat_Now(), 1262304000);
}

} // namespace
