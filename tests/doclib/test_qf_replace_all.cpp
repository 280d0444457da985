// Replace all: cases, flows, the selection kept, refusals and the limit of replacements.
#include <string>

#include "doclib/qf_replace_all.h"
#include "doclib/qf_text_cells.h"
#include "doclib_fixture.h"

namespace {

std::string unstructured(const std::string &paragraphs, const std::string &otherFlow = "") {
    return "<vexa-document version=\"1\"><flow name=\"A\" main=\"1\" structured=\"0\">" + paragraphs + "</flow>" +
           otherFlow + "</vexa-document>";
}

// Builds one paragraph holding one run. The text goes into an attribute as it stands, so callers
// pass plain words without quotes or markup.
std::string pgf(const std::string &text) { return "<paragraph><run t=\"" + text + "\"/></paragraph>"; }

class ReplaceAll : public DoclibTest {
protected:
    // Joins the text of each paragraph in the flow's first frame with "|", and flow 0 means the
    // main flow. For example, paragraphs "cat Cat" and "a catalog" give "cat Cat|a catalog". Text
    // in any later frame is not read.
    std::string flowText(FdkObjectId doc, FdkObjectId flow = 0) {
        if (!flow)
            flow = FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW);
        std::string out;
        FdkObjectId frame = FdkGetId(doc, flow, FDK_P_FLOW_FIRST_FRAME);
        for (FdkObjectId p = FdkGetId(doc, frame, FDK_P_FRAME_FIRST_PGF); p; p = FdkGetId(doc, p, FDK_P_PGF_NEXT))
            out += (out.empty() ? "" : "|") + str(qf_GetText(doc, p, -1, 0, 0));
        return out;
    }
};

TEST_F(ReplaceAll, CasesTable) {
    // count is what qf_ReplaceAll must return and after is the flow text that follows. With
    // matchCase 0, "cat" hits "cat", "Cat" and the start of "catalog", giving 3. With 1, "Cat" is
    // left alone, giving 2. An empty search replaces nothing.
    struct Case {
        const char *search, *replacement;
        int matchCase, count;
        const char *after;
    } cases[] = {
        {"cat", "dog", 0, 3, "dog dog|a dogalog"},
        {"cat", "dog", 1, 2, "dog Cat|a dogalog"},
        {"cat", "catcat", 0, 3, "catcat catcat|a catcatalog"}, // the search goes on behind a replacement
        {"cat", "", 1, 2, " Cat|a alog"},
        {"t C", "t-c", 1, 1, "cat-cat|a catalog"},
        {"dog", "x", 0, 0, "cat Cat|a catalog"},
        {"", "x", 0, 0, "cat Cat|a catalog"},
    };
    for (const Case &c : cases) {
        // Each case gets a fresh document, so every case starts from the same two paragraphs.
        FdkObjectId doc = docs::fromText(unstructured(pgf("cat Cat") + pgf("a catalog")));
        EXPECT_EQ(qf_ReplaceAll(doc, 0, c.search, c.replacement, c.matchCase), c.count) << c.search << c.replacement;
        EXPECT_EQ(flowText(doc), c.after) << c.search << " -> " << c.replacement;
        FdkClose(doc, 1);
    }
}

TEST_F(ReplaceAll, OneFlowOnlySelectionKeptLastHitShownAndAFlowWithoutText) {
    std::string notes = "<flow name=\"Notes\" structured=\"0\">" + pgf("cat notes") + "</flow>";
    FdkObjectId doc = docs::fromText(unstructured(pgf("one cat") + pgf("two"), notes));
    FdkObjectId main = FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW);
    FdkObjectId other = FdkGetId(doc, main, FDK_P_FLOW_NEXT);
    FdkObjectId two = FdkGetId(doc, FdkGetId(doc, FdkGetId(doc, main, FDK_P_FLOW_FIRST_FRAME), FDK_P_FRAME_FIRST_PGF),
                               FDK_P_PGF_NEXT);
    // The selection covers offsets 1 to 2 of paragraph "two" in the main flow. A replacement in
    // another flow must leave it exactly there.
    FdkTextRange sel{{two, 1}, {two, 2}};
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &sel);
    // The last hit is brought into view once, so exactly one more scroll is expected.
    uint64_t scrolls = emu::scrollCount();
    // The flow argument names the Notes flow. Only its "cat" counts, and the main flow's "one cat"
    // stays as it is.
    EXPECT_EQ(qf_ReplaceAll(doc, other, "cat", "dog", 0), 1);
    EXPECT_EQ(flowText(doc, other), "dog notes");
    EXPECT_EQ(flowText(doc), "one cat|two");
    FdkTextRange now = FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION);
    EXPECT_EQ(now.beg.objId, two);
    EXPECT_EQ(now.beg.offset, 1);
    EXPECT_EQ(now.end.offset, 2);
    EXPECT_EQ(emu::scrollCount(), scrolls + 1);
    FdkClose(doc, 1);

    // A structured flow without an element holds no paragraph to start from.
    doc = docs::fromText("<vexa-document version=\"1\"><flow name=\"A\" main=\"1\" structured=\"1\"/></vexa-document>");
    EXPECT_EQ(qf_ReplaceAll(doc, 0, "a", "b", 0), 0);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_EQ(emu::alerts()[0].text, "Could not find a starting point for the search. Cannot continue.");
    FdkClose(doc, 1);
}

// The first paragraph uses inset "i", which is marked locked, so its "cat" is skipped and only
// "cat free" is replaced.
TEST_F(ReplaceAll, LockedTextIsPassedOver) {
    FdkObjectId doc = docs::fromText("<vexa-document version=\"1\"><text-insets><inset name=\"i\" locked=\"1\"/>"
                                     "</text-insets><flow name=\"A\" main=\"1\" structured=\"0\">"
                                     "<paragraph inset=\"i\"><run t=\"cat locked\"/></paragraph>" +
                                     pgf("cat free") + "</flow></vexa-document>");
    EXPECT_EQ(qf_ReplaceAll(doc, 0, "cat", "dog", 0), 1);
    EXPECT_EQ(flowText(doc), "cat locked|dog free");
    FdkClose(doc, 1);
}

TEST_F(ReplaceAll, StopsAtTheLimit) {
    // Builds QF_REPLACE_ALL_MAX + 5 paragraphs of "x". The replacement stops at the limit, so the
    // last five stay "x".
    std::string many;
    for (int i = 0; i < QF_REPLACE_ALL_MAX + 5; i++)
        many += pgf("x");
    FdkObjectId doc = docs::fromText(unstructured(many));
    EXPECT_EQ(qf_ReplaceAll(doc, 0, "x", "y", 1), QF_REPLACE_ALL_MAX);
    std::string text = flowText(doc);
    EXPECT_EQ(text.substr(0, 4), "y|y|");
    // The last 11 characters are "y|x|x|x|x|x": the final replaced paragraph, then the five left
    // over.
    EXPECT_EQ(text.substr(text.size() - 11), "y|x|x|x|x|x");
    FdkClose(doc, 1);
}

} // namespace
