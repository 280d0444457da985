// Fuzz target of the runs a document from outside goes through: any document, opened as the user
// opens it in a session of the shipped settings, is colored, uncolored, validated, filtered (hidden
// and restored, or deleted from a copy of it or of a book that holds it) or searched with an XPath
// expression, as the commands and client calls run them; never a crash, hang, leak or undefined
// behaviour. The input's first byte chooses the run (below); the rest is the document, for the
// XPath search (9) after a first line that holds the expression.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <string>

#include "coloring/vexa_color_scheme.h"
#include "coloring/vexa_coloring.h"
#include "coloring/vexa_validation.h"
#include "filtering/vexa_filter_scheme.h"
#include "foundation/qf_lists.h"
#include "fuzz_session.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_docs_control.h"
#include "host/emu/emu_user.h"
#include "host/fdk.h"
#include "plugin/vexa_install.h"
#include "plugin/vexa_local_settings.h"
#include "plugin/vexa_messages.h"
#include "xpath/xpath_entry.h"

namespace {

const char *const kTarget = "document runs";
const char *const kDocPath = "C:\\VEXA\\docs\\input.fm";
const char *const kBookPath = "C:\\VEXA\\docs\\input.book";
const char *const kCopies = "C:\\VEXA\\copies";

// A client call as another client makes it.
void call(const std::string &text) { emu::clientCall(text); }

void scheme(char kind, const char *category, const char *name) {
    call(std::string("SetScheme---") + kind + "---" + category + "---" + name);
}

// Filters the document or book with the active filter scheme, hiding (and restoring after) or
// deleting from a copy in the copies folder.
void filter(const char *path, bool hide) {
    call(std::string("SetParm---Filter_Type---") + (hide ? "Source_NR" : "Duplicate"));
    call(std::string("SetParm---Filter_Path---") + kCopies);
    call(std::string("FilterFile---") + path);
    if (hide)
        call(std::string("RestoreFile---") + path);
}

void search(FdkObjectId doc, const std::string &expression) {
    FdkInts docs{0, nullptr};
    FdkInts found = xpath_FindAll(doc, 0, expression.c_str(), 0, &docs, 0);
    FdkFreeInts(&found);
    FdkFreeInts(&docs);
    FdkStrings values = xpath_FindAllValues(doc, 0, 0, expression.c_str(), 0);
    qf_StrListFree(&values);
    xpath_FindFirst(doc, 0, expression.c_str(), nullptr, nullptr, 0);
}

void run(int choice, FdkObjectId doc, const std::string &expression) {
    switch (choice) {
    case 0: scheme('C', "Sample book", "By audience"); call(std::string("ColorFile---") + kDocPath); break;
    case 1: scheme('C', "Sample book", "Drafts"); call(std::string("ColorFile---") + kDocPath); break;
    case 2: scheme('C', "Sample book (XPath)", "Draft sections"); call(std::string("ColorFile---") + kDocPath); break;
    case 3: vexa_RunColoringCommand(doc, VEXA_RUN_UNCOLOR_DOCUMENT, 0, 0, 0); break;
    case 4: scheme('V', "Sample book", "Allowed values"); vexa_RunValidationCommand(22, 0, 0); break;
    case 5: scheme('F', "Sample book", "Product A"); filter(kDocPath, true); break;
    case 6: scheme('F', "Sample book (XPath)", "Beginner content"); filter(kDocPath, true); break;
    case 7: scheme('F', "Sample book", "Product A"); filter(kDocPath, false); break;
    case 8: {
        // A book of the document, opened with it: its copy holds a filtered copy of the document.
        fuzz::writeFile(fuzz::clientFolder() / "docs" / "input.book",
                        "<vexa-book version=\"1\"><component path=\"input.fm\" type=\"512\"/></vexa-book>");
        if (!emu::userOpen(kBookPath))
            fuzz::fault(kTarget, "the book does not open: " + emu::lastOpenFailure());
        scheme('F', "Sample book", "Product A");
        filter(kBookPath, false);
        break;
    }
    default: search(doc, expression); break;
    }
}

// One run of the input, as a new session would start it: nothing open, the globals and the local
// settings read anew, no scheme active, the folders empty.
void runOnce(int choice, const std::string &document, const std::string &expression) {
    fuzz::nextInput();
    fuzz::startAsNewSession();
    for (const char *folder : {"docs", "copies"}) {
        std::filesystem::remove_all(fuzz::clientFolder() / folder);
        std::filesystem::create_directories(fuzz::clientFolder() / folder);
    }
    fuzz::writeFile(fuzz::clientFolder() / "docs" / "input.fm", document);
    if (FdkObjectId doc = emu::userOpen(kDocPath))
        run(choice, doc, expression);
    fuzz::closeEverything();
    vexa_FreeMessageTexts();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    auto [choice, document] = fuzz::splitInput(data, size, 10);
    if (choice < 0)
        return 0;
    std::string expression;
    if (choice == 9) {
        size_t end = document.find('\n');
        expression = document.substr(0, std::min(end, document.find('\0')));
        document.erase(0, end == std::string::npos ? document.size() : end + 1);
    }
    // Caches fill on the first run (schemes, messages, parsed expressions).
    fuzz::runTwice(kTarget, [c = choice, &d = document, &expression] { runOnce(c, d, expression); });
    return 0;
}
