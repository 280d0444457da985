// The build profiles and what start-up takes from them.
#include "plugin/vexa_profile.h"
#include "plugin/vexa_startup.h"
#include "support/emu_test.h"

namespace {

class Profile : public EmuTest {
protected:
    // TearDown sets the FM2022 profile again because the first test switches the global profile
    // for each case and leaves the last one active. The test at 47 expects FM2022 as the profile
    // of the test program.
    void TearDown() override {
        vexa_SetProfile("FM2022");
        EmuTest::TearDown();
    }
};

TEST_F(Profile, EachBuildSetsItsVersionAndExpectedHost) {
    skipLeakCheck(); // start-up keeps its settings, paths and version strings for the session
    struct Case {
        const char *name;
        int host;
        const char *minor;
        int generation;
        int bits64;
    } cases[] = {
        {"FM2022", 17, "45", 345, 1}, {"FM18", 18, "45", 345, 1},  {"FM2020", 16, "44", 344, 1},
        {"FM2019", 15, "44", 344, 1}, {"FM2015", 13, "30", 330, 0}, {"FM12", 12, "30", 330, 0},
        {"FM11", 11, "30", 330, 0},   {"FM10", 10, "30", 330, 0},   {"FM9", 9, "30", 330, 0},
        {"FM8", 8, "22 (beta 1)", 322, 0},
    };
    int count = 0;
    vexa_Profiles(&count);
    // vexa_Profiles reports its count through the pointer. Ten matches the ten cases below, so
    // every known profile is switched to once.
    EXPECT_EQ(count, 10);
    for (const Case &c : cases) {
        ASSERT_TRUE(vexa_SetProfile(c.name)) << c.name;
        EXPECT_EQ(vexa_Profile()->generation, c.generation) << c.name;
        EXPECT_EQ(vexa_Profile()->is64Bit, c.bits64) << c.name;
        // Start-up runs again after each switch because the version strings and the expected host
        // major are taken from the profile that is active when F_ApiInitialize runs.
        F_ApiInitialize(0);
        EXPECT_STREQ(vexa_versionMajor, "3") << c.name;
        EXPECT_STREQ(vexa_versionMinor, c.minor) << c.name;
        EXPECT_EQ(vexa_expectedHostMajor, c.host) << c.name;
    }
    // The loop ended on FM8, so a failed lookup of an unknown name must leave FM8 active.
    EXPECT_FALSE(vexa_SetProfile("FM7"));
    EXPECT_STREQ(vexa_Profile()->name, "FM8") << "an unknown name leaves the profile";
}

TEST_F(Profile, TheTestProgramRunsAsTheFrameMaker2022Build) {
    EXPECT_STREQ(vexa_deliverableName, "FM2022");
    EXPECT_STREQ(vexa_Profile()->name, "FM2022");
}

} // namespace
