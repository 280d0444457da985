// Files read whole into one block, and files written whole or not at all: the new content goes, as
// it is made, to a temporary file beside the file it replaces, is synced to disk and is renamed
// over it only when every write, the sync and the close succeeded. A symbolic link leads to the
// file that is replaced (the link stays), the file's mode (and, for the superuser, its owner) is
// kept, and a file with more than one hard link is rewritten in place so that every name sees the
// new content, its old content put back when that fails.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "../platform.h"
#include "emu_internal.h"

namespace fs = std::filesystem;

namespace emu {

namespace {

// The file a path leads to once its symbolic links are followed (at most 40 of them).
fs::path followLinks(const fs::path &path) {
    fs::path p = path;
    for (int i = 0; i < 40; i++) {
        std::error_code ec;
        if (!fs::is_symlink(p, ec))
            return p;
        fs::path to = fs::read_symlink(p, ec);
        if (ec)
            return p;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p;
}

std::string failure(const std::string &what, const fs::path &path, int err) {
    return what + " " + path.string() + " failed (" + std::strerror(err) + ")";
}

// The content of a file, written at the file's current offset piece by piece as it is made. A
// failure injected into "FileWrite" acts as a full disk: half of the first piece is written, then
// the write fails with ENOSPC.
class FileContent {
  public:
    explicit FileContent(int fd) : fd_(fd), full_(enter("FileWrite") != 0) {}

    bool put(const char *data, size_t size) {
        if (err_)
            return false;
        size_t limit = full_ ? size / 2 : size;
        while (limit > 0) {
            ssize_t n = ::write(fd_, data, limit);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                err_ = n < 0 ? errno : ENOSPC;
                return false;
            }
            data += n;
            limit -= static_cast<size_t>(n);
            size_ += static_cast<size_t>(n);
        }
        if (full_)
            err_ = ENOSPC;
        return !err_;
    }
    // Makes the content; whether all of it was written (else error() tells why).
    bool write(const std::function<void(const PutBytes &)> &make) {
        make([this](const char *data, size_t size) { return put(data, size); });
        if (full_ && !err_)
            err_ = ENOSPC;
        return !err_;
    }
    int error() const { return err_; }
    size_t size() const { return size_; }

  private:
    int fd_;
    bool full_;
    int err_ = 0;
    size_t size_ = 0;
};

mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A file with several names: overwritten where it is, its old content put back on a failure.
bool rewriteInPlace(const fs::path &real, const std::function<void(const PutBytes &)> &make, std::string &reason) {
    std::string old;
    if (!readWholeFile(real, old)) {
        reason = failure("reading", real, errno);
        return false;
    }
    int fd = ::open(real.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = failure("opening", real, errno);
        return false;
    }
    FileContent content(fd);
    int err = 0;
    bool ok = (content.write(make) || (err = content.error(), false)) &&
              (::ftruncate(fd, static_cast<off_t>(content.size())) == 0 || (err = errno, false)) &&
              (::fsync(fd) == 0 || (err = errno, false));
    if (!ok) {
        reason = failure("writing", real, err);
        // The old content fits the blocks it had.
        size_t at = 0;
        while (at < old.size()) {
            ssize_t n = ::pwrite(fd, old.data() + at, old.size() - at, static_cast<off_t>(at));
            if (n <= 0 && errno != EINTR)
                break;
            if (n > 0)
                at += static_cast<size_t>(n);
        }
        if (at < old.size() || ::ftruncate(fd, static_cast<off_t>(old.size())) != 0 || ::fsync(fd) != 0)
            reason += "; its old content could not be put back";
    }
    if (::close(fd) != 0 && ok) {
        reason = failure("closing", real, errno);
        ok = false;
    }
    return ok;
}

} // namespace

bool readWholeFile(const std::string &path, std::string &out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    out.clear();
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        out.reserve(static_cast<size_t>(st.st_size)); // read into one block, not grown and copied
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return n == 0;
}

bool writeWholeFile(const std::string &nativePath, const std::string &bytes, std::string &reason) {
    return writeWholeFile(nativePath, [&bytes](const PutBytes &put) { put(bytes.data(), bytes.size()); }, reason);
}

bool writeWholeFile(const std::string &nativePath, const std::function<void(const PutBytes &)> &make,
                    std::string &reason) {
    fs::path real = followLinks(nativePath);
    struct stat old {};
    bool exists = ::stat(real.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        reason = real.string() + " is a folder";
        return false;
    }
    // A file without any write permission stands for one with the read-only attribute, which
    // stops every user (renaming over it would not).
    if (exists && (old.st_mode & 0222) == 0) {
        reason = real.string() + " is read-only";
        return false;
    }
    if (exists && S_ISREG(old.st_mode) && old.st_nlink > 1)
        return rewriteInPlace(real, make, reason);

    fs::path folder = real.parent_path().empty() ? fs::path(".") : real.parent_path();
    std::string temp = (folder / ("." + real.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        reason = failure("creating a temporary file in", folder, errno);
        return false;
    }
    FileContent content(fd);
    bool ok = content.write(make);
    int err = content.error();
    if (ok && ::fsync(fd) != 0)
        ok = false, err = errno;
    if (ok && ::fchmod(fd, exists ? (old.st_mode & 07777) : newFileMode()) != 0)
        ok = false, err = errno;
    if (ok && exists && ::geteuid() == 0 && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
        (void)!::fchown(fd, old.st_uid, old.st_gid); // a kept owner is a courtesy, not a condition
    if (::close(fd) != 0 && ok)
        ok = false, err = errno;
    if (ok && ::rename(temp.c_str(), real.c_str()) != 0)
        ok = false, err = errno;
    if (!ok) {
        ::unlink(temp.c_str());
        reason = failure("writing", real, err);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool replaceWithFile(const std::string &nativeTemp, const std::string &nativeTarget, std::string &reason) {
    std::string bytes;
    if (!readWholeFile(nativeTemp, bytes)) {
        reason = failure("reading", nativeTemp, errno);
        return false;
    }
    bool ok = writeWholeFile(nativeTarget, bytes, reason);
    ::unlink(nativeTemp.c_str());
    return ok;
}

} // namespace emu

int plat_ReplaceFile(const char *temp, const char *target) {
    if (!temp || !target || !*temp || !*target)
        return -1;
    std::string reason;
    return emu::replaceWithFile(emu::nativePath(temp), emu::nativePath(target), reason) ? 0 : -1;
}
