// The developer's test command (TEST) chosen in vexa-host: the FrameMaker 2015 build writes its
// placeholder metadata into the active document, which the saved file carries; the 2022 build
// shows one message and changes nothing.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"

namespace fs = std::filesystem;

namespace {

class DeveloperCommand : public HostSandbox {
protected:
    void SetUp() override {
        makeBase("vexa-devtest", {"client", "appdata", "docs"});
        copyResources(kShippedClientFiles, "client");
        fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "tests" / "fixtures" / "ch1.fm", base / "docs" / "ch1.fm");
    }
};

TEST_F(DeveloperCommand, OlderBuildWritesPlaceholderMetadataTheSavedDocumentCarries) {
    HostRun r = run("open " + doc("ch1.fm") + "\ncommand VEXA_int_Cmd_Test\nsave ch1.fm " + doc("out.fm") + "\n", "FM2015");
    EXPECT_EQ(r.status, 0) << r.out;
    std::string saved = readNativeFile(base / "docs" / "out.fm");
    for (const char *v : {"Test author", "Test title", "Test job reference", "http://example.com/test"})
        EXPECT_NE(saved.find(v), std::string::npos) << v << "\n" << r.out;
}

TEST_F(DeveloperCommand, CurrentBuildShowsAMessageAndChangesNothing) {
    HostRun r = run("open " + doc("ch1.fm") + "\ncommand VEXA_int_Cmd_Test\nsave ch1.fm " + doc("out.fm") + "\n", "FM2022");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("not available"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("VEXA message"), std::string::npos) << r.out;
    EXPECT_EQ(readNativeFile(base / "docs" / "out.fm").find("xmp="), std::string::npos);
}

} // namespace
