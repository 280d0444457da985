// The attribute library run as the user does: attributes and values added, replaced, deleted and
// moved, names kept unique, OK saving both files.
#include <sys/stat.h>

#include <string>

#include "editor_test.h"

namespace {

using namespace emu::act;

// Fixture for the attribute library tests. TearDown zeroes the library's dialog handle before the
// base teardown runs, because the handle is a global that outlives each test.
class AttributeLibrary : public EditorTest {
protected:
    void TearDown() override {
        vexa_attributeLibraryDialog = 0;
        EditorTest::TearDown();
    }
    // Reads the item's sensitivity flag: 1 while the item is usable, 0 once it is greyed, as the
    // empty-library test expects for every button.
    static int sensitive(FdkObjectId d, int item) { return FdkGetInt(0, FdkGetDialogItemId(d, item), FDK_P_ITEM_SENSITIVE); }
};

// The whole table is played in one run of the library dialog. Each step's actions are followed by
// a snapshot, so each row's expectations describe the state left by all the rows before it. For
// example, " platform " is trimmed and appended at index 3 with no value selected, and " audience
// " is refused as a duplicate with the list unchanged.
TEST_F(AttributeLibrary, EachStepChangesTheLibraryAndKeepsNamesUnique) {
    // One step: what the user does, the answer typed into the prompt it raises (none: no prompt),
    // then the attribute names, the values of the selected attribute, the selections, and the
    // message shown (null: none).
    struct Step {
        std::vector<emu::DialogAction> actions;
        std::optional<std::string> answer;
        Values names, values;
        // Expected selections in list items 3 (attributes) and 10 (values); -1 means nothing is
        // selected, as for a new attribute with no values.
        int a, v;
        const char *message;
    } steps[] = {
        {{}, std::nullopt, {"audience", "product", "status"}, {"beginner", "expert"}, 0, 0, nullptr},
        {{click(4)}, " platform ", {"audience", "product", "status", "platform"}, {}, 3, -1, nullptr},
        {{click(4)}, " audience ", {"audience", "product", "status", "platform"}, {}, 3, -1, "VEXA_MSG_STGS_EDIT_1"},
        {{click(5)}, "os", {"audience", "product", "status", "os"}, {}, 3, -1, nullptr},
        {{click(11)}, "linux", {"audience", "product", "status", "os"}, {"linux"}, 3, 0, nullptr},
        {{click(11)}, "Linux", {"audience", "product", "status", "os"}, {"linux", "Linux"}, 3, 1, nullptr},
        {{click(11)}, "A", {"audience", "product", "status", "os"}, {"linux", "Linux", "A"}, 3, 2, nullptr},
        {{click(11)}, "linux", {"audience", "product", "status", "os"}, {"linux", "Linux", "A"}, 3, 2, "VEXA_MSG_STGS_EDIT_1"},
        {{click(12)}, "A", {"audience", "product", "status", "os"}, {"linux", "Linux", "A"}, 3, 2, "VEXA_MSG_STGS_EDIT_1"},
        {{doubleClick(10, 1)}, "unix", {"audience", "product", "status", "os"}, {"linux", "unix", "A"}, 3, 1, nullptr},
        {{click(14)}, std::nullopt, {"audience", "product", "status", "os"}, {"unix", "linux", "A"}, 3, 0, nullptr},
        {{click(7)}, std::nullopt, {"audience", "product", "os", "status"}, {"unix", "linux", "A"}, 2, 0, nullptr},
        {{click(13)}, std::nullopt, {"audience", "product", "os", "status"}, {"linux", "A"}, 2, 0, nullptr},
        {{pick(3, 3), click(6)}, std::nullopt, {"audience", "product", "os"}, {"linux", "A"}, 2, 0, nullptr},
        {{pick(3, 1)}, std::nullopt, {"audience", "product", "os"}, {"A", "B"}, 1, 0, nullptr},
    };
    // Actions and prompt answers pile up over all steps, because one call to
    // vexa_OpenAttributeLibrary consumes them all, each prompt taking the next answer in order.
    std::vector<emu::DialogAction> actions;
    std::vector<std::optional<std::string>> answers;
    struct Seen {
        Values names, values;
        // -2 tells a snapshot that never ran apart from a real selection of -1.
        int a = -2, v = -2;
        // A running total of alerts; a step's own message count is its total minus the previous
        // step's.
        size_t alerts = 0;
    };
    std::vector<Seen> seen(std::size(steps));
    for (size_t i = 0; i < std::size(steps); i++) {
        actions.insert(actions.end(), steps[i].actions.begin(), steps[i].actions.end());
        // Only steps that raise a prompt push an answer, which keeps the answer queue aligned with
        // the prompts actually raised.
        if (steps[i].answer)
            answers.push_back(steps[i].answer);
        // i is captured by value so each snapshot fills its own slot, while seen is captured by
        // reference.
        actions.push_back(inspect([&, i](FdkObjectId d) {
            seen[i] = {entries(d, 3), entries(d, 10), qf_GetItemState(d, 3), qf_GetItemState(d, 10), emu::alerts().size()};
        }));
    }
    // OK ends the script and saves, which the checks on master and local below rely on.
    actions.push_back(click(16));
    emu::scriptDialog(2, actions);
    answerPrompts(answers);
    // The dialog script and answers must be queued before this call, which plays them.
    vexa_OpenAttributeLibrary(0);
    for (size_t i = 0; i < std::size(steps); i++) {
        const Step &s = steps[i];
        EXPECT_EQ(seen[i].names, s.names) << "step " << i;
        EXPECT_EQ(seen[i].values, s.values) << "step " << i;
        EXPECT_EQ(seen[i].a, s.a) << "step " << i;
        EXPECT_EQ(seen[i].v, s.v) << "step " << i;
        size_t before = i ? seen[i - 1].alerts : 0;
        EXPECT_EQ(seen[i].alerts - before, s.message ? 1u : 0u) << "step " << i;
        // The guard keeps alerts()[before] from being read when no new alert was raised.
        if (s.message && seen[i].alerts > before) {
            std::string english = vexa_EnglishMessageText(s.message);
            // Only the message's first line is compared, since the English text may continue past
            // a line break.
            EXPECT_NE(emu::alerts()[before].text.find(english.substr(0, english.find('\n'))), std::string::npos) << "step " << i;
        }
    }
    // The renamed "os" is saved; "unix" is not, because the step that selected it deleted it.
    std::string saved = docs::readFile(master);
    EXPECT_NE(saved.find("<run t=\"os\" />"), std::string::npos);
    EXPECT_EQ(saved.find("<run t=\"unix\" />"), std::string::npos);
    EXPECT_NE(docs::readFile(local).find("<run t=\"os\" />"), std::string::npos);
    // After OK, both the settings document and the dialog handle are released to 0.
    EXPECT_EQ(vexa_mainSettingsDoc, 0u);
    EXPECT_EQ(vexa_attributeLibraryDialog, 0u);
}

TEST_F(AttributeLibrary, DeletingEveryAttributeEmptiesBothListsAndCancelKeepsTheFile) {
    std::string before = docs::readFile(master);
    std::vector<int> greyed;
    Values names = {"x"}, values = {"x"};
    // Deleting the last of three attributes selects the new last one (index 1); two more deletes
    // empty the list before Cancel (17).
    emu::scriptDialog(2, {pick(3, 2), click(6), inspect([&](FdkObjectId d) { greyed.push_back(qf_GetItemState(d, 3)); }),
                          click(6), click(6), inspect([&](FdkObjectId d) {
                              names = entries(d, 3);
                              values = entries(d, 10);
                              // Add, delete, value and move buttons; each is expected to be greyed
                              // once nothing is left to act on.
                              for (int item : {5, 6, 11, 12, 13, 7, 8, 14, 15})
                                  greyed.push_back(sensitive(d, item));
                          }),
                          click(17)});
    vexa_OpenAttributeLibrary(0);
    // The first entry is the selection index, the rest are sensitivities.
    EXPECT_EQ(greyed, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0})) << "the new last attribute selected, then all greyed";
    EXPECT_EQ(names, Values{});
    EXPECT_EQ(values, Values{});
    // Cancel leaves the master byte for byte and no document open.
    EXPECT_EQ(docs::readFile(master), before);
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_FIRST_OPEN_DOC), 0) << "released unsaved";
}

