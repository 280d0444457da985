// The record pool: the cache, sequence numbers over a long session, tree links and walks, the
// reset and the parameters.
#include <cctype>
#include <string>
#include <vector>

#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_user.h"
#include "xpath/xpath_errors.h"
#include "xpath_test_support.h"

namespace {

// A fresh fixture hands out sequence number 1 first. Parsing the same text again returns that
// number without adding records or using another sequence number.
TEST_F(XPathTest, CacheGivesTheSameSequenceForTheSameText) {
    int first = xpath_Parse("/Chapter/Para", 0);
    EXPECT_EQ(first, 1);
    int records = xpath_recordCount, sequences = xpath_sequenceCount;
    EXPECT_EQ(xpath_Parse("/Chapter/Para", 0), first);
    EXPECT_EQ(xpath_recordCount, records);
    EXPECT_EQ(xpath_sequenceCount, sequences);
    EXPECT_EQ(xpath_FindCached("/Chapter/Para"), first);

    // Texts that differ in quotes or spacing are separate entries.
    int single = xpath_Parse("/a[@b = 'x']", 0);
    int dbl = xpath_Parse("/a[@b = \"x\"]", 0);
    int spaced = xpath_Parse("/a[@b='x']", 0);
    // The cache keys on the exact text: the two quote styles give equal trees under different
    // numbers, and a text differing only in case is not found.
    EXPECT_NE(single, dbl);
    EXPECT_NE(single, spaced);
    EXPECT_EQ(describeSequence(single), describeSequence(dbl));
    EXPECT_EQ(xpath_FindCached("/chapter/para"), 0);

    // The empty text parses but is never found again.
    int empty = xpath_Parse("", 0);
    // The empty text still parses to a valid number, but each parse gets a new one because it is
    // never entered in the cache.
    EXPECT_GE(empty, 1);
    EXPECT_LE(empty, XPATH_LAST_SEQUENCE_RESULT);
    EXPECT_EQ(xpath_FindCached(""), 0);
    EXPECT_NE(xpath_Parse("", 0), empty);
}

// A failed parse, of "/a/@b/c" or of the two-word "Format A", must hand back every record, heap
// block and sequence number it took. So the next successful parse gets before + 1, and the earlier
// tree is untouched.
TEST_F(XPathTest, FailedParseIsNotCachedAndGivesItsNumberAndRecordsBack) {
    int before = xpath_Parse("/a", 0);
    int records = xpath_recordCount;
    long blocks = emu::liveBlocks();
    for (const char *failing : {"/a/@b/c", "Format A"}) {
        EXPECT_GT(xpath_Parse(failing, 0), XPATH_LAST_SEQUENCE_RESULT) << failing;
        EXPECT_EQ(xpath_recordCount, records) << failing;
        EXPECT_EQ(emu::liveBlocks(), blocks) << failing;
    }
    EXPECT_EQ(xpath_FindCached("/a/@b/c"), 0);
    EXPECT_EQ(xpath_Parse("/a/@b/c", 0), 50130); // parsed again, failing again
    int next = xpath_Parse("/b", 0);
    EXPECT_EQ(next, before + 1);
    EXPECT_EQ(describeSequence(next), "path(1:node() 3:b)");
    EXPECT_EQ(describeSequence(before), "path(1:node() 3:a)");
}

// Parses XPATH_MAX_SEQUENCE different texts. The last has i = XPATH_MAX_SEQUENCE - 1, and its tree
// names a50097, so the pool hands out 50098 sequence numbers, each checked to stay out of the
// error range.
TEST_F(XPathTest, LongSessionNeverGivesSequenceNumbersInTheErrorRange) {
    std::vector<int> numbers;
    for (int i = 0; i < XPATH_MAX_SEQUENCE; i++) {
        std::string e = "/a" + std::to_string(i) + "[@b = 'c']";
        int seq = xpath_Parse(e.c_str(), 0);
        // Stops at the first bad result, so one fault is reported once rather than once for every
        // later text.
        if (seq < 1 || seq > XPATH_LAST_SEQUENCE_RESULT) {
            ADD_FAILURE() << "expression " << i << " gave " << seq;
            break;
        }
        numbers.push_back(seq);
    }
    // Far more records than sequence numbers: the records of the last parse lie beyond 50098.
    EXPECT_GT(xpath_recordCount - XPATH_FIRST_NODE_RECORD, 4 * XPATH_MAX_SEQUENCE);
    EXPECT_EQ(numbers.back(), XPATH_MAX_SEQUENCE);
    EXPECT_TRUE(emu::alerts().empty());

    // Every number in use: a new text is refused with an error and an alert, never silently.
    EXPECT_EQ(xpath_Parse("/z", 0), XPATH_ERR_HANDLER_MEMORY_FULL);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_EQ(emu::alerts()[0].text, XPATH_ALERT_HANDLER_MEMORY_FULL);
    // Parsed expressions keep their numbers and trees.
    EXPECT_EQ(xpath_Parse("/a7[@b = 'c']", 0), numbers[7]);
    EXPECT_EQ(describeSequence(numbers[7]), "path(1:node() 3:a7[pred=(path(13:b) str:c)])");
    EXPECT_EQ(describeSequence(numbers.back()),
              "path(1:node() 3:a50097[pred=(path(13:b) str:c)])");
}

// Builds a tree by hand. The children of a end up as b0, b, c, d: c is added last, b first, d
// after c and b0 before b. Then p hangs below c and lit below p.
TEST_F(XPathTest, TreeLinksAndWalk) {
    int seq = xpath_NewSequence();
    int a = xpath_AddChild(seq, XPATH_NODE_HANDLERS, XPATH_ADD_LAST_CHILD);
    int c = xpath_AddChild(a, XPATH_NODE_HANDLER, XPATH_ADD_LAST_CHILD);
    int b = xpath_AddChild(a, XPATH_NODE_HANDLER, XPATH_ADD_FIRST_CHILD);
    int d = xpath_AddSibling(c, XPATH_NODE_HANDLER, XPATH_ADD_AFTER);
    int b0 = xpath_AddSibling(b, XPATH_NODE_HANDLER, XPATH_ADD_BEFORE);
    int p = xpath_AddChild(c, XPATH_PREDICATE, XPATH_ADD_LAST_CHILD);
    int lit = xpath_AddChild(p, XPATH_LITERAL_STRING, XPATH_ADD_LAST_CHILD);

    XPathRecord *h = xpath_Rec(a);
    EXPECT_EQ(h->firstChild, b0);
    EXPECT_EQ(h->lastChild, d);
    EXPECT_EQ(xpath_CountChildren(a), 4);
    EXPECT_EQ(xpath_GetSiblingPosition(b0), 1);
    EXPECT_EQ(xpath_GetSiblingPosition(d), 4);
    EXPECT_EQ(xpath_Rec(d)->parent, a);
    EXPECT_EQ(xpath_Rec(b)->prevSibling, b0);

    std::vector<int> order;
    // xpath_VisitBelow walks depth first, visiting each record before its children and the
    // children in sibling order. It leaves out the record it starts from, so seq itself is not
    // listed.
    xpath_VisitBelow(seq, [&](int r) { order.push_back(r); });
    EXPECT_EQ(order, (std::vector<int>{a, b0, b, c, p, lit, d}));

    // With 1 as the last argument the record itself may match, so p finds itself. With 0 the
    // search starts at the parent, and there is no predicate above p. lit's nearest handler is c,
    // two levels up.
    EXPECT_EQ(xpath_FindAncestorOfType(lit, XPATH_NODE_HANDLER, 1), c);
    EXPECT_EQ(xpath_FindAncestorOfType(p, XPATH_PREDICATE, 1), p);
    EXPECT_EQ(xpath_FindAncestorOfType(p, XPATH_PREDICATE, 0), 0);
    EXPECT_EQ(xpath_FindPredicateOrTerm(lit, 0), p);
    // The second argument selects the record. From a sequence, 1 gives the first step b0, 2 gives
    // the last step d, and 3 gives the NODE HANDLERS record a. From lit, 4 gives c, the step that
    // holds it.
    EXPECT_EQ(xpath_GetStepRecord(seq, 3), a);
    EXPECT_EQ(xpath_GetStepRecord(seq, 1), b0);
    EXPECT_EQ(xpath_GetStepRecord(seq, 2), d);
    EXPECT_EQ(xpath_GetLastStep(seq), d);
    EXPECT_EQ(xpath_GetStepRecord(lit, 4), c);
    // Links use 0 for none, and xpath_recordCount is one past the last record in use, so neither
    // number gives a record.
    EXPECT_EQ(xpath_Rec(0), nullptr);
    EXPECT_EQ(xpath_Rec(xpath_recordCount), nullptr);
}

// xpath_GrowPool returns the new capacity. A record taken after growing must start with empty
// texts, -1 in the four attribute indices checked, firstStep 1, no result node and an empty match
// list.
TEST_F(XPathTest, GrownRecordsStartFresh) {
    int capacity = xpath_recordCapacity;
    EXPECT_EQ(xpath_GrowPool(250), capacity + 250);
    int seq = xpath_NewSequence();
    int r = xpath_AddChild(seq, XPATH_NODE_HANDLERS, XPATH_ADD_LAST_CHILD);
    XPathRecord *x = xpath_Rec(r);
    EXPECT_STREQ(x->nodeTest, "");
    EXPECT_STREQ(x->value, "");
    EXPECT_EQ(x->attrIndex, -1);
    EXPECT_EQ(x->resultAttr, -1);
    EXPECT_EQ(x->leftAttr, -1);
    EXPECT_EQ(x->rightAttr, -1);
    EXPECT_EQ(x->firstStep, 1);
    EXPECT_EQ(x->resultNode, 0u);
    EXPECT_EQ(x->matchNodes.len, 0u);

    // After lowering the limit and flushing, earlier record numbers are no longer valid, and
    // numbering starts again at sequence 1.
    xpath_SetRecordLimit(1);
    xpath_FlushPool();
    EXPECT_EQ(xpath_Rec(r), nullptr);
    EXPECT_EQ(xpath_Parse("/a", 0), 1);
}

TEST_F(XPathTest, ResetPutsEveryRecordBackToNotStarted) {
    int seq = xpath_Parse("/a[contains($p, 'x') and @b = $v]", 0);
    ASSERT_LE(seq, XPATH_LAST_SEQUENCE_RESULT);
    // Dirty the walk state.
    xpath_VisitBelow(seq, [](int r) {
        XPathRecord *x = xpath_Rec(r);
        x->contextNode = x->currentNode = x->docId = 777;
        x->attrIndex = 3;
        x->firstStep = 0;
        x->leftNode = x->rightNode = 900;
        qf_StrAssign(&x->leftText, "l");
        qf_StrAssign(&x->rightText, "r");
        x->resultNode = 901;
    });
    qf_IntListPush(&xpath_Rec(seq)->matchNodes, 5000);
    xpath_SetParameter("$v", "bound");
    // xpath_SubstituteParameters fills in the bound values and returns the names still without
    // one. The caller frees that list.
    FdkStrings unset = xpath_SubstituteParameters(seq);
    ASSERT_EQ(unset.len, 1u); // $p has no value
    EXPECT_STREQ(unset.val[0], "$p");
    qf_StrListFree(&unset);
    FdkInts refs = {0, nullptr};
    EXPECT_EQ(xpath_ListParameterRefs(seq, &refs), 1);
    EXPECT_EQ(refs.len, 2u);
    qf_IntListFree(&refs);

    // With 1 as the third argument, the reset also brings back the parameter texts. The match list
    // returns to the single entry 0 that a fresh parse gives, dropping the pushed 5000.
    xpath_ResetSubtree(seq, 1, 1);
    XPathRecord *s = xpath_Rec(seq);
    ASSERT_EQ(s->matchNodes.len, 1u);
    EXPECT_EQ(s->matchNodes.val[0], 0);
    // Every record gets XPATH_NOT_STARTED nodes and attrIndex -1. Beyond that the reset depends on
    // type: handler lists also reset their result node, handlers their firstStep, and predicates
    // and contains() their operands.
    xpath_VisitBelow(seq, [](int r) {
        XPathRecord *x = xpath_Rec(r);
        EXPECT_EQ(x->currentNode, (uint32_t)XPATH_NOT_STARTED);
        EXPECT_EQ(x->contextNode, (uint32_t)XPATH_NOT_STARTED);
        EXPECT_EQ(x->attrIndex, -1);
        if (x->type == XPATH_NODE_HANDLERS) {
            EXPECT_EQ(x->resultNode, (uint32_t)XPATH_NOT_STARTED);
        }
        if (x->type == XPATH_NODE_HANDLER) {
            EXPECT_EQ(x->firstStep, 1);
        }
        if (x->type == XPATH_PREDICATE || x->type == XPATH_CONTAINS) {
            EXPECT_EQ(x->leftNode, 0);
            EXPECT_EQ(x->rightNode, 0);
            EXPECT_STREQ(x->rightText, "");
        }
        if (x->type == XPATH_TERM) {
            EXPECT_EQ(x->leftNode, 0);
            EXPECT_STREQ(x->leftText, "");
            EXPECT_STREQ(x->rightText, "r"); // a TERM has one operand
        }
    });
    // The parameter texts are back.
    EXPECT_EQ(describeSequence(seq),
              "path(1:node() 3:a&[pred(contains(term(str:$p{$}) term(str:x)) str:true)]"
              "[pred=(path(13:b) str:$v{$})])");
}

// Parameters are stored under their names without the '$'. So "$p" and "p" are one entry and the
// second value replaces the first, while "P" is a separate one, giving two names in all.
TEST_F(XPathTest, ParametersAreNamedWithoutTheirDollar) {
    char *v = xpath_GetParameter("$p");
    // An unset parameter reads as XPATH_UNSET_PARAMETER, and each value returned is the caller's
    // to free.
    EXPECT_STREQ(v, XPATH_UNSET_PARAMETER);
    qf_StrFree(&v);
    xpath_SetParameter("$p", "one");
    xpath_SetParameter("p", "two");
    xpath_SetParameter("P", "three");
    EXPECT_EQ(xpath_paramNames.len, 2u);
    v = xpath_GetParameter("p");
    EXPECT_STREQ(v, "two");
    qf_StrFree(&v);
    xpath_ClearParameters();
    EXPECT_EQ(xpath_paramNames.len, 0u);

    FdkStrings none = xpath_SubstituteParameters(0);
    EXPECT_EQ(none.len, 0u);
    qf_StrListFree(&none);
    // A parameter can stand for a node test. After substitution the step reads Para and keeps its
    // {$} mark. A reset with 0 as the third argument keeps the value, and one with 1 restores
    // $step.
    int seq = xpath_Parse("/a/$step", 0);
    xpath_SetParameter("step", "Para");
    FdkStrings unset = xpath_SubstituteParameters(seq);
    EXPECT_EQ(unset.len, 0u);
    qf_StrListFree(&unset);
    EXPECT_EQ(describeSequence(seq), "path(1:node() 3:a 3:Para{$})");
    xpath_ResetSubtree(seq, 1, 0);
    EXPECT_EQ(describeSequence(seq), "path(1:node() 3:a 3:Para{$})");
    xpath_ResetSubtree(seq, 1, 1);
    EXPECT_EQ(describeSequence(seq), "path(1:node() 3:a 3:$step{$})");
}

} // namespace

