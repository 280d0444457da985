// Platform services: path mapping, environment, clock, files, program starts.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../platform.h"
#include "emu_control.h"
#include "emu_internal.h"

namespace fs = std::filesystem;

namespace {

struct Platform {
    std::string root = "/";
    std::optional<std::string> clientDir;
    std::map<std::string, std::optional<std::string>> env; // overlay: nullopt hides a variable
    int64_t clock = 0;
    std::optional<int> utcOffset; // unset: the machine's time zone
    std::vector<emu::ProgramStart> starts;
    std::vector<emu::BeepMade> beeps;
};

Platform &platform() {
    static Platform p;
    return p;
}

std::vector<std::string> splitComponents(const std::string &s) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == '\\' || c == '/') {
            if (!cur.empty())
                parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        parts.push_back(cur);
    return parts;
}

// An open directory, closed when it goes; -1 when the path so far is no directory there.
struct DirFd {
    int fd = -1;
    explicit DirFd(int f = -1) : fd(f) {}
    DirFd(const DirFd &) = delete;
    DirFd &operator=(const DirFd &) = delete;
    ~DirFd() { close(); }
    void close() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    // Steps into the entry (links followed, as the system follows them); -1 when it is no folder.
    void enter(const std::string &name) {
        int next = fd >= 0 ? ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        close();
        fd = next;
    }
};

