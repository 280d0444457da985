// Settings-value readers.
#include "qf_settings_values.h"

#include <cstdlib>
#include <cstring>

#include "../host/fdk_base.h"
#include "qf_lists.h"
#include "qf_stralgo.h"
#include "qf_strings.h"
#include "qf_text_search.h"

namespace {

// Reads typed values out of a list of key=value lines. Every getter goes through lineValue, which
// finds the key's line with qf_StrListFindPrefix and splits it with qf_SplitKeyValue. scalarValue
// also turns an empty value into null, so the caller's default applies. Integers are read with
// FdkAtoi and reals with readReal, then both are clamped. Booleans, prompt modes and frequencies
// are decoded by string helpers that receive the default. Lists come either from one line split on
// an item separator or from a block of lines after a line matching the key.
const char *separatorOrEquals(const char *separator) {
    return qf_StrIsEmpty(separator) ? "=" : separator;
}

// The value of the key's line (trimmed when trim), or null when the line is missing or has no
// value.
char *lineValue(const FdkStrings *settings, const char *key, int caseSensitive,
                const char *separator, int trim) {
    // This is a prefix match: key "Width" also finds a line "WidthMax=3" when that line comes
    // first.
    int at = qf_StrListFindPrefix(settings, key, caseSensitive);
    if (at < 0)
        return nullptr;
    char *k = nullptr, *value = nullptr;
    // The key part is freed at once, and only the value is handed back.
    int ok = qf_SplitKeyValue(settings->val[at], &k, &value, separator, trim);
    FdkFreeString(k);
    if (!ok) {
        FdkFreeString(value);
        return nullptr;
    }
    return value;
}

// The value to read, or null when the default applies (no line, no value or an empty one).
char *scalarValue(const FdkStrings *settings, const char *key, int caseSensitive,
                  const char *separator) {
    char *value = lineValue(settings, key, caseSensitive, separator, 1);
    // A line "Key=   " is split but trims to "", so the default applies rather than 0.
    if (qf_StrIsEmpty(value)) {
        FdkFreeString(value);
        return nullptr;
    }
    return value;
}

// A range of 0..0 means no clamping, and so does a reversed one such as min 10, max 5.
bool rangeApplies(double min, double max) { return (min != 0 || max != 0) && max >= min; }

int clampInt(int v, int min, int max) {
    if (!rangeApplies(min, max))
        return v;
    // Example: min 3, max 3 always gives 3; with min 1, max 10, -4 gives 1 and 12 gives 10.
    if (min == max || v < min)
        return min;
    return v > max ? max : v;
}

double clampReal(double v, double min, double max) {
    if (!rangeApplies(min, max))
        return v;
    if (min == max || v < min)
        return min;
    return v > max ? max : v;
}

int isDigit(char c) { return c >= '0' && c <= '9'; }

// Leading blanks, an optional sign, digits with an optional decimal point, an optional exponent;
// anything after is ignored and nothing readable gives 0 (no "inf", "nan" or hex forms).
double readReal(const char *text) {
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        p++;
    // start keeps the sign, so strtod sees it.
    const char *start = p;
    if (*p == '+' || *p == '-')
        p++;
    int digits = 0;
    while (isDigit(*p)) {
        p++;
        digits++;
    }
    if (*p == '.') {
        p++;
        while (isDigit(*p)) {
            p++;
            digits++;
        }
    }
    // ".", "-" and "abc" read as 0.0, while "-.5" reads because fraction digits count too.
    if (!digits)
        return 0.0;
    // An exponent is taken only when digits follow, so "2e" and "2e+" stop before the e and read
    // 2.
    if (*p == 'e' || *p == 'E') {
        const char *e = p + 1;
        if (*e == '+' || *e == '-')
            e++;
        if (isDigit(*e)) {
            while (isDigit(*e))
                e++;
            p = e;
        }
    }
    // strtod sees only the scanned span: "12abc" reads 12 and "0x10" reads 0.
    char *number = qf_internal::copyBytes(start, static_cast<int>(p - start));
    double v = std::strtod(number, nullptr);
    FdkFreeString(number);
    return v;
}

FdkStrings emptyStrings() {
    FdkStrings list{0, nullptr};
    qf_StrListInit(&list, 0, 0);
    return list;
}

} // namespace

int qf_SplitKeyValue(const char *line, char **key, char **value, const char *separator, int trim) {
    // Split at the first separator only: a value may hold the separator itself ("KEY=a=b").
    const char *text = line ? line : "";
    const char *sep = separatorOrEquals(separator);
    const char *at = std::strstr(text, sep);
    // A split is ok only when a separator has something after it: "A=1" is ok, while "A=" and "A"
    // are not.
    int ok = at && at[std::strlen(sep)] != '\0';
    // Without a separator the whole line becomes the key and the value is empty.
    char *k = at ? qf_internal::copyBytes(text, static_cast<int>(at - text)) : FdkStrCopy(text);
    char *v = FdkStrCopy(ok ? at + std::strlen(sep) : "");
    // Trimming happens only on a successful split, so a failed one returns the key untrimmed.
    if (ok && trim) {
        qf_StrTrim(&k);
        qf_StrTrim(&v);
    }
    // A null out-pointer makes the piece be freed instead of returned.
    if (key)
        qf_internal::replace(key, k);
    else
        FdkFreeString(k);
    if (value)
        qf_internal::replace(value, v);
    else
        FdkFreeString(v);
    return ok;
}

