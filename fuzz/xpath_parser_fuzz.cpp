// Fuzz target of the XPath parser: any text must parse to a well-formed record tree or give an
// error code, never crash, hang, leak or raise an alert; a parsed text is found in the cache. The
// errors of user expressions are written into the XPath error report; the session is reset after
// each text, so nothing it opened outlives the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "doclib/qf_cancel.h"
#include "foundation/qf_lists.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_user.h"
#include "host/emu/emu_internal.h"
#include "host/fdk.h"
#include "xpath/xpath_parser.h"

namespace {

[[noreturn]] void fault(const char *what, const std::string &text) {
    std::fprintf(stderr, "xpath fuzz: %s for \"%s\"\n", what, text.c_str());
    std::abort();
}

// Checks the links of every record below a sequence and counts them.
int checkTree(int sequence, const std::string &text) {
    int count = 0;
    xpath_VisitBelow(sequence, [&](int index) {
        XPathRecord *r = xpath_Rec(index);
        if (!r || r->type < XPATH_NODE_HANDLERS || r->type > XPATH_LITERAL_STRING)
            fault("bad record", text);
        if (r->open)
            fault("bracket left open", text);
        XPathRecord *parent = xpath_Rec(r->parent);
        if (!parent)
            fault("record without parent", text);
        if (r->prevSibling ? xpath_Rec(r->prevSibling)->nextSibling != index
                           : parent->firstChild != index)
            fault("broken sibling link", text);
        if (!r->nextSibling && parent->lastChild != index)
            fault("broken last-child link", text);
        if (r->type == XPATH_PREDICATE && r->firstChild == 0)
            fault("empty predicate", text);
        count++;
    });
    return count;
}

void parseOne(const std::string &text, int user) {
    int seq = user ? xpath_Parse(text.c_str(), 1) : xpath_ParseQuery(text.c_str(), 1);
    if (seq > XPATH_LAST_SEQUENCE_RESULT) {
        if (seq < 50100)
            fault("error code below 50100", text);
        return;
    }
    if (!xpath_IsSequence(seq))
        fault("result is no sequence", text);
    checkTree(seq, text);
    int records = xpath_recordCount;
    int again = user ? xpath_Parse(text.c_str(), 0) : xpath_ParseQuery(text.c_str(), 0);
    if (!text.empty() && (again != seq || xpath_recordCount != records))
        fault("cache miss", text);
    FdkStrings unset = xpath_SubstituteParameters(seq);
    qf_StrListFree(&unset);
    xpath_ResetSubtree(seq, 1, 1);
}

// A client folder of its own holding the report template, made once.
void useClientFolder() {
    static std::string windowsFolder;
    if (!windowsFolder.empty()) {
        emu::setClientDir(windowsFolder);
        return;
    }
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("vexa-fuzz-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::copy_file(fs::path(VEXA_FUZZ_ROOT) / "resources" / "XPath_Error_Report_Template.fm",
                  folder / "XPath_Error_Report_Template.fm", fs::copy_options::overwrite_existing);
    windowsFolder = emu::windowsPath(folder.string());
    emu::setClientDir(windowsFolder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    text = text.substr(0, text.find('\0'));
    emu::clearAlerts();
    long live = emu::liveBlocks();
    qf_userAborted = 0;
    useClientFolder();

    xpath_Init(0, 10000, 0); // the longest user expression the settings allow
    parseOne(text, 1);
    parseOne(text + " ", 0);
    xpath_Shutdown();

    if (emu::liveBlocks() != live)
        fault("host-kit blocks left unfreed", text);
    if (!emu::alerts().empty())
        fault(("alert: " + emu::alerts()[0].text).c_str(), text);
    emu::resetSession(); // closes the error report and everything else the text opened
    return 0;
}
