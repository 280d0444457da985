// String algorithms.
#include "qf_stralgo.h"

#include <cstring>

#include "../host/fdk_base.h"
#include "../host/fdk_ui.h"
#include "qf_format_buffer.h"
#include "qf_lists.h"
#include "qf_strings.h"
#include "qf_text_search.h"

using qf_internal::Builder;
using qf_internal::copyBytes;
using qf_internal::findFrom;
using qf_internal::len;
using qf_internal::replace;

namespace {

// Returns a list already passed through qf_StrListInit with no entries, so callers can append to
// it and free it like any other list.
FdkStrings emptyStrings() {
    FdkStrings list{0, nullptr};
    qf_StrListInit(&list, 0, 0);
    return list;
}

// The next occurrence of a delimiter at or after a search position that only moves forward:
// the cached hit stays valid while it lies at or after the position.
struct Cursor {
    const char *text;
    int n;
    const char *delimiter;
    int m;
    // -2 marks a cursor that has not searched yet; -1 caches that no further occurrence exists,
    // which stays true because the search position never moves back.
    int hit = -2; // not searched yet

    // A cached hit at or after pos is still the first occurrence there, since no occurrence lay
    // between the earlier position and the hit; only a hit behind pos forces a new search from
    // pos.
    int next(int pos) {
        if (m == 0)
            return -1; // an empty delimiter never occurs
        if (hit == -2 || (hit >= 0 && hit < pos))
            hit = findFrom(text, n, pos, delimiter, m, 1);
        return hit;
    }
};

// Quote kinds for qf_XOutLiterals: 1 apostrophe (also U+2018, U+2019), 2 double quote (also
// U+201C, U+201D); 0 for any other byte. *length gets the quote's byte length.
int quoteAt(const char *t, int n, int i, int *length) {
    *length = 1;
    if (t[i] == '\'')
        return 1;
    if (t[i] == '"')
        return 2;
    // The four curly quotes share the UTF-8 lead bytes E2 80 and differ in the third byte; i + 2 <
    // n keeps that third byte inside the text.
    if (i + 2 < n && static_cast<unsigned char>(t[i]) == 0xE2 &&
        static_cast<unsigned char>(t[i + 1]) == 0x80) {
        unsigned char c = static_cast<unsigned char>(t[i + 2]);
        *length = 3;
        if (c == 0x98 || c == 0x99)
            return 1;
        if (c == 0x9C || c == 0x9D)
            return 2;
    }
    *length = 1;
    return 0;
}

// The stack of unclosed opening positions of qf_StrClausesAreTerminated (grows geometrically:
// deep nesting would otherwise copy the whole stack at every push).
struct PositionStack {
    int *val = nullptr;
    int len = 0;
    int capacity = 0;

    // Doubles the capacity when full, starting at 16 entries; the buffer is released by the
    // destructor, so callers only push and adjust len.
    void push(int position) {
        if (len == capacity) {
            capacity = capacity ? capacity * 2 : 16;
            val = static_cast<int *>(FdkRealloc(val, static_cast<size_t>(capacity) * sizeof(int)));
        }
        val[len++] = position;
    }
    ~PositionStack() { FdkFree(val); }
};

int isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int utf8Length(char lead) {
    unsigned char c = static_cast<unsigned char>(lead);
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0)
        return 2;
    if ((c & 0xF0) == 0xE0)
        return 3;
    return 4;
}

} // namespace

// Walks the occurrences forward from the start and keeps the last one that begins at or before
// maxPos; a maxPos of 0 or less means the whole text. Example: text "a.b.c", sub ".", maxPos 2
// finds 1, then 3 exceeds 2 and ends the loop, so 1 is returned. More than QF_RINDEX_LIMIT
// occurrences raise the alert and give -1.
int qf_StrRIndexOf(const char *text, const char *sub, int maxPos, int caseSensitive) {
    const char *t = text ? text : "";
    const char *u = sub ? sub : "";
    int n = len(t), m = len(u);
    if (maxPos <= 0)
        maxPos = n;
    int last = -1, rounds = 0;
    for (int b = findFrom(t, n, 0, u, m, caseSensitive); b >= 0 && b <= maxPos;
         b = findFrom(t, n, b + 1, u, m, caseSensitive)) {
        if (++rounds > QF_RINDEX_LIMIT) {
            FdkAlert(QF_ALERT_RINDEXOF, FDK_ALERT_OK);
            return -1;
        }
        last = b;
    }
    return last;
}

