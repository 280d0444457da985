// The batch filter dialogs. Batch Filter (1) (dialog 12) names the file to filter, the scheme data
// file (the local main settings, another main settings file or a document of scheme tables), the
// category and scheme types, the output folder pattern and the options; Continue... checks them
// and opens Batch Filter (2) (dialog 13) for the post-processing options, and after a last
// question the batch run starts, nested in the Continue event.
#include "vexa_filtering.h"

#include <string.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "../doclib/qf_book_iter.h"
#include "../doclib/qf_cancel.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_paths_files.h"
#include "../doclib/qf_session_docs.h"
#include "../foundation/qf_dialog_translation.h"
#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../host/fdk.h"
#include "../plugin/vexa_local_settings.h"
#include "../plugin/vexa_main_settings.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_scheme_tables.h"
#include "../xpath/xpath_entry.h"
#include "vexa_batch.h"
#include "vexa_filter_options.h"

FdkObjectId vexa_batchFilterDialog1 = 0;
FdkObjectId vexa_batchFilterDialog2 = 0;
char *vexa_bfSchemeDataFile = nullptr;
char *vexa_bfOutputFolderPattern = nullptr;
int vexa_bfRemoveColoring = 1;
int vexa_bfSchemeTypes = 3;
int vexa_bfCancelled = 0;

