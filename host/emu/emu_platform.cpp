// Platform services: path mapping, environment, clock, files, program starts.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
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

// The entry of dir named like name: the exact name when it exists, else one equal ignoring case.
std::string matchEntry(const fs::path &dir, const std::string &name) {
    std::error_code ec;
    if (name == "." || name == ".." || fs::exists(dir / name, ec))
        return name;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (FdkStrICmp(entry.c_str(), name.c_str()) == 0)
            return entry;
    }
    return name;
}

// An absolute path with its symbolic links followed, as the system follows them when the file is
// read or written ("a/link/.." is where the link leads, then up): also a link that leads nowhere
// yet, and the part that does not exist kept as written. Empty for a loop of links.
fs::path linksResolved(const fs::path &absolute) {
    std::vector<fs::path> todo;
    for (const fs::path &part : absolute.relative_path())
        todo.push_back(part);
    std::reverse(todo.begin(), todo.end()); // the next part at the back
    fs::path out = absolute.root_path();
    int links = 0;
    std::error_code ec;
    while (!todo.empty()) {
        fs::path part = todo.back();
        todo.pop_back();
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            out = out.parent_path();
            continue;
        }
        fs::path next = out / part;
        if (!fs::is_symlink(fs::symlink_status(next, ec))) {
            out = next;
            continue;
        }
        fs::path target = fs::read_symlink(next, ec);
        if (ec || ++links > 40)
            return {};
        if (target.is_absolute())
            out = target.root_path();
        fs::path rest = target.relative_path();
        std::vector<fs::path> parts(rest.begin(), rest.end());
        for (auto it = parts.rbegin(); it != parts.rend(); ++it)
            todo.push_back(*it);
    }
    return out;
}

} // namespace

namespace emu {

std::string nativePath(const std::string &windowsPath) {
    const std::string &w = windowsPath;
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
    fs::path p = absolute ? base : fs::path();
    for (const std::string &part : splitComponents(rest))
        p /= matchEntry(p.empty() ? fs::path(".") : p, part);
    std::string out = p.string();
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

bool insideRoot(const std::string &windowsPath) { return !nativePath(windowsPath).empty(); }

std::string outsideRootReason(const std::string &windowsPath) {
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