// The entry of the open directory named like name: the exact name when it exists, else one equal
// ignoring case. Each part is looked up from the directory reached so far, not from the start of
// the path again, so a path's lookup takes time in proportion to its parts.
std::string matchEntry(const DirFd &dir, const std::string &name) {
    struct stat st;
    if (name == "." || name == ".." || dir.fd < 0 || ::fstatat(dir.fd, name.c_str(), &st, 0) == 0)
        return name;
    int listing = ::openat(dir.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *d = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!d) {
        if (listing >= 0)
            ::close(listing);
        return name;
    }
    std::string found = name;
    while (struct dirent *e = ::readdir(d))
        if (FdkStrICmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    ::closedir(d);
    return found;
}

// An absolute path with its symbolic links followed, as the system follows them when the file is
// read or written ("a/link/.." is where the link leads, then up): also a link that leads nowhere
// yet, and the part that does not exist kept as written. Empty for a loop of links. One directory
// stays open, that of the part of the path found so far, so each part costs one lookup.
fs::path linksResolved(const fs::path &absolute) {
    std::vector<std::string> todo;
    for (const fs::path &part : absolute.relative_path())
        todo.push_back(part.string());
    std::reverse(todo.begin(), todo.end()); // the next part at the back
    std::vector<std::string> out;           // the parts below the root, no links among them
    size_t found = 0;                       // how many of them exist as folders; dir is the last
    DirFd dir(::open(absolute.root_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int links = 0;
    while (!todo.empty()) {
        std::string part = todo.back();
        todo.pop_back();
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (out.empty())
                continue;
            if (found == out.size()) {
                dir.enter("..");
                found--;
            }
            out.pop_back();
            continue;
        }
        struct stat st;
        bool here = found == out.size() && dir.fd >= 0;
        if (!here || ::fstatat(dir.fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)) {
            out.push_back(part);
            if (here && ::fstatat(dir.fd, part.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode)) {
                dir.enter(part);
                if (dir.fd >= 0)
                    found++;
            }
            continue;
        }
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = ::readlinkat(dir.fd, part.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<size_t>(n) >= target.size() || ++links > 40)
            return {};
        target.resize(static_cast<size_t>(n));
        fs::path t(target);
        if (t.is_absolute()) {
            out.clear();
            found = 0;
            dir.close();
            dir.fd = ::open(t.root_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        std::vector<std::string> parts;
        for (const fs::path &p : t.relative_path())
            parts.push_back(p.string());
        for (auto it = parts.rbegin(); it != parts.rend(); ++it)
            todo.push_back(*it);
    }
    std::string resolved = absolute.root_path().string();
    for (const std::string &part : out)
        resolved += (resolved.empty() || resolved.back() == '/' ? "" : "/") + part;
    return resolved;
}

} // namespace

namespace emu {

bool colonOutOfPlace(const std::string &path) {
    size_t colon = path.find(':');
    if (colon == 1 && std::isalpha(static_cast<unsigned char>(path[0])))
        colon = path.find(':', 2);
    return colon != std::string::npos;
}

std::string nativePath(const std::string &windowsPath) {
    const std::string &w = windowsPath;
    if (colonOutOfPlace(w))
        return "";
    fs::path base;
    std::string rest;
    bool absolute = true;
    if (w.size() >= 2 && (w[0] == '\\' || w[0] == '/') && (w[1] == '\\' || w[1] == '/')) {
        base = fs::path(platform().root) / "UNC";
        rest = w.substr(2);
    } else if (w.size() >= 2 && std::isalpha(static_cast<unsigned char>(w[0])) && w[1] == ':') {
        base = fs::path(platform().root) / std::string(1, static_cast<char>(std::toupper(w[0])));
        rest = w.substr(2);
    } else if (!w.empty() && (w[0] == '\\' || w[0] == '/')) {
        base = fs::path(platform().root);
        rest = w;
    } else {
        absolute = false;
        rest = w;
    }
    std::string out = absolute ? base.string() : "";
    DirFd dir(::open(absolute ? base.c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const std::string &part : splitComponents(rest)) {
        std::string entry = matchEntry(dir, part);
        if (!out.empty() && out.back() != '/')
            out += '/';
        out += entry;
        dir.enter(entry);
    }
    if (out.empty())
        out = ".";
    // A path that leaves the root ("C:\..\..", "\..\x", a relative path from outside, a
    // symbolic link inside that leads out) has no place on this machine.
    std::error_code ec;
    fs::path rootAbs = fs::absolute(platform().root, ec).lexically_normal();
    if (rootAbs == rootAbs.root_path())
        return out; // the whole machine
    fs::path rel = linksResolved(fs::absolute(out, ec)).lexically_relative(linksResolved(rootAbs));
    if (rel.empty() || *rel.begin() == "..")
        return "";
    return out;
}

namespace {

// A Windows path taken apart: its root (C:\ or \ or \\server\share\, C: alone, or nothing for a
// relative path) and its parts below it, with "." parts dropped and each ".." taking the part
// before it away (never the root; a relative path keeps the ".." it starts with).
struct WindowsParts {
    std::string root;
    std::vector<std::string> parts;
};

WindowsParts windowsParts(const std::string &path) {
    WindowsParts w;
    std::vector<std::string> all = splitComponents(path);
    size_t first = 0;
    auto sep = [&path](size_t i) { return i < path.size() && (path[i] == '\\' || path[i] == '/'); };
    if (sep(0) && sep(1)) {
        w.root = "\\\\";
        for (; first < 2 && first < all.size(); first++)
            w.root += all[first] + "\\";
    } else if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        w.root = path.substr(0, 2) + (sep(2) ? "\\" : "");
        all[0].erase(0, 2);
        if (all[0].empty())
            first = 1;
    } else if (sep(0)) {
        w.root = "\\";
    }
    for (size_t i = first; i < all.size(); i++) {
        const std::string &part = all[i];
        if (part == ".")
            continue;
        if (part == ".." && !w.parts.empty() && w.parts.back() != "..")
            w.parts.pop_back();
        else if (part != ".." || w.root.empty())
            w.parts.push_back(part);
    }
    return w;
}

bool sameText(const std::string &a, const std::string &b) { return FdkStrICmp(a.c_str(), b.c_str()) == 0; }

} // namespace

std::string resolvedWindowsPath(const std::string &path) {
    WindowsParts w = windowsParts(path);
    std::string out = w.root;
    for (size_t i = 0; i < w.parts.size(); i++)
        out += (i ? "\\" : "") + w.parts[i];
    if (out.size() > 1 && out.back() == '\\' && !(out.size() == 3 && out[1] == ':'))
        out.pop_back(); // \\server\share\ ends without one; C:\ and \ keep theirs
    return out;
}

std::string pathFromFolder(const std::string &folder, const std::string &path) {
    WindowsParts from = windowsParts(folder), to = windowsParts(path);
    if (to.root.empty() || !sameText(from.root, to.root) || (!from.parts.empty() && from.parts[0] == ".."))
        return resolvedWindowsPath(path);
    size_t common = 0;
    while (common < from.parts.size() && common < to.parts.size() && sameText(from.parts[common], to.parts[common]))
        common++;
    std::string out;
    for (size_t i = common; i < from.parts.size(); i++)
        out += "..\\";
    for (size_t i = common; i < to.parts.size(); i++)
        out += to.parts[i] + (i + 1 < to.parts.size() ? "\\" : "");
    if (out.size() >= 2 && out[1] == ':')
        out = ".\\" + out; // a first part such as "C:" would be read back as a drive
    return out.empty() || out.back() == '\\' ? resolvedWindowsPath(path) : out;
}

std::string fullPath(const std::string &path) {
    if (path.empty() || !windowsParts(path).root.empty())
        return path;
    std::error_code ec;
    std::string here = windowsPath(fs::current_path(ec).string());
    if (ec || windowsParts(here).root.empty() || here.find('/') != std::string::npos)
        return path; // the current folder lies outside the root: the path stays as it leads there
    return resolvedWindowsPath(here + "\\" + path);
}

bool insideRoot(const std::string &windowsPath) { return !nativePath(windowsPath).empty(); }

std::string outsideRootReason(const std::string &windowsPath) {
    if (colonOutOfPlace(windowsPath))
        return windowsPath + " is no Windows path (a ':' after its start)";
    return windowsPath + " lies outside the root " + platform().root;
}

std::string windowsPath(const std::string &native) {
    std::string root = fs::path(platform().root).lexically_normal().string();
    fs::path abs = fs::absolute(native).lexically_normal();
    fs::path rel = abs.lexically_relative(root);
    std::vector<std::string> parts;
    for (const auto &part : rel)
        if (!part.empty() && part != ".")
            parts.push_back(part.string());
    if (rel.empty() || (!parts.empty() && parts[0] == ".."))
        return native; // outside the root: left as it is
    std::string out;
    size_t first = 0;
    if (!parts.empty() && parts[0] == "UNC") {
        out = "\\";
        first = 1;
    } else if (!parts.empty() && parts[0].size() == 1 && std::isalpha(static_cast<unsigned char>(parts[0][0]))) {
        out = parts[0] + ":";
        first = 1;
    }
    for (size_t i = first; i < parts.size(); i++)
        out += "\\" + parts[i];
    if (out.empty() || out.back() == ':')
        out += "\\";
    return out;
}

void setRoot(const std::string &nativeRoot) { platform().root = nativeRoot.empty() ? "/" : nativeRoot; }
void setClientDir(const std::string &windowsPath) { platform().clientDir = windowsPath; }
void setEnv(const std::string &name, const std::string &value) { platform().env[name] = value; }
void unsetEnv(const std::string &name) { platform().env[name] = std::nullopt; }
void setClock(int64_t unixSeconds) { platform().clock = unixSeconds; }
const std::vector<ProgramStart> &programStarts() { return platform().starts; }
void setUtcOffset(int seconds) { platform().utcOffset = seconds; }
const std::vector<BeepMade> &beeps() { return platform().beeps; }

void resetPlatform() { platform() = Platform{}; }

} // namespace emu

char *FdkGetClientDir(void) {
    emu::enter("FdkGetClientDir");
    emu::outcome(0);
    std::string dir;
    if (platform().clientDir) {
        dir = *platform().clientDir;
    } else {
        std::error_code ec;
        dir = emu::windowsPath(fs::current_path(ec).string());
    }
    while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/') && dir[dir.size() - 2] != ':')
        dir.pop_back();
    return FdkStrCopy(dir.c_str());
}

char *plat_GetEnv(const char *name) {
    if (!name)
        return nullptr;
    auto it = platform().env.find(name);
    if (it != platform().env.end())
        return it->second ? FdkStrCopy(it->second->c_str()) : nullptr;
    const char *v = std::getenv(name);
    return v ? FdkStrCopy(v) : nullptr;
}

int64_t plat_Now(void) { return platform().clock ? platform().clock : static_cast<int64_t>(std::time(nullptr)); }

char *plat_NativePath(const char *windowsPath) {
    return FdkStrCopy(emu::nativePath(windowsPath ? windowsPath : "").c_str());
}

int plat_PathKind(const char *path) {
    if (!path || !*path)
        return 0;
    std::error_code ec;
    fs::file_status st = fs::status(emu::nativePath(path), ec);
    if (ec)
        return 0;
    if (fs::is_directory(st))
        return 2;
    return fs::exists(st) ? 1 : 0;
}

int plat_SameFolder(const char *first, const char *second) {
    if (!first || !*first || !second || !*second)
        return -1;
    std::error_code ec;
    bool same = fs::equivalent(emu::nativePath(first), emu::nativePath(second), ec);
    return ec ? -1 : same ? 1 : 0;
}

int plat_IsWritable(const char *path) {
    if (!path || !*path)
        return 0;
    std::string native = emu::nativePath(path);
    std::error_code ec;
    if (fs::exists(native, ec)) {
        // A file without any write permission stands for one with the read-only attribute, which
        // stops every user (access () alone lets root write anything).
        fs::perms perms = fs::status(native, ec).permissions();
        bool readOnly = (perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) == fs::perms::none;
        return !readOnly && access(native.c_str(), W_OK) == 0 && !fs::is_directory(native, ec);
    }
    fs::path parent = fs::path(native).parent_path();
    return access(parent.empty() ? "." : parent.c_str(), W_OK) == 0;
}

int plat_CopyFile(const char *from, const char *to, int overwrite) {
    if (!from || !to)
        return -1;
    // Read whole, then written whole: a failed copy leaves no fragment under the target's name.
    std::string target = emu::nativePath(to), bytes, reason;
    std::error_code ec;
    if (!emu::readWholeFile(emu::nativePath(from), bytes) || (!overwrite && fs::exists(target, ec)))
        return -1;
    return emu::writeWholeFile(target, bytes, reason) ? 0 : -1;
}

int plat_MakeDir(const char *path) {
    if (!path || !*path)
        return -1;
    std::error_code ec;
    return fs::create_directory(emu::nativePath(path), ec) && !ec ? 0 : -1;
}

int plat_RenameFile(const char *from, const char *to) {
    if (!from || !to || !*from || !*to)
        return -1;
    std::error_code ec;
    fs::rename(emu::nativePath(from), emu::nativePath(to), ec);
    return ec ? -1 : 0;
}

namespace {

// The program the shell starts: an existing file, or for a bare name the first of name and
// name + ".exe" in %windir% and %windir%\system32; "" when there is none.
std::string findProgram(const char *program) {
    if (!program || !*program)
        return "";
    std::string p = program;
    if (p.find_first_of("\\/:") != std::string::npos)
        return plat_PathKind(program) == 1 ? p : "";
    char *windir = plat_GetEnv("windir");
    std::string base = windir ? windir : "";
    FdkFreeString(windir);
    if (base.empty())
        return "";
    for (const char *folder : {"", "\\system32"})
        for (const char *ext : {"", ".exe"}) {
            std::string candidate = base + folder + "\\" + p + ext;
            if (plat_PathKind(candidate.c_str()) == 1)
                return candidate;
        }
    return "";
}

} // namespace

int plat_ShellOpen(const char *program, const char *argument) {
    std::string found = findProgram(program);
    if (found.empty())
        return -1;
    emu::ProgramStart start{found, {}};
    if (argument)
        start.arguments.push_back(argument);
    platform().starts.push_back(start);
    return 0;
}

int plat_StartProgram(const char *program, const FdkStrings *arguments) {
    std::string found = findProgram(program);
    if (found.empty())
        return -1;
    emu::ProgramStart start{found, {}};
    for (uint32_t i = 0; arguments && arguments->val && i < arguments->len; i++)
        start.arguments.push_back(arguments->val[i] ? arguments->val[i] : "");
    platform().starts.push_back(start);
    return 0;
}

int plat_LocalTime(int64_t unixSeconds, struct tm *out) {
    if (!out)
        return -1;
    if (platform().utcOffset) {
        if (unixSeconds > INT64_MAX - 86400 || unixSeconds < INT64_MIN + 86400)
            return -1;
        time_t t = static_cast<time_t>(unixSeconds + *platform().utcOffset);
        return gmtime_r(&t, out) ? 0 : -1;
    }
    time_t t = static_cast<time_t>(unixSeconds);
    return localtime_r(&t, out) ? 0 : -1;
}

int64_t plat_ModifiedTime(const char *path) {
    if (plat_PathKind(path) != 1)
        return -1;
    struct stat st;
    if (stat(emu::nativePath(path).c_str(), &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_mtime);
}

void plat_Beep(int frequency, int duration) { platform().beeps.push_back({frequency, duration}); }