namespace {

const char *const kBatchTable = "VEXA - Batch Filtering";
const char *const kDialogError = "Dialog box error.  Action will abort... please contact Quillfen.";
// The longest text of one value put into a message, so that every message fits the alert.
const int kShownValueMax = 700;
const int kShownListMax = 2400;

FdkObjectId dlg1(void) { return vexa_batchFilterDialog1; }
FdkObjectId dlg2(void) { return vexa_batchFilterDialog2; }

// Batch Filter (1) is modal: while it is up, documents open only through its own browse (and the
// batch run), so which open documents hold filter schemes is read once per dialog and again after
// those; finding that out walks every element of every open document.
struct OpenDocsSeen {
    int valid;
    FdkStrings dataFiles; // the open scheme data files, as pop-up 9 lists them
    FdkObjectId kindDoc;  // the document whose kind was looked at last, and its kind
    int kind;
};
OpenDocsSeen seen = {0, {0, nullptr}, 0, 0};

void forgetOpenDocs(void) {
    qf_StrListFree(&seen.dataFiles);
    seen.valid = 0;
    seen.kindDoc = 0;
}

// The scheme data files open now (file names, the local main settings last), as a new list.
FdkStrings openDataFiles(void) {
    if (!seen.valid) {
        forgetOpenDocs();
        seen.dataFiles = vexa_ListOpenConfigDocs(1, 1);
        seen.valid = 1;
    }
    FdkStrings copy{0, nullptr};
    for (uint32_t i = 0; i < seen.dataFiles.len; i++)
        qf_StrListAppend(&copy, seen.dataFiles.val[i]);
    return copy;
}

// vexa_GetConfigDocKind of a scheme data document, as seen in this dialog.
int dataDocKind(FdkObjectId doc) {
    if (!seen.valid || !doc || doc != seen.kindDoc) {
        int kind = vexa_GetConfigDocKind(doc, VEXA_SCHEME_TABLE_FILTER);
        if (!seen.valid)
            return kind;
        seen.kindDoc = doc;
        seen.kind = kind;
    }
    return seen.kind;
}

char *itemText(FdkObjectId dlg, int item) { return qf_GetItemText(dlg, item, ""); }

// A value for a message, cut at a character boundary.
std::string shown(const char *text, int max = kShownValueMax) {
    char *cut = qf_StrCopy(text ? text : "");
    qf_StrEllipsize(&cut, max, 0);
    std::string s = cut;
    qf_StrFree(&cut);
    return s;
}

void showWith(const char *id, const char *a, const char *b = nullptr, const char *c = nullptr) {
    char *text = vexa_FillMessageText(id, -1, shown(a).c_str(), shown(b).c_str(), shown(c).c_str());
    vexa_ShowMessage(text);
    qf_StrFree(&text);
}

int askWith(const char *id, const char *a, const char *b) {
    char *text = vexa_FillMessageText(id, -1, shown(a).c_str(), shown(b).c_str(), nullptr);
    int yes = vexa_ConfirmMessage(text);
    qf_StrFree(&text);
    return yes;
}

// The path of an open document or book ("" for none).
std::string pathOf(FdkObjectId obj) {
    if (!obj)
        return "";
    char *path = FdkGetString(0, obj, FDK_P_NAME);
    FdkErrno = 0;
    std::string s = path ? path : "";
    FdkFreeString(path);
    return s;
}

// The folder of the file to filter, without a trailing separator ("" when it has none).
std::string sourceFolder(void) {
    char *folder = vexa_filterSource ? qf_GetFolder(vexa_filterSource, nullptr, 1) : nullptr;
    FdkErrno = 0;
    std::string s = qf_StrIsEmpty(folder) ? "" : folder;
    qf_StrFree(&folder);
    return s;
}

// The document a scheme data file entry names: the local main settings (held as the main settings
// document while the dialog needs it), or an open document by path or file name; 0 when none.
FdkObjectId schemeDataDoc(const char *entry) {
    if (qf_StrIEqual(entry, VEXA_LOCAL_MAIN_SETTINGS)) {
        if (!vexa_mainSettingsDoc)
            vexa_mainSettingsDoc = vexa_OpenMainSettingsLocalCopy();
        FdkErrno = 0;
        return vexa_mainSettingsDoc;
    }
    return qf_StrIsEmpty(entry) ? 0 : qf_GetDocId(entry, 0, 0);
}

// How often the name occurs among the pop-up's entries, ignoring case.
int countInPopup(FdkObjectId dlg, int popup, const char *name) {
    FdkStrings entries = qf_GetPopupLabels(dlg, popup, "");
    int n = 0;
    for (uint32_t i = 0; i < entries.len; i++)
        n += qf_StrIEqual(entries.val[i], name) ? 1 : 0;
    qf_StrListFree(&entries);
    return n;
}

// The open file an item names, found as Continue finds it: not open gives VEXA_MSG_GEN_40, a name
// that two entries of its pop-up share is used only after the user agrees; 0 when not found or
// declined.
FdkObjectId checkedFile(const char *name, int popup, FdkObjectId doc) {
    if (!doc) {
        showWith("VEXA_MSG_GEN_40", name);
        return 0;
    }
    if (countInPopup(dlg1(), popup, name) > 1 && !askWith("VEXA_MSG_GEN_42", name, pathOf(doc).c_str()))
        return 0;
    return doc;
}

// The schemes of the batch as View, Continue and the template check list them: every name, repeats
// kept.
FdkStrings batchSchemes(FdkObjectId doc) {
    return vexa_ListConfigSchemeNames(doc, vexa_activeCategory ? vexa_activeCategory : "", 0, VEXA_SCHEME_TABLE_FILTER,
                                      vexa_bfSchemeTypes, 1, 0);
}

void readSchemeTypesAndCategory(int kind) {
    vexa_bfSchemeTypes = vexa_GetBatchSchemeTypes();
    char *category = itemText(dlg1(), 12);
    if (kind == 2)
        qf_StrAssign(&vexa_activeCategory, category);
    qf_StrFree(&category);
}

// Sets the pop-up's entries and puts the first into its text box when the text is none of them.
void fillPopup(FdkObjectId dlg, int textItem, int popup, FdkStrings *entries) {
    qf_SetPopupLabels(dlg, popup, entries, " ", "");
    qf_SyncTextWithPopup(dlg, textItem, popup);
}

void enableItems(FdkObjectId dlg, std::initializer_list<int> items, int on) {
    for (int item : items)
        if (on)
            qf_EnableItem(dlg, item);
        else
            qf_DisableItem(dlg, item);
}

// A folder text of Batch Filter (2): "(same)" is the folder itself, kept as "".
void readFolderItem(FdkObjectId dlg, int item, char **global) {
    char *text = itemText(dlg, item);
    qf_StrAssign(global, qf_StrIEqual(text, VEXA_SAME_FOLDER) ? "" : text);
    qf_StrFree(&text);
}

void showFolderItem(FdkObjectId dlg, int item, const char *folder) {
    qf_SetItemText(dlg, item, qf_StrIsEmpty(folder) ? VEXA_SAME_FOLDER : folder, "");
}

// Opens a dialog resource only to strip its padding (the dialog-strings builder reads it).
void prepareResource(const char *name) {
    FdkObjectId dlg = FdkOpenResource(FDK_RESOURCE_DIALOG, name);
    if (dlg) {
        qf_StripDialogTildes(dlg);
        qf_CloseDialog(dlg);
    }
    FdkErrno = 0;
}

int isBook(FdkObjectId obj) { return obj && FDK_KIND_OF(obj) == FDK_KIND_BOOK; }

// What of the file to filter has unsaved changes: a document itself, or a book's open documents
// and then the book.
std::vector<FdkObjectId> unsavedParts(FdkObjectId source) {
    std::vector<FdkObjectId> parts;
    if (isBook(source))
        for (FdkObjectId c = qf_GetFirstBookComponent(source, FDK_COMP_DOCUMENT); c;
             c = qf_GetNextBookComponent(source, FDK_COMP_DOCUMENT)) {
            FdkObjectId doc = qf_GetDocOfComponent(source, c);
            if (doc && FdkGetInt(0, doc, FDK_P_DOC_MODIFIED) == 1)
                parts.push_back(doc);
        }
    if (source && FdkGetInt(0, source, FDK_P_DOC_MODIFIED) == 1)
        parts.push_back(source);
    FdkErrno = 0;
    return parts;
}

// A book's copies are made from its files: its unsaved documents and the book are saved first,
// or each scheme's copy would carry the changes away from the user's window (the first
// scheme's copy takes the open document along) while the others lack them. 0 when a save
// failed (said so; nothing runs). A document is saved by the filter run itself.
int saveBookBeforeBatch(FdkObjectId source) {
    if (!isBook(source))
        return 1;
    for (FdkObjectId part : unsavedParts(source))
        if (!qf_SaveDoc(part, "")) {
            FdkErrno = 0;
            vexa_ShowMessage("VEXA_MSG_FILTER_51");
            return 0;
        }
    return 1;
}

// Reads the items of Batch Filter (2) into the batch globals. "Update book" applies to books
// only: for a document the item is greyed and the setting kept for the next book.
void readOptions(void) {
    FdkObjectId dlg = dlg2();
    vexa_bfImportVariables = qf_IsItemChecked(dlg, 3);
    readFolderItem(dlg, 5, &vexa_bfVariablesFolder);
    vexa_bfImportMetadata = qf_IsItemChecked(dlg, 8);
    vexa_bfHideBoundaries = qf_IsItemChecked(dlg, 9);
    if (isBook(vexa_filterSource))
        vexa_bfUpdateBook = qf_IsItemChecked(dlg, 10);
    vexa_bfSavePdf = qf_IsItemChecked(dlg, 11);
    readFolderItem(dlg, 13, &vexa_bfPdfFolder);
    vexa_bfSaveXml = qf_IsItemChecked(dlg, 14);
    readFolderItem(dlg, 16, &vexa_bfXmlFolder);
    char *app = itemText(dlg, 18);
    qf_StrAssign(&vexa_bfXmlStructApp, app);
    qf_StrFree(&app);
}

// The variable templates folder made absolute against the folder of the file to filter.
std::string absoluteTemplatesFolder(void) {
    std::string base = sourceFolder();
    char *folder = nullptr;
    qf_MakeAbsolutePath(vexa_bfVariablesFolder ? vexa_bfVariablesFolder : "", 0, base.c_str(), &folder, 0);
    qf_NormalizePath(&folder, 0, 0);
    std::string s = folder ? folder : "";
    qf_StrFree(&folder);
    return s;
}

// 1 when the output folder name (relative to the folder of the file to filter) names a folder
// there: not empty, no absolute path, drive, "." or ".." part, and no character a folder name
// cannot hold (a placeholder the pattern does not expand, such as <year>, keeps its "<" and ">").
int usableFolderName(const char *name) {
    return !qf_StrIsEmpty(name) && vexa_BatchPathStaysInside(name) && !vexa_BatchNameHasBadCharacter(name);
}

struct IgnoringCase {
    bool operator()(const std::string &a, const std::string &b) const { return FdkStrICmp(a.c_str(), b.c_str()) < 0; }
};

// Checks the output folder of every scheme before anything runs: each must be usable and no two
// schemes may share one (folder names that differ only in case are one folder). 1 when they pass;
// otherwise the message is shown and 0 returned.
int checkOutputFolders(FdkObjectId doc, const FdkStrings *names, const char *pattern) {
    const char *category = vexa_activeCategory ? vexa_activeCategory : "";
    std::map<std::string, const char *, IgnoringCase> folders;
    for (uint32_t i = 0; i < names->len; i++) {
        char *folder = vexa_MakeBatchOutputFolderName(doc, category, names->val[i], pattern);
        std::string name = folder ? folder : "";
        qf_StrFree(&folder);
        if (!usableFolderName(name.c_str())) {
            showWith("VEXA_MSG_FILTER_45", pattern, name.c_str());
            return 0;
        }
        auto seen = folders.emplace(name, names->val[i]);
        if (!seen.second) {
            showWith("VEXA_MSG_FILTER_46", seen.first->second, names->val[i], name.c_str());
            return 0;
        }
    }
    return 1;
}

} // namespace

