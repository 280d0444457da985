// vexa-host's names for the session's documents and books, and the announcement of those the
// plug-in opens or changes.
#include "documents.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "host/emu/emu_docs_control.h"
#include "host/emu/emu_internal.h" // the path mapping
#include "host/fdk.h"
#include "host_text.h"

// A path holding a backslash, or with ':' as its second character (a drive letter), is taken as
// Windows form and returned unchanged. Anything else goes through emu::windowsPath: "docs/a.fm" is
// mapped, while "C:\d\a.fm" is returned as is.
std::string hostPath(const std::string &path) {
    bool windows = path.find('\\') != std::string::npos || (path.size() >= 2 && path[1] == ':');
    return windows ? path : emu::windowsPath(path);
}

// Each char is cast to unsigned char before tolower, because a negative char (a byte above 0x7F)
// is undefined there. The case change goes byte by byte, so letters beyond ASCII in UTF-8 stay as
// they are.
std::string lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

namespace {

bool isBook(FdkObjectId id) { return FDK_KIND_OF(id) == FDK_KIND_BOOK; }

// A document's or book's path (property 20) and window title (30).
std::string pathOf(FdkObjectId id) { return stringProp(0, id, FDK_P_NAME); }
std::string titleOf(FdkObjectId id) { return stringProp(0, id, FDK_P_LABEL); }

// A path, or a title that may be one, named whole or by its file name, ignoring case.
bool namesPath(const std::string &path, const std::string &name) {
    // The name is also compared after hostPath, so a native relative name can match a stored
    // Windows path. The file-name test lets "a.fm" name "C:\d\a.fm". An empty path never matches,
    // so a document without a path or title answers to no name this way.
    return !path.empty() && (lower(path) == lower(name) || lower(path) == lower(hostPath(name)) ||
                             lower(fileName(path)) == lower(name));
}

// openedFrom: the script's path as written and in Windows form, for what the script opened.
bool matches(FdkObjectId id, const OpenedByScript &openedFrom, const std::string &name) {
    // The title is checked first. A titled copy then returns false before any path test, so it
    // never answers to the file it was copied from.
    if (namesPath(titleOf(id), name))
        return true;
    if (titledCopy(id))
        return false;
    // The script's spelling is compared exactly, with case. The stored and current paths are
    // compared ignoring case.
    return name == openedFrom.given || namesPath(openedFrom.path, name) || namesPath(pathOf(id), name);
}

// The session's open documents, then its open books, each in the order they were opened.
std::vector<FdkObjectId> sessionOpen() {
    std::vector<FdkObjectId> ids;
    // Walks the session's chain of open documents until the id is 0, then the chain of books, so
    // the result never mixes the two kinds.
    for (FdkObjectId d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC); d; d = FdkGetId(0, d, FDK_P_DOC_NEXT_OPEN))
        ids.push_back(d);
    for (FdkObjectId b = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_BOOK); b; b = FdkGetId(0, b, FDK_P_BOOK_NEXT_OPEN))
        ids.push_back(b);
    return ids;
}

} // namespace

bool titledCopy(FdkObjectId doc) {
    std::string title = titleOf(doc), path = pathOf(doc);
    // Title and path must both be set. The title is compared, ignoring case, to both the file name
    // and the whole path: "Report copy" with path "C:\d\report.fm" is a copy, while "REPORT.FM" is
    // not.
    return !title.empty() && !path.empty() && lower(title) != lower(fileName(path)) && lower(title) != lower(path);
}

namespace {

// Of the open documents and books a name or path answers to, the one last in front; with several,
// the line that says which path the step took.
FdkObjectId lastInFrontOf(const std::vector<FdkObjectId> &ids, const std::string &name, std::string *several) {
    // emu::lastInFront is asked only when there are two or more ids. One id is returned as it is,
    // and none gives 0. several is written only when there are two or more, so otherwise the
    // caller's string keeps whatever it held.
    FdkObjectId id = ids.size() > 1 ? emu::lastInFront(ids) : ids.empty() ? 0 : ids[0];
    if (!id || ids.size() < 2 || !several)
        return id;
    size_t books = 0;
    for (FdkObjectId i : ids)
        books += isBook(i) ? 1 : 0;
    // Every id a book gives "books", some books give "documents and books", and no books give
    // "documents".
    const char *kinds = books == ids.size() ? "books" : books ? "documents and books" : "documents";
    std::string path = pathOf(id);
    // For two matches of "a.fm", one a titled copy: "a.fm names 2 open documents; the step takes
    // the one last in front: a copy of " followed by its native path.
    std::string where = path.empty() ? "not saved yet" : (titledCopy(id) ? "a copy of " : "") + emu::nativePath(path);
    *several = name + " names " + std::to_string(ids.size()) + " open " + kinds +
               "; the step takes the one last in front: " + where;
    return id;
}

} // namespace

