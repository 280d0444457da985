// Clean-up operations on documents and books, and small document, book and unit helpers.
#include "qf_format_cleanup.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "../foundation/qf_format_buffer.h"
#include "../host/fdk.h"
#include "qf_book_iter.h"
#include "qf_cancel.h"
#include "qf_open_save.h"
#include "qf_session_docs.h"

namespace {

// True when the user said No to the question (Yes/No, No the default).
bool refused(const char *question) { return FdkAlert(question, FDK_ALERT_YES_NO_NO) != 0; }

// Keeps five exact names, plus every name that starts with "BleedTab", such as "BleedTab3". rfind
// at position 0 acts as a prefix test.
bool protectedVariable(const std::string &name) {
    static const char *const kept[] = {"ProductName", "ProductNameShort", "DocumentTitle", "IssueNumber", "PartNumber"};
    for (const char *k : kept)
        if (name == k)
            return true;
    return name.rfind("BleedTab", 0) == 0;
}

// Copies the host string into a std::string and frees the host copy.
std::string nameOf(FdkObjectId docId, FdkObjectId obj) {
    char *s = FdkGetString(docId, obj, FDK_P_NAME);
    std::string out = s;
    FdkFreeString(s);
    return out;
}

} // namespace

int qf_DeleteVariables(FdkObjectId docId, int ask) {
    // -1 means there is no document or the user refused. Otherwise the result is the number of
    // deletions the host accepted.
    if (!docId)
        return -1;
    if (ask && refused("This will delete every variable definition out of the of the active document except for "
                       "ProductName, ProductNameShort, IssueNumber, PartNumber, DocumentTitle, and BleedTab(x). Are you "
                       "sure you want to continue?"))
        return -1;
    // Ids are gathered first and deleted afterwards, so deleting does not cut the walk through the
    // variable list. Variables with a non-zero keep flag are never gathered.
    std::vector<FdkObjectId> doomed;
    for (FdkObjectId v = FdkGetId(0, docId, FDK_P_DOC_FIRST_VAR_FORMAT); v; v = FdkGetId(docId, v, FDK_P_VAR_NEXT))
        if (FdkGetInt(docId, v, FDK_P_VAR_KEEP) == 0 && !protectedVariable(nameOf(docId, v)))
            doomed.push_back(v);
    int deleted = 0;
    for (FdkObjectId v : doomed)
        deleted += FdkDeleteObject(docId, v) == 0;
    return deleted;
}

int qf_DeleteAllFormats(FdkObjectId docId, int formatType, int ask) {
    if (!docId)
        return -1;
    // Other kinds return 0 without asking.
    if (formatType != FDK_KIND_PGF_FORMAT && formatType != FDK_KIND_CHAR_FORMAT)
        return 0;
    bool pgf = formatType == FDK_KIND_PGF_FORMAT;
    if (ask && refused(pgf ? "This will delete every paragraph format out of the active document, used or unused. Are "
                             "you sure you want to continue?"
                           : "This will delete every character format out of the active document, used or unused. Are "
                             "you sure you want to continue?"))
        return -1;
    int first = pgf ? FDK_P_DOC_FIRST_PGF_FORMAT : FDK_P_DOC_FIRST_CHAR_FORMAT;
    int deleted = 0;
    // The first format is deleted until there is none; a refused deletion ends the walk.
    for (FdkObjectId f = FdkGetId(0, docId, first); f; f = FdkGetId(0, docId, first)) {
        if (FdkDeleteObject(docId, f) != 0)
            break;
        deleted++;
    }
    return deleted;
}

int qf_DeleteUnusedMasterPages(FdkObjectId docId, int ask) {
    if (!docId)
        return -1;
    if (ask && refused("This will delete every unused master page out of the active document, except for the Left and "
                       "Right pages. Are you sure you want to continue?"))
        return -1;
    // Left and Right start in the set, so they are never deleted even when no body page uses them.
    std::unordered_set<std::string> used{"Left", "Right"};
    // Every body page adds the name of its master page to the set.
    for (FdkObjectId p = FdkGetId(0, docId, FDK_P_DOC_FIRST_BODY_PAGE); p; p = FdkGetId(docId, p, FDK_P_PAGE_NEXT)) {
        char *master = FdkGetString(docId, p, FDK_P_PAGE_MASTER);
        used.insert(master);
        FdkFreeString(master);
    }
    // Collected first: deleting a page would cut the walk through the master pages.
    std::vector<FdkObjectId> doomed;
    for (FdkObjectId p = FdkGetId(0, docId, FDK_P_DOC_FIRST_MASTER_PAGE); p; p = FdkGetId(docId, p, FDK_P_PAGE_NEXT))
        if (!used.count(nameOf(docId, p)))
            doomed.push_back(p);
    int deleted = 0;
    for (FdkObjectId p : doomed)
        deleted += FdkDeleteObject(docId, p) == 0;
    return deleted;
}