// With the prepare-only argument 1, each dialog is built but no settings document is held, since
// only its labels are read.
TEST_F(AttributeLibrary, PrepareOnlyLeavesTheDialogsButHoldsNothing) {
    // The dialog-strings builder reads the labels of the prepared dialogs.
    struct Case {
        void (*open)();
        FdkObjectId *dialog;
        int item;
        const char *label;
    } cases[] = {
        {[] { vexa_OpenAttributeLibrary(1); }, &vexa_attributeLibraryDialog, 2, "Attributes:"},
        {[] { vexa_OpenSchemeOptionsDialog(0, 1); }, &vexa_schemeOptionsDialog, 7,
         "Consider whitespace as an attribute value delimiter"},
    };
    for (const Case &c : cases) {
        c.open();
        ASSERT_NE(*c.dialog, 0u) << c.label;
        char *label = FdkGetString(0, FdkGetDialogItemId(*c.dialog, c.item), FDK_P_LABEL);
        EXPECT_STREQ(label, c.label) << "without its padding";
        FdkFreeString(label);
        EXPECT_EQ(vexa_mainSettingsDoc, 0u);
        EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_FIRST_OPEN_DOC), 0);
        *c.dialog = qf_CloseDialog(*c.dialog);
    }
    EXPECT_TRUE(emu::alerts().empty());
}

TEST_F(AttributeLibrary, GuardsReadOnlyMasterAndAMissingLibrary) {
    // A nonzero classic editor handle makes the open refuse with the one-editor alert instead of
    // showing the dialog.
    vexa_classicEditorDialog = 1;
    vexa_OpenAttributeLibrary(0);
    vexa_classicEditorDialog = 0;
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_NE(emu::alerts()[0].text.find("Only one main settings editor may be open"), std::string::npos);

    // chmod takes the native path, so backslashes become slashes first.
    std::string native = master;
    for (char &c : native)
        if (c == '\\')
            c = '/';
    ASSERT_EQ(::chmod(native.c_str(), 0444), 0);
    int ok = -1;
    // With the master read-only, OK (16) is greyed; the close box ends the dialog.
    emu::scriptDialog(2, {inspect([&](FdkObjectId d) { ok = sensitive(d, 16); }), closeBox()});
    vexa_OpenAttributeLibrary(0);
    ::chmod(native.c_str(), 0644);
    EXPECT_TRUE(shown("VEXA_MSG_GEN_35"));
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(vexa_mainSettingsDoc, 0u) << "the close box releases the document";

    // The shipped text with the AttributeList element renamed leaves the master with no library to
    // open.
    docs::writeFile(master, replaced(shippedText(), "<element tag=\"AttributeList\">", "<element tag=\"XPathHistory\">"));
    // Clearing alerts ensures the GEN_5 check can only match a message from this open.
    emu::clearAlerts();
    emu::scriptDialog(2, {click(17)});
    vexa_OpenAttributeLibrary(0);
    EXPECT_TRUE(shown("VEXA_MSG_GEN_5"));
}

} // namespace
