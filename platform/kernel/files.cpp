/*
 * Implements the handle-based file calls on POSIX descriptors. Opening runs through openPath,
 * which sets errno on failure, and then track, which enters the descriptor in openFiles; the read,
 * write, seek and write-back calls look it up there before they touch the system, and _lclose
 * takes it out again. OpenFile alone turns errno into a DOS code, kept in the caller's OFSTRUCT.
 * The set is shared by all threads and guarded by filesMutex.
 */
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/kernel.h"

// The unbuffered file calls over POSIX descriptors. Only descriptors opened here are accepted,
// so a stale or foreign handle fails instead of touching another file.

namespace {

// Held only while the set is read or changed, not during system calls, so a slow read does not
// hold up other files.
std::mutex filesMutex;
std::set<int> openFiles;

// Passes a failed open through as HFILE_ERROR, so callers can hand it the result of openPath
// directly.
HFILE track(int fd) {
    if (fd < 0) return HFILE_ERROR;
    std::lock_guard lock(filesMutex);
    openFiles.insert(fd);
    return fd;
}

bool isOpen(HFILE file) {
    std::lock_guard lock(filesMutex);
    return openFiles.count(file) != 0;
}

// Only the two lowest bits choose the access; share flags lie above them. OF_READWRITE |
// OF_SHARE_DENY_WRITE is 0x22, and 0x22 & 3 = 2 gives O_RDWR. The unused value 3 reads only.
int accessFlags(int mode) {
    switch (mode & 0x3) {
    case OF_WRITE:
        return O_WRONLY;
    case OF_READWRITE:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

WORD dosError(int error) {
    switch (error) {
    case ENOENT:
        return 2;
    case ENOTDIR:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return 5;
    default:
        return 31; // general failure
    }
}

int openPath(LPCSTR path, int flags, mode_t mode = 0666) {
    if (!path || !*path) {
        // Gives a null or empty path the same error as a missing file, DOS code 2 in OpenFile.
        errno = ENOENT;
        return -1;
    }
    int fd = ::open(path, flags | O_CLOEXEC, mode);
    // POSIX lets a directory be opened for reading, so it has to be turned away here; opening one
    // for writing already fails in open.
    if (fd >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            // Set after close, which may itself change errno.
            errno = EISDIR;
            return -1;
        }
    }
    return fd;
}

void fillPath(OFSTRUCT* info, LPCSTR name) {
    char full[PATH_MAX];
    const char* path = name;
    if (name && name[0] != '/') {
        if (::getcwd(full, sizeof full)) {
            std::size_t n = std::strlen(full);
            // Counts the separator, and the strict comparison leaves a byte for the terminator:
            // "/tmp" and "a.txt" need 4 + 1 + 5 = 10 characters plus one. If the join does not fit
            // or getcwd fails, the name is stored as given.
            if (n + 1 + std::strlen(name) < sizeof full) {
                full[n] = '/';
                std::strcpy(full + n + 1, name);
                path = full;
            }
        }
    }
    lstrcpyn(info->szPathName, path ? path : "", OFS_MAXPATHNAME);
}

} // namespace

HFILE OpenFile(LPCSTR fileName, OFSTRUCT* info, UINT style) {
    // Stands in when the caller passes no structure, so the code below can write to info without
    // testing it.
    OFSTRUCT scratch;
    if (!info) info = &scratch;
    info->cBytes = sizeof(OFSTRUCT);
    info->fFixedDisk = 1;
    info->nErrCode = 0;
    // OF_REOPEN takes its path from the structure, so the stored path must not be overwritten
    // first.
    if (!(style & OF_REOPEN)) fillPath(info, fileName);
    const char* path = (style & OF_REOPEN) ? info->szPathName : fileName;
    if (style & OF_PARSE) return 0;
    if (style & OF_DELETE) {
        if (::unlink(path) == 0) return 1;
        info->nErrCode = dosError(errno);
        return HFILE_ERROR;
    }
    int flags = accessFlags(static_cast<int>(style));
    // Replaces the access bits: a created file is open for reading and writing whatever the style
    // asked.
    if (style & OF_CREATE) flags = O_RDWR | O_CREAT | O_TRUNC;
    int fd = openPath(path, flags);
    if (fd < 0) {
        info->nErrCode = dosError(errno);
        return HFILE_ERROR;
    }
    // The descriptor is closed without being tracked, so the number returned only says yes and is
    // no handle to use or close.
    if (style & OF_EXIST) {
        ::close(fd);
        return fd;
    }
    return track(fd);
}

HFILE _lopen(LPCSTR path, int readWrite) {
    return track(openPath(path, accessFlags(readWrite)));
}

HFILE _lcreat(LPCSTR path, int attribute) {
    // The mode takes effect only when the file is new, and binds later opens; the descriptor
    // returned here can still write.
    mode_t mode = (attribute & 1) ? 0444 : 0666;
    return track(openPath(path, O_RDWR | O_CREAT | O_TRUNC, mode));
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    // The origin check also keeps the index into whence within its three entries.
    if (!isOpen(file) || origin < 0 || origin > 2) return HFILE_ERROR;
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    off_t pos = ::lseek(file, offset, whence[origin]);
    if (pos < 0 || pos > LONG_MAX) return HFILE_ERROR;
    return static_cast<LONG>(pos);
}

LONG _hread(HFILE file, void* buffer, LONG count) {
    if (!isOpen(file) || count < 0 || (!buffer && count > 0)) return HFILE_ERROR;
    LONG done = 0;
    // A single read may deliver less than asked, so the loop goes on until count is reached or the
    // file ends. An error midway gives HFILE_ERROR, not the bytes read so far.
    while (done < count) {
        ssize_t n = ::read(file, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return HFILE_ERROR;
        if (n == 0) break;
        done += static_cast<LONG>(n);
    }
    return done;
}

LONG _hwrite(HFILE file, const void* buffer, LONG count) {
    if (!isOpen(file) || count < 0 || (!buffer && count > 0)) return HFILE_ERROR;
    if (count == 0) {
        // A write of nothing cuts (or extends) the file at the current position.
        off_t pos = ::lseek(file, 0, SEEK_CUR);
        if (pos < 0 || ::ftruncate(file, pos) != 0) return HFILE_ERROR;
        return 0;
    }
    LONG done = 0;
    while (done < count) {
        ssize_t n = ::write(file, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return HFILE_ERROR;
        done += static_cast<LONG>(n);
    }
    return done;
}

UINT _lread(HFILE file, void* buffer, UINT count) {
    // A larger request is cut to 65535 bytes and shows as a short count; _lwrite refuses one
    // outright, before writing anything.
    if (count > 0xFFFF) count = 0xFFFF;
    return static_cast<UINT>(_hread(file, buffer, static_cast<LONG>(count)));
}

UINT _lwrite(HFILE file, const void* buffer, UINT count) {
    if (count > 0xFFFF) return static_cast<UINT>(HFILE_ERROR);
    return static_cast<UINT>(_hwrite(file, buffer, static_cast<LONG>(count)));
}

HFILE _lclose(HFILE file) {
    {
        std::lock_guard lock(filesMutex);
        // The number leaves the set before close frees it. The other way round, another thread
        // could be given the same number by an open, and its new entry would be erased here. Of
        // two closes of one handle, only one gets past this line.
        if (openFiles.erase(file) == 0) return HFILE_ERROR;
    }
    return ::close(file) == 0 ? 0 : HFILE_ERROR;
}

BOOL StartWriteBack(HFILE file, LONG offset, LONG count) {
    if (!isOpen(file) || offset < 0 || count < 0) return FALSE;
    // Only starts the transfer and does not wait, so TRUE does not mean the data is on the disk. A
    // count of 0 stands for everything up to the end of the file.
    return ::sync_file_range(file, offset, count, SYNC_FILE_RANGE_WRITE) == 0 ? TRUE : FALSE;
}

UINT SetHandleCount(UINT count) {
    if (count < 20) return 20;
    return count > 255 ? 255 : count;
}
