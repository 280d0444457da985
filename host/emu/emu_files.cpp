// Files, folders and channels on behalf of the plug-in (Windows paths mapped under the root).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "../fdk_doc.h"
#include "emu_internal.h"

namespace fs = std::filesystem;

struct FdkFilePath {
    // Holds the Windows-style path as given. It is mapped to a native path again at each use.
    std::string windows;
};

struct FdkDirHandle {
    // Every entry name is read when the folder opens. next is the index of the name FdkReadDir
    // returns next.
    std::vector<std::string> names;
    size_t next = 0;
};

struct FdkChannel {
    // Owns the stdio stream, which closing the channel closes.
    std::FILE *file = nullptr;
};

namespace {

std::string native(const FdkFilePath *p) { return emu::nativePath(p->windows); }

// Nonzero when a failure is injected for the operation. Each entry point checks it first.
int start(const char *op) { return emu::enter(op); }

} // namespace

FdkFilePath *FdkPathToFilePath(const char *path) {
    if (int injected = start("FdkPathToFilePath")) {
        emu::outcome(injected);
        return nullptr;
    }
    // Null and empty paths are refused. A path outside the root is refused with its reason printed
    // on stderr.
    if (!path || !*path) {
        emu::outcome(FDK_E_BAD_ARGUMENT);
        return nullptr;
    }
    if (!emu::insideRoot(path)) {
        std::fprintf(stderr, "host: %s\n", emu::outsideRootReason(path).c_str());
        emu::outcome(FDK_E_BAD_ARGUMENT);
        return nullptr;
    }
    emu::outcome(0);
    return new FdkFilePath{path};
}

void FdkFreeFilePath(FdkFilePath *path) { delete path; }

FdkDirHandle *FdkOpenDir(const FdkFilePath *folder) {
    if (int injected = start("FdkOpenDir")) {
        emu::outcome(injected);
        return nullptr;
    }
    if (!folder) {
        emu::outcome(FDK_E_BAD_ARGUMENT);
        return nullptr;
    }
    std::error_code ec;
    fs::directory_iterator it(native(folder), ec);
    if (ec) {
        emu::outcome(FDK_E_FILE_NOT_FOUND);
        return nullptr;
    }
    auto *dir = new FdkDirHandle;
    // An error partway through the listing stops it. The names read so far are kept and the open
    // still succeeds.
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        dir->names.push_back(it->path().filename().string());
    }
    // Names are sorted case-insensitively, and ties are broken by bytes so the order is fixed.
    // Example: b, a, A sort as A, a, b.
    std::stable_sort(dir->names.begin(), dir->names.end(), [](const std::string &a, const std::string &b) {
        int c = FdkStrICmp(a.c_str(), b.c_str());
        return c != 0 ? c < 0 : a < b;
    });
    emu::outcome(0);
    return dir;
}

char *FdkReadDir(FdkDirHandle *dir) {
    if (int injected = start("FdkReadDir")) {
        emu::outcome(injected);
        return nullptr;
    }
    if (!dir) {
        emu::outcome(FDK_E_BAD_ARGUMENT);
        return nullptr;
    }
    emu::outcome(0);
    // Each name is returned as a fresh copy. Past the last name the call returns null with outcome
    // 0, so reaching the end is not an error.
    return dir->next < dir->names.size() ? FdkStrCopy(dir->names[dir->next++].c_str()) : nullptr;
}

int FdkCloseDir(FdkDirHandle *dir) {
    // A close that fails still releases the handle: the caller cannot close it again.
    int injected = start("FdkCloseDir");
    delete dir;
    if (injected)
        return emu::outcome(injected);
    return emu::outcome(dir ? 0 : FDK_E_BAD_ARGUMENT);
}

int FdkGetFilePathStatus(const FdkFilePath *path) {
    if (int injected = start("FdkGetFilePathStatus")) {
        emu::outcome(injected);
        return 0;
    }
    if (!path) {
        emu::outcome(FDK_E_BAD_ARGUMENT);
        return 0;
    }
    std::error_code ec;
    fs::file_status st = fs::status(native(path), ec);
    emu::outcome(0);
    // A missing path and a failed status both answer 0, with outcome 0.
    if (ec || !fs::exists(st))
        return 0;
    return fs::is_directory(st) ? FDK_PATH_IS_FOLDER : FDK_PATH_IS_FILE;
}