// Returns -1 when every opening has its closing, and for an empty text; otherwise the position of
// the first closing without an opening, or of the outermost opening left unclosed. When open and
// close are the same text, occurrences simply toggle between open and closed.
int qf_StrClausesAreTerminated(const char *text, const char *open, const char *close) {
    int n = len(text);
    if (n == 0)
        return -1;
    open = open ? open : "";
    close = close ? close : "";
    Cursor opens{text, n, open, len(open)};
    Cursor closes{text, n, close, len(close)};
    int same = std::strcmp(open, close) == 0;
    int depth = 0, pos = 0, rounds = 0, unmatched = -1;
    PositionStack stack;
    for (;;) {
        // When both delimiters are found at the same position the opening wins, because a closing
        // counts only when it comes strictly first.
        int o = opens.next(pos), c = same ? o : closes.next(pos);
        if (o < 0 && c < 0)
            break;
        if (++rounds > QF_ROUND_LIMIT) {
            FdkAlert(QF_ALERT_CLAUSES, FDK_ALERT_OK);
            break;
        }
        if (same) {
            if (depth == 0) {
                depth = 1;
                stack.push(o);
            } else {
                depth = 0;
                stack.len = 0; // emptied
            }
            pos = o + opens.m;
        } else if (c >= 0 && (o < 0 || c < o)) {
            depth--;
            pos = c + closes.m;
            // A closing with no opening stops the scan at once, and its position becomes the
            // result.
            if (depth < 0) {
                unmatched = c;
                break;
            }
            if (stack.len > 0)
                stack.len--; // pop the last pushed position
        } else {
            depth++;
            stack.push(o);
            pos = o + opens.m;
        }
    }
    int result = -1;
    // Pops remove the newest position, so val[0] is the outermost opening still open. Example:
    // "(a(b)" with "(" and ")" pushes 0 and 2, the closing at 4 pops 2, and the result is 0.
    if (depth > 0)
        result = stack.len < depth ? 0 : stack.val[0];
    else if (depth < 0)
        result = unmatched;
    return result;
}

// Replaces every byte inside each enabled quoted literal with the single fill byte while keeping
// the quotes, so positions in the result match the input. Example: fill "#" on say 'hi' now gives
// say '##' now. Nothing changes when no kind is enabled, fill is not exactly one byte, or *s is
// null.
void qf_XOutLiterals(char **s, const char *fill, int singleQuotes, int doubleQuotes) {
    if (!s || !*s || (!singleQuotes && !doubleQuotes) || len(fill) != 1)
        return;
    const char *t = *s;
    int n = len(t), pos = 0, rounds = 0;
    Builder out;
    for (;;) {
        // The first enabled quote at or after pos opens a literal.
        int at = -1, kind = 0, qlen = 1;
        // Scans byte by byte; quoteAt returns 0 on continuation bytes, so a multi-byte quote is
        // recognised only at its lead byte.
        for (int i = pos; i < n; i++) {
            int k = quoteAt(t, n, i, &qlen);
            if ((k == 1 && singleQuotes) || (k == 2 && doubleQuotes)) {
                at = i;
                kind = k;
                break;
            }
        }
        if (at < 0) {
            out.add(t + pos, n - pos);
            break;
        }
        if (++rounds > QF_ROUND_LIMIT) {
            FdkAlert(QF_ALERT_XOUT, FDK_ALERT_OK);
            break; // the result so far replaces *s
        }
        out.add(t + pos, at - pos + qlen); // up to and with the opening quote
        int inside = at + qlen, closing = -1, clen = 1;
        // The closing quote must be of the same kind as the opening one, so a double quote inside
        // an apostrophe literal is filled like any other byte, and a straight apostrophe can be
        // closed by U+2019.
        for (int j = inside; j < n; j++) {
            int l;
            if (quoteAt(t, n, j, &l) == kind) {
                closing = j;
                clen = l;
                break;
            }
        }
        if (closing < 0) {
            out.addByte(fill[0], n - inside); // an unclosed literal runs to the end
            pos = n;
        } else {
            out.addByte(fill[0], closing - inside);
            out.add(t + closing, clen);
            pos = closing + clen;
        }
    }
    replace(s, out.take());
}