void vexa_RefreshBatchFilterDialog(void) {
    FdkObjectId dlg = dlg1();
    if (!dlg)
        return;
    FdkStrings files = qf_GetOpenDocNameList(1, 1, 1, 0, 1, 0);
    fillPopup(dlg, 4, 5, &files);
    qf_StrListFree(&files);
    FdkStrings dataFiles = openDataFiles();
    fillPopup(dlg, 8, 9, &dataFiles);
    qf_StrListFree(&dataFiles);

    char *entry = itemText(dlg, 8);
    FdkObjectId doc = schemeDataDoc(entry);
    qf_StrFree(&entry);
    int kind = dataDocKind(doc);
    FdkStrings categories{0, nullptr};
    qf_StrListInit(&categories, 0, 0);
    if (kind == 2) {
        FdkStrings found = xpath_FindAllValues(doc, 0, 0, "//CategorySettings/Name!=''", 0);
        qf_StrListAppendList(&categories, &found, 0, 1);
        qf_StrListFree(&found);
        // A category the user picked stays; otherwise the active one is offered.
        char *category = itemText(dlg, 12);
        if (qf_StrListIndexOf(&categories, category, 1) < 0)
            qf_SetItemText(dlg, 12, vexa_activeCategory ? vexa_activeCategory : "", "");
        qf_StrFree(&category);
        enableItems(dlg, {12, 13}, 1);
        // A settings file gives both scheme types.
        qf_SetItemChecked(dlg, 14, 1);
        qf_SetItemChecked(dlg, 15, 1);
        enableItems(dlg, {14, 15}, 0);
    } else {
        enableItems(dlg, {12, 13}, 0);
        enableItems(dlg, {14, 15}, kind == 1);
    }
    fillPopup(dlg, 12, 13, &categories);
    qf_StrListFree(&categories);

    FdkStrings patterns{0, nullptr};
    qf_StrListInit(&patterns, 0, 0);
    qf_StrListAppendList(&patterns, &vexa_bfOutputFolderPatterns, 1, 1);
    fillPopup(dlg, 20, 21, &patterns);
    qf_StrListFree(&patterns);
    enableItems(dlg, {23}, qf_IsItemChecked(dlg, 22));
    FdkErrno = 0;
}

