// Fuzz target of what the batch filter's post-processing reads from a document from outside: any
// document, found as the variable template of the scheme, lends its variable formats to the
// filtered copy and its metadata table (told by a title, a table format or an XPath expression:
// the input's first byte chooses one of four identifiers) fills the copy's metadata, with every
// step written to a report; never a crash, hang, leak or undefined behaviour. With the fourth
// identifier the copy is also saved as PDF and XML. The rest of the input is the template.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "filtering/vexa_batch.h"
#include "foundation/qf_strings.h"
#include "fuzz_session.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_docs_control.h"
#include "host/fdk.h"
#include "plugin/vexa_install.h"
#include "plugin/vexa_local_settings.h"
#include "plugin/vexa_messages.h"
#include "plugin/vexa_report.h"

namespace {

const char *const kTarget = "batch post";
const char *const kSource = "C:\\VEXA\\batch\\guide.fm";
const char *const kCopy = "C:\\VEXA\\batch\\Product A\\guide.fm";
// The metadata table's identifiers: its title, its table format, an element found by XPath,
// and the first table titled "Metadata".
const char *const kTableIds[] = {"Metadata", "Format A", "//*[Title]", "metadata"};

// One post-processing of a fresh copy with the template, as a new session would start it.
void postProcess(int choice, const std::string &document) {
    static const std::string sample = fuzz::readFile(std::string(VEXA_FUZZ_ROOT) + "/tests/fixtures/sample.fm");
    fuzz::nextInput();
    fuzz::closeEverything();
    vexa_InitGlobals();
    vexa_ReadLocalSettings(0);
    namespace fs = std::filesystem;
    fs::path folder = fuzz::clientFolder() / "batch";
    fs::remove_all(folder);
    fs::create_directories(folder / "vars");
    fs::create_directories(folder / "Product A");
    fuzz::writeFile(folder / "guide.fm", sample);
    fuzz::writeFile(folder / "Product A" / "guide.fm", sample);
    fuzz::writeFile(folder / "vars" / "Product A.fm", document);

    vexa_bfImportVariables = vexa_bfImportMetadata = 1;
    qf_StrAssign(&vexa_bfVariablesFolder, "vars");
    qf_StrAssign(&vexa_bfMetadataTableId, kTableIds[choice]);
    vexa_bfSavePdf = vexa_bfSaveXml = choice == 3;
    vexa_bfUpdateBook = 0;
    FdkObjectId copy = emu::userOpen(kCopy);
    if (!copy)
        fuzz::fault(kTarget, "the copy does not open: " + emu::lastOpenFailure());
    if (!vexa_CreateReport("C:\\VEXA\\batch\\report.fm"))
        fuzz::fault(kTarget, "no report");
    vexa_PostProcessBatchBook(copy, kSource, kCopy, "Product A", 1, "Product A");
    vexa_CloseReport();
    fuzz::closeEverything();
    vexa_FreeLocalSettings();
    vexa_FreeMessageTexts();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    auto [choice, document] = fuzz::splitInput(data, size, 4);
    if (choice < 0)
        return 0;
    fuzz::runTwice(kTarget, [c = choice, &d = document] { postProcess(c, d); });
    return 0;
}