// text must begin with open; depth starts at 1 and the scan stops at the closing that brings it
// back to 0. Example: "(a(b)c)d" with "(" and ")" ends with pos 7 and yields "a(b)c". When no
// matching closing is found, the round limit is hit or a delimiter is empty, out gets an empty
// string and 0 is returned.
int qf_StrExtractClause(const char *text, char **out, const char *open, const char *close) {
    char *result = nullptr;
    int ok = 0;
    int n = len(text), ol = len(open), cl = len(close);
    if (ol > 0 && cl > 0 && qf_StrStartsWith(text, open, 1)) {
        Cursor opens{text, n, open, ol};
        Cursor closes{text, n, close, cl};
        int depth = 1, pos = ol, rounds = 0, failed = 0;
        while (depth > 0 && pos < n) {
            if (++rounds > QF_CLAUSE_ROUND_LIMIT) {
                failed = 1;
                break;
            }
            int o = opens.next(pos), c = closes.next(pos);
            if (o < 0 && c < 0)
                break;
            if (o >= 0 && (c < 0 || o < c)) {
                depth++;
                pos = o + ol;
            } else {
                depth--;
                pos = c + cl;
            }
        }
        if (!failed && depth == 0) {
            // pos lies just past the matching closing, so the inside runs from ol up to pos - cl.
            result = copyBytes(text + ol, pos - cl - ol);
            ok = 1;
        }
    }
    // Without out, the extracted copy is freed and only the result code remains.
    if (out)
        replace(out, result ? result : FdkStrCopy(""));
    else
        FdkFreeString(result);
    return ok;
}

// Returns the earliest position at which any delimiter occurs, or -1; out receives the text before
// that position, or a copy of the whole text when none occurs.
int qf_StrCutAtFirstOf(const char *text, char **out, const FdkStrings *delimiters,
                       int caseSensitive) {
    int best = -1;
    for (uint32_t i = 0; delimiters && delimiters->val && i < delimiters->len; i++) {
        const char *d = delimiters->val[i];
        if (len(d) == 0)
            continue; // an empty delimiter delimits nothing
        int p = qf_StrFind(text, d, 0, caseSensitive);
        if (p >= 0 && (best < 0 || p < best))
            best = p;
    }
    if (out)
        replace(out, best < 0 ? FdkStrCopy(text) : copyBytes(text, best));
    return best;
}

FdkStrings qf_StrSplit(const char *text, const char *separator) {
    int n = len(text), m = len(separator);
    // Two passes over the text: count the pieces, then fill a list of exactly that many
    // (a long text would otherwise grow the list one entry at a time).
    int pieces = 0;
    // An empty text gives no pieces, and a separator at the very end adds no empty piece because
    // the loop stops once pos reaches n; adjacent separators do give empty pieces. Example: "a,,b"
    // on "," gives "a", "" and "b". An empty separator gives the whole text as one piece.
    for (int pos = 0; pos < n; pieces++) {
        int p = m > 0 ? findFrom(text, n, pos, separator, m, 1) : -1;
        pos = p < 0 ? n : p + m;
    }
    FdkStrings list{0, nullptr};
    qf_StrListInit(&list, pieces, 0);
    int i = 0;
    // This pass must take exactly the steps of the counting pass, since it writes list.val by
    // index into the list sized there.
    for (int pos = 0; pos < n; i++) {
        int p = m > 0 ? findFrom(text, n, pos, separator, m, 1) : -1;
        int end = p < 0 ? n : p;
        list.val[i] = copyBytes(text + pos, end - pos);
        pos = p < 0 ? n : p + m;
    }
    return list;
}

// Copies the text into a stack buffer and builds each piece in another, so the text is bounded by
// QF_FIXED_TEXT_MAX; pieces follow the same rules as qf_StrSplit.
int qf_StrSplitFixed(const char *text, const char *separator, FdkStrings *out) {
    if (!out)
        return -1;
    *out = emptyStrings();
    int n = len(text), m = len(separator);
    if (n > QF_FIXED_TEXT_MAX)
        return -1; // cannot be split: beyond the work buffer
    char work[QF_FIXED_TEXT_MAX + 1];
    char piece[QF_FIXED_TEXT_MAX + 1];
    std::memcpy(work, text ? text : "", static_cast<size_t>(n));
    work[n] = '\0';
    int pos = 0;
    while (pos < n) {
        // A separator longer than the text cannot occur, so the whole text then becomes one piece.
        int p = m > 0 && m <= n ? findFrom(work, n, pos, separator, m, 1) : -1;
        int end = p < 0 ? n : p;
        int length = end - pos; // at most n <= QF_FIXED_TEXT_MAX
        std::memcpy(piece, work + pos, static_cast<size_t>(length));
        piece[length] = '\0';
        qf_StrListAppend(out, piece);
        pos = p < 0 ? n : p + m;
    }
    return static_cast<int>(out->len);
}