void vexa_BrowseBatchFilterFile(int item) {
    FdkObjectId dlg = dlg1();
    if (!dlg || (item != 6 && item != 10))
        return;
    int textItem = item == 6 ? 4 : 8;
    char *named = itemText(dlg, textItem);
    std::string start = pathOf(qf_StrIsEmpty(named) ? 0 : qf_GetDocId(named, 0, item == 6));
    qf_StrFree(&named);
    char *startName = start.empty() ? qf_StrCopy("") : qf_GetFileName(0, start.c_str());
    char *path = nullptr;
    int chosen = qf_ChooseFile(0, item == 6 ? "Browse for file to filter" : "Browse for configuration file", start.c_str(),
                               startName, &path, 0, kBatchTable);
    qf_StrFree(&startName);
    if (!chosen || qf_StrIsEmpty(path)) {
        qf_StrFree(&path);
        return;
    }
    FdkObjectId doc = qf_GetDocId(path, 0, item == 6);
    if (!doc) {
        if (!askWith("VEXA_MSG_GEN_37", path, nullptr)) {
            qf_StrFree(&path);
            return;
        }
        doc = qf_OpenDoc(path, 0, 0, 0, 0, 0, 0);
        FdkErrno = 0;
        forgetOpenDocs();
    }
    if (!doc) {
        showWith("VEXA_MSG_GEN_38", path);
    } else if (item == 10 && dataDocKind(doc) == 0) {
        showWith("VEXA_MSG_FILTER_42", path);
    } else {
        char *name = qf_GetFileName(doc, "");
        qf_SetItemText(dlg, textItem, name, "");
        qf_StrFree(&name);
    }
    qf_StrFree(&path);
    vexa_RefreshBatchFilterDialog();
}

