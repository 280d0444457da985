// String algorithms.
#include <string>
#include <vector>

#include "foundation/qf_format_buffer.h"
#include "foundation/qf_stralgo.h"
#include "foundation/qf_strings.h"
#include "foundation_test.h"

namespace {

using ft::Ints;
using ft::List;
using ft::Str;
using ft::Strings;

// Tests read emu::alerts() after the calls, since an algorithm that exceeds its round limit raises
// an alert there; emu::clearAlerts() empties the list between checks.
class StringAlgorithms : public EmuTest {};

// Lets case tables pass the error sentinel as an argument; in ReplaceAll the test expects it to
// act like an empty find (result -1) and like an empty replacement (matches deleted).
const char *const kSentinel = QF_ERROR_SENTINEL;

// Builds exact-size inputs for the limit tests, e.g. repeat("'ab' ", 10000) gives 50000 bytes; a
// times of 0 or less gives the empty string.
std::string repeat(const std::string &piece, int times) {
    std::string out;
    for (int i = 0; i < times; i++)
        out += piece;
    return out;
}

// qf_StrRIndexOf gives the byte position of the last occurrence, or -1. A maxPos of 0 or below
// searches the whole text; a positive maxPos keeps only occurrences starting at or before it: "a"
// sits at 1, 3 and 5 in "banana", so maxPos 2 gives 1. With caseSensitive 0 the last case matches
// a two-byte character against its other case and reports byte offset 3.
TEST_F(StringAlgorithms, RIndexOf) {
    struct Case {
        const char *text, *sub;
        int maxPos, caseSensitive, result;
    } cases[] = {
        {"banana", "a", 2, 1, 1},
        {"banana", "a", 0, 1, 5},
        {"banana", "a", -4, 1, 5},
        {"banana", "ana", 0, 1, 3}, // occurrences overlap
        {"banana", "ana", 2, 1, 1},
        {"banana", "ANA", 0, 0, 3},
        {"banana", "ANA", 0, 1, -1},
        {"banana", "x", 0, 1, -1},
        {"banana", "b", 0, 1, 0},
        {"", "a", 0, 1, -1},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89", 0, 0, 3},
    };
    // The failure message names text, sub and maxPos so a failing row can be found in the table.
    for (const Case &c : cases)
        EXPECT_EQ(qf_StrRIndexOf(c.text, c.sub, c.maxPos, c.caseSensitive), c.result)
            << c.text << " / " << c.sub << " up to " << c.maxPos;
    // No table row comes near the round limit, so no alert is expected.
    EXPECT_TRUE(emu::alerts().empty());
}

TEST_F(StringAlgorithms, RIndexOfRoundLimit) {
    // 10001 occurrences, the last at index 10000, stay within the round limit.
    std::string within(10001, 'a');
    EXPECT_EQ(qf_StrRIndexOf(within.c_str(), "a", 0, 1), 10000);
    EXPECT_TRUE(emu::alerts().empty()) << "10001 occurrences are within the limit";
    // One more occurrence exceeds the limit: the search gives up with -1 instead of 10001 and
    // raises exactly one alert with the pinned text.
    std::string beyond(10002, 'a');
    EXPECT_EQ(qf_StrRIndexOf(beyond.c_str(), "a", 0, 1), -1);
    ASSERT_EQ(ft::alertTexts(),
              std::vector<std::string>{"Endless loop in qf_StrRIndexOf! This is a critical error. Please contact Quillfen."});
    // The alert kind is pinned as 3, the same as in the other round-limit tests.
    EXPECT_EQ(emu::alerts()[0].kind, 3);
    // Clears the alert so the next emptiness check only sees alerts from the following call.
    emu::clearAlerts();
    // With maxPos 50 only the occurrences at 0..50 are visited, 51 rounds, so the same 10002-byte
    // text succeeds and returns 50.
    EXPECT_EQ(qf_StrRIndexOf(beyond.c_str(), "a", 50, 1), 50) << "maxPos bounds the rounds";
    EXPECT_TRUE(emu::alerts().empty());
}

// qf_StrClausesAreTerminated returns the byte position of the first delimiter left unmatched, or
// -1 when all pair up. That may be an unclosed opener ("f(a(b)" gives the outer "(" at 1) or a
// stray closer ("f(a))" gives the ")" at 4). When open and close are equal, occurrences pair in
// order, so "'a'b'" leaves the third quote at 4. Two-byte delimiters such as "<<" count as units;
// null and empty text give -1.
TEST_F(StringAlgorithms, ClausesAreTerminated) {
    struct Case {
        const char *text, *open, *close;
        int result;
    } cases[] = {
        {"f(a(b)", "(", ")", 1},
        {"f(a))", "(", ")", 4},
        {"'a'b'", "'", "'", 4},
        {"'a'b'c'", "'", "'", -1},
        {"f(a(b))", "(", ")", -1},
        {"", "(", ")", -1},
        {nullptr, "(", ")", -1},
        {"no brackets", "(", ")", -1},
        {")(", "(", ")", 0},
        {"a[b[c]", "[", "]", 1},
        {"((a)", "(", ")", 0},
        {"x(\xC3\xA9(\xC3\xA9)", "(", ")", 1},
        {"<<a>>b>>", "<<", ">>", 6},
    };
    // Null texts are printed as "(null)", since streaming a null char pointer is undefined.
    for (const Case &c : cases)
        EXPECT_EQ(qf_StrClausesAreTerminated(c.text, c.open, c.close), c.result)
            << (c.text ? c.text : "(null)");
    EXPECT_TRUE(emu::alerts().empty());
}

// 10000 unclosed openers stay within the round limit and return the first one at 0; 5000 "()"
// pairs, also 10000 delimiters, pass without an alert.
TEST_F(StringAlgorithms, ClausesRoundLimit) {
    std::string within(10000, '(');
    EXPECT_EQ(qf_StrClausesAreTerminated(within.c_str(), "(", ")"), 0);
    EXPECT_TRUE(emu::alerts().empty());
    std::string balanced = repeat("()", 5000);
    EXPECT_EQ(qf_StrClausesAreTerminated(balanced.c_str(), "(", ")"), -1);
    EXPECT_TRUE(emu::alerts().empty());

    // 10001 openers after an "x" exceed the limit; the function stops, raises one alert and still
    // returns the opener it was tracking, at 1.
    std::string beyond = "x" + std::string(10001, '(');
    EXPECT_EQ(qf_StrClausesAreTerminated(beyond.c_str(), "(", ")"), 1) << "the state when stopped";
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_EQ(emu::alerts()[0].text,
              "Quillfen plugin error:\n\nEndless loop in qf_StrClausesAreTerminated()... This is "
              "critical error, please contact Quillfen");
    EXPECT_EQ(emu::alerts()[0].kind, 3);
    emu::clearAlerts();
    // 20000 identical quotes also exceed the limit and raise one alert, but at the stop no quote
    // is open, so the result is -1.
    std::string quotes(20000, '\'');
    EXPECT_EQ(qf_StrClausesAreTerminated(quotes.c_str(), "'", "'"), -1);
    EXPECT_EQ(emu::alerts().size(), 1u);
}

// qf_XOutLiterals overwrites every byte between a pair of quotes with the fill byte, keeping the
// quotes and the byte length. single and dbl choose whether apostrophe and double-quote literals
// are filled; a fill that is not exactly one byte leaves the text unchanged. Each byte of a
// multi-byte character gets its own fill, and curly quotes open or close literals at their own
// three-byte positions, so only the bytes between them change.
TEST_F(StringAlgorithms, XOutLiterals) {
    struct Case {
        const char *text, *fill;
        int single, dbl;
        const char *result;
    } cases[] = {
        // An apostrophe literal holding a double quote, then a one-byte double-quoted literal.
        {"a='x\"y' and b=\"z\" or c", "X", 1, 1, "a='XXX' and b=\"X\" or c"},
        {"'lead' rest", "X", 1, 1, "'XXXX' rest"},
        {"f('open", "X", 1, 1, "f('XXXX"},      // an unclosed quote runs to the end
        {"'a' \"b\"", "X", 1, 0, "'X' \"b\""},
        {"'a' \"b\"", "X", 0, 1, "'a' \"X\""},
        {"'a' \"b\"", "X", 0, 0, "'a' \"b\""},  // no quote kind: unchanged
        {"'a'", "XY", 1, 1, "'a'"},              // fill must be one byte
        {"'a'", "", 1, 1, "'a'"},
        {"''", "X", 1, 1, "''"},
        {"no literals", "X", 1, 1, "no literals"},
        {"'\xC3\xA9\xF0\x9F\x98\x80'", "-", 1, 1, "'------'"}, // one fill per byte
        {"", "X", 1, 1, ""},
        // Curly quotes count as quotes at their own positions; the length stays.
        {"f(\xE2\x80\x9C" "ab\xE2\x80\x9D)", "X", 1, 1, "f(\xE2\x80\x9CXX\xE2\x80\x9D)"},
        {"\xE2\x80\x98" "a'b", "X", 1, 1, "\xE2\x80\x98X'b"},
        {"\xE2\x80\x9C" "a\"", "X", 1, 0, "\xE2\x80\x9C" "a\""},
    };
    // Every case also checks that the byte length is unchanged, which a one-byte fill keeps.
    for (const Case &c : cases) {
        // A heap copy, since the function takes char ** and may replace the buffer.
        Str s(c.text);
        qf_XOutLiterals(&s.p, c.fill, c.single, c.dbl);
        EXPECT_STREQ(s.p, c.result) << c.text;
        EXPECT_EQ(std::string(s.p).size(), std::string(c.text).size());
    }
    EXPECT_TRUE(emu::alerts().empty());
}

TEST_F(StringAlgorithms, XOutLiteralsRoundLimit) {
    // 10000 five-byte literal groups, 50000 bytes, stay within the round limit.
    std::string within = repeat("'ab' ", 10000);
    Str s(within.c_str());
    qf_XOutLiterals(&s.p, "X", 1, 1);
    EXPECT_EQ(std::string(s.p), repeat("'XX' ", 10000));
    EXPECT_TRUE(emu::alerts().empty());

    // One literal more exceeds the limit: an alert is raised and t.p holds only the part built so
    // far, 10000 × 5 − 1 = 49999 bytes.
    std::string beyond = repeat("'ab' ", 10001) + "tail";
    Str t(beyond.c_str());
    qf_XOutLiterals(&t.p, "X", 1, 1);
    ASSERT_EQ(ft::alertTexts(),
              std::vector<std::string>{"Endless loop in qf_XOutLiterals()! This is a critical error... Please report it to Quillfen."});
    std::string soFar = repeat("'XX' ", 10000);
    soFar.pop_back(); // the space before the 10001st literal is not yet taken
    EXPECT_EQ(std::string(t.p), soFar) << "the result built so far; the rest is dropped";
}

// qf_StrExtractClause returns 1 when the text starts with open and a matching close is found,
// writing the inner text without the outer pair to out; nested pairs are counted, so "[a[b]]]"
// yields "a[b]". Otherwise it returns 0 and out becomes "", also when the text does not begin with
// open ("x(a)").
TEST_F(StringAlgorithms, ExtractClause) {
    struct Case {
        const char *text, *open, *close;
        int result;
        const char *out;
    } cases[] = {
        {"(a(b)c)d", "(", ")", 1, "a(b)c"},
        {"(a(b)c", "(", ")", 0, ""},
        {"x(a)", "(", ")", 0, ""},
        {"()", "(", ")", 1, ""},
        {"[a[b]]]", "[", "]", 1, "a[b]"},
        {"(", "(", ")", 0, ""},
        {"", "(", ")", 0, ""},
        {nullptr, "(", ")", 0, ""},
        {"'ab'c", "'", "'", 1, "ab"},
        {"(\xC3\xA9)", "(", ")", 1, "\xC3\xA9"},
    };
    for (const Case &c : cases) {
        // Starting from "previous" shows that a failed extraction replaces out with the empty text
        // rather than leaving it.
        Str out("previous");
        EXPECT_EQ(qf_StrExtractClause(c.text, &out.p, c.open, c.close), c.result)
            << (c.text ? c.text : "(null)");
        EXPECT_STREQ(out.p, c.out);
    }
}

TEST_F(StringAlgorithms, ExtractClauseRoundLimit) {
    // Each delimiter after the opening one is a round: 100001 rounds succeed, 100003 fail.
    std::string within = "(" + std::string(50000, '(') + std::string(50001, ')');
    Str out;
    EXPECT_EQ(qf_StrExtractClause(within.c_str(), &out.p, "(", ")"), 1);
    // The inner text is everything but the outer pair: 100002 − 2 = 100000 bytes.
    EXPECT_EQ(std::string(out.p).size(), within.size() - 2);
    std::string beyond = "(" + std::string(50001, '(') + std::string(50002, ')');
    // Exceeding the round limit gives the same result as an unmatched clause: 0 and an empty out.
    EXPECT_EQ(qf_StrExtractClause(beyond.c_str(), &out.p, "(", ")"), 0);
    EXPECT_STREQ(out.p, "");
    EXPECT_TRUE(emu::alerts().empty()) << "clause extraction fails silently";
}

// qf_StrCutAtFirstOf writes to out the text before the earliest delimiter and returns that
// delimiter's byte position; "a/b[c" gives 1 because "/" at 1 precedes "[" at 3. With no delimiter
// it returns -1 and out gets the whole text.
TEST_F(StringAlgorithms, CutAtFirstOf) {
    List delimiters{"[", "/"};
    Str out;
    EXPECT_EQ(qf_StrCutAtFirstOf("a/b[c", &out.p, delimiters.ptr(), 1), 1);
    EXPECT_STREQ(out.p, "a");
    EXPECT_EQ(qf_StrCutAtFirstOf("ab[c/d", &out.p, delimiters.ptr(), 1), 2);
    EXPECT_STREQ(out.p, "ab");
    EXPECT_EQ(qf_StrCutAtFirstOf("abc", &out.p, delimiters.ptr(), 1), -1);
    EXPECT_STREQ(out.p, "abc");
    // The empty entry in words never matches, or every call would return 0; "and " matches at 2
    // with either case flag.
    List words{"AND", "and ", "", "OR"};
    EXPECT_EQ(qf_StrCutAtFirstOf("x and y", &out.p, words.ptr(), 0), 2);
    EXPECT_STREQ(out.p, "x ");
    EXPECT_EQ(qf_StrCutAtFirstOf("x and y", &out.p, words.ptr(), 1), 2);
    // A delimiter at position 0 gives 0 and an empty out.
    EXPECT_EQ(qf_StrCutAtFirstOf("/x", &out.p, delimiters.ptr(), 1), 0);
    EXPECT_STREQ(out.p, "");
}

// Shared by Split and SplitFixed so both must produce the same pieces. A separator at the very end
// adds no piece ("a," gives one), but only one trailing empty piece is dropped ("a,," keeps one).
// Empty or null text gives no pieces, a separator that is empty or longer than the text gives the
// whole text, and bytes that are not valid UTF-8 pass through.
struct SplitCase {
    const char *text, *separator;
    Strings pieces;
};

const SplitCase kSplitCases[] = {
    {"a,,b", ",", {"a", "", "b"}},
    {",a", ",", {"", "a"}},
    {"a,", ",", {"a"}},
    {"a,,", ",", {"a", ""}},
    {"", ",", {}},
    {nullptr, ",", {}},
    {"a=b=c", "=", {"a", "b", "c"}},
    {"cmd---arg1------arg3---", "---", {"cmd", "arg1", "", "arg3"}},
    {"abc", "abcd", {"abc"}},
    {"abc", "", {"abc"}}, // an empty separator: the whole text
    {"\xC3\xA9 \xF0\x9F\x98\x80 x", " ", {"\xC3\xA9", "\xF0\x9F\x98\x80", "x"}},
    {"\xFF|\xFE", "|", {"\xFF", "\xFE"}},
};

// List::adopt takes ownership of the returned list so it is released after the comparison.
TEST_F(StringAlgorithms, Split) {
    for (const SplitCase &c : kSplitCases)
        EXPECT_EQ(List::adopt(qf_StrSplit(c.text, c.separator)).items(), c.pieces)
            << (c.text ? c.text : "(null)");
    // 5000 pieces each ending in ";" give 5000 pieces, the trailing separator adding none.
    std::string big = repeat("piece;", 5000);
    List pieces = List::adopt(qf_StrSplit(big.c_str(), ";"));
    EXPECT_EQ(pieces.l.len, 5000u) << "any length";
}

// qf_StrSplitFixed fills out and returns the piece count, which must equal the number of pieces
// for every shared case.
TEST_F(StringAlgorithms, SplitFixed) {
    for (const SplitCase &c : kSplitCases) {
        // out is zeroed before each call; on refusal it is expected to stay empty.
        FdkStrings out{0, nullptr};
        int n = qf_StrSplitFixed(c.text, c.separator, &out);
        List pieces = List::adopt(out);
        EXPECT_EQ(pieces.items(), c.pieces) << (c.text ? c.text : "(null)");
        EXPECT_EQ(n, static_cast<int>(c.pieces.size()));
    }
    // 200 bytes: split as usual.
    std::string medium = repeat("abcd---", 28) + "tail"; // 200 bytes
    // 28 × 7 bytes plus the 4-byte tail make these 200 bytes, which split into 29 pieces.
    ASSERT_EQ(medium.size(), 200u);
    FdkStrings out{0, nullptr};
    EXPECT_EQ(qf_StrSplitFixed(medium.c_str(), "---", &out), 29);
    List mediumPieces = List::adopt(out);
    EXPECT_EQ(mediumPieces.items().back(), "tail");

    // The largest text that fits, one piece of 2055 bytes.
    std::string full(2055, 'z');
    out = {0, nullptr};
    // With no separator in it, the 2055-byte text comes back as one piece equal to the input.
    EXPECT_EQ(qf_StrSplitFixed(full.c_str(), ",", &out), 1);
    List fullPieces = List::adopt(out);
    EXPECT_EQ(fullPieces.items(), Strings{full});

    // Beyond the work buffers: cannot be split, nothing written past them.
    for (size_t size : {size_t(2056), size_t(3000)}) {
        // Repeating size / 8 + 1 times gives at least size bytes, then substr trims to exactly
        // size.
        std::string big = repeat("field---", static_cast<int>(size / 8) + 1).substr(0, size);
        out = {0, nullptr};
        // From 2056 bytes on the call returns -1 and yields no pieces.
        EXPECT_EQ(qf_StrSplitFixed(big.c_str(), "---", &out), -1) << size;
        List refused = List::adopt(out);
        EXPECT_EQ(refused.items(), Strings{});
    }
}

// qf_StrReplaceAll replaces non-overlapping matches left to right and returns the byte position of
// the first match, or -1 with the text unchanged: "aaa" with "aa" becomes "ba" and returns 0,
// "a-b-c" returns 1. With caseSensitive 0 matching folds case, including the two-byte characters
// of the "ete" case. An empty or sentinel find gives -1; an empty or sentinel replacement deletes
// the matches.
TEST_F(StringAlgorithms, ReplaceAll) {
    struct Case {
        const char *text, *find, *replacement;
        int caseSensitive, result;
        const char *after;
    } cases[] = {
        {"aaa", "aa", "b", 1, 0, "ba"},
        {"a-b-c", "-", "+", 1, 1, "a+b+c"},
        {"Hello hello", "HELLO", "bye", 0, 0, "bye bye"},
        {"Hello hello", "HELLO", "bye", 1, -1, "Hello hello"},
        {"abc", "", "x", 1, -1, "abc"},
        {"abc", kSentinel, "x", 1, -1, "abc"},
        {"abcabc", "b", "", 1, 1, "acac"},
        {"abcabc", "b", kSentinel, 1, 1, "acac"},
        {"abc", "abcd", "x", 1, -1, "abc"},
        {"xyz", "xyz", "", 1, 0, ""},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9", "e", 0, 0, "ete"},
        {"\xFF\xFE", "\xFE", "!", 1, 1, "\xFF!"},
        {"aXbxc", "x", "--", 0, 1, "a--b--c"},
    };
    for (const Case &c : cases) {
        Str s(c.text);
        EXPECT_EQ(qf_StrReplaceAll(&s.p, c.find, c.replacement, c.caseSensitive), c.result) << c.text;
        EXPECT_STREQ(s.p, c.after) << c.text;
    }
    // A default Str holds a null pointer; qf_StrReplaceAll turns it into "" while returning -1.
    Str null;
    EXPECT_EQ(qf_StrReplaceAll(&null.p, "a", "b", 1), -1);
    EXPECT_STREQ(null.p, "") << "a null text becomes the empty text";
}

// qf_StrReplaceAllFixed matches case-sensitively and also returns the first match position ("Hello
// hello" with "hello" gives 6). A null find or replacement, an empty find or an empty text give -1
// and no change.
TEST_F(StringAlgorithms, ReplaceAllFixed) {
    struct Case {
        const char *text, *find, *replacement;
        int result;
        const char *after;
    } cases[] = {
        {"aaa", "aa", "b", 0, "ba"},
        {"a-b-c", "-", "+", 1, "a+b+c"},
        {"Hello hello", "hello", "bye", 6, "Hello bye"},
        {"abcabc", "b", "", 1, "acac"},
        {"abc", "x", "y", -1, "abc"},
        {"abc", "abc", "whole", 0, "whole"},
        {"abc", "abc", "", 0, ""},
        {"abc", "", "x", -1, "abc"},
        {"", "a", "x", -1, ""},
        {"abc", nullptr, "x", -1, "abc"},
        {"abc", "b", nullptr, -1, "abc"},
        {"\\\\path\\\\to", "\\\\", "\\", 0, "\\path\\to"},
    };
    for (const Case &c : cases) {
        Str s(c.text);
        EXPECT_EQ(qf_StrReplaceAllFixed(&s.p, c.find, c.replacement), c.result) << c.text;
        EXPECT_STREQ(s.p, c.after) << c.text;
        // Wherever both functions accept the input and the text is not the find string itself, the
        // fixed version must produce the same text as qf_StrReplaceAll with case sensitivity on.
        if (c.find && c.replacement && *c.text && *c.find && std::string(c.text) != c.find) {
            Str same(c.text);
            qf_StrReplaceAll(&same.p, c.find, c.replacement, 1);
            EXPECT_STREQ(s.p, same.p) << "the same text as qf_StrReplaceAll: " << c.text;
        }
    }
    // Unlike qf_StrReplaceAll, a null text stays null here.
    Str null;
    EXPECT_EQ(qf_StrReplaceAllFixed(&null.p, "a", "b"), -1);
    EXPECT_EQ(null.p, nullptr);

    // 200 bytes: replaced as usual.
    std::string medium = repeat("key=val;", 25);
    Str m(medium.c_str());
    // 25 × "key=val;" is 200 bytes; the first "val" starts at 4, which is the return value.
    EXPECT_EQ(qf_StrReplaceAllFixed(&m.p, "val", "VALUE"), 4);
    EXPECT_EQ(std::string(m.p), repeat("key=VALUE;", 25));

    // Beyond the buffers: -1 and no change, nothing written past them.
    std::string big = repeat("key=val;", 375); // 3000 bytes
    Str b(big.c_str());
    // 3000 bytes exceed the buffers, so -1 is returned even though the result would shrink.
    EXPECT_EQ(qf_StrReplaceAllFixed(&b.p, "val", "v"), -1);
    EXPECT_EQ(std::string(b.p), big);
    std::string grows = repeat("ab", 100); // 200 bytes that would grow past 2055
    Str g(grows.c_str());
    // 100 "a" each becoming 20 bytes would give 100 × 20 + 100 = 2100 bytes, over 2055, so nothing
    // changes.
    EXPECT_EQ(qf_StrReplaceAllFixed(&g.p, "a", std::string(20, 'x').c_str()), -1);
    EXPECT_EQ(std::string(g.p), grows);
    std::string fits = repeat("ab", 100); // 100 × 19 + 100 = 2000 bytes: fits
    Str f(fits.c_str());
    // The first "a" is at 0, hence the return value 0.
    EXPECT_EQ(qf_StrReplaceAllFixed(&f.p, "a", std::string(19, 'x').c_str()), 0);
    EXPECT_EQ(std::string(f.p).size(), 2000u);
    Str edge(std::string(2055, 'q').c_str());
    // 2055 bytes, the same size as the split limit, still fits.
    EXPECT_EQ(qf_StrReplaceAllFixed(&edge.p, "q", "r"), 0);
    EXPECT_EQ(std::string(edge.p), std::string(2055, 'r'));
    std::string few = repeat("key=val;", 4) + std::string(168, '-'); // 200 bytes
    Str longFind(few.c_str());
    // A find of 128 bytes, or a replacement of 128 bytes on the next call, is refused; 127 bytes
    // is accepted.
    EXPECT_EQ(qf_StrReplaceAllFixed(&longFind.p, std::string(128, 'k').c_str(), "x"), -1);
    EXPECT_EQ(qf_StrReplaceAllFixed(&longFind.p, "val", std::string(128, 'v').c_str()), -1);
    EXPECT_EQ(std::string(longFind.p), few);
    EXPECT_EQ(qf_StrReplaceAllFixed(&longFind.p, "val", std::string(127, 'v').c_str()), 4);
    // Four replacements each growing by 127 − 3 = 124 bytes give 200 + 496 = 696 bytes.
    EXPECT_EQ(std::string(longFind.p).size(), 200u + 4 * 124);
}

// qf_StrNormalizeLineBreaks turns CR LF, LF CR and lone CR into lineBreak, while a lone LF is left
// as it is ("a\r\nb\nc" gives "a<br>b\nc"). Passing "\r\n" as lineBreak leaves an existing CR LF
// unchanged.
TEST_F(StringAlgorithms, NormalizeLineBreaks) {
    struct Case {
        const char *text, *lineBreak, *result;
    } cases[] = {
        {"a\r\n\rb", "\n", "a\n\nb"}, // CR LF first, then the lone CR
        {"a\n\rb", "\n", "a\nb"},
        {"a\rb\rc", "\n", "a\nb\nc"},
        {"a\nb", "\n", "a\nb"},
        {"a\r\nb\nc", "<br>", "a<br>b\nc"},
        {"x\r\n", "\r\n", "x\r\n"},
        {"plain", "\n", "plain"},
    };
    for (const Case &c : cases) {
        Str s(c.text);
        qf_StrNormalizeLineBreaks(&s.p, c.lineBreak);
        EXPECT_STREQ(s.p, c.result);
    }
}

// qf_StrWordWrap splits text into lines of at most width bytes, breaking at the last space that
// fits and dropping that space; a run without a space is cut hard, as in "exactly10!next". LF or
// CR LF in the text ends a line, an empty line in between is kept, and a final line break adds no
// empty line.
TEST_F(StringAlgorithms, WordWrap) {
    struct Case {
        const char *text;
        int width;
        Strings lines;
    } cases[] = {
        {"one two three four", 10, {"one two", "three four"}},
        {"abcdefghijklmnopqrstuvwxy", 10, {"abcdefghij", "klmnopqrst", "uvwxy"}},
        {"short", 10, {"short"}},
        {"", 10, {}},
        {"line one\r\nline two", 80, {"line one", "line two"}},
        {"a\n\nb", 10, {"a", "", "b"}},
        {"abc\n", 10, {"abc"}},
        {"exactly10!next", 10, {"exactly10!", "next"}},
        {"ab cd", 2, {"ab", "", "cd"}}, // the candidate " c" is cut at its space
        {"abc", 0, {"a", "b", "c"}}, // a width below 1 counts as 1
        // UTF-8: a cut moves back to a character boundary.
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 3, {"\xC3\xA9", "\xC3\xA9", "\xC3\xA9"}},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 5, {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}},
        {"\xF0\x9F\x98\x80", 2, {"\xF0\x9F\x98\x80"}}, // a character wider than the width
        {"\xFF\xFE\xFD", 2, {"\xFF\xFE", "\xFD"}},      // invalid UTF-8: bytes
    };
    for (const Case &c : cases)
        EXPECT_EQ(List::adopt(qf_StrWordWrap(c.text, c.width)).items(), c.lines) << c.text;

    // 200 bytes of words, then a text whose 80-byte cuts fall inside characters.
    std::string message = repeat("word ", 40) + "x" + repeat("\xC3\xA9", 100);
    List lines = List::adopt(qf_StrWordWrap(message.c_str(), 80));
    std::string joined;
    for (const std::string &line : lines.items()) {
        // Each line keeps to the width after any move back to a character boundary.
        EXPECT_LE(line.size(), 80u);
        EXPECT_TRUE(FdkIsValidUtf8(line.c_str())) << "no line ends inside a character";
        joined += line;
    }
    EXPECT_EQ(joined.size(), message.size() - 3) << "only the three break spaces are dropped";
}

