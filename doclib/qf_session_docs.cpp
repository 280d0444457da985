// Documents and books open in the session.
#include "qf_session_docs.h"

#include <vector>

#include "../foundation/qf_strings.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_base.h"
#include "../host/fdk_props.h"
#include "../host/fdk_props_doc.h"

FdkObjectId qf_ActivateDoc(FdkObjectId docId) {
    if (docId) {
        FdkSetInt(0, docId, FDK_P_DOC_SHOWN, 1);
        FdkSetId(0, 0, FDK_P_SESS_ACTIVE_DOC, docId);
        FdkSetInt(0, docId, FDK_P_DOC_FRONT, 1);
    }
    return FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
}

int qf_IsBook(FdkObjectId id) { return FDK_KIND_OF(id) == FDK_KIND_BOOK ? 1 : 0; }

FdkObjectId qf_GetDocByPath(const char *path) {
    if (!path || !path[0])
        return 0;
    for (FdkObjectId d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC); d; d = FdkGetId(0, d, FDK_P_DOC_NEXT_OPEN)) {
        char *own = FdkGetString(0, d, FDK_P_DOC_PATH);
        int same = FdkStrICmp(own[0] ? own : QF_UNSAVED_DOC_NAME, path) == 0;
        FdkFreeString(own);
        if (same)
            return d;
    }
    return 0;
}

namespace {

// The book's document components in book order.
std::vector<FdkObjectId> documentComponents(FdkObjectId bookId) {
    std::vector<FdkObjectId> components;
    for (FdkObjectId c = FdkGetId(0, bookId, FDK_P_BOOK_FIRST_COMPONENT); c;
         c = FdkGetId(bookId, c, FDK_P_COMP_NEXT_IN_BOOK))
        if (FdkGetInt(bookId, c, FDK_P_COMP_TYPE) == FDK_COMP_DOCUMENT)
            components.push_back(c);
    return components;
}

bool componentPathIs(FdkObjectId bookId, FdkObjectId componentId, const char *path) {
    char *own = FdkGetString(bookId, componentId, FDK_P_NAME);
    bool same = own[0] && FdkStrICmp(own, path) == 0;
    FdkFreeString(own);
    return same;
}

FdkObjectId openBookByPath(const char *path) {
    for (FdkObjectId b = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_BOOK); b; b = FdkGetId(0, b, FDK_P_BOOK_NEXT_OPEN)) {
        char *own = FdkGetString(0, b, FDK_P_DOC_PATH);
        bool same = own[0] && FdkStrICmp(own, path) == 0;
        FdkFreeString(own);
        if (same)
            return b;
    }
    return 0;
}

// The component's open document; with open, the component's file opened (without alerts,
// visible as asked) when none is.
FdkObjectId componentDoc(FdkObjectId bookId, FdkObjectId componentId, bool open, bool visible) {
    char *path = FdkGetString(bookId, componentId, FDK_P_NAME);
    FdkObjectId doc = path[0] ? qf_GetDocByPath(path) : 0;
    if (!doc && open && path[0]) {
        FdkPropVals script = FdkGetOpenDefaultParams();
        for (uint32_t i = 0; script.val && i < script.len; i++) {
            if (script.val[i].propIdent == FDK_OPEN_ALERTS)
                script.val[i].propVal.u.ival = 0;
            if (script.val[i].propIdent == FDK_OPEN_VISIBLE)
                script.val[i].propVal.u.ival = visible ? 1 : 0;
        }
        FdkPropVals returned{0, nullptr};
        doc = FdkOpen(path, &script, &returned);
        FdkFreePropVals(&script);
        FdkFreePropVals(&returned);
    }
    FdkFreeString(path);
    return doc;
}

} // namespace

FdkObjectId qf_GetBookOfDoc(FdkObjectId docId) {
    if (!docId)
        return 0;
    char *path = FdkGetString(0, docId, FDK_P_DOC_PATH);
    FdkObjectId found = 0;
    for (FdkObjectId b = path[0] ? FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_BOOK) : 0; b && !found;
         b = FdkGetId(0, b, FDK_P_BOOK_NEXT_OPEN))
        for (FdkObjectId c : documentComponents(b))
            if (componentPathIs(b, c, path)) {
                found = b;
                break;
            }
    FdkFreeString(path);
    return found;
}

FdkObjectId qf_GetComponentOfDoc(FdkObjectId bookId, FdkObjectId docId, const char *path) {
    if (!docId)
        docId = qf_GetDocByPath(path);
    if (!bookId)
        bookId = qf_GetBookOfDoc(docId);
    if (!docId || !bookId)
        return 0;
    char *own = FdkGetString(0, docId, FDK_P_DOC_PATH);
    FdkObjectId found = 0;
    for (FdkObjectId c : documentComponents(bookId))
        if (own[0] && componentPathIs(bookId, c, own)) {
            found = c;
            break;
        }
    FdkFreeString(own);
    return found;
}

FdkObjectId qf_GetDocOfComponent(FdkObjectId bookId, FdkObjectId componentId) {
    if (!bookId || !componentId)
        return 0;
    char *path = FdkGetString(bookId, componentId, FDK_P_NAME);
    FdkObjectId doc = path[0] ? qf_GetDocByPath(path) : 0;
    if (!doc && path[0])
        doc = openBookByPath(path);
    FdkFreeString(path);
    return doc;
}

FdkObjectId qf_GetFirstComponentDoc(FdkObjectId bookId, int openIfClosed, int skipClosed) {
    if (!bookId)
        return 0;
    std::vector<FdkObjectId> components = documentComponents(bookId);
    bool walkOn = !openIfClosed && skipClosed;
    for (FdkObjectId c : components) {
        FdkObjectId doc = componentDoc(bookId, c, openIfClosed != 0, true);
        if (doc || !walkOn)
            return doc;
    }
    return 0;
}

FdkObjectId qf_GetNextComponentDoc(FdkObjectId bookId, FdkObjectId docId, int openIfClosed, int wrapAround,
                                   int skipClosed) {
    if (!docId)
        return 0;
    if (!bookId)
        bookId = qf_GetBookOfDoc(docId);
    if (!bookId)
        return 0;
    std::vector<FdkObjectId> components = documentComponents(bookId);
    size_t n = components.size();
    char *path = FdkGetString(0, docId, FDK_P_DOC_PATH);
    size_t at = n;
    for (size_t i = 0; i < n && at == n; i++)
        if (path[0] && componentPathIs(bookId, components[i], path))
            at = i;
    FdkFreeString(path);
    if (at == n)
        return 0;
    bool walkOn = !openIfClosed && skipClosed;
    size_t candidate = at + 1;
    if (candidate == n && wrapAround)
        candidate = 0;
    bool wrapped = candidate == 0;
    FdkObjectId doc = 0;
    while (candidate < n) {
        doc = componentDoc(bookId, components[candidate], openIfClosed != 0, false);
        if (doc || !walkOn)
            break;
        if (++candidate == n && wrapAround && !wrapped) {
            candidate = 0;
            wrapped = true;
        }
    }
    return doc == docId ? 0 : doc;
}