void vexa_ViewBatchFilterSchemes(void) {
    FdkObjectId dlg = dlg1();
    if (!dlg)
        return;
    char *entry = itemText(dlg, 8);
    FdkObjectId doc = schemeDataDoc(entry);
    vexa_bfSchemeTypes = vexa_GetBatchSchemeTypes();
    if (!doc) {
        showWith("VEXA_MSG_GEN_40", entry);
        qf_StrFree(&entry);
        return;
    }
    qf_StrFree(&entry);
    readSchemeTypesAndCategory(dataDocKind(doc));
    FdkStrings names = batchSchemes(doc);
    if (!names.len) {
        vexa_ShowMessage("VEXA_MSG_FILTER_43");
    } else {
        std::string list;
        for (uint32_t i = 0; i < names.len; i++)
            list += std::string(" - ") + names.val[i] + "\n";
        std::string path = shown(pathOf(doc).c_str()), lines = shown(list.c_str(), kShownListMax);
        const char *format = vexa_GetMessageText("VEXA_MSG_GEN_41");
        std::string text(strlen(format) + path.size() + lines.size() + 32, '\0');
        int n = FdkSprintf(&text[0], text.size(), format, path.c_str(), static_cast<int>(names.len), "filter ",
                           lines.c_str());
        text.resize(n > 0 ? static_cast<size_t>(n) : 0);
        vexa_ShowMessage(text.c_str());
    }
    qf_StrListFree(&names);
}

int vexa_CheckVariableTemplates(int showResult) {
    FdkStrings names = batchSchemes(vexa_filterOptions.batchSchemeDoc);
    std::string missing;
    int count = 0;
    for (uint32_t i = 0; i < names.len; i++) {
        char *path = vexa_ImportBatchVariables(0, "", "", names.val[i]);
        if (qf_StrIsEmpty(path)) {
            missing += std::string(count ? "\n" : "") + "  - " + names.val[i];
            count++;
        }
        qf_StrFree(&path);
    }
    qf_StrListFree(&names);
    if (showResult && count) {
        char *text = vexa_FillMessageText("VEXA_MSG_FILTER_44", -1, shown(missing.c_str(), kShownListMax).c_str(),
                                          shown(pathOf(vexa_filterSource).c_str()).c_str(),
                                          shown(absoluteTemplatesFolder().c_str()).c_str());
        vexa_ShowMessage(text);
        qf_StrFree(&text);
    }
    return count;
}

void vexa_RefreshBatchFilterOptions(void) {
    FdkObjectId dlg = dlg2();
    if (!dlg)
        return;
    readFolderItem(dlg, 5, &vexa_bfVariablesFolder);
    readFolderItem(dlg, 13, &vexa_bfPdfFolder);
    readFolderItem(dlg, 16, &vexa_bfXmlFolder);
    char *app = itemText(dlg, 18);
    qf_StrAssign(&vexa_bfXmlStructApp, app);
    qf_StrFree(&app);
    int importVariables = qf_IsItemChecked(dlg, 3);
    enableItems(dlg, {4, 5, 6}, importVariables);
    enableItems(dlg, {7}, importVariables && vexa_CheckVariableTemplates(0) > 0);
    vexa_bfImportMetadata = qf_IsItemChecked(dlg, 8);
    vexa_bfHideBoundaries = qf_IsItemChecked(dlg, 9);
    if (isBook(vexa_filterSource)) {
        vexa_bfUpdateBook = qf_IsItemChecked(dlg, 10);
    } else {
        qf_SetItemChecked(dlg, 10, 0);
        qf_DisableItem(dlg, 10);
    }
    vexa_bfSavePdf = qf_IsItemChecked(dlg, 11);
    enableItems(dlg, {12, 13}, vexa_bfSavePdf);
    vexa_bfSaveXml = qf_IsItemChecked(dlg, 14);
    enableItems(dlg, {15, 16, 17, 18}, vexa_bfSaveXml);
    FdkErrno = 0;
}

