// The XMP metadata packet.
#include "qf_xmp.h"

#include <string>

#include "../foundation/qf_strings.h"
#include "../host/fdk_base.h"
#include "../host/fdk_errno.h"
#include "../host/fdk_props_doc.h"

namespace {

// Parse accepts only packets that begin with exactly this text, and build always starts with it. A
// packet whose header differs in any byte therefore gives no properties back, and the next write
// replaces it whole.
const char *const kHeader = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                            "<x:xapmeta xmlns:x='adobe:ns:meta/' x:xaptk='XMP toolkit 2.8.1-28, framework 1.5'>"
                            "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'"
                            " xmlns:iX='http://ns.adobe.com/iX/1.0/'>";
const char *const kTrailer = "</rdf:RDF></x:xapmeta><?xpacket end='w'?>";
// One shared description holds every Dublin Core property. Build closes it with kDescClose.
const char *const kDcOpen = "<rdf:Description about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>";
const char *const kDescClose = "</rdf:Description>";

// The seven properties: the Dublin Core elements first (written inside one description), then the
// three that have descriptions of their own. open/close surround the value in the packet.
struct XmpProp {
    // Compared to the caller's name ignoring case.
    const char *name;
    bool dublinCore;
    // Only the Keywords and Web Statement entries set this: their open text ends inside an
    // apostrophe-quoted attribute.
    bool attribute; // the value is an attribute value: the apostrophe is escaped too
    // The open and close texts are also the markers parse searches for, so a packet reads back
    // only what build wrote with the same texts.
    const char *open;
    const char *close;
};
// Entry i of this table, Values.set[i] and Values.value[i] belong together, and build writes the
// entries in table order.
const XmpProp kProps[] = {
    {"Author", true, false, "<dc:creator><rdf:Seq><rdf:li>", "</rdf:li></rdf:Seq></dc:creator>"},
    {"Title", true, false, "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>", "</rdf:li></rdf:Alt></dc:title>"},
    {"Subject", true, false, "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>",
     "</rdf:li></rdf:Alt></dc:description>"},
    {"Copyright", true, false, "<dc:rights><rdf:Alt><rdf:li xml:lang='x-default'>", "</rdf:li></rdf:Alt></dc:rights>"},
    {"Keywords", false, true,
     "<rdf:Description about='' xmlns:pdf='http://ns.adobe.com/pdf/1.3/' pdf:Keywords='", "'></rdf:Description>"},
    {"Web Statement", false, true,
     "<rdf:Description about='' xmlns:xapRights='http://ns.adobe.com/xap/1.0/rights/' xapRights:Marked='False'"
     " xapRights:WebStatement='",
     "'></rdf:Description>"},
    {"Job Reference", false, false,
     "<rdf:Description about='' xmlns:xapBJ='http://ns.adobe.com/xap/1.0/bj/'><xapBJ:JobRef><rdf:Bag><rdf:li>",
     "</rdf:li></rdf:Bag></xapBJ:JobRef></rdf:Description>"},
};
constexpr int kPropCount = sizeof kProps / sizeof kProps[0];

struct Values {
    // Kept apart from the value so that a property set to the empty string is still written, as an
    // empty element or attribute.
    bool set[kPropCount] = {};
    std::string value[kPropCount];
};

// Null reads as empty. Example: "Tom's <b>" gives "Tom's &lt;b&gt;" as element content and
// "Tom&apos;s &lt;b&gt;" as an attribute value.
std::string escape(const char *v, bool attribute) {
    std::string out;
    for (const char *p = v ? v : ""; *p; p++) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'':
            out += attribute ? "&apos;" : "'";
            break;
        default: out += *p;
        }
    }
    return out;
}

// Reverses escape and also decodes &quot;. An ampersand that starts none of the five entities is
// kept as it is, so "a&x;" stays "a&x;" while "a&amp;b" becomes "a&b".
std::string unescape(const std::string &v) {
    static const std::pair<const char *, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}};
    std::string out;
    for (size_t i = 0; i < v.size(); i++) {
        bool done = false;
        if (v[i] == '&')
            for (const auto &e : entities)
                if (v.compare(i, std::char_traits<char>::length(e.first), e.first) == 0) {
                    out += e.second;
                    // Minus one because the loop's own increment steps past the entity's last
                    // character.
                    i += std::char_traits<char>::length(e.first) - 1;
                    done = true;
                    break;
                }
        if (!done)
            out += v[i];
    }
    return out;
}

// The properties held by a packet that this operation wrote; anything else in it is not kept.
Values parse(const char *packet) {
    Values vals;
    std::string p = packet ? packet : "";
    // On a header mismatch no property is set, so nothing of that packet survives into the rebuilt
    // one.
    if (p.compare(0, std::char_traits<char>::length(kHeader), kHeader) != 0)
        return vals;
    for (int i = 0; i < kPropCount; i++) {
        // Each property's value is taken from the first open marker found anywhere in the packet
        // up to the next matching close marker after it.
        size_t at = p.find(kProps[i].open);
        if (at == std::string::npos)
            continue;
        at += std::char_traits<char>::length(kProps[i].open);
        size_t end = p.find(kProps[i].close, at);
        if (end == std::string::npos)
            continue;
        vals.set[i] = true;
        vals.value[i] = unescape(p.substr(at, end - at));
    }
    return vals;
}

std::string build(const Values &vals) {
    std::string out = kHeader;
    bool anyDc = false, any = false;
    for (int i = 0; i < kPropCount; i++) {
        any = any || vals.set[i];
        anyDc = anyDc || (vals.set[i] && kProps[i].dublinCore);
    }
    // The Dublin Core description is written when any Dublin Core property is set, and also when
    // nothing is set. Example: only Keywords set gives just the Keywords description; nothing set
    // gives one empty description.
    if (anyDc || !any) {
        out += kDcOpen;
        for (int i = 0; i < kPropCount; i++)
            if (vals.set[i] && kProps[i].dublinCore)
                out += kProps[i].open + escape(vals.value[i].c_str(), false) + kProps[i].close;
        out += kDescClose;
    }
    // The other three each carry their own complete description, so they simply follow.
    for (int i = 0; i < kPropCount; i++)
        if (vals.set[i] && !kProps[i].dublinCore)
            out += kProps[i].open + escape(vals.value[i].c_str(), kProps[i].attribute) + kProps[i].close;
    return out + kTrailer;
}

} // namespace

int qf_SetXmpProperty(FdkObjectId docId, const char *name, const char *value) {
    // A null document returns 0 without asking the host anything.
    if (!docId)
        return 0;
    char *old = FdkGetString(0, docId, FDK_P_DOC_XMP);
    Values vals = parse(old);
    // Freeing is safe here because parse copied the text into std::string values.
    FdkFreeString(old);
    // An unknown name matches no entry, yet the packet is still rebuilt and written.
    for (int i = 0; i < kPropCount; i++)
        if (qf_StrIEqual(name, kProps[i].name)) {
            vals.set[i] = true;
            // A null value marks the property as set with empty content rather than removing it.
            vals.value[i] = value ? value : "";
        }
    std::string packet = build(vals);
    // Cleared first so that the result reflects only the FdkSetString call below.
    FdkErrno = 0;
    FdkSetString(0, docId, FDK_P_DOC_XMP, packet.c_str());
    return FdkErrno == 0;
}
