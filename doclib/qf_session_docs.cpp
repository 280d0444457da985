// Documents and books open in the session.
#include "qf_session_docs.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <unicode/unistr.h>

#include "../foundation/qf_lists.h"
#include "../foundation/qf_status_window.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../host/fdk_base.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_props.h"
#include "../host/fdk_props_doc.h"
#include "../host/platform.h"
#include "qf_book_iter.h"
#include "qf_cancel.h"
#include "qf_commands.h"
#include "qf_elements.h"
#include "qf_open_save.h"
#include "qf_paths.h"
#include "qf_walk.h"

namespace {

const FdkObjectId kIndexLimit = 100000;

char *pathOf(FdkObjectId docId, FdkObjectId obj) { return FdkGetString(docId, obj, FDK_P_DOC_PATH); }

char *normalized(const char *path) {
    char *p = qf_StrCopy(path ? path : "");
    qf_NormalizePath(&p, 0, 0);
    return p;
}

// Two paths name the same file: equal ignoring case after normalising; an empty path names none.
bool samePath(const char *a, const char *b) {
    char *x = normalized(a), *y = normalized(b);
    bool same = x[0] && qf_StrIEqual(x, y);
    qf_StrFree(&x);
    qf_StrFree(&y);
    return same;
}

// The key a path is looked up by: normalised and case-folded.
std::string pathKey(const char *path) {
    char *p = normalized(path);
    std::string key;
    icu::UnicodeString::fromUTF8(p).foldCase().toUTF8String(key);
    qf_StrFree(&p);
    return key;
}

bool isShown(FdkObjectId id) { return FdkGetInt(0, id, FDK_P_DOC_SHOWN) != 0; }

bool inChain(FdkObjectId id, int firstProp, int nextProp) {
    for (FdkObjectId o = FdkGetId(0, 0, firstProp); o; o = FdkGetId(0, o, nextProp))
        if (o == id)
            return true;
    return false;
}

// The open document of a component: the first open document whose path is the component's.
FdkObjectId openDocOfComponent(FdkObjectId book, FdkObjectId component) {
    char *path = pathOf(book, component);
    FdkObjectId found = 0;
    if (!qf_StrIsEmpty(path)) {
        for (FdkObjectId d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC); d && !found;
             d = FdkGetId(0, d, FDK_P_DOC_NEXT_OPEN)) {
            char *own = pathOf(0, d);
            if (samePath(own, path))
                found = d;
            qf_StrFree(&own);
        }
    }
    qf_StrFree(&path);
    return found;
}

// The component's document, or with openIfClosed its file opened for a book walk.
FdkObjectId componentDocOrOpen(FdkObjectId book, FdkObjectId component, int openIfClosed, int invisibleOpen) {
    FdkObjectId doc = openDocOfComponent(book, component);
    if (!doc && openIfClosed == 1) {
        char *path = pathOf(book, component);
        doc = qf_OpenDoc(path, 0, 0, 1, invisibleOpen ? 0 : 1, 0, 1);
        qf_StrFree(&path);
    }
    return doc;
}

bool textsEqual(const char *a, const char *b, int caseSensitive) {
    return caseSensitive ? qf_StrEqual(a, b) : qf_StrIEqual(a, b);
}

// An open book or document whose path (untitled: QF_UNSAVED_DOC_NAME) equals the path.
FdkObjectId findByPath(const char *path, int firstProp, int nextProp, bool last) {
    if (qf_StrIsEmpty(path))
        return 0;
    FdkObjectId found = 0;
    for (FdkObjectId o = FdkGetId(0, 0, firstProp); o; o = FdkGetId(0, o, nextProp)) {
        char *own = pathOf(0, o);
        bool same = own[0] ? samePath(own, path) : qf_StrIEqual(QF_UNSAVED_DOC_NAME, path);
        qf_StrFree(&own);
        if (same) {
            found = o;
            if (!last)
                break;
        }
    }
    return found;
}

char *folderPlus(const char *folder, const char *name) {
    char *p = qf_StrCopy(folder);
    qf_StrAppend(&p, name);
    return p;
}

// The status window's third line during a book copy; the other lines stay.
void showCopyProgress(const char *fileName) {
    std::string line = std::string("  Processing...  ") + (fileName ? fileName : "");
    qf_SetStatusLines("*", "*", line.c_str(), "*");
}

} // namespace

// ---------------------------------------------------------------- the session

FdkObjectId qf_GetActiveBook(void) { return FdkGetId(0, 0, FDK_P_SESS_ACTIVE_BOOK); }

FdkObjectId qf_ActivateDoc(FdkObjectId docId) {
    if (docId) {
        FdkSetInt(0, docId, FDK_P_DOC_SHOWN, 1);
        FdkSetId(0, 0, FDK_P_SESS_ACTIVE_DOC, docId);
        FdkSetInt(0, docId, FDK_P_DOC_FRONT, 1);
    }
    return FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
}

int qf_IsBook(FdkObjectId id) { return FDK_KIND_OF(id) == FDK_KIND_BOOK ? 1 : 0; }

int qf_IsBookOpen(FdkObjectId book) {
    return book && inChain(book, FDK_P_SESS_FIRST_OPEN_BOOK, FDK_P_BOOK_NEXT_OPEN) ? 1 : 0;
}

int qf_IsDocOpen(FdkObjectId doc) {
    return doc && inChain(doc, FDK_P_SESS_FIRST_OPEN_DOC, FDK_P_DOC_NEXT_OPEN) ? 1 : 0;
}