namespace {

// The question is asked once for the whole book. The xref kind has no question, so it runs without
// asking.
const char *cleanUpQuestion(int kind) {
    switch (kind) {
    case QF_CLEANUP_PGF_FORMATS:
        return "This will delete every paragraph format out of the entire book, used or unused. Are you sure you want to "
               "continue?";
    case QF_CLEANUP_CHAR_FORMATS:
        return "This will delete every character format out of the entire book, used or unused. Are you sure you want to "
               "continue?";
    case QF_CLEANUP_MASTER_PAGES:
        return "This will delete every unused master page format out of the entire book, except the Left and Right "
               "pages. Are you sure you want to continue?";
    case QF_CLEANUP_INSET_PATHS:
        return "This will change every graphic file path in the entire book to upper case. Are you sure you want to "
               "continue?";
    case QF_CLEANUP_VARIABLES:
        return "This will delete every variable definition out of the of the whole book except for ProductName, "
               "ProductNameShort, IssueNumber, PartNumber, DocumentTitle, and BleedTab(x). Are you sure you want to "
               "continue?";
    case QF_CLEANUP_TIFF_TO_PNG:
        return "This will convert all TIF graphic references to  .png references. Are you sure you want to continue?";
    default: return nullptr;
    }
}

// Each report format takes the total. The default text covers the graphics kinds and any unknown
// kind.
const char *cleanUpReport(int kind) {
    switch (kind) {
    case QF_CLEANUP_PGF_FORMATS: return "%d paragraph formats deleted throughout the book.\n\n Note that no files have been saved.";
    case QF_CLEANUP_CHAR_FORMATS: return "%d character formats deleted throughout the book.\n\n Note that no files have been saved.";
    case QF_CLEANUP_MASTER_PAGES: return "%d master pages deleted throughout the book.\n\n Note that no files have been saved.";
    case QF_CLEANUP_XREF_PATHS: return "%d xrefs processed throughout the book.\n\n Note that no files have been saved.";
    case QF_CLEANUP_VARIABLES: return "%d variable definitions deleted throughout the book.\n\n Note that no files have been saved.";
    default: return "%d graphics processed throughout the book.\n\n Note that no files have been saved.";
    }
}

// Each operation runs with ask 0, so no single document is asked about; an unknown kind does
// nothing and gives 0.
int cleanUpDocument(FdkObjectId doc, int kind) {
    switch (kind) {
    case QF_CLEANUP_PGF_FORMATS: return qf_DeleteAllFormats(doc, FDK_KIND_PGF_FORMAT, 0);
    case QF_CLEANUP_CHAR_FORMATS: return qf_DeleteAllFormats(doc, FDK_KIND_CHAR_FORMAT, 0);
    case QF_CLEANUP_MASTER_PAGES: return qf_DeleteUnusedMasterPages(doc, 0);
    case QF_CLEANUP_INSET_PATHS: return qf_UppercaseInsetPaths(doc);
    case QF_CLEANUP_XREF_PATHS: return qf_DebugXrefPaths(doc);
    case QF_CLEANUP_VARIABLES: return qf_DeleteVariables(doc, 0);
    case QF_CLEANUP_TIFF_TO_PNG: return qf_RenameTiffInsetsToPng(doc);
    default: return 0;
    }
}

} // namespace

