// The kit's string family: UTF-8 checks, ICU case folding, bounded formatting, console.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unicode/putil.h>
#include <unicode/ucasemap.h>
#include <unicode/uclean.h>
#include <unicode/utypes.h>

#include "emu_control.h"
#include "emu_internal.h"
#include "emu_ui.h"

namespace {

// Decodes one UTF-8 character at s (strict: no overlong forms, surrogates or values past
// U+10FFFF). Gives its byte length and code point, or 0 for an invalid sequence.
int decodeOne(const unsigned char *s, uint32_t *cp) {
    // Stops at the first byte that fails; it never reads past a NUL, because the NUL fails the
    // continuation check.
    unsigned c = s[0];
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    int n;
    uint32_t v, min;
    // For C3 A9: v = 0x03, then (0x03 << 6) | 0x29 = 0xE9, two bytes. C0 80 decodes to 0, below
    // min 0x80, so it is rejected as overlong.
    if ((c & 0xE0) == 0xC0) { n = 2; v = c & 0x1F; min = 0x80; }
    else if ((c & 0xF0) == 0xE0) { n = 3; v = c & 0x0F; min = 0x800; }
    else if ((c & 0xF8) == 0xF0) { n = 4; v = c & 0x07; min = 0x10000; }
    else return 0;
    for (int i = 1; i < n; i++) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (s[i] & 0x3F);
    }
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0;
    *cp = v;
    return n;
}

bool isAscii(const char *s) {
    for (; *s; s++)
        if (static_cast<unsigned char>(*s) >= 0x80)
            return false;
    return true;
}

// Only A to Z change; bytes at or above 0x80 compare exactly.
int asciiFold(int c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

int asciiICmp(const char *a, const char *b) {
    for (;; a++, b++) {
        int x = asciiFold(static_cast<unsigned char>(*a)), y = asciiFold(static_cast<unsigned char>(*b));
        // A shorter string compares lower, because its NUL folds to 0.
        if (x != y || !x)
            return x - y;
    }
}

UCaseMap *caseMap() {
    // Opened once with the root locale and kept for the process; it stays null if ICU fails, and
    // callers then fall back to ASCII folding.
    static UCaseMap *map = [] {
        UErrorCode err = U_ZERO_ERROR;
        UCaseMap *m = ucasemap_open("", U_FOLD_CASE_DEFAULT, &err);
        return U_SUCCESS(err) ? m : nullptr;
    }();
    return map;
}

std::string fold(const char *s) {
    size_t n = std::strlen(s);
    // Three bytes of output per input byte is a first guess; on overflow ICU reports the length it
    // needs, and the fold is retried with len + 1.
    std::string out(n * 3 + 4, '\0');
    UErrorCode err = U_ZERO_ERROR;
    int32_t len = ucasemap_utf8FoldCase(caseMap(), &out[0], static_cast<int32_t>(out.size()), s,
                                        static_cast<int32_t>(n), &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<size_t>(len) + 1, '\0');
        err = U_ZERO_ERROR;
        len = ucasemap_utf8FoldCase(caseMap(), &out[0], static_cast<int32_t>(out.size()), s,
                                    static_cast<int32_t>(n), &err);
    }
    if (U_FAILURE(err))
        return std::string(s);
    out.resize(static_cast<size_t>(len));
    return out;
}

// Clamps to -1, 0 or 1, so a strcmp result of 7 becomes 1.
int sign(int v) { return (v > 0) - (v < 0); }

struct Encodings {
    bool initCalled = false;
    bool unicodeOn = false;
    bool utf8 = false;
};
Encodings &encodings() {
    static Encodings e;
    return e;
}

std::string &consoleText() {
    // Collects everything FdkPrintf printed until clearConsole().
    static std::string text;
    return text;
}

} // namespace

int FdkStrCmp(const char *a, const char *b) {
    // A null string compares as "".
    return sign(std::strcmp(a ? a : "", b ? b : ""));
}

int FdkStrICmp(const char *a, const char *b) {
    a = a ? a : "";
    b = b ? b : "";
    if (isAscii(a) && isAscii(b))
        return sign(asciiICmp(a, b));
    // Invalid UTF-8 or a missing case map falls back to ASCII folding, so only A to Z match across
    // case.
    if (!FdkIsValidUtf8(a) || !FdkIsValidUtf8(b) || !caseMap())
        return sign(asciiICmp(a, b));
    // Folded UTF-8 in byte order is code-point order.
    return sign(fold(a).compare(fold(b)));
}

