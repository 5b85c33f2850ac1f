#pragma once
// Header-only test helpers for saves that must fail: a write limit standing for a full disk,
// and a child process run as an ordinary user, so that file permissions apply to it even when
// the tests run as the superuser.

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::testing {

// For its lifetime, writes beyond `bytes` in any file fail with EFBIG, as on a full disk
// (the signal the kernel sends for them is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        struct rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit old_ {};
    void (*oldHandler_)(int) = SIG_DFL;
};

// Returned by RunAsOrdinaryUser when the superuser could not drop its rights.
constexpr int kNoOrdinaryUser = -2;

// Runs fn in a child process that is no superuser (a superuser drops to the user "nobody",
// 65534) and returns what fn returned (0..254); -1 when the child did not end normally.
inline int RunAsOrdinaryUser(const std::function<int()>& fn) {
    pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(255);
        ::_exit(fn() & 0xFF);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    int result = WEXITSTATUS(status);
    return result == 255 ? kNoOrdinaryUser : result;
}

} // namespace platform::testing
