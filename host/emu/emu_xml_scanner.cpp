// The tag-by-tag XML reader of the document files: tags, attribute values and their entities, the
// parts stepped over; the nodes of small parts and the numbers of attribute values.
#include "emu_xml_scanner.h"

#include <climits>
#include <cstring>

namespace emu {

namespace {

// What each byte may be: a blank, the first character of a name (a letter, "_", ":" or any byte of
// a multi-byte character, as the files have always been read), a later one (also digits, "-", "."),
// one an attribute value's reading stops at (a quote, the start of a reference, a line end that
// reads as another, the zero byte).
enum : unsigned char { kBlank = 1, kNameStart = 2, kName = 4, kValueStop = 8 };
struct Classes {
    unsigned char of[256] = {};
    constexpr Classes() {
        for (int c = 0; c < 256; c++) {
            bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
            bool name = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
            of[c] = static_cast<unsigned char>((start ? kNameStart : 0) | (name ? kName : 0));
        }
        of[static_cast<unsigned char>(' ')] = of[static_cast<unsigned char>('\t')] = kBlank;
        of[static_cast<unsigned char>('\n')] = of[static_cast<unsigned char>('\r')] = kBlank;
        for (char c : {'"', '\'', '&', '\r', '\0'})
            of[static_cast<unsigned char>(c)] |= kValueStop;
    }
};
constexpr Classes kClasses;

bool is(char c, unsigned char cls) { return kClasses.of[static_cast<unsigned char>(c)] & cls; }
bool space(char c) { return is(c, kBlank); }

// The name at p (empty where there is none), p moved past it.
std::string_view readName(char *&p) {
    char *begin = p;
    while (is(*p, kName))
        p++;
    return std::string_view(begin, static_cast<size_t>(p - begin));
}

// Moves p past the blanks at p; whether there were any.
bool skipBlanks(char *&p) {
    char *begin = p;
    while (space(*p))
        p++;
    return p != begin;
}

bool startsWith(const char *at, const char *end, const char *text) {
    size_t n = std::strlen(text);
    return static_cast<size_t>(end - at) >= n && std::memcmp(at, text, n) == 0;
}

// Writes the code point as UTF-8 (its low 21 bits past U+FFFF, as the files have always been read).
char *writeUtf8(char *out, unsigned c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | ((c >> 18) & 0xFF));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// An entity at s (s[0] == '&'): its text written at out and s moved past it; false when it is none
// of the five named ones nor a character reference closed by ";" (its "&" then stands as it is).
bool entity(const char *&s, const char *end, char *&out) {
    static const struct {
        const char *text;
        char c;
    } kNamed[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
    for (const auto &n : kNamed)
        if (startsWith(s, end, n.text)) {
            *out++ = n.c;
            s += std::strlen(n.text);
            return true;
        }
    if (end - s < 3 || s[1] != '#')
        return false;
    const char *p = s + 2;
    bool hex = *p == 'x';
    p += hex;
    unsigned c = 0;
    const char *digits = p;
    for (; p < end && *p != ';'; p++) {
        char d = *p;
        if (d >= '0' && d <= '9')
            c = c * (hex ? 16 : 10) + static_cast<unsigned>(d - '0');
        else if (hex && ((d | ' ') >= 'a' && (d | ' ') <= 'f'))
            c = c * 16 + static_cast<unsigned>((d | ' ') - 'a' + 10);
        else
            return false;
    }
    if (p == end || p == digits)
        return false;
    out = writeUtf8(out, c);
    s = p + 1;
    return true;
}

} // namespace

const char *xmlAttribute(std::span<const XmlAttribute> attributes, std::string_view name) {
    for (const XmlAttribute &a : attributes)
        if (sameName(a.name, name))
            return a.value;
    return nullptr;
}

const XmlNode *XmlNode::child(std::string_view n) const {
    for (const XmlNode &c : children)
        if (c.name == n)
            return &c;
    return nullptr;
}

namespace {

// The size of the number of an attribute value, held at minv (a negative number's) or maxv.
unsigned long long readInteger(const char *s, unsigned long long minv, unsigned long long maxv, bool &negative) {
    while (space(*s))
        s++;
    negative = *s == '-';
    s += *s == '+' || *s == '-';
    unsigned long long v = 0;
    bool overflow = false;
    bool hex = s[0] == '0' && (s[1] | ' ') == 'x';
    s += hex ? 2 : 0;
    for (;; s++) {
        unsigned d;
        if (*s >= '0' && *s <= '9')
            d = static_cast<unsigned>(*s - '0');
        else if (hex && (*s | ' ') >= 'a' && (*s | ' ') <= 'f')
            d = static_cast<unsigned>((*s | ' ') - 'a' + 10);
        else
            break;
        v = v * (hex ? 16 : 10) + d;
        overflow = overflow || v > 0xFFFFFFFFull;
    }
    if (negative)
        return overflow || v > minv ? minv : v; // the size of the negative number
    return overflow || v > maxv ? maxv : v;
}

} // namespace

int xmlInt(const char *value, int def) {
    if (!value)
        return def;
    bool negative = false;
    unsigned long long v = readInteger(value, 0x80000000ull, INT_MAX, negative);
    return negative ? static_cast<int>(-static_cast<long long>(v)) : static_cast<int>(v);
}

unsigned xmlUint(const char *value, unsigned def) {
    if (!value)
        return def;
    bool negative = false;
    unsigned long long v = readInteger(value, 0, UINT_MAX, negative);
    return negative ? 0u : static_cast<unsigned>(v);
}

XmlScanner::XmlScanner(char *text, size_t size, bool decode)
    : begin_(text), at_(text), end_(text + size), decode_(decode) {}

XmlScanner::Token XmlScanner::fail(const char *why, const char *where) {
    if (error_.empty()) {
        error_ = why;
        errorAt_ = static_cast<size_t>(where - begin_);
    }
    at_ = end_;
    open_.clear();
    closeNext_ = false;
    return kError;
}

bool XmlScanner::stepOver(const char *close, const char *what) {
    size_t n = std::strlen(close);
    for (char *p = at_; p < end_; p++) {
        p = static_cast<char *>(std::memchr(p, close[0], static_cast<size_t>(end_ - p)));
        if (!p || static_cast<size_t>(end_ - p) < n)
            break;
        if (std::memcmp(p, close, n) == 0) {
            at_ = p + n;
            return true;
        }
    }
    fail(what, begin_ + tagAt_);
    return false;
}

// <!DOCTYPE ...>, with its internal subset in brackets and quoted texts.
bool XmlScanner::stepOverDoctype() {
    int brackets = 0;
    for (char *p = at_ + 2; p < end_; p++) {
        if (*p == '"' || *p == '\'') {
            char *q = static_cast<char *>(std::memchr(p + 1, *p, static_cast<size_t>(end_ - p - 1)));
            if (!q)
                break;
            p = q;
        } else if (*p == '[') {
            brackets++;
        } else if (*p == ']') {
            brackets--;
        } else if (*p == '>' && brackets <= 0) {
            at_ = p + 1;
            return true;
        }
    }
    fail("a document type that is not closed", at_);
    return false;
}

XmlScanner::Token XmlScanner::next() {
    if (closeNext_) {
        closeNext_ = false;
        name_ = open_.back();
        open_.pop_back();
        return kEnd;
    }
    while (true) {
        char *lt = static_cast<char *>(std::memchr(at_, '<', static_cast<size_t>(end_ - at_)));
        if (!lt) {
            if (!open_.empty())
                return fail("the text ends inside an element", end_);
            at_ = end_;
            return kDone;
        }
        at_ = lt;
        tagAt_ = static_cast<size_t>(at_ - begin_);
        if (end_ - at_ < 2)
            return fail("the text ends inside a tag", at_);
        char c = at_[1];
        if (c == '/')
            return endTag();
        if (c == '?') {
            at_ += 2;
            if (!stepOver("?>", "a processing instruction that is not closed"))
                return kError;
        } else if (c == '!') {
            if (startsWith(at_, end_, "<!--")) {
                at_ += 4;
                if (!stepOver("-->", "a comment that is not closed"))
                    return kError;
            } else if (startsWith(at_, end_, "<![CDATA[")) {
                if (open_.empty())
                    return fail("a CDATA section outside the elements", at_);
                at_ += 9;
                if (!stepOver("]]>", "a CDATA section that is not closed"))
                    return kError;
            } else if (startsWith(at_, end_, "<!DOCTYPE")) {
                if (!open_.empty())
                    return fail("a document type inside an element", at_);
                if (!stepOverDoctype())
                    return kError;
            } else {
                return fail("a declaration of an unknown kind", at_);
            }
        } else {
            return startTag();
        }
    }
}

// The loops over names and blanks stop at the zero byte after the text.
XmlScanner::Token XmlScanner::startTag() {
    char *p = at_ + 1;
    if (!is(*p, kNameStart))
        return fail("a tag without a name", at_);
    name_ = readName(p);
    attributes_.clear();
    while (true) {
        bool blank = skipBlanks(p);
        if (*p == '>' || (p[0] == '/' && p[1] == '>'))
            break;
        if (p == end_)
            return fail("the text ends inside a tag", at_);
        if (!blank || !is(*p, kNameStart))
            return fail("an attribute that cannot be read", p);
        char *attrBegin = p;
        std::string_view attrName = readName(p);
        skipBlanks(p);
        if (*p != '=')
            return fail("an attribute without a value", attrBegin);
        p++;
        skipBlanks(p);
        if (*p != '"' && *p != '\'')
            return fail("an attribute value without quotes", attrBegin);
        char *from = p + 1, *quote = nullptr;
        char *decodeAt = nullptr; // where decoding changes the value: its first reference or line end
        if (decode_) {
            // in the one pass that finds its quote, unless the value holds a reference or line end
            char *s = from;
            while (true) {
                while (!is(*s, kValueStop))
                    s++;
                if (*s == *p || s == end_)
                    break;
                if (*s == '&' || *s == '\r') {
                    decodeAt = s;
                    break;
                }
                s++; // the other quote, or a zero byte inside the text
            }
            if (decodeAt)
                quote = static_cast<char *>(std::memchr(decodeAt, *p, static_cast<size_t>(end_ - decodeAt)));
            else if (s != end_)
                quote = s;
        } else {
            quote = static_cast<char *>(std::memchr(from, *p, static_cast<size_t>(end_ - from)));
        }
        if (!quote)
            return fail("an attribute value that is not closed", attrBegin);
        if (decodeAt) {
            attributes_.push_back(XmlAttribute{attrName, value(from, decodeAt, quote)});
        } else if (decode_) {
            *quote = '\0'; // the value as it stands
            attributes_.push_back(XmlAttribute{attrName, from});
        }
        p = quote + 1;
    }
    open_.push_back(name_);
    closeNext_ = *p == '/';
    at_ = p + (closeNext_ ? 2 : 1);
    return kStart;
}

XmlScanner::Token XmlScanner::endTag() {
    char *p = at_ + 2;
    std::string_view n = readName(p);
    skipBlanks(p);
    if (*p != '>')
        return fail("an end tag that cannot be read", at_);
    if (open_.empty() || !sameName(open_.back(), n))
        return fail("an end tag that does not match its start tag", at_);
    open_.pop_back();
    name_ = n;
    at_ = p + 1;
    return kEnd;
}

// Decodes the value between from and quote in place, from its first reference or line end at s on,
// and closes it with a zero byte.
const char *XmlScanner::value(char *from, char *s, char *quote) {
    char *out = s;
    while (s < quote) {
        if (*s == '&') {
            const char *e = s;
            if (entity(e, quote, out))
                s = const_cast<char *>(e);
            else
                *out++ = *s++;
        } else if (*s == '\r') {
            *out++ = '\n';
            s += s + 1 < quote && s[1] == '\n' ? 2 : 1;
        } else {
            *out++ = *s++;
        }
    }
    *out = '\0';
    return from;
}

XmlNode XmlScanner::capture() {
    XmlNode node{name_, attributes_, {}};
    while (next() == kStart) // the end tag of a child is read by its capture
        node.children.push_back(capture());
    return node;
}

void XmlScanner::skip() {
    for (size_t depth = open_.size(); open_.size() >= depth && depth > 0;)
        if (Token t = next(); t == kDone || t == kError)
            return;
}

} // namespace emu