int FdkMakeDir(const FdkFilePath *path) {
    if (int injected = start("FdkMakeDir"))
        return emu::outcome(injected);
    if (!path)
        return emu::outcome(FDK_E_BAD_ARGUMENT);
    std::error_code ec;
    // create_directory gives false for a folder that already exists, so that case is reported as
    // FDK_E_FILE_IO.
    bool made = fs::create_directory(native(path), ec);
    return emu::outcome(made && !ec ? 0 : FDK_E_FILE_IO);
}

int FdkDeleteFile(const FdkFilePath *path) {
    if (int injected = start("FdkDeleteFile"))
        return emu::outcome(injected);
    if (!path)
        return emu::outcome(FDK_E_BAD_ARGUMENT);
    std::error_code ec;
    bool removed = fs::remove(native(path), ec); // a folder only when empty
    return emu::outcome(removed && !ec ? 0 : FDK_E_FILE_IO);
}

FdkChannel *FdkOpenChannel(const FdkFilePath *path, const char *mode) {
    if (int injected = start("FdkOpenChannel")) {
        emu::outcome(injected);
        return nullptr;
    }
    std::string m = mode ? mode : "";
    // Only r, w and a are accepted. A null mode counts as empty and is refused.
    if (!path || (m != "r" && m != "w" && m != "a")) {
        emu::outcome(FDK_E_BAD_ARGUMENT);
        return nullptr;
    }
    std::string n = native(path);
    std::error_code ec;
    // Folders are refused before fopen is tried.
    if (fs::is_directory(n, ec)) {
        emu::outcome(FDK_E_FILE_IO);
        return nullptr;
    }
    // b is appended so the data passes without newline translation.
    std::FILE *f = std::fopen(n.c_str(), (m + "b").c_str());
    if (!f) {
        // A failed open for reading is reported as not found. A failed open for writing or
        // appending is reported as an I/O error.
        emu::outcome(m == "r" ? FDK_E_FILE_NOT_FOUND : FDK_E_FILE_IO);
        return nullptr;
    }
    emu::outcome(0);
    return new FdkChannel{f};
}

size_t FdkReadChannel(void *buffer, size_t size, size_t count, FdkChannel *channel) {
    if (int injected = start("FdkReadChannel")) {
        emu::outcome(injected);
        return 0;
    }
    if (!channel || !buffer) {
        emu::outcome(FDK_E_BAD_ARGUMENT);
        return 0;
    }
    size_t n = std::fread(buffer, size, count, channel->file);
    // A short count at end of file is not an error; only the stream's error flag is.
    emu::outcome(std::ferror(channel->file) ? FDK_E_FILE_IO : 0);
    return n;
}

size_t FdkWriteChannel(const void *buffer, size_t size, size_t count, FdkChannel *channel) {
    if (int injected = start("FdkWriteChannel")) {
        emu::outcome(injected);
        return 0;
    }
    if (!channel || !buffer) {
        emu::outcome(FDK_E_BAD_ARGUMENT);
        return 0;
    }
    size_t n = std::fwrite(buffer, size, count, channel->file);
    // Any short write counts as an error.
    emu::outcome(n == count ? 0 : FDK_E_FILE_IO);
    return n;
}

int FdkIsChannelAtEnd(FdkChannel *channel) {
    if (int injected = start("FdkIsChannelAtEnd")) {
        emu::outcome(injected);
        // An injected failure or a null channel answers 1, as if at the end.
        return 1;
    }
    if (!channel) {
        emu::outcome(FDK_E_BAD_ARGUMENT);
        return 1;
    }
    emu::outcome(0);
    // Reads one byte and pushes it back, so the end shows before a read comes up short. A read
    // error also gives EOF here and counts as the end.
    int c = std::fgetc(channel->file);
    if (c == EOF)
        return 1;
    std::ungetc(c, channel->file);
    return 0;
}

int FdkCloseChannel(FdkChannel *channel) {
    // As fclose, a close that fails still releases the channel: the caller cannot close it again.
    if (int injected = start("FdkCloseChannel")) {
        // Even when a failure is injected, the stream is closed and the channel freed.
        if (channel) {
            std::fclose(channel->file);
            delete channel;
        }
        return emu::outcome(injected);
    }
    if (!channel)
        return emu::outcome(FDK_E_BAD_ARGUMENT);
    int rc = std::fclose(channel->file);
    delete channel;
    return emu::outcome(rc == 0 ? 0 : FDK_E_FILE_IO);
}
