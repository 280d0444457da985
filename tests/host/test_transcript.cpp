// The transcript of what the user sees, as it happens: the status window's lines once, a line
// that waits for its value written whole again after what came in between, console output as
// printed, control characters of the plug-in's texts escaped.
#include <functional>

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

TEST_F(Transcript, ControlCharactersOfThePlugInsTextsAreShownEscaped) {
    // Each way a text of the plug-in reaches the terminal, with what the terminal shows of it.
    emu::registerTestClient("Peer", [](const std::string &) { return 0; });
    FdkObjectId dlg = FdkOpenResource(43, "vexa_dialog_selftest");
    ASSERT_NE(dlg, 0u);
    struct Case {
        std::function<void()> show;
        const char *seen;
    } cases[] = {
        {[] { FdkAlert("Tab\there\x01 \x1b[31mred\x7f", FDK_ALERT_OK); }, "alert \"Tab\\there\\x01 \\x1b[31mred\\x7f\"\n"},
        {[] { FdkAlert("Two\nlines\r", FDK_ALERT_OK); }, "alert \"Two\nlines\\r\"\n"}, // the host breaks its lines
        {[] { FdkPrintf("a\tb\nc\a\n"); }, "a\\tb\nc\\x07\n"},
        {[] { FdkCallClient("Peer", "x\x1by\xc2\x9bz"); }, "client Peer <- \"x\\x1by\\u009bz\" = 0\n"},
        {[dlg] {
             FdkSetString(0, FdkGetDialogItemId(dlg, 1), 30, "Label\x1b]0;title\x07");
             emu::scriptDialog(5, {emu::act::closeBox()});
             FdkRunModalDialog(5, dlg);
         },
         "    | 1: Label\\x1b]0;title\\x07\n"},
        {[dlg] {
             FdkSetString(0, dlg, 30, "Status\t");
             FdkShowModelessDialog(1224, dlg);
             FdkSetString(0, FdkGetDialogItemId(dlg, 1), 30, "line\rX");
         },
         "status \"Status\\t\": line\\rX\n"},
    };
    for (const Case &c : cases) {
        written.clear();
        c.show();
        EXPECT_NE(written.find(c.seen), std::string::npos) << c.seen << "\n--- in ---\n" << written;
        for (char ch : written)
            EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << written;
    }
    FdkClose(dlg, 0);
    EXPECT_EQ(emu::escapeControls("caf\xc3\xa9 \xc2\xa0"), "caf\xc3\xa9 \xc2\xa0") << "other characters stay";
}

} // namespace
