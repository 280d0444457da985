// The strings-list editor run as the user works it: its buttons change the list, OK hands the
// list over, Cancel and the close box hand nothing over.
#include <optional>

#include "dialog_test.h"
#include "doclib/qf_cancel.h"
#include "foundation/qf_list_editor.h"
#include "support/doc_builder.h"

namespace {

using emu::act::click;
using emu::act::closeBox;
using emu::act::doubleClick;
using emu::act::inspect;
using emu::act::setText;
using ft::List;
using ft::Strings;

class ListEditor : public ft::DialogTest {
protected:
    void TearDown() override {
        qf_StrListFree(&qf_listEditorResult);
        qf_StrListFree(&qf_listEditorCopy);
        ft::DialogTest::TearDown();
    }
    static Strings result() { return List::adopt(FdkCopyStrings(&qf_listEditorResult)).items(); }
};

TEST_F(ListEditor, EachButtonChangesTheListAsTheUserExpects) {
    // The list and selection it opens with, the buttons pressed (0 for a double click on the
    // selected entry), the answer typed into each prompt they raise, the list OK hands over and
    // the entry selected before OK.
    struct Case {
        Strings list;
        int selection;
        std::vector<int> buttons;
        std::optional<std::string> answer;
        Strings after;
        int selected;
        bool exists; // "This item already exists." was shown
    } cases[] = {
        {{"a", "b"}, 0, {3}, "c", {"a", "b", "c"}, 2, false},
        {{"a", "b"}, 0, {3}, "a", {"a", "b"}, 0, true},
        {{"a", "b"}, 0, {3}, "A", {"a", "b", "A"}, 2, false}, // names are compared by their bytes
        {{"a", "b"}, 0, {3}, std::nullopt, {"a", "b"}, 0, false},
        {{"a", "b"}, 1, {4}, "z", {"a", "z"}, 1, false},
        {{"a", "b"}, 1, {0}, "y", {"a", "y"}, 1, false},
        {{"a", "b"}, 1, {4}, "b", {"a", "b"}, 1, false}, // its own text: no change, no alert
        {{"a", "b"}, 1, {4}, "a", {"a", "b"}, 1, true},
        {{"a", "b", "c"}, 2, {5}, std::nullopt, {"a", "b"}, 1, false},
        {{"a", "b", "c"}, 1, {5}, std::nullopt, {"a", "c"}, 1, false},
        {{"a"}, 0, {5}, std::nullopt, {}, -1, false},
        {{"a", "b", "c"}, 0, {6}, std::nullopt, {"a", "b", "c"}, 0, false},
        {{"a", "b", "c"}, 2, {7}, std::nullopt, {"a", "b", "c"}, 2, false},
        {{"a", "b", "c"}, 1, {6}, std::nullopt, {"b", "a", "c"}, 0, false},
        {{"a", "b", "c"}, 1, {7, 7}, std::nullopt, {"a", "c", "b"}, 2, false},
    };
    for (const Case &c : cases) {
        emu::clearAlerts();
        std::vector<emu::DialogAction> actions;
        for (int b : c.buttons)
            actions.push_back(b == 0 ? doubleClick(2, c.selection) : click(b));
        int selected = -2;
        actions.push_back(inspect([&](FdkObjectId d) { selected = qf_GetItemState(d, 2); }));
        actions.push_back(click(8));
        emu::scriptDialog(1223, actions);
        bool prompts = c.buttons[0] == 3 || c.buttons[0] == 4 || c.buttons[0] == 0;
        if (prompts && c.answer)
            emu::scriptDialog(1222, {setText(3, *c.answer), click(4)});
        else if (prompts)
            emu::scriptDialog(1222, {click(5)});
        List entries(c.list);
        EXPECT_EQ(qf_EditStringList(1223, "Master Color List", entries.ptr(), c.selection, 1, 0, ""), 1);
        EXPECT_EQ(qf_dialogAccepted, 1);
        EXPECT_EQ(result(), c.after) << c.buttons[0] << " on " << c.selection;
        EXPECT_EQ(selected, c.selected) << c.buttons[0] << " on " << c.selection;
        EXPECT_EQ(ft::alertTexts(), c.exists ? Strings{"This item already exists."} : Strings{});
        EXPECT_EQ(entries.items(), c.list) << "the caller's list is left alone";
        qf_StrListFree(&qf_listEditorResult);
    }
}

TEST_F(ListEditor, ButtonsFollowTheNumberOfEntries) {
    // Edit, Delete, up, down after opening empty, after one Add and after a second Add; OK greyed.
    std::vector<std::vector<int>> sensitive;
    auto take = [&](FdkObjectId d) { sensitive.push_back({prop(d, 4, 1708), prop(d, 5, 1708), prop(d, 6, 1708), prop(d, 7, 1708)}); };
    std::string title, resource;
    int ok = -1;
    emu::scriptDialog(1223, {inspect(take), click(3), inspect(take), click(3), inspect(take),
                             inspect([&](FdkObjectId d) { ok = prop(d, 8, 1708); }), click(9)});
    emu::scriptDialog(1222, {setText(3, "Red"), click(4)});
    emu::scriptDialog(1222, {setText(3, "Blue"), click(4)});
    List none;
    EXPECT_EQ(qf_EditStringList(1223, "Master Color List", none.ptr(), -1, 3, 1, ""), 0);
    EXPECT_EQ(sensitive, (std::vector<std::vector<int>>{{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 1, 1}}));
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(lastDialog().resource, "QF_DIALOG_DDOWN_WIDE") << "the prompts take the editor's width";
    EXPECT_EQ(qf_listEditorDialog, 0u);
}

TEST_F(ListEditor, CancelAndTheCloseBoxHandNothingOver) {
    List earlier{"kept"};
    qf_listEditorResult = FdkCopyStrings(earlier.ptr());
    List entries{"a"};
    emu::scriptDialog(1223, {click(5), click(9)});
    EXPECT_EQ(qf_EditStringList(1223, "*", entries.ptr(), 0, 1, 0, ""), 0);
    EXPECT_EQ(qf_dialogAccepted, 0);
    EXPECT_EQ(result(), (Strings{"kept"}));

    // OK, then an editor closed with its close box: the second run answers Cancel.
    qf_StrListFree(&qf_listEditorResult);
    emu::scriptDialog(1223, {click(8)});
    EXPECT_EQ(qf_EditStringList(1223, "*", entries.ptr(), 0, 1, 0, ""), 1);
    qf_StrListFree(&qf_listEditorResult);
    emu::scriptDialog(1223, {click(5), closeBox()});
    EXPECT_EQ(qf_EditStringList(1223, "*", entries.ptr(), 0, 1, 0, ""), 0);
    EXPECT_EQ(qf_dialogAccepted, 0);
    EXPECT_EQ(result(), Strings{});
}

TEST_F(ListEditor, AScrollListOfAnotherDialogIsEditedInIt) {
    FdkObjectId other = FdkOpenResource(43, "vexa_Dialog_SelfTest");
    List start{"one", "two"};
    qf_SetListLabels(other, 7, start.ptr());
    emu::scriptDialog(1223, {click(7), click(8)});
    qf_EditListItemEntries(other, 7, "Entries", "");
    EXPECT_EQ(entries(other, 7), (Strings{"two", "one"}));
    EXPECT_EQ(result(), Strings{}) << "the result went into the list";
    emu::scriptDialog(1223, {click(5), click(9)});
    qf_EditListItemEntries(other, 7, "Entries", "");
    EXPECT_EQ(entries(other, 7), (Strings{"two", "one"}));
    qf_CloseDialog(other);

    // The list editor's result becomes an attribute's values.
    FdkObjectId ch1 = docs::openFixture("ch1.fm");
    List values{"draft", "final"};
    qf_listEditorResult = FdkCopyStrings(values.ptr());
    qf_SetElementAttrByKind(ch1, "Chapter", "status", 0, "", 5);
    FdkObjectId chapter = docs::element(ch1, "Chapter");
    FdkAttributes attrs = FdkGetAttributes(ch1, chapter);
    Strings got;
    for (uint32_t i = 0; i < attrs.len; i++)
        if (std::string(attrs.val[i].name) == "status")
            got = List::adopt(FdkCopyStrings(&attrs.val[i].values)).items();
    FdkFreeAttributes(&attrs);
    EXPECT_EQ(got, (Strings{"draft", "final"}));
    FdkClose(ch1, 1);
}

} // namespace
