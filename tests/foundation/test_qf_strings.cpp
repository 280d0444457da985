// Heap strings.
#include <string>

#include "foundation/qf_strings.h"
#include "foundation_test.h"

namespace {

using ft::Str;

class HeapStrings : public EmuTest {};

// Lets case tables pass the error sentinel; most operations tested here treat it like the empty
// text.
const char *const kSentinel = QF_ERROR_SENTINEL;

// Runs an in-place operation on a heap copy of text (null stays null) and gives the result.
template <typename Op> std::string inPlace(const char *text, Op op) {
    Str s(text);
    op(&s.p);
    return s.str();
}

TEST_F(HeapStrings, NullEmptyAndSentinel) {
    // The sentinel's length is pinned at 56 bytes.
    EXPECT_EQ(std::string(QF_ERROR_SENTINEL).size(), 56u);
    // A null source gives a non-null empty string.
    Str copy = Str::adopt(qf_StrCopy(nullptr));
    ASSERT_NE(copy.p, nullptr);
    EXPECT_STREQ(copy.p, "");

    char *assigned = qf_StrCopy("old");
    // Assigning null frees the old text and leaves the pointer null, which is also the return
    // value.
    EXPECT_EQ(qf_StrAssign(&assigned, nullptr), nullptr);
    EXPECT_EQ(assigned, nullptr);
    EXPECT_STREQ(qf_StrAssign(&assigned, "new"), "new");
    // Source and destination are the same buffer here, and the text is expected to survive as
    // "new".
    EXPECT_STREQ(qf_StrAssign(&assigned, assigned), "new") << "assigning a string to itself";
    qf_StrFree(&assigned);
    EXPECT_EQ(assigned, nullptr);
    qf_StrFree(&assigned); // safe on null

    // qf_StrIsEmpty counts null, "" and the sentinel as empty; a lone space or any other text is
    // not.
    struct Case {
        const char *text;
        int empty;
    } cases[] = {{nullptr, 1}, {"", 1}, {kSentinel, 1}, {" ", 0}, {"x", 0},
                 {"ThisIsAnERROR_ThisIsAnERROR ThisIsAnERROR_ThisIsAnERROR", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(qf_StrIsEmpty(c.text), c.empty) << (c.text ? c.text : "(null)");
}

TEST_F(HeapStrings, CopyToWithAndWithoutMove) {
    char *src = qf_StrCopy("value");
    char *dst = qf_StrCopy("old");
    // With move 0, dst gets its own copy and src is kept, hence the two pointers differ.
    qf_StrCopyTo(&src, &dst, 0);
    EXPECT_STREQ(dst, "value");
    EXPECT_STREQ(src, "value");
    EXPECT_NE(src, dst);
    // With move 1, the text passes to dst and src is left null.
    qf_StrCopyTo(&src, &dst, 1);
    EXPECT_EQ(src, nullptr);
    EXPECT_STREQ(dst, "value");
    qf_StrCopyTo(&src, &dst, 0); // a null source copies as the empty text
    EXPECT_STREQ(dst, "");
    qf_StrFree(&dst);
}

// qf_StrEqual treats null as "", and qf_StrDiffer is its negation in every row. qf_StrIEqual folds
// case for multi-byte UTF-8 letters too, and for text that is not valid UTF-8 it still folds the
// ASCII letters.
TEST_F(HeapStrings, Comparisons) {
    struct Case {
        const char *a, *b;
        int equal, iequal;
    } cases[] = {
        {"abc", "abc", 1, 1},
        {"abc", "ABC", 0, 1},
        {nullptr, "", 1, 1},
        {nullptr, nullptr, 1, 1},
        {"a", "", 0, 0},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", 0, 1}, // Été / éTÉ
        {"\xFF" "A", "\xFF" "a", 0, 1},                    // invalid UTF-8: ASCII folding
    };
    for (const Case &c : cases) {
        EXPECT_EQ(qf_StrEqual(c.a, c.b), c.equal);
        EXPECT_EQ(qf_StrDiffer(c.a, c.b), !c.equal);
        EXPECT_EQ(qf_StrIEqual(c.a, c.b), c.iequal);
    }
}

// A null, empty or sentinel text leaves s unchanged, and a null s counts as empty, so appending
// "cd" to it yields "cd". When both are empty, s stays as it was, null included.
TEST_F(HeapStrings, AppendAndPrepend) {
    struct Case {
        const char *s, *text, *appended, *prepended;
    } cases[] = {
        {"ab", "cd", "abcd", "cdab"},
        {"ab", "", "ab", "ab"},
        {"ab", nullptr, "ab", "ab"},
        {"ab", kSentinel, "ab", "ab"}, // the sentinel counts as empty
        {nullptr, "cd", "cd", "cd"},   // a null string counts as empty
        {nullptr, "", "(null)", "(null)"},
        {"\xC3\xA9", "\xE2\x82\xAC", "\xC3\xA9\xE2\x82\xAC", "\xE2\x82\xAC\xC3\xA9"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(inPlace(c.s, [&](char **s) { qf_StrAppend(s, c.text); }), c.appended);
        EXPECT_EQ(inPlace(c.s, [&](char **s) { qf_StrPrepend(s, c.text); }), c.prepended);
    }
    Str s("ab");
    // The appended text is the destination's own buffer; the result must still be "abab".
    qf_StrAppend(&s.p, s.p); // a string appended to itself
    EXPECT_STREQ(s.p, "abab");
}

// qf_StrTrim and qf_StrStrip agree on every case: only spaces are removed at both ends, so tabs,
// CR and LF survive, and an all-space text becomes "".
TEST_F(HeapStrings, TrimRemovesOnlySpaces) {
    struct Case {
        const char *text, *trimmed;
    } cases[] = {
        {"  a b  ", "a b"}, {"\tx ", "\tx"}, {"x\r\n ", "x\r\n"}, {"   ", ""}, {"", ""},
        {nullptr, "(null)"}, {" \xC3\xA9 ", "\xC3\xA9"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(inPlace(c.text, qf_StrTrim), c.trimmed);
        EXPECT_EQ(inPlace(c.text, qf_StrStrip), c.trimmed);
    }
    Str s("  keep the buffer ");
    char *before = s.p;
    qf_StrTrim(&s.p);
    EXPECT_EQ(s.p, before) << "trimming edits the buffer in place";
}

// qf_StrFind returns an absolute byte position at or after start, or -1. A negative start counts
// as 0, and an empty sub is found at start as long as start is at most the length, so start 4 on
// "abc" fails. A null text acts as "", where an empty sub is found at 0. With caseSensitive 0,
// folding covers multi-byte letters and the ASCII letters of invalid UTF-8.
TEST_F(HeapStrings, Find) {
    struct Case {
        const char *text, *sub;
        int start, caseSensitive, result;
    } cases[] = {
        {"abc", "", 1, 1, 1},          // an empty sub is found at start
        {"abcabc", "bc", 2, 1, 4},
        {"abcabc", "bc", 0, 1, 1},
        {"abc", "c", -5, 1, 2},        // a negative start counts as 0
        {"abc", "BC", 0, 0, 1},
        {"abc", "BC", 0, 1, -1},
        {"abc", "abcd", 0, 1, -1},
        {"abc", "c", 3, 1, -1},
        {"abc", "", 4, 1, -1},         // no position from 4 in a 3-byte text
        {nullptr, "", 0, 1, 0},
        {nullptr, "a", 0, 1, -1},
        {"x\xC3\x89t\xC3\xA9", "\xC3\xA9T", 0, 0, 1}, // ignoring case in UTF-8
        {"\xFF" "ab", "AB", 0, 0, 1},                  // invalid UTF-8 text
    };
    for (const Case &c : cases)
        EXPECT_EQ(qf_StrFind(c.text, c.sub, c.start, c.caseSensitive), c.result)
            << (c.text ? c.text : "(null)") << " / " << c.sub << " from " << c.start;
}

// Unlike qf_StrFind, an empty affix gives 0 for both starts and ends, and the sentinel text
// matches nothing.
TEST_F(HeapStrings, StartsEndsAndRemoveAffix) {
    struct Case {
        const char *text, *affix;
        int caseSensitive, starts, ends;
    } cases[] = {
        {"abc", "", 1, 0, 0},        // an empty prefix gives 0
        {"abc", "ab", 1, 1, 0},
        {"abc", "bc", 1, 0, 1},
        {"abc", "AB", 0, 1, 0},
        {"abc", "AB", 1, 0, 0},
        {"abc", "abcd", 1, 0, 0},
        {"", "a", 1, 0, 0},
        {"abc", "abc", 1, 1, 1},
        {kSentinel, "This", 1, 0, 0}, // the sentinel is empty
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89", 0, 1, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(qf_StrStartsWith(c.text, c.affix, c.caseSensitive), c.starts) << c.text << "/" << c.affix;
        EXPECT_EQ(qf_StrEndsWith(c.text, c.affix, c.caseSensitive), c.ends) << c.text << "/" << c.affix;
    }
    // qf_StrRemovePrefixOrSuffix removes a prefix when which is 1 and a suffix when which is 2,
    // returning 1 on removal and 0 with the text unchanged otherwise; an empty or overlong affix
    // is not removed, and an affix equal to the text leaves "".
    struct Removal {
        const char *text, *affix;
        int which, caseSensitive, result;
        const char *after;
    } removals[] = {
        {"prefix.rest", "prefix.", 1, 1, 1, "rest"},
        {"prefix.rest", "PREFIX.", 1, 0, 1, "rest"},
        {"prefix.rest", "PREFIX.", 1, 1, 0, "prefix.rest"},
        {"file.fm", ".fm", 2, 1, 1, "file"},
        {"file.fm", ".fm", 1, 1, 0, "file.fm"},
        {"ab", "abc", 1, 1, 0, "ab"},
        {"ab", "", 1, 1, 0, "ab"},
        {"", "a", 2, 1, 0, ""},
        {"ab", "ab", 2, 1, 1, ""},
    };
    for (const Removal &r : removals) {
        Str s(r.text);
        EXPECT_EQ(qf_StrRemovePrefixOrSuffix(&s.p, r.affix, r.which, r.caseSensitive), r.result);
        EXPECT_STREQ(s.p, r.after);
    }
}

// For qf_StrTruncate a dropLast of -1 keeps the first keep bytes, a keep of 0 or below giving ""
// and a keep past the end giving the whole text. A non-negative dropLast instead removes that many
// trailing bytes whatever keep is, so "abcdef" with 2 gives "abcd" and with 6 or 7 gives "".
TEST_F(HeapStrings, CuttingInBytes) {
    struct Truncate {
        const char *text;
        int keep, dropLast;
        const char *result;
    } truncates[] = {
        {"abcdef", 0, 2, "abcd"},
        {"abcdef", 10, -1, "abcdef"},
        {"abcdef", 3, -1, "abc"},
        {"abcdef", 0, -1, ""},
        {"abcdef", -3, -1, ""},
        {"abcdef", 99, 6, ""},
        {"abcdef", 99, 7, ""},
        {"abcdef", 6, -1, "abcdef"},
    };
    for (const Truncate &t : truncates)
        EXPECT_EQ(inPlace(t.text, [&](char **s) { qf_StrTruncate(s, t.keep, t.dropLast); }), t.result);

    // qf_StrChopLeft and qf_StrDropFirst both remove the first n bytes and ignore n of 0 or below;
    // they differ only when n exceeds the length, where ChopLeft empties the text and DropFirst
    // leaves it whole.
    struct Chop {
        const char *text;
        int n;
        const char *chopLeft, *dropFirst;
    } chops[] = {
        {"abc", 3, "", ""}, {"abc", 4, "", "abc"}, {"abc", 1, "bc", "bc"},
        {"abc", 0, "abc", "abc"}, {"abc", -1, "abc", "abc"}, {"", 1, "", ""},
    };
    for (const Chop &c : chops) {
        EXPECT_EQ(inPlace(c.text, [&](char **s) { qf_StrChopLeft(s, c.n); }), c.chopLeft);
        EXPECT_EQ(inPlace(c.text, [&](char **s) { qf_StrDropFirst(s, c.n); }), c.dropFirst);
    }

    // qf_StrSubstring returns a new string of bytes start up to end (exclusive), clamping end to
    // the length ("abcdef", 2, 100 gives "cdef"); a negative bound, start > end or start at or
    // past the end gives "", as does a null text.
    struct Sub {
        const char *text;
        int start, end;
        const char *result;
    } subs[] = {
        {"abcdef", 2, 100, "cdef"}, {"abcdef", 3, 3, ""}, {"abcdef", 6, 7, ""},
        {"abcdef", 0, 1, "a"},      {"abcdef", -1, 2, ""}, {"abcdef", 1, -2, ""},
        {"abcdef", 4, 2, ""},       {"abcdef", 1, 4, "bcd"}, {nullptr, 0, 1, ""},
    };
    for (const Sub &c : subs)
        EXPECT_EQ(Str::adopt(qf_StrSubstring(c.text, c.start, c.end)).str(), c.result)
            << c.start << ".." << c.end;
}

// qf_StrEllipsize keeps maxLen bytes and adds "..." outside that count: keepEnd 1 keeps the tail
// after "...", keepEnd 0 keeps the head before it, so 70 bytes with maxLen 60 become 63. A text no
// longer than maxLen is unchanged.
TEST_F(HeapStrings, EllipsizeCutsOnCharacterBoundaries) {
    // Seventy bytes cycling through the lowercase letters, so head and tail differ.
    std::string seventy;
    for (int i = 0; i < 70; i++)
        seventy += static_cast<char>('a' + i % 26);
    EXPECT_EQ(inPlace(seventy.c_str(), [](char **s) { qf_StrEllipsize(s, 60, 1); }),
              "..." + seventy.substr(10));
    EXPECT_EQ(inPlace(seventy.c_str(), [](char **s) { qf_StrEllipsize(s, 60, 0); }),
              seventy.substr(0, 60) + "...");
    EXPECT_EQ(inPlace(seventy.c_str(), [](char **s) { qf_StrEllipsize(s, 70, 1); }), seventy);

    const char *e4 = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"; // four é, 8 bytes
    // When a cut falls inside a multi-byte character the kept part shrinks to the nearest
    // boundary, so maxLen 3 on four two-byte characters keeps one of them; if no whole character
    // fits, only "..." remains. Bytes that are not valid UTF-8 are cut one by one, and maxLen 0
    // leaves only "...".
    struct Case {
        const char *text;
        int maxLen, keepEnd;
        const char *result;
    } cases[] = {
        {e4, 3, 1, "...\xC3\xA9"},           // the last 3 bytes start inside an é
        {e4, 3, 0, "\xC3\xA9..."},           // the first 3 bytes end inside an é
        {e4, 4, 1, "...\xC3\xA9\xC3\xA9"},
        {e4, 1, 0, "..."},
        {"\xF0\x9F\x98\x80xyz", 2, 0, "..."}, // a four-byte character is never split
        {"ab\xF0\x9F\x98\x80", 3, 1, "..."},
        {"\xFF\xFE\xFD\xFC", 2, 0, "\xFF\xFE..."}, // invalid UTF-8: bytes
        {"abc", 0, 1, "..."},
        {"abc", 3, 0, "abc"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(inPlace(c.text, [&](char **s) { qf_StrEllipsize(s, c.maxLen, c.keepEnd); }),
                  c.result);
    std::string big(1500, 'x'); // beyond the 1 KB work buffer: produced without a limit
    EXPECT_EQ(inPlace(big.c_str(), [](char **s) { qf_StrEllipsize(s, 1400, 0); }),
              std::string(1400, 'x') + "...");
}

// qf_StrPrefixWith puts the prefix before the text; with an empty or null prefix it uses the
// decimal form of the number instead ("5name", "-12name"), and a non-empty prefix ignores the
// number. A null text takes just the prefix, and a 2000-byte text is prefixed without being cut.
TEST_F(HeapStrings, PrefixWith) {
    EXPECT_EQ(inPlace("name", [](char **s) { qf_StrPrefixWith(s, "pre_", 5); }), "pre_name");
    EXPECT_EQ(inPlace("name", [](char **s) { qf_StrPrefixWith(s, "", 5); }), "5name");
    EXPECT_EQ(inPlace("name", [](char **s) { qf_StrPrefixWith(s, nullptr, -12); }), "-12name");
    EXPECT_EQ(inPlace(nullptr, [](char **s) { qf_StrPrefixWith(s, "p", 0); }), "p");
    std::string big(2000, 'y');
    EXPECT_EQ(inPlace(big.c_str(), [](char **s) { qf_StrPrefixWith(s, "", 1); }), "1" + big);
}

// qf_StrCharCount counts UTF-8 characters, a byte that starts no valid sequence counting as one,
// including a lead byte with nothing after it. qf_StrFirstChar returns a new string holding the
// whole first character, or "" for null and empty text.
TEST_F(HeapStrings, CharacterCountAndFirstCharacter) {
    struct Case {
        const char *text;
        int count;
        const char *first;
    } cases[] = {
        {"", 0, ""},
        {nullptr, 0, ""},
        {"abc", 3, "a"},
        {"\xC3\xA9" "a", 2, "\xC3\xA9"},
        {"\xE2\x82\xAC!", 2, "\xE2\x82\xAC"},
        {"\xF0\x9F\x98\x80x", 2, "\xF0\x9F\x98\x80"}, // four bytes: taken like the others
        {"\xFF\xC3\xA9", 3, "\xFF"},                   // invalid UTF-8: bytes
        {"\xC3", 1, "\xC3"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(qf_StrCharCount(c.text), c.count) << (c.text ? c.text : "(null)");
        EXPECT_EQ(Str::adopt(qf_StrFirstChar(c.text)).str(), c.first);
    }
}

TEST_F(HeapStrings, CharacterOperations) {
    // One-, two-, three- and four-byte characters followed by "z": 5 characters in 11 bytes.
    const char *mixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"; // a é € 😀 z
    // qf_StrTruncateChars follows the keep/dropLast rules of qf_StrTruncate counted in characters:
    // dropLast 4 leaves "a", and 5 leaves "".
    struct Truncate {
        int keep, dropLast;
        const char *result;
    } truncates[] = {
        {2, -1, "a\xC3\xA9"},
        {4, -1, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {0, 1, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {0, 4, "a"},
        {0, 5, ""},
        {9, -1, mixed},
        {0, -1, ""},
    };
    for (const Truncate &t : truncates)
        EXPECT_EQ(inPlace(mixed, [&](char **s) { qf_StrTruncateChars(s, t.keep, t.dropLast); }), t.result);

    // qf_StrChopLeftChars drops the first n characters; n of 0 or below changes nothing and n at
    // or past the count of 5 gives "".
    struct Chop {
        int n;
        const char *result;
    } chops[] = {{0, mixed}, {-2, mixed}, {1, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"},
                 {3, "\xF0\x9F\x98\x80z"}, {4, "z"}, {5, ""}, {6, ""}};
    for (const Chop &c : chops)
        EXPECT_EQ(inPlace(mixed, [&](char **s) { qf_StrChopLeftChars(s, c.n); }), c.result) << c.n;

    // qf_StrReverseChars reverses characters, keeping each multi-byte sequence in its own byte
    // order; invalid UTF-8 is reversed byte by byte.
    EXPECT_EQ(inPlace(mixed, qf_StrReverseChars), "z\xF0\x9F\x98\x80\xE2\x82\xAC\xC3\xA9" "a");
    EXPECT_EQ(inPlace("\xF0\x9F\x98\x80", qf_StrReverseChars), "\xF0\x9F\x98\x80")
        << "a four-byte character no longer empties the result";
    EXPECT_EQ(inPlace("\xFF\xC3\xA9", qf_StrReverseChars), "\xA9\xC3\xFF") << "invalid: bytes";
    EXPECT_EQ(inPlace("", qf_StrReverseChars), "");
    // Reversing twice must give back the original bytes.
    Str reversed(mixed);
    qf_StrReverseChars(&reversed.p);
    qf_StrReverseChars(&reversed.p);
    EXPECT_STREQ(reversed.p, mixed);

    // qf_StrSubstringChars takes characters start up to end (exclusive), clamping end to the
    // count; start at the count, equal bounds, a negative start or start > end give "".
    struct Sub {
        int start, end;
        const char *result;
    } subs[] = {
        {1, 3, "\xC3\xA9\xE2\x82\xAC"}, {3, 5, "\xF0\x9F\x98\x80z"}, {0, 100, mixed},
        {5, 6, ""}, {2, 2, ""}, {-1, 2, ""}, {3, 1, ""}, {0, 1, "a"},
    };
    for (const Sub &c : subs)
        EXPECT_EQ(Str::adopt(qf_StrSubstringChars(mixed, c.start, c.end)).str(), c.result)
            << c.start << ".." << c.end;
    // Invalid bytes count as single characters, so characters 1 up to 3 of this text are "ab".
    EXPECT_EQ(Str::adopt(qf_StrSubstringChars("\xFF" "abc", 1, 3)).str(), "ab") << "invalid: bytes";
}

// qf_StrCharBoundary moves pos back to the start of the character containing it, and positions
// past the end go to the length: pos 2 lies inside the two-byte character at 1 and gives 1, pos 7
// gives 6.
TEST_F(HeapStrings, CharacterBoundary) {
    const char *text = "a\xC3\xA9\xE2\x82\xAC"; // a é €: boundaries 0 1 3 6
    int expected[] = {0, 1, 1, 3, 3, 3, 6, 6};
    for (int pos = 0; pos <= 7; pos++)
        EXPECT_EQ(qf_StrCharBoundary(text, pos), expected[pos]) << pos;
    // In invalid UTF-8 each byte is its own character, so pos 2 stays 2.
    EXPECT_EQ(qf_StrCharBoundary("\xFF\xA9\xA9", 2), 2) << "invalid UTF-8: every byte";
    EXPECT_EQ(qf_StrCharBoundary(nullptr, 3), 0);
}

// Per the cases, qf_StrIsInteger accepts digits with an optional leading "-" and a value within
// ±2147483647; "+", spaces, dots and hex are rejected. Leading zeros are allowed, but an all-zero
// text may have at most 10 digits and no minus sign; "00000000007" passes while eleven zeros fail,
// and "-2147483648" is rejected.
TEST_F(HeapStrings, IsInteger) {
    struct Case {
        const char *text;
        int result;
    } cases[] = {
        {"0", 1}, {"00", 1}, {"0000000000", 1}, {"00000000000", 0}, {"007", 1}, {"-12", 1},
        {"-7", 1}, {"12", 1}, {"+5", 0}, {"12a", 0}, {"-0", 0}, {"3.0", 0}, {".", 0},
        {"", 0}, {nullptr, 0}, {"-", 0}, {"--5", 0}, {"5-", 0}, {" 5", 0}, {"5 ", 0},
        {"2147483647", 1}, {"2147483648", 0}, {"-2147483647", 1}, {"99999999999", 0},
        {"\xC3\xA9", 0}, {"-00", 0}, {"-0000000000", 0}, {"00000000007", 1}, {"-007", 1},
        {"0.5", 0}, {"-2147483648", 0}, {"0002147483648", 0}, {"0x1", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(qf_StrIsInteger(c.text), c.result) << (c.text ? c.text : "(null)");
}

// Each reader returns def for text it does not recognize, including null, empty and tab-led text;
// leading spaces are skipped. "Yes" and "Always" read 1 and "no" and "Never" read 3 as both prompt
// mode and frequency, while "Prompt" gives 2 only as a prompt mode and "Once" and "Off" give 2
// only as a frequency.
TEST_F(HeapStrings, TypedReadings) {
    struct Case {
        const char *text;
        int def, boolean, prompt, frequency;
    } cases[] = {
        {"  Yes", 0, 1, 1, 1},
        {"maybe", 1, 1, 1, 1},
        {"maybe", 0, 0, 0, 0},
        {"true", 0, 1, 0, 0},
        {"1", 0, 1, 0, 0},
        {"False", 1, 0, 1, 1},
        {"no", 1, 0, 3, 3},
        {"0", 1, 0, 1, 1},
        {"Always", 0, 0, 1, 1},
        {"Prompt", 0, 0, 2, 0},
        {"Once", 0, 0, 0, 2},
        {"Never", 0, 0, 3, 3},
        {"Off", 7, 7, 7, 2}, // the qf_StrToBool rule: "o" is no boolean
        {"", 5, 5, 5, 5},
        {nullptr, 4, 4, 4, 4},
        {"\tyes", 9, 9, 9, 9}, // only spaces are skipped
    };
    for (const Case &c : cases) {
        const char *t = c.text ? c.text : "(null)";
        EXPECT_EQ(qf_StrToBool(c.text, c.def), c.boolean) << t;
        EXPECT_EQ(qf_StrToPromptMode(c.text, c.def), c.prompt) << t;
        EXPECT_EQ(qf_StrToFrequency(c.text, c.def), c.frequency) << t;
    }
}

// qf_StrIsTrue cuts the text down to its first byte in place and returns 1 for the cases starting
// with "t", "T" or "1": "true" becomes "t", while "yes" becomes "y" and returns 0. Null gives 0.
TEST_F(HeapStrings, IsTrueShortensTheText) {
    struct Case {
        const char *text;
        int result;
        const char *after;
    } cases[] = {{"true", 1, "t"}, {"T", 1, "T"}, {"1abc", 1, "1"}, {"yes", 0, "y"}, {"", 0, ""}};
    for (const Case &c : cases) {
        Str s(c.text);
        EXPECT_EQ(qf_StrIsTrue(s.p), c.result);
        EXPECT_STREQ(s.p, c.after);
    }
    EXPECT_EQ(qf_StrIsTrue(nullptr), 0);
}

TEST_F(HeapStrings, UnusedOperations) {
    // qf_StrConcat5 joins its five parts in order, skipping null and sentinel parts; qf_StrAppend5
    // appends five parts to s, skipping null and empty ones.
    EXPECT_EQ(Str::adopt(qf_StrConcat5(nullptr, "a", kSentinel, nullptr, "d")).str(), "ad");
    EXPECT_EQ(Str::adopt(qf_StrConcat5("x", "a", "b", "c", "d")).str(), "xabcd");
    EXPECT_EQ(inPlace("s", [](char **s) { qf_StrAppend5(s, "a", nullptr, "", "d", "e"); }), "sade");

    // qf_StrIsBlank accepts only spaces, so a tab makes the text non-blank; null and "" are blank.
    EXPECT_EQ(qf_StrIsBlank("   "), 1);
    EXPECT_EQ(qf_StrIsBlank(""), 1);
    EXPECT_EQ(qf_StrIsBlank(nullptr), 1);
    EXPECT_EQ(qf_StrIsBlank(" \t "), 0);
    // qf_StrIsWrappedIn needs the marker at both ends.
    EXPECT_EQ(qf_StrIsWrappedIn("*abc*", "*"), 1);
    EXPECT_EQ(qf_StrIsWrappedIn("*abc", "*"), 0);
    EXPECT_EQ(qf_StrIsWrappedIn(nullptr, "*"), 0);
    // qf_StrStartsWithVowel ignores case, as "Apple" shows.
    EXPECT_EQ(qf_StrStartsWithVowel("Apple"), 1);
    EXPECT_EQ(qf_StrStartsWithVowel("umbrella"), 1);
    EXPECT_EQ(qf_StrStartsWithVowel("pear"), 0);
    EXPECT_EQ(qf_StrStartsWithVowel(""), 0);
    EXPECT_EQ(qf_StrStartsWithVowel(nullptr), 0);

    // qf_StrUnescape turns backslash escapes into control characters, drops "\0" and returns 1
    // when anything changed. An unknown escape or a trailing backslash is kept; a doubled
    // backslash is not collapsed, so backslash, backslash, n becomes a backslash followed by a
    // newline.
    struct Unescape {
        const char *text, *after;
        int result;
    } unescapes[] = {
        {"a\\nb", "a\nb", 1},
        {"\\r\\t\\b\\f\\v", "\r\t\b\f\v", 1},
        {"x\\0y", "xy", 1},
        {"plain", "plain", 0},
        {"back\\slash\\", "back\\slash\\", 0},
        {"\\\\n", "\\\n", 1},
    };
    for (const Unescape &u : unescapes) {
        Str s(u.text);
        EXPECT_EQ(qf_StrUnescape(&s.p), u.result) << u.text;
        EXPECT_STREQ(s.p, u.after);
    }

    // qf_IntDigitAt counts positions from the most significant digit, starting at 1: digit 4 of
    // 4096 is 6 and position 5 gives -1. Zero, negative values and positions below 1 give -1.
    struct Digit {
        int value, position, digit;
    } digits[] = {{4096, 1, 4}, {4096, 2, 0}, {4096, 4, 6}, {4096, 5, -1}, {5, 1, 5},
                  {0, 1, -1}, {42, 0, -1}, {42, -1, -1}, {-42, 1, -1}, {2147483647, 10, 7},
                  {2147483647, 11, -1}};
    for (const Digit &d : digits)
        EXPECT_EQ(qf_IntDigitAt(d.value, d.position), d.digit) << d.value << "@" << d.position;

    Str s("x");
    // qf_StrSetFiller returns the new buffer it stores in s.p, filled with a fixed text.
    EXPECT_EQ(qf_StrSetFiller(&s.p), s.p);
    EXPECT_STREQ(s.p, "yo yo yo yo yo yo yo yo yo yoy ");
    qf_NoOperation();
}

} // namespace