int qf_GetOpenObjectKind(FdkObjectId ignored, FdkObjectId id) {
    (void)ignored;
    if (!id)
        return 0;
    unsigned kind = FDK_KIND_OF(id);
    if (kind == FDK_KIND_BOOK)
        return qf_IsBookOpen(id) ? FDK_KIND_BOOK : 0;
    if (kind == FDK_KIND_DOC)
        return qf_IsDocOpen(id) ? FDK_KIND_DOC : 0;
    return static_cast<int>(kind);
}

FdkInts qf_GetOpenDocIds(int includeDocs, int includeBooks, int includeHidden, int includeUnsaved) {
    FdkInts ids = {0, nullptr};
    qf_IntListInit(&ids, 0, 0);
    const int chains[2][3] = {{includeDocs, FDK_P_SESS_FIRST_OPEN_DOC, FDK_P_DOC_NEXT_OPEN},
                              {includeBooks, FDK_P_SESS_FIRST_OPEN_BOOK, FDK_P_BOOK_NEXT_OPEN}};
    for (const auto &c : chains) {
        if (!c[0])
            continue;
        for (FdkObjectId o = FdkGetId(0, 0, c[1]); o; o = FdkGetId(0, o, c[2])) {
            if (!includeHidden && !isShown(o))
                continue;
            if (!includeUnsaved) {
                char *path = pathOf(0, o);
                bool unsaved = path[0] == '\0';
                qf_StrFree(&path);
                if (unsaved)
                    continue;
            }
            qf_IntListPush(&ids, static_cast<int>(o));
        }
    }
    return ids;
}

FdkStrings qf_GetOpenDocPaths(int includeDocs, int includeBooks, int includeHidden, int includeUnsaved,
                              int fileNamesOnly) {
    FdkInts ids = qf_GetOpenDocIds(includeDocs, includeBooks, includeHidden, includeUnsaved);
    FdkStrings paths = {0, nullptr};
    qf_StrListInit(&paths, 0, 0);
    for (uint32_t i = 0; i < ids.len; i++) {
        FdkObjectId o = static_cast<FdkObjectId>(ids.val[i]);
        char *p = fileNamesOnly ? qf_GetFileName(o, "") : pathOf(0, o);
        qf_StrListAppend(&paths, p);
        qf_StrFree(&p);
    }
    qf_IntListFree(&ids);
    return paths;
}

FdkStrings qf_GetOpenDocNames(int fullPaths, int includeHidden, int maxLen, const char *prefix, FdkInts *ids) {
    FdkStrings names = {0, nullptr};
    qf_StrListInit(&names, 0, 0);
    if (ids)
        qf_IntListInit(ids, 0, 0);
    for (FdkObjectId d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC); d; d = FdkGetId(0, d, FDK_P_DOC_NEXT_OPEN)) {
        if (!includeHidden && !isShown(d))
            continue;
        char *name = fullPaths ? pathOf(0, d) : qf_GetFileName(d, "");
        if (name[0]) {
            // A name longer than maxLen loses its first maxLen bytes (and the rest of a character
            // cut there) and takes the prefix in their place.
            int n = static_cast<int>(std::strlen(name));
            if (maxLen > 0 && n > maxLen) {
                int from = maxLen;
                while (from < n && (static_cast<unsigned char>(name[from]) & 0xC0) == 0x80)
                    from++;
                qf_StrDropFirst(&name, from);
                qf_StrPrepend(&name, prefix ? prefix : "");
            }
            qf_StrListAppend(&names, name);
            if (ids)
                qf_IntListPush(ids, static_cast<int>(d));
        }
        qf_StrFree(&name);
    }
    return names;
}

FdkObjectId qf_GetStructureViewDoc(void) {
    FdkObjectId found = 0;
    for (FdkObjectId d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC); d; d = FdkGetId(0, d, FDK_P_DOC_NEXT_OPEN)) {
        char *title = FdkGetString(0, d, FDK_P_DOC_TITLE);
        if (qf_StrIEqual(title, QF_STRUCTURE_VIEW_TITLE))
            found = d;
        qf_StrFree(&title);
    }
    return found;
}

FdkStrings qf_GetOpenDocNameList(int includeDocs, int includeBooks, int excludeStructureView,
                                 int includeHidden, int fileNamesOnly, FdkObjectId excludeId) {
    FdkObjectId structureView = excludeStructureView == 1 ? qf_GetStructureViewDoc() : 0;
    FdkInts ids = qf_GetOpenDocIds(includeDocs, includeBooks, includeHidden, 1);
    FdkStrings names = {0, nullptr};
    qf_StrListInit(&names, 0, 0);
    for (uint32_t i = 0; i < ids.len; i++) {
        FdkObjectId o = static_cast<FdkObjectId>(ids.val[i]);
        if (o == excludeId || (structureView && o == structureView))
            continue;
        char *name = fileNamesOnly ? qf_GetFileName(o, "") : pathOf(0, o);
        if (name[0])
            qf_StrListAppend(&names, name);
        qf_StrFree(&name);
    }
    qf_IntListFree(&ids);
    return names;
}

