// Dialog events routed by dialog and item number: which dialogs stay up, and the common
// dialogs' answers.
#include <tuple>

#include "doclib/qf_cancel.h"
#include "editors/vexa_editors.h"
#include "filtering/vexa_filtering.h"
#include "foundation/qf_dialogs.h"
#include "host/fdk_client.h"
#include "plugin/vexa_messages.h"
#include "support/emu_test.h"

namespace {

// The dialog result state is set up before the base SetUp, as in the settings tests, so that its
// session-lived blocks come before the leak count starts; client init then runs on the emulator
// that the base SetUp prepared.
class DialogEvents : public EmuTest {
protected:
    void SetUp() override {
        qf_InitDialogResults();
        EmuTest::SetUp();
        F_ApiClientInit(FDK_KIT_VERSION);
    }
    void TearDown() override {
        vexa_FreeMessageTexts(); // the texts of the messages the routes showed
        EmuTest::TearDown();
        // The plug-in is unloaded only after the base teardown has run, because client init in
        // SetUp loads it for each test of this fixture.
        emu::unloadPlugin();
    }
    // Sends one event as the host does; true when the handler kept the dialog up.
    static bool keptOpen(int dialog, int item) { return emu::callDialogEvent(dialog, item, 0) == FDK_KEEP_DIALOG_OPEN; }
};

// Each case sends one event and states whether the handler answered FDK_KEEP_DIALOG_OPEN; item -1
// and the unknown dialogs 3 and 4242 are all expected to let the dialog close.
TEST_F(DialogEvents, WhichEventsKeepTheirDialogUp) {
    struct Case {
        int dialog, item;
        bool stays;
    } cases[] = {
        {1, 3, true},    {1, 12, true},  {1, 55, true},  {1, 56, false},  {1, 57, false}, {1, -1, false},
        {1, 99, false},  {2, 3, true},   {2, 15, true},  {2, 16, false},  {2, -1, false}, {5, 6, true},
        {5, 15, true},   {5, 25, true},  {5, 26, false}, {7, 11, false},  {8, 47, true},  {8, 50, false},
        {9, 5, true},    {9, 10, true},  {9, 11, false}, {10, 2, true},   {10, 14, true}, {10, 12, false},
        {10, 15, false}, {11, 3, true},  {11, 2, false}, {11, 8, false},  {12, 14, true}, {12, 28, true},
        {12, 29, false}, {13, 3, true},  {13, 20, false}, {1001, 8, false}, {1222, 4, false},
        {1223, 3, true}, {1223, 7, true}, {1223, 8, false}, {1226, 3, false}, {1226, 9, false},
        {1224, 1, false}, {3, 1, false}, {4242, 1, false},
    };
    for (const Case &c : cases) {
        // Item 15 of dialog 5 opens a file chooser, so its answer is queued before the event; with
        // the chooser cancelled, the dialog is still expected to stay up.
        if (c.dialog == 5 && c.item == 15)
            emu::answerFileChooser(std::nullopt); // the target folder's chooser, cancelled
        EXPECT_EQ(keptOpen(c.dialog, c.item), c.stays) << "dialog " << c.dialog << " item " << c.item;
    }
    // Exactly one case in the table sets qf_userAborted, and it is reset here so that the next
    // test starts from 0.
    EXPECT_EQ(qf_userAborted, 1) << "cancelling the second batch page aborts the batch";
    qf_userAborted = 0;
}

// Box 1001 takes its button numbers from qf_msgBoxOkItem and qf_msgBoxCancelItem: 15 sets ok to 1
// and cancelled to 0, and 16 flips both.
TEST_F(DialogEvents, CommonDialogsSetTheirAnswers) {
    qf_msgBoxOkItem = 15;
    qf_msgBoxCancelItem = 16;
    emu::callDialogEvent(1001, 15, 0);
    EXPECT_EQ(qf_dialogOk, 1);
    EXPECT_EQ(qf_dialogCancelled, 0);
    emu::callDialogEvent(1001, 16, 0);
    EXPECT_EQ(qf_dialogOk, 0);
    EXPECT_EQ(qf_dialogCancelled, 1);
    // Item 8 is neither 15 nor 16, so the cancelled flag keeps the 1 left by the previous event.
    emu::callDialogEvent(1001, 8, 0);
    EXPECT_EQ(qf_dialogCancelled, 1) << "an item of another box size is no button of this one";

    // Dialogs 1222 and 1226 have fixed button numbers (4/5 and 9/10); each pair first sets
    // qf_dialogOk to 1 and then back to 0.
    for (auto [dialog, ok, cancel] : {std::tuple{1222, 4, 5}, std::tuple{1226, 9, 10}}) {
        emu::callDialogEvent(dialog, ok, 0);
        EXPECT_EQ(qf_dialogOk, 1) << dialog;
        emu::callDialogEvent(dialog, cancel, 0);
        EXPECT_EQ(qf_dialogOk, 0) << dialog;
    }
    // The status window gets no routing.
    qf_dialogOk = 1;
    // qf_dialogOk is preset to 1, so the event leaving it unchanged shows that it was not routed.
    emu::callDialogEvent(1224, 4, 0);
    EXPECT_EQ(qf_dialogOk, 1);
}

TEST_F(DialogEvents, PluginDialogsKeepTheirStateInTheirGlobals) {
    // A real open resource is stored so that clearing it to 0 is visible; item 11 of dialog 9 acts
    // as Close.
    vexa_testerDialog = FdkOpenResource(43, "qf_Dialog_Status"); // any open dialog stands in
    emu::callDialogEvent(9, 11, 0);
    EXPECT_EQ(vexa_testerDialog, 0u) << "Close forgets the tester";

    // Without an active document the tester is not shown, after its first-use message.
    vexa_testerFirstUse = 1;
    // With the first-use flag set and no active document, the first press gives two alerts, the
    // first-use text and then the no-document one, and clears the flag.
    emu::callDialogEvent(8, 47, 0);
    EXPECT_EQ(vexa_testerFirstUse, 0) << "the first-use message is shown once";
    ASSERT_EQ(emu::alerts().size(), 2u);
    EXPECT_NE(emu::alerts()[0].text.find("The Expression Tester shows"), std::string::npos);
    emu::callDialogEvent(8, 47, 0);
    EXPECT_EQ(emu::alerts().size(), 3u) << "the second press shows only that there is no document";
    EXPECT_EQ(vexa_testerDialog, 0u);

    // Accepted starts at 0 and the custom scheme handle at 1; item 15 of dialog 10 sets accepted
    // to 1 and forgets the handle, and item -1 of dialog 5 sets accepted back to 0.
    qf_dialogAccepted = 0;
    vexa_customSchemeDialog = 1;
    emu::callDialogEvent(10, 15, 0);
    EXPECT_EQ(qf_dialogAccepted, 1);
    EXPECT_EQ(vexa_customSchemeDialog, 0u);
    emu::callDialogEvent(5, -1, 0);
    EXPECT_EQ(qf_dialogAccepted, 0);
}

} // namespace