// The search resumes after each inserted replacement, so replacing "a" with "aa" terminates.
// Returns the position of the first occurrence in the original text, or -1. A replacement that
// qf_StrIsEmpty rejects deletes the occurrences.
int qf_StrReplaceAll(char **s, const char *find, const char *replacement, int caseSensitive) {
    if (!s || qf_StrIsEmpty(find))
        return -1;
    const char *t = *s ? *s : "";
    const char *rep = qf_StrIsEmpty(replacement) ? "" : replacement;
    int n = len(t), m = len(find), first = -1, pos = 0;
    Builder out;
    for (int p; (p = findFrom(t, n, pos, find, m, caseSensitive)) >= 0; pos = p + m) {
        out.add(t + pos, p - pos);
        out.add(rep);
        if (first < 0)
            first = p;
    }
    // With a null *s this return is skipped, so *s is replaced by the built text while -1 is
    // returned.
    if (first < 0 && *s)
        return -1; // nothing found: the text stays as it is
    out.add(t + pos, n - pos);
    replace(s, out.take());
    return first;
}

// Matches left to right without overlap on copies in stack buffers; the result is built in a third
// buffer and copied to the heap only when at least one occurrence was replaced.
int qf_StrReplaceAllFixed(char **s, const char *find, const char *replacement) {
    if (!s || !*s || !find || !replacement || qf_StrIsEmpty(*s) || qf_StrIsEmpty(find))
        return -1;
    int n = len(*s), m = len(find), r = len(replacement);
    if (n > QF_FIXED_TEXT_MAX || m > QF_FIXED_PART_MAX || r > QF_FIXED_PART_MAX)
        return -1; // beyond the fixed buffers: refused
    char text[QF_FIXED_TEXT_MAX + 1], result[QF_FIXED_TEXT_MAX + 1];
    char findBuf[QF_FIXED_PART_MAX + 1], rep[QF_FIXED_PART_MAX + 1];
    std::memcpy(text, *s, static_cast<size_t>(n) + 1);
    std::memcpy(findBuf, find, static_cast<size_t>(m) + 1);
    std::memcpy(rep, replacement, static_cast<size_t>(r) + 1);
    // A text equal to find as a whole is swapped for the replacement, and position 0 is reported
    // directly.
    if (std::strcmp(text, findBuf) == 0) {
        replace(s, FdkStrCopy(rep));
        return 0;
    }
    if (qf_StrIsEmpty(rep)) { // appended like qf_StrAppend: an empty replacement deletes
        rep[0] = '\0';
        r = 0;
    }
    int out = 0, first = -1, pos = 0;
    while (pos < n) {
        if (pos + m <= n && std::memcmp(text + pos, findBuf, static_cast<size_t>(m)) == 0) {
            // Every write is checked against the buffer before it happens, so a result that would
            // not fit returns -1 and leaves *s as it was.
            if (out + r > QF_FIXED_TEXT_MAX)
                return -1; // the result would not fit: refused, no change
            std::memcpy(result + out, rep, static_cast<size_t>(r));
            out += r;
            if (first < 0)
                first = pos;
            pos += m;
        } else {
            if (out + 1 > QF_FIXED_TEXT_MAX)
                return -1;
            result[out++] = text[pos++];
        }
    }
    result[out] = '\0';
    if (first < 0)
        return -1;
    replace(s, FdkStrCopy(result));
    return first;
}