FdkObjectId qf_GetDocId(const char *text, int partialMatch, int allowBooks) {
    if (qf_StrIsEmpty(text))
        return 0;
    char *wanted = normalized(text);
    // A decimal id names an object only while it is open: outside texts may hold any number.
    // Only a text of digits alone is an id ("67108865.fm" is a name).
    char *end = nullptr;
    unsigned long long value = std::strtoull(wanted, &end, 10);
    bool digitsOnly = std::isdigit(static_cast<unsigned char>(wanted[0])) && end && !*end;
    FdkObjectId number = digitsOnly && value <= 0xFFFFFFFFull ? static_cast<FdkObjectId>(value) : 0;
    if (number && FDK_KIND_OF(number) == FDK_KIND_DOC && qf_IsDocOpen(number)) {
        qf_StrFree(&wanted);
        return number;
    }
    if (number && FDK_KIND_OF(number) == FDK_KIND_BOOK && allowBooks && qf_IsBookOpen(number)) {
        qf_StrFree(&wanted);
        return number;
    }
    FdkInts ids = qf_GetOpenDocIds(1, allowBooks, 1, 1);
    FdkObjectId found = 0;
    for (uint32_t i = 0; i < ids.len && !found; i++) {
        FdkObjectId o = static_cast<FdkObjectId>(ids.val[i]);
        char *own = pathOf(0, o);
        if (!own[0]) {
            qf_StrFree(&own);
            own = FdkGetString(0, o, FDK_P_DOC_TITLE);
        }
        qf_NormalizePath(&own, 0, 0);
        char *name = qf_GetFileName(0, own);
        if (own[0] && (qf_StrIEqual(own, wanted) || qf_StrIEqual(name, wanted) ||
                       (partialMatch && qf_StrFind(own, wanted, 0, 0) >= 0)))
            found = o;
        qf_StrFree(&name);
        qf_StrFree(&own);
    }
    qf_IntListFree(&ids);
    qf_StrFree(&wanted);
    return found;
}

FdkObjectId qf_GetDocByPath(const char *path) {
    return findByPath(path, FDK_P_SESS_FIRST_OPEN_DOC, FDK_P_DOC_NEXT_OPEN, false);
}

FdkObjectId qf_FindOpenDocByPath(const char *path) {
    char *p = qf_StrCopy(path ? path : "");
    FdkObjectId found = 0;
    for (FdkObjectId d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC); d; d = FdkGetId(0, d, FDK_P_DOC_NEXT_OPEN)) {
        char *own = pathOf(0, d);
        if (samePath(own, p))
            found = d;
        qf_StrFree(&own);
    }
    qf_StrFree(&p);
    return found;
}

FdkObjectId qf_GetBookByPath(const char *path) {
    return findByPath(path, FDK_P_SESS_FIRST_OPEN_BOOK, FDK_P_BOOK_NEXT_OPEN, false);
}

// ---------------------------------------------------------------- books and their documents

FdkObjectId qf_GetBookOfDoc(FdkObjectId doc) {
    char *path = doc ? pathOf(0, doc) : qf_StrCopy("");
    FdkObjectId found = 0;
    if (path[0]) {
        for (FdkObjectId b = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_BOOK); b && !found;
             b = FdkGetId(0, b, FDK_P_BOOK_NEXT_OPEN)) {
            for (FdkObjectId c = qf_GetFirstBookComponent(b, FDK_COMP_DOCUMENT); c && !found;
                 c = qf_GetNextBookComponent(b, FDK_COMP_DOCUMENT)) {
                char *cp = pathOf(b, c);
                if (samePath(cp, path))
                    found = b;
                qf_StrFree(&cp);
            }
        }
    }
    qf_StrFree(&path);
    return found;
}

FdkObjectId qf_GetComponentDoc(FdkObjectId book, FdkObjectId component, FdkObjectId element,
                               int openIfClosed, int a, int b, int c, FdkObjectId *root) {
    if (root)
        *root = 0;
    if (!book)
        return 0;
    if (!component && element)
        component = FdkGetId(book, element, FDK_P_ELEM_BOOK_COMPONENT);
    if (component < kIndexLimit) {
        FdkObjectId comp = FdkGetId(0, book, FDK_P_BOOK_FIRST_COMPONENT);
        for (FdkObjectId i = 0; i < component && comp; i++)
            comp = FdkGetId(book, comp, FDK_P_COMP_NEXT_IN_BOOK);
        component = comp;
        if (!component)
            return 0;
    }
    FdkObjectId doc = openDocOfComponent(book, component);
    if (!doc && openIfClosed) {
        char *path = pathOf(book, component);
        doc = qf_OpenDoc(path, 0, 0, a, b, c, a);
        qf_StrFree(&path);
    }
    if (doc && root) {
        *root = qf_GetRootElement(doc, "Main", 0);
        if (!*root)
            *root = FdkGetId(0, doc, FDK_P_DOC_FIRST_FLOW);
    }
    return doc;
}

FdkObjectId qf_GetComponentOfDoc(FdkObjectId book, FdkObjectId doc, const char *path) {
    if (!doc)
        doc = qf_GetDocByPath(path);
    if (!book)
        book = qf_GetBookOfDoc(doc);
    if (!doc || !book)
        return 0;
    char *own = pathOf(0, doc);
    FdkObjectId found = 0;
    for (FdkObjectId c = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT); c && !found;
         c = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT)) {
        char *cp = pathOf(book, c);
        if (samePath(cp, own))
            found = c;
        qf_StrFree(&cp);
    }
    qf_StrFree(&own);
    return found;
}

int qf_AreAllComponentsOpen(FdkObjectId book) {
    for (FdkObjectId c = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT); c;
         c = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT))
        if (!openDocOfComponent(book, c))
            return 0;
    return 1;
}

FdkObjectId qf_GetFirstComponentDoc(FdkObjectId book, int openIfClosed, int skipClosed) {
    if (!book)
        return 0;
    for (FdkObjectId c = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT); c;
         c = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT)) {
        FdkObjectId doc = componentDocOrOpen(book, c, openIfClosed, false);
        if (doc || openIfClosed == 1 || skipClosed == 0)
            return doc;
    }
    return 0;
}

