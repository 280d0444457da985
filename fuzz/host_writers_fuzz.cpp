// Fuzz target of the host's exports: any document or book that opens is saved as PDF, as text or
// as plain XML (the input's first byte chooses: 0, 1, 2), and the file is either written (a PDF
// that starts as one, an XML file that opens again) or refused with -1008 and a reason (a book's
// text export, which the host does not write, with -1012 and its own reason), leaving the file
// that was there as it was; never a crash, hang, leak or undefined behaviour. The rest of the
// input is the document or book.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_session.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_docs_control.h"
#include "host/fdk.h"

namespace {

const char *const kTarget = "host writers";
const char *const kOld = "the file before the export";
const char *const kNoBookText = "this host cannot write a book as files of type 6";

struct Export {
    int type;
    const char *name;
};
const Export kExports[] = {{FDK_FILE_PDF, "out.pdf"}, {FDK_FILE_TEXT, "out.txt"}, {FDK_FILE_XML, "out.xml"}};

std::string windowsPath(const char *name) { return std::string("C:\\VEXA\\out\\") + name; }
std::filesystem::path nativePath(const char *name) { return fuzz::clientFolder() / "out" / name; }

} // namespace

void fuzz::prepareSession() { std::filesystem::create_directories(fuzz::clientFolder() / "out"); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    auto [choice, document] = fuzz::splitInput(data, size, 3);
    if (choice < 0)
        return 0;
    long live = emu::liveBlocks();
    FdkObjectId doc = emu::openFromText(document, "C:\\VEXA\\docs\\input.fm");
    if (!doc)
        return 0;
    const Export &e = kExports[choice];
    fuzz::writeFile(nativePath(e.name), kOld);
    if (fuzz::saveAs(doc, windowsPath(e.name), e.type) == doc) {
        std::string bytes = fuzz::readFile(nativePath(e.name));
        if (e.type == FDK_FILE_PDF && bytes.compare(0, 5, "%PDF-") != 0)
            fuzz::fault(kTarget, "the PDF export is no PDF");
        if (e.type == FDK_FILE_XML) {
            FdkObjectId again = emu::openFromText(bytes, windowsPath(e.name));
            if (!again)
                fuzz::fault(kTarget, "the XML export does not open again: " + emu::lastOpenFailure());
            FdkClose(again, 1);
        }
    } else {
        // A book is never written as text: the host refuses that with a code and reason of its own.
        bool bookAsText = FDK_KIND_OF(doc) == FDK_KIND_BOOK && e.type == FDK_FILE_TEXT;
        const std::string &reason = emu::lastOpenFailure();
        if (bookAsText ? FdkErrno != FDK_E_UNSUPPORTED || reason != kNoBookText
                       : FdkErrno != FDK_E_FILE_IO || reason.empty())
            fuzz::fault(kTarget, "an export refused with " + std::to_string(FdkErrno) + " and the reason \"" + reason +
                                     "\"");
        if (fuzz::readFile(nativePath(e.name)) != kOld)
            fuzz::fault(kTarget, "a refused export changed the file");
    }
    FdkClose(doc, 1);
    if (emu::liveBlocks() != live)
        fuzz::fault(kTarget, "host-kit blocks left unfreed");
    return 0;
}
