// The common dialogs' resources opened as the host opens them, and the item helpers over them.
#include <map>

#include "dialog_test.h"
#include "host/emu/emu_ui.h"

namespace {

using ft::List;
using ft::Str;
using ft::Strings;

// A control's x, y, width and height as decoded from a dialog template, compared as a whole.
struct Rect {
    int x, y, w, h;
    bool operator==(const Rect &) const = default;
};

// What one common dialog is expected to hold: its name and size, the ok, cancel and focus items
// and flag of its companion record, one kind letter per item, and the rectangles of the items
// checked, keyed by item number.
struct ResourceCase {
    const char *name;
    int width, height;
    int ok, cancel, focus, flag;
    std::string kinds; // per item: l label, t text box, p pop-up, b button, c check box, s scroll list, x box
    std::map<int, Rect> rects;
};

// A message box of n lines: the layout rows of its lines, check box and buttons.
ResourceCase messageBox(const char *name, int n, int height, int checkY, int buttonY) {
    // Line n of a message box sits at y ys[n - 1]; only the last line's rectangle is checked.
    static const int ys[] = {6,   15,  24,  33,  42,  50,  59,  68,  77,  86,  94,  103, 112, 121, 130,
                             139, 149, 157, 166, 175, 184, 193, 202, 211, 220, 229, 238, 246, 255, 264};
    std::string kinds = "l" + std::string(static_cast<size_t>(n), 'l') + "clbb";
    // Only the 30-line box moves its check box, its label and its buttons a few units right; boxes
    // of more than 20 lines also indent their last line to x 9.
    bool big = n == 30;
    std::map<int, Rect> rects = {{1, {8, 6, 320, 8}},
                                 {n, {n > 20 ? 9 : 8, ys[n - 1], 320, 8}},
                                 {n + 1, {big ? 11 : 8, checkY, 293, 10}},
                                 {n + 2, {big ? 22 : 20, checkY + 9, 280, 8}},
                                 {n + 3, {big ? 121 : 119, buttonY, 50, 12}},
                                 {n + 4, {big ? 172 : 170, buttonY, 50, 12}}};
    // Every message box is 339 wide, puts the focus on its ok button and has flag 0.
    return {name, 339, height, n + 3, n + 4, n + 3, 0, kinds, rects};
}

class DialogResources : public ft::DialogTest {};

TEST_F(DialogResources, EachCommonDialogOpensWithItsLayout) {
    // Maps each kind letter to the value expected in the top byte of an item's id.
    const std::map<char, int> kindOf = {{'l', 46}, {'t', 50}, {'p', 53}, {'b', 52}, {'c', 47}, {'s', 49}, {'x', 45}};
    std::vector<ResourceCase> cases = {
        messageBox("qf_Dialog_Msg_5_Lines_wChkBox", 5, 98, 59, 84),
        messageBox("qf_Dialog_Msg_12_Lines_wChkBox", 12, 159, 121, 145),
        messageBox("qf_Dialog_Msg_20_Lines_wChkBox", 20, 231, 192, 217),
        messageBox("qf_Dialog_Msg_30_Lines_wChkBox", 30, 318, 281, 305),
        {"qf_Dialog_DDown", 181, 45, 4, 5, 2, 0, "lltpbb", {{1, {8, 7, 163, 8}}, {3, {8, 16, 165, 0}}, {4, {40, 32, 50, 12}}, {5, {91, 32, 50, 12}}}},
        {"qf_Dialog_DDown_WIDE", 346, 45, 4, 5, 2, 0, "lltpbb", {{1, {8, 7, 316, 8}}, {3, {8, 16, 333, 0}}, {4, {122, 32, 50, 12}}, {5, {173, 32, 50, 12}}}},
        {"qf_Dialog_DDown_REALLY_WIDE", 442, 45, 4, 5, 2, 0, "lltpbb", {{1, {4, 7, 316, 8}}, {3, {4, 16, 434, 0}}, {4, {173, 32, 50, 12}}, {5, {224, 32, 50, 12}}}},
        {"qf_Dialog_2DDown_wChkBox", 229, 101, 9, 10, 9, 0, "lltpltpclbb",
         {{1, {8, 6, 225, 8}}, {3, {8, 16, 214, 0}}, {4, {8, 34, 225, 8}}, {6, {8, 43, 214, 0}}, {7, {10, 62, 212, 10}}, {8, {22, 71, 200, 8}}, {9, {65, 85, 50, 12}}, {10, {115, 85, 50, 12}}}},
        {"qf_DialogStringsListEditor", 228, 201, 8, 9, 8, 1, "xlsbbbbbbb",
         {{0, {6, 7, 216, 175}}, {2, {14, 16, 198, 148}}, {3, {14, 164, 53, 12}}, {6, {181, 164, 15, 12}}, {7, {197, 164, 15, 12}}, {8, {114, 187, 53, 12}}, {9, {168, 187, 53, 12}}}},
        {"qf_DialogStringsListEditor_Wide", 358, 201, 8, 9, 8, 1, "xlsbbbbbbb",
         {{0, {6, 7, 345, 175}}, {2, {14, 16, 329, 148}}, {3, {82, 164, 57, 12}}, {5, {197, 164, 57, 12}}, {7, {330, 164, 15, 12}}, {8, {235, 187, 57, 12}}, {9, {293, 187, 57, 12}}}},
        {"qf_Dialog_Status", 268, 61, -1, -1, -1, 0, "lllll", {{1, {9, 9, 254, 8}}, {2, {9, 21, 254, 8}}, {3, {9, 32, 254, 8}}, {4, {9, 43, 254, 8}}}},
    };
    for (const ResourceCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each dialog is opened through the kit first, to check the item count read through
        // property 1707 and every item's kind.
        FdkObjectId dlg = FdkOpenResource(43, c.name);
        ASSERT_NE(dlg, 0u);
        int n = static_cast<int>(c.kinds.size());
        EXPECT_EQ(FdkGetInt(0, dlg, 1707), n);
        for (int i = 0; i < n; i++)
            EXPECT_EQ(static_cast<int>(FdkGetDialogItemId(dlg, i) >> 24), kindOf.at(c.kinds[static_cast<size_t>(i)])) << "item " << i;
        FdkClose(dlg, 0);

        // The raw template and companion record are then looked up under the upper-cased name and
        // decoded; each decode must report no error.
        std::string stored = c.name;
        for (char &ch : stored)
            ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
        emu::DialogTemplate tpl;
        emu::CompanionRecord rec;
        ASSERT_EQ(emu::decodeDialogTemplate(emu::resourceBytes(stored, 5), tpl), "");
        ASSERT_EQ(emu::decodeCompanionRecord(emu::resourceBytes(stored, 500), rec), "");
        // Style, font and point size are the same for every common dialog.
        EXPECT_EQ(tpl.style, 0x04C000C0u);
        EXPECT_EQ(tpl.font, "Tahoma");
        EXPECT_EQ(tpl.pointSize, 8);
        // Only the status dialog, the one 268 wide, is placed at 150,150; every other template
        // starts at 0,0.
        EXPECT_EQ(Rect({tpl.x, tpl.y, tpl.cx, tpl.cy}), Rect({c.width == 268 ? 150 : 0, c.width == 268 ? 150 : 0, c.width, c.height}));
        EXPECT_EQ(rec.okItem, c.ok);
        EXPECT_EQ(rec.cancelItem, c.cancel);
        EXPECT_EQ(rec.defaultItem, c.ok);
        EXPECT_EQ(rec.itemCount, n);
        EXPECT_EQ(rec.focusItem, c.focus);
        EXPECT_EQ(rec.flag, c.flag);
        EXPECT_EQ(rec.help, "clnthelp:dbre template");
        // Template control ids are item numbers plus 100, so subtracting 100 keys them by item.
        std::map<int, const emu::TemplateControl *> byItem;
        for (const emu::TemplateControl &ctl : tpl.controls)
            byItem[ctl.id - 100] = &ctl;
        // A flagged dialog (the two list editors) has its hidden control at item 1, since item 0
        // is its box; the others use item 0. Both kinds get the same style and an empty rectangle.
        int hidden = c.flag ? 1 : 0;
        EXPECT_EQ(byItem[hidden]->style, 0x5802000Cu);
        EXPECT_EQ(Rect({byItem[hidden]->x, byItem[hidden]->y, byItem[hidden]->cx, byItem[hidden]->cy}), Rect({0, 0, 0, 0}));
        for (const auto &[item, r] : c.rects) {
            const emu::TemplateControl *ctl = byItem[item];
            EXPECT_EQ(Rect({ctl->x, ctl->y, ctl->cx, ctl->cy}), r) << "item " << item;
        }
        for (int i = 0; i < n; i++) {
            const emu::CompanionItem &it = rec.items[static_cast<size_t>(i)];
            // Each pop-up and text box names a linked item whose own link points back at it.
            if (c.kinds[static_cast<size_t>(i)] == 'p' || c.kinds[static_cast<size_t>(i)] == 't') {
                EXPECT_EQ(rec.items[static_cast<size_t>(it.linked)].linked, i) << "pop-up and text box link each other";
            }
            // Buttons share one style, except that the ok button has the lowest bit set.
            if (c.kinds[static_cast<size_t>(i)] == 'b') {
                EXPECT_EQ(byItem[i]->style, i == c.ok ? 0x50030001u : 0x50030000u) << "item " << i;
            }
        }
    }
}

// Placeholder labels are long texts that reserve width in the resource: 80 characters for the
// first message line, 70 for the check box and its label, 72 for the status line.
TEST_F(DialogResources, MessageBoxPlaceholdersReserveTheirWidth) {
    FdkObjectId dlg = FdkOpenResource(43, "qf_Dialog_Msg_5_Lines_wChkBox");
    EXPECT_EQ(label(dlg, 1).size(), 80u);
    EXPECT_EQ(label(dlg, 6).size(), 70u);
    EXPECT_EQ(label(dlg, 7).size(), 70u);
    FdkClose(dlg, 0);
    dlg = FdkOpenResource(43, "qf_Dialog_Status");
    EXPECT_EQ(label(dlg, 1).size(), 72u);
    FdkClose(dlg, 0);
}

class DialogItems : public ft::DialogTest {
protected:
    // Both dialogs are opened without being shown; TearDown closes them through qf_CloseDialog.
    void SetUp() override {
        ft::DialogTest::SetUp();
        prompt = FdkOpenResource(43, "qf_Dialog_DDown");
        list = FdkOpenResource(43, "qf_DialogStringsListEditor");
    }
    void TearDown() override {
        qf_CloseDialog(prompt);
        qf_CloseDialog(list);
        ft::DialogTest::TearDown();
    }
    // Fills scroll list item 2 of the list editor and selects the entry at index selected, -1 for
    // none.
    void setList(std::initializer_list<const char *> items, int selected) {
        List l(items);
        qf_SetListLabels(list, 2, l.ptr());
        qf_SetItemState(list, 2, selected);
    }
    FdkObjectId prompt = 0, list = 0;
};

TEST_F(DialogItems, PopupLabelsRoundTripKeepsEveryChoice) {
    // Each case gives the labels passed in, the first entry, the pop-up's entries afterwards, the
    // labels read back and the caller's list afterwards: empty labels leave the pop-up, the
    // reading and the caller's own list alike.
    struct Case {
        std::initializer_list<const char *> labels;
        const char *first;
        Strings popup, read, callerAfter;
    } cases[] = {
        {{"a", "", "", "b"}, "Heading", {"Heading", "a", "b"}, {"a", "b"}, {"a", "b"}},
        {{"", "word"}, " ", {" ", "word"}, {"word"}, {"word"}},
        // Without a first entry the pop-up still gets a blank in front, so no choice is lost.
        {{"x", "y"}, "", {" ", "x", "y"}, {"x", "y"}, {"x", "y"}},
    };
    for (const Case &c : cases) {
        List labels(c.labels);
        qf_SetPopupLabels(prompt, 3, labels.ptr(), c.first, "");
        EXPECT_EQ(entries(prompt, 3), c.popup);
        // Reading back leaves out the first entry, whether a heading or the blank.
        EXPECT_EQ(List::adopt(qf_GetPopupLabels(prompt, 3, "")).items(), c.read);
        EXPECT_EQ(labels.items(), c.callerAfter);
    }
    // A scroll list gets no blank in front.
    List labels{"x", "", "y"};
    // A scroll list drops empty labels as well.
    qf_SetPopupLabels(list, 2, labels.ptr(), "", "");
    EXPECT_EQ(entries(list, 2), (Strings{"x", "y"}));
    EXPECT_EQ(List::adopt(qf_GetListLabels(list, 2, "")).items(), (Strings{"x", "y"}));
}

TEST_F(DialogItems, SelectionsAndMoveButtons) {
    setList({"one", "two", "three"}, 1);
    // Buttons 6 and 7 follow the selection: with the middle of three entries selected both are
    // sensitive, with the last only 6, with a single entry neither.
    qf_UpdateMoveButtons(list, 2, 6, 7);
    EXPECT_EQ(prop(list, 6, 1708), 1);
    EXPECT_EQ(prop(list, 7, 1708), 1);
    qf_SetItemState(list, 2, 2);
    qf_UpdateMoveButtons(list, 2, 6, 7);
    EXPECT_EQ(prop(list, 6, 1708), 1);
    EXPECT_EQ(prop(list, 7, 1708), 0);
    setList({"only"}, 0);
    qf_UpdateMoveButtons(list, 2, 6, 7);
    EXPECT_EQ(prop(list, 6, 1708), 0);
    EXPECT_EQ(prop(list, 7, 1708), 0);

    // A list's selection is read only while its dialog is on screen.
    EXPECT_EQ(Str::adopt(qf_GetListSelection(list, 2, "")).str(), "");
    std::string during;
    // The script reads the list while the dialog runs, then clicks item 9 to end it.
    emu::scriptDialog(1223, {emu::act::inspect([&](FdkObjectId d) { during = Str::adopt(qf_GetListSelection(d, 2, "")).str(); }),
                             emu::act::click(9)});
    FdkRunModalDialog(1223, list);
    EXPECT_EQ(during, "only");
    EXPECT_EQ(Str::adopt(qf_GetListSelection(list, 2, "")).str(), "");

    List choices{"red", "green"};
    // With a blank first entry, state 2 selects "green", while qf_GetPopupChoice counts from the
    // first real choice and gives 1.
    qf_SetPopupLabels(prompt, 3, choices.ptr(), " ", "");
    qf_SetItemState(prompt, 3, 2);
    EXPECT_EQ(Str::adopt(qf_GetPopupSelection(prompt, 3, "")).str(), "green");
    EXPECT_EQ(qf_GetPopupChoice(prompt, 3), 1);
    qf_SetItemText(prompt, 2, "blue", "");
    qf_SyncTextWithPopup(prompt, 2, 3);
    EXPECT_EQ(text(prompt, 2), "red") << "a text that is no choice gives way to the first choice";
    qf_SetItemText(prompt, 2, "green", "");
    qf_SyncTextWithPopup(prompt, 2, 3);
    EXPECT_EQ(text(prompt, 2), "green");
}

TEST_F(DialogItems, HelpersGiveNeutralValuesWithoutADialogOrTheRightItem) {
    // With a dialog of 0, an item that does not exist or an item of the wrong kind, getters give
    // "", -1 or 0 and setters change nothing.
    EXPECT_EQ(Str::adopt(qf_GetItemLabel(0, 1, "")).str(), "");
    EXPECT_EQ(Str::adopt(qf_GetItemText(prompt, 1, "")).str(), "") << "item 1 is a label";
    EXPECT_EQ(qf_GetItemState(0, 1), -1);
    EXPECT_EQ(qf_GetItemState(prompt, 99), -1);
    EXPECT_EQ(qf_IsItemChecked(0, 1), 0);
    EXPECT_TRUE(List::adopt(qf_GetListLabels(prompt, 3, "")).items().empty()) << "a pop-up is no scroll list";
    qf_SetItemText(0, 2, "x", "");
    qf_SetItemLabel(prompt, 99, "x", "");
    EXPECT_EQ(qf_CloseDialog(0), 0u);

    qf_SetItemLabel(prompt, 1, "Name?", "*");
    EXPECT_EQ(label(prompt, 1), "Name?");
    qf_DisableItem(prompt, 4);
    EXPECT_EQ(qf_IsItemEnabled(prompt, 4), 0);
    qf_EnableItem(prompt, 4);
    EXPECT_EQ(qf_IsItemEnabled(prompt, 4), 1);
    // After hiding, property 1713 of item 1 reads 0.
    qf_HideItem(prompt, 1);
    EXPECT_EQ(prop(prompt, 1, 1713), 0);

    FdkObjectId var = prompt;
    // qf_GetDialogStatus takes the address of the caller's variable: a dialog open but not on
    // screen gives 2; with the other flags the answer is 1, and afterwards the variable holds 0.
    EXPECT_EQ(qf_GetDialogStatus(&var, 1, 0), 2) << "open but not on screen";
    EXPECT_EQ(qf_GetDialogStatus(&var, 0, 1), 1) << "the hidden label is empty";
    EXPECT_EQ(var, 0u);
}

TEST_F(DialogItems, ListEntriesAddedAndDeleted) {
    setList({"a", "b", "c"}, -1);
    // Adding "b" to a list that has it fails with -1 and one alert; adding "d" with the fourth
    // argument 1 puts it first and returns its index 0.
    EXPECT_EQ(qf_ListAddEntry(list, 2, "b", 0, 0, 1, ""), -1);
    EXPECT_EQ(ft::alertTexts(), (Strings{"This item already exists."}));
    EXPECT_EQ(qf_ListAddEntry(list, 2, "d", 1, 0, 0, ""), 0);
    EXPECT_EQ(entries(list, 2), (Strings{"d", "a", "b", "c"}));
    qf_SetItemState(list, 2, 3);
    // Index -1 deletes the selected entry, here the last at 3; an index past the end returns -1.
    EXPECT_EQ(qf_ListDeleteEntry(list, 2, -1, ""), 3);
    EXPECT_EQ(qf_GetItemState(list, 2), 2) << "the new last entry is selected";
    EXPECT_EQ(qf_ListDeleteEntry(list, 2, 7, ""), -1);
}

} // namespace