FdkObjectId qf_GetNextComponentDoc(FdkObjectId book, FdkObjectId doc, int openIfClosed, int wrapAround,
                                   int skipClosed) {
    if (!doc)
        return 0;
    if (!book)
        book = qf_GetBookOfDoc(doc);
    if (!book)
        return 0;
    int n = qf_CountBookComponents(book, FDK_COMP_DOCUMENT);
    char *own = pathOf(0, doc);
    int at = -1;
    FdkObjectId c = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT);
    for (int i = 0; i < n && c && at < 0; i++) {
        char *cp = pathOf(book, c);
        if (samePath(cp, own))
            at = i;
        qf_StrFree(&cp);
        if (at < 0)
            c = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT);
    }
    qf_StrFree(&own);
    if (at < 0)
        return 0;
    FdkObjectId cand;
    if (at == n - 1 && wrapAround == 1) {
        cand = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT);
    } else {
        // The walk above stands at the document's component; the next step is the candidate.
        cand = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT);
        for (int i = 0; i < at && cand; i++)
            cand = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT);
        cand = cand ? qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT) : 0;
    }
    bool walkOn = openIfClosed == 0 && skipClosed == 1;
    bool wrapped = false;
    while (true) {
        if (!cand) {
            if (!walkOn || wrapAround != 1 || wrapped)
                return 0;
            wrapped = true;
            cand = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT);
            if (!cand)
                return 0;
        }
        FdkObjectId result = componentDocOrOpen(book, cand, openIfClosed, true);
        if (result == doc)
            return 0;
        if (result || !walkOn)
            return result;
        cand = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT);
    }
}

void qf_ForEachComponentDoc(FdkObjectId book, int includeBook, int saveFirst) {
    FdkObjectId doc = qf_GetFirstComponentDoc(book, 0, 1);
    while (doc) {
        FdkObjectId next = qf_GetNextComponentDoc(book, doc, 0, 0, 1);
        qf_CloseDoc(doc, saveFirst);
        doc = next;
    }
    if (includeBook)
        qf_CloseDoc(book, saveFirst);
}

FdkObjectId qf_OpenBookAndComponents(FdkObjectId book, const char *path) {
    if (!book && !qf_StrIsEmpty(path))
        book = qf_OpenDoc(path, 0, 0, 1, 1, 0, 1);
    if (!book)
        return 0;
    for (FdkObjectId doc = qf_GetFirstComponentDoc(book, 1, 0); doc; doc = qf_GetNextComponentDoc(book, doc, 1, 0, 0)) {
    }
    FdkSetId(0, 0, FDK_P_SESS_ACTIVE_BOOK, book);
    return book;
}

FdkObjectId qf_SaveBook(FdkObjectId book, int saveComponents) {
    FdkObjectId saved = qf_SaveDocAs(book, "", QF_FILE_TYPE_BY_EXTENSION, 1, 0, 0);
    if (!saved || !saveComponents)
        return saved;
    for (FdkObjectId c = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT); c;
         c = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT)) {
        FdkObjectId doc = openDocOfComponent(book, c);
        if (!doc || !qf_SaveDocAs(doc, "", QF_FILE_TYPE_BY_EXTENSION, 1, 0, 0))
            return 0;
    }
    return saved;
}

FdkObjectId qf_SaveDoc(FdkObjectId doc, const char *path) {
    return qf_SaveDocAs(doc, path, QF_FILE_TYPE_BY_EXTENSION, 1, 0, 0);
}

FdkStrings qf_GetComponentPaths(FdkObjectId book) {
    FdkStrings paths = {0, nullptr};
    qf_StrListInit(&paths, 0, 0);
    for (FdkObjectId c = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT); c;
         c = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT)) {
        char *p = pathOf(book, c);
        if (p[0])
            qf_StrListAppend(&paths, p);
        qf_StrFree(&p);
    }
    return paths;
}

FdkObjectId qf_GetDocOfComponent(FdkObjectId book, FdkObjectId component) {
    char *p = pathOf(book, component);
    FdkObjectId doc = qf_GetDocId(p, 0, 1);
    qf_StrFree(&p);
    return doc;
}

FdkObjectId qf_FindDocByTitle(const char *title, int ignored, int substring, int caseSensitive) {
    (void)ignored;
    FdkInts ids = qf_GetOpenDocIds(1, 0, 1, 1);
    FdkObjectId found = 0;
    for (uint32_t i = 0; i < ids.len && !found; i++) {
        FdkObjectId d = static_cast<FdkObjectId>(ids.val[i]);
        char *own = FdkGetString(0, d, FDK_P_DOC_TITLE);
        if (textsEqual(own, title, caseSensitive) ||
            (substring && qf_StrFind(own, title ? title : "", 0, caseSensitive) >= 0))
            found = d;
        qf_StrFree(&own);
    }
    qf_IntListFree(&ids);
    return found;
}

FdkObjectId qf_FindDocByRootTag(const char *tag, int caseSensitive) {
    for (FdkObjectId d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC); d; d = FdkGetId(0, d, FDK_P_DOC_NEXT_OPEN)) {
        FdkObjectId root = qf_GetRootElement(d, "Main", 0);
        if (!root)
            continue;
        char *own = qf_GetElementTag(d, root, 0);
        bool same = textsEqual(own, tag, caseSensitive);
        qf_StrFree(&own);
        if (same)
            return d;
    }
    return 0;
}

