// Fuzz target of vexa-host's script parser: any text must give steps or a ScriptError that says
// where, never crash, hang or leak. A step that parsed names a known verb and where it came from.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tools/vexa-host/script.h"

namespace {

[[noreturn]] void fault(const char *what, const std::string &text) {
    std::fprintf(stderr, "script fuzz: %s for \"%s\"\n", what, text.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<Line> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(Line{l, "line " + std::to_string(lines.size() + 1)});
    try {
        for (const Step &s : parse(lines)) {
            if (s.w.empty() || s.where.rfind("line ", 0) != 0)
                fault("a step without words or origin", text);
            if (s.w[0] == "dialog" && s.w.size() != 2)
                fault("a dialog step with other than one argument", text);
        }
    } catch (const ScriptError &e) {
        if (e.message.rfind("line ", 0) != 0)
            fault("an error that does not say where", text);
    }
    return 0;
}