void vexa_BrowseVariableTemplatesFolder(int item) {
    FdkObjectId dlg = dlg2();
    if (!dlg || item != 6)
        return;
    const int folderItem = 5;
    std::string base = sourceFolder();
    char *text = itemText(dlg, folderItem);
    if (qf_StrIEqual(text, VEXA_SAME_FOLDER))
        qf_StrAssign(&text, "");
    qf_NormalizePath(&text, 0, 0);
    // The item holds a path relative to the base; an absolute one begins with a drive or a
    // separator. A relative one is never looked up against the current folder.
    int absolute = (text[0] && text[1] == ':') || text[0] == '\\';
    std::string start;
    if (absolute && qf_FolderExists(text)) {
        start = text;
    } else if (!absolute && !base.empty()) {
        char *made = nullptr;
        qf_MakeAbsolutePath(text, 0, base.c_str(), &made, 0);
        qf_NormalizePath(&made, 0, 0);
        start = qf_FolderExists(made) ? made : base;
        qf_StrFree(&made);
    } else {
        start = base;
    }
    qf_StrFree(&text);
    char *chosen = nullptr;
    if (qf_ChooseFile(4, "Browse for folder", start.c_str(), "", &chosen, 0, kBatchTable) && !qf_StrIsEmpty(chosen)) {
        qf_NormalizePath(&chosen, 0, 0);
        char *relative = nullptr;
        if (base.empty() || !qf_GetRelativePath(base.c_str(), 0, chosen, &relative, 0)) {
            // No relative path leads there (another drive): the folder as it was chosen.
            showFolderItem(dlg, folderItem, chosen);
        } else {
            std::string rel = relative;
            while (!rel.empty() && (rel[0] == '\\' || rel[0] == '/'))
                rel.erase(0, 1);
            while (!rel.empty() && (rel.back() == '\\' || rel.back() == '/'))
                rel.pop_back();
            for (char &c : rel)
                if (c == '\\')
                    c = '/';
            showFolderItem(dlg, folderItem, rel.c_str());
        }
        qf_StrFree(&relative);
        vexa_RefreshBatchFilterOptions();
    }
    qf_StrFree(&chosen);
}

int vexa_OpenBatchFilterOptions(int prepareOnly) {
    if (vexa_batchFilterDialog2)
        vexa_batchFilterDialog2 = qf_CloseDialog(vexa_batchFilterDialog2);
    if (prepareOnly) {
        prepareResource("kdr_Dialog_BatchFilter2");
        return 0;
    }
    FdkObjectId dlg = FdkOpenResource(FDK_RESOURCE_DIALOG, "kdr_Dialog_BatchFilter2");
    if (!dlg) {
        FdkErrno = 0;
        vexa_ShowMessage(kDialogError);
        return 0;
    }
    vexa_batchFilterDialog2 = dlg;
    qf_StripDialogTildes(dlg);
    qf_TranslateDialog(dlg, "Batch Filter (2)", kBatchTable, 1, 0, 1, 1, 1, 1);
    qf_SetItemChecked(dlg, 3, vexa_bfImportVariables);
    showFolderItem(dlg, 5, vexa_bfVariablesFolder);
    qf_SetItemChecked(dlg, 8, vexa_bfImportMetadata);
    qf_SetItemChecked(dlg, 9, vexa_bfHideBoundaries);
    qf_SetItemChecked(dlg, 10, vexa_bfUpdateBook);
    qf_SetItemChecked(dlg, 11, vexa_bfSavePdf);
    showFolderItem(dlg, 13, vexa_bfPdfFolder);
    qf_SetItemChecked(dlg, 14, vexa_bfSaveXml);
    showFolderItem(dlg, 16, vexa_bfXmlFolder);
    qf_SetItemText(dlg, 18, vexa_bfXmlStructApp ? vexa_bfXmlStructApp : "", "");
    vexa_RefreshBatchFilterOptions();
    FdkRunModalDialog(13, dlg);
    FdkErrno = 0;
    return 1;
}

