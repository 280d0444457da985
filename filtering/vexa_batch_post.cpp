// Post-processing of a batch's filtered copy: root attributes, variables and formats imported
// from the scheme's template, the metadata packet, element boundaries, the book update and the
// PDF and XML saves, each step written to the batch report.
#include "vexa_batch.h"

#include <string>
#include <vector>

#include "../doclib/qf_attributes.h"
#include "../doclib/qf_book_iter.h"
#include "../doclib/qf_cancel.h"
#include "../doclib/qf_elements.h"
#include "../doclib/qf_host_utils.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_paths_files.h"
#include "../doclib/qf_session_docs.h"
#include "../doclib/qf_text_cells.h"
#include "../doclib/qf_xmp.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_stralgo.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../host/fdk.h"
#include "../plugin/vexa_local_settings.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_report.h"
#include "../xpath/xpath_entry.h"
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

const char *const kMetadataKeys[] = {"Author",   "Title",         "Subject",      "Keywords",
                                     "Copyright", "Web Statement", "Job Reference"};

void row(int style, const char *text) { vexa_WriteReportLine(style, 0, 0, 0, text, "", ""); }

// A row linked to the file at the path, showing the path after the text.
void pathRow(int style, const char *text, const char *path) { vexa_WriteReportLine(style, 0, 0, 1, text, "", path); }

// The document itself, or a book and then each of its component documents (opened when closed).
std::vector<FdkObjectId> documentsOf(FdkObjectId obj, bool withBook) {
    std::vector<FdkObjectId> docs;
    if (!qf_IsBook(obj)) {
        docs.push_back(obj);
        return docs;
    }
    if (withBook)
        docs.push_back(obj);
    std::vector<FdkObjectId> comps;
    for (FdkObjectId c = qf_GetFirstBookComponent(obj, FDK_COMP_DOCUMENT); c;
         c = qf_GetNextBookComponent(obj, FDK_COMP_DOCUMENT))
        comps.push_back(c);
    for (FdkObjectId c : comps)
        if (FdkObjectId doc = qf_GetComponentDoc(obj, c, 0, 1, 1, 1, 0, nullptr))
            docs.push_back(doc);
    return docs;
}

// Sets the root attributes of the entries whose scheme-name part is "*" or held in the scheme's
// name; the count of attributes set goes to the report for each entry.
void setRootAttributes(FdkObjectId obj, const char *scheme) {
    for (uint32_t i = 0; i < vexa_bfRootAttrConfig.len; i++) {
        FdkStrings f = qf_StrSplit(vexa_bfRootAttrConfig.val[i], ",");
        if (f.len == 4 && (qf_StrEqual(f.val[0], "*") || qf_StrFind(scheme, f.val[0], 0, 0) >= 0)) {
            int count = 0;
            for (FdkObjectId doc : documentsOf(obj, true)) {
                FdkObjectId root = qf_GetRootElement(doc, "", 0);
                char *tag = root ? qf_GetElementTag(doc, root, 0) : nullptr;
                if (!qf_StrIsEmpty(tag) && (qf_StrEqual(tag, f.val[1]) || qf_StrEqual(f.val[1], "*")) &&
                    qf_SetAttrValue(doc, root, f.val[2], f.val[3]) >= 0)
                    count++;
                qf_StrFree(&tag);
            }
            if (count > 0) {
                FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText("VEXA_MSG_FILTER_REP_80"),
                           f.val[2], f.val[3], count);
                row(VEXA_ROW_NORMAL_INDENT, qf_formatBuffer);
            }
        }
        qf_StrListFree(&f);
    }
}

// The PDF or XML folder: the output file's folder and the subfolder (none for "(same)" or "").
char *outputSubfolder(const char *outputPath, const char *subfolder) {
    char *folder = qf_GetFolder(0, outputPath, 1);
    if (!qf_StrIsEmpty(subfolder) && !qf_StrIEqual(subfolder, VEXA_SAME_FOLDER)) {
        qf_StrAppend(&folder, "\\");
        qf_StrAppend(&folder, subfolder);
    }
    qf_NormalizePath(&folder, 0, 0);
    return folder;
}

