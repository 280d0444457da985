// Modal runs driven by the scripted user: nested events, keep-open, the close box, radio groups,
// unexpected and missing dialogs; the modeless status window.
#include "client_hooks.h"
#include "host/emu/emu_user.h"
#include "support/emu_test.h"

namespace {

// One dialog event as the handler saw it. doubleClick holds the dialog's property 1706 and
// linkedText holds the text of item 2; tests that do not read them store 0 and "".
struct Event {
    int dialog, item, doubleClick;
    std::string linkedText;
    // Defaulted equality, so recorded events can be compared with expected vectors.
    bool operator==(const Event &) const = default;
};

class ModalDialogs : public EmuTest {
protected:
    // Opens the test dialog for each test and fills the entry lists of item 3 with two entries and
    // item 7 with three.
    void SetUp() override {
        EmuTest::SetUp();
        hooks = &ClientHooks::bind();
        dlg = FdkOpenResource(43, "vexa_dialog_selftest");
        ASSERT_NE(dlg, 0u);
        setEntries(3, {"Document", "Book"});
        setEntries(7, {"one", "two", "three"});
    }
    // The dialog is closed only if it is still valid, because a test may already have closed it
    // from inside a handler.
    void TearDown() override {
        if (FdkIsObjectValid(0, dlg))
            FdkClose(dlg, 0);
        emu::unloadPlugin();
        EmuTest::TearDown();
    }
    // A second argument of 0 means the fixture's dialog.
    FdkObjectId item(int n, FdkObjectId d = 0) { return FdkGetDialogItemId(d ? d : dlg, n); }
    void setEntries(int n, std::vector<const char *> entries) {
        // The list points into entries' own array, which stays alive until FdkSetStrings returns.
        FdkStrings list{static_cast<uint32_t>(entries.size()), const_cast<char **>(entries.data())};
        FdkSetStrings(0, item(n), 1703, &list);
    }
    std::string text(int n, FdkObjectId d = 0) {
        char *s = FdkGetString(0, item(n, d), 1701);
        std::string t = s;
        FdkFreeString(s);
        return t;
    }
    // A second dialog resource: the test dialog's bytes under another name.
    static FdkObjectId openSecond() {
        // Parts 5 and 500 of the test dialog are copied and registered under a new name, which is
        // then opened by its lowercase form.
        auto tpl = emu::resourceBytes("VEXA_DIALOG_SELFTEST", 5);
        auto rec = emu::resourceBytes("VEXA_DIALOG_SELFTEST", 500);
        FdkRegisterResource("TEST_SECOND", 5, tpl.data(), tpl.size());
        FdkRegisterResource("TEST_SECOND", 500, rec.data(), rec.size());
        return FdkOpenResource(43, "test_second");
    }

