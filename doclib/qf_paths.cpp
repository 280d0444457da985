// Path texts and folders.
#include "qf_paths.h"

#include <cstring>

#include "../foundation/qf_strings.h"
#include "../host/fdk_base.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_props_doc.h"

namespace {

// The object's path, or a copy of the given text.
char *pathOf(FdkObjectId docOrBook, const char *path) {
    // A null path with no object gives an empty copy, so callers always get an allocated string to
    // free.
    return docOrBook ? FdkGetString(0, docOrBook, FDK_P_DOC_PATH) : qf_StrCopy(path ? path : "");
}

} // namespace

// Allocates n + 2 bytes because the output is never longer than the input, plus one trailing
// separator and the terminator. Leading separators are all kept as backslashes, and inner runs of
// separators collapse to one. For example, "//srv/a//b/" becomes "\\srv\a\b". A path of separators
// only, such as "//", becomes "".
void qf_NormalizePath(char **path, int forwardSlashes, int addTrailingSeparator) {
    if (!path)
        return;
    const char *in = *path ? *path : "";
    size_t n = std::strlen(in);
    char *out = static_cast<char *>(FdkAlloc(n + 2));
    size_t lead = 0;
    while (lead < n && (in[lead] == '\\' || in[lead] == '/'))
        lead++;
    size_t k = 0;
    for (size_t i = 0; i < lead; i++)
        out[k++] = '\\';
    for (size_t i = lead; i < n; i++) {
        char c = in[i] == '/' ? '\\' : in[i];
        if (c == '\\' && k > lead && out[k - 1] == '\\')
            continue;
        out[k++] = c;
    }
    while (k > 0 && out[k - 1] == '\\')
        k--;
    if (forwardSlashes)
        for (size_t i = 0; i < k; i++)
            if (out[i] == '\\')
                out[i] = '/';
    if (addTrailingSeparator)
        out[k++] = forwardSlashes ? '/' : '\\';
    out[k] = '\0';
    qf_StrFree(path);
    *path = out;
}

// A blank path gives "". Otherwise the text after the last backslash of the normalized path is
// returned, as a new string.
char *qf_GetFileName(FdkObjectId docOrBook, const char *path) {
    char *p = pathOf(docOrBook, path);
    qf_StrTrim(&p);
    if (qf_StrIsEmpty(p)) {
        qf_StrAssign(&p, "");
        return p;
    }
    qf_NormalizePath(&p, 0, 0);
    const char *slash = std::strrchr(p, '\\');
    if (slash) {
        char *name = qf_StrCopy(slash + 1);
        qf_StrFree(&p);
        return name;
    }
    return p;
}

// A backslash is looked for first, and a slash only when there is none. For example, "C:\a\b.txt"
// gives "C:\a\", or "C:\a" with noTrailingSeparator. An empty path gives a copy of
// QF_ERROR_SENTINEL, and a path with no separator gives nullptr.
char *qf_GetFolder(FdkObjectId docOrBook, const char *path, int noTrailingSeparator) {
    char *p = pathOf(docOrBook, path);
    if (qf_StrIsEmpty(p)) {
        qf_StrAssign(&p, QF_ERROR_SENTINEL);
        return p;
    }
    const char *sep = std::strrchr(p, '\\');
    if (!sep)
        sep = std::strrchr(p, '/');
    if (!sep) {
        qf_StrFree(&p);
        return nullptr;
    }
    int end = static_cast<int>(sep - p) + (noTrailingSeparator ? 0 : 1);
    char *folder = qf_StrSubstring(p, 0, end);
    qf_StrFree(&p);
    return folder;
}

// Returns 1 only when a part was cut off, for example "C:\a\b" to "C:\a". A path ending in a
// backslash is handed back unchanged with 0, and a path with no backslash gives "".
int qf_GetParentFolder(const char *path, char **out) {
    const char *p = path ? path : "";
    const char *slash = std::strrchr(p, '\\');
    if (!slash) {
        qf_StrAssign(out, "");
        return 0;
    }
    if (slash[1] == '\0') {
        qf_StrAssign(out, p);
        return 0;
    }
    char *parent = qf_StrSubstring(p, 0, static_cast<int>(slash - p));
    qf_StrFree(out);
    *out = parent;
    return 1;
}

// The base folder is the document's folder, the folder of base when baseIsFile is set, or base
// itself. Each leading "..\" climbs one folder. For example, "..\x\y.txt" against "C:\a\b" gives
// "C:\a\x\y.txt". Up to five trailing and five leading backslashes are trimmed so the join has a
// single one.
void qf_MakeAbsolutePath(const char *relative, FdkObjectId doc, const char *base, char **out,
                         int baseIsFile) {
    char *folder = nullptr;
    if (doc)
        folder = qf_GetFolder(doc, "", 1);
    else if (baseIsFile)
        folder = qf_GetFolder(0, base, 1);
    else
        folder = qf_StrCopy(base ? base : "");
    if (qf_StrIsEmpty(folder)) {
        qf_StrFree(&folder);
        qf_StrAssign(out, "");
        return;
    }
    char *rel = qf_StrCopy(relative ? relative : "");
    for (char *c = rel; *c; c++)
        if (*c == '/')
            *c = '\\';
    while (std::strncmp(rel, "..\\", 3) == 0) {
        qf_StrDropFirst(&rel, 3);
        char *parent = nullptr;
        qf_GetParentFolder(folder, &parent);
        qf_StrFree(&folder);
        folder = parent;
    }
    size_t fl = std::strlen(folder);
    for (int i = 0; i < 5 && fl > 0 && folder[fl - 1] == '\\'; i++)
        folder[--fl] = '\0';
    int drop = 0;
    while (drop < 5 && rel[drop] == '\\')
        drop++;
    size_t size = fl + std::strlen(rel + drop) + 2;
    char *result = static_cast<char *>(FdkAlloc(size));
    FdkSprintf(result, size, "%s\\%s", folder, rel + drop);
    qf_StrFree(&folder);
    qf_StrFree(&rel);
    qf_StrFree(out);
    *out = result;
}

// A folder counts as existing when it can be opened as a directory; the handle is closed at once.
int qf_FolderExists(const char *path) {
    if (qf_StrIsEmpty(path))
        return 0;
    FdkFilePath *fp = FdkPathToFilePath(path);
    if (!fp)
        return 0;
    FdkDirHandle *dir = FdkOpenDir(fp);
    FdkFreeFilePath(fp);
    if (!dir)
        return 0;
    FdkCloseDir(dir);
    return 1;
}