int qf_CleanUpBook(FdkObjectId book, int kind, int openClosed, int ask, int report) {
    if (!book)
        return -1;
    const char *question = cleanUpQuestion(kind);
    // Nothing is asked when the kind has no question.
    if (ask && question && refused(question))
        return -1;
    // The component paths first: a clean-up may walk books of its own.
    std::vector<std::string> paths;
    for (FdkObjectId c = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT); c;
         c = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT))
        paths.push_back(nameOf(book, c));
    int total = 0;
    bool unprocessed = false;
    for (const std::string &path : paths) {
        // An open document is used as it is; a closed one is opened only when openClosed is set.
        FdkObjectId doc = qf_GetDocByPath(path.c_str());
        if (!doc && openClosed)
            doc = qf_OpenDoc(path.c_str(), 0, 0, 1, 0, 0, 1);
        // Documents that stay closed are skipped and noted.
        if (!doc) {
            unprocessed = true;
            continue;
        }
        int result = cleanUpDocument(doc, kind);
        // Negative results, such as -1 from a missing document, add nothing to the total.
        if (result > 0)
            total += result;
    }
    if (report) {
        // The report is formatted through the shared format buffer.
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, cleanUpReport(kind), total);
        FdkAlert(qf_formatBuffer, FDK_ALERT_OK);
    }
    // The notice about skipped documents is shown only when ask is set.
    if (ask && unprocessed)
        FdkAlert(openClosed ? "Some files in the book are not currently open, and could not be opened for some reason. "
                              "These files were not processed. Try opening the book chapters manually to see what the "
                              "problem might be."
                            : "Some files in the book are not currently open. These files were not processed.",
                 FDK_ALERT_OK);
    // The total is returned even when some documents were skipped.
    return total;
}

// ---------------------------------------------------------------- small helpers

int qf_SameElementRange(const FdkElementRange *a, const FdkElementRange *b) {
    // A null on either side counts as unequal, even when both are null.
    if (!a || !b)
        return 0;
    // Both ends are compared field by field: parent, child and offset.
    return a->beg.parentId == b->beg.parentId && a->beg.childId == b->beg.childId && a->beg.offset == b->beg.offset &&
           a->end.parentId == b->end.parentId && a->end.childId == b->end.childId && a->end.offset == b->end.offset;
}

// A null range gives a zeroed range.
FdkElementRange qf_ElementRangeCopy(const FdkElementRange *range) { return range ? *range : FdkElementRange{}; }

double qf_ToPoints(double length, int unit) {
    // Units 1 and 3 multiply by 72, so 2 gives 144. Units 2 and 4 divide by 2.54 and then multiply
    // by 72, so 2.54 gives 72. Any other unit returns the length unchanged.
    if (unit == 1 || unit == 3)
        return length * 72.0;
    if (unit == 2 || unit == 4)
        return length / 2.54 * 72.0;
    return length;
}

double qf_FromPoints(double points, int unit) {
    // This is the inverse of qf_ToPoints: 144 points in unit 1 gives 2, and 72 points in unit 2
    // gives 2.54.
    if (unit == 1 || unit == 3)
        return points / 72.0;
    if (unit == 2 || unit == 4)
        return points / 72.0 * 2.54;
    return points;
}

int qf_CountBookDocs(FdkObjectId book) {
    // A zero book falls back to the active book; if there is none, the result is -1.
    if (!book)
        book = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_BOOK);
    if (!book)
        return -1;
    return qf_CountBookComponents(book, FDK_COMP_DOCUMENT);
}

int qf_CountRowCells(FdkObjectId docId, FdkObjectId elemId, FdkObjectId row) {
    if (!docId)
        return 0;
    // Without a row, the element's formatting object is used as the row.
    if (!row && elemId)
        row = FdkGetId(docId, elemId, FDK_P_ELEM_FORMATTING);
    int n = 0;
    // Counts the cells in the row's cell chain; no row gives 0.
    for (FdkObjectId c = row ? FdkGetId(docId, row, FDK_P_ROW_FIRST_CELL) : 0; c; c = FdkGetId(docId, c, FDK_P_CELL_NEXT))
        n++;
    return n;
}

void qf_BringToFront(FdkObjectId docOrBook, int makeActive) {
    if (!docOrBook)
        return;
    // The object is brought to the front first. Making it active sets the session's active book or
    // active document, depending on its kind.
    FdkSetInt(0, docOrBook, FDK_P_DOC_FRONT, 1);
    if (makeActive)
        FdkSetId(0, 0, FDK_KIND_OF(docOrBook) == FDK_KIND_BOOK ? FDK_P_SESS_ACTIVE_BOOK : FDK_P_SESS_ACTIVE_DOC,
                 docOrBook);
}
