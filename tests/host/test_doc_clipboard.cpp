// Copy, cut and paste of whole elements and of text through the clipboard.
#include "support/doc_builder.h"
#include "support/emu_test.h"

namespace {

class DocClipboardTest : public EmuTest {};

TEST_F(DocClipboardTest, ElementsAndTextTravelThroughTheClipboard) {
    FdkObjectId doc = docs::fromXml("<Doc><A>one</A><B>two</B></Doc>");
    FdkObjectId root = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_HIGHEST_ELEMENT);
    FdkObjectId a = docs::element(doc, "A"), b = docs::element(doc, "B");
    FdkElementRange whole{{root, a, 0}, {root, b, 0}};
    FdkSetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION, &whole);
    ASSERT_EQ(FdkCutSelection(doc, 2), 0);
    EXPECT_EQ(docs::element(doc, "A"), 0u);
    FdkElementRange end{{root, 0, 0}, {root, 0, 0}};
    FdkSetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION, &end);
    ASSERT_EQ(FdkPasteClipboard(doc, 0), 0);
    FdkObjectId moved = docs::element(doc, "A");
    EXPECT_EQ(FdkGetId(doc, moved, FDK_P_ELEM_PREV_SIBLING), b);
    EXPECT_EQ(docs::textOf(doc, moved), "one");
    // text: copied from the selection, pasted at the end of the text selection
    FdkTextRange r = FdkGetTextRange(doc, b, FDK_P_ELEM_TEXT_RANGE);
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &r);
    ASSERT_EQ(FdkCopySelection(doc, 0), 0);
    FdkTextRange after{r.end, r.end};
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &after);
    ASSERT_EQ(FdkPasteClipboard(doc, 0), 0);
    EXPECT_EQ(docs::textOf(doc, b), "twotwo");
    // nothing selected: nothing to copy
    FdkElementRange none{};
    FdkSetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION, &none);
    EXPECT_NE(FdkCopySelection(doc, 0), 0);
}

} // namespace