namespace {

// The dump of a parsed expression names every record with its fields, indented by depth; a
// number of no sequence prints the header alone.
TEST_F(XPathTest, DumpPrintsTheRecordTree) {
    // The expression joins an attribute comparison with contains() on an empty literal, which the
    // dump prints as {empty string}.
    const char *expr = "/Chapter/Para[@Type != 'x' and contains(., \"\")]";
    int seq = xpath_Parse(expr, 0);
    ASSERT_GE(seq, 1);
    emu::clearConsole();
    xpath_DumpSequence(expr, -1);
    std::string out = emu::console();
    // Record numbers vary with the pool; compare the dump with them taken out.
    std::string plain;
    // A '(' followed by a digit starts a record number: the scan skips to its ')' and writes
    // "(#)", and the loop's increment then steps past the ')'. "contains() (#)" keeps its empty
    // parentheses because that '(' is followed by ')'.
    for (size_t i = 0; i < out.size(); i++) {
        if (out[i] == '(' && i + 1 < out.size() && isdigit(static_cast<unsigned char>(out[i + 1]))) {
            while (i < out.size() && out[i] != ')')
                i++;
            plain += "(#)";
            continue;
        }
        plain += out[i];
    }
    std::string header = std::string("\n\nParsed components for: ") + expr + ",  Sequence number '" +
                         std::to_string(seq) + "'\n\n";
    EXPECT_EQ(plain, header +
                         "|---Type: SEQUENCE (#)\n"
                         "|    |---Type: NODE HANDLERS (#)\n"
                         "|    |    |---Type: NODE HANDLER (#)\n"
                         "|    |    |    Axis: To root\n"
                         "|    |    |    Node test: node()\n"
                         "|    |    |---Type: NODE HANDLER (#)\n"
                         "|    |    |    Axis: To child\n"
                         "|    |    |    Node test: Chapter\n"
                         "|    |    |---Type: NODE HANDLER (#)\n"
                         "|    |    |    Axis: To child\n"
                         "|    |    |    Node test: Para\n"
                         "|    |    |    Predicate logic:  AND\n"
                         "|    |    |    |---Type: PREDICATE (#)\n"
                         "|    |    |    |    Operator: !=\n"
                         "|    |    |    |    |---Type: NODE HANDLERS (#)\n"
                         "|    |    |    |    |    |---Type: NODE HANDLER (#)\n"
                         "|    |    |    |    |    |    Axis: To attribute\n"
                         "|    |    |    |    |    |    Node test: Type\n"
                         "|    |    |    |    |---Type: LITERAL STRING (#)\n"
                         "|    |    |    |    |    Return value: x\n"
                         "|    |    |    |---Type: PREDICATE (#)\n"
                         "|    |    |    |    Operator: =\n"
                         "|    |    |    |    |---Type: contains() (#)\n"
                         "|    |    |    |    |    |---Type: TERM (#)\n"
                         "|    |    |    |    |    |    |---Type: NODE HANDLERS (#)\n"
                         "|    |    |    |    |    |    |    |---Type: NODE HANDLER (#)\n"
                         "|    |    |    |    |    |    |    |    Axis: To self\n"
                         "|    |    |    |    |    |    |    |    Node test: node()\n"
                         "|    |    |    |    |    |---Type: TERM (#)\n"
                         "|    |    |    |    |    |    |---Type: LITERAL STRING (#)\n"
                         "|    |    |    |    |    |    |    Return value: {empty string}\n"
                         "|    |    |    |    |---Type: LITERAL STRING (#)\n"
                         "|    |    |    |    |    Return value: true\n")
        << out;
    emu::clearConsole();
    xpath_DumpSequence("/never/parsed", -1);
    // A text that was never parsed finds no sequence, so only the header is printed, with sequence
    // number 0.
    EXPECT_EQ(emu::console(), "\n\nParsed components for: /never/parsed,  Sequence number '0'\n\n");
}

} // namespace
