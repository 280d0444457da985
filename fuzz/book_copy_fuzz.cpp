// Fuzz target of the book copy's layout: any book file (components in subfolders, named with "."
// and "..", repeated file names, on other drives and shares), opened with its chapters, copied
// into any folder of the sandbox (the copy that Filter Book, FilterFile and Batch Filter make).
// The input's first line is the target folder (relative to C:\work, or a full path that must lie
// below it); the rest is the book file, C:\work\books\guide\input.book. The harness writes each
// chapter the book names (a small document with a text of its own) and, in the target folder, an
// earlier copy of the book and of each chapter by its file name with a file of the user's own
// beside each ("NAME.previous"). Then it checks what the copy promises, besides no crash, hang,
// leak or undefined behaviour:
// - no file of the source book (the book file, a chapter) is written: a folder where the copy
//   would land on one is refused, and names the file;
// - nothing is written outside the target folder, and the user's own files there stay;
// - a copy that fails leaves every file as it was;
// - a copy that is made holds each chapter once (one file per chapter, another file for each
//   other chapter), and the copied book, its folder moved elsewhere, opens whole: each component
//   a file below the moved folder with the text of its chapter.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "doclib/qf_book_iter.h"
#include "doclib/qf_session_docs.h"
#include "doclib/qf_walk.h"
#include "foundation/qf_strings.h"
#include "fuzz_session.h"
#include "host/emu/emu_docs_control.h"
#include "host/fdk.h"
#include "host/platform.h"

namespace fs = std::filesystem;

namespace {

const char *const kTarget = "book copy";
const char *const kBookPath = "C:\\work\\books\\guide\\input.book";
const char *const kMovedBook = "C:\\moved\\input.book";
// More chapters than this are not tried: the layout's cases need few.
const size_t kMaxChapters = 12;

fs::path native(const std::string &windowsPath) {
    char *p = plat_NativePath(windowsPath.c_str());
    fs::path out = p ? p : "";
    FdkFreeString(p);
    return out;
}

// The fuzz root: what C:\ maps to, one level up.
fs::path root() { return fs::path(fuzz::clientFolder()).parent_path().parent_path(); }

// The sandbox is laid anew for each input: everything of every drive and share but the plug-in's
// folder and the per-user folder.
void clearSandbox() {
    std::error_code ec;
    std::vector<fs::path> gone;
    for (const auto &e : fs::directory_iterator(root(), ec))
        if (e.path().filename() != "C")
            gone.push_back(e.path());
    for (const auto &e : fs::directory_iterator(root() / "C", ec))
        if (e.path().filename() != "VEXA" && e.path().filename() != "Users")
            gone.push_back(e.path());
    for (const fs::path &p : gone)
        fs::remove_all(p, ec);
    fs::create_directories(root() / "C" / "work" / "books" / "guide", ec);
}

bool below(const fs::path &path, const fs::path &folder) {
    fs::path rel = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

// Every file and folder of the fuzz root but the per-user folder, with a file's bytes.
std::map<fs::path, std::string> snapshot() {
    std::map<fs::path, std::string> all;
    std::error_code ec;
    fs::path users = root() / "C" / "Users";
    for (auto it = fs::recursive_directory_iterator(root(), ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->path() == users) {
            it.disable_recursion_pending();
            continue;
        }
        all[it->path()] = it->is_regular_file() ? fuzz::readFile(it->path()) : std::string("(folder)");
    }
    return all;
}

std::string chapterText(size_t n) {
    return "<?xml version=\"1.0\"?>\n<vexa-document version=\"1\" next-unique-id=\"10\">\n"
           "  <element-definitions><definition tag=\"Chapter\" type=\"1\"/><definition tag=\"Para\" type=\"1\"/>"
           "</element-definitions>\n  <flow name=\"A\" main=\"1\" structured=\"1\">\n"
           "    <element tag=\"Chapter\" unique-id=\"1\"><element tag=\"Para\" unique-id=\"2\"><text unique-id=\"3\">"
           "<run t=\"Chapter " + std::to_string(n) + " text.\"/></text></element></element>\n  </flow>\n"
           "</vexa-document>\n";
}
std::string chapterMark(size_t n) { return "Chapter " + std::to_string(n) + " text."; }

std::string stringOf(FdkObjectId docId, FdkObjectId obj, int prop) {
    char *s = FdkGetString(docId, obj, prop);
    std::string out = s ? s : "";
    FdkFreeString(s);
    return out;
}

struct Component {
    std::string path; // as the book names it, resolved
    bool leftOut;
};

std::vector<Component> componentsOf(FdkObjectId book) {
    std::vector<Component> out;
    for (FdkObjectId c = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT); c;
         c = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT))
        out.push_back({stringOf(book, c, FDK_P_NAME), qf_StrIEqual(stringOf(book, c, FDK_P_COMP_MARK).c_str(),
                                                                  QF_LEFT_OUT_MARK) != 0});
    return out;
}