FdkObjectId qf_GetElementFromText(FdkObjectId doc, const char *text) {
    FdkObjectId elem = static_cast<FdkObjectId>(std::strtoul(text ? text : "", nullptr, 10));
    if (doc && FdkGetInt(doc, elem, FDK_P_ELEM_TYPE) == 0)
        return 0;
    return elem;
}

FdkObjectId qf_GetNextFlaggedComponentDoc(FdkObjectId book, FdkObjectId after, int firstOpen) {
    bool passed = after == 0;
    for (FdkObjectId c = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT); c;
         c = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT)) {
        char *p = pathOf(book, c);
        FdkObjectId doc = qf_GetDocId(p, 0, 0);
        qf_StrFree(&p);
        if (!doc)
            continue;
        if (firstOpen)
            return doc;
        if (passed && FdkGetInt(book, c, FDK_P_COMP_FLAG_529))
            return doc;
        if (doc == after)
            passed = true;
    }
    return 0;
}

int qf_CloseTaggedDocs(int hiddenOnly, const char *tagText, const char *rootTag) {
    int closed = 0;
    bool again = true;
    while (again) {
        again = false;
        for (FdkObjectId d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC); d; d = FdkGetId(0, d, FDK_P_DOC_NEXT_OPEN)) {
            if (hiddenOnly && isShown(d))
                continue;
            FdkObjectId format = FdkGetNamedObject(d, FDK_KIND_XREF_FORMAT, "QuillfenTag");
            char *text = format ? FdkGetString(d, format, FDK_P_XREF_FORMAT_DEF) : qf_StrCopy("");
            bool tagged = qf_StrEqual(text, tagText ? tagText : "");
            qf_StrFree(&text);
            if (!tagged)
                continue;
            if (!qf_StrIsEmpty(rootTag)) {
                FdkObjectId root = qf_GetRootElement(d, "Main", 0);
                char *own = root ? qf_GetElementTag(d, root, 0) : qf_StrCopy("");
                bool same = qf_StrEqual(own, rootTag);
                qf_StrFree(&own);
                if (!same)
                    continue;
            }
            if (FdkClose(d, 1) == 0) {
                closed++;
                again = true;
                break;
            }
        }
    }
    return closed;
}

// ---------------------------------------------------------------- a book copied into a folder

namespace {

// What a book copy did to one document of the book, so that a copy that fails can be taken back.
struct CopiedDoc {
    FdkObjectId doc = 0;
    std::string oldPath, newPath;
    std::string previous; // the file that was at newPath before, kept aside; empty when there was none
    bool openedHere = false; // opened by the copy (it was closed before)
    bool shown = false;
    bool modified = false; // unsaved changes before the copy
    enum { UNTOUCHED, CHANGED, MOVED, CLOSED } state = UNTOUCHED;
    std::vector<std::pair<FdkObjectId, std::string>> xrefs; // sources as they were, when CHANGED
};

CopiedDoc *copiedDocOf(std::vector<CopiedDoc> &docs, FdkObjectId doc) {
    for (CopiedDoc &c : docs)
        if (c.doc == doc)
            return &c;
    return nullptr;
}

// Where a component's document goes in a book copied into a folder, relative to that folder.
// The copy keeps the book's layout: a document in the book's folder or below it keeps its path
// relative to that folder ("a\Chapter.fm" and "b\Chapter.fm" stay two files). A document beside
// the book's folder goes below the copy's folder by its path beneath the nearest folder it shares
// with the book ("..\common\X.fm" lands at "common\X.fm"), one on another drive or share by
// its path without the drive ("D:\shared\X.fm" at "shared\X.fm") or the server
// ("\\server\docs\X.fm" at "docs\X.fm"). Nothing goes outside the copy's folder.
std::string placeInCopy(const char *bookPath, const char *componentPath) {
    char *book = normalized(bookPath), *path = normalized(componentPath);
    char *rel = qf_StrCopy("");
    if (!qf_GetRelativePath(book, 0, path, &rel, 1)) {
        qf_StrAssign(&rel, path);
        qf_StripPathRoot(&rel);
    }
    std::string place = rel;
    while (!place.empty() && place[0] == '\\')
        place.erase(0, 1);
    while (place.rfind("..\\", 0) == 0)
        place.erase(0, 3);
    if (place.empty()) { // no name left below a root: the file name
        char *name = qf_GetFileName(0, path);
        place = name;
        qf_StrFree(&name);
    }
    qf_StrFree(&book);
    qf_StrFree(&path);
    qf_StrFree(&rel);
    return place;
}

// The place, or when another document took it already, the place with a number before the
// file name's extension ("X (2).fm"), so that no two documents of the copy share a file.
std::string unusedPlace(std::unordered_map<std::string, std::string> &used, const std::string &place,
                        const std::string &source) {
    std::string candidate = place;
    size_t name = place.rfind('\\') == std::string::npos ? 0 : place.rfind('\\') + 1;
    size_t dot = place.rfind('.');
    if (dot == std::string::npos || dot <= name)
        dot = place.size();
    for (int n = 2;; n++) {
        auto it = used.find(pathKey(candidate.c_str()));
        if (it == used.end()) {
            used.emplace(pathKey(candidate.c_str()), source);
            return candidate;
        }
        if (it->second == source)
            return candidate;
        candidate = place.substr(0, dot) + " (" + std::to_string(n) + ")" + place.substr(dot);
    }
}

// The file of each document component in a copy of the book into the folder (dir, with a
// trailing separator), in cursor order: the book file takes its name first, then each component
// its place, left-out components included (cross-references into them point there).
std::vector<std::string> placesInFolder(FdkObjectId book, const char *bookPath, const char *dir) {
    std::unordered_map<std::string, std::string> used; // the files of the copy: whose they are
    char *bookName = qf_GetFileName(book, "");
    unusedPlace(used, bookName, pathKey(bookPath));
    qf_StrFree(&bookName);
    std::vector<std::string> places;
    for (FdkObjectId c = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT); c;
         c = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT)) {
        char *path = pathOf(book, c);
        places.push_back(std::string(dir) + unusedPlace(used, placeInCopy(bookPath, path), pathKey(path)));
        qf_StrFree(&path);
    }
    return places;
}

