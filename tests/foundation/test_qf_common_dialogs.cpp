// The message box, the prompts and the status window, run as the user answers them.
#include "dialog_test.h"
#include "foundation/qf_message_box.h"
#include "foundation/qf_prompts.h"
#include "foundation/qf_status_window.h"

namespace {

using emu::act::click;
using emu::act::closeBox;
using emu::act::inspect;
using emu::act::pick;
using ft::List;
using ft::Str;
using ft::Strings;

// Adds a generator of text whose wrapped line count is known exactly, so each case can predict
// which message resource is chosen.
class MessageBox : public ft::DialogTest {
protected:
    // n lines of eight 9-byte words (79 bytes): a ninth word would pass 80 bytes.
    static std::string lines(int n) {
        std::string text;
        for (int i = 0; i < n * 8; i++)
            text += (i ? " " : "") + std::string("word") + std::to_string(100000 + i).substr(1);
        return text;
    }
};

TEST_F(MessageBox, TheBoxFitsTheWrappedLines) {
    // The OK item sits three past the resource's line capacity: 5 lines gives 8, 12 gives 15, 20
    // gives 23, 30 gives 33. 6 lines already needs the 12-line box, and 21 needs the 30-line box.
    struct Case {
        int lines;
        const char *resource;
        int okItem;
    } cases[] = {{1, "QF_DIALOG_MSG_5_LINES_WCHKBOX", 8},
                 {5, "QF_DIALOG_MSG_5_LINES_WCHKBOX", 8},
                 {6, "QF_DIALOG_MSG_12_LINES_WCHKBOX", 15},
                 {20, "QF_DIALOG_MSG_20_LINES_WCHKBOX", 23},
                 {21, "QF_DIALOG_MSG_30_LINES_WCHKBOX", 33}};
    for (const Case &c : cases) {
        std::string last;
        // The inspect step reads label item c.lines, which holds the last wrapped line, before OK
        // is clicked.
        emu::scriptDialog(1001, {inspect([&](FdkObjectId d) { last = label(d, c.lines); }),
                                 click(c.okItem)});
        EXPECT_EQ(qf_ShowMessageDialog("T", lines(c.lines).c_str(), "", 3, nullptr, ""), 1) << c.lines;
        EXPECT_EQ(lastDialog().resource, c.resource) << c.lines;
        EXPECT_EQ(qf_GetOkItem(), c.okItem);
        // Every index used here is below 1000, so any wrapped line begins "word00"; a blank label
        // would fail this check.
        EXPECT_EQ(last.substr(0, 6), "word00") << "line " << c.lines << " holds the last wrapped line";
    }
}

// 31 lines overflow the 30-line box: labels up to 29 keep their text, label 30 becomes the
// warning, and OK is item 33.
TEST_F(MessageBox, ATooLongMessageEndsInTheWarning) {
    std::string l29, l30;
    emu::scriptDialog(1001, {inspect([&](FdkObjectId d) {
                                 l29 = label(d, 29);
                                 l30 = label(d, 30);
                             }),
                             click(33)});
    qf_ShowMessageDialog("T", lines(31).c_str(), "", 3, nullptr, "");
    EXPECT_EQ(l29.substr(0, 10), "word00224 ") << "line 29 is the 29th wrapped line";
    EXPECT_EQ(l30, "<-- WARNING! This message was too long and has been partially truncated! -->");
}

TEST_F(MessageBox, CheckBoxLabelsAndButtons) {
    // One line: the second label is a blank; the state comes back through the out argument.
    int checked = -1;
    std::string second, cancel;
    int cancelSensitive = -1;
    // click(6) toggles the check box before the labels are read; item 7 is the check text's second
    // label and item 9 is the Cancel button.
    emu::scriptDialog(1001, {click(6), inspect([&](FdkObjectId d) {
                                 second = label(d, 7);
                                 cancel = label(d, 9);
                                 cancelSensitive = prop(d, 9, 1708);
                             }),
                             click(8)});
    // With style 3 the button labelled Cancel reads 0 for property 1708, and the call answers 1
    // for OK.
    EXPECT_EQ(qf_ShowMessageDialog("", "Hello", "Do not ask again", 3, &checked, ""), 1);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(second, " ");
    EXPECT_EQ(cancel, "Cancel");
    EXPECT_EQ(cancelSensitive, 0) << "a one-button message";
    // An empty title falls back to the plug-in's alert title.
    EXPECT_EQ(lastDialog().text, "Quillfen Plugin Alert");

    // Three lines: the second label keeps its width and ends in the warning; the cut never
    // splits a character (line two is "é" repeated, two bytes each).
    std::string check = std::string(69, 'a') + " " + std::string(60, 'b') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9" + " tail";
    std::string yes, no;
    emu::scriptDialog(1001, {inspect([&](FdkObjectId d) {
                                 second = label(d, 7);
                                 yes = label(d, 8);
                                 no = label(d, 9);
                             }),
                             click(9)});
    // Style 4 labels items 8 and 9 Yes and No. The box is left unclicked this time, so checked
    // comes back 0 and does not keep the earlier 1.
    EXPECT_EQ(qf_ShowMessageDialog("Q", "Go on?", check.c_str(), 4, &checked, ""), 0) << "No";
    EXPECT_EQ(checked, 0);
    EXPECT_EQ(yes, "Yes");
    EXPECT_EQ(no, "No");
    EXPECT_EQ(second.substr(second.size() - 24), " <-- WARNING, TRUNCATED!");
    EXPECT_TRUE(FdkIsValidUtf8(second.c_str()));
    EXPECT_LE(second.size(), 68u);
    EXPECT_GE(second.size(), 67u);
}

TEST_F(MessageBox, WithoutCheckTextTheCheckBoxIsHidden) {
    int shown = -1;
    // The sum is 0 only when item 6 (the check box) and item 7 (its second label) both read 0 for
    // property 1713.
    emu::scriptDialog(1001, {inspect([&](FdkObjectId d) { shown = prop(d, 6, 1713) + prop(d, 7, 1713); }), click(8)});
    qf_ShowMessageDialog("T", "x", nullptr, 0, nullptr, "");
    EXPECT_EQ(shown, 0);
}

// The first call leaves an answer of 1 behind; the close box must still give 0 and set
// qf_dialogCancelled.
TEST_F(MessageBox, ClosedWithTheCloseBoxAnswersCancelNotTheLastAnswer) {
    emu::scriptDialog(1001, {click(8)});
    EXPECT_EQ(qf_ShowMessageDialog("T", "First", "", 4, nullptr, ""), 1);
    emu::scriptDialog(1001, {closeBox()});
    EXPECT_EQ(qf_ShowMessageDialog("T", "Second", "", 4, nullptr, ""), 0);
    EXPECT_EQ(qf_dialogCancelled, 1);
}

class Prompts : public ft::DialogTest {};

TEST_F(Prompts, DropDownAnsweredCancelledAndClosed) {
    // The empty first choice appears in the popup as " ", as the expectation below shows.
    List choices{"", "word", "other"};
    Strings popup;
    emu::scriptDialog(1222, {inspect([&](FdkObjectId d) { popup = entries(d, 3); }), pick(3, "other"), click(4)});
    EXPECT_EQ(qf_PromptDropDown(1222, "New Item", "Name?", "*", choices.ptr(), 1, "", 0), 1);
    EXPECT_EQ(popup, (Strings{" ", "word", "other"}));
    EXPECT_EQ(Str::adopt(qf_GetPromptText(0)).str(), "other");
    EXPECT_EQ(lastDialog().text, "New Item");
    EXPECT_EQ(lastDialog().resource, "QF_DIALOG_DDOWN");
    EXPECT_EQ(choices.items(), (Strings{"", "word", "other"})) << "the caller's choices are left alone";

    // Cancel: 0, and the text box's final text is still the prompt's text.
    emu::scriptDialog(1222, {pick(3, "word"), click(5)});
    // The width argument picks the resource: 1 gives QF_DIALOG_DDOWN, 3 gives _WIDE and 4 gives
    // _REALLY_WIDE. Cancel returns 0 yet still leaves the picked text in qf_promptText.
    EXPECT_EQ(qf_PromptDropDown(1222, "*", "*", "start", choices.ptr(), 3, "*", 0), 0);
    EXPECT_EQ(std::string(qf_promptText), "word");
    EXPECT_EQ(lastDialog().resource, "QF_DIALOG_DDOWN_WIDE");

    // OK first, then the close box: the second prompt answers Cancel.
    emu::scriptDialog(1222, {click(4)});
    // Null choices are accepted, and the default text comes back unchanged when OK is clicked.
    EXPECT_EQ(qf_PromptDropDown(1222, "T", "L", "kept", nullptr, 4, "", 0), 1);
    EXPECT_EQ(std::string(qf_promptText), "kept");
    EXPECT_EQ(lastDialog().resource, "QF_DIALOG_DDOWN_REALLY_WIDE");
    emu::scriptDialog(1222, {closeBox()});
    EXPECT_EQ(qf_PromptDropDown(1222, "T", "L", "x", nullptr, 1, "", 0), 0);
    // The dialog handle is cleared after it closes, even when closed with the close box.
    EXPECT_EQ(qf_promptDialog, 0u);
}

TEST_F(Prompts, DropDownOffersTheDefaultListWithoutChoices) {
    List defaults{"Red", "Blue"};
    // The default list only fills in for null choices; TearDown clears it so later tests do not
    // see it.
    qf_SetDefaultDropDownList(defaults.ptr());
    Strings popup;
    emu::scriptDialog(1222, {inspect([&](FdkObjectId d) { popup = entries(d, 3); }), click(4)});
    qf_PromptDropDown(1222, "T", "L", "", nullptr, 1, "", 0);
    EXPECT_EQ(popup, (Strings{" ", "Red", "Blue"}));
}

TEST_F(Prompts, TwoDropDownsWithAndWithoutTheCheckBox) {
    List cats{"Alpha", "Beta"}, schemes{"One", "Two"};
    Strings checkLines;
    // Items 3 and 6 are the two popups, items 7 and 8 the check box's two lines, item 9 OK and
    // item 10 Cancel; click(7) sets the check box.
    emu::scriptDialog(1226, {inspect([&](FdkObjectId d) { checkLines = {label(d, 7), label(d, 8)}; }), pick(3, "Beta"),
                             pick(6, "Two"), click(7), click(9)});
    EXPECT_EQ(qf_PromptTwoDropDowns(1, "Active", "Category", "Alpha", cats.ptr(), "Scheme", "One", schemes.ptr(), 0,
                                    "Show this dialog", "before coloring", "", 0),
              1);
    EXPECT_EQ(checkLines, (Strings{"Show this dialog", "before coloring"}));
    EXPECT_EQ(std::string(qf_promptText), "Beta");
    EXPECT_EQ(std::string(qf_promptText2), "Two");
    EXPECT_EQ(qf_GetCheckBoxResult(), 1);
    EXPECT_EQ(qf_twoDropDownsDialog, 0u);

    int shown = -1;
    emu::scriptDialog(1226, {inspect([&](FdkObjectId d) { shown = prop(d, 7, 1713) + prop(d, 8, 1713); }), click(10)});
    // Check-box argument 1 with empty texts hides both lines, and Cancel leaves the check result
    // at 0.
    EXPECT_EQ(qf_PromptTwoDropDowns(1, "*", "*", "*", nullptr, "*", "*", nullptr, 1, "", "", "", 0), 0);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(qf_GetCheckBoxResult(), 0);
}

// Mode 0 is called from inside the open dialog and only updates it: arguments given as "*" leave
// their items as they were, so label 1 and popup 1 keep what mode 1 set.
TEST_F(Prompts, ModeZeroChangesOnlyTheGivenItemsOfTheOpenDialog) {
    List cats{"Alpha"}, more{"Gamma", "Delta"}, star{"*"};
    std::string label1, text2;
    Strings popup1, popup2;
    bool ran = false;
    emu::scriptDialog(1226, {inspect([&](FdkObjectId) {
                                 ran = qf_PromptTwoDropDowns(0, "*", "*", "*", star.ptr(), "Kind", "Delta", more.ptr(),
                                                             666, "*", "*", "", 0) == 0;
                             }),
                             inspect([&](FdkObjectId d) {
                                 label1 = label(d, 1);
                                 text2 = text(d, 5);
                                 popup1 = entries(d, 3);
                                 popup2 = entries(d, 6);
                             }),
                             click(9)});
    qf_PromptTwoDropDowns(1, "T", "First", "Alpha", cats.ptr(), "Second", "", nullptr, 0, "Check", "", "", 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(label1, "First");
    EXPECT_EQ(text2, "Delta");
    EXPECT_EQ(popup1, (Strings{" ", "Alpha"}));
    EXPECT_EQ(popup2, (Strings{" ", "Gamma", "Delta"}));
}

TEST_F(Prompts, AMissingResourceIsADialogBoxErrorAndCancel) {
    List none;
    // With no dialog resource for this call, the user sees the alert and the prompt answers 0.
    EXPECT_EQ(qf_PromptOneDropDown(1, "T", "L", "x", none.ptr(), 1, "a", "b", "", 0), 0);
    EXPECT_EQ(ft::alertTexts(), (Strings{"Dialog box error."}));
}

class StatusWindow : public ft::DialogTest {
protected:
    // Closes the window and empties the saved lines, which outlive a test, so the next case starts
    // blank.
    void TearDown() override {
        qf_CloseStatusDialog();
        for (char *&line : qf_statusLines)
            qf_StrAssign(&line, "");
        ft::DialogTest::TearDown();
    }
};

TEST_F(StatusWindow, LinesAreSetKeptAndCut) {
    // Lines set while no window is open are dropped; label 1 stays blank at 72 spaces.
    qf_SetStatusLines("early", "*", "*", "*");
    qf_OpenStatusDialog(1224, "Coloring Document...", 0, "");
    FdkObjectId first = qf_statusDialog;
    // Opening again replaces the first window, so its id becomes invalid.
    qf_OpenStatusDialog(1224, "Coloring Document...", 0, "");
    EXPECT_FALSE(FdkIsObjectValid(0, first)) << "opening twice leaves one window";
    EXPECT_EQ(FdkOpenResource(43, "qf_Dialog_Status"), qf_statusDialog);
    EXPECT_EQ(FdkGetInt(0, qf_statusDialog, 2346), 1);
    EXPECT_EQ(label(qf_statusDialog, 1), std::string(72, ' ')) << "texts set with no window are not kept";

    // Lines of 60 bytes or fewer pass unchanged; longer ones become "..." plus their tail, so the
    // 61-byte line keeps its last 60. The 62-byte line's last 60 would start on the second byte of
    // "é", so its cut moves forward to byte 3.
    std::string sixty(60, 'x'), sixtyOne = "y" + sixty;
    std::string wide = "a\xC3\xA9" + std::string(59, 'z'); // 62 bytes; the last 60 start inside "é"
    qf_SetStatusLines(sixty.c_str(), sixtyOne.c_str(), wide.c_str(), "four");
    EXPECT_EQ(label(qf_statusDialog, 1), sixty);
    EXPECT_EQ(label(qf_statusDialog, 2), "..." + sixty);
    EXPECT_EQ(label(qf_statusDialog, 3), "..." + wide.substr(3));
    // "*" keeps a line's current text while the others change.
    qf_SetStatusLines("*", "*", "  Processing...  ch2.fm", "*");
    EXPECT_EQ(label(qf_statusDialog, 1), sixty);
    EXPECT_EQ(label(qf_statusDialog, 3), "  Processing...  ch2.fm");
    EXPECT_EQ(label(qf_statusDialog, 4), "four");
    const Strings &all = emu::modelessLog();
    // The last four modeless log entries show that every item was written, including the kept
    // ones.
    Strings tail(all.end() - 4, all.end());
    EXPECT_EQ(tail, (Strings{"item 1: " + sixty, "item 2: ..." + sixty, "item 3:   Processing...  ch2.fm", "item 4: four"}))
        << "all four items are set";

    qf_CloseStatusDialog();
    EXPECT_EQ(qf_statusDialog, 0u);
    // Once the window is closed, new lines are not stored: the first saved line still holds the 60
    // x's.
    qf_SetStatusLines("after", "*", "*", "*");
    EXPECT_EQ(std::string(qf_statusLines[0]), sixty);
}

} // namespace