// The chapter (index into files) whose file the path names; -1 when none.
int chapterOf(const std::vector<fs::path> &files, const fs::path &path) {
    std::error_code ec;
    for (size_t i = 0; i < files.size(); i++)
        if (fs::equivalent(files[i], path, ec))
            return static_cast<int>(i);
    return -1;
}

void check(bool ok, const std::string &what) {
    if (!ok)
        fuzz::fault(kTarget, what);
}

void copyOnce(const std::string &targetLine, const std::string &bookText) {
    fuzz::nextInput();
    fuzz::closeEverything();
    clearSandbox();
    // The target: below C:\work, where the book's folders are.
    std::string target = targetLine;
    bool full = (target.size() >= 2 && target[1] == ':') || (!target.empty() && (target[0] == '\\' || target[0] == '/'));
    if (!full)
        target = "C:\\work\\" + target;
    fs::path targetDir = native(target);
    if (targetDir.empty() || !below(targetDir, root() / "C" / "work"))
        return;
    fuzz::writeFile(native(kBookPath), bookText);
    FdkObjectId book = emu::userOpen(kBookPath);
    if (!book)
        return;
    std::vector<Component> components = componentsOf(book);
    if (components.size() > kMaxChapters)
        return;
    // The chapters' files, written where the book names them (inside the fuzz root, outside the
    // plug-in's folders and never over the book file); one for each file however it is named.
    std::error_code ec;
    std::vector<fs::path> files; // the chapters the harness wrote, by index
    fs::path bookFile = native(kBookPath);
    for (const Component &c : components) {
        fs::path p = native(c.path);
        if (p.empty() || !below(p, root()) || below(p, fuzz::clientFolder()) || below(p, root() / "C" / "Users") ||
            fs::exists(p, ec) || chapterOf(files, p) >= 0)
            continue;
        fs::create_directories(p.parent_path(), ec);
        fuzz::writeFile(p, chapterText(files.size()));
        if (fs::is_regular_file(p, ec))
            files.push_back(p);
    }
    // The target folder with an earlier copy and the user's own files of the names kept aside.
    fs::create_directories(targetDir, ec);
    if (!fs::is_directory(targetDir, ec))
        return;
    std::vector<std::string> names{"input.book"};
    for (const fs::path &f : files)
        names.push_back(f.filename().string());
    for (const std::string &name : names) {
        for (const std::string &file : {name, name + ".previous"}) {
            fs::path p = targetDir / file;
            if (!fs::exists(p, ec) && chapterOf(files, p) < 0 && !fs::equivalent(p, bookFile, ec))
                fuzz::writeFile(p, file == name ? "an earlier copy" : "the user's own file");
        }
    }
    for (const Component &c : components)
        if (!qf_GetDocByPath(c.path.c_str()))
            emu::userOpen(c.path);

    std::map<fs::path, std::string> before = snapshot();
    char *out = nullptr;
    FdkObjectId copy = qf_SaveBookToFolder(book, target.c_str(), &out, 1, 1);
    std::string outPath = out ? out : "";
    qf_StrFree(&out);
    std::map<fs::path, std::string> after = snapshot();

    // The book's own files are as they were; nothing outside the target is new or changed.
    std::vector<fs::path> own = files;
    own.push_back(bookFile);
    for (const fs::path &f : own)
        check(after.count(f) && after[f] == before[f], "a file of the source book was written: " + f.string());
    for (const auto &[path, bytes] : after)
        if (!below(path, targetDir))
            check(before.count(path) && before[path] == bytes, "written outside the target: " + path.string());
    for (const auto &[path, bytes] : before)
        if (!below(path, targetDir))
            check(after.count(path) && after[path] == bytes, "changed or removed: " + path.string());
    if (!copy) {
        check(after == before, "a copy that failed left files changed (error " + std::to_string(qf_lastError) + ")");
        if (qf_lastError == QF_ERR_FOLDER) {
            check(!outPath.empty(), "a refused folder names no file of the book");
            check(chapterOf(own, native(outPath)) >= 0, "the refused folder names no file of the book: " + outPath);
        }
        fuzz::closeEverything();
        return;
    }

    // Each chapter once: a chapter's components all point at one file of the copy, below the
    // target, holding the chapter's text; two chapters never share a file.
    std::vector<Component> copied = componentsOf(copy);
    std::vector<std::string> texts; // per component of the copy: its chapter's text ("" unknown)
    std::map<std::string, std::set<std::string>> copiesOfChapter;
    std::map<std::string, std::string> chapterOfCopy;
    size_t k = 0;
    for (const Component &c : components) {
        if (c.leftOut)
            continue;
        check(k < copied.size(), "the copied book lacks a component");
        fs::path source = native(c.path), dest = native(copied[k].path);
        check(below(dest, targetDir), "a copy outside the target: " + copied[k].path);
        int n = chapterOf(files, source);
        std::string key = n >= 0 ? std::to_string(n) : source.lexically_normal().string();
        std::string destKey = fs::weakly_canonical(dest, ec).string();
        copiesOfChapter[key].insert(destKey);
        auto [it, fresh] = chapterOfCopy.emplace(destKey, key);
        check(fresh || it->second == key, "two chapters copied to one file: " + copied[k].path);
        check(copiesOfChapter[key].size() == 1, "a chapter copied twice: " + c.path);
        texts.push_back(n >= 0 ? chapterMark(static_cast<size_t>(n)) : "");
        if (n >= 0)
            check(fuzz::readFile(dest).find(texts.back()) != std::string::npos,
                  "the copy of a chapter lacks its text: " + copied[k].path);
        k++;
    }
    check(k == copied.size(), "the copied book has components of no chapter");
    // The user's own files in the target stay, but where the copy puts its book or a chapter.
    std::set<std::string> written{fs::weakly_canonical(native(stringOf(0, copy, FDK_P_NAME)), ec).string()};
    for (const auto &[destKey, key] : chapterOfCopy)
        written.insert(destKey);
    for (const auto &[path, bytes] : before)
        if (bytes == "the user's own file" && !written.count(fs::weakly_canonical(path, ec).string()))
            check(after.count(path) && after[path] == bytes, "a file of the user's was written: " + path.string());

    // The copy's folder moved elsewhere: its book opens with every chapter below it.
    fuzz::closeEverything();
    fs::path moved = native("C:\\moved");
    fs::rename(targetDir.lexically_normal(), moved, ec); // a target such as "copies\a\.." is renamed as the folder it names
    check(!ec, "the copy's folder does not move: " + ec.message());
    FdkObjectId again = emu::userOpen(kMovedBook);
    check(again != 0, "the moved copy does not open: " + emu::lastOpenFailure());
    std::vector<Component> reopened = componentsOf(again);
    check(reopened.size() == texts.size(), "the moved copy has another number of components");
    for (size_t i = 0; i < reopened.size(); i++) {
        fs::path p = native(reopened[i].path);
        check(below(p, moved) && fs::is_regular_file(p, ec), "the moved copy names no file of its own: " +
                                                                  reopened[i].path);
        check(texts[i].empty() || fuzz::readFile(p).find(texts[i]) != std::string::npos,
              "the moved copy names another chapter: " + reopened[i].path);
    }
    fuzz::closeEverything();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string input = fuzz::text(data, size);
    size_t end = input.find('\n');
    if (end == std::string::npos)
        return 0;
    std::string target = input.substr(0, end), book = input.substr(end + 1);
    if (!target.empty() && target.back() == '\r')
        target.pop_back();
    // Caches fill on the first run.
    fuzz::runTwice(kTarget, [&target, &book] { copyOnce(target, book); });
    return 0;
}
