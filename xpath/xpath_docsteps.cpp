// The steps that leave the document: to the book, the book component, a component's document
// and a file.
#include "xpath_eval.h"

#include "../doclib/qf_elements.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_paths.h"
#include "../doclib/qf_session_docs.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"

namespace {

constexpr FdkObjectId kNoNode = XPATH_NO_NODE;
constexpr FdkObjectId kNoRoot = XPATH_NO_ROOT;

// The highest-level element of a document's main flow or of a book's own structure.
FdkObjectId rootOrNone(FdkObjectId docOrBook) {
    FdkObjectId top = docOrBook ? FdkGetId(0, docOrBook, FDK_P_HIGHEST_ELEMENT) : 0;
    return top ? top : kNoRoot;
}

} // namespace

FdkObjectId xpath_StepFmBook(FdkObjectId *doc, FdkObjectId *root) {
    FdkObjectId book = qf_IsBook(*doc) ? *doc : qf_GetBookOfDoc(*doc);
    if (!book)
        return kNoNode;
    *doc = book;
    *root = rootOrNone(book);
    return *root == kNoRoot ? kNoNode : *root;
}

FdkObjectId xpath_StepFmComp(FdkObjectId *doc, FdkObjectId *root) {
    FdkObjectId book = 0;
    FdkObjectId element = *doc ? qf_GetComponentElement(*doc, "", &book) : 0;
    if (!element || !book)
        return kNoNode;
    *doc = book;
    *root = rootOrNone(book);
    return element;
}

FdkObjectId xpath_StepFmChap(FdkObjectId *doc, FdkObjectId current, FdkObjectId *root) {
    // Only an element that stands for a book component names a chapter (an element without one
    // would name the book's first component).
    if (!*doc || current <= 499 || !FdkGetId(*doc, current, FDK_P_ELEM_BOOK_COMPONENT))
        return kNoNode;
    FdkObjectId top = 0;
    FdkObjectId chapter = qf_GetComponentDoc(*doc, 0, current, xpath_allowOpenDocs, 1, 0, 0, &top);
    if (!chapter || !top)
        return kNoNode;
    *doc = chapter;
    *root = rootOrNone(chapter);
    return top;
}

FdkObjectId xpath_StepFmFile(FdkObjectId *doc, const char *path, FdkObjectId *root) {
    FdkObjectId file = qf_GetDocId(path, 1, 1);
    if (!file && xpath_allowOpenDocs) {
        file = qf_OpenDoc(path, 0, 0, 1, 0, 0, 1);
        if (!file && *doc) {
            // A relative path names a file beside the current document.
            char *absolute = qf_StrCopy("");
            qf_MakeAbsolutePath(path, *doc, "", &absolute, 0);
            if (absolute[0])
                file = qf_OpenDoc(absolute, 0, 0, 1, 0, 0, 1);
            qf_StrFree(&absolute);
        }
    }
    if (!file)
        return kNoNode;
    FdkObjectId top = qf_GetRootElement(file, "Main", 0);
    if (!top)
        return kNoNode;
    *doc = file;
    *root = top;
    return top;
}
