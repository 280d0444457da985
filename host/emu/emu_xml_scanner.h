// A reader of XML text that steps through its tags one at a time instead of building a tree of the
// whole file: the document file's reader takes what it needs as it goes. Text, comments, CDATA,
// processing instructions and the document type are stepped over; several top-level elements and
// text between them are allowed, as the document files always were. A scanner that checks leaves
// the text as it is; one that reads decodes each attribute value in place (entities, line ends),
// closing it with a zero byte, so the values stay valid as long as the text.
#ifndef EMU_XML_SCANNER_H
#define EMU_XML_SCANNER_H

#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace emu {

struct XmlAttribute {
    std::string_view name;
    const char *value;
};

// Whether a name read is the one given, a constant text: compared in place, without a call.
template <size_t N> bool isName(std::string_view name, const char (&text)[N]) {
    return name.size() == N - 1 && std::memcmp(name.data(), text, N - 1) == 0;
}
// Whether two names are the same, their lengths compared first.
inline bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// The first value of the attribute named, or null.
const char *xmlAttribute(std::span<const XmlAttribute> attributes, std::string_view name);

// The first value of each attribute named (null where there is none), in one pass over the
// attributes instead of a search for each name; the names are tried in their order, so the most
// frequent come first.
template <size_t N>
std::array<const char *, N> xmlAttributes(std::span<const XmlAttribute> attributes,
                                          const std::array<std::string_view, N> &names) {
    std::array<const char *, N> values{};
    for (const XmlAttribute &a : attributes)
        for (size_t i = 0; i < N; i++)
            if (sameName(a.name, names[i])) {
                if (!values[i])
                    values[i] = a.value;
                break;
            }
    return values;
}

// A tag and what lies inside it, for the small parts of a file read as a whole.
struct XmlNode {
    std::string_view name;
    std::vector<XmlAttribute> attributes;
    std::vector<XmlNode> children; // elements only

    const char *attribute(std::string_view n) const { return xmlAttribute(attributes, n); }
    const char *value(std::string_view n) const {
        const char *v = attribute(n);
        return v ? v : "";
    }
    const XmlNode *child(std::string_view n) const; // the first child of that name, or null
};

// Numbers of attribute values read as the files have always been read: blanks first, a sign, a
// decimal or "0x" hexadecimal number up to the first other character, held at the type's limits;
// def when the attribute is absent.
int xmlInt(const char *value, int def = 0);
unsigned xmlUint(const char *value, unsigned def = 0);

class XmlScanner {
  public:
    enum Token { kStart, kEnd, kDone, kError };

    // decode: values are decoded in place (the text is changed); else the text is only checked.
    // text[size] is a zero byte (a std::string's text), where the scans of names and blanks stop.
    XmlScanner(char *text, size_t size, bool decode);

    // The next tag: kStart (name() and attributes() hold it; a tag closed with "/>" gives kEnd
    // next; a checking scanner gives no attributes), kEnd, kDone at the end of the text, kError
    // (error() says why, errorOffset() where).
    Token next();
    std::string_view name() const { return name_; }
    const std::vector<XmlAttribute> &attributes() const { return attributes_; }
    // The first value of the attribute named (a constant text), or null.
    template <size_t N> const char *attribute(const char (&n)[N]) const {
        for (const XmlAttribute &a : attributes_)
            if (isName(a.name, n))
                return a.value;
        return nullptr;
    }
    size_t depth() const { return open_.size(); }
    // Where the last tag began.
    size_t offset() const { return tagAt_; }
    const std::string &error() const { return error_; }
    size_t errorOffset() const { return errorAt_; }

    // Whether the tags read from now on are decoded (in a scanner made to decode).
    void decode(bool on) { decode_ = on; }
    // After kStart: the element and everything inside it as a node, its end tag read.
    XmlNode capture();
    // After kStart: steps over everything inside the element and its end tag.
    void skip();

  private:
    char *begin_, *at_, *end_;
    bool decode_;
    bool closeNext_ = false; // the last start tag ended with "/>"
    std::vector<std::string_view> open_;
    std::string_view name_;
    std::vector<XmlAttribute> attributes_;
    size_t tagAt_ = 0;
    std::string error_;
    size_t errorAt_ = 0;

    Token fail(const char *why, const char *where);
    bool stepOver(const char *close, const char *what); // to just past the text close
    bool stepOverDoctype();
    Token startTag();
    Token endTag();
    const char *value(char *from, char *s, char *quote);
};

} // namespace emu

#endif
