// The kit's string family and the ownership of what it returns.
#include <cstring>

#include "support/emu_test.h"

namespace {

// The fixture adds nothing to EmuTest.
class Strings : public EmuTest {};

// The cases show the rules of FdkStrICmp: nullptr equals "", full Unicode case folding, invalid
// UTF-8 falls back to ASCII folding in byte order, and an ASCII difference or end before other
// text decides alone.
TEST_F(Strings, CaseInsensitiveOrderFoldsUnicode) {
    struct Case {
        const char *a, *b;
        int sign;
    } cases[] = {
        {"abc", "ABC", 0},
        {"abc", "abd", -1},
        {"b", "A", 1},
        {"", "", 0},
        {nullptr, "", 0},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", 0}, // Été / éTÉ
        {"Stra\xC3\x9F" "e", "STRASSE", 0},                // full folding: ß is ss
        {"\xCE\xA3", "\xCF\x83", 0},                   // Greek capital and small sigma
        {"\xFF" "A", "\xFF" "a", 0},                   // invalid UTF-8: ASCII folding, byte order
        {"\xFF", "a", 1},
        {"a\xE2\x84\xAA", "AK", 0},             // the Kelvin sign after an ASCII prefix folds to k
        {"ab\xC3\xA9", "AC\xC3\xA9", -1},         // an ASCII difference before non-ASCII text
        {"Ab", "a\xC3\xA9", -1},                  // ASCII against non-ASCII at the same place
        // a difference or an end in the ASCII text before other characters decides alone
        {"ab", "AB\xC3\xA9", -1},
        {"abc\xFF", "ABD", -1},
        {"b\xFF", "a\xFF", 1},
        {"A\xC3\x89", "a\xC3\xA9", 0},
    };
    // Only the sign is compared; (r > 0) - (r < 0) maps any result to -1, 0 or 1.
    for (const Case &c : cases) {
        int r = FdkStrICmp(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << (c.a ? c.a : "(null)") << " vs " << c.b;
    }
    EXPECT_LT(FdkStrCmp("B", "a"), 0) << "byte order";
    EXPECT_EQ(FdkStrCmp(nullptr, ""), 0);
}

TEST_F(Strings, Utf8ValidityCountAndCuts) {
    struct Case {
        const char *text;
        int valid;
        int chars;
    } cases[] = {
        {"", 1, 0},
        {"abc", 1, 3},
        {"\xC3\xA9" "a", 1, 2},
        {"\xE2\x82\xAC", 1, 1},         // euro sign, 3 bytes
        {"\xF0\x9F\x98\x80x", 1, 2},    // 4-byte character
        {"\xC0\x80", 0, 2},             // overlong NUL
        {"\xED\xA0\x80", 0, 3},         // surrogate
        {"\xF4\x90\x80\x80", 0, 4},     // past U+10FFFF
        {"\xC3", 0, 1},                 // cut sequence
    };
    // For the invalid texts the expected count equals the byte count, so each bad byte counts as
    // one character, e.g. the cut sequence counts 1.
    for (const Case &c : cases) {
        EXPECT_EQ(FdkIsValidUtf8(c.text), c.valid) << c.text;
        EXPECT_EQ(FdkStrCharCount(c.text, "UTF-8"), c.chars) << c.text;
    }
    // Truncation keeps the longest prefix of at most n bytes that ends on a character boundary.
    struct Cut {
        const char *text;
        int n;
        const char *result;
    } cuts[] = {
        {"\xC3\xA9" "a", 1, ""},
        {"\xC3\xA9" "a", 2, "\xC3\xA9"},
        {"\xE2\x82\xAC", 2, ""},
        {"\xE2\x82\xAC", 3, "\xE2\x82\xAC"},
        {"\xF0\x9F\x98\x80", 3, ""},
        {"abc", 0, ""},
        {"abc", 9, "abc"},
    };
    // Truncation works in place on a kit copy; e.g. the three-byte euro sign cut to 2 bytes leaves
    // "".
    for (const Cut &c : cuts) {
        char *t = FdkStrCopy(c.text);
        FdkStrTruncChars(t, c.n);
        EXPECT_STREQ(t, c.result) << c.text << " to " << c.n;
        FdkFreeString(t);
    }
    int len = 0;
    // len receives the number of bytes the character took.
    EXPECT_EQ(FdkDecodeUtf8Char("\xE2\x82\xAC", &len), 0x20AC);
    EXPECT_EQ(len, 3);
}

TEST_F(Strings, FormattingParsingAndAffixes) {
    char buf[8];
    // The 8-byte buffer holds 7 characters and the NUL, so "42" is dropped and the return is the 7
    // written, not the length wanted.
    EXPECT_EQ(FdkSprintf(buf, sizeof buf, "%s-%d", "abcdef", 42), 7);
    EXPECT_STREQ(buf, "abcdef-") << "bounded by the size given";
    EXPECT_EQ(FdkSprintf(buf, sizeof buf, "%d", 5), 1);

    struct Num {
        const char *text;
        int value;
    } nums[] = {{"12", 12}, {"  -7x", -7}, {"+3", 3}, {"", 0}, {"abc", 0}, {nullptr, 0}, {"99999999999", INT32_MAX}};
    for (const Num &n : nums)
        EXPECT_EQ(FdkAtoi(n.text), n.value) << (n.text ? n.text : "(null)");

    // The text comes first, then the affix; a text shorter than the affix gives 0.
    EXPECT_EQ(FdkStrPrefix("VEXA_MSG", "VEXA"), 1);
    EXPECT_EQ(FdkStrPrefix("VE", "VEXA"), 0);
    EXPECT_EQ(FdkStrSuffix("book.fm", ".fm"), 1);
    EXPECT_EQ(FdkStrSuffix("fm", ".fm"), 0);

    char *t = FdkStrCopy("a,b;;c");
    std::vector<std::string> tokens;
    // Neighbouring separators give no empty token: "b;;c" yields b and c.
    for (char *tok = FdkStrTok(t, ",;"); tok; tok = FdkStrTok(nullptr, ",;"))
        tokens.push_back(tok);
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "c"}));
    FdkFreeString(t);

    FdkPrintf("%s %d\n", "hello", 3);
    EXPECT_EQ(emu::console(), "hello 3\n");
}