int qf_SettingsGetBool(const FdkStrings *settings, const char *key, int defaultValue,
                       int caseSensitive, const char *separator) {
    char *value = scalarValue(settings, key, caseSensitive, separator);
    if (!value)
        return defaultValue;
    int result = qf_StrToBool(value, defaultValue);
    FdkFreeString(value);
    return result;
}

int qf_SettingsGetInt(const FdkStrings *settings, const char *key, int defaultValue,
                      int caseSensitive, const char *separator, int min, int max) {
    char *value = scalarValue(settings, key, caseSensitive, separator);
    int result = value ? FdkAtoi(value) : defaultValue;
    FdkFreeString(value);
    // The default is clamped too: default 50 with min 0 and max 10 returns 10.
    return clampInt(result, min, max);
}

double qf_SettingsGetReal(const FdkStrings *settings, const char *key, double defaultValue,
                          int caseSensitive, const char *separator, double min, double max) {
    char *value = scalarValue(settings, key, caseSensitive, separator);
    double result = value ? readReal(value) : defaultValue;
    FdkFreeString(value);
    // As with integers, a default outside an active range is clamped into it.
    return clampReal(result, min, max);
}

char *qf_SettingsGetString(const FdkStrings *settings, const char *key, int caseSensitive,
                           const char *separator, int trim, const char *defaultValue) {
    char *value = lineValue(settings, key, caseSensitive, separator, trim);
    if (qf_StrIsEmpty(value)) {
        FdkFreeString(value);
        // A missing or empty value returns a fresh copy of the default, so the result is always
        // the caller's to free.
        return FdkStrCopy(defaultValue);
    }
    return value;
}

FdkStrings qf_SettingsGetList(const FdkStrings *settings, const char *key, int caseSensitive,
                              const char *separator, const char *itemSeparator, int trim,
                              const char *defaultEntry) {
    FdkStrings items = emptyStrings();
    if (qf_StrIsEmpty(itemSeparator)) {
        // Block form: the line equal to the key, then one item per line up to an empty line.
        int at = qf_StrListFind(settings, key, 0, caseSensitive, 0);
        if (at < 0) {
            if (!qf_StrIsEmpty(defaultEntry))
                qf_StrListAppend(&items, defaultEntry);
        } else {
            // Example: lines "Colors", "red", " blue ", "", "green" with trim give red and blue,
            // because the empty line ends the block; without one the block runs to the end of the
            // list.
            for (uint32_t i = static_cast<uint32_t>(at) + 1; i < settings->len; i++) {
                char *item = FdkStrCopy(settings->val[i]);
                if (trim)
                    qf_StrTrim(&item);
                if (!*item) {
                    FdkFreeString(item);
                    break;
                }
                qf_StrListAppend(&items, item);
                FdkFreeString(item);
            }
        }
    } else {
        // The default entry is split as well: default "a,b" with separator "," gives two items.
        char *value = qf_SettingsGetString(settings, key, caseSensitive, separator, trim, defaultEntry);
        if (!qf_StrIsEmpty(value)) {
            // The empty list from emptyStrings is freed before qf_StrSplit's list replaces it.
            FdkFreeStrings(&items);
            items = qf_StrSplit(value, itemSeparator);
        }
        FdkFreeString(value);
    }
    // Items are trimmed once more here; in the block form each was already trimmed before the
    // empty test.
    if (trim)
        qf_StrListTrim(&items);
    return items;
}

int qf_SettingsGetPromptMode(const FdkStrings *settings, const char *key, int defaultValue,
                             int caseSensitive, const char *separator) {
    char *value = scalarValue(settings, key, caseSensitive, separator);
    if (!value)
        return defaultValue;
    int result = qf_StrToPromptMode(value, defaultValue);
    FdkFreeString(value);
    return result;
}

int qf_SettingsGetFrequency(const FdkStrings *settings, const char *key, int defaultValue,
                            int caseSensitive, const char *separator) {
    char *value = scalarValue(settings, key, caseSensitive, separator);
    if (!value)
        return defaultValue;
    int result = qf_StrToFrequency(value, defaultValue);
    FdkFreeString(value);
    return result;
}

char *qf_SettingsGetShortcut(const FdkStrings *settings, const char *key, const char *separator,
                             const char *defaultValue) {
    // The value is read ignoring case and trimmed, then every blank is removed, so "^ S" becomes
    // "^S".
    char *value = qf_SettingsGetString(settings, key, 0, separator, 1, defaultValue);
    qf_StrReplaceAll(&value, " ", "", 1);
    // Example: "cs" becomes "\!cs", while "+x" and "~x" stay as they are.
    if (!qf_StrIsEmpty(value) && !FdkStrPrefix(value, "\\!") && value[0] != '^' &&
        value[0] != '+' && value[0] != '~')
        qf_StrPrepend(&value, "\\!");
    return value;
}