// qf_StrStraightenQuotes replaces the three-byte curly quotes with one-byte straight ones in
// place, so the text gets shorter.
TEST_F(StringAlgorithms, QuotesAndSpecialCharacters) {
    Str s("\xE2\x80\x9CHi\xE2\x80\x9D, \xE2\x80\x98x\xE2\x80\x99");
    qf_StrStraightenQuotes(&s.p, 0);
    EXPECT_STREQ(s.p, "\"Hi\", 'x'");

    struct Code {
        int code;
        const char *text;
    } codes[] = {
        {1, "\xE2\x80\x9C"}, {2, "\xE2\x80\x9D"}, {3, "\xE2\x80\x98"}, {4, "\xE2\x80\x99"},
        {5, "\""}, {6, "'"}, {7, "\xD5"}, {100, "\xD8\xAD"}, {200, "\xCF\x83"},
        {201, "\xCE\xB1"}, {202, "\xCE\xAD"}, {203, "\xCE\xBC"}, {204, "\xCF\x81"},
        {205, "\xCE\xB7"}, {206, "\xCE\xB3"}, {207, "\xCF\x82"}, {250, "\xCE\xA9"},
        {99, ""}, {0, ""}, {-1, ""}, {8, ""},
    };
    // Each code must give exactly the listed bytes; codes outside the table, such as 0, -1, 8 and
    // 99, give an empty string.
    for (const Code &c : codes)
        EXPECT_EQ(Str::adopt(qf_SpecialChar(c.code)).str(), c.text) << c.code;
}

