// The transcript: what the user sees, written out as it happens. Whole lines go out at once; a
// line that waits for an outcome (a call and its value) is written as its head, and written again
// whole when something else came out before its end; console output goes out as the plug-in
// prints it, its last line closed before anything else is written.
#include <functional>
#include <string>
#include <vector>

#include "emu_internal.h"
#include "emu_ui.h"
#include "emu_user.h"

namespace emu {

namespace {

struct Transcript {
    std::function<void(const std::string &)> sink;
    bool atLineStart = true;
    struct Open {
        std::string head;
        bool interrupted = false;
    };
    std::vector<Open> open; // lines waiting for their end, outermost first
    uint64_t writes = 0;
};

Transcript &transcript() {
    static Transcript t;
    return t;
}

void put(const std::string &text) {
    Transcript &t = transcript();
    if (text.empty())
        return;
    // The plug-in's texts inside a line were escaped where the line was made; nothing raw gets
    // through to the terminal in any case.
    t.sink(escapeControls(text, true));
    t.writes++;
    t.atLineStart = text.back() == '\n';
}

// Something else comes out: a waiting line or a console line ends here.
void breakLine() {
    Transcript &t = transcript();
    if (!t.atLineStart)
        put("\n");
    for (Transcript::Open &o : t.open)
        o.interrupted = true;
}

// The transcript's state belongs to the run, its sink to the program that set it.
void resetTranscript() {
    Transcript &t = transcript();
    t.atLineStart = true;
    t.open.clear();
}
EMU_ON_RESET(resetTranscript);

} // namespace

void setTranscript(std::function<void(const std::string &text)> sink) {
    transcript().sink = std::move(sink);
    resetTranscript();
}

uint64_t transcriptWrites() { return transcript().writes; }

std::string escapeControls(const std::string &text, bool withLines) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c == '\n' && withLines)
            out += '\n';
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || c == 0x7f)
            out.append("\\x").append(1, hex[c >> 4]).append(1, hex[c & 15]);
        else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) { // U+0080 to U+009F, the C1 controls
            out.append("\\u00").append(1, hex[next >> 4]).append(1, hex[next & 15]);
            i++;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

bool transcriptOn() { return static_cast<bool>(transcript().sink); }

void transcriptLines(const std::string &text) {
    if (!transcriptOn())
        return;
    breakLine();
    put(text.empty() || text.back() != '\n' ? text + "\n" : text);
}

void transcriptBegin(const std::string &head) {
    if (!transcriptOn())
        return;
    breakLine();
    put(head);
    transcript().open.push_back(Transcript::Open{head, false});
}

void transcriptEnd(const std::string &tail) {
    Transcript &t = transcript();
    if (!transcriptOn() || t.open.empty())
        return;
    Transcript::Open line = t.open.back();
    t.open.pop_back();
    if (line.interrupted) {
        breakLine();
        put(line.head + tail + "\n");
    } else {
        put(tail + "\n");
    }
}

void transcriptFlush() {
    if (transcriptOn() && transcript().open.empty() && !transcript().atLineStart)
        put("\n");
}

void transcriptConsole(const std::string &text) {
    Transcript &t = transcript();
    if (!transcriptOn() || text.empty())
        return;
    // A waiting line ends before the console's text; a console line goes on.
    if (!t.open.empty() && !t.open.back().interrupted)
        breakLine();
    put(text);
}

} // namespace emu