// Makes the folders between the copy's folder and the file that are not there yet, noting each
// one made; false when one cannot be made.
bool makeFoldersFor(const std::string &dir, const std::string &target, std::vector<std::string> &made) {
    for (size_t at = target.find('\\', dir.size()); at != std::string::npos; at = target.find('\\', at + 1)) {
        std::string folder = target.substr(0, at);
        if (qf_FolderExists(folder.c_str()))
            continue;
        if (!qf_CreateFolder(folder.c_str()))
            return false;
        made.push_back(folder);
    }
    return true;
}

void reopen(const CopiedDoc &c) {
    if (!c.openedHere)
        qf_OpenDoc(c.oldPath.c_str(), 0, 0, 1, 0, c.shown ? 0 : 1, 1);
}

// Puts the session and the folder back as they were before a copy that failed: each document
// the copy saved into the folder is closed there, its file there taken back (an earlier file of
// that name put back) and the document opened again from its own file; a document whose
// cross-references were re-pointed is opened again from its file too; a left-out document the
// copy closed is opened again; what the copy opened is closed. A document that had unsaved
// changes keeps them, so they are not lost: saved into the folder, it stays open there with its
// file; not yet saved, it stays open with its cross-references put back.
void takeBackDocs(std::vector<CopiedDoc> &docs) {
    for (size_t i = docs.size(); i-- > 0;) {
        CopiedDoc &c = docs[i];
        switch (c.state) {
        case CopiedDoc::MOVED:
            if (c.modified)
                break;
            FdkClose(c.doc, 1);
            if (c.previous.empty())
                qf_CloseAndDeleteFile(0, c.newPath.c_str());
            else
                plat_RenameFile(c.previous.c_str(), c.newPath.c_str());
            c.previous.clear();
            reopen(c);
            break;
        case CopiedDoc::CHANGED:
            if (c.modified) {
                for (const auto &x : c.xrefs)
                    FdkSetString(c.doc, x.first, FDK_P_XREF_FILE, x.second.c_str());
                break;
            }
            FdkClose(c.doc, 1);
            reopen(c);
            break;
        case CopiedDoc::CLOSED: reopen(c); break;
        case CopiedDoc::UNTOUCHED:
            if (c.openedHere)
                FdkClose(c.doc, 1);
            break;
        }
    }
}

} // namespace

char *qf_FindBookCopyClash(FdkObjectId book, const char *folder) {
    if (!book)
        return nullptr;
    char *dir = qf_StrCopy(folder ? folder : "");
    qf_NormalizePath(&dir, 0, 1);
    char *bookPath = pathOf(0, book);
    // The book's files, by the key the host's comparison gives them.
    std::unordered_map<std::string, std::string> own;
    auto addOwn = [&own](const char *path) {
        char *p = normalized(path);
        if (p[0])
            own.emplace(pathKey(p), p);
        qf_StrFree(&p);
    };
    addOwn(bookPath);
    for (FdkObjectId c = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT); c;
         c = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT)) {
        char *path = pathOf(book, c);
        addOwn(path);
        qf_StrFree(&path);
    }
    // The files the copy writes: the book file, then each component's.
    char *bookName = qf_GetFileName(book, "");
    std::vector<std::string> written{std::string(dir) + bookName};
    qf_StrFree(&bookName);
    for (std::string &place : placesInFolder(book, bookPath, dir))
        written.push_back(std::move(place));
    char *clash = nullptr;
    for (size_t i = 0; i < written.size() && !clash; i++) {
        auto it = own.find(pathKey(written[i].c_str()));
        if (it != own.end())
            clash = qf_StrCopy(it->second.c_str());
    }
    qf_StrFree(&bookPath);
    qf_StrFree(&dir);
    return clash;
}

