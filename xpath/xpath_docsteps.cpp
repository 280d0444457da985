// The steps that leave the document: to the book, the book component, a component's document
// and a file.
#include "xpath_eval.h"

#include "../doclib/qf_elements.h"
#include "../doclib/qf_session_docs.h"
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
    (void)doc;
    (void)current;
    (void)root;
    return kNoNode;
}

FdkObjectId xpath_StepFmFile(FdkObjectId *doc, const char *path, FdkObjectId *root) {
    (void)doc;
    (void)path;
    (void)root;
    return kNoNode;
}
