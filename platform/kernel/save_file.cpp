#include "platform/kernel/save_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/crt.h"

namespace {

std::atomic<bool> unnamedAllowed{true};
std::atomic<unsigned> nameCounter{0};

// A symbolic link is saved through: the file it names is the one replaced.
std::string resolvedTarget(const char* path) {
    struct stat st;
    if (::lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path, nullptr)) {
            std::string result = real;
            std::free(real);
            return result;
        }
    }
    return path;
}

std::string folderOf(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return target.substr(0, slash);
}

// The next name of this process beside the target.
std::string uniqueName(const std::string& target) {
    return target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(++nameCounter);
}

} // namespace

void ReplacementFile::AllowUnnamed(bool allow) {
    unnamedAllowed = allow;
}

bool ReplacementFile::Create(const char* target) {
    Discard();
    if (!target || !*target) {
        errno = ENOENT;
        return false;
    }
    target_ = resolvedTarget(target);
    fd_ = -1;
#ifdef O_TMPFILE
    if (unnamedAllowed) {
        fd_ = ::open(folderOf(target_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            path_ = "/proc/self/fd/" + std::to_string(fd_);
            // Without /proc the file could be neither reopened nor linked.
            if (::access(path_.c_str(), F_OK) != 0) {
                ::close(fd_);
                fd_ = -1;
            }
        }
    }
#endif
    named_ = fd_ < 0;
    if (named_ && !CreateNamed()) return false;

    struct stat old;
    if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        // The new file takes the old one's mode and, where allowed, its owner and group.
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
        ::fchmod(fd_, old.st_mode & 07777);
    }
    return true;
}

bool ReplacementFile::CreateNamed() {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        path_ = uniqueName(target_);
        fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) return true;
        // A leftover of an earlier process with this number: take the next one.
        if (errno != EEXIST) break;
    }
    path_.clear();
    return false;
}

bool ReplacementFile::LinkUnique() {
    const std::string from = path_;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string name = uniqueName(target_);
        if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            path_ = name;
            named_ = true;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool ReplacementFile::Finish() {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    if (!named_ && !LinkUnique()) {
        const int error = errno;
        Discard();
        errno = error;
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        Discard();
        errno = error;
        return false;
    }
    return true;
}

bool ReplacementFile::Commit() {
    return Finish() && RenameOver();
}

bool ReplacementFile::RenameOver() {
    if (fd_ >= 0 || !named_) {
        errno = EBADF;
        return false;
    }
    if (::rename(path_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        Discard();
        errno = error;
        return false;
    }
    path_.clear();
    named_ = false;
    return true;
}

void ReplacementFile::Discard() {
    const int error = errno;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (named_ && !path_.empty()) ::unlink(path_.c_str());
    named_ = false;
    path_.clear();
    errno = error;
}

namespace {

// Keeps the old file under the backup name. A hard link leaves the target in place until the
// rename replaces it; where links are not possible the old file is moved. Returns true when it
// was moved (and must be put back should the rename fail).
bool makeBackup(const std::string& target, const SaveFileOptions& options) {
    if (!options.backup || !*options.backup || target == options.backup) return false;
    if (!options.keepOlderBackup) ::unlink(options.backup);
    if (::link(target.c_str(), options.backup) == 0 || errno == EEXIST || errno == ENOENT)
        return false;
    return crt_rename(target.c_str(), options.backup) == 0;
}

} // namespace

bool SaveFileReplacing(const char* path, const std::function<bool(std::FILE*)>& write,
                       const SaveFileOptions& options) {
    if (!path || !*path) {
        errno = ENOENT;
        return false;
    }
    const std::string target = resolvedTarget(path);

    // A plain write would be refused where the user may not write the old file.
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode)) {
            errno = EISDIR;
            return false;
        }
        if (!S_ISREG(old.st_mode) || ::access(target.c_str(), W_OK) != 0) {
            errno = EACCES;
            return false;
        }
    }

    ReplacementFile temporary;
    if (!temporary.Create(target.c_str())) return false;
    // The stream works on a descriptor of its own: the file's stays open for its naming.
    const int streamFd = ::dup(temporary.Descriptor());
    std::FILE* stream = streamFd >= 0 ? ::fdopen(streamFd, "wb") : nullptr;
    if (!stream) {
        const int error = errno;
        if (streamFd >= 0) ::close(streamFd);
        temporary.Discard();
        errno = error;
        return false;
    }

    bool ok = write(stream);
    int error = ok ? 0 : (errno ? errno : EIO);
    if (std::fflush(stream) != 0 || std::ferror(stream)) {
        if (ok) error = errno ? errno : EIO;
        ok = false;
    }
    if (ok && ::fsync(::fileno(stream)) != 0) {
        error = errno;
        ok = false;
    }
    if (std::fclose(stream) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok && !temporary.Finish()) {
        error = errno;
        ok = false;
    }

    if (ok) {
        const bool moved = exists && makeBackup(target, options);
        if (!temporary.RenameOver()) {
            error = errno;
            ok = false;
            if (moved) crt_rename(options.backup, target.c_str());
        }
    }
    if (ok) return true;
    temporary.Discard();
    errno = error;
    return false;
}