FdkObjectId namedDocument(const SessionDocuments &docs, const std::string &name, std::string *several) {
    // "active" is reserved: the active book is returned only when no document is active.
    if (name == "active") {
        FdkObjectId doc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
        return doc ? doc : FdkGetId(0, 0, FDK_P_SESS_ACTIVE_BOOK);
    }
    if (name.empty()) {
        // Walks back from the newest script open and skips ids no longer valid, so when the latest
        // is closed, the one opened before it is taken.
        for (auto it = docs.opened.rbegin(); it != docs.opened.rend(); ++it)
            if (FdkIsObjectValid(0, it->id))
                return it->id;
        return 0;
    }
    std::vector<FdkObjectId> named;
    // Keeps each id once; otherwise a document the script opened, which is also in the session's
    // list, would count twice toward several.
    auto add = [&named](FdkObjectId id) {
        if (std::find(named.begin(), named.end(), id) == named.end())
            named.push_back(id);
    };
    // Script opens are matched with their own given and path, so they still answer to what the
    // script wrote. Session ids are matched only on their title and current path.
    for (const OpenedByScript &o : docs.opened)
        if (FdkIsObjectValid(0, o.id) && matches(o.id, o, name))
            add(o.id);
    for (FdkObjectId id : sessionOpen())
        if (matches(id, OpenedByScript{id, "", ""}, name))
            add(id);
    return lastInFrontOf(named, name, several);
}

FdkObjectId openAt(const std::string &path, const std::string &given, std::string *several) {
    std::vector<FdkObjectId> at;
    // Both sides are resolved and lowered, so two spellings of one file compare equal. Titled
    // copies and documents without a path are left out.
    std::string wanted = lower(emu::resolvedWindowsPath(path));
    for (FdkObjectId id : sessionOpen())
        if (!titledCopy(id) && !pathOf(id).empty() && lower(emu::resolvedWindowsPath(pathOf(id))) == wanted)
            at.push_back(id);
    return lastInFrontOf(at, given, several);
}

std::string stepName(FdkObjectId docOrBook) {
    std::string title = titleOf(docOrBook);
    if (title.empty())
        title = fileName(pathOf(docOrBook));
    // Quoted when the title is empty or holds a blank, tab, '"', '\' or '#'; inside the quotes '"'
    // and '\' get a backslash. A title of a "b" comes out as "a \"b\"".
    bool quote = title.empty() || title.find_first_of(" \t\"\\#") != std::string::npos;
    if (!quote)
        return title;
    std::string q = "\"";
    for (char c : title)
        q += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    return q + "\"";
}

namespace {

// Only the value 1 counts as changed.
bool changed(FdkObjectId id) { return FdkGetInt(0, id, FDK_P_DOC_MODIFIED) == 1; }

const char *kindOf(FdkObjectId id) { return isBook(id) ? "book" : "document"; }

} // namespace

void announceDocuments(SessionDocuments &docs) {
    // Script opens become known first, so they are never announced as opened by the plug-in.
    for (const OpenedByScript &o : docs.opened)
        docs.known.insert(o.id);
    for (FdkObjectId id : sessionOpen()) {
        bool modified = changed(id);
        // told is read before the set is updated. Erasing on an unchanged state means a document
        // saved and then changed again is reported again.
        bool told = docs.changed.count(id) > 0;
        if (modified)
            docs.changed.insert(id);
        else
            docs.changed.erase(id);
        // The insert succeeds only the first time an id is seen, so each document is announced as
        // opened once.
        if (docs.known.insert(id).second) {
            std::string path = pathOf(id);
            // Books are never called copies.
            bool copy = !isBook(id) && titledCopy(id);
            std::string how = FdkGetInt(0, id, FDK_P_DOC_SHOWN) == 0 ? ", hidden" : "";
            // Changed takes precedence over "not saved yet".
            if (modified)
                how += ", changed, not saved";
            else if (copy || path.empty())
                how += ", not saved yet";
            std::printf("%s %s opened by the plug-in%s\n", kindOf(id), stepName(id).c_str(), how.c_str());
            if (!path.empty())
                std::printf("  %s%s\n", copy ? "a copy of " : "", emu::nativePath(path).c_str());
        } else if (modified && !told) {
            std::printf("%s %s changed, not saved\n", kindOf(id), stepName(id).c_str());
        }
    }
}

std::string unsavedDocuments() {
    std::string out;
    for (FdkObjectId id : sessionOpen()) {
        if (!changed(id))
            continue;
        std::string path = pathOf(id);
        std::string where = path.empty() ? "" : (titledCopy(id) ? " (a copy of " : " (") + emu::nativePath(path) + ")";
        out += std::string("  ") + kindOf(id) + " " + stepName(id) + where + "\n";
    }
    return out;
}

std::vector<FdkObjectId> changedComponentDocuments(FdkObjectId book) {
    std::vector<FdkObjectId> out;
    for (FdkObjectId c = FdkGetId(0, book, FDK_P_BOOK_FIRST_COMPONENT); c; c = FdkGetId(book, c, FDK_P_COMP_NEXT_IN_BOOK)) {
        if (FdkGetInt(book, c, FDK_P_COMP_TYPE) != FDK_COMP_DOCUMENT)
            continue;
        // The component's path is compared by plain lowered text, without the path resolution
        // openAt uses. Titled copies are passed over. The first matching document decides for the
        // component, whether it is changed or not.
        std::string path = lower(stringProp(book, c, FDK_P_NAME));
        for (FdkObjectId d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC); d; d = FdkGetId(0, d, FDK_P_DOC_NEXT_OPEN))
            if (lower(pathOf(d)) == path && !titledCopy(d)) {
                if (changed(d))
                    out.push_back(d);
                break;
            }
    }
    return out;
}