int FdkStrPrefix(const char *text, const char *prefix) {
    if (!text || !prefix)
        return 0;
    // An empty prefix matches any text.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

int FdkStrSuffix(const char *text, const char *suffix) {
    if (!text || !suffix)
        return 0;
    size_t n = std::strlen(text), m = std::strlen(suffix);
    // The m <= n test keeps text + n - m inside the text: "file.txt" with ".txt" compares from
    // offset 4.
    return m <= n && std::memcmp(text + n - m, suffix, m) == 0;
}

char *FdkStrTok(char *text, const char *delimiters) {
    // One position shared by every caller: a non-null text starts a new scan, and null continues
    // the last one. With null delimiters the rest comes back as one token.
    static char *rest = nullptr;
    return strtok_r(text, delimiters ? delimiters : "", &rest);
}

int FdkIsValidUtf8(const char *text) {
    // A null text counts as valid.
    if (!text)
        return 1;
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text);
    while (*s) {
        uint32_t cp;
        int n = decodeOne(s, &cp);
        if (!n)
            return 0;
        s += n;
    }
    return 1;
}

int FdkStrCharCount(const char *text, const char *encoding) {
    (void)encoding; // the session always works in UTF-8
    if (!text)
        return 0;
    int count = 0;
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text);
    while (*s) {
        uint32_t cp;
        int n = decodeOne(s, &cp);
        // An invalid byte counts as one character and is skipped, so "a\xFFb" counts 3 and the
        // loop always advances.
        s += n ? n : 1;
        count++;
    }
    return count;
}

void FdkStrTruncChars(char *text, int maxBytes) {
    if (!text)
        return;
    if (maxBytes <= 0) {
        text[0] = '\0';
        return;
    }
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text);
    int at = 0;
    while (s[at]) {
        uint32_t cp;
        int n = decodeOne(s + at, &cp);
        if (!n)
            n = 1;
        // Keeps only whole characters within maxBytes, not counting the terminator: "a" then C3 A9
        // with maxBytes 2 stops at 1, since 1 + 2 > 2, leaving "a".
        if (at + n > maxBytes)
            break;
        at += n;
    }
    text[at] = '\0';
}

int FdkDecodeUtf8Char(const char *text, int *byteLength) {
    uint32_t cp = 0;
    int n = (text && *text) ? decodeOne(reinterpret_cast<const unsigned char *>(text), &cp) : 0;
    if (byteLength)
        *byteLength = n;
    // Null, empty or invalid text gives -1 with a byte length of 0.
    return n ? static_cast<int>(cp) : -1;
}

int FdkSprintf(char *buffer, size_t size, const char *format, ...) {
    if (!buffer || size == 0)
        return -1;
    if (!format) {
        buffer[0] = '\0';
        return 0;
    }
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buffer, size, format, ap);
    va_end(ap);
    if (n < 0) {
        buffer[0] = '\0';
        return -1;
    }
    // When the output did not fit, returns the count actually written: with size 8 and 12
    // characters formatted, 7.
    return static_cast<size_t>(n) < size ? n : static_cast<int>(size - 1);
}

int FdkAtoi(const char *text) {
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        text++;
    // Text without digits gives 0. Values outside the 32-bit range clamp, so "3000000000" gives
    // INT32_MAX.
    long long v = std::strtoll(text, nullptr, 10);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(v);
}

int FdkPrintf(const char *format, ...) {
    if (!format)
        return 0;
    char buf[4096];
    va_list ap;
    va_start(ap, format);
    // Output longer than 4095 bytes is cut; the return value is vsnprintf's full count.
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n > 0) {
        consoleText() += buf;
        emu::transcriptConsole(buf);
    }
    return n;
}

void FdkInitEncodings(void) {
    emu::enter("FdkInitEncodings");
    // ICU finds its data where the environment says, else in the system's data folder.
    const char *dir = std::getenv("ICU_DATA");
    if (dir && *dir)
        u_setDataDirectory(dir);
    // utf8Selected() also requires this call.
    encodings().initCalled = true;
}

void FdkEnableUnicode(int on) {
    emu::enter("FdkEnableUnicode");
    encodings().unicodeOn = on != 0;
}

int FdkSetEncoding(const char *encoding) {
    emu::enter("FdkSetEncoding");
    // Only "UTF-8", in any case, is accepted; any other name turns UTF-8 off even if it was on.
    bool utf8 = encoding && (FdkStrICmp(encoding, "UTF-8") == 0);
    encodings().utf8 = utf8;
    return emu::outcome(utf8 ? 0 : FDK_E_BAD_ARGUMENT);
}

double FdkMetricToDouble(FdkMetric value) { return static_cast<double>(value) / FDK_METRIC_POINT; }

FdkMetric FdkMetricFromDouble(double points) {
    double v = points * FDK_METRIC_POINT;
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<FdkMetric>(v < 0 ? v - 0.5 : v + 0.5);
}

namespace emu {

bool utf8Selected() {
    const Encodings &e = encodings();
    // All three calls are needed: init, Unicode turned on, and UTF-8 chosen.
    return e.initCalled && e.unicodeOn && e.utf8;
}

// Clears initCalled too, so FdkInitEncodings must be called again.
void resetEncodings() { encodings() = Encodings{}; }

const std::string &console() { return consoleText(); }
void clearConsole() { consoleText().clear(); }

} // namespace emu
