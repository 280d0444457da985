// String and integer lists.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "foundation_test.h"

namespace {

using ft::Ints;
using ft::List;
using ft::Str;
using ft::Strings;

// The string, integer, attribute and text-item lists tested here need nothing beyond the
// emulator's set-up; console and alert output are read through emu.
class Lists : public EmuTest {};

TEST_F(Lists, InitClearsSlotsAndFreedListsGrowAgain) {
    FdkStrings list{0, nullptr};
    // Init with 3 sets the count to 3 and every slot to null, so a list can be filled by index, as
    // the join test does with 100000 slots.
    qf_StrListInit(&list, 3, 0);
    ASSERT_EQ(list.len, 3u);
    for (uint32_t i = 0; i < 3; i++)
        EXPECT_EQ(list.val[i], nullptr) << "reserved slots are cleared";
    list.val[1] = qf_StrCopy("one");
    qf_StrListFree(&list); // frees the filled slot, skips the empty ones
    EXPECT_EQ(list.len, 0u);
    EXPECT_EQ(list.val, nullptr);

    EXPECT_STREQ(qf_StrListAppend(&list, "a"), "a") << "a freed list can be appended to";
    EXPECT_EQ(list.len, 1u);
    qf_StrListFree(&list);

    List src{"x", "y"};
    // Without an array AppendList does nothing, while Init with 0 makes an empty array that it
    // then fills.
    qf_StrListAppendList(&list, src.ptr(), 1, 1);
    EXPECT_EQ(list.len, 0u) << "append-list needs an array: nothing before an initialisation";
    qf_StrListInit(&list, 0, 0);
    EXPECT_NE(list.val, nullptr);
    qf_StrListAppendList(&list, src.ptr(), 1, 1);
    EXPECT_EQ(list.len, 2u);
    qf_StrListInit(&list, 1, 1); // freeFirst exactly 1 frees the old content
    EXPECT_EQ(list.len, 1u);
    EXPECT_EQ(list.val[0], nullptr);
    qf_StrListFree(&list);

    List nulls;
    // Appending null stores a null entry and returns null; items() shows it as "(null)".
    EXPECT_EQ(qf_StrListAppend(nulls.ptr(), nullptr), nullptr) << "a null text gives a null entry";
    EXPECT_EQ(nulls.items(), Strings{"(null)"});
    List self{"me"};
    // The source text lives in the very list being grown, yet the new entry reads "me".
    qf_StrListAppend(self.ptr(), self.l.val[0]); // an entry appended to its own list
    EXPECT_EQ(self.items(), (Strings{"me", "me"}));
}

TEST_F(Lists, PrependInsertAndAppendList) {
    List l{"b", "c"};
    qf_StrListPrepend(l.ptr(), "a");
    EXPECT_EQ(l.items(), (Strings{"a", "b", "c"}));

    // Worked: without duplicates an equal entry already present is removed before the insert, so
    // "x" into {"a","x","b"} at 9 gives {"a","b","x"}; a position past the end appends, a negative
    // one inserts first, and ignoring case both "X" and "x" go.
    struct Insert {
        std::vector<std::string> list;
        const char *text;
        int position, allowDuplicates, caseSensitive;
        Strings result;
    } inserts[] = {
        {{"a", "x", "b"}, "x", 9, 0, 1, {"a", "b", "x"}},
        {{"a", "x", "b"}, "x", 9, 1, 1, {"a", "x", "b", "x"}},
        {{"a", "x", "b"}, "x", 1, 0, 1, {"a", "x", "b"}},
        {{"a", "X", "b", "x"}, "x", 0, 0, 0, {"x", "a", "b"}},
        {{"a", "X", "b", "x"}, "x", 0, 0, 1, {"x", "a", "X", "b"}},
        {{"a", "b"}, "c", -4, 0, 1, {"c", "a", "b"}},
        {{}, "c", 3, 0, 1, {"c"}},
        {{"a", QF_DELETION_MARKER, "b"}, "z", 1, 0, 1, {"a", "z", "b"}}, // marker entries go
    };
    for (const Insert &c : inserts) {
        List list(c.list);
        qf_StrListInsertAt(list.ptr(), c.text, c.position, c.allowDuplicates, c.caseSensitive);
        EXPECT_EQ(list.items(), c.result) << c.text << " at " << c.position;
    }

    // Without duplicates, texts already in dst or earlier in src are skipped; without empties, ""
    // is skipped; the error sentinel is kept like any other text.
    struct Append {
        Strings dst, src;
        int allowDuplicates, allowEmpty;
        Strings result;
    } appends[] = {
        {{"a"}, {"a", "b", "b", ""}, 0, 0, {"a", "b"}},
        {{"a"}, {"a", "b", "b", ""}, 1, 0, {"a", "a", "b", "b"}},
        {{"a"}, {"a", "b", "", QF_ERROR_SENTINEL}, 0, 1, {"a", "b", "", QF_ERROR_SENTINEL}},
        {{"a"}, {"A"}, 0, 0, {"a", "A"}}, // duplicates are found by bytes
    };
    for (const Append &c : appends) {
        List dst(c.dst), src(c.src);
        qf_StrListAppendList(dst.ptr(), src.ptr(), c.allowDuplicates, c.allowEmpty);
        EXPECT_EQ(dst.items(), c.result);
    }
    // Appending a list to itself copies its original two entries once, giving four.
    List both{"p", "q"};
    qf_StrListAppendList(both.ptr(), both.ptr(), 1, 1);
    EXPECT_EQ(both.items(), (Strings{"p", "q", "p", "q"}));
}

TEST_F(Lists, Removal) {
    // firstOnly removes only the first match; ignoring case "B" goes along with both "b" entries;
    // a text not present leaves the list unchanged.
    struct Case {
        const char *text;
        int firstOnly, caseSensitive;
        Strings result;
    } cases[] = {
        {"b", 1, 1, {"a", "c", "b", "B"}},
        {"b", 0, 1, {"a", "c", "B"}},
        {"b", 0, 0, {"a", "c"}},
        {"z", 0, 1, {"a", "b", "c", "b", "B"}},
    };
    for (const Case &c : cases) {
        List l{"a", "b", "c", "b", "B"};
        qf_StrListRemove(l.ptr(), c.text, c.firstOnly, c.caseSensitive);
        EXPECT_EQ(l.items(), c.result);
    }
    List l{"a", "b", "c"};
    // Indexes outside 0 to len - 1 are ignored.
    qf_StrListRemoveAt(l.ptr(), 3);
    qf_StrListRemoveAt(l.ptr(), -1);
    EXPECT_EQ(l.items(), (Strings{"a", "b", "c"}));
    qf_StrListRemoveAt(l.ptr(), 1);
    EXPECT_EQ(l.items(), (Strings{"a", "c"}));
    qf_StrListRemoveAt(l.ptr(), 0);
    qf_StrListRemoveAt(l.ptr(), 0);
    EXPECT_EQ(l.items(), Strings{});
    EXPECT_NE(l.l.val, nullptr) << "an emptied list keeps an array";
    qf_StrListRemove(l.ptr(), "a", 0, 1); // nothing on an empty list

    // Only the start of each entry is compared, so "x;" stays; the last argument chooses case, so
    // with 0 "key" removes "KEY=1".
    List lines{"; comment", "KEY=1", ";another", "", "x;"};
    qf_StrListRemoveWithPrefix(lines.ptr(), ";", 1);
    EXPECT_EQ(lines.items(), (Strings{"KEY=1", "", "x;"}));
    qf_StrListRemoveWithPrefix(lines.ptr(), "", 1);
    EXPECT_EQ(lines.items(), (Strings{"KEY=1", "", "x;"})) << "an empty prefix removes nothing";
    qf_StrListRemoveWithPrefix(lines.ptr(), "key", 0);
    EXPECT_EQ(lines.items(), (Strings{"", "x;"}));
}

TEST_F(Lists, Search) {
    List l{"alpha", "Beta", "gamma", "beta", "", "\xC3\x89t\xC3\xA9"};
    // Worked: "beta" from 0 with case is 3, since "Beta" at 1 differs in case; from 4 it is -1; a
    // negative start is read as 0; a start equal to the count finds nothing; "ET" as a substring
    // ignoring case is found inside "Beta"; "" finds the empty entry at 4.
    struct Find {
        const char *text;
        int start, caseSensitive, substring, result;
    } finds[] = {
        {"beta", 0, 1, 0, 3},  {"beta", 0, 0, 0, 1},  {"beta", 2, 0, 0, 3},
        {"beta", 4, 0, 0, -1}, {"alpha", -3, 1, 0, 0}, {"alpha", 6, 1, 0, -1},
        {"mm", 0, 1, 1, 2},    {"ET", 0, 0, 1, 1},     {"", 0, 1, 0, 4},
        {"\xC3\xA9T\xC3\x89", 0, 0, 0, 5}, {"zeta", 0, 0, 1, -1},
    };
    for (const Find &f : finds)
        EXPECT_EQ(qf_StrListFind(l.ptr(), f.text, f.start, f.caseSensitive, f.substring), f.result)
            << f.text << " from " << f.start;

    EXPECT_EQ(qf_StrListIndexOf(l.ptr(), "beta", 1), 3);
    EXPECT_EQ(qf_StrListIndexOf(l.ptr(), "beta", 0), 1);
    EXPECT_EQ(qf_StrListIndexOf(l.ptr(), "beta", 2), 1) << "only a flag of exactly 1 compares bytes";
    EXPECT_EQ(qf_StrListIndexOf(l.ptr(), "delta", 1), -1);

    // FindAll returns every matching index from the start index on.
    EXPECT_EQ(Ints::adopt(qf_StrListFindAll(l.ptr(), "BETA", 0, 0)).items(), (std::vector<int>{1, 3}));
    EXPECT_EQ(Ints::adopt(qf_StrListFindAll(l.ptr(), "BETA", 2, 0)).items(), (std::vector<int>{3}));
    EXPECT_EQ(Ints::adopt(qf_StrListFindAll(l.ptr(), "beta", 6, 0)).items(), std::vector<int>{});

    // Worked: ignoring case "BE" first prefixes "Beta" at 1; with case "be" first prefixes "beta"
    // at 3; an empty prefix matches nothing.
    EXPECT_EQ(qf_StrListFindPrefix(l.ptr(), "BE", 0), 1);
    EXPECT_EQ(qf_StrListFindPrefix(l.ptr(), "be", 1), 3);
    EXPECT_EQ(qf_StrListFindPrefix(l.ptr(), "", 1), -1);

    List dup{"a", "B", "b"};
    // Ignoring case "B" and "b" are equal, so the answer is 1, the earlier of the pair.
    EXPECT_EQ(qf_StrListFirstDuplicate(dup.ptr(), 0), 1);
    EXPECT_EQ(qf_StrListFirstDuplicate(dup.ptr(), 1), -1);
    List later{"x", "a", "y", "a", "x"};
    // "x" sits at 0 and 4, "a" at 1 and 3; the answer 0 shows that the first entry with any later
    // copy wins, not the pair closed first.
    EXPECT_EQ(qf_StrListFirstDuplicate(later.ptr(), 1), 0);
}

TEST_F(Lists, SortIsStable) {
    struct Case {
        Strings list;
        int caseSensitive, reverse;
        Strings result;
    } cases[] = {
        {{"b", "A", "a"}, 0, 0, {"A", "a", "b"}},
        {{"b", "A", "a"}, 0, 1, {"b", "a", "A"}},
        {{"b", "a", "A"}, 0, 0, {"a", "A", "b"}},
        {{"b", "A", "a"}, 1, 0, {"A", "a", "b"}},
        {{"b", "a", "B"}, 1, 0, {"B", "a", "b"}},
        {{"one"}, 1, 1, {"one"}},
        {{}, 1, 0, {}},
        {{"\xC3\xA9", "e", "\xC3\x89", "f"}, 0, 0, {"e", "f", "\xC3\xA9", "\xC3\x89"}},
        {{"c", "b", "a", "b", "c"}, 1, 0, {"a", "b", "b", "c", "c"}},
        // ignoring case, letters go as lower case: "[" and "_" lie before them
        {{"_", "Z", "a", "[", "z"}, 0, 0, {"[", "_", "a", "Z", "z"}},
    };
    for (const Case &c : cases) {
        List l(c.list);
        qf_StrListSort(l.ptr(), c.caseSensitive, c.reverse);
        EXPECT_EQ(l.items(), c.result);
    }
}

// 1500 entries of three pieces each, drawn from the pieces by a generator started at the seed.
Strings piecedValues(const std::vector<const char *> &pieces, unsigned seed) {
    Strings values;
    // The fixed seeds make each run build the same 1500 entries; since "" is a piece, an entry may
    // hold fewer than three pieces of text.
    for (int i = 0; i < 1500; i++) {
        std::string v;
        for (int k = 0; k < 3; k++) {
            // One step of a linear congruential generator; the bits from 16 upward choose the
            // piece.
            seed = seed * 1103515245u + 12345u;
            v += pieces[(seed >> 16) % pieces.size()];
        }
        values.push_back(v);
    }
    return values;
}

// A long list with many equal entries (ignoring case, or byte for byte) sorts to the order of
// the exchange sort: each entry, from the second last to the first, moved right past every
// greater one.
TEST_F(Lists, SortOfALongListKeepsTheExchangeOrder) {
    // Upper and lower case of the same letters and an empty piece make many entries compare equal.
    Strings values = piecedValues({"a", "A", "b", "B", "\xC3\xA9", "\xC3\x89", ""}, 7);
    for (int caseSensitive = 0; caseSensitive < 2; caseSensitive++)
        for (int reverse = 0; reverse < 2; reverse++) {
            Strings expected = values;
            // Rebuilds the expected order by the exchange sort itself: p runs from the second last
            // entry down to 0, and that entry is swapped right while greater than its neighbour,
            // stopping at the first that is not.
            for (int p = static_cast<int>(expected.size()) - 2; p >= 0; p--)
                for (size_t q = static_cast<size_t>(p); q + 1 < expected.size(); q++) {
                    const char *a = expected[q].c_str(), *b = expected[q + 1].c_str();
                    if ((caseSensitive ? FdkStrCmp(a, b) : FdkStrICmp(a, b)) <= 0)
                        break;
                    std::swap(expected[q], expected[q + 1]);
                }
            // The reversed expectation is the forward result read backwards, not a sort with the
            // comparison turned round.
            if (reverse)
                expected = Strings(expected.rbegin(), expected.rend());
            List l(values);
            qf_StrListSort(l.ptr(), caseSensitive, reverse);
            EXPECT_EQ(l.items(), expected) << "caseSensitive " << caseSensitive << " reverse " << reverse;
        }
}

// A long list of ASCII text alone, ignoring case, sorts to the kit's stable order: entries equal
// but for case keep their order, signs between the two cases' letters go before the letters.
TEST_F(Lists, SortOfALongAsciiListFollowsTheKitsOrder) {
    Strings values = piecedValues({"a", "A", "z", "Z", "_", "[", "~", "1", ""}, 11);
    for (int reverse = 0; reverse < 2; reverse++) {
        Strings expected = values;
        // For ASCII alone the kit's order must equal std::stable_sort over FdkStrICmp.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const std::string &a, const std::string &b) { return FdkStrICmp(a.c_str(), b.c_str()) < 0; });
        if (reverse)
            expected = Strings(expected.rbegin(), expected.rend());
        List l(values);
        qf_StrListSort(l.ptr(), 0, reverse);
        EXPECT_EQ(l.items(), expected) << "reverse " << reverse;
    }
}

TEST_F(Lists, JoinAndJoinInPlace) {
    List l{"a", "", "b"};
    // Empty entries still get their separators: {"a","","b"} with ", " gives "a, , b".
    EXPECT_EQ(Str::adopt(qf_StrListJoin(l.ptr(), ", ")).str(), "a, , b");
    EXPECT_EQ(Str::adopt(qf_StrListJoin(l.ptr(), "")).str(), "ab");
    List none;
    EXPECT_EQ(Str::adopt(qf_StrListJoin(none.ptr(), ",")).str(), "");

    // The list becomes a single entry holding the joined text.
    qf_StrListJoinInPlace(l.ptr(), ",");
    EXPECT_EQ(l.items(), Strings{"a,,b"});
    List spaced{"x", "y"};
    qf_StrListJoinInPlace(spaced.ptr(), "");
    EXPECT_EQ(spaced.items(), Strings{"x y"}) << "an empty separator joins with a space";
    qf_StrListJoinInPlace(none.ptr(), ",");
    EXPECT_EQ(none.items(), Strings{});
    qf_StrListJoinInPlace(nullptr, ",");

    // Worked: 100000 entries of "w" joined by a space give 100000 letters and 99999 spaces, 199999
    // characters; one entry more and the list is left as it is.
    for (int n : {100000, 100001}) {
        FdkStrings big{0, nullptr};
        qf_StrListInit(&big, n, 0);
        for (int i = 0; i < n; i++)
            big.val[i] = qf_StrCopy("w");
        qf_StrListJoinInPlace(&big, "");
        if (n == 100000) {
            ASSERT_EQ(big.len, 1u);
            EXPECT_EQ(std::string(big.val[0]).size(), 199999u);
        } else {
            EXPECT_EQ(big.len, 100001u) << "more than 100000 entries stay as they are";
        }
        qf_StrListFree(&big);
    }
}

TEST_F(Lists, EntryEditsSwapAndConversion) {
    List l{" a ", "b  ", "\xE2\x80\x9Cq\xE2\x80\x9D"};
    // Each call here returns 3, the number of entries, though trimming leaves the quoted entry
    // unchanged.
    EXPECT_EQ(qf_StrListTrim(l.ptr()), 3);
    EXPECT_EQ(l.items(), (Strings{"a", "b", "\xE2\x80\x9Cq\xE2\x80\x9D"}));
    EXPECT_EQ(qf_StrListStraightenQuotes(l.ptr(), 0), 3);
    EXPECT_EQ(l.items(), (Strings{"a", "b", "\"q\""}));
    // Flag 0 makes the search ignore case, so "B" replaces the "b".
    EXPECT_EQ(qf_StrListReplaceAll(l.ptr(), "B", "c", 0), 3);
    EXPECT_EQ(l.items(), (Strings{"a", "c", "\"q\""}));
    qf_StrListSwap(l.ptr(), 0, 2);
    EXPECT_EQ(l.items(), (Strings{"\"q\"", "c", "a"}));
    // Swaps with an index out of range leave the list alone.
    qf_StrListSwap(l.ptr(), 0, 3);
    qf_StrListSwap(l.ptr(), -1, 0);
    EXPECT_EQ(l.items(), (Strings{"\"q\"", "c", "a"}));
    EXPECT_EQ(qf_StrListStrip(l.ptr()), 3);

    Ints values{3, -7, 0};
    EXPECT_EQ(List::adopt(qf_IntListToStrList(values.ptr())).items(), (Strings{"3", "-7", "0"}));
}

TEST_F(Lists, DebugPrint) {
    List l{"a", "\xC3\xA9"};
    // Each line holds the index, the text between "->" and "<-" and its length in bytes, so the
    // two-byte entry shows (2); the console copy is framed by rule lines.
    qf_StrListDebugPrint(l.ptr(), 0, 1);
    EXPECT_EQ(emu::console(), "\n\n___________________________\nSTRINGS:\n\n0 ->a<- (1)\n1 ->\xC3\xA9<- (2)\n"
                              "\n___________________________");
    EXPECT_TRUE(emu::alerts().empty());
    // Sent to an alert instead, the same lines come without the frame, as an alert of kind 3.
    qf_StrListDebugPrint(l.ptr(), 1, 0);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_EQ(emu::alerts()[0].text, "STRINGS:\n\n0 ->a<- (1)\n1 ->\xC3\xA9<- (2)\n");
    EXPECT_EQ(emu::alerts()[0].kind, 3);

    List many;
    for (int i = 0; i < 51; i++)
        qf_StrListAppend(many.ptr(), "x");
    emu::clearAlerts();
    // Only entries 0 to 49 are listed, then a closing line gives the real count.
    qf_StrListDebugPrint(many.ptr(), 1, 0);
    ASSERT_EQ(emu::alerts().size(), 1u);
    const std::string &text = emu::alerts()[0].text;
    EXPECT_NE(text.find("49 ->x<- (1)\n"), std::string::npos);
    EXPECT_EQ(text.find("50 ->"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 39), "More than 50 items (51). Stopping here.");

    Ints ints{4, 5};
    emu::clearConsole();
    qf_IntListDebugPrint(ints.ptr(), 0, 1);
    EXPECT_NE(emu::console().find("1 ->5<- (1)\n"), std::string::npos);
}

TEST_F(Lists, IntegerLists) {
    Ints l;
    // Push returns the new entry's index.
    EXPECT_EQ(qf_IntListPush(l.ptr(), 3), 0);
    EXPECT_EQ(qf_IntListPush(l.ptr(), 7), 1);
    EXPECT_EQ(qf_IntListPush(l.ptr(), 7), 2);
    EXPECT_EQ(qf_IntListFind(l.ptr(), 7), 1);
    EXPECT_EQ(qf_IntListFind(l.ptr(), 8), -1);
    // LastPosition counts from 1: 7 last at index 2 gives 3, and an absent value gives 0.
    EXPECT_EQ(qf_IntListLastPosition(l.ptr(), 7), 3);
    EXPECT_EQ(qf_IntListLastPosition(l.ptr(), 9), 0);
    // With index -1 the value decides, and one of the two 7s goes.
    qf_IntListRemove(l.ptr(), 7, -1);
    EXPECT_EQ(l.items(), (std::vector<int>{3, 7}));
    qf_IntListRemove(l.ptr(), 99, -1); // absent value
    qf_IntListRemove(l.ptr(), 0, 5);   // index beyond the list
    EXPECT_EQ(l.items(), (std::vector<int>{3, 7}));
    qf_IntListRemove(l.ptr(), 12345, 0); // an index wins over the value
    EXPECT_EQ(l.items(), (std::vector<int>{7}));
    qf_IntListPrepend(l.ptr(), 1);
    EXPECT_EQ(l.items(), (std::vector<int>{1, 7}));

    FdkInts freed{0, nullptr};
    qf_IntListInit(&freed, 2, 0);
    EXPECT_EQ(freed.val[0], 0);
    EXPECT_EQ(freed.val[1], 0);
    qf_IntListFree(&freed);
    EXPECT_EQ(qf_IntListPush(&freed, 5), 0) << "a freed list grows again";
    qf_IntListFree(&freed);

    Ints dst{1, 2}, src{2, 3, 3, 4};
    // With flag 1 values already in dst and repeats within src are skipped: {1,2} plus {2,3,3,4}
    // gives {1,2,3,4}; with 0 all are appended.
    qf_IntListAppendList(dst.ptr(), src.ptr(), 1);
    EXPECT_EQ(dst.items(), (std::vector<int>{1, 2, 3, 4}));
    qf_IntListAppendList(dst.ptr(), src.ptr(), 0);
    EXPECT_EQ(dst.items(), (std::vector<int>{1, 2, 3, 4, 2, 3, 3, 4}));
    FdkInts noArray{0, nullptr};
    qf_IntListAppendList(&noArray, src.ptr(), 0);
    EXPECT_EQ(noArray.val, nullptr);

    Ints a{5, 1, 5, 9}, b{5, 9, 10};
    // Worked: the entries of a also found in b, in a's order and with a's repeats: {5,1,5,9} and
    // {5,9,10} give {5,5,9}.
    EXPECT_EQ(Ints::adopt(qf_IntListIntersect(a.ptr(), b.ptr())).items(), (std::vector<int>{5, 5, 9}));
    EXPECT_EQ(Ints::adopt(qf_IntListIntersect(a.ptr(), &noArray)).items(), std::vector<int>{});
}

// Appending one entry at a time keeps spare room past the count: a long run of appends moves
// the array only a few times (an array grown by exactly one entry per append moves at every
// append under the sanitizers, which made long match lists quadratic). The room is not known
// from the count alone: arrays made elsewhere at their exact size (the kit's copies) and lists
// whose count was lowered in place still take appends safely.
TEST_F(Lists, AppendRunsMoveTheArrayRarelyAndAnyArrayTakesAnAppend) {
    constexpr int kRun = 100000;
    FdkInts ints{0, nullptr};
    FdkStrings strings{0, nullptr};
    int intMoves = 0, stringMoves = 0;
    // Comparing the array pointer before and after each append counts the moves.
    for (int i = 0; i < kRun; i++) {
        const int32_t *before = ints.val;
        qf_IntListPush(&ints, i);
        intMoves += ints.val != before;
        char **was = strings.val;
        qf_StrListAppend(&strings, i % 1000 == 0 ? "mark" : "");
        stringMoves += strings.val != was;
    }
    // Fewer than 40 moves in 100000 appends rules out growing by a fixed number of entries.
    EXPECT_LT(intMoves, 40);
    EXPECT_LT(stringMoves, 40);
    ASSERT_EQ(ints.len, static_cast<uint32_t>(kRun));
    bool inOrder = true;
    for (int i = 0; i < kRun; i++)
        inOrder = inOrder && ints.val[i] == i;
    EXPECT_TRUE(inOrder);
    // Index 99000 is the last multiple of 1000 below the run's length, so it holds the last
    // "mark".
    EXPECT_STREQ(strings.val[kRun - 1000], "mark");

    // FdkCopyInts makes an array of exactly len entries, and three pushes must still land after
    // the copied values; the lengths sit on both sides of powers of two.
    for (uint32_t len : {1u, 5u, 8u, 9u, 16u, 17u, 100u}) {
        FdkInts part{len, ints.val};
        FdkInts copy = FdkCopyInts(&part); // exactly len entries
        for (int k = 0; k < 3; k++)
            qf_IntListPush(&copy, -k);
        ASSERT_EQ(copy.len, len + 3) << len;
        EXPECT_EQ(copy.val[len - 1], static_cast<int32_t>(len - 1)) << len;
        EXPECT_EQ(copy.val[len + 2], -2) << len;
        FdkFreeInts(&copy);

        FdkStrings names{0, nullptr};
        for (uint32_t k = 0; k < len; k++)
            qf_StrListAppend(&names, "n");
        // The same holds for a string list copied at its exact size.
        FdkStrings exact = FdkCopyStrings(&names);
        EXPECT_STREQ(qf_StrListAppend(&exact, "last"), "last") << len;
        EXPECT_EQ(exact.len, len + 1) << len;
        FdkFreeStrings(&exact);
        FdkFreeStrings(&names);
    }

    // A count lowered in place (a stack popped) leaves the array as it was; appends go on.
    ints.len = 3;
    qf_IntListPush(&ints, 77);
    EXPECT_EQ(ints.len, 4u);
    EXPECT_EQ(ints.val[3], 77);
    FdkFreeInts(&ints);
    FdkFreeStrings(&strings);
}

TEST_F(Lists, AttributeLists) {
    FdkAttributes attrs{0, nullptr};
    qf_AttrListInit(&attrs, 0, 0);
    const char *names[] = {"id", "type", "status"};
    for (const char *name : names) {
        // Add appends one entry with zeroed flags, which is then given a name, one value and
        // non-zero flags.
        qf_AttrListAdd(&attrs);
        FdkAttribute &a = attrs.val[attrs.len - 1];
        EXPECT_EQ(a.valflags, 0);
        EXPECT_EQ(a.allow, 0);
        a.name = qf_StrCopy(name);
        qf_StrListInit(&a.values, 0, 0);
        qf_StrListAppend(&a.values, name);
        a.valflags = 1;
        a.allow = 2;
    }
    // Index -1 removes by name; kept entries lose their flag values, as checked below.
    qf_AttrListRemove(&attrs, -1, "type");
    ASSERT_EQ(attrs.len, 2u);
    EXPECT_STREQ(attrs.val[0].name, "id");
    EXPECT_STREQ(attrs.val[1].name, "status");
    EXPECT_STREQ(attrs.val[1].values.val[0], "status") << "kept entries keep their values";
    EXPECT_EQ(attrs.val[0].valflags, 0) << "and their flag bytes are cleared";
    EXPECT_EQ(attrs.val[1].allow, 0);
    // Any index from 0 removes by position and ignores the name.
    qf_AttrListRemove(&attrs, 0, "ignored");
    ASSERT_EQ(attrs.len, 1u);
    EXPECT_STREQ(attrs.val[0].name, "status");
    qf_AttrListRemove(&attrs, -1, "STATUS"); // names compare by bytes
    EXPECT_EQ(attrs.len, 1u);
    qf_AttrListFree(&attrs);
    EXPECT_EQ(attrs.len, 0u);
    // Freeing twice is accepted, and Add then grows the list again from nothing.
    qf_AttrListFree(&attrs);
    qf_AttrListAdd(&attrs); // a freed list grows again
    EXPECT_EQ(attrs.len, 1u);
    EXPECT_EQ(attrs.val[0].name, nullptr);
    // Init with the free flag 1 drops the old entry and makes 2 empty ones.
    qf_AttrListInit(&attrs, 2, 1);
    EXPECT_EQ(attrs.len, 2u);
    EXPECT_EQ(attrs.val[1].values.val, nullptr);
    qf_AttrListFree(&attrs);
}

TEST_F(Lists, UnusedStringListOperations) {
    List numbers{"10", "2.5", "abc", "-1", "2.50"};
    // Texts are read as numbers: "2.5" at 1 is found before "2.50"; "abc" counts as 0.
    EXPECT_EQ(qf_StrListIndexOfNumber(numbers.ptr(), 2.5), 1);
    EXPECT_EQ(qf_StrListIndexOfNumber(numbers.ptr(), 0), 2) << "a text without digits reads 0";
    EXPECT_EQ(qf_StrListIndexOfNumber(numbers.ptr(), 7), -1);
    // Worked: the values -1, 0, 2.5, 2.5 and 10 sort ascending with the two 2.5 texts in input
    // order; descending reverses the whole result, so "2.50" comes before "2.5".
    qf_StrListSortNumeric(numbers.ptr(), 0);
    EXPECT_EQ(numbers.items(), (Strings{"-1", "abc", "2.5", "2.50", "10"}));
    qf_StrListSortNumeric(numbers.ptr(), 1);
    EXPECT_EQ(numbers.items(), (Strings{"10", "2.50", "2.5", "abc", "-1"}));

    List l{"a", "b", "a"};
    FdkInts out{0, nullptr};
    // Returns the number of matches and fills their indexes; a null text gives 0.
    EXPECT_EQ(qf_StrListCollectIndexes(l.ptr(), "a", &out), 2);
    EXPECT_EQ(Ints::adopt(out).items(), (std::vector<int>{0, 2}));
    EXPECT_EQ(qf_StrListCollectIndexes(l.ptr(), nullptr, &out), 0);
    qf_IntListFree(&out);

    List words{"one two", " lead", "", "x  y"};
    // Entries are split at single spaces, so the two spaces of "x  y" leave an empty piece between
    // x and y.
    qf_StrListSplitWords(words.ptr());
    EXPECT_EQ(words.items(), (Strings{"one", "two", "", "lead", "x", "", "y"}));

    FdkStrings inner[2] = {{0, nullptr}, {0, nullptr}};
    for (FdkStrings &s : inner) {
        qf_StrListInit(&s, 0, 0);
        qf_StrListAppend(&s, "p q");
        qf_StrListAppend(&s, "r");
    }
    QfStringLists lists{2, inner};
    // Both calls return the number of lists handled; after the split inner[1] holds three entries,
    // and joining with "+" gives "p+q+r".
    EXPECT_EQ(qf_StrListsSplitWords(&lists), 2);
    EXPECT_EQ(inner[1].len, 3u);
    EXPECT_EQ(qf_StrListsJoinInPlace(&lists, "+"), 2);
    EXPECT_STREQ(inner[0].val[0], "p+q+r");
    for (FdkStrings &s : inner)
        qf_StrListFree(&s);

    List x{"a", "B"}, y{"a", "b"}, z{"a"};
    // Flag 0 ignores case; lists of different lengths are not equal.
    EXPECT_EQ(qf_StrListEqual(x.ptr(), y.ptr(), 0), 1);
    EXPECT_EQ(qf_StrListEqual(x.ptr(), y.ptr(), 1), 0);
    EXPECT_EQ(qf_StrListEqual(x.ptr(), z.ptr(), 0), 0);

    List bullets{"", "one", "two", "three", "four"};
    // maxIndex 0 puts no limit on the entries; with the last flag 0 the empty first entry gets no
    // bullet, so the text starts with a bare newline, while with 1 every entry gets one.
    EXPECT_EQ(Str::adopt(qf_StrListToBulletText(bullets.ptr(), "- ", 0, 0)).str(),
              "\n- one\n- two\n- three\n- four");
    EXPECT_EQ(Str::adopt(qf_StrListToBulletText(bullets.ptr(), "* ", 0, 1)).str(),
              "* \n* one\n* two\n* three\n* four");
    EXPECT_EQ(Str::adopt(qf_StrListToBulletText(bullets.ptr(), "- ", 2, 1)).str(),
              "- \n- one\n- two\n- three")
        << "stops after the entry whose index exceeds maxIndex";

    List ex{"a", "b", "a"};
    // Index 1 removes that entry and the text is ignored; index -1 with text "A" and these flags
    // removes a single "a", matched ignoring case.
    qf_StrListRemoveEx(ex.ptr(), 1, "ignored", 0, 1);
    EXPECT_EQ(ex.items(), (Strings{"a", "a"}));
    qf_StrListRemoveEx(ex.ptr(), -1, "A", 1, 0);
    EXPECT_EQ(ex.items(), Strings{"a"});

    List dupes{"a", "A", "b", "a", "B", "c"};
    // The first of each group of equal entries stays: ignoring case, "A", the second "a" and "B"
    // go.
    qf_StrListDedupe(dupes.ptr(), 0);
    EXPECT_EQ(dupes.items(), (Strings{"a", "b", "c"}));
    List dupes2{"a", "A", "a"};
    qf_StrListDedupe(dupes2.ptr(), 1);
    EXPECT_EQ(dupes2.items(), (Strings{"a", "A"}));

    List empties{"a", "", "   ", nullptr, "b", "\t"};
    // Flag 0 removes "" and null entries; flag 1 also removes entries made of spaces alone, while
    // the tab entry stays.
    qf_StrListRemoveEmpty(empties.ptr(), 0);
    EXPECT_EQ(empties.items(), (Strings{"a", "   ", "b", "\t"}));
    qf_StrListRemoveEmpty(empties.ptr(), 1);
    EXPECT_EQ(empties.items(), (Strings{"a", "b", "\t"}));

    struct Normalize {
        // Worked on {"007","x","12abc"," 7","-3","0","500"}: "007" and " 7" both read 7, "12abc"
        // reads 12 and "x" reads 0; by default the repeated 7 and both zeros go. keepZero keeps
        // the zeros, allowDuplicates the second 7; 1 to 100 keeps 7 and 12, while a min of 0
        // applies no range.
        int min, max, keepZero, allowDuplicates;
        Strings result;
    } normalizations[] = {
        {0, 0, 0, 0, {"7", "12", "-3", "500"}},
        {0, 0, 1, 1, {"7", "0", "12", "7", "-3", "0", "500"}},
        {1, 100, 0, 0, {"7", "12"}},
        {0, 100, 0, 0, {"7", "12", "-3", "500"}}, // a range needs both bounds
    };
    for (const Normalize &c : normalizations) {
        List n{"007", "x", "12abc", " 7", "-3", "0", "500"};
        qf_StrListNormalizeNumbers(n.ptr(), c.min, c.max, c.keepZero, c.allowDuplicates);
        EXPECT_EQ(n.items(), c.result);
    }
}

TEST_F(Lists, MakeUnique) {
    // Worked: style 1 overwrites the last character with a counter letter, so "Name" passes the
    // taken "NamA" and "NamB" and lands on "NamC"; with 2 tries it gives up, returns 0 and keeps
    // the name. Style 2 appends a number, and with 1 and 2 taken gives "Name3". A free name and
    // style 3 both leave the name and give 0.
    List taken{"Name", "NamA", "NamB", "Name1", "Name2"};
    struct Case {
        const char *name;
        int style, maxTries, result;
        const char *after;
    } cases[] = {
        {"Name", 1, 10, 1, "NamC"},
        {"Name", 1, 2, 0, "Name"}, // A and B are taken
        {"Name", 2, 5, 1, "Name3"},
        {"Name", 2, 1, 0, "Name"}, // 1 and 2 are taken
        {"Free", 1, 10, 0, "Free"}, // not taken: nothing to do
        {"Name", 3, 10, 0, "Name"},
    };
    for (const Case &c : cases) {
        Str s(c.name);
        EXPECT_EQ(qf_StrMakeUnique(&s.p, taken.ptr(), c.style, c.maxTries), c.result) << c.name;
        EXPECT_STREQ(s.p, c.after);
    }
    // The counter carries: after Z comes AA, overwriting two characters.
    List alphabet;
    qf_StrListAppend(alphabet.ptr(), "abc");
    // With "abA" to "abZ" taken, the counter carries to "AA" and overwrites the last two
    // characters of "abc", giving "aAA".
    for (char c = 'A'; c <= 'Z'; c++) {
        char name[4] = {'a', 'b', c, 0};
        qf_StrListAppend(alphabet.ptr(), name);
    }
    Str s("abc");
    EXPECT_EQ(qf_StrMakeUnique(&s.p, alphabet.ptr(), 1, 100), 1);
    EXPECT_STREQ(s.p, "aAA");
    Str shortName("ab");
    List shortTaken{"ab", "aA", "aB"};
    // "aA" and "aB" taken gives "aC"; a one-character name is replaced whole, giving "C".
    EXPECT_EQ(qf_StrMakeUnique(&shortName.p, shortTaken.ptr(), 1, 1000), 1);
    EXPECT_STREQ(shortName.p, "aC");
    Str one("x");
    List oneTaken{"x", "A", "B"};
    EXPECT_EQ(qf_StrMakeUnique(&one.p, oneTaken.ptr(), 1, 1000), 1);
    EXPECT_STREQ(one.p, "C");
    Str utf("a\xC3\xA9");
    List utfTaken{"a\xC3\xA9"};
    // The last character of the name is two bytes long, and one letter replaces it.
    EXPECT_EQ(qf_StrMakeUnique(&utf.p, utfTaken.ptr(), 1, 5), 1);
    EXPECT_STREQ(utf.p, "aA") << "characters, not bytes, are overwritten";
}

TEST_F(Lists, FourByteLists) {
    FdkMetrics m{0, nullptr};
    // The metric list starts at count 0 after Init, so pushes return 0 and 1; the unsigned list
    // below starts at its count instead.
    qf_MetricListInit(&m, 4, 0);
    EXPECT_EQ(m.len, 0u) << "the metric list starts at count 0";
    EXPECT_EQ(qf_MetricListPush(&m, FDK_METRIC_POINT), 0);
    EXPECT_EQ(qf_MetricListPush(&m, FDK_METRIC_INCH), 1);
    FdkMetrics n{0, nullptr};
    qf_MetricListInit(&n, 0, 0);
    qf_MetricListAppendList(&n, &m);
    ASSERT_EQ(n.len, 2u);
    EXPECT_EQ(n.val[1], FDK_METRIC_INCH);
    qf_MetricListFree(&m);
    // m has been freed, so appending it adds nothing.
    qf_MetricListAppendList(&n, &m); // no array: nothing
    EXPECT_EQ(n.len, 2u);
    // Init with the free flag 1 empties n.
    qf_MetricListInit(&n, 0, 1);
    EXPECT_EQ(n.len, 0u);
    qf_MetricListFree(&n);

    FdkUInts u{0, nullptr};
    qf_UIntListInit(&u, 3, 0);
    ASSERT_EQ(u.len, 3u) << "the unsigned list starts at count n";
    EXPECT_EQ(u.val[2], 0u);
    qf_UIntListInit(&u, 1, 1);
    EXPECT_EQ(u.len, 1u);
    FdkFreeUInts(&u);
}

TEST_F(Lists, TextItems) {
    FdkTextItems items{0, nullptr};
    // Five items built by hand: a paragraph start, "Hello " at offset 0, a line end at 6, and
    // "world" twice, at offsets 6 and 11.
    items.val = static_cast<FdkTextItem *>(FdkAlloc(5 * sizeof(FdkTextItem)));
    items.len = 5;
    items.val[0] = {0, FDK_TEXT_PGF_BEGIN, {}};
    items.val[0].u.idata = 77;
    items.val[1] = {0, FDK_TEXT_STRING, {}};
    items.val[1].u.sdata = qf_StrCopy("Hello ");
    items.val[2] = {6, FDK_TEXT_LINE_END, {}};
    items.val[2].u.idata = 0;
    items.val[3] = {6, FDK_TEXT_STRING, {}};
    items.val[3].u.sdata = qf_StrCopy("world");
    items.val[4] = {11, FDK_TEXT_STRING, {}};
    items.val[4].u.sdata = qf_StrCopy("world");

    // With both flags 0 every string item is joined; with both 1 the second "world" is left out.
    EXPECT_EQ(Str::adopt(qf_TextItemsJoin(&items, 0, 0)).str(), "Hello worldworld");
    EXPECT_EQ(Str::adopt(qf_TextItemsJoin(&items, 1, 1)).str(), "Hello world");
    // IndexOf gives the index of the first string item equal to the text.
    EXPECT_EQ(qf_TextItemsIndexOf(&items, "world"), 3);
    EXPECT_EQ(qf_TextItemsIndexOf(&items, "nope"), -1);
    FdkInts found{0, nullptr};
    // FindAll returns 1 and fills the indexes 3 and 4 when the text is found, 0 otherwise.
    EXPECT_EQ(qf_TextItemsFindAll(&items, "world", &found), 1);
    EXPECT_EQ(Ints::adopt(found).items(), (std::vector<int>{3, 4}));
    EXPECT_EQ(qf_TextItemsFindAll(&items, "nope", &found), 0);
    qf_IntListFree(&found);
    FdkStrings strings{0, nullptr};
    // Only the string items' texts are gathered.
    EXPECT_EQ(qf_TextItemsStrings(&items, &strings), 1);
    EXPECT_EQ(List::adopt(strings).items(), (Strings{"Hello ", "world", "world"}));

    // Removing item 1 shifts the later items down; index 4, the count, and -1 are ignored.
    qf_TextItemsRemoveAt(&items, 1);
    ASSERT_EQ(items.len, 4u);
    EXPECT_EQ(items.val[0].u.idata, 77);
    EXPECT_STREQ(items.val[2].u.sdata, "world");
    qf_TextItemsRemoveAt(&items, 4); // beyond the count
    qf_TextItemsRemoveAt(&items, -1);
    EXPECT_EQ(items.len, 4u);
    FdkFreeTextItems(&items);
}

} // namespace