int vexa_ContinueBatchFilter(void) {
    FdkObjectId dlg = dlg1();
    if (!dlg)
        return 0;
    // A cancel left over from an earlier run must not close the dialog after a refused check.
    qf_userAborted = 0;
    int failed = 0;
    char *source = itemText(dlg, 4);
    vexa_filterSource = checkedFile(source, 5, qf_StrIsEmpty(source) ? 0 : qf_GetDocId(source, 0, 1));
    failed = !vexa_filterSource;

    char *dataFile = itemText(dlg, 8);
    qf_StrAssign(&vexa_bfSchemeDataFile, dataFile);
    FdkObjectId doc = 0;
    if (!failed) {
        doc = checkedFile(dataFile, 9, schemeDataDoc(dataFile));
        failed = !doc;
    }
    vexa_filterOptions.batchSchemeDoc = doc;
    if (!failed && (qf_StrIEqual(source, dataFile) || doc == vexa_filterSource)) {
        vexa_ShowMessage("VEXA_MSG_FILTER_41");
        failed = 1;
    }
    int kind = dataDocKind(doc);
    FdkStrings names{0, nullptr};
    if (!failed) {
        readSchemeTypesAndCategory(kind);
        names = batchSchemes(doc);
        // Names that differ only in case would share an output folder: they count as repeats.
        if (!names.len) {
            vexa_ShowMessage("VEXA_MSG_FILTER_43");
            failed = 1;
        } else if (qf_StrListFirstDuplicate(&names, 0) >= 0) {
            showWith("VEXA_MSG_FILTER_38", dataFile);
            failed = 1;
        }
    }
    char *pattern = itemText(dlg, 20);
    int refused = 0;
    if (!failed && !vexa_PatternHasSchemePlaceholder(pattern)) {
        showWith("VEXA_MSG_FILTER_39", pattern);
        refused = 1;
    } else if (!failed) {
        refused = !checkOutputFolders(doc, &names, pattern);
    }
    // The report's name is checked here too, so that a name it cannot take stops the batch
    // before anything runs.
    std::string folderOfSource = sourceFolder();
    if (!failed && !refused && !folderOfSource.empty()) {
        char *report = vexa_BatchReportPath(folderOfSource.c_str());
        refused = qf_StrIsEmpty(report);
        qf_StrFree(&report);
    }
    if (refused) {
        // The dialog stays and keeps the settings document until it closes.
        qf_StrFree(&pattern);
        qf_StrFree(&source);
        qf_StrFree(&dataFile);
        qf_StrListFree(&names);
        return 0;
    }
    if (!failed) {
        qf_StrAssign(&vexa_bfOutputFolderPattern, pattern);
        if (qf_StrListIndexOf(&vexa_bfOutputFolderPatterns, pattern, 1) < 0)
            qf_StrListPrepend(&vexa_bfOutputFolderPatterns, pattern);
        vexa_bfRemoveColoring = qf_IsItemChecked(dlg, 22);
        char *part = itemText(dlg, 23);
        qf_StrAssign(&vexa_bfRemoveColoringString, part);
        qf_StrFree(&part);
        vexa_filterOptions.deleteBookEmpties = qf_IsItemChecked(dlg, 24);
        vexa_bfCloseReport = qf_IsItemChecked(dlg, 27);
        qf_userAborted = 0;
        if (vexa_OpenBatchFilterOptions(0)) {
            readOptions();
            vexa_batchFilterDialog2 = qf_CloseDialog(vexa_batchFilterDialog2);
        } else {
            failed = 1;
        }
        failed = failed || qf_userAborted;
    }
    // Each scheme filters a copy of the saved document or book, which is saved first without
    // asking (the filter's messages are off in a batch): unless the user turned that warning off
    // in the local settings, as for a single filter run, they agree to the write over the file
    // to filter here, or nothing runs.
    if (!failed && vexa_promptFilterUnsavedFile && !unsavedParts(vexa_filterSource).empty() &&
        !askWith("VEXA_MSG_FILTER_47", pathOf(vexa_filterSource).c_str(), nullptr))
        failed = 1;
    FdkErrno = 0;
    if (!failed) {
        std::string category = kind == 1 ? vexa_GetMessageText("VEXA_MSG_GEN_39")
                                         : (vexa_activeCategory ? vexa_activeCategory : "");
        if (kind == 1)
            qf_StrAssign(&vexa_activeCategory, category.c_str());
        char *folder = vexa_MakeBatchOutputFolderName(doc, category.c_str(), names.val[0], pattern);
        std::string firstFolder = sourceFolder() + "\\" + folder;
        qf_StrFree(&folder);
        char *normalized = qf_StrCopy(firstFolder.c_str());
        qf_NormalizePath(&normalized, 0, 0);
        std::string src = shown(pathOf(vexa_filterSource).c_str()), data = shown(pathOf(doc).c_str()),
                    cat = shown(category.c_str()), out = shown(normalized);
        qf_StrFree(&normalized);
        const char *format = vexa_GetMessageText("VEXA_MSG_FILTER_40");
        std::string question(strlen(format) + src.size() + data.size() + cat.size() + out.size() + 32, '\0');
        int n = FdkSprintf(&question[0], question.size(), format, src.c_str(), data.c_str(), cat.c_str(),
                           static_cast<int>(names.len), out.c_str());
        question.resize(n > 0 ? static_cast<size_t>(n) : 0);
        if (vexa_ConfirmMessage(question.c_str()) && saveBookBeforeBatch(vexa_filterSource)) {
            vexa_BatchFilterScheme(vexa_filterSource, doc, category.c_str(), vexa_bfCloseReport, 0);
            forgetOpenDocs();
        } else {
            failed = 1;
        }
    }
    qf_StrFree(&pattern);
    qf_StrFree(&source);
    qf_StrFree(&dataFile);
    qf_StrListFree(&names);
    vexa_ReleaseMainSettingsDoc();
    return failed ? 0 : 1;
}

