// Fuzz target of the batch output name patterns: any report, folder or file name pattern, filled
// with any scheme, category, folder and file names, gives a name; a scheme name always stays one
// file name (no separator, no character a file name cannot hold, never "." or ".."); never a
// crash, hang, leak or undefined behaviour. The input holds the pattern, the scheme name, the
// output file name, the folder name and the category one a line; its first byte is the scheme's
// number.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "filtering/vexa_batch.h"
#include "foundation/qf_strings.h"
#include "fuzz_session.h"
#include "host/emu/emu_docs_control.h"
#include "host/fdk.h"

namespace {

const char *const kTarget = "batch names";

void oneFileName(const std::string &name, const std::string &scheme) {
    bool dotsOnly = name.find_first_not_of('.') == std::string::npos;
    bool bad = name.empty() || dotsOnly || name.back() == '.' || name.back() == ' ';
    for (char c : name)
        bad = bad || static_cast<unsigned char>(c) < 32 || std::strchr("\\/:*?\"<>|", c);
    if (bad || !vexa_BatchPathStaysInside(name.c_str()))
        fuzz::fault(kTarget, "the scheme name \"" + scheme + "\" gave the file name \"" + name + "\"");
}

std::string take(char *made) {
    std::string s = made ? made : "";
    qf_StrFree(&made);
    return s;
}

FdkObjectId schemes = 0;

} // namespace

// The sample scheme document, open for every input (the names depend on nothing the session keeps).
void fuzz::prepareSession() {
    fuzz::writeFile(fuzz::clientFolder() / "Batch_Schemes.fm",
                    fuzz::readFile(std::string(VEXA_FUZZ_ROOT) + "/resources/samples/Batch_Schemes.fm"));
    schemes = emu::userOpen("C:\\VEXA\\Batch_Schemes.fm");
    if (!schemes)
        fuzz::fault(kTarget, "the sample scheme document does not open");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    int number = data[0];
    std::string input = fuzz::text(data + 1, size - 1);
    std::vector<std::string> f;
    for (size_t from = 0; f.size() < 5;) {
        size_t end = input.find('\n', from);
        f.push_back(from <= input.size() ? input.substr(from, end == std::string::npos ? std::string::npos : end - from) : "");
        from = end == std::string::npos ? input.size() + 1 : end + 1;
    }
    const std::string &pattern = f[0], &scheme = f[1], &file = f[2], &folder = f[3], &category = f[4];

    qf_StrAssign(&vexa_bfReportPattern, pattern.c_str());
    take(vexa_ExpandDatePattern());
    take(vexa_MakeBatchOutputFolderName(schemes, category.c_str(), scheme.c_str(), pattern.c_str()));
    take(vexa_MakeBatchFileName(file.c_str(), scheme.c_str(), number, folder.c_str(), pattern.c_str()));
    vexa_PatternHasSchemePlaceholder(pattern.c_str());
    vexa_BatchPathStaysInside(pattern.c_str());

    oneFileName(take(vexa_MakeBatchOutputFolderName(schemes, category.c_str(), scheme.c_str(), "<SCHEME_NAME>")), scheme);
    oneFileName(take(vexa_MakeBatchFileName(file.c_str(), scheme.c_str(), number, folder.c_str(), "<scheme_name>")),
                scheme);
    std::string numbered = take(vexa_MakeBatchOutputFolderName(schemes, category.c_str(), scheme.c_str(), "<scheme_num>"));
    if (numbered.size() < 2 || numbered.find_first_not_of("0123456789") != std::string::npos)
        fuzz::fault(kTarget, "the scheme number \"" + numbered + "\"");
    return 0;
}