// Saves obj as a PDF (xml 0) or XML file in its subfolder of the output folder, with rows for
// each outcome. The file counts as saved only when the save succeeded and the file is there, so
// a stale file of an earlier run is never reported as this run's output. 1 when saved.
int saveExport(FdkObjectId obj, const char *outputPath, const char *scheme, int number, const char *folderName,
                int xml) {
    const char *subfolder = xml ? vexa_bfXmlFolder : vexa_bfPdfFolder;
    char *folder = outputSubfolder(outputPath, subfolder);
    char *fileName = qf_GetFileName(0, outputPath);
    char *name = vexa_MakeBatchFileName(fileName, scheme, number, folderName, xml ? vexa_bfXmlPattern : vexa_bfPdfPattern);
    qf_StrFree(&fileName);
    std::string path = std::string(folder ? folder : "") + "\\" + (name ? name : "") + (xml ? ".xml" : ".pdf");
    char *target = qf_StrCopy(path.c_str());
    qf_NormalizePath(&target, 0, 0);
    // the name is one file name in that folder, and never the filtered file itself
    bool usable = vexa_BatchPathStaysInside(subfolder) && !qf_StrIsEmpty(name) && qf_StrFind(name, "\\", 0, 1) < 0 &&
                  qf_StrFind(name, "/", 0, 1) < 0 && vexa_BatchPathStaysInside(name) && !qf_StrIEqual(target, outputPath);
    qf_StrFree(&name);
    int ok = 0;
    if (!usable) {
        row(VEXA_ROW_BOLD_RED_INDENT, xml ? "VEXA_MSG_FILTER_REP_53" : "VEXA_MSG_FILTER_REP_43");
        row(VEXA_ROW_LINK_SMALL_INDENT, target);
    } else if (!qf_FolderExists(folder) && !qf_CreateFolder(folder)) {
        row(VEXA_ROW_BOLD_RED_INDENT, xml ? "VEXA_MSG_FILTER_REP_52" : "VEXA_MSG_FILTER_REP_42");
        row(VEXA_ROW_LINK_SMALL_INDENT, folder);
    } else {
        FdkObjectId saved = 0;
        if (xml) {
            std::string withApp = std::string(target) + "::" + (vexa_bfXmlStructApp ? vexa_bfXmlStructApp : "");
            saved = qf_SaveDocAs(obj, withApp.c_str(), QF_FILE_TYPE_BY_EXTENSION, 1, 0, 0);
        } else {
            for (FdkObjectId doc : documentsOf(obj, true)) {
                if (!qf_StrIsEmpty(vexa_bfPdfJobOptions))
                    FdkSetString(0, doc, FDK_P_DOC_PDF_JOB_OPTIONS, vexa_bfPdfJobOptions);
                if (vexa_bfPdfPageWidth > 0) {
                    FdkSetMetric(0, doc, FDK_P_DOC_PDF_PAGE_WIDTH, vexa_bfPdfPageWidth);
                    FdkSetMetric(0, doc, FDK_P_DOC_PDF_PAGE_HEIGHT, vexa_bfPdfPageHeight);
                }
            }
            saved = qf_SaveDocAs(obj, target, QF_FILE_TYPE_BY_EXTENSION, 1, 0, 0);
        }
        ok = saved && qf_FileExists(target);
        row(ok ? VEXA_ROW_NORMAL_INDENT : VEXA_ROW_BOLD_RED_INDENT,
            xml ? (ok ? "VEXA_MSG_FILTER_REP_51" : "VEXA_MSG_FILTER_REP_53")
                : (ok ? "VEXA_MSG_FILTER_REP_41" : "VEXA_MSG_FILTER_REP_43"));
        row(VEXA_ROW_LINK_SMALL_INDENT, target);
    }
    qf_StrFree(&target);
    qf_StrFree(&folder);
    return ok;
}

// The table of the template that holds the metadata: the element the identifier selects when it
// is a table, else the first table titled so (any case), else the first of that table format.
FdkObjectId metadataTable(FdkObjectId doc) {
    const char *id = vexa_bfMetadataTableId ? vexa_bfMetadataTableId : "";
    if (qf_StrIsEmpty(id))
        return 0;
    FdkObjectId elem = xpath_FindFirst(doc, 0, id, nullptr, nullptr, 0);
    FdkObjectId table = elem ? FdkGetId(doc, elem, FDK_P_ELEM_FORMATTING) : 0;
    if (table && FDK_KIND_OF(table) == FDK_KIND_TABLE)
        return table;
    table = qf_FindTable(doc, id, "", 0);
    return table ? table : qf_FindTable(doc, "", id, 1);
}

} // namespace

int vexa_ImportBatchMetadata(FdkObjectId target, FdkObjectId templateDoc, int report) {
    FdkObjectId table = metadataTable(templateDoc);
    if (!table) {
        if (report) {
            std::string text = std::string(vexa_GetMessageText("VEXA_MSG_FILTER_REP_66")) + " \"" +
                               (vexa_bfMetadataTableId ? vexa_bfMetadataTableId : "") + "\"";
            row(VEXA_ROW_BOLD_RED_INDENT, text.c_str());
        }
        return 0;
    }
    std::string summary;
    for (const char *key : kMetadataKeys) {
        FdkObjectId r = qf_FindRowByCellText(templateDoc, table, 1, key, 0, -1);
        if (!r)
            continue;
        FdkStrings texts = qf_GetCellTexts(templateDoc, r, 2, 0, 0, 0, 1);
        char *value = qf_StrListJoin(&texts, " ");
        qf_StrListFree(&texts);
        // each property joins the packet the earlier ones built; one the host refused is not listed
        if (!qf_StrIsEmpty(value) && qf_SetXmpProperty(target, key, value))
            summary += (summary.empty() ? "" : ", ") + std::string(key) + "=" + value;
        qf_StrFree(&value);
    }
    if (!report)
        return summary.empty() ? 0 : 1;
    if (summary.empty()) {
        row(VEXA_ROW_BOLD_RED_INDENT, "VEXA_MSG_FILTER_REP_67");
        return 0;
    }
    std::string text = std::string(vexa_GetMessageText("VEXA_MSG_FILTER_REP_64")) + " " + summary;
    row(VEXA_ROW_NORMAL_INDENT, text.c_str());
    return 1;
}