void qf_StrNormalizeLineBreaks(char **s, const char *lineBreak) {
    if (!s)
        return;
    // All three kinds of break go to the placeholder first, so the new break text is never matched
    // by a later step; "\r\n" and "\n\r" come before "\r" so each pair becomes one break, not two.
    // A lone "\n" is not touched by these steps.
    qf_StrReplaceAll(s, "\r\n", QF_LINEBREAK_PLACEHOLDER, 1);
    qf_StrReplaceAll(s, "\n\r", QF_LINEBREAK_PLACEHOLDER, 1);
    qf_StrReplaceAll(s, "\r", QF_LINEBREAK_PLACEHOLDER, 1);
    qf_StrReplaceAll(s, QF_LINEBREAK_PLACEHOLDER, lineBreak, 1);
}

// Cuts first at a line break, then at the last space that fits, and otherwise at width bytes; the
// break or space at a cut is dropped. Example: "hello world" at width 8 gives "hello" (cut at the
// space at 5) and "world".
FdkStrings qf_StrWordWrap(const char *text, int width) {
    if (width < 1)
        width = 1;
    FdkStrings lines = emptyStrings();
    char *work = FdkStrCopy(text);
    qf_StrNormalizeLineBreaks(&work, "\n");
    int n = len(work), valid = FdkIsValidUtf8(work), pos = 0;
    while (pos < n) {
        int rest = n - pos;
        int candidate = rest < width ? rest : width;
        const char *at = work + pos;
        // Only the first candidate bytes are searched, so a break within the window ends the line
        // before any space is considered.
        const char *lf = static_cast<const char *>(std::memchr(at, '\n', static_cast<size_t>(candidate)));
        int cut, skip;
        if (!lf && candidate == rest) {
            cut = rest;
            skip = 0;
        } else if (lf) {
            cut = static_cast<int>(lf - at);
            skip = 1;
        } else {
            int space = -1;
            for (int i = candidate - 1; i >= 0; i--)
                if (at[i] == ' ') {
                    space = i;
                    break;
                }
            if (space >= 0) {
                cut = space;
                skip = 1;
            } else {
                // Neither: width bytes, moved back to a character boundary.
                cut = candidate;
                skip = 0;
                if (valid) {
                    // Steps back over continuation bytes so a multi-byte character is never split;
                    // a text that is not valid UTF-8 is cut at exactly width bytes.
                    while (cut > 0 && isContinuation(at[cut]))
                        cut--;
                    if (cut == 0)
                        cut = utf8Length(at[0]); // a character wider than the width
                }
            }
        }
        char *line = copyBytes(at, cut);
        qf_StrListAppend(&lines, line);
        FdkFreeString(line);
        pos += cut + skip;
    }
    FdkFreeString(work);
    return lines;
}

void qf_StrStraightenQuotes(char **s, int flag) {
    (void)flag;
    if (!s)
        return;
    // Pairs of qf_SpecialChar codes: both curly double quotes become the straight double quote,
    // and both curly single quotes become the apostrophe.
    static const int kinds[][2] = {{1, 5}, {2, 5}, {3, 6}, {4, 6}};
    for (const auto &k : kinds) {
        char *curly = qf_SpecialChar(k[0]);
        char *straight = qf_SpecialChar(k[1]);
        qf_StrReplaceAll(s, curly, straight, 1);
        FdkFreeString(curly);
        FdkFreeString(straight);
    }
}

// Returns a new heap string that the caller frees; an unknown code gives an empty string.
char *qf_SpecialChar(int code) {
    const char *text = "";
    switch (code) {
    case 1: text = "\xE2\x80\x9C"; break;   // U+201C
    case 2: text = "\xE2\x80\x9D"; break;   // U+201D
    case 3: text = "\xE2\x80\x98"; break;   // U+2018
    case 4: text = "\xE2\x80\x99"; break;   // U+2019
    case 5: text = "\""; break;
    case 6: text = "'"; break;
    case 7: text = "\xD5"; break;           // the host's legacy single-byte right quote
    case 100: text = "\xD8\xAD"; break;     // U+062D
    case 200: text = "\xCF\x83"; break;     // U+03C3
    case 201: text = "\xCE\xB1"; break;     // U+03B1
    case 202: text = "\xCE\xAD"; break;     // U+03AD
    case 203: text = "\xCE\xBC"; break;     // U+03BC
    case 204: text = "\xCF\x81"; break;     // U+03C1
    case 205: text = "\xCE\xB7"; break;     // U+03B7
    case 206: text = "\xCE\xB3"; break;     // U+03B3
    case 207: text = "\xCF\x82"; break;     // U+03C2
    case 250: text = "\xCE\xA9"; break;     // U+03A9
    default: break;
    }
    return FdkStrCopy(text);
}

