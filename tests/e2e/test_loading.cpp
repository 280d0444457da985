// Every deliverable loads into the host, binds its callbacks and receives its initialisation call.
#include <cstdlib>
#include <string>

#include "support/emu_test.h"

namespace {

// The deliverable names; library() turns each into a path, so a name added here is loaded both by
// the fixture test and by the vexa-host test below.
const char *kDeliverables[] = {"FM2022", "FM18", "FM2020", "FM2019", "FM2015",
                               "FM12",   "FM11", "FM10",   "FM9",    "FM8"};

// Builds the library path under the deliverable directory, e.g. "FM12" gives VEXA_DELIVERABLE_DIR
// + "/VEXA_FM12.so".
std::string library(const std::string &name) { return std::string(VEXA_DELIVERABLE_DIR) + "/VEXA_" + name + ".so"; }

class Loading : public EmuTest {
protected:
    // Unloads whatever plug-in is still loaded, including when an ASSERT stopped the loop partway.
    void TearDown() override {
        emu::unloadPlugin();
        EmuTest::TearDown();
    }
};

TEST_F(Loading, EveryDeliverableLoadsAndInitialises) {
    skipLeakCheck(); // the plug-in keeps its version strings for the session
    for (const char *d : kDeliverables) {
        // Each deliverable starts from a fresh session, so state left by the previous one cannot
        // make this one pass.
        emu::resetSession();
        EXPECT_EQ(emu::loadPlugin(library(d)), "") << d;
        // ASSERT ends the test here, since the initialisation call below relies on the bound
        // callbacks.
        ASSERT_TRUE(emu::clientBound()) << d;
        emu::callInitialize(0);
        EXPECT_TRUE(emu::utf8Selected()) << d << ": start-up selects UTF-8";
        emu::unloadPlugin();
    }
}

TEST_F(Loading, MissingLibraryOrCallbacksGiveAClearMessage) {
    std::string err = emu::loadPlugin("/nonexistent/VEXA_FM2022.so");
    EXPECT_NE(err.find("cannot load"), std::string::npos) << err;
    // The host kit's own library exports none of the callbacks.
    std::string kit = std::string(VEXA_DELIVERABLE_DIR) + "/../lib/libvexahost.so";
    err = emu::loadPlugin(kit);
    EXPECT_NE(err.find("does not export F_ApiInitialize, F_ApiCommand, F_ApiNotify, F_ApiDialogEvent"),
              std::string::npos)
        << err;
    // A library that binds none of the callbacks leaves no client bound.
    EXPECT_FALSE(emu::clientBound());
}

TEST(VexaHost, RunsEveryDeliverableAndRefusesAMissingOne) {
    for (const char *d : kDeliverables) {
        std::string cmd = std::string(VEXA_HOST_EXE) + " --plugin " + library(d) + " >/dev/null 2>&1";
        // std::system returns the raw wait status; zero means the host exited normally with status
        // 0.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    std::string cmd = std::string(VEXA_HOST_EXE) + " --plugin /nonexistent.so >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    // The raw status is decoded: the host must exit normally with status 1, not die by a signal.
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1) << rc;
}

} // namespace