// qf_StrTokenize treats every character of the delimiter string as a separator and skips empty
// tokens, so "a, b,,c" gives three tokens; empty and null text give none.
TEST_F(StringAlgorithms, UnusedOperations) {
    FdkStrings out{0, nullptr};
    qf_StrTokenize("a, b,,c", ", ", &out);
    EXPECT_EQ(List::adopt(out).items(), (Strings{"a", "b", "c"}));
    out = {0, nullptr};
    qf_StrTokenize("", ",", &out);
    EXPECT_EQ(List::adopt(out).items(), Strings{});
    out = {0, nullptr};
    qf_StrTokenize(nullptr, ",", &out);
    EXPECT_EQ(List::adopt(out).items(), Strings{});

    // qf_StrFindAllPositions lists non-overlapping matches, so "aaaa" with "aa" gives 0 and 2, not
    // 0, 1, 2; an empty pattern gives no positions.
    EXPECT_EQ(Ints::adopt(qf_StrFindAllPositions("aaaa", "aa")).items(), (std::vector<int>{0, 2}));
    EXPECT_EQ(Ints::adopt(qf_StrFindAllPositions("banana", "an")).items(), (std::vector<int>{1, 3}));
    EXPECT_EQ(Ints::adopt(qf_StrFindAllPositions("banana", "")).items(), std::vector<int>{});

    // qf_StrReplaceRange replaces bytes from start up to end (exclusive) and returns 1, or returns
    // 0 with no change when start > end, start < 0 or end exceeds the length; start and end both
    // equal to the length append, and a null replacement deletes the range.
    struct Range {
        const char *text, *replacement;
        int start, end, result;
        const char *after;
    } ranges[] = {
        {"abcdef", "XY", 2, 4, 1, "abXYef"},
        {"abcdef", "", 0, 6, 1, ""},
        {"abcdef", "<", 6, 6, 1, "abcdef<"},
        {"abcdef", "X", 4, 2, 0, "abcdef"},
        {"abcdef", "X", -1, 2, 0, "abcdef"},
        {"abcdef", "X", 2, 7, 0, "abcdef"},
        {"abcdef", nullptr, 1, 2, 1, "acdef"},
    };
    for (const Range &r : ranges) {
        Str s(r.text);
        EXPECT_EQ(qf_StrReplaceRange(&s.p, r.replacement, r.start, r.end), r.result);
        EXPECT_STREQ(s.p, r.after);
    }
    // 4000 bytes plus 95 inserted give 4095 bytes, the most the format buffer holds; one byte more
    // is refused with 0 and the text kept.
    std::string big(4000, 'b');
    Str s(big.c_str());
    EXPECT_EQ(qf_StrReplaceRange(&s.p, std::string(95, 'r').c_str(), 0, 0), 1) << "4095 bytes fit";
    EXPECT_EQ(std::string(s.p).size(), 4095u);
    EXPECT_EQ(qf_StrReplaceRange(&s.p, "r", 0, 0), 0) << "4096 bytes do not fit the format buffer";
    EXPECT_EQ(std::string(s.p).size(), 4095u);

    // qf_StrReplaceMany applies finds[i] to reps[i] in list order and returns the total number of
    // replacements. Here "a" to "bb" makes 2 outside quotes, then "b" to "c" makes 5 (both "bb"
    // pairs and the lone "b"), 7 in all; the last argument 0 leaves quoted literals alone.
    List finds{"a", "b"}, reps{"bb", "c"};
    Str many("a 'a' b \"ab\" a");
    EXPECT_EQ(qf_StrReplaceMany(&many.p, finds.ptr(), reps.ptr(), 0), 7);
    EXPECT_STREQ(many.p, "cc 'a' c \"ab\" cc") << "quoted literals stay; the first replacement feeds the second";
    Str inLiterals("a 'a'");
    // With 1, literals are included: 2 + 4 = 6 replacements.
    EXPECT_EQ(qf_StrReplaceMany(&inLiterals.p, finds.ptr(), reps.ptr(), 1), 6);
    EXPECT_STREQ(inLiterals.p, "cc 'cc'");
    List one{"x"};
    Str mismatch("x");
    // Lists of different lengths give -1 and no change.
    EXPECT_EQ(qf_StrReplaceMany(&mismatch.p, finds.ptr(), one.ptr(), 1), -1);
    EXPECT_STREQ(mismatch.p, "x");
    List growFinds{"ab"}, growReps{"abab"};
    Str grow("ab-ab");
    // Each "ab" is replaced once even though its replacement contains "ab", so 2 replacements.
    EXPECT_EQ(qf_StrReplaceMany(&grow.p, growFinds.ptr(), growReps.ptr(), 1), 2);
    EXPECT_STREQ(grow.p, "abab-abab") << "later positions shift by the length difference";
}

} // namespace