    ClientHooks *hooks = nullptr;
    FdkObjectId dlg = 0;
    // Filled by each test's dialogEvent handler and compared with the expected list afterwards.
    std::vector<Event> events;
};

// Setting the text of item 11 sends no event, but picking "Book" on item 3 and double-clicking
// entry 2 of item 7 do. The double-click opens a nested dialog that ends with its close box, which
// records item -1. The first OK press on item 9 is kept up and the second ends the run. While the
// run lasts the dialog's property 2346 is 1.
TEST_F(ModalDialogs, EventsRunNestedAndAButtonKeptUpStaysOpen) {
    int okPresses = 0;
    FdkObjectId second = 0;
    hooks->dialogEvent = [&](int d, int i, int) {
        // Events from dialog 5 belong to the outer dialog, and any other number belongs to the
        // nested one.
        FdkObjectId which = d == 5 ? dlg : second;
        events.push_back({d, i, FdkGetInt(0, which, 1706), text(2, which)});
        if (d == 5 && i == 7) {
            // A nested modal dialog; the outer one's items stay readable and settable.
            second = openSecond();
            emu::scriptDialog(1222, {emu::act::inspect([&](FdkObjectId) { EXPECT_EQ(text(11), "abc"); }),
                                     emu::act::closeBox()});
            EXPECT_EQ(FdkRunModalDialog(1222, second), 0);
            FdkClose(second, 0);
        }
        // okPresses counts OK presses, so only the first one keeps the dialog open.
        if (d == 5 && i == 9 && ++okPresses == 1)
            FdkSetReturnValue(FDK_KEEP_DIALOG_OPEN);
    };
    emu::scriptDialog(5, {emu::act::setText(11, "abc"), emu::act::pick(3, "Book"), emu::act::doubleClick(7, 2),
                          emu::act::inspect([&](FdkObjectId d) { EXPECT_EQ(FdkGetInt(0, d, 2346), 1); }),
                          emu::act::click(9), emu::act::click(9)});
    // The run returns 0 when it ends as scripted.
    EXPECT_EQ(FdkRunModalDialog(5, dlg), 0);
    std::vector<Event> want = {{5, 3, 0, "Book"}, {5, 7, 1, "Book"}, {1222, -1, 0, ""}, {5, 9, 0, "Book"},
                               {5, 9, 0, "Book"}};
    EXPECT_EQ(events, want);
    EXPECT_EQ(FdkGetInt(0, dlg, 2346), 0) << "off screen after the run";
    EXPECT_EQ(FdkGetInt(0, dlg, 1706), 0);
    EXPECT_EQ(FdkGetInt(0, item(3), 1702), 1);
    EXPECT_EQ(FdkGetInt(0, item(7), 1702), 2);
    EXPECT_EQ(text(11), "abc") << "item values stay readable until the dialog is closed";
    EXPECT_EQ(emu::userProblems(), "");
    // Both runs are logged, the outer dialog first.
    ASSERT_EQ(emu::shown().size(), 2u);
    EXPECT_EQ(emu::shown()[0].number, 5) << "the outer dialog is logged before the nested one";
}

// Clicking radio button 6 turns off 5, the other button in its group, and clicking check box 4
// clears it from set. The close box then sends one -1 event and ends the run, so the scripted
// click on 9 is left over and reported.
TEST_F(ModalDialogs, RadioGroupCheckBoxAndCloseBox) {
    skipUserCheck(); // shows what goes differently than scripted on purpose
    hooks->dialogEvent = [&](int d, int i, int) { events.push_back({d, i, 0, ""}); };
    emu::scriptDialog(7, {emu::act::click(6), emu::act::click(4), emu::act::closeBox(), emu::act::click(9)});
    FdkRunModalDialog(7, dlg);
    EXPECT_EQ(FdkGetInt(0, item(5), 1702), 0) << "the group's other radio button goes off";
    EXPECT_EQ(FdkGetInt(0, item(6), 1702), 1);
    EXPECT_EQ(FdkGetInt(0, item(4), 1702), 0) << "the check box started set and toggled";
    std::vector<Event> want = {{7, 6, 0, ""}, {7, 4, 0, ""}, {7, -1, 0, ""}};
    EXPECT_EQ(events, want) << "the close box sends one event and closes";
    EXPECT_NE(emu::userProblems().find("1 scripted action(s) left"), std::string::npos);
}

// Button 10 ends the run with its own event alone; no -1 event follows.
TEST_F(ModalDialogs, ButtonCloseSendsNoExtraCloseBoxEvent) {
    hooks->dialogEvent = [&](int d, int i, int) { events.push_back({d, i, 0, ""}); };
    emu::scriptDialog(7, {emu::act::click(10)});
    FdkRunModalDialog(7, dlg);
    EXPECT_EQ(events, (std::vector<Event>{{7, 10, 0, ""}}));
    EXPECT_EQ(emu::userProblems(), "");
}

// With no script for 1001 the run ends with the close box, and the dialog is marked unexpected and
// reported with its number, resource name and title. After the session reset the hooks are bound
// and the dialog opened again. A greyed button, a dialog still open after its script and a script
// whose dialog never runs are each reported.
TEST_F(ModalDialogs, UnscriptedStuckAndMissingDialogsAreReported) {
    skipUserCheck(); // shows what goes differently than scripted on purpose
    hooks->dialogEvent = [&](int d, int i, int) {
        events.push_back({d, i, 0, ""});
        FdkSetReturnValue(FDK_KEEP_DIALOG_OPEN);
    };
    FdkRunModalDialog(1001, dlg); // nothing scripted: the close box ends it
    EXPECT_EQ(events, (std::vector<Event>{{1001, -1, 0, ""}}));
    EXPECT_TRUE(emu::shown().back().unexpected);
    std::string p = emu::userProblems();
    EXPECT_NE(p.find("unexpected dialog 1001 VEXA_DIALOG_SELFTEST \"Dialog\""), std::string::npos) << p;

    emu::resetSession();
    hooks = &ClientHooks::bind();
    events.clear();
    hooks->dialogEvent = [&](int d, int i, int) {
        events.push_back({d, i, 0, ""});
        FdkSetReturnValue(FDK_KEEP_DIALOG_OPEN);
    };
    dlg = FdkOpenResource(43, "vexa_dialog_selftest");
    // Property 1708 set to 0 on item 10 makes the Cancel button greyed, as the report below names
    // it.
    FdkSetInt(0, item(10), 1708, 0);
    // Cancel greyed: the refused press ends the run with the close box, OK is never pressed.
    emu::scriptDialog(1, {emu::act::click(10), emu::act::click(9)});
    emu::scriptDialog(2, {emu::act::click(9)}); // OK kept up, nothing left: the close box
    // Dialog 3 is scripted but never run, which the report lists as never came.
    emu::scriptDialog(3, {});
    FdkRunModalDialog(1, dlg);
    FdkRunModalDialog(2, dlg);
    // Dialog 1 ends with the close box right after the refused press, so OK is never pressed. In
    // dialog 2 the OK press is kept up, and with nothing left in its script the close box ends it.
    EXPECT_EQ(events, (std::vector<Event>{{1, -1, 0, ""}, {2, 9, 0, ""}, {2, -1, 0, ""}}));
    p = emu::userProblems();
    EXPECT_NE(p.find("item 10 is greyed and cannot be used; the dialog was closed with the close box, 1 later "
                     "scripted action(s) not carried out"),
              std::string::npos)
        << p;
    EXPECT_NE(p.find("dialog 2 \"Dialog\" still open after its scripted actions"), std::string::npos) << p;
    EXPECT_NE(p.find("scripted dialog 3 never came"), std::string::npos) << p;
}

// During a run, a second run of the same dialog is refused as busy. Closing the dialog inside the
// handler ends the run with 0 and invalidates the dialog and its items, so a later run fails with
// FDK_E_BAD_OBJECT and TearDown skips its close.
TEST_F(ModalDialogs, CloseInsideAHandlerEndsTheRunAndABusyDialogRefusesASecondRun) {
    hooks->dialogEvent = [&](int, int i, int) {
        EXPECT_EQ(FdkRunModalDialog(9, dlg), FDK_E_OBJECT_BUSY);
        if (i == 4) {
            EXPECT_EQ(FdkClose(dlg, 0), 0);
        }
    };
    // The item id is taken before the run so the test can check that it dies with its dialog.
    FdkObjectId box = item(2);
    emu::scriptDialog(9, {emu::act::click(4)});
    EXPECT_EQ(FdkRunModalDialog(9, dlg), 0);
    EXPECT_FALSE(FdkIsObjectValid(0, dlg));
    EXPECT_FALSE(FdkIsObjectValid(0, box)) << "the items go with their dialog";
    EXPECT_EQ(emu::userProblems(), "");
    EXPECT_EQ(FdkRunModalDialog(9, dlg), FDK_E_BAD_OBJECT);
}

// Item 7 has three entries, so selecting 3 is refused. A selection of 2 is dropped to -1 when the
// list shrinks to one entry. Pop-up 3 has no text property, item 8 stores 1 when given 5, and
// property 1707 of the dialog is read-only.
TEST_F(ModalDialogs, ItemPropertiesCheckTheirValues) {
    FdkSetInt(0, item(7), 1702, 3);
    EXPECT_EQ(FdkErrno, FDK_E_BAD_ARGUMENT) << "no entry 3";
    FdkSetInt(0, item(7), 1702, 2);
    setEntries(7, {"only"});
    EXPECT_EQ(FdkGetInt(0, item(7), 1702), -1) << "a selection past the new entries is dropped";
    FdkSetString(0, item(3), 1701, "x");
    EXPECT_EQ(FdkErrno, FDK_E_BAD_PROPERTY) << "a pop-up has no text";
    FdkSetInt(0, item(8), 1713, 5);
    EXPECT_EQ(FdkGetInt(0, item(8), 1713), 1);
    FdkSetInt(0, dlg, 1707, 3);
    EXPECT_EQ(FdkErrno, FDK_E_READ_ONLY);
}

// A modeless show returns at once and marks the dialog as shown. Each later title or item-text
// change and the close are logged in order. No dialog event is sent, and the dialog is recorded as
// Modeless.
TEST_F(ModalDialogs, StatusWindowIsShownModelesslyAndLogsItsChanges) {
    hooks->dialogEvent = [&](int d, int i, int) { events.push_back({d, i, 0, ""}); };
    FdkSetInt(0, dlg, 2344, 0);
    FdkSetString(0, dlg, 30, "Initializing");
    EXPECT_EQ(FdkShowModelessDialog(1224, dlg), 0);
    EXPECT_EQ(FdkGetInt(0, dlg, 2346), 1);
    FdkSetString(0, item(1), 30, "Please wait...");
    FdkSetString(0, dlg, 30, "Working");
    FdkClose(dlg, 0);
    std::vector<std::string> want = {"shown 1224 title: Initializing", "item 1: Please wait...", "title: Working",
                                     "closed"};
    EXPECT_EQ(emu::modelessLog(), want);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(emu::shown().at(0).kind, emu::ShownKind::Modeless);
    EXPECT_EQ(emu::userProblems(), "");
}

} // namespace
