// Settings-value readers.
#include <string>
#include <vector>

#include "foundation/qf_settings_values.h"
#include "foundation/qf_strings.h"
#include "foundation_test.h"

namespace {

using ft::List;
using ft::Str;
using ft::Strings;

class SettingsValues : public EmuTest {};

// Each row gives a line, a separator and a trim flag, and expects a result and the key and value
// the call writes back. A result of 1 means a non-empty value was found. For example, "KEY=" gives
// 0 with key "KEY" and value "". The separator "" and nullptr both split at "=", and the split is
// at its first occurrence, as "KEY=a=b" keeps "a=b".
TEST_F(SettingsValues, SplitKeyValue) {
    struct Case {
        const char *line, *separator;
        int trim, result;
        const char *key, *value;
    } cases[] = {
        {"KEY = value", "", 1, 1, "KEY", "value"},
        {"KEY = value", "", 0, 1, "KEY ", " value"},
        {"KEY = value", nullptr, 1, 1, "KEY", "value"},
        {"KEY", "", 1, 0, "KEY", ""},
        {"KEY=", "", 1, 0, "KEY", ""},
        {"KEY=a=b", "", 1, 1, "KEY", "a=b"},
        {"KEY = a = b ", "", 1, 1, "KEY", "a = b"},
        {"=value", "", 1, 1, "", "value"},
        {"", "", 1, 0, "", ""},
        {"NAME -> \xC3\xA9l\xC3\xA8ve ", "->", 1, 1, "NAME", "\xC3\xA9l\xC3\xA8ve"},
    };
    for (const Case &c : cases) {
        // Both outputs start with non-empty text, so each row proves the call overwrites them even
        // when it returns 0.
        Str key("old key"), value("old value");
        EXPECT_EQ(qf_SplitKeyValue(c.line, &key.p, &value.p, c.separator, c.trim), c.result) << c.line;
        EXPECT_STREQ(key.p, c.key) << c.line;
        EXPECT_STREQ(value.p, c.value) << c.line;
    }
    // A drive letter holds the separator ":" a second time: the value keeps it.
    Str key, value;
    // The value is split at the first ":", so the second ":" stays inside it.
    EXPECT_EQ(qf_SplitKeyValue("PATH: C:\\x", &key.p, &value.p, ":", 1), 1);
    EXPECT_STREQ(value.p, "C:\\x");
    EXPECT_EQ(qf_SplitKeyValue("PATH=C:\\x", &key.p, &value.p, "", 1), 1);
    EXPECT_STREQ(value.p, "C:\\x");
    // Null output pointers are accepted, and the return value still reports the value that was
    // found.
    EXPECT_EQ(qf_SplitKeyValue("a=b", nullptr, nullptr, "", 1), 1);
}

TEST_F(SettingsValues, ScalarGetters) {
    // The lines hold mixed case, empty values, lines with no separator, doubled "=", the error
    // sentinel, a ":" separator and non-ASCII bytes in a key.
    List settings{"KEY = value",  "lower=yes",      "EMPTY=",      "NOVALUE",   "TWO=a=b",
                  "ABC_LONG=1",   "ABC=0",          "MODE=Prompt", "FREQ=Once", "OFF=Off",
                  "PLEASE=Yes please", "MAYBE=maybe", "SPACES =   ", "SENT=" QF_ERROR_SENTINEL,
                  "SEP: true",    "\xC3\x89T\xC3\x89=1"};
    // Each row gives a key, a default, a case flag and a separator for qf_SettingsGetBool. A value
    // that is neither true nor false, such as "maybe" or "a=b", gives the default back, so rows
    // with both defaults show which values are really read.
    struct Bool {
        const char *key;
        int def, caseSensitive;
        const char *separator;
        int result;
    } bools[] = {
        {"LOWER", 0, 0, "", 1},  // key=value found when the case is ignored
        {"LOWER", 0, 1, "", 0},  // not found by bytes: the default
        {"EMPTY", 1, 0, "", 1},  // empty value: the default
        {"NOVALUE", 1, 0, "", 1},
        {"TWO", 1, 0, "", 1},
        {"ABC", 0, 0, "", 1},    // ABC_LONG=1 is the first line that begins with ABC
        {"OFF", 0, 0, "", 0},    // the qf_StrToBool rule: Off reads the default
        {"OFF", 1, 0, "", 1},
        {"PLEASE", 0, 0, "", 1},
        {"MAYBE", 1, 0, "", 1},
        {"MAYBE", 0, 0, "", 0},
        {"SPACES", 1, 0, "", 1},
        {"SENT", 1, 0, "", 1},   // the error sentinel is an empty value
        {"MISSING", 1, 0, "", 1},
        {"SEP", 0, 0, ":", 1},
        {"SEP", 1, 0, "", 1},    // no "=" on that line: no value
        {"\xC3\xA9t\xC3\xA9", 0, 0, "", 1},
        {"", 1, 0, "", 1},       // an empty key finds no line
    };
    // "PLEASE=Yes please" reads 1 with default 0, so a value starting "Yes" counts as true. The
    // non-ASCII row looks up different bytes with case ignored and still expects 1.
    for (const Bool &b : bools)
        EXPECT_EQ(qf_SettingsGetBool(settings.ptr(), b.key, b.def, b.caseSensitive, b.separator), b.result)
            << b.key << " default " << b.def;

    // "Prompt" maps to 2 and "yes" maps to 1. An unreadable or missing value returns the default 3
    // unchanged.
    EXPECT_EQ(qf_SettingsGetPromptMode(settings.ptr(), "MODE", 0, 0, ""), 2);
    EXPECT_EQ(qf_SettingsGetPromptMode(settings.ptr(), "lower", 0, 0, ""), 1);
    EXPECT_EQ(qf_SettingsGetPromptMode(settings.ptr(), "MISSING", 3, 0, ""), 3);
    EXPECT_EQ(qf_SettingsGetPromptMode(settings.ptr(), "MAYBE", 3, 0, ""), 3);
    // "Once" maps to 2, and so does "Off" here, although for Bool "Off" gives the default back.
    EXPECT_EQ(qf_SettingsGetFrequency(settings.ptr(), "FREQ", 0, 0, ""), 2);
    EXPECT_EQ(qf_SettingsGetFrequency(settings.ptr(), "OFF", 0, 0, ""), 2);
    EXPECT_EQ(qf_SettingsGetFrequency(settings.ptr(), "EMPTY", 3, 0, ""), 3);

    // The arguments after the key are the case flag, the separator, the trim flag and the default.
    // Untrimmed "key" keeps the space after "=", giving " value". The case-sensitive "key" finds
    // nothing and falls back to "def".
    EXPECT_EQ(Str::adopt(qf_SettingsGetString(settings.ptr(), "KEY", 0, "", 1, "def")).str(), "value");
    EXPECT_EQ(Str::adopt(qf_SettingsGetString(settings.ptr(), "key", 0, "", 0, "def")).str(), " value");
    EXPECT_EQ(Str::adopt(qf_SettingsGetString(settings.ptr(), "key", 1, "", 1, "def")).str(), "def");
    EXPECT_EQ(Str::adopt(qf_SettingsGetString(settings.ptr(), "EMPTY", 0, "", 1, "def")).str(), "def");
    EXPECT_EQ(Str::adopt(qf_SettingsGetString(settings.ptr(), "TWO", 0, "", 1, "def")).str(), "a=b");
    // With trimming, a value of only spaces is empty and gives the default. Untrimmed, the same
    // spaces count as a value.
    EXPECT_EQ(Str::adopt(qf_SettingsGetString(settings.ptr(), "SPACES", 0, "", 1, "def")).str(), "def");
    EXPECT_EQ(Str::adopt(qf_SettingsGetString(settings.ptr(), "SPACES", 0, "", 0, "def")).str(), "   ")
        << "untrimmed spaces are a value";
    // A null default gives an empty string rather than null.
    EXPECT_EQ(Str::adopt(qf_SettingsGetString(settings.ptr(), "MISSING", 0, "", 1, nullptr)).str(), "");
    EXPECT_EQ(Str::adopt(qf_SettingsGetString(settings.ptr(), "SEP", 0, ":", 1, "")).str(), "true");
}

TEST_F(SettingsValues, NumbersAndClamping) {
    // The values cover junk text, a leading space and sign, trailing text after digits, exponents,
    // hex, "inf" and a number too large for an int.
    List settings{"ABC=abc", "BIG=50000", "NEG= -12xyz", "PLUS=+7", "NUM=250",
                  "REAL=2.5e2pt", "REALNEG=-.5", "REALBAD=inf", "REALHEX=0x10", "EXP=3e",
                  "HUGE=99999999999"};
    // min and max clamp the result only when they form a range. Both zero, or max < min, turns the
    // clamp off. Equal non-zero bounds always give that bound. The clamp also applies to the
    // default, so a missing key with default 50 and range 100..10000 yields 100.
    struct Int {
        const char *key;
        int def, min, max, result;
    } ints[] = {
        {"ABC", 5, 100, 10000, 100},     // read as 0, then clamped
        {"BIG", 5, 100, 10000, 10000},
        {"MISSING", 1000, 100, 10000, 1000},
        {"MISSING", 50, 100, 10000, 100}, // the clamp applies to the default too
        {"NUM", 0, 5, 5, 5},              // min = max gives min
        {"MISSING", 0, 5, 5, 5},
        {"NUM", 0, 0, 0, 250},            // no range
        {"NUM", 0, 300, 100, 250},        // max < min: no range
        {"NEG", 0, 0, 0, -12},
        {"NEG", 0, -10, 0, -10},          // a range with only min
        {"NEG", 0, 0, 100, 0},            // a range with only max
        {"PLUS", 0, 0, 0, 7},
        {"ABC", 9, 0, 0, 0},              // no digits read 0
        {"HUGE", 0, 0, 0, 2147483647},
    };
    for (const Int &c : ints)
        EXPECT_EQ(qf_SettingsGetInt(settings.ptr(), c.key, c.def, 0, "", c.min, c.max), c.result)
            << c.key << " " << c.min << ".." << c.max;

    // Reals read a leading decimal number and ignore any trailing text. For "2.5e2pt" that is 2.5
    // times 100, which is 250. Text that reads no number gives 0, not the default, as "inf" with
    // default 3 shows. The range rules are the same as for ints.
    struct Real {
        const char *key;
        double def, min, max, result;
    } reals[] = {
        {"REAL", 0, 0, 0, 250.0},
        {"REALNEG", 0, 0, 0, -0.5},
        {"REALBAD", 3, 0, 0, 0.0},  // nothing readable gives 0
        {"REALHEX", 0, 0, 0, 0.0},  // decimal only: "0" then ignored text
        {"EXP", 0, 0, 0, 3.0},      // an exponent without digits is not read
        {"ABC", 1, 0.5, 2, 0.5},
        {"BIG", 0, 0.5, 2.5, 2.5},
        {"MISSING", 7.25, 0, 0, 7.25},
        {"MISSING", 7.25, 1, 1, 1},
        {"NUM", 0, 3, 1, 250},
    };
    for (const Real &c : reals)
        EXPECT_DOUBLE_EQ(qf_SettingsGetReal(settings.ptr(), c.key, c.def, 0, "", c.min, c.max), c.result)
            << c.key;
}

TEST_F(SettingsValues, Lists) {
    // In block mode the key stands alone on a line, and the lines after it are items until the
    // first empty line. That is why "three.book" after the blank line is not read.
    List settings{"BOOKS",
                  "  C:\\books\\one.book ",
                  "C:\\books\\two.book",
                  "",
                  "C:\\books\\three.book",
                  "EMPTYBLOCK",
                  "",
                  "TAGS = a, b ,,c",
                  "NOTAGS=",
                  "BLANKBLOCK",
                  "   ",
                  "after"};
    // Each row gives a key, an item separator, a case flag, a trim flag, a default entry and the
    // expected items. An empty item separator selects block mode, and otherwise the key's value is
    // split on the separator. The default is used only when the key is missing, since EMPTYBLOCK
    // with default "x" still gives no items.
    struct Case {
        const char *key, *itemSeparator;
        int caseSensitive, trim;
        const char *defaultEntry;
        Strings items;
    } cases[] = {
        {"BOOKS", "", 0, 1, "", {"C:\\books\\one.book", "C:\\books\\two.book"}},
        {"books", "", 0, 0, "", {"  C:\\books\\one.book ", "C:\\books\\two.book"}},
        {"books", "", 1, 1, "", {}},                 // the key line must match by the case flag
        {"MISSING", "", 0, 1, "", {}},
        {"MISSING", "", 0, 1, " default.book ", {"default.book"}},
        {"MISSING", "", 0, 0, "default.book", {"default.book"}},
        {"EMPTYBLOCK", "", 0, 1, "x", {}},           // a key line followed by an empty line
        {"BLANKBLOCK", "", 0, 1, "", {}},            // a trimmed line of spaces ends the block
        {"BLANKBLOCK", "", 0, 0, "", {"   ", "after"}},
        {"BOOK", "", 0, 1, "", {}},                  // the block key matches the whole line
        {"TAGS", ",", 0, 1, "", {"a", "b", "", "c"}},
        {"TAGS", ",", 0, 0, "", {" a", " b ", "", "c"}},
        {"NOTAGS", ",", 0, 1, "", {}},
        {"MISSING", ",", 0, 1, "p,q", {"p", "q"}},
        {"MISSING", ",", 0, 1, "", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(List::adopt(qf_SettingsGetList(settings.ptr(), c.key, c.caseSensitive, "",
                                                 c.itemSeparator, c.trim, c.defaultEntry))
                      .items(),
                  c.items)
            << c.key << " [" << c.itemSeparator << "]";
}

// A value without a leading "\\!", "+", "~" or "^" gets "\\!" added, and spaces inside are
// dropped. For example, "f 5" becomes "\\!f5". The key is matched with case ignored, and an empty
// value uses the default, which is processed the same way, so "q w" becomes "\\!qw".
TEST_F(SettingsValues, Shortcut) {
    List settings{"SC1 = ^ Z", "SC2=f 5", "SC3=\\!ab", "SC4=+x", "SC5=~y", "SC6= "};
    struct Case {
        const char *key, *def, *result;
    } cases[] = {
        {"sc1", "", "^Z"},   {"SC2", "", "\\!f5"}, {"SC3", "", "\\!ab"}, {"SC4", "", "+x"},
        {"SC5", "", "~y"},   {"SC6", "", ""},      {"SC6", "q w", "\\!qw"},
        {"MISSING", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Str::adopt(qf_SettingsGetShortcut(settings.ptr(), c.key, "", c.def)).str(), c.result)
            << c.key;
}

} // namespace
