// The transcript of what the user sees, as it happens: the status window's lines once, a line
// that waits for its value written whole again after what came in between, console output as
// printed.
#include "host/emu/emu_user.h"
#include "support/emu_test.h"

namespace {

class Transcript : public EmuTest {
protected:
    void SetUp() override {
        EmuTest::SetUp();
        emu::setTranscript([this](const std::string &t) { written += t; });
    }
    void TearDown() override {
        emu::setTranscript(nullptr);
        EmuTest::TearDown();
    }
    std::string written;
};

TEST_F(Transcript, AStatusLineShowsWhenItComesToATextItDidNotShow) {
    FdkObjectId status = FdkOpenResource(43, "vexa_dialog_selftest");
    ASSERT_NE(status, 0u);
    FdkSetString(0, status, 30, "Working");
    ASSERT_EQ(FdkShowModelessDialog(1224, status), 0);
    FdkObjectId one = FdkGetDialogItemId(status, 1), eleven = FdkGetDialogItemId(status, 11);
    // Set again, emptied and set back, shown again while up: nothing new to see.
    for (const char *text : {"Please wait...", "Please wait...  ", "", "Please wait..."})
        FdkSetString(0, one, 30, text);
    ASSERT_EQ(FdkShowModelessDialog(1224, status), 0);
    FdkSetString(0, eleven, 1701, "a.fm");
    FdkSetString(0, one, 30, "Please wait...");
    FdkSetString(0, eleven, 1701, "b.fm");
    FdkClose(status, 0);
    // A new window shows its lines again.
    status = FdkOpenResource(43, "vexa_dialog_selftest");
    FdkSetString(0, status, 30, "Again");
    ASSERT_EQ(FdkShowModelessDialog(1224, status), 0);
    FdkSetString(0, FdkGetDialogItemId(status, 1), 30, "Please wait...");
    FdkClose(status, 0);
    EXPECT_EQ(written, "status \"Working\": Please wait...\nstatus \"Working\": a.fm\nstatus \"Working\": b.fm\n"
                       "status \"Again\": Please wait...\n");
}

TEST_F(Transcript, ALineThatWaitsForItsValueIsWrittenWholeAfterWhatCameBetween) {
    emu::transcriptBegin("> call \"A\"");
    emu::transcriptEnd(" = 1");
    emu::transcriptBegin("> call \"B\"");
    FdkPrintf("from the ");
    FdkPrintf("plug-in");
    emu::transcriptEnd(" = 2");
    FdkPrintf("open line");
    emu::transcriptFlush();
    FdkPrintf("x\n");
    emu::transcriptLines("alert \"C\"");
    EXPECT_EQ(written, "> call \"A\" = 1\n> call \"B\"\nfrom the plug-in\n> call \"B\" = 2\nopen line\nx\nalert \"C\"\n");
    EXPECT_EQ(emu::console(), "from the plug-inopen linex\n") << "the console keeps what was printed";
}

} // namespace
