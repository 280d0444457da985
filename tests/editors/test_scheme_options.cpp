// The advanced options of a classic and of an XPath scheme, and moving a scheme to another
// category, run from the scheme editors as the user does.
#include <string>

#include "coloring/vexa_coloring_engine.h"
#include "doclib/qf_elements.h"
#include "doclib/qf_ranges.h"
#include "editor_test.h"

namespace {

using namespace emu::act;

// Every option element of the Drafts coloring scheme's settings, in document order.
const char *const kDraftsSettings = "//ColoringSchemes/Scheme[SchemeSettings/Name='Drafts']/SchemeSettings/*";

class SchemeOptions : public EditorTest {
protected:
    // Tests set these dialog globals directly, so clearing them keeps a later test from seeing a
    // dialog as open.
    void TearDown() override {
        vexa_xpathEditorDialog = 0;
        vexa_schemeOptionsDialog = 0;
        EditorTest::TearDown();
    }
    // The option elements of a scheme's settings, "Tag=text" in document order.
    static Values settings(const char *query) {
        Values out;
        // Found elements arrive as integers and are cast back to element ids. Each tag and text is
        // freed once it has been copied.
        FdkInts found = xpath_FindAll(vexa_mainSettingsDoc, 0, query, 0, nullptr, 0);
        for (uint32_t i = 0; i < found.len; i++) {
            FdkObjectId e = static_cast<FdkObjectId>(found.val[i]);
            char *tag = qf_GetElementTag(vexa_mainSettingsDoc, e, 0);
            char *text = qf_GetElementText(vexa_mainSettingsDoc, e, 0, 0, 0, 0);
            out.push_back(std::string(tag) + "=" + text);
            qf_StrFree(&tag);
            qf_StrFree(&text);
        }
        FdkFreeInts(&found);
        return out;
    }
    static void deleteFirst(const char *query) {
        // Deletes the first element the query finds.
        FdkDeleteObject(vexa_mainSettingsDoc, xpath_FindFirst(vexa_mainSettingsDoc, 0, query, nullptr, nullptr, 0));
    }
    static emu::DialogAction captureSettings(const char *query, Values &into) {
        return inspect([query, &into](FdkObjectId) { into = settings(query); });
    }
    // Check box states and sensitivity of items 5 to 8, and the comment, as the dialog opens.
    static emu::DialogAction captureDialog(std::string &title, std::string &boxes, std::string &comment) {
        return inspect([&](FdkObjectId d) {
            title = Str(FdkGetString(0, d, FDK_P_LABEL));
            boxes.clear();
            for (int item = 5; item <= 8; item++)
                boxes += std::to_string(qf_GetItemState(d, item)) +
                         (FdkGetInt(0, FdkGetDialogItemId(d, item), FDK_P_ITEM_SENSITIVE) ? "" : "-");
            comment = Str(qf_GetItemText(d, 10, ""));
        });
    }
    // Owns a string returned by the host calls and frees it with FdkFreeString when the temporary
    // ends. A null string reads as "".
    struct Str {
        char *p;
        explicit Str(char *owned) : p(owned) {}
        ~Str() { FdkFreeString(p); }
        operator std::string() const { return p ? p : ""; }
    };
};

TEST_F(SchemeOptions, AClassicSchemeSavesItsFourOptionsAndItsComment) {
    std::string title, boxes, comment;
    Values after;
    // Dialog 1 is the classic editor, and dialog 7 is the options dialog that item 18 opens on the
    // picked scheme, "Drafts". Both scripts are queued before the editor opens.
    emu::scriptDialog(1, {pick(11, "Coloring"), pick(12, 1), click(18), captureSettings(kDraftsSettings, after),
                          click(57)});
    // Items 5, 6 and 8 are clicked, item 10 gets a two-line comment, and item 11 closes the
    // dialog, writing back. Three options become True and the unclicked one is written False.
    emu::scriptDialog(7, {captureDialog(title, boxes, comment), click(5), click(6), click(8),
                          setText(10, "line one\nline two"), click(11)});
    vexa_OpenClassicSchemeEditor(0);
    EXPECT_EQ(title, "Advanced Options: Drafts");
    EXPECT_EQ(boxes, "0000") << "every option off, all sensitive";
    EXPECT_EQ(comment.substr(0, 22), "Draft content red and ");
    EXPECT_EQ(after, (Values{"Name=Drafts", "SpaceDelimitedVals=False", "IncludeEDDDefaults=True",
                             "IgnoreCaseSensitivity=True", "ProcessAllFlows=True", "Comment=line one\nline two"}));
    EXPECT_EQ(vexa_schemeOptionsDialog, 0u);
    // The classic path leaves vexa_optionsForXPath at 0.
    EXPECT_EQ(vexa_optionsForXPath, 0);
}

TEST_F(SchemeOptions, ALongCommentIsWrittenBackWholeAndAMissingOneIsInsertedFirst) {
    // The comment is 300 characters long, and the test checks that it is shown and written back
    // whole.
    std::string longComment(300, 'c'), shownComment;
    Values whole, after;
    std::string title, boxes;
    const char *comment = "//Scheme[SchemeSettings/Name='Drafts']/SchemeSettings/Comment";
    // Drafts' comment is set to the long text before item 18 first opens the options. The comment
    // is then deleted and the options are opened again.
    emu::scriptDialog(1, {pick(11, "Coloring"), pick(12, 1), inspect([&](FdkObjectId) {
                              FdkObjectId c = xpath_FindFirst(vexa_mainSettingsDoc, 0, comment, nullptr, nullptr, 0);
                              qf_SetElementText(vexa_mainSettingsDoc, c, longComment.c_str(), QF_LOC_CONTENT);
                          }),
                          click(18), captureSettings(comment, whole), inspect([&](FdkObjectId) { deleteFirst(comment); }),
                          click(18), captureSettings(kDraftsSettings, after), click(57)});
    // The first options script records what the dialog shows; both scripts just close with item
    // 11.
    emu::scriptDialog(7, {captureDialog(title, boxes, shownComment), click(11)});
    emu::scriptDialog(7, {click(11)});
    vexa_OpenClassicSchemeEditor(0);
    EXPECT_EQ(shownComment, longComment);
    EXPECT_EQ(whole, Values{"Comment=" + longComment});
    ASSERT_EQ(after.size(), 6u);
    // With the Comment element missing, the second close inserts it empty, ahead of the other five
    // settings.
    EXPECT_EQ(after[0], "Comment=") << "inserted as the first child";
}

TEST_F(SchemeOptions, AnXPathSchemeLeavesTheGreyedOptionsAsTheyWere) {
    // The XPath editor's items stand in an editor dialog showing the XPath tree's coloring scheme.
    Values before, after;
    std::string title, boxes, comment;
    const char *query = "//SchemeCategories_XPath//ColoringSchemes/Scheme/SchemeSettings/*";
    vexa_mainSettingsDoc = vexa_OpenMainSettingsDoc(0, 1, 1);
    // The test opens this dialog resource itself and sets it as vexa_xpathEditorDialog. Items 3,
    // 10 and 12 then get the category, kind and selected scheme.
    FdkObjectId dlg = FdkOpenResource(43, "kdr_Dialog_SchemeEditor");
    vexa_xpathEditorDialog = dlg;
    qf_SetItemText(dlg, 3, "Sample book (XPath)", "");
    qf_SetItemText(dlg, 10, "Coloring", "");
    FdkStrings names{0, nullptr};
    qf_StrListAppend(&names, "Draft sections");
    qf_SetListLabels(dlg, 12, &names);
    qf_StrListFree(&names);
    qf_SetItemState(dlg, 12, 0);
    // Both hidden options set, so that a save that wrote the unchecked boxes would show.
    for (const char *tag : {"IgnoreCaseSensitivity", "SpaceDelimitedVals"}) {
        std::string q = std::string("//SchemeCategories_XPath//ColoringSchemes/Scheme/SchemeSettings/") + tag;
        qf_SetElementText(vexa_mainSettingsDoc, xpath_FindFirst(vexa_mainSettingsDoc, 0, q.c_str(), nullptr, nullptr, 0),
                          "True", QF_LOC_CONTENT);
    }
    before = settings(query);
    // Item 5 is clicked once, turning its option from checked to unchecked, and item 11 closes the
    // dialog.
    emu::scriptDialog(7, {captureDialog(title, boxes, comment), click(5), click(11)});
    // Argument 1 runs the options for the XPath editor, after which vexa_optionsForXPath must be
    // 1.
    vexa_OpenSchemeOptionsDialog(1, 0);
    after = settings(query);
    EXPECT_EQ(title, "Advanced Options: Draft sections");
    EXPECT_EQ(boxes, "10-0-0") << "6 and 7 unchecked and greyed";
    EXPECT_EQ(vexa_optionsForXPath, 1);
    // The only expected change is the option item 5 cleared. Every other setting, the two greyed
    // True ones included, must be unchanged.
    before[2] = "IncludeEDDDefaults=False";
    EXPECT_EQ(after, before);
    EXPECT_EQ(before[3], "IgnoreCaseSensitivity=True");
    // The test opened both the dialog and the document, so it closes and releases them here.
    qf_CloseDialog(dlg);
    vexa_ReleaseMainSettingsDoc();
}

TEST_F(SchemeOptions, WithoutASelectedSchemeTheDialogIsNotShown) {
    // The scheme list is cleared inside the running editor and the options are opened directly.
    // With no scheme selected, VEXA_MSG_GEN_5 is shown and dialog 7 never appears.
    emu::scriptDialog(1, {pick(11, "Validation"), inspect([](FdkObjectId d) {
                              qf_SetItemState(d, 12, -1);
                              vexa_OpenSchemeOptionsDialog(0, 0);
                          }),
                          click(57)});
    vexa_OpenClassicSchemeEditor(0);
    EXPECT_TRUE(shown("VEXA_MSG_GEN_5"));
    EXPECT_EQ(vexa_schemeOptionsDialog, 0u);
}

class MoveScheme : public EditorTest {};

// Scheme names of one kind in one category, selected by the category's name.
const char *const kSampleColoring = "//SchemeCategory[CategorySettings/Name='Sample book']/ColoringSchemes/Scheme/SchemeSettings/Name";
const char *const kManualsColoring = "//SchemeCategory[CategorySettings/Name='Manuals']/ColoringSchemes/Scheme/SchemeSettings/Name";
const char *const kManualsValidation = "//SchemeCategory[CategorySettings/Name='Manuals']/ValidationSchemes/Scheme/SchemeSettings/Name";

// The user first makes the category "Manuals" and goes back to "Sample book".
std::vector<emu::DialogAction> withManuals(std::vector<emu::DialogAction> then) {
    // Item 5, answered "Manuals", adds the category; picking "Sample book" from pop-up 4 makes it
    // current again.
    std::vector<emu::DialogAction> actions = {click(5), pick(4, "Sample book")};
    actions.insert(actions.end(), then.begin(), then.end());
    return actions;
}

TEST_F(MoveScheme, AsksUntilTheCategoryExistsAndDoesNotHoldTheName) {
    Values sample, manuals, list, validation;
    int selected = -2, emptySelected = -2;
    // Item 15 moves the picked scheme "Drafts" to the category named at the prompt. Later the only
    // validation scheme is moved as well.
    emu::scriptDialog(1, withManuals({pick(11, "Coloring"), pick(12, 1), click(15), capture(kSampleColoring, sample),
                                      capture(kManualsColoring, manuals), inspect([&](FdkObjectId d) {
                                          list = entries(d, 12);
                                          selected = qf_GetItemState(d, 12);
                                      }),
                                      pick(11, "Validation"), click(15), capture(kManualsValidation, validation),
                                      inspect([&](FdkObjectId d) { emptySelected = qf_GetItemState(d, 12); }),
                                      click(57)}));
    // "Manuals" makes the category. "Nowhere" is no category (EDIT_3), and "Sample book" already
    // holds "Drafts" (EDIT_2), so the prompt asks again until "Manuals" moves it. The last
    // "Manuals" moves the validation scheme.
    answerPrompts({std::string("Manuals"), std::string("Nowhere"), std::string("Sample book"), std::string("Manuals"),
                   std::string("Manuals")});
    vexa_OpenClassicSchemeEditor(0);
    EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_3"));
    EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_2")) << "its own category holds its name";
    bool named = false;
    for (const auto &a : emu::alerts())
        named = named || a.text.find("\"Drafts\" already exists in the category \"Sample book\"") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(sample, (Values{"By audience"}));
    EXPECT_EQ(manuals, (Values{"Drafts"}));
    EXPECT_EQ(list, (Values{"By audience"}));
    EXPECT_EQ(selected, 0) << "the moved scheme was the last: the new last is selected";
    EXPECT_EQ(validation, (Values{"Allowed values"}));
    EXPECT_EQ(emptySelected, -1) << "the only scheme moved: nothing left to select";
    EXPECT_EQ(emu::counter("FdkPushClipboard"), emu::counter("FdkPopClipboard")) << "the user's clipboard is kept";
}

TEST_F(MoveScheme, AFailedPasteOrACancelLeavesTheSchemeWhereItWas) {
    Values sample, manuals;
    // The first move's paste fails, and the second move is cancelled at its prompt.
    emu::scriptDialog(1, withManuals({pick(11, "Coloring"), pick(12, 0), inspect([](FdkObjectId) {
                                          emu::injectFailure("FdkPasteClipboard", 1, FDK_E_BAD_ARGUMENT);
                                      }),
                                      click(15), click(15), capture(kSampleColoring, sample),
                                      capture(kManualsColoring, manuals), click(57)}));
    // "Manuals" makes the category and answers the failed move. The third answer cancels the
    // second move's prompt, after which VEXA_MSG_GEN_6 and vexa_runCancelled are expected.
    answerPrompts({std::string("Manuals"), std::string("Manuals"), std::string("\x1b")});
    vexa_OpenClassicSchemeEditor(0);
    EXPECT_TRUE(shown("VEXA_MSG_GEN_6"));
    EXPECT_EQ(vexa_runCancelled, 1);
    EXPECT_EQ(sample, (Values{"By audience", "Drafts"}));
    EXPECT_EQ(manuals, Values{});
    // Only the failed move reached the clipboard, pushing and popping it once.
    EXPECT_EQ(emu::counter("FdkPushClipboard"), 1u);
    EXPECT_EQ(emu::counter("FdkPopClipboard"), 1u);
}

} // namespace