// ---------------------------------------------------------------- operations no live path calls

void qf_StrTokenize(const char *text, const char *delimiters, FdkStrings *out) {
    if (!out)
        return;
    *out = emptyStrings();
    if (!text || !*text)
        return;
    const char *d = delimiters ? delimiters : "";
    // FdkStrTok is run on a copy, so the caller's text is never handed to it.
    char *copy = FdkStrCopy(text);
    for (char *token = FdkStrTok(copy, d); token; token = FdkStrTok(nullptr, d))
        qf_StrListAppend(out, token);
    FdkFreeString(copy);
}

// Occurrences do not overlap, because each search resumes after the previous match: "aa" in "aaa"
// is found only at 0.
FdkInts qf_StrFindAllPositions(const char *text, const char *sub) {
    FdkInts positions{0, nullptr};
    qf_IntListInit(&positions, 0, 0);
    int n = len(text), m = len(sub);
    if (m == 0)
        return positions;
    for (int p = findFrom(text, n, 0, sub, m, 1); p >= 0; p = findFrom(text, n, p + m, sub, m, 1))
        qf_IntListPush(&positions, p);
    return positions;
}

// Replaces the bytes from start up to but not including end. Example: "abcdef" with "XY", 1, 3
// gives "aXYdef". Returns 1 on success, 0 when refused.
int qf_StrReplaceRange(char **s, const char *replacement, int start, int end) {
    if (!s)
        return 0;
    const char *t = *s ? *s : "";
    const char *rep = replacement ? replacement : "";
    int n = len(t);
    if (start < 0 || end < 0 || end < start || start > n || end > n)
        return 0;
    // The length is summed in long and checked before any copying; the built text must leave room
    // for the terminator in qf_formatBuffer.
    if (static_cast<long>(start) + len(rep) + (n - end) > QF_FORMAT_BUFFER_SIZE - 1)
        return 0; // would not fit the format buffer: refused
    char *head = copyBytes(t, start);
    char *repCopy = FdkStrCopy(rep);
    FdkSprintf(qf_formatBuffer, QF_FORMAT_BUFFER_SIZE, "%s%s%s", head, repCopy, t + end);
    FdkFreeString(head);
    FdkFreeString(repCopy);
    replace(s, FdkStrCopy(qf_formatBuffer));
    return 1;
}

// Positions are found in scan, where literals are filled with X unless replaceInLiterals is set,
// so matches inside quotes are skipped; because filling keeps the byte length, the same positions
// then edit text. Each find works on the result of the finds before it.
int qf_StrReplaceMany(char **s, const FdkStrings *finds, const FdkStrings *replacements,
                      int replaceInLiterals) {
    if (!s || !finds || !replacements || finds->len != replacements->len)
        return -1;
    char *text = FdkStrCopy(*s);
    char *scan = FdkStrCopy(*s);
    if (!replaceInLiterals)
        qf_XOutLiterals(&scan, "X", 1, 1);
    int replaced = 0;
    for (uint32_t i = 0; finds->val && i < finds->len; i++) {
        const char *find = finds->val[i];
        if (qf_StrIsEmpty(find))
            continue;
        const char *rep = replacements->val && replacements->val[i] ? replacements->val[i] : "";
        int m = len(find), r = len(rep), shift = 0;
        FdkInts positions = qf_StrFindAllPositions(scan, find);
        for (uint32_t k = 0; k < positions.len; k++) {
            // shift adds up the length change of this find's earlier replacements. Example: a
            // 3-byte find, a 1-byte replacement and matches at 2 and 7 put the second edit at 7 -
            // 2 = 5.
            int q = positions.val[k] + shift;
            char *edits[] = {text, scan};
            // text and scan are edited alike, so their positions stay in step for the next match.
            for (char *&edited : edits) {
                Builder out;
                out.add(edited, q);
                out.add(rep);
                out.add(edited + q + m);
                FdkFreeString(edited);
                edited = out.take();
            }
            text = edits[0];
            scan = edits[1];
            shift += r - m;
            replaced++;
        }
        qf_IntListFree(&positions);
    }
    FdkFreeString(scan);
    replace(s, text);
    return replaced;
}