int vexa_PostProcessBatchBook(FdkObjectId obj, const char *sourcePath, const char *outputPath, const char *scheme,
                              int number, const char *folderName) {
    int ok = 1;
    row(VEXA_ROW_BOLD, "VEXA_MSG_FILTER_REP_18");
    setRootAttributes(obj, scheme);
    // the variable template, opened here when it was not open
    FdkObjectId templateDoc = 0;
    int openedHere = 0;
    if (vexa_bfImportVariables) {
        char *path = vexa_ImportBatchVariables(0, sourcePath, "", scheme);
        if (qf_StrIsEmpty(path)) {
            row(VEXA_ROW_BOLD_RED_INDENT, "VEXA_MSG_FILTER_REP_32");
        } else {
            templateDoc = qf_GetDocByPath(path);
            if (!templateDoc) {
                templateDoc = qf_OpenDoc(path, 0, 0, 1, 1, 1, 1);
                openedHere = templateDoc != 0;
            }
            if (!templateDoc) {
                row(VEXA_ROW_BOLD_RED_INDENT, "VEXA_MSG_FILTER_REP_33");
                ok = 0;
                pathRow(VEXA_ROW_LINK_SMALL_INDENT, "", path);
            }
        }
        qf_StrFree(&path);
    } else {
        row(VEXA_ROW_NORMAL_INDENT, "VEXA_MSG_FILTER_REP_30");
    }
    if (templateDoc) {
        FdkImportFormats(obj, templateDoc, 64);
        row(VEXA_ROW_NORMAL_INDENT, "VEXA_MSG_FILTER_REP_31");
        vexa_WriteReportLine(VEXA_ROW_LINK_SMALL_INDENT, templateDoc, 0, 1, "", "", "");
    }
    if (!vexa_bfImportMetadata) {
        row(VEXA_ROW_NORMAL_INDENT, "VEXA_MSG_FILTER_REP_63");
    } else if (templateDoc) {
        vexa_ImportBatchMetadata(obj, templateDoc, 1);
        if (qf_IsBook(obj))
            for (FdkObjectId doc : documentsOf(obj, false))
                vexa_ImportBatchMetadata(doc, templateDoc, 0);
    } else {
        row(VEXA_ROW_BOLD_RED_INDENT, "VEXA_MSG_FILTER_REP_65");
    }
    if (openedHere)
        FdkClose(templateDoc, 1);
    if (vexa_bfHideBoundaries) {
        for (FdkObjectId doc : documentsOf(obj, false))
            FdkSetInt(0, doc, FDK_P_ELEMENT_BOUNDARIES, 0);
        row(VEXA_ROW_NORMAL_INDENT, "VEXA_MSG_FILTER_REP_60");
    } else {
        row(VEXA_ROW_NORMAL_INDENT, "VEXA_MSG_FILTER_REP_61");
    }
    if (!qf_IsBook(obj)) {
        row(VEXA_ROW_NORMAL_INDENT, "VEXA_MSG_FILTER_REP_73");
    } else if (vexa_bfUpdateBook) {
        FdkErrno = 0;
        int updated = qf_UpdateBook(obj, vexa_bfBuUpdateGeneratable, vexa_bfBuUpdateMasterPages,
                                    vexa_bfBuUpdateNumbering, vexa_bfBuUpdateOleRefs, vexa_bfBuUpdateTextInsets,
                                    vexa_bfBuUpdateXrefs, vexa_bfBuShowBookErrorLog) &&
                      FdkErrno == 0;
        row(updated ? VEXA_ROW_NORMAL_INDENT : VEXA_ROW_BOLD_INDENT,
            updated ? "VEXA_MSG_FILTER_REP_71" : "VEXA_MSG_FILTER_REP_72");
        ok = ok && updated;
    } else {
        row(VEXA_ROW_NORMAL_INDENT, "VEXA_MSG_FILTER_REP_70");
    }
    if (vexa_bfSavePdf)
        ok = saveExport(obj, outputPath, scheme, number, folderName, 0) && ok;
    else
        row(VEXA_ROW_NORMAL_INDENT, "VEXA_MSG_FILTER_REP_40");
    if (vexa_bfSaveXml)
        ok = saveExport(obj, outputPath, scheme, number, folderName, 1) && ok;
    else
        row(VEXA_ROW_NORMAL_INDENT, "VEXA_MSG_FILTER_REP_50");
    return ok;
}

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
