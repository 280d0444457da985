// Fuzz target of the client calls run whole: any call text reaches the plug-in as a client call
// does (notification 13) in a session of the shipped settings with a document open, and
// is carried out or refused with a result code; never a crash, hang, leak or undefined behaviour.
// The input holds calls one a line, run in turn; in them byte 1 stands for the open document's id,
// 2 for an element id of it, 3 for its file name and 4 for its path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "coloring/vexa_color_scheme.h"
#include "coloring/vexa_validation.h"
#include "filtering/vexa_filter_scheme.h"
#include "fuzz_session.h"
#include "host/emu/emu_docs_control.h"
#include "host/fdk.h"
#include "host/fdk_client.h"
#include "plugin/vexa_client_calls.h"
#include "plugin/vexa_install.h"
#include "plugin/vexa_local_settings.h"

namespace {

const char *const kDocPath = "C:\\VEXA\\chapter.fm";
constexpr int kMostCalls = 8; // a call may run a whole coloring or filter job

std::string withIds(const std::string &raw, FdkObjectId doc, FdkObjectId element) {
    std::string out;
    for (char c : raw) {
        if (c == 1)
            out += std::to_string(doc);
        else if (c == 2)
            out += std::to_string(element);
        else if (c == 3)
            out += "chapter.fm";
        else if (c == 4)
            out += kDocPath;
        else
            out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string chapter =
        fuzz::readFile(std::string(VEXA_FUZZ_ROOT) + "/tests/fixtures/sample.fm");
    fuzz::nextInput();
    // Each input starts as a new session would: nothing open, the globals and the local settings
    // read anew, no scheme active, the document as shipped.
    fuzz::startAsNewSession();
    fuzz::writeFile(fuzz::clientFolder() / "chapter.fm", chapter);
    FdkObjectId doc = emu::userOpen(kDocPath);
    if (!doc)
        fuzz::fault("client dispatch", "the fixture document does not open: " + emu::lastOpenFailure());
    FdkObjectId root = FdkGetId(0, doc, FDK_P_HIGHEST_ELEMENT);
    FdkObjectId element = FdkGetId(doc, root, FDK_P_ELEM_FIRST_CHILD);
    std::string input = fuzz::text(data, size);
    size_t from = 0;
    for (int n = 0; n < kMostCalls && from <= input.size(); n++) {
        size_t end = input.find('\n', from);
        if (end == std::string::npos)
            end = input.size();
        // The host hands the text over as its own buffer, which the plug-in may not keep.
        std::string call = withIds(input.substr(from, end - from), doc, element);
        std::string buffer = call;
        F_ApiNotify(13, 0, buffer.data(), 0);
        from = end + 1;
        if (!FdkIsObjectValid(0, doc))
            break; // the call closed the document
    }
    return 0;
}
