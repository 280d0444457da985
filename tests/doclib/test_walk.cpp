// The element walk: order, moves, skips, nested walks, list filters, deletion by type, counts.
#include <algorithm>
#include <string>
#include <vector>

#include "doclib/qf_attributes.h"
#include "foundation/qf_lists.h"
#include "doclib/qf_walk.h"
#include "doclib_test.h"
#include "host/emu/emu_control.h"

using doclib_test::root;
using doclib_test::tag;

namespace {

class WalkTest : public EmuTest {
protected:
    void SetUp() override {
        EmuTest::SetUp();
        doc = docs::openFixture("sample.fm");
        ASSERT_NE(doc, 0u);
    }
    void TearDown() override {
        FdkFreeInts(&qf_walkStateStack);
        EmuTest::TearDown();
    }
    // A whole-flow walk: each element with the move that reached it ("^" marks a climb).
    std::string walk(FdkObjectId start, void (*visit)(FdkObjectId, FdkObjectId) = nullptr) {
        std::string out;
        qf_walkEnabled = 1;
        qf_walkLastMove = QF_MOVE_DOWN;
        for (FdkObjectId e = start; e; e = qf_GetNextElementInOrder(doc, e)) {
            out += (out.empty() ? "" : " ") + std::string(qf_walkLastMove == QF_MOVE_UP ? "^" : "") + tag(doc, e);
            if (visit && qf_walkLastMove != QF_MOVE_UP)
                visit(doc, e);
        }
        return out;
    }
    FdkObjectId doc = 0;
};

TEST_F(WalkTest, VisitsNestedTableAndInlineElementsInDocumentOrderAndClimbsOnce) {
    EXPECT_EQ(walk(root(doc)),
              "Chapter Title # ^Title Para # Emphasis # ^Emphasis Index ^Para Para # ^Para "
              "Table TableTitle # ^TableTitle TableHead Row Cell # ^Cell Cell # ^Cell ^Row ^TableHead "
              "TableBody Row Cell # ^Cell Cell # ^Cell ^Row Row Cell # ^Cell Cell # ^Cell ^Row ^TableBody ^Table "
              "Para # XRef # ^Para ^Chapter");
}

TEST_F(WalkTest, StepRulesDisabledZeroIdsAndSkippedSubtrees) {
    FdkObjectId para = docs::element(doc, "Para");
    qf_walkEnabled = 0;
    EXPECT_EQ(qf_GetNextElementInOrder(doc, para), para);
    EXPECT_EQ(qf_GetNextTaggedElement(doc, para), para);
    qf_walkEnabled = 1;
    EXPECT_EQ(qf_GetNextElementInOrder(0, para), 0u);
    EXPECT_EQ(qf_GetNextTaggedElement(doc, 0), 0u);
    // a last move of 3 leaves the subtree out
    qf_walkLastMove = QF_MOVE_UP;
    EXPECT_EQ(qf_GetNextElementInOrder(doc, para), docs::element(doc, "Para", 1));
    EXPECT_EQ(qf_walkLastMove, QF_MOVE_NEXT);
    // tagged step from the Index marker (last child) climbs to Para, never to a text node
    qf_walkLastMove = QF_MOVE_DOWN;
    EXPECT_EQ(qf_GetNextTaggedElement(doc, docs::element(doc, "Index")), para);
    EXPECT_EQ(qf_walkLastMove, QF_MOVE_UP);
    FdkObjectId emphasis = docs::element(doc, "Emphasis");
    qf_walkLastMove = QF_MOVE_UP;
    EXPECT_EQ(qf_GetNextTaggedElement(doc, emphasis), docs::element(doc, "Index"));
    qf_walkLastMove = QF_MOVE_UP;
    EXPECT_EQ(qf_GetNextTaggedElement(doc, root(doc)), 0u);
}

TEST_F(WalkTest, TaggedWalkWithKnownDefinitionsStepsAlikeAndReadsEachTagOnce) {
    // The plain tagged walk, then the one that keeps the definitions' tags: the same elements.
    std::vector<FdkObjectId> plain, kept;
    qf_walkEnabled = 1;
    qf_walkLastMove = QF_MOVE_DOWN;
    for (FdkObjectId e = root(doc); e; e = qf_GetNextTaggedElement(doc, e))
        plain.push_back(e);
    QfTaggedDefs known{};
    std::vector<FdkObjectId> defs;
    qf_walkLastMove = QF_MOVE_DOWN;
    emu::countersReset();
    for (FdkObjectId e = root(doc); e; e = qf_GetNextTaggedElementKnown(doc, e, &known)) {
        kept.push_back(e);
        if (kept.size() == 1)
            continue; // where the walk starts: no step gave it
        FdkObjectId def = FdkGetId(doc, e, FDK_P_ELEM_DEF);
        EXPECT_EQ(known.def, def) << tag(doc, e);
        if (std::find(defs.begin(), defs.end(), def) == defs.end())
            defs.push_back(def);
    }
    EXPECT_EQ(known.def, 0u);
    EXPECT_EQ(kept, plain);
    EXPECT_GT(defs.size(), 8u) << "enough definitions to be kept in order";
    EXPECT_EQ(emu::counter("FdkGetString"), defs.size()) << "each definition's tag read once";
    EXPECT_EQ(known.defs.len, defs.size());
    qf_FreeTaggedDefs(&known);
    EXPECT_EQ(known.defs.len, 0u);
}

TEST_F(WalkTest, TaggedWalksStepAsTheWalkPassingOverUntaggedNodes) {
    // The tagged walks leave out reads whose answer they know (a text node's children, with the
    // kept record the way back up and a first child read through it): each must give the elements and moves of the plain walk that
    // passes over untagged nodes, also where the caller skips subtrees or starts elsewhere with
    // the same record.
    auto reference = [&](FdkObjectId e) {
        do
            e = qf_GetNextElementInOrder(doc, e);
        while (e && !qf_IsTaggedElementKnown(doc, e, nullptr));
        return e;
    };
    QfTaggedDefs known{};
    struct Case {
        FdkObjectId start;
        int skipEvery; // the caller sets the last move to 3 on every n-th element (0 never)
        int steps;     // at most this many steps (0 the whole walk)
    };
    const Case cases[] = {{root(doc), 0, 0}, {root(doc), 3, 0}, {root(doc), 2, 7},
                          {docs::element(doc, "Table"), 0, 5}, {docs::element(doc, "Para", 1), 4, 0},
                          {docs::element(doc, "Emphasis"), 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(tag(doc, c.start) + " skipping every " + std::to_string(c.skipEvery));
        std::string want, plain, kept;
        for (int way = 0; way < 3; way++) {
            std::string &out = way == 0 ? want : way == 1 ? plain : kept;
            qf_walkEnabled = 1;
            qf_walkLastMove = QF_MOVE_DOWN;
            int n = 0;
            for (FdkObjectId e = c.start; e && (!c.steps || n < c.steps); n++) {
                if (c.skipEvery && n % c.skipEvery == c.skipEvery - 1)
                    qf_walkLastMove = QF_MOVE_UP;
                e = way == 0 ? reference(e) : way == 1 ? qf_GetNextTaggedElement(doc, e)
                                                       : qf_GetNextTaggedElementKnown(doc, e, &known);
                out += " " + std::to_string(qf_walkLastMove) + (e ? tag(doc, e) : "-");
                if (way == 2 && e) {
                    EXPECT_EQ(known.def, FdkGetId(doc, e, FDK_P_ELEM_DEF)) << tag(doc, e);
                    // a first child the caller read through the record, which the next step reuses
                    if (n % 2 == 0) {
                        EXPECT_EQ(qf_TaggedWalkFirstChild(doc, e, &known), FdkGetId(doc, e, FDK_P_ELEM_FIRST_CHILD));
                    }
                }
            }
        }
        EXPECT_EQ(plain, want);
        EXPECT_EQ(kept, want);
        // Passing over climbs, the kept walk gives what the plain one gives with the elements
        // climbed to left out (but for stop), and counts them.
        for (FdkObjectId stop : {FdkObjectId{0}, FdkGetId(doc, c.start, FDK_P_ELEM_PARENT)}) {
            std::string left, passed;
            QfTaggedDefs passing{};
            passing.passClimbs = 1;
            passing.stop = stop;
            for (int way = 0; way < 2; way++) {
                std::string &out = way == 0 ? left : passed;
                qf_walkEnabled = 1;
                qf_walkLastMove = QF_MOVE_DOWN;
                int n = 0;
                for (FdkObjectId e = c.start; e && (!c.steps || n < c.steps); n++) {
                    if (c.skipEvery && n % c.skipEvery == c.skipEvery - 1)
                        qf_walkLastMove = QF_MOVE_UP;
                    uint32_t climbs = 0;
                    if (way == 0) {
                        e = qf_GetNextTaggedElement(doc, e);
                        for (; e && qf_walkLastMove == QF_MOVE_UP && e != stop; climbs++)
                            e = qf_GetNextTaggedElement(doc, e);
                    } else {
                        e = qf_GetNextTaggedElementKnown(doc, e, &passing);
                        climbs = passing.climbsPassed;
                    }
                    out += " " + std::to_string(climbs) + "/" + std::to_string(qf_walkLastMove) +
                           (e ? tag(doc, e) : "-");
                }
            }
            EXPECT_EQ(passed, left) << "stop " << (stop ? tag(doc, stop) : "0");
            qf_FreeTaggedDefs(&passing);
        }
    }
    qf_FreeTaggedDefs(&known);
}

TEST_F(WalkTest, ChildlessRootWalksAlone) {
    FdkObjectId single = docs::fromXml("<Doc/>");
    qf_walkEnabled = 1;
    qf_walkLastMove = QF_MOVE_DOWN;
    EXPECT_EQ(qf_GetNextElementInOrder(single, root(single)), 0u);
}

TEST_F(WalkTest, NestedWalkLeavesTheOuterWalkAsItWas) {
    std::string plain = walk(root(doc));
    std::string nested = walk(root(doc), [](FdkObjectId d, FdkObjectId) {
        FdkAttributes all = qf_CollectAttrValues(d, 1, 0, 0, 0); // walks the document itself
        FdkFreeAttributes(&all);
    });
    EXPECT_EQ(nested, plain);
    EXPECT_EQ(qf_walkStateStack.len, 0u);
    qf_walkLastMove = QF_MOVE_NEXT;
    qf_PushWalkState();
    qf_PushWalkState();
    qf_walkLastMove = QF_MOVE_UP;
    qf_PopWalkState();
    EXPECT_EQ(qf_walkLastMove, QF_MOVE_NEXT);
    qf_walkLastMove = QF_MOVE_UP;
    qf_PopWalkState();
    qf_PopWalkState(); // empty: nothing
    EXPECT_EQ(qf_walkLastMove, QF_MOVE_NEXT);
}

TEST_F(WalkTest, SortAndSubtreeFilter) {
    FdkObjectId chapter = root(doc), para = docs::element(doc, "Para"), emphasis = docs::element(doc, "Emphasis");
    FdkObjectId table = docs::element(doc, "Table"), cell = docs::element(doc, "Cell");
    FdkObjectId other = docs::fromXml("<Doc><P/></Doc>");
    FdkObjectId foreign = root(other);
    FdkInts ids{0, nullptr};
    for (FdkObjectId e : {cell, emphasis, foreign, para, emphasis, chapter})
        qf_IntListPush(&ids, static_cast<int32_t>(e));
    qf_SortElementsByDocOrder(doc, 0, 0, &ids);
    ASSERT_EQ(ids.len, 4u);
    EXPECT_EQ(std::vector<int32_t>(ids.val, ids.val + ids.len),
              (std::vector<int32_t>{int32_t(chapter), int32_t(para), int32_t(emphasis), int32_t(cell)}));
    FdkFreeInts(&ids);
    // start and a grandchild without the child between: only the start stays
    for (FdkObjectId e : {cell, table})
        qf_IntListPush(&ids, static_cast<int32_t>(e));
    qf_KeepIdsInSubtree(doc, 0, table, &ids);
    ASSERT_EQ(ids.len, 1u);
    EXPECT_EQ(ids.val[0], int32_t(table));
    qf_IntListPush(&ids, static_cast<int32_t>(cell));
    qf_KeepIdsInSubtree(doc, 0, para, &ids); // the start is missing
    EXPECT_EQ(ids.len, 0u);
    FdkFreeInts(&ids);
}

TEST_F(WalkTest, DeletingByElementType) {
    FdkObjectId chapter = root(doc);
    // a cell is refused
    EXPECT_EQ(qf_DeleteElement(doc, docs::element(doc, "Cell")), 0);
    EXPECT_EQ(qf_lastError, QF_ERR_CELL_DELETE);
    EXPECT_EQ(FdkErrno, FDK_E_CELL_REFUSED);
    // the heading goes with its rows, the title is hidden
    EXPECT_EQ(qf_DeleteElement(doc, docs::element(doc, "TableHead")), 1);
    EXPECT_EQ(qf_DeleteElement(doc, docs::element(doc, "TableTitle")), 1);
    // a body row of two goes alone, the last one takes the table
    EXPECT_EQ(qf_DeleteElement(doc, docs::element(doc, "Row")), 1);
    EXPECT_EQ(doclib_test::tree(doc, docs::element(doc, "Table")), "Table(TableBody(Row(Cell('https') Cell('443'))))");
    EXPECT_EQ(qf_DeleteElement(doc, docs::element(doc, "Row")), 1);
    EXPECT_EQ(docs::element(doc, "Table"), 0u);
    // a text node and a container
    FdkObjectId para = docs::element(doc, "Para");
    EXPECT_EQ(qf_DeleteElement(doc, FdkGetId(doc, para, FDK_P_ELEM_FIRST_CHILD)), 1);
    EXPECT_EQ(qf_DeleteElement(doc, docs::element(doc, "Para", 1)), 1);
    EXPECT_EQ(doclib_test::tree(doc, chapter),
              "Chapter(Title('Getting started') Para(Emphasis('now') Index) Para('See ' XRef '.'))");
    EXPECT_EQ(qf_DeleteElement(0, para), 0);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_DOC);
}

TEST_F(WalkTest, CountsDepthAndPositions) {
    FdkObjectId para = docs::element(doc, "Para"), chapter = root(doc);
    EXPECT_EQ(qf_CountChildElements(doc, para, "", 0), 2);
    EXPECT_EQ(qf_CountChildElements(doc, para, "", 1), 3);
    EXPECT_EQ(qf_CountChildElements(doc, chapter, "Para", 0), 3);
    EXPECT_EQ(qf_CountChildElements(0, chapter, "", 1), 0);
    EXPECT_EQ(qf_CountDescendants(doc, chapter, "Cell", 0, 0), 6);
    EXPECT_EQ(qf_CountDescendants(doc, para, "", 1, 1), 5);
    EXPECT_EQ(qf_CountDescendants(doc, 0, "", 1, 1), -1);
    // An element without children has no descendants: the walk must not go on into the flow.
    FdkObjectId index = docs::element(doc, "Index");
    ASSERT_EQ(FdkGetId(doc, index, FDK_P_ELEM_FIRST_CHILD), 0u);
    EXPECT_EQ(qf_CountDescendants(doc, index, "", 0, 1), 0);
    EXPECT_EQ(qf_CountDescendants(doc, index, "", 1, 1), 1);
    EXPECT_EQ(qf_CountSiblingElements(doc, para, "", 0), 5);
    EXPECT_EQ(qf_CountSiblingElements(doc, chapter, "", 0), 1);
    FdkObjectId cell = docs::element(doc, "Cell");
    EXPECT_EQ(qf_GetElementDepth(doc, 0, cell), 4);
    EXPECT_EQ(qf_GetElementDepth(doc, docs::element(doc, "Table"), cell), 3);
    EXPECT_EQ(qf_GetElementDepth(doc, 0, 0), -1);
    EXPECT_EQ(qf_GetNthChild(doc, chapter, 2, 0), para);
    EXPECT_EQ(qf_GetNthChild(doc, para, 1, 1), docs::element(doc, "Title"));
    EXPECT_EQ(qf_GetNthChild(doc, chapter, 9, 0), 0u);
    EXPECT_EQ(qf_GetNthChild(doc, chapter, 0, 0), 0u);
    EXPECT_EQ(qf_GetSiblingPosition(doc, docs::element(doc, "Table"), 1), 4);
    EXPECT_EQ(qf_GetSiblingPosition(doc, para, 0), 5);
    qf_lastError = 0;
    EXPECT_EQ(qf_GetSiblingPosition(doc, 0, 1), 0);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_OBJECT);
}

} // namespace