void vexa_CloseBatchFilterDialog(void) {
    forgetOpenDocs();
    vexa_ReleaseMainSettingsDoc();
}

void vexa_OpenBatchFilterDialog(int prepareOnly) {
    qf_dialogAccepted = 1;
    if (vexa_batchFilterDialog1)
        vexa_batchFilterDialog1 = qf_CloseDialog(vexa_batchFilterDialog1);
    if (prepareOnly) {
        prepareResource("kdr_Dialog_BatchFilter1");
        return;
    }
    FdkObjectId dlg = FdkOpenResource(FDK_RESOURCE_DIALOG, "kdr_Dialog_BatchFilter1");
    if (!dlg) {
        FdkErrno = 0;
        vexa_ShowMessage(kDialogError);
        return;
    }
    vexa_batchFilterDialog1 = dlg;
    forgetOpenDocs();
    vexa_PruneSchemeDocs();
    if (vexa_browseFromActiveFileFolder || qf_StrIsEmpty(vexa_configFileBrowsePath) ||
        !qf_FileExists(vexa_configFileBrowsePath))
        qf_StrAssign(&vexa_configFileBrowsePath, pathOf(vexa_filterSource).c_str());
    qf_StripDialogTildes(dlg);
    qf_TranslateDialog(dlg, "Batch Filter (1)", kBatchTable, 1, 0, 1, 1, 1, 1);

    FdkObjectId active = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    if (!active)
        active = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_BOOK);
    FdkErrno = 0;
    char *name = active ? qf_GetFileName(active, "") : qf_StrCopy("");
    qf_SetItemText(dlg, 4, name, "");
    qf_StrFree(&name);
    qf_SetItemText(dlg, 8, vexa_bfSchemeDataFile ? vexa_bfSchemeDataFile : "", "");
    if (!vexa_bfSchemeTypes)
        vexa_bfSchemeTypes = 3;
    qf_SetItemChecked(dlg, 14, vexa_bfSchemeTypes == 3 || vexa_bfSchemeTypes == 1);
    qf_SetItemChecked(dlg, 15, vexa_bfSchemeTypes == 3 || vexa_bfSchemeTypes == 2);
    // The dialog opens with the last inputs of the session.
    qf_SetItemText(dlg, 20, vexa_bfOutputFolderPattern ? vexa_bfOutputFolderPattern : "", "");
    qf_SetItemChecked(dlg, 22, vexa_bfRemoveColoring);
    qf_SetItemText(dlg, 23, vexa_bfRemoveColoringString ? vexa_bfRemoveColoringString : "", "");
    qf_SetItemChecked(dlg, 24, vexa_filterOptions.deleteBookEmpties);
    qf_SetItemChecked(dlg, 27, vexa_bfCloseReport);
    vexa_RefreshBatchFilterDialog();
    FdkRunModalDialog(12, dlg);
    vexa_batchFilterDialog1 = qf_CloseDialog(dlg);
    forgetOpenDocs();
    if (vexa_batchFilterDialog2)
        vexa_batchFilterDialog2 = qf_CloseDialog(vexa_batchFilterDialog2);
    // Whatever closed the dialog, the settings document it held goes back.
    vexa_ReleaseMainSettingsDoc();
    FdkErrno = 0;
}

