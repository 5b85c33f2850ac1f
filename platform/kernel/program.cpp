/*
 * Answers questions about the running program, keeps the load count of the one library it knows by
 * name, and starts other programs. A start splits the command line, searches for the program,
 * launches it through two forks and turns a failure into a small WinExec error number. The load
 * count is guarded by a mutex and the error mode is an atomic, so both can be used from several
 * threads.
 */
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/kernel/kernel.h"

extern char** environ;

// Modules, libraries, error mode and program start.

namespace {

constexpr HINSTANCE kBwccHandle = 0x0300;
// WinExec callers take a result above 31 as success; smaller numbers are error codes.
constexpr UINT kWinExecOk = 33;

std::mutex libraryMutex;
int bwccLoads = 0;
std::atomic<UINT> errorMode{0};

std::string executablePath() {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    // readlink does not terminate the text, so its length has to come from the return value.
    return std::string(buffer, static_cast<std::size_t>(n));
}

bool equalsIgnoringCase(const std::string& a, const char* b) {
    std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    // Only ASCII letters are folded, so the result does not depend on the locale.
    for (std::size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

bool isBwccName(LPCSTR name) {
    if (!name) return false;
    std::string base = name;
    // Both kinds of slash end the folder part, so a DOS path such as "C:\WINDOWS\BWCC.DLL" matches
    // too.
    std::size_t cut = base.find_last_of("/\\");
    if (cut != std::string::npos) base = base.substr(cut + 1);
    return equalsIgnoringCase(base, "BWCC.DLL") || equalsIgnoringCase(base, "BWCC");
}

// Splits a command line at blanks; double quotes group blanks into one argument and are
// dropped. No other character is special.
std::vector<std::string> splitCommandLine(const char* line) {
    std::vector<std::string> args;
    std::string current;
    bool inArg = false, quoted = false;
    for (const char* p = line; *p; ++p) {
        char c = *p;
        if (c == '"') {
            quoted = !quoted;
            // A quote alone begins an argument, so "" yields an empty one. Quotes may also sit
            // inside a word: a "b c"d gives the arguments a and b cd.
            inArg = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArg) args.push_back(current);
            current.clear();
            inArg = false;
        } else {
            current += c;
            inArg = true;
        }
    }
    // An unclosed quote runs to the end of the line, and what was collected still counts.
    if (inArg) args.push_back(current);
    return args;
}

bool isExecutableFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The names to try for a program: as given, then without a trailing ".exe", then that in
// lower case (the old file names were case-insensitive: "DOLBANA.EXE" is "dolbana").
std::vector<std::string> candidateNames(const std::string& name) {
    std::vector<std::string> names{name};
    if (name.size() > 4 && equalsIgnoringCase(name.substr(name.size() - 4), ".exe")) {
        std::string bare = name.substr(0, name.size() - 4);
        names.push_back(bare);
        // Only the file name is put in lower case; the folders before it keep their spelling.
        std::size_t slash = bare.find_last_of('/');
        std::size_t start = slash == std::string::npos ? 0 : slash + 1;
        for (std::size_t i = start; i < bare.size(); ++i)
            if (bare[i] >= 'A' && bare[i] <= 'Z') bare[i] = static_cast<char>(bare[i] + 32);
        // A name already in lower case would otherwise be tried twice.
        if (bare != names.back()) names.push_back(bare);
    }
    return names;
}

// Finds the program; on failure sets the WinExec error code.
std::string findProgram(const std::string& name, UINT* error) {
    *error = 2;
    // A name with a slash is looked for at that place only, not in PATH. Error 2 means not found,
    // 3 that the folder is missing, and 11 that something is there but cannot be run.
    if (name.find('/') != std::string::npos) {
        for (const std::string& candidate : candidateNames(name)) {
            if (isExecutableFile(candidate)) return candidate;
            if (exists(candidate)) *error = 11;
        }
        if (*error == 2) {
            std::string dir = name.substr(0, name.find_last_of('/'));
            if (!dir.empty() && !exists(dir)) *error = 3;
        }
        return {};
    }
    std::vector<std::string> dirs;
    std::string self = executablePath();
    // The folder of the running program comes before PATH, so a program beside it wins over one of
    // the same name elsewhere.
    if (!self.empty()) dirs.push_back(self.substr(0, self.find_last_of('/')));
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    std::size_t start = 0;
    // The <= lets an empty last entry through. An empty entry means the current folder, as in a
    // shell, so "/bin:" gives "/bin" and ".".
    while (start <= rest.size()) {
        std::size_t end = rest.find(':', start);
        if (end == std::string::npos) end = rest.size();
        std::string dir = rest.substr(start, end - start);
        dirs.push_back(dir.empty() ? "." : dir);
        start = end + 1;
    }
    // All spellings are tried in one folder before the next folder gets its turn.
    for (const std::string& dir : dirs)
        for (const std::string& candidate : candidateNames(name)) {
            std::string full = dir + "/" + candidate;
            if (isExecutableFile(full)) return full;
            if (exists(full) && *error == 2) *error = 11;
        }
    return {};
}

// Starts the program detached (its own session, not our child once started). Returns 0 on
// success or the errno of a failed start.
int spawnDetached(const std::string& program, const std::vector<std::string>& args) {
    // The pointers refer to the strings in args, which must stay unchanged until the fork. The
    // array is built beforehand because after a fork in a program with several threads the child
    // should not allocate memory.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int report[2];
    // The pipe carries the errno of a failed start. Its ends close on exec, so a successful execve
    // leaves the reader with end of file and no data.
    if (::pipe2(report, O_CLOEXEC) != 0) return errno;
    pid_t child = ::fork();
    if (child < 0) {
        int e = errno;
        ::close(report[0]);
        ::close(report[1]);
        return e;
    }
    if (child == 0) {
        ::setsid();
        // The second fork lets the middle process exit at once. The started program then passes to
        // another parent, and we never have to wait for it.
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execve(program.c_str(), argv.data(), environ);
            int e = errno;
            [[maybe_unused]] ssize_t w = ::write(report[1], &e, sizeof e);
            ::_exit(127);
        }
        if (grandchild < 0) {
            int e = errno;
            [[maybe_unused]] ssize_t w = ::write(report[1], &e, sizeof e);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    // This reaps the middle process, which would otherwise remain as a zombie.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    // End of file arrives only when no write end is open any more, which is why ours was closed
    // above. Until then the read waits for execve to succeed or fail.
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}

} // namespace

int GetModuleFileName(HINSTANCE, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    std::string path = executablePath();
    lstrcpyn(buffer, path.c_str(), size);
    // The length is taken after the copy, so a path that was cut reports the shorter length.
    return lstrlen(buffer);
}

HMODULE GetModuleHandle(LPCSTR name) {
    // A null name stands for the program itself. The BWCC names have a handle only while loaded,
    // and other names go to the resource modules.
    if (!name) return rc::GetProgramInstance();
    if (isBwccName(name)) {
        std::lock_guard lock(libraryMutex);
        return bwccLoads > 0 ? kBwccHandle : 0;
    }
    return rc::FindResourceModuleByName(name);
}

HINSTANCE LoadLibrary(LPCSTR name) {
    if (!isBwccName(name)) return 2;
    std::lock_guard lock(libraryMutex);
    // Each load counts, so the handle stays known until FreeLibrary has been called as often.
    ++bwccLoads;
    return kBwccHandle;
}

void FreeLibrary(HINSTANCE library) {
    std::lock_guard lock(libraryMutex);
    // Other handles are ignored, and surplus calls cannot push the count below zero.
    if (library == kBwccHandle && bwccLoads > 0) --bwccLoads;
}

UINT SetErrorMode(UINT mode) {
    // The exchange stores the new mode and returns the previous one in a single step.
    return errorMode.exchange(mode);
}

namespace {

UINT startProgram(std::vector<std::string> args) {
    if (args.empty() || args[0].empty()) return 2;
    UINT error = 2;
    std::string program = findProgram(args[0], &error);
    if (program.empty()) return error;
    // The program gets args as typed, so its argv[0] is the name from the command line and not the
    // path that was found.
    int e = spawnDetached(program, args);
    if (e == 0) return kWinExecOk;
    switch (e) {
    // This can happen even though the file was found, for example when a script names an
    // interpreter that does not exist.
    case ENOENT:
        return 2;
    case ENOTDIR:
        return 3;
    case ENOMEM:
    case EAGAIN:
        return 8;
    default:
        return 11;
    }
}

} // namespace

UINT WinExec(LPCSTR commandLine, UINT) {
    if (!commandLine) return 2;
    return startProgram(splitCommandLine(commandLine));
}

UINT WinExecArgument(LPCSTR commandLine, LPCSTR argument, UINT) {
    if (!commandLine || !argument) return 2;
    std::vector<std::string> args = splitCommandLine(commandLine);
    if (args.empty()) return 2;
    // The argument is added after the split, so blanks and quotes in it stay as they are and it
    // arrives as one argument.
    args.emplace_back(argument);
    return startProgram(std::move(args));
}

void Yield() {
    ::sched_yield();
}