TEST_F(Strings, CopiesAndFreesBalanceTheKitHeap) {
    // liveBlocks counts kit-heap blocks; every allocation below must be freed to bring it back to
    // before.
    long before = emu::liveBlocks();
    char *empty = FdkStrCopy(nullptr);
    EXPECT_STREQ(empty, "");
    void *zero = FdkAlloc(0);
    EXPECT_NE(zero, nullptr) << "a zero-sized block is still a block";
    void *zero2 = FdkAlloc(0);
    EXPECT_NE(zero, zero2);

    // The list starts at len 0 and grows as entries are set; the copy keeps its nullptr entry.
    FdkStrings list{0, static_cast<char **>(FdkAlloc(2 * sizeof(char *)))};
    list.val[list.len++] = FdkStrCopy("x");
    list.val[list.len++] = nullptr;
    FdkStrings copy = FdkCopyStrings(&list);
    EXPECT_STREQ(copy.val[0], "x");
    EXPECT_EQ(copy.val[1], nullptr);

    FdkAttributes attrs{1, static_cast<FdkAttribute *>(FdkAlloc(sizeof(FdkAttribute)))};
    attrs.val[0] = FdkAttribute{FdkStrCopy("audience"), FdkCopyStrings(&list), 1, 0};
    FdkAttributes attrsCopy = FdkCopyAttributes(&attrs);
    EXPECT_STREQ(attrsCopy.val[0].name, "audience");

    FdkInts ints{2, static_cast<int32_t *>(FdkAlloc(2 * sizeof(int32_t)))};
    ints.val[0] = 5;
    ints.val[1] = 6;
    FdkInts intsCopy = FdkCopyInts(&ints);
    EXPECT_EQ(intsCopy.val[1], 6);

    EXPECT_GT(emu::liveBlocks(), before);
    FdkFreeString(empty);
    FdkFree(zero);
    FdkFree(zero2);
    FdkFreeStrings(&list);
    FdkFreeStrings(&copy);
    FdkFreeAttributes(&attrs);
    FdkFreeAttributes(&attrsCopy);
    FdkFreeInts(&ints);
    FdkFreeInts(&intsCopy);
    // Freeing a second time does nothing, since the first free left len 0 and val null.
    FdkFreeStrings(&list); // a freed list frees again safely
    EXPECT_EQ(emu::liveBlocks(), before);
}

TEST(StringsDeath, DoubleFreeFailsLoudly) {
    // The threadsafe style runs the death test in a fresh process; the empty pattern accepts any
    // message.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            char *s = FdkStrCopy("x");
            FdkFreeString(s);
            FdkFreeString(s);
        },
        "");
}

} // namespace
