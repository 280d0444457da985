// The colour list edited on its own (saved to both files) and from the XPath editor (only the
// held document changes), with a read-only master and a save that fails.
#include <sys/stat.h>

#include <string>

#include "editor_test.h"

namespace {

using namespace emu::act;

// Every Color element of the held document's colour list.
const char *const kColors = "//ColorList/Color";

class ColorList : public EditorTest {
protected:
    // The colours stored in a settings file, in order.
    static Values colorsIn(const std::string &path) {
        std::string text = docs::readFile(path);
        // Only the text between the ColorList element and the XPathHistory element is read. If
        // ColorList is missing, from is npos, the search finds nothing and the list is empty.
        size_t from = text.find("<element tag=\"ColorList\""), to = text.find("<element tag=\"XPathHistory\"");
        Values out;
        for (size_t at = text.find("<run t=\"", from); at != std::string::npos && at < to; at = text.find("<run t=\"", at + 1))
            out.push_back(text.substr(at + 8, text.find('"', at + 8) - at - 8));
        return out;
    }
    static emu::DialogAction captureList(Values &into) {
        // List 2 of the colour dialog holds the colours.
        return inspect([&into](FdkObjectId d) { into = entries(d, 2); });
    }
    static std::string native(std::string path) {
        for (char &c : path)
            if (c == '\\')
                c = '/';
        return path;
    }
};

const Values kShipped = {"Black", "White", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow"};

TEST_F(ColorList, OnItsOwnOkSavesBothFilesAndCancelNothing) {
    // Dialog 1223 is the colour list. Item 3 adds the colour typed at the prompt, 5 removes the
    // selected colour, 8 is OK and 9 is Cancel.
    emu::scriptDialog(1223, {click(3), click(5), click(9)});
    answerPrompts({std::string("Orange")});
    vexa_EditMasterColorList(0);
    EXPECT_EQ(colorsIn(master), kShipped) << "Cancel";

    // Stored with blanks around it, a colour comes back trimmed.
    docs::writeFile(master, replaced(shippedText(), "<run t=\"Red\" />", "<run t=\"  Red \" />"));
    Values shownList;
    emu::scriptDialog(1223, {captureList(shownList), click(5), click(3), click(8)});
    answerPrompts({std::string("Orange")});
    vexa_EditMasterColorList(0);
    EXPECT_EQ(shownList, kShipped);
    // Item 5 removed "Black" and item 3 appended "Orange", and "  Red " is written back trimmed.
    Values expected = {"White", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow", "Orange"};
    EXPECT_EQ(colorsIn(master), expected);
    EXPECT_EQ(colorsIn(local), expected);
    EXPECT_EQ(vexa_mainSettingsDoc, 0u);
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_FIRST_OPEN_DOC), 0) << "the settings document is released";
}

TEST_F(ColorList, AFailedSaveShowsTheEditedListAgain) {
    Values again;
    emu::scriptDialog(1223, {click(3), inspect([](FdkObjectId) { emu::injectFailure("FdkSave", 1, FDK_E_BAD_ARGUMENT); }),
                             click(8)});
    answerPrompts({std::string("Orange")});
    emu::scriptDialog(1223, {captureList(again), click(8)});
    vexa_EditMasterColorList(0);
    EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_38"));
    EXPECT_EQ(again.back(), "Orange") << "the edits are still there";
    EXPECT_EQ(colorsIn(master).back(), "Orange") << "saved by the second OK";
    EXPECT_EQ(colorsIn(local).back(), "Orange");
}

TEST_F(ColorList, AReadOnlyMasterShowsTheListWithoutOk) {
    ASSERT_EQ(::chmod(native(master).c_str(), 0444), 0);
    int ok = -1;
    emu::scriptDialog(1223, {inspect([&](FdkObjectId d) { ok = FdkGetInt(0, FdkGetDialogItemId(d, 8), FDK_P_ITEM_SENSITIVE); }),
                             click(9)});
    vexa_EditMasterColorList(0);
    ::chmod(native(master).c_str(), 0644);
    EXPECT_TRUE(shown("VEXA_MSG_GEN_35"));
    EXPECT_EQ(ok, 0);

    // Another settings editor open: nothing is shown but the guard.
    emu::clearAlerts();
    // Any other open settings editor blocks this one; only the guard's alert appears.
    vexa_attributeLibraryDialog = 1;
    vexa_EditMasterColorList(0);
    vexa_attributeLibraryDialog = 0;
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_NE(emu::alerts()[0].text.find("Only one main settings editor may be open"), std::string::npos);
}

TEST_F(ColorList, FromTheXPathEditorOnlyTheHeldDocumentChanges) {
    // The document is held the way the XPath editor holds it. Argument 1 edits it in place and
    // saves neither file.
    vexa_mainSettingsDoc = vexa_OpenMainSettingsDoc(0, 1, 1);
    FdkObjectId held = vexa_mainSettingsDoc;
    emu::scriptDialog(1223, {click(3), click(8)});
    answerPrompts({std::string("Orange")});
    vexa_EditMasterColorList(1);
    EXPECT_EQ(vexa_mainSettingsDoc, held) << "still held for the editor";
    EXPECT_EQ(values(kColors).back(), "Orange");
    EXPECT_EQ(colorsIn(master), kShipped) << "the editor saves or discards it";
    vexa_ReleaseMainSettingsDoc();
}

} // namespace