FdkObjectId qf_SaveBookToFolder(FdkObjectId book, const char *folder, char **outPath, int deleteLeftOut,
                                int redirectAll) {
    qf_lastError = 0;
    qf_userAborted = 0;
    auto fail = [&](int code, const char *path) -> FdkObjectId {
        qf_lastError = code;
        if (code != QF_ERR_INDEX)
            qf_userAborted = 1;
        if (path && outPath)
            qf_StrAssign(outPath, path);
        return 0;
    };
    if (!book)
        return fail(QF_ERR_NO_DOC, nullptr);
    if (!qf_FolderExists(folder))
        return fail(QF_ERR_FOLDER, nullptr);
    // A copy that would write over a file of the book itself is no copy: refused before anything.
    if (char *clash = qf_FindBookCopyClash(book, folder)) {
        fail(QF_ERR_FOLDER, clash);
        qf_StrFree(&clash);
        return 0;
    }
    char *dir = qf_StrCopy(folder);
    qf_NormalizePath(&dir, 0, 1);
    FdkStrings oldPaths = {0, nullptr}, newPaths = {0, nullptr};
    qf_StrListInit(&oldPaths, 0, 0);
    qf_StrListInit(&newPaths, 0, 0);
    char *oldBookPath = pathOf(0, book);
    char *newBookPath = nullptr;
    FdkObjectId result = 0;
    FdkObjectId source = 0;
    std::vector<CopiedDoc> copied; // the documents of the components the copy takes
    std::vector<std::string> places; // per component: its file in the folder, also when left out
    std::vector<std::string> layout = placesInFolder(book, oldBookPath, dir);
    std::vector<std::string> madeFolders; // folders the copy made below the folder

    // First pass: where each component's document goes.
    bool ok = true;
    for (FdkObjectId c = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT);
         c && ok && places.size() < layout.size(); c = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT)) {
        if (qf_CheckUserCancel("")) {
            ok = false;
            break;
        }
        char *mark = FdkGetString(book, c, FDK_P_COMP_MARK);
        char *path = pathOf(book, c);
        std::string place = layout[places.size()];
        if (qf_StrIEqual(mark, QF_LEFT_OUT_MARK)) {
            qf_StrListAppend(&oldPaths, path);
            qf_StrListAppend(&newPaths, QF_LEFT_OUT_MARK);
            places.push_back(place);
        } else {
            FdkObjectId doc = openDocOfComponent(book, c);
            bool openedHere = !doc;
            if (!doc)
                doc = qf_OpenDoc(path, 0, 0, 1, 0, 0, 1);
            if (!doc) {
                fail(QF_ERR_COMPONENT_OPEN, path);
                ok = false;
            } else {
                // A document the book names twice goes to one file.
                const CopiedDoc *before = copiedDocOf(copied, doc);
                const char *target = before ? before->newPath.c_str() : place.c_str();
                qf_StrListAppend(&oldPaths, path);
                qf_StrListAppend(&newPaths, target);
                places.push_back(target);
                if (!before) {
                    CopiedDoc d;
                    d.doc = doc;
                    char *own = pathOf(0, doc);
                    d.oldPath = own;
                    qf_StrFree(&own);
                    d.newPath = target;
                    d.openedHere = openedHere;
                    d.shown = isShown(doc);
                    d.modified = FdkGetInt(0, doc, FDK_P_DOC_MODIFIED) != 0;
                    copied.push_back(d);
                }
            }
        }
        qf_StrFree(&mark);
        qf_StrFree(&path);
    }

    // The book: saved into the folder (which moves the open book there), then reopened from its
    // old path as the source of the documents. Until every document is copied the book file
    // there names the source's documents: when the copy fails it is taken back (a file of that
    // name from before, such as an earlier copy, is put back as it was).
    FdkObjectId newBook = 0;
    std::string previous;
    bool bookWritten = false;
    if (ok) {
        char *name = qf_GetFileName(book, "");
        newBookPath = folderPlus(dir, name);
        qf_StrFree(&name);
        if (qf_FileExists(newBookPath)) {
            char *kept = qf_KeptAsidePath(newBookPath);
            previous = kept;
            qf_StrFree(&kept);
            if (!qf_CopyFile(newBookPath, previous.c_str())) {
                fail(QF_ERR_BOOK_REOPEN, newBookPath);
                ok = false;
                previous.clear();
            }
        }
    }
    if (ok) {
        FdkErrno = 0;
        newBook = qf_SaveDocAs(book, newBookPath, QF_FILE_TYPE_BY_EXTENSION, 1, 0, 0);
        bool failed = !newBook || FdkErrno != 0;
        if (!failed) {
            char *saved = pathOf(0, newBook);
            failed = samePath(saved, oldBookPath) ||
                     (!std::strstr(newBookPath, "..") && !samePath(saved, newBookPath));
            qf_StrFree(&saved);
        }
        bookWritten = newBook != 0;
        if (failed) {
            fail(QF_ERR_BOOK_REOPEN, newBookPath);
            ok = false;
        }
    }
    if (ok) {
        source = qf_OpenDoc(oldBookPath, 0, 0, 1, 1, 0, 1);
        if (!source) {
            fail(QF_ERR_BOOK_REOPEN, oldBookPath);
            ok = false;
        }
    }

    // Second pass: each document re-pointed and saved into the folder, the new book's component
    // pointed at it.
    if (ok) {
        std::unordered_map<std::string, uint32_t> oldIndex;
        for (uint32_t i = oldPaths.len; i-- > 0;)
            oldIndex[pathKey(oldPaths.val[i])] = i;
        uint32_t i = 0;
        FdkObjectId sc = qf_GetFirstBookComponent(source, FDK_COMP_DOCUMENT);
        FdkObjectId nc = qf_GetFirstBookComponent(newBook, FDK_COMP_DOCUMENT);
        for (; sc && nc && i < newPaths.len && ok; i++) {
            if (qf_CheckUserCancel("")) {
                ok = false;
                break;
            }
            FdkObjectId doc = openDocOfComponent(source, sc);
            if (!doc) {
                fail(QF_ERR_INDEX, nullptr);
                ok = false;
                break;
            }
            CopiedDoc *done = copiedDocOf(copied, doc);
            char *name = qf_GetFileName(doc, "");
            showCopyProgress(name);
            qf_StrFree(&name);
            const char *target = newPaths.val[i];
            if (qf_StrEqual(target, QF_LEFT_OUT_MARK)) {
                FdkSetString(newBook, nc, FDK_P_COMP_MARK, QF_LEFT_OUT_MARK);
                // A left-out document with unsaved edits stays open, so the edits are not lost.
                if (FdkGetInt(0, doc, FDK_P_DOC_MODIFIED) == 0) {
                    if (!done) {
                        CopiedDoc d;
                        d.doc = doc;
                        d.oldPath = oldPaths.val[i];
                        d.shown = isShown(doc);
                        copied.push_back(d);
                        done = &copied.back();
                    }
                    FdkClose(doc, 1);
                    done->state = CopiedDoc::CLOSED;
                }
            } else {
                if (done)
                    done->state = CopiedDoc::CHANGED;
                for (FdkObjectId x = FdkGetId(0, doc, FDK_P_DOC_FIRST_XREF); x; x = FdkGetId(doc, x, FDK_P_XREF_NEXT)) {
                    char *src = FdkGetString(doc, x, FDK_P_XREF_FILE);
                    char *to = nullptr;
                    if (src[0]) {
                        auto it = oldIndex.find(pathKey(src));
                        if (it != oldIndex.end()) {
                            // its file in the copy; for a left-out document, where it would be
                            to = qf_StrCopy(places[it->second].c_str());
                        } else if (redirectAll) {
                            char *fileName = qf_GetFileName(0, src);
                            to = folderPlus(dir, fileName);
                            qf_StrFree(&fileName);
                        }
                    }
                    if (to && done)
                        done->xrefs.emplace_back(x, src);
                    if (to)
                        FdkSetString(doc, x, FDK_P_XREF_FILE, to);
                    qf_StrFree(&to);
                    qf_StrFree(&src);
                }
                if (!makeFoldersFor(dir, target, madeFolders)) {
                    fail(QF_ERR_COMPONENT_SAVE, nullptr);
                    ok = false;
                    break;
                }
                // A file of that name from before (an earlier copy) is kept aside until the copy is done.
                std::string previous;
                if (qf_FileExists(target)) {
                    char *kept = qf_KeptAsidePath(target);
                    previous = kept;
                    qf_StrFree(&kept);
                    if (!qf_CopyFile(target, previous.c_str())) {
                        fail(QF_ERR_COMPONENT_SAVE, nullptr);
                        ok = false;
                        break;
                    }
                }
                if (!qf_SaveDocAs(doc, target, QF_FILE_TYPE_BY_EXTENSION, 1, 0, 1)) {
                    if (!previous.empty())
                        qf_CloseAndDeleteFile(0, previous.c_str());
                    fail(QF_ERR_COMPONENT_SAVE, nullptr);
                    ok = false;
                    break;
                }
                if (done) {
                    done->state = CopiedDoc::MOVED;
                    done->previous = previous;
                }
                // A component the host would not re-point (a path it refuses as a text) would
                // leave the copied book naming the source's document: the copy fails instead.
                FdkSetString(newBook, nc, FDK_P_DOC_PATH, target);
                char *pointed = pathOf(newBook, nc);
                bool moved = samePath(pointed, target);
                qf_StrFree(&pointed);
                if (!moved) {
                    fail(QF_ERR_COMPONENT_SAVE, nullptr);
                    ok = false;
                    break;
                }
            }
            sc = qf_GetNextBookComponent(source, FDK_COMP_DOCUMENT);
            nc = qf_GetNextBookComponent(newBook, FDK_COMP_DOCUMENT);
        }
    }

    if (ok) {
        if (source != newBook)
            FdkClose(source, 1);
        if (deleteLeftOut == 1) {
            FdkObjectId c = qf_GetFirstBookComponent(newBook, FDK_COMP_DOCUMENT);
            while (c) {
                char *mark = FdkGetString(newBook, c, FDK_P_COMP_MARK);
                FdkObjectId next = qf_GetNextBookComponent(newBook, FDK_COMP_DOCUMENT);
                if (qf_StrIEqual(mark, QF_LEFT_OUT_MARK))
                    FdkDeleteObject(newBook, c);
                qf_StrFree(&mark);
                c = next;
            }
        }
        // The book file in the folder names the copies now, not the source's documents, even
        // when the caller closes the copy without saving (a cancelled or failed filter).
        FdkErrno = 0;
        if (!qf_SaveDoc(newBook, "") || FdkErrno != 0) {
            fail(QF_ERR_BOOK_REOPEN, newBookPath);
            ok = false;
        } else {
            result = newBook;
        }
    }
    for (CopiedDoc &c : copied)
        if (ok && !c.previous.empty())
            qf_CloseAndDeleteFile(0, c.previous.c_str());
    if (!ok) {
        // The session as it was: the documents back at their own files, the book that the save
        // moved into the folder closed there and the user's book open from its own file.
        takeBackDocs(copied);
        char *at = newBook ? pathOf(0, newBook) : nullptr;
        if (at && !samePath(at, oldBookPath)) {
            if (!source || !qf_GetOpenObjectKind(0, source))
                source = qf_OpenDoc(oldBookPath, 0, 0, 1, 1, 0, 1);
            // without the user's book open from its file, the moved one stays rather than none
            if (source && newBook != source)
                FdkClose(newBook, 1);
        }
        qf_StrFree(&at);
    }
    if (!ok && bookWritten && !samePath(newBookPath, oldBookPath)) {
        if (previous.empty())
            qf_CloseAndDeleteFile(0, newBookPath);
        else
            plat_RenameFile(previous.c_str(), newBookPath);
    } else if (!previous.empty()) {
        qf_CloseAndDeleteFile(0, previous.c_str());
    }
    // The folders the copy made go again with it (an emptied folder is removed; one that holds
    // something else stays).
    for (size_t i = madeFolders.size(); !ok && i-- > 0;)
        qf_CloseAndDeleteFile(0, madeFolders[i].c_str());
    qf_StrListFree(&oldPaths);
    qf_StrListFree(&newPaths);
    qf_StrFree(&oldBookPath);
    qf_StrFree(&newBookPath);
    qf_StrFree(&dir);
    return result;
}
