// The developer's test command (TEST) chosen in vexa-host: the FrameMaker 2015 build writes its
// placeholder metadata into the active document, which the saved file carries; the 2022 build
// shows one message and changes nothing.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/vexa_host_run.h"

namespace fs = std::filesystem;

namespace {

const char *kShipped[] = {"VEXA.ini", "VEXA_MainSettings_LocalCopy.fm", "VEXA_Plugin_Report_Template.fm",
                          "VEXA_Strings_General_English.fm", "VEXA_Local_Settings.txt"};

class DeveloperCommand : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::temp_directory_path() / ("vexa-devtest-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        fs::create_directories(base / "client");
        fs::create_directories(base / "appdata");
        fs::create_directories(base / "docs");
        for (const char *f : kShipped)
            fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "resources" / f, base / "client" / f);
        fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "tests" / "fixtures" / "ch1.fm", base / "docs" / "ch1.fm");
    }
    void TearDown() override { fs::remove_all(base); }
    HostRun run(const std::string &deliverable, const std::string &script) {
        return runVexaHost(std::string(VEXA_DELIVERABLE_DIR) + "/VEXA_" + deliverable + ".so", script,
                           "--client-dir '" + hostPath(base / "client") + "' --appdata " + (base / "appdata").string());
    }
    std::string doc(const char *name) const { return hostPath(base / "docs" / name); }
    fs::path base;
};

TEST_F(DeveloperCommand, OlderBuildWritesPlaceholderMetadataTheSavedDocumentCarries) {
    HostRun r = run("FM2015", "open " + doc("ch1.fm") + "\ncommand VEXA_int_Cmd_Test\nsave ch1.fm " + doc("out.fm") + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    std::string saved = readNativeFile(base / "docs" / "out.fm");
    for (const char *v : {"Test author", "Test title", "Test job reference", "http://example.com/test"})
        EXPECT_NE(saved.find(v), std::string::npos) << v << "\n" << r.out;
}

TEST_F(DeveloperCommand, CurrentBuildShowsAMessageAndChangesNothing) {
    HostRun r = run("FM2022", "open " + doc("ch1.fm") + "\ncommand VEXA_int_Cmd_Test\nsave ch1.fm " + doc("out.fm") + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("not available"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("VEXA message"), std::string::npos) << r.out;
    EXPECT_EQ(readNativeFile(base / "docs" / "out.fm").find("xmp="), std::string::npos);
}

} // namespace
