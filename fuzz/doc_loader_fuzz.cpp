// Fuzz target of the emulated host's document loader (its own document and book format, and plain
// XML): every input either opens, saves and opens again to the same canonical dump and the same
// bytes, or is refused with -1009 and a reason; never a crash, hang, leak or undefined behaviour.
// A document that opened also exports as plain XML that opens again, or refuses the export with a
// reason.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "host/emu/emu_control.h"
#include "host/emu/emu_docs_control.h"
#include "host/emu/emu_internal.h"
#include "host/emu/emu_user.h"
#include "host/fdk.h"

namespace {

// Prints what failed and aborts, so the fuzzing engine keeps the input as a crashing case; it
// never returns.
[[noreturn]] void fault(const std::string &what) {
    std::fprintf(stderr, "document loader fuzz: %s\n", what.c_str());
    std::abort();
}

// A folder of its own for the files of one run, made once.
const std::string &folder() {
    // Empty until the first call makes the folder; later runs reuse it. The process id in its name
    // keeps two fuzzing processes from sharing files.
    static std::string windows;
    if (windows.empty()) {
        namespace fs = std::filesystem;
        fs::path p = fs::temp_directory_path() / ("vexa-loader-fuzz-" + std::to_string(getpid()));
        fs::create_directories(p);
        windows = emu::windowsPath(p.string());
    }
    return windows;
}

FdkObjectId openFile(const std::string &path) {
    FdkPropVals script = FdkGetOpenDefaultParams();
    // The open is set to be invisible with alerts at 0, and FdkErrno is cleared first, so the
    // caller reads only this open's error code.
    script.val[FdkGetPropIndex(&script, FDK_OPEN_VISIBLE)].propVal.u.ival = 0;
    script.val[FdkGetPropIndex(&script, FDK_OPEN_ALERTS)].propVal.u.ival = 0;
    FdkPropVals returned{0, nullptr};
    FdkErrno = 0;
    FdkObjectId id = FdkOpen(path.c_str(), &script, &returned);
    FdkFreePropVals(&script);
    // The returned list is freed as well: otherwise each open would leave blocks the leak check
    // counts.
    FdkFreePropVals(&returned);
    return id;
}

FdkObjectId saveFile(FdkObjectId obj, const std::string &path, int type) {
    FdkPropVals script = FdkGetSaveDefaultParams();
    // The same helper writes the native format and the XML export, and only the file type differs.
    script.val[FdkGetPropIndex(&script, FDK_SAVE_FILE_TYPE)].propVal.u.ival = type;
    FdkPropVals returned{0, nullptr};
    FdkErrno = 0;
    FdkObjectId id = FdkSave(obj, path.c_str(), &script, &returned);
    FdkFreePropVals(&script);
    FdkFreePropVals(&returned);
    return id;
}

std::string readBytes(const std::string &windowsPath) {
    std::ifstream in(emu::nativePath(windowsPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where two texts part, with the characters around it made visible.
std::string difference(const std::string &a, const std::string &b) {
    // Stops at the first differing byte, or at the shorter length: "abc" against "abd" gives 2,
    // and "ab" against "abc" gives 2.
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        at++;
    auto shown = [at](const std::string &s) {
        std::string out;
        // Shows up to 40 bytes on each side of the split. Bytes outside 32–126 are written as
        // escapes, so a newline appears as \x0a.
        for (size_t i = at > 40 ? at - 40 : 0; i < s.size() && i < at + 40; i++) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : std::string(hex);
        }
        return out;
    };
    return "at byte " + std::to_string(at) + ":\n  " + shown(a) + "\n  " + shown(b);
}

// A document is told from a book only by dumpBook giving an empty dump.
bool isBook(FdkObjectId id) { return !emu::dumpBook(id).empty(); }
std::string dumpOf(FdkObjectId id) { return isBook(id) ? emu::dumpBook(id) : emu::dumpDocument(id); }

void roundTrip(const std::string &input) {
    const std::string &dir = folder();
    std::string in = dir + "\\in.fm";
    {
        // The inner block closes the stream so the bytes are on disk before the open. trunc drops
        // any longer earlier input.
        std::ofstream out(emu::nativePath(in), std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    FdkObjectId obj = openFile(in);
    if (!obj) {
        // A refusal must be exactly -1009 and must come with a reason text. Any other code counts
        // as a fault.
        if (FdkErrno != FDK_E_NOT_A_DOCUMENT)
            fault("refused with " + std::to_string(FdkErrno) + " instead of -1009");
        if (emu::lastOpenFailure().empty())
            fault("refused without a reason");
        return;
    }
    bool book = isBook(obj);
    std::string first = dir + (book ? "\\first.book" : "\\first.fm");
    if (saveFile(obj, first, FDK_FILE_DOCUMENT) != obj)
        fault("an opened input cannot be saved: " + emu::lastOpenFailure());
    // The dump and the saved bytes are taken before FdkClose, while obj still names the open
    // document.
    std::string dump = dumpOf(obj);
    std::string bytes = readBytes(first);
    FdkClose(obj, 1);

    FdkObjectId again = openFile(first);
    if (!again)
        fault("what the host saved does not open again: " + emu::lastOpenFailure());
    std::string dump2 = dumpOf(again);
    if (dump2 != dump)
        fault("the saved document reads back otherwise: " + difference(dump, dump2));
    // Only documents compare bytes: the reopened document's file text must equal the first save
    // byte for byte.
    if (!book && emu::documentFileText(again) != bytes)
        fault("the second save differs from the first");
    if (!book) {
        std::string xml = dir + "\\out.xml";
        // The export either succeeds and the XML reopens, or it is refused with a reason. A silent
        // refusal is a fault.
        if (saveFile(again, xml, FDK_FILE_XML) == again) {
            FdkObjectId plain = openFile(xml);
            if (!plain)
                fault("the XML export does not open again: " + emu::lastOpenFailure());
            FdkClose(plain, 1);
        } else if (emu::lastOpenFailure().empty()) {
            fault("the XML export was refused without a reason");
        }
    }
    FdkClose(again, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    emu::clearAlerts();
    // Counts the host-kit blocks before the run. Every path of roundTrip, refusals included, must
    // close what it opened or this count differs.
    long live = emu::liveBlocks();
    roundTrip(std::string(reinterpret_cast<const char *>(data), size));
    if (emu::liveBlocks() != live)
        fault("host-kit blocks left unfreed");
    if (!emu::alerts().empty())
        fault("alert: " + emu::alerts()[0].text);
    // The reset comes after the leak and alert checks, so blocks it frees cannot hide ones the run
    // left.
    emu::resetSession();
    return 0;
}
