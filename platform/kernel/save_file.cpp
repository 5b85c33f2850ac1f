#include "platform/kernel/save_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/kernel/crt.h"

namespace {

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

// Creates a new file beside the target whose name no other file has; -1 on failure.
int createTemporary(const std::string& target, std::string& name) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        struct timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        unsigned mix = static_cast<unsigned>(now.tv_nsec) ^
                       (static_cast<unsigned>(::getpid()) << 12) ^ (++counter * 2654435761u);
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".~%06x", mix & 0xFFFFFF);
        name = target + suffix;
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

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

    std::string temporary;
    int fd = createTemporary(target, temporary);
    if (fd < 0) return false;
    if (exists) {
        // The new file takes the old one's mode and, where allowed, its owner and group.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        ::fchmod(fd, old.st_mode & 07777);
    }
    std::FILE* stream = ::fdopen(fd, "wb");
    if (!stream) {
        int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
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

    if (ok) {
        const bool moved = exists && makeBackup(target, options);
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            error = errno;
            ok = false;
            if (moved) crt_rename(options.backup, target.c_str());
        }
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        errno = error;
    }
    return ok;
}
