// Fuzz target of the XMP packet writer: any packet already in the document and any properties
// set into it (any name, any value) give a packet that parses as XML, in which every property set
// reads back as the value given and the properties set before are kept; never a crash, hang, leak
// or undefined behaviour. The input's first line is the packet the document holds; each further
// line is a property name, a tab, and its value.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include <pugixml.hpp>

#include "doclib/qf_xmp.h"
#include "foundation/qf_strings.h"
#include "fuzz_session.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_docs_control.h"
#include "host/fdk.h"
#include "host/fdk_props_doc.h"

namespace {

const char *const kTarget = "xmp";

// Where each property's value stands in the packet.
struct Place {
    const char *name;
    const char *query;
};
const Place kPlaces[] = {
    {"Author", "//dc:creator/rdf:Seq/rdf:li"},
    {"Title", "//dc:title/rdf:Alt/rdf:li"},
    {"Subject", "//dc:description/rdf:Alt/rdf:li"},
    {"Copyright", "//dc:rights/rdf:Alt/rdf:li"},
    {"Keywords", "//rdf:Description/@pdf:Keywords"},
    {"Web Statement", "//rdf:Description/@xapRights:WebStatement"},
    {"Job Reference", "//xapBJ:JobRef/rdf:Bag/rdf:li"},
};

std::string packetOf(FdkObjectId doc) {
    char *p = FdkGetString(0, doc, FDK_P_DOC_XMP);
    std::string s = p ? p : "";
    FdkFreeString(p);
    return s;
}

// The packet read as XML, its texts exactly as written (no line-end or blank conversion, and a
// value of blanks alone kept as a text).
void checkPacket(const std::string &packet, const std::map<std::string, std::string> &set) {
    pugi::xml_document xml;
    pugi::xml_parse_result r = xml.load_buffer(packet.data(), packet.size(), pugi::parse_minimal | pugi::parse_escapes | pugi::parse_ws_pcdata);
    if (!r)
        fuzz::fault(kTarget, std::string("the packet is no XML (") + r.description() + "): " + packet);
    for (const Place &p : kPlaces) {
        auto found = set.find(p.name);
        if (found == set.end())
            continue;
        pugi::xpath_node node = xml.select_node(p.query);
        std::string value = node.attribute() ? node.attribute().value() : node.node().text().get();
        if (!node || value != found->second)
            fuzz::fault(kTarget, std::string(p.name) + " reads back as \"" + value + "\" instead of \"" +
                                     found->second + "\": " + packet);
    }
}

FdkObjectId doc = 0;

} // namespace

// One document for every input.
void fuzz::prepareSession() {
    doc = emu::openFromText("<Chapter><Para>one</Para></Chapter>", "C:\\VEXA\\chapter.fm");
    if (!doc)
        fuzz::fault(kTarget, "no document");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    long live = emu::liveBlocks();
    std::string input = fuzz::text(data, size);
    size_t end = input.find('\n');
    std::string old = input.substr(0, end);
    FdkErrno = 0;
    FdkSetString(0, doc, FDK_P_DOC_XMP, old.c_str());
    FdkErrno = 0;
    std::map<std::string, std::string> set;
    while (end != std::string::npos) {
        size_t from = end + 1;
        end = input.find('\n', from);
        std::string line = input.substr(from, end == std::string::npos ? std::string::npos : end - from);
        size_t tab = line.find('\t');
        std::string name = line.substr(0, tab), value = tab == std::string::npos ? "" : line.substr(tab + 1);
        if (!qf_SetXmpProperty(doc, name.c_str(), value.c_str()))
            continue;
        for (const Place &p : kPlaces)
            if (qf_StrIEqual(name.c_str(), p.name))
                set[p.name] = value;
        checkPacket(packetOf(doc), set);
    }
    if (emu::liveBlocks() != live)
        fuzz::fault(kTarget, "host-kit blocks left unfreed");
    return 0;
}
