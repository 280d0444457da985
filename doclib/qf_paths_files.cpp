// Paths, folders and text files.
#include "qf_paths_files.h"

#include <cstring>
#include <string>
#include <vector>

#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../foundation/qf_translate.h"
#include "../host/fdk_base.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_props.h"
#include "../host/fdk_ui.h"
#include "../host/platform.h"
#include "qf_walk.h"

namespace {

// Turns a null C string into "", so callers never build a std::string from null.
std::string str(const char *s) { return s ? s : ""; }

// A null out pointer is ignored, so callers may pass null when they do not want the text.
void setOut(char **out, const std::string &text) {
    if (out)
        qf_StrAssign(out, text.c_str());
}

// Compares without regard to case through FdkStrICmp. Path equality in this file is therefore
// case-insensitive.
bool iequal(const std::string &a, const std::string &b) { return FdkStrICmp(a.c_str(), b.c_str()) == 0; }

std::string slashesToBackslashes(std::string s) {
    for (char &c : s)
        if (c == '/')
            c = '\\';
    return s;
}

// Takes off at most one separator, so "C:\a\\" becomes "C:\a\". A slash counts only when alsoSlash
// is set.
std::string dropOneTrailing(std::string s, bool alsoSlash) {
    if (!s.empty() && (s.back() == '\\' || (alsoSlash && s.back() == '/')))
        s.pop_back();
    return s;
}

// The path of a document or book (property 20), or the given path.
std::string pathOf(FdkObjectId obj, const char *path) {
    if (!obj)
        return str(path);
    // The host string is copied into the std::string and then freed.
    char *p = FdkGetString(0, obj, FDK_P_NAME);
    std::string out = p;
    FdkFreeString(p);
    return out;
}

// Works on a host-allocated copy, because qf_NormalizePath frees and replaces the string it is
// given.
std::string normalized(const std::string &path, int forward = 0, int trailing = 0) {
    char *p = FdkStrCopy(path.c_str());
    qf_NormalizePath(&p, forward, trailing);
    std::string out = p;
    FdkFreeString(p);
    return out;
}

// The last component of a path: the text after its last backslash.
std::string lastComponent(const std::string &path) {
    size_t at = path.rfind('\\');
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Both extension forms of a path's last component ("" when it has no "."), for list tests.
bool extensionInList(const std::string &path, const FdkStrings *list) {
    char *with = qf_GetFileExtension(0, path.c_str(), 1);
    char *without = qf_GetFileExtension(0, path.c_str(), 0);
    // A list entry matches with or without its dot. For example, "doc" or ".doc" both match
    // "a.doc". A name without an extension never matches, so it fails an include test and passes
    // an exclude test.
    bool found = with[0] && (qf_StrListIndexOf(list, with, 0) >= 0 || qf_StrListIndexOf(list, without, 0) >= 0);
    FdkFreeString(with);
    FdkFreeString(without);
    return found;
}

// Entries without a leading dot get one, so "txt" matches "a.txt" but not "atxt". Empty entries
// are skipped.
bool endsWithAnyExtension(const std::string &path, const FdkStrings *extensions, int caseSensitive) {
    for (uint32_t i = 0; i < extensions->len; i++) {
        std::string ext = str(extensions->val[i]);
        if (ext.empty())
            continue;
        if (ext[0] != '.')
            ext = "." + ext;
        if (qf_StrEndsWith(path.c_str(), ext.c_str(), caseSensitive))
            return true;
    }
    return false;
}

// The names of a folder's entries; false when it cannot be listed.
bool readFolder(const std::string &folder, FdkStrings *names) {
    *names = FdkStrings{0, nullptr};
    FdkFilePath *fp = FdkPathToFilePath(folder.c_str());
    if (!fp)
        return false;
    FdkDirHandle *dir = FdkOpenDir(fp);
    FdkFreeFilePath(fp);
    if (!dir)
        return false;
    // Each name from the host is appended to the list as a copy and then freed.
    while (char *name = FdkReadDir(dir)) {
        qf_StrListAppend(names, name);
        FdkFreeString(name);
    }
    FdkCloseDir(dir);
    return true;
}

// 0 when the path cannot be converted. Callers test the FDK_PATH_IS_FOLDER and FDK_PATH_IS_FILE
// bits, and take 0 to mean nothing is there.
int statusOf(const std::string &path) {
    FdkFilePath *fp = FdkPathToFilePath(path.c_str());
    if (!fp)
        return 0;
    int status = FdkGetFilePathStatus(fp);
    FdkFreeFilePath(fp);
    return status;
}

// Writes bytes to an open channel; false when not all of them were written.
bool writeAll(FdkChannel *ch, const char *bytes, size_t n) {
    // An empty write succeeds without calling the host. Otherwise the byte count must match
    // exactly.
    return n == 0 || FdkWriteChannel(bytes, 1, n, ch) == n;
}

bool deleteFile(const std::string &path) {
    FdkFilePath *fp = FdkPathToFilePath(path.c_str());
    if (!fp)
        return false;
    int rc = FdkDeleteFile(fp);
    FdkFreeFilePath(fp);
    return rc == 0;
}

// The parts of a path (its leading separators taken off, lead of them) joined by single
// backslashes, with "." parts dropped and each ".." taking the part before it away, so that two
// names of one file compare equal. The root stays: a drive ("C:"), or the server and share of a
// network path; ".." at the root is dropped, and a relative path keeps the ".." it starts with.
std::string withoutDotParts(const std::string &rest, size_t lead) {
    // Examples: "C:\a\.\b\..\c" gives "C:\a\c". "..\..\a\..\b" (relative, so lead 0) gives
    // "..\..\b". "srv\share\..\x" with lead 2 gives "srv\share\x", because the share is root.
    // "a\..\..\b" with lead 1 gives "b".
    std::vector<std::string> parts;
    size_t root = 0; // the parts no ".." takes away
    for (size_t start = 0; start <= rest.size();) {
        size_t end = rest.find('\\', start);
        if (end == std::string::npos)
            end = rest.size();
        std::string part = rest.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (parts.empty() && lead == 0 && part.size() >= 2 && part[1] == ':')
            root = 1;
        if (part == ".." && parts.size() > root && parts.back() != "..")
            parts.pop_back();
        else if (part != ".." || (lead == 0 && root == 0 && (parts.empty() || parts.back() == "..")))
            parts.push_back(part);
        // For a network path (two or more leading separators), root grows with the first two
        // parts, the server and then the share. No ".." can remove them.
        if (lead >= 2 && root < 2 && parts.size() > root)
            root = parts.size();
    }
    std::string out;
    for (const std::string &part : parts)
        out += (out.empty() ? "" : "\\") + part;
    return out;
}

} // namespace

// ---- path texts

void qf_NormalizePath(char **path, int forwardSlashes, int addTrailingSeparator) {
    // Unlike a plain separator swap, this also resolves "." and ".." parts, and empty parts
    // vanish. For example, "C:/a//./b/../c/" gives "C:\a\c". The leading separators are counted
    // and put back in front, so "\\srv\..." stays a network path. A text of separators only
    // becomes "".
    if (!path)
        return;
    std::string p = slashesToBackslashes(str(*path));
    size_t lead = 0;
    while (lead < p.size() && p[lead] == '\\')
        lead++;
    p.erase(0, lead);
    p = std::string(lead, '\\') + withoutDotParts(p, lead);
    while (!p.empty() && p.back() == '\\')
        p.pop_back();
    if (forwardSlashes)
        for (char &c : p)
            if (c == '\\')
                c = '/';
    if (addTrailingSeparator)
        p += forwardSlashes ? '/' : '\\';
    qf_StrAssign(path, p.c_str());
}

// Because the path is normalized first, "C:\a\b\" gives "b" and "a/b/../c.txt" gives "c.txt". A
// blank path returns the emptied copy.
char *qf_GetFileName(FdkObjectId obj, const char *path) {
    char *p = FdkStrCopy(pathOf(obj, path).c_str());
    qf_StrTrim(&p);
    if (!p[0]) {
        return p;
    }
    qf_NormalizePath(&p, 0, 0);
    std::string name = lastComponent(p);
    FdkFreeString(p);
    return FdkStrCopy(name.c_str());
}

// Unlike qf_GetFileName, the path is not normalized, so "C:\a/b.txt" is cut at its backslash and
// gives "C:\".
char *qf_GetFolder(FdkObjectId obj, const char *path, int noTrailingSeparator) {
    std::string p = pathOf(obj, path);
    if (p.empty())
        return FdkStrCopy(QF_ERROR_SENTINEL);
    size_t at = p.rfind('\\');
    if (at == std::string::npos)
        at = p.rfind('/');
    if (at == std::string::npos)
        return nullptr;
    return FdkStrCopy(p.substr(0, noTrailingSeparator ? at : at + 1).c_str());
}

// For example, "x.tar.gz" gives ".gz" or "gz", "name." gives "." or "", and "C:\a.b\c" gives "".
char *qf_GetFileExtension(FdkObjectId obj, const char *path, int withDot) {
    std::string p = pathOf(obj, path);
    // Only the last component can carry an extension: a dot in a folder name is not one.
    size_t sep = p.find_last_of("\\/");
    size_t dot = p.rfind('.');
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return FdkStrCopy("");
    return FdkStrCopy(p.substr(withDot ? dot : dot + 1).c_str());
}

int qf_GetParentFolder(const char *path, char **out) {
    // The path is copied before out is written. Callers may therefore pass the same string as path
    // and out, as qf_CountLevelsUp does.
    std::string p = str(path);
    size_t at = p.rfind('\\');
    if (at == std::string::npos) {
        setOut(out, "");
        return 0;
    }
    if (at + 1 == p.size()) {
        setOut(out, p);
        return 0;
    }
    setOut(out, p.substr(0, at));
    return 1;
}

// Climbs pathA one parent at a time until it equals folderB. For example, "C:\a\b\c" against
// "C:\a" gives 2. The result is -1 when the climb stops first (no backslash is left) or after
// 10000 steps.
int qf_CountLevelsUp(const char *pathA, const char *folderB) {
    std::string b = dropOneTrailing(str(folderB), false);
    char *cur = FdkStrCopy(dropOneTrailing(str(pathA), false).c_str());
    int levels = -1;
    for (int n = 0; n < 10000; n++) {
        if (iequal(cur, b)) {
            levels = n;
            break;
        }
        if (!qf_GetParentFolder(cur, &cur))
            break;
    }
    FdkFreeString(cur);
    return levels;
}

void qf_GetPathTail(const char *prefix, const char *path, char **out) {
    // With an empty prefix or path, out is left untouched. The prefix is not compared with the
    // path; only its length is used to cut.
    if (qf_StrIsEmpty(prefix) || qf_StrIsEmpty(path))
        return;
    size_t n = std::strlen(prefix), m = std::strlen(path);
    setOut(out, std::string(path + (n < m ? n : m))); // a prefix longer than the path leaves ""
}

// When to is an ancestor of from, the result is just "..\" repeated. Otherwise to climbs until it
// reaches a folder that from also lies below. For example, from "C:\a\b" to "C:\a\x\y" meets at
// "C:\a" and gives "..\x\y". Equal folders give "" with 1, and no common folder gives "" with 0.
int qf_GetUpwardRelativePath(const char *fromFolder, const char *toFolder, char **out) {
    std::string from = dropOneTrailing(str(fromFolder), true);
    std::string to = dropOneTrailing(str(toFolder), true);
    std::string rel;
    int up = qf_CountLevelsUp(from.c_str(), to.c_str());
    if (up >= 0) {
        for (int i = 0; i < up; i++)
            rel += "..\\";
        setOut(out, rel);
        return 1;
    }
    char *common = FdkStrCopy(to.c_str());
    int ok = 0;
    for (int round = 0; round < 10000; round++) {
        if (!qf_GetParentFolder(common, &common))
            break;
        up = qf_CountLevelsUp(from.c_str(), common);
        if (up >= 0) {
            for (int i = 0; i < up; i++)
                rel += "..\\";
            rel += to.substr(std::strlen(common) + 1);
            ok = 1;
            break;
        }
    }
    FdkFreeString(common);
    setOut(out, ok ? rel : "");
    return ok;
}

void qf_MakeAbsolutePath(const char *relative, FdkObjectId docId, const char *base, char **out,
                         int baseIsFile) {
    char *folder = docId ? qf_GetFolder(docId, nullptr, 1)
                         : (baseIsFile ? qf_GetFolder(0, base, 1) : FdkStrCopy(base));
    if (qf_StrIsEmpty(folder)) {
        FdkFreeString(folder);
        setOut(out, "");
        return;
    }
    std::string rel = slashesToBackslashes(str(relative));
    while (rel.rfind("..\\", 0) == 0) {
        rel.erase(0, 3);
        qf_GetParentFolder(folder, &folder);
    }
    std::string b = folder;
    FdkFreeString(folder);
    for (int i = 0; i < 5 && !b.empty() && b.back() == '\\'; i++)
        b.pop_back();
    for (int i = 0; i < 5 && !rel.empty() && rel[0] == '\\'; i++)
        rel.erase(0, 1);
    setOut(out, b + "\\" + rel);
}

// There are three cases: the same folder gives "", a target below from gives "\" and the rest, and
// anything else gives an upward path. With withFileName, folders are compared and the name is
// appended. For example, document "C:\a\d.fm" and target "C:\a\img\p.gif" give "\img\p.gif".
// "C:\a\b\d.fm" and "C:\a\p.gif" give "..\p.gif". Same-folder targets give "p.gif".
int qf_GetRelativePath(const char *from, FdkObjectId docId, const char *to, char **out,
                       int withFileName) {
    std::string f = pathOf(docId, from);
    std::string t = slashesToBackslashes(str(to));
    std::string fileName;
    if (withFileName) {
        char *name = qf_GetFileName(0, t.c_str());
        fileName = name;
        FdkFreeString(name);
        while (!fileName.empty() && fileName[0] == '\\')
            fileName.erase(0, 1);
        char *ff = qf_GetFolder(0, f.c_str(), 1);
        char *tf = qf_GetFolder(0, t.c_str(), 1);
        f = qf_StrIsEmpty(ff) ? "" : ff;
        t = qf_StrIsEmpty(tf) ? "" : tf;
        FdkFreeString(ff);
        FdkFreeString(tf);
    }
    std::string rel;
    bool same = iequal(f, t), ok = true;
    if (same) {
        rel = "";
    } else if (!f.empty() && qf_CountLevelsUp(t.c_str(), f.c_str()) >= 0) {
        // The part of t past from's length is taken. This is valid because qf_CountLevelsUp just
        // showed t lies below f.
        std::string below = t.substr(dropOneTrailing(f, false).size());
        while (!below.empty() && below[0] == '\\')
            below.erase(0, 1);
        rel = "\\" + below;
    } else {
        char *up = FdkStrCopy("");
        ok = qf_GetUpwardRelativePath(f.c_str(), t.c_str(), &up) != 0;
        rel = up;
        FdkFreeString(up);
    }
    if (!ok) {
        setOut(out, "");
        return 0;
    }
    if (withFileName)
        rel = same ? fileName : dropOneTrailing(rel, false) + "\\" + fileName;
    setOut(out, rel);
    return 1;
}

// ---- folders and files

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

int qf_CreateFolder(const char *path) {
    // An existing folder returns 1 without another call. Otherwise one FdkMakeDir call decides the
    // result.
    if (qf_FolderExists(path))
        return 1;
    if (qf_StrIsEmpty(path))
        return 0;
    FdkFilePath *fp = FdkPathToFilePath(path);
    if (!fp)
        return 0;
    int rc = FdkMakeDir(fp);
    FdkFreeFilePath(fp);
    return rc == 0 ? 1 : 0;
}

// The source must be a folder, and the target is created when missing. Entries are copied
// recursively. The first failure stops the walk, and what was already copied stays.
int qf_CopyFolderTree(const char *from, const char *to) {
    std::string source = normalized(str(from)), target = normalized(str(to));
    FdkStrings names{0, nullptr};
    if (source.empty() || target.empty() || !(statusOf(source) & FDK_PATH_IS_FOLDER) ||
        !qf_CreateFolder(target.c_str()) || !readFolder(source, &names))
        return 0;
    int ok = 1;
    for (uint32_t i = 0; i < names.len && ok; i++) {
        std::string a = source + "\\" + names.val[i], b = target + "\\" + names.val[i];
        ok = (statusOf(a) & FDK_PATH_IS_FOLDER) ? qf_CopyFolderTree(a.c_str(), b.c_str())
                                                : qf_CopyFile(a.c_str(), b.c_str());
    }
    qf_StrListFree(&names);
    return ok;
}

// A path that does not exist returns 1, since nothing is left to delete. A path that is a file
// returns 0.
int qf_DeleteFolderTree(const char *folder) {
    std::string dir = normalized(str(folder));
    int status = dir.empty() ? 0 : statusOf(dir);
    if (status == 0)
        return 1;
    FdkStrings names{0, nullptr};
    if (!(status & FDK_PATH_IS_FOLDER) || !readFolder(dir, &names))
        return 0;
    bool ok = true;
    for (uint32_t i = 0; i < names.len; i++) {
        std::string full = dir + "\\" + names.val[i];
        // The delete runs before "&& ok", so every entry is tried even after an earlier failure.
        ok = ((statusOf(full) & FDK_PATH_IS_FOLDER) ? qf_DeleteFolderTree(full.c_str()) != 0 : deleteFile(full)) && ok;
    }
    qf_StrListFree(&names);
    // the folder itself, once empty
    return ok && deleteFile(dir) && statusOf(dir) == 0 ? 1 : 0;
}

// Tries "path.previous", then "path.previous2", "path.previous3" and so on, and returns the first
// that does not exist.
char *qf_KeptAsidePath(const char *path) {
    std::string kept = str(path) + ".previous";
    for (int n = 2; qf_PathExists(kept.c_str()); n++)
        kept = str(path) + ".previous" + std::to_string(n);
    return FdkStrCopy(kept.c_str());
}

// qf_lastError is set to QF_ERR_FOLDER only when an existing folder cannot be read. A missing
// folder just gives an empty list. A non-empty include list wins and the exclude list is then
// ignored. Both apply to non-folders only. The substring is searched in the full path. A positive
// maxCount caps the list and sets truncated when the count is reached.
FdkStrings qf_ListFolder(const char *folder, int files, int folders, int fullPaths,
                         const FdkStrings *include, const FdkStrings *exclude, const char *substring,
                         int maxCount, int *truncated) {
    qf_lastError = 0;
    if (truncated)
        *truncated = 0;
    FdkStrings out{0, nullptr};
    std::string dir = normalized(str(folder));
    if (dir.empty() || !(statusOf(dir) & FDK_PATH_IS_FOLDER))
        return out;
    FdkStrings names;
    if (!readFolder(dir, &names)) {
        qf_lastError = QF_ERR_FOLDER;
        return out;
    }
    bool useInclude = include && include->len > 0, useExclude = !useInclude && exclude && exclude->len > 0;
    for (uint32_t i = 0; i < names.len; i++) {
        std::string full = dir + "\\" + names.val[i];
        int status = statusOf(full);
        if ((status & FDK_PATH_IS_FILE) && !files)
            continue;
        if (status & FDK_PATH_IS_FOLDER) {
            if (!folders)
                continue;
        } else if (useInclude ? !extensionInList(full, include) : useExclude && extensionInList(full, exclude)) {
            continue;
        }
        if (!qf_StrIsEmpty(substring) && qf_StrFind(full.c_str(), substring, 0, 0) < 0)
            continue;
        qf_StrListAppend(&out, fullPaths ? full.c_str() : names.val[i]);
        if (maxCount > 0 && static_cast<int>(out.len) >= maxCount) {
            if (truncated)
                *truncated = 1;
            break;
        }
    }
    qf_StrListFree(&names);
    return out;
}

// Entries are not checked for being files, so folders can appear too. Extension tests use
// endsWithAnyExtension with the case option.
FdkStrings qf_ListFolderFiles(const char *folder, int fullPaths, const FdkStrings *include,
                              const FdkStrings *exclude, int caseSensitive) {
    FdkStrings out{0, nullptr};
    std::string dir = str(folder);
    FdkStrings names;
    if (dir.empty() || !readFolder(dir, &names))
        return out;
    bool useInclude = include && include->len > 0, useExclude = !useInclude && exclude && exclude->len > 0;
    for (uint32_t i = 0; i < names.len; i++) {
        std::string full = dir + "\\" + names.val[i];
        // Doubled backslashes from joining, such as "C:\a\" with "x", are collapsed. The search
        // starts at index 1, so a network path's leading "\\" stays.
        for (size_t at; (at = full.find("\\\\", 1)) != std::string::npos;)
            full.erase(at, 1);
        if (useInclude && !endsWithAnyExtension(full, include, caseSensitive))
            continue;
        if (useExclude && endsWithAnyExtension(full, exclude, caseSensitive))
            continue;
        qf_StrListAppend(&out, fullPaths ? full.c_str() : names.val[i]);
    }
    qf_StrListFree(&names);
    return out;
}

// An existing file as the start gives its folder, and an existing folder is kept. Anything else
// starts with "". The title is translated through tableName when one is given. Only a zero return
// with a non-empty choice counts as chosen.
int qf_ChooseFile(int mode, const char *title, const char *startPath, const char *defaultName,
                  char **out, int addTrailingSeparator, const char *tableName) {
    std::string start = str(startPath);
    if (!start.empty() && qf_FileExists(start.c_str())) {
        char *folder = qf_GetFolder(0, start.c_str(), 0);
        start = qf_StrIsEmpty(folder) ? "" : folder;
        FdkFreeString(folder);
    } else if (!qf_FolderExists(start.c_str())) {
        start = "";
    }
    char *shownTitle = qf_StrIsEmpty(tableName) ? FdkStrCopy(title) : qf_Translate(tableName, title, 0, 0);
    char *choice = nullptr;
    int rc = FdkChooseFileEx(&choice, shownTitle, start.c_str(), defaultName ? defaultName : "", mode,
                             nullptr, nullptr);
    FdkFreeString(shownTitle);
    int chosen = rc == 0 && choice && choice[0];
    std::string result = chosen ? choice : "";
    FdkFreeString(choice);
    if (chosen && addTrailingSeparator && result.back() != '\\')
        result += '\\';
    setOut(out, result);
    return chosen;
}

// out is reset first, so any failure leaves an empty list. Lines are gathered in a vector and only
// moved into out after a clean read, so a read error keeps nothing. For example, "a\r\n\r\nb"
// gives "a", "", "b". A final line break adds no empty last line.
int qf_ReadFileAsLines(const char *path, FdkStrings *out) {
    if (!out)
        return 0;
    *out = FdkStrings{0, nullptr};
    if (qf_StrIsEmpty(path))
        return 0;
    FdkFilePath *fp = FdkPathToFilePath(path);
    if (!fp)
        return 0;
    FdkChannel *ch = FdkOpenChannel(fp, "r");
    FdkFreeFilePath(fp);
    if (!ch)
        return 0;
    // CR LF, lone CR and lone LF each end one line, so files written on any platform read alike.
    // The lines are gathered first and the list is made once: a long file reads in linear time.
    std::vector<std::string> lines;
    std::string line;
    bool afterCr = false, failed = false, first = true;
    char buffer[4096];
    for (;;) {
        FdkErrno = 0;
        size_t n = FdkReadChannel(buffer, 1, sizeof buffer, ch);
        if (FdkErrno != 0) {
            failed = true;
            break;
        }
        if (n == 0)
            break;
        size_t i = 0;
        // A UTF-8 byte-order mark at the start of the file is no part of the first line.
        if (first && n >= 3 && std::memcmp(buffer, "\xEF\xBB\xBF", 3) == 0)
            i = 3;
        first = false;
        for (; i < n; i++) {
            char c = buffer[i];
            // afterCr survives across reads, so a CR LF split between two buffers still ends only
            // one line.
            if (c == '\n' && afterCr) {
                afterCr = false;
                continue;
            }
            afterCr = c == '\r';
            if (c == '\r' || c == '\n') {
                lines.push_back(std::move(line));
                line.clear();
            } else {
                line += c;
            }
        }
    }
    FdkCloseChannel(ch);
    if (failed)
        return 0;
    if (!line.empty())
        lines.push_back(std::move(line));
    if (!lines.empty()) {
        out->val = static_cast<char **>(FdkAlloc(lines.size() * sizeof(char *)));
        for (const std::string &l : lines)
            out->val[out->len++] = FdkStrCopy(l.c_str());
    }
    return 1;
}

// Writes to path + ".tmp", ending each line with CR LF. A null entry is written as an empty line,
// and a null list as an empty file. The temporary file is removed whenever writing, closing or the
// replacement fails.
int qf_WriteTextFileLines(const char *path, const FdkStrings *lines) {
    if (qf_StrIsEmpty(path))
        return 0;
    std::string target = path, temp = target + ".tmp";
    FdkFilePath *fp = FdkPathToFilePath(temp.c_str());
    if (!fp)
        return 0;
    FdkChannel *ch = FdkOpenChannel(fp, "w");
    FdkFreeFilePath(fp);
    if (!ch)
        return 0;
    bool ok = true;
    for (uint32_t i = 0; ok && lines && i < lines->len; i++) {
        const char *line = lines->val[i] ? lines->val[i] : "";
        ok = writeAll(ch, line, std::strlen(line)) && writeAll(ch, "\r\n", 2);
    }
    ok = FdkCloseChannel(ch) == 0 && ok;
    // Only a complete file replaces the old one; a link's file is rewritten, its mode kept.
    if (ok)
        ok = plat_ReplaceFile(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        deleteFile(temp);
    return ok ? 1 : 0;
}

// Opened in append mode. CR LF goes before the text only with newlineFirst, and nothing is added
// after it.
int qf_AppendToTextFile(const char *path, const char *text, int newlineFirst) {
    if (qf_StrIsEmpty(path))
        return 0;
    FdkFilePath *fp = FdkPathToFilePath(path);
    if (!fp)
        return 0;
    FdkChannel *ch = FdkOpenChannel(fp, "a");
    FdkFreeFilePath(fp);
    if (!ch)
        return 0;
    bool ok = (!newlineFirst || writeAll(ch, "\r\n", 2)) && writeAll(ch, text ? text : "", text ? std::strlen(text) : 0);
    ok = FdkCloseChannel(ch) == 0 && ok;
    return ok ? 1 : 0;
}

// ---- operations the plug-in does not call

int qf_NormalizePathList(FdkStrings *list, int forwardSlashes, int addTrailingSeparator) {
    if (!list)
        return 0;
    for (uint32_t i = 0; i < list->len; i++)
        qf_NormalizePath(&list->val[i], forwardSlashes, addTrailingSeparator);
    return static_cast<int>(list->len);
}

void qf_StrListKeepExtensions(FdkStrings *list, const FdkStrings *extensions, int caseSensitive) {
    if (!list || !extensions)
        return;
    // Walks backwards, so removing an entry does not shift the entries still to be visited.
    for (uint32_t i = list->len; i-- > 0;)
        if (!endsWithAnyExtension(str(list->val[i]), extensions, caseSensitive))
            qf_StrListRemoveAt(list, static_cast<int>(i));
}

void qf_StrListSortBySuffix(FdkStrings *list, const char *suffix, int suffixFirst, int caseSensitive) {
    if (!list)
        return;
    FdkStrings with{0, nullptr}, without{0, nullptr};
    // Each group keeps its original order; only the two groups are placed one after the other.
    for (uint32_t i = 0; i < list->len; i++)
        qf_StrListAppend(qf_StrEndsWith(list->val[i], suffix, caseSensitive) ? &with : &without, list->val[i]);
    qf_StrListFree(list);
    qf_StrListAppendList(list, suffixFirst ? &with : &without, 1, 1);
    qf_StrListAppendList(list, suffixFirst ? &without : &with, 1, 1);
    qf_StrListFree(&with);
    qf_StrListFree(&without);
}

void qf_StrListDropComments(FdkStrings *list) {
    if (!list)
        return;
    for (uint32_t i = list->len; i-- > 0;) {
        const char *s = list->val[i];
        // Null, empty and ';'-led entries are removed. The test looks at the untrimmed text, and
        // kept entries are trimmed afterwards.
        if (!s || !s[0] || s[0] == ';')
            qf_StrListRemoveAt(list, static_cast<int>(i));
        else
            qf_StrTrim(&list->val[i]);
    }
}

int qf_CountFolderEntries(const char *folder, int files, int folders, const FdkStrings *include,
                          const FdkStrings *exclude) {
    FdkStrings entries = qf_ListFolder(folder, files, folders, 1, include, exclude, nullptr, 0, nullptr);
    int n = static_cast<int>(entries.len);
    qf_StrListFree(&entries);
    return n;
}

// n counts from 1. An n out of range gives "" but still returns 1; only a missing folder returns
// 0.
int qf_GetFolderEntry(const char *folder, int n, char **out, int fullPath) {
    if (!qf_FolderExists(folder)) {
        setOut(out, "");
        return 0;
    }
    FdkStrings entries = qf_ListFolder(folder, 1, 1, fullPath, nullptr, nullptr, nullptr, 0, nullptr);
    setOut(out, n >= 1 && n <= static_cast<int>(entries.len) ? entries.val[n - 1] : "");
    qf_StrListFree(&entries);
    return 1;
}

char *qf_ChooseFolder(const char *path, FdkObjectId docId, const char *title, int addTrailingSeparator) {
    // A document's folder keeps its trailing separator as the start. A cancelled or failed choice
    // returns a new empty string, not null.
    char *start = docId ? qf_GetFolder(docId, nullptr, 0) : FdkStrCopy(path);
    if (qf_StrIsEmpty(start))
        qf_StrAssign(&start, "");
    char *choice = nullptr;
    int rc = FdkChooseFileEx(&choice, title ? title : "", start, "", FDK_CHOOSE_FOLDER, nullptr, nullptr);
    FdkFreeString(start);
    std::string result = rc == 0 && choice ? choice : "";
    FdkFreeString(choice);
    if (!result.empty() && addTrailingSeparator && result.back() != '\\')
        result += '\\';
    return FdkStrCopy(result.c_str());
}

// For example, "C:\a\b" gives "a\b", and "\\srv\share\x" gives "share\x". The last colon is used.
// A path starting with "//" or a backslash loses its leading separators and first part. Anything
// else is left unchanged.
void qf_StripPathRoot(char **path) {
    if (!path || !*path)
        return;
    std::string p = *path;
    size_t colon = p.rfind(':');
    auto isSep = [](char c) { return c == '\\' || c == '/'; };
    size_t at = 0;
    if (colon != std::string::npos) {
        at = colon + 1;
    } else if (p.rfind("//", 0) == 0 || (!p.empty() && p[0] == '\\')) {
        while (at < p.size() && isSep(p[at]))
            at++;
        while (at < p.size() && !isSep(p[at]))
            at++;
    } else {
        return;
    }
    while (at < p.size() && isSep(p[at]))
        at++;
    qf_StrAssign(path, p.substr(at).c_str());
}

// A path whose last part has no dot is left unchanged. The new extension gets a leading dot when
// missing. For example, "a.txt" with "md" gives "a.md", and an empty extension leaves "a.".
void qf_ReplaceExtension(char **path, const char *extension) {
    if (!path || !*path)
        return;
    std::string p = *path;
    size_t sep = p.find_last_of("\\/"), dot = p.rfind('.');
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return;
    std::string ext = str(extension);
    if (ext.empty() || ext[0] != '.')
        ext = "." + ext;
    qf_StrAssign(path, (p.substr(0, dot) + ext).c_str());
}

// A path that exists as given is kept. Otherwise it is resolved against baseFile's folder. When
// neither exists, 0 is returned and the path is left untouched. Forward slashes are applied only
// on success.
int qf_ResolvePath(char **path, const char *baseFile, int isFolder, int forwardSlashes) {
    if (!path)
        return 0;
    std::string p = slashesToBackslashes(str(*path));
    auto exists = [isFolder](const std::string &q) {
        return isFolder ? qf_FolderExists(q.c_str()) != 0 : qf_FileExists(q.c_str()) != 0;
    };
    if (!exists(p)) {
        char *abs = FdkStrCopy("");
        qf_MakeAbsolutePath(p.c_str(), 0, baseFile, &abs, 1);
        p = abs;
        FdkFreeString(abs);
        if (p.empty() || !exists(p))
            return 0;
    }
    if (forwardSlashes)
        for (char &c : p)
            if (c == '\\')
                c = '/';
    qf_StrAssign(path, p.c_str());
    return 1;
}

// The path is made absolute against the old document or base file, then made relative to the new
// one. When no relative path can be found, the absolute path is given instead.
void qf_RebaseRelativePath(const char *path, char **out, FdkObjectId docId, const char *base,
                           FdkObjectId newDocId, const char *newBase) {
    char *abs = FdkStrCopy("");
    qf_MakeAbsolutePath(path, docId, base, &abs, 1);
    char *rel = FdkStrCopy("");
    int ok = qf_GetRelativePath(newBase, newDocId, abs, &rel, 1);
    setOut(out, ok ? rel : abs);
    FdkFreeString(abs);
    FdkFreeString(rel);
}

void qf_GetLastPathComponent(const char *path, char **out) {
    std::string p = str(path);
    // Trailing backslashes are dropped first, so "C:\a\b\" gives "b". Only backslashes separate
    // parts here.
    while (!p.empty() && p.back() == '\\')
        p.pop_back();
    std::string last = lastComponent(p);
    while (!last.empty() && last[0] == '\\')
        last.erase(0, 1);
    setOut(out, last);
}
