// Post-processing of a batch's filtered copy: root attributes, variables and formats imported
// from the scheme's template, the metadata packet, element boundaries, the book update and the
// PDF and XML saves, each step written to the batch report.
#include "vexa_batch.h"

#include <string>

#include "../doclib/qf_paths_files.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_stralgo.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "../plugin/vexa_local_settings.h"
#include "vexa_filter_options.h"

namespace {

const int kMaxTemplateFiles = 100;

// The text with every entry of the list removed, ignoring case.
std::string stripped(const char *text, const FdkStrings *strip) {
    char *s = qf_StrCopy(text ? text : "");
    for (uint32_t i = 0; strip && i < strip->len; i++)
        if (!qf_StrIsEmpty(strip->val[i]))
            qf_StrReplaceAll(&s, strip->val[i], "", 0);
    std::string out = s ? s : "";
    qf_StrFree(&s);
    return out;
}

} // namespace

char *vexa_ImportBatchVariables(FdkObjectId doc, const char *sourcePath, const char *folder, const char *scheme) {
    char *base = nullptr;
    if (!doc && qf_StrIsEmpty(sourcePath))
        base = FdkGetString(0, vexa_filterSource, FDK_P_DOC_PATH);
    else if (doc)
        base = FdkGetString(0, doc, FDK_P_DOC_PATH);
    else
        base = FdkStrCopy(sourcePath);
    char *baseFolder = qf_GetFolder(0, base ? base : "", 1);
    FdkFreeString(base);
    const char *relative = !qf_StrIsEmpty(folder) ? folder : vexa_bfVariablesFolder;
    if (qf_StrIsEmpty(relative) || qf_StrIEqual(relative, VEXA_SAME_FOLDER))
        relative = "";
    char *dir = nullptr;
    if (!qf_StrIsEmpty(baseFolder))
        qf_MakeAbsolutePath(relative, 0, baseFolder, &dir, 0);
    qf_StrFree(&baseFolder);
    std::string key = stripped(scheme, &vexa_bfVarFilterStrip);
    char *result = qf_StrCopy("");
    if (qf_StrIsEmpty(dir) || key.empty()) { // an empty key matches nothing
        qf_StrFree(&dir);
        return result;
    }
    qf_NormalizePath(&dir, 0, 0);
    // sorted, so that the template found never depends on the order of the listing
    FdkStrings files = qf_ListFolder(dir, 1, 0, 0, nullptr, nullptr, nullptr, 0, nullptr);
    qf_StrListSort(&files, 0, 0);
    for (uint32_t i = 0; i < files.len && static_cast<int>(i) < kMaxTemplateFiles; i++) {
        std::string name = stripped(files.val[i], &vexa_bfVarFileStrip);
        if (name.empty())
            continue;
        if (qf_StrFind(name.c_str(), key.c_str(), 0, 0) >= 0 || qf_StrFind(key.c_str(), name.c_str(), 0, 0) >= 0) {
            qf_StrAssign(&result, (std::string(dir) + "\\" + files.val[i]).c_str());
            qf_NormalizePath(&result, 0, 0);
            break;
        }
    }
    qf_StrListFree(&files);
    qf_StrFree(&dir);
    return result;
}
