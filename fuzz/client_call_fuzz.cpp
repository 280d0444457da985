// Fuzz target of the client-call reader: any call text, with any delimiter, must be read into a
// command and its fields or refused with a result code, and the fields that name documents and
// elements must name only open documents and their elements; never a crash, a leak or a write
// outside a buffer. The first byte gives the delimiter's length (0: the default "---"); in the
// text, byte 1 stands for the open document's id, 2 for an element id of it, 3 for its file name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/emu/emu_control.h"
#include "host/emu/emu_docs_control.h"
#include "host/fdk.h"
#include "plugin/vexa_client_calls.h"

namespace {

[[noreturn]] void fault(const char *what, const std::string &text) {
    std::fprintf(stderr, "client call fuzz: %s for \"%s\"\n", what, text.c_str());
    std::abort();
}

struct Session {
    FdkObjectId doc = 0, element = 0;
    Session() {
        emu::resetSession();
        doc = emu::openFromText("<Chapter><Para>one</Para><Para>two</Para></Chapter>", "C:\\docs\\chapter.fm");
        element = FdkGetId(doc, FdkGetId(0, doc, FDK_P_HIGHEST_ELEMENT), FDK_P_ELEM_FIRST_CHILD);
        if (!doc || !element)
            fault("no fixture document", "");
    }
};

std::string withIds(const std::string &raw, const Session &s) {
    std::string out;
    for (char c : raw) {
        if (c == 1)
            out += std::to_string(s.doc);
        else if (c == 2)
            out += std::to_string(s.element);
        else if (c == 3)
            out += "chapter.fm";
        else
            out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Session session;
    if (size == 0)
        return 0;
    size_t k = data[0] % 8;
    if (k + 1 > size)
        return 0;
    std::string delimiter = k ? std::string(reinterpret_cast<const char *>(data + 1), k) : "---";
    std::string text = withIds(std::string(reinterpret_cast<const char *>(data + 1 + k), size - 1 - k), session);
    if (delimiter.find('\0') != std::string::npos)
        return 0; // the host passes NUL-terminated texts
    // The host hands over a NUL-terminated text: what follows a NUL is not part of it.
    text = text.substr(0, text.find('\0'));

    VexaClientCall call = vexa_ParseClientCall(text.c_str(), delimiter.c_str());
    if (text.size() > VEXA_CALL_TEXT_MAX && (call.result != VEXA_CALL_BAD_FIELDS || call.fields.len != 0))
        fault("a text beyond the buffer was read", text);
    if (call.result == 0 && (call.command == VEXA_CALL_NONE || call.fields.len < 1))
        fault("a call to run without a command", text);
    if (call.result == 0 && call.command == VEXA_CALL_CHANGE_DELIMITER &&
        (call.fields.len != 2 || !call.fields.val[1][0]))
        fault("an empty new delimiter taken", text);
    for (uint32_t i = 0; i < call.fields.len; i++) {
        const char *field = call.fields.val[i];
        FdkObjectId doc = vexa_ClientCallDoc(field, 1);
        if (doc && doc != session.doc)
            fault("a field named a document that is not open", text);
        FdkObjectId element = vexa_ClientCallElement(session.doc, field);
        if (element && (FDK_KIND_OF(element) != FDK_KIND_ELEMENT || !FdkIsObjectValid(session.doc, element)))
            fault("a field named no element of the document", text);
    }
    vexa_FreeClientCall(&call);
    return 0;
}
