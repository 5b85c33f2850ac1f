/*
 * Reads and writes INI files for the profile functions, both for the default profile and for a
 * file named by the caller. Nothing is cached: each lookup reads the file again, finds the section
 * header, then searches the lines up to the next header. A write takes the lock, reads the lines,
 * edits them in memory and replaces the file. Lookups take no lock and rely on that replacement to
 * see either the old or the new contents.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/kernel.h"
#include "platform/kernel/save_file.h"

// The profile: an INI file kept as its lines, so that a write changes only the line it must
// and leaves every other section, key and comment where it was.

namespace {

// The first usable source wins: TESSARUND_PROFILE as a full file path, then XDG_CONFIG_HOME, then
// .config under HOME, or under the current directory if HOME is unset.
std::string profilePath() {
    const char* explicitPath = std::getenv("TESSARUND_PROFILE");
    if (explicitPath && *explicitPath) return explicitPath;
    std::string base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The XDG rules say that a relative path here is to be ignored.
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : ".") + "/.config";
    }
    return base + "/tessarund/win.ini";
}

std::string trim(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && lstrcmpi(a.c_str(), b.c_str()) == 0;
}

// The profile as its lines without their line ends, with what the file's writer chose for
// the whole file: a UTF-8 byte-order mark and CR LF line ends. A missing file is an empty
// profile.
struct ProfileText {
    std::vector<std::string> lines;
    bool byteOrderMark = false;
    bool crlf = false;
};

ProfileText readProfile(const std::string& path) {
    ProfileText text;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    bool first = true;
    // A last line without a line end is read too, and gets one at the next write.
    while (std::getline(in, line)) {
        // On a line shorter than three bytes, compare uses what is there and reports a difference,
        // so an empty first line needs no test of its own.
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            line.erase(0, 3);
            text.byteOrderMark = true;
        }
        bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.pop_back();
        // The first line end decides for the whole file.
        if (first) text.crlf = cr;
        first = false;
        text.lines.push_back(line);
    }
    return text;
}

// Accepts blanks around the brackets and the name and ignores what follows the first ']', so "[
// Other ] x" names the section "Other". The name is set only when the result is true.
bool sectionName(const std::string& line, std::string* name) {
    std::string t = trim(line);
    if (t.empty() || t[0] != '[') return false;
    std::size_t close = t.find(']');
    if (close == std::string::npos) return false;
    *name = trim(t.substr(1, close - 1));
    return true;
}

// A key line needs an '=' and must not start with ';' or '['. The name is what precedes the first
// '=', without outer blanks: "Previewszene = preview.szn" gives "Previewszene".
bool keyName(const std::string& line, std::string* name) {
    std::string t = trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    *name = trim(line.substr(0, eq));
    return true;
}

// Index of the header of a section, or -1.
int findSection(const std::vector<std::string>& lines, const std::string& section) {
    // When a section appears twice, the first header wins and keys under the second are not found.
    std::string name;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (sectionName(lines[i], &name) && equalsIgnoringCase(name, section))
            return static_cast<int>(i);
    return -1;
}

// One past the last line of the section whose header is at header.
int sectionEnd(const std::vector<std::string>& lines, int header) {
    std::string name;
    // Blank lines and comments before the next header count as part of this section. The last
    // section runs to the end of the file.
    std::size_t i = static_cast<std::size_t>(header) + 1;
    while (i < lines.size() && !sectionName(lines[i], &name))
        ++i;
    return static_cast<int>(i);
}

// The header must be a valid index from findSection. The result is an index into all lines, not
// one relative to the header, or -1.
int findKey(const std::vector<std::string>& lines, int header, const std::string& key) {
    std::string name;
    int end = sectionEnd(lines, header);
    for (int i = header + 1; i < end; ++i)
        if (keyName(lines[static_cast<std::size_t>(i)], &name) && equalsIgnoringCase(name, key))
            return i;
    return -1;
}

// Expects a line that keyName accepted. Later '=' characters belong to the value, and blanks are
// trimmed before the quotes go, so quotes protect the blanks inside them. The length test keeps a
// lone '"' from counting as both the opening and the closing quote.
std::string valueOf(const std::string& line) {
    std::string v = trim(line.substr(line.find('=') + 1));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
}

// Writes the profile to a temporary file beside it and renames that over the profile.
bool writeProfile(const std::string& path, const ProfileText& profile) {
    std::filesystem::path target(path);
    std::error_code ec;
    // The error code only keeps this call from throwing; its result is not looked at, and a
    // missing folder shows up when the file cannot be saved.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::string text = profile.byteOrderMark ? "\xEF\xBB\xBF" : "";
    const char* end = profile.crlf ? "\r\n" : "\n";
    for (const std::string& line : profile.lines)
        text += line + end;
    return SaveFileReplacing(path.c_str(), [&](std::FILE* file) {
        // A short write makes the callback return false.
        return std::fwrite(text.data(), 1, text.size(), file) == text.size();
    });
}

// Holds the advisory lock on the lock file beside the profile for a whole read-modify-write,
// so that writers in other processes neither lose nor undo each other's changes.
class ProfileLock {
public:
    // Waits until the lock is free. If the file cannot be opened or locked, the object still
    // exists, so callers must ask held() before they go on.
    explicit ProfileLock(const std::string& path) {
        std::filesystem::path target(path);
        std::error_code ec;
        if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
        // The lock sits on a file of its own because the profile is replaced by a rename: a lock
        // on the old profile would not stop a writer that opens the new one. With O_CLOEXEC a
        // program started meanwhile does not inherit the descriptor, which would prolong the lock.
        fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0) {
            // A signal may interrupt the wait, which is no failure, so the call is repeated.
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~ProfileLock() {
        if (fd_ >= 0) ::close(fd_); // closing releases the lock
    }
    // A copy would close the same descriptor a second time and could release the lock early.
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Copies text into buffer, cut to size - 1 bytes but never inside a UTF-8 character.
int copyOut(const std::string& text, LPSTR buffer, int size) {
    std::size_t n = text.size();
    if (n > static_cast<std::size_t>(size - 1)) {
        n = static_cast<std::size_t>(size - 1);
        // text[n] is the first byte left out. If it is a continuation byte (binary 10xxxxxx), the
        // cut lies inside a character and moves back to its start. For three characters of two
        // bytes each and size 6, n starts at 5 and ends at 4.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// Copies a list of names, each ending in '\0', plus the final '\0'.
int copyList(const std::vector<std::string>& names, LPSTR buffer, int size) {
    std::string all;
    for (const std::string& n : names)
        all += n + '\0';
    // The joined text already holds a terminator for each name, so only the closing one is added.
    // The count returned leaves that last one out.
    if (all.size() + 1 <= static_cast<std::size_t>(size)) {
        std::memcpy(buffer, all.data(), all.size());
        buffer[all.size()] = '\0';
        return static_cast<int>(all.size());
    }
    // With one byte there is room for a terminator only, and size - 2 below would be negative.
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    // The cut may fall inside a name; the two terminators still close both the name and the list.
    std::memcpy(buffer, all.data(), static_cast<std::size_t>(size - 2));
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

int getString(const std::string& path, LPCSTR section, LPCSTR key, LPCSTR defaultValue,
              LPSTR buffer, int size) {
    // copyOut and copyList rely on this check, since both write at least one byte.
    if (!buffer || size <= 0) return 0;
    const std::vector<std::string> lines = readProfile(path).lines;
    std::string name;
    // A null section asks for all section names, and a null key further down asks for all keys of
    // the section.
    if (!section) {
        std::vector<std::string> sections;
        for (const std::string& line : lines)
            if (sectionName(line, &name)) sections.push_back(name);
        return copyList(sections, buffer, size);
    }
    int header = findSection(lines, section);
    if (!key) {
        std::vector<std::string> keys;
        if (header >= 0) {
            const int end = sectionEnd(lines, header);
            for (int i = header + 1; i < end; ++i)
                if (keyName(lines[static_cast<std::size_t>(i)], &name)) keys.push_back(name);
        }
        return copyList(keys, buffer, size);
    }
    int line = header >= 0 ? findKey(lines, header, key) : -1;
    // The default stands in for a missing key only. A key with nothing after its '=' yields an
    // empty string.
    if (line < 0) return copyOut(defaultValue ? defaultValue : "", buffer, size);
    return copyOut(valueOf(lines[static_cast<std::size_t>(line)]), buffer, size);
}

UINT getInt(const std::string& path, LPCSTR section, LPCSTR key, int defaultValue) {
    char value[256];
    // A length of 0 covers both a missing key and an empty value, so either gives the default.
    if (!section || !key || getString(path, section, key, "", value, sizeof value) == 0)
        return static_cast<UINT>(defaultValue);
    const char* p = value;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    // The sum is unsigned, so too many digits wrap around instead of overflowing a signed type. A
    // minus sign becomes 0u - v, and a value without leading digits gives 0.
    UINT v = 0;
    while (*p >= '0' && *p <= '9')
        v = v * 10 + static_cast<UINT>(*p++ - '0');
    return negative ? 0u - v : v;
}

// A name or value with a line break (or a name with the characters that end it) would change
// the file's structure.
bool isSafe(LPCSTR text, const char* forbidden) {
    return !text || !std::strpbrk(text, forbidden);
}

BOOL writeString(const std::string& path, LPCSTR section, LPCSTR key, LPCSTR value) {
    if (!section) return TRUE;
    // Null texts pass, since a null key or value asks for a deletion further down.
    if (!isSafe(section, "]\r\n") || !isSafe(key, "=\r\n") || !isSafe(value, "\r\n")) return FALSE;
    ProfileLock lock(path);
    if (!lock.held()) return FALSE;
    // The file must be read after the lock is held; a change made by another process in between
    // would otherwise be overwritten. The lock object lives until the function returns, which
    // covers the write as well.
    ProfileText profile = readProfile(path);
    std::vector<std::string>& lines = profile.lines;
    int header = findSection(lines, section);
    if (!key) {
        if (header < 0) return TRUE;
        // The header goes together with everything up to the next header, comments and blank lines
        // included.
        lines.erase(lines.begin() + header, lines.begin() + sectionEnd(lines, header));
        return writeProfile(path, profile) ? TRUE : FALSE;
    }
    int line = header >= 0 ? findKey(lines, header, key) : -1;
    if (!value) {
        if (line < 0) return TRUE;
        lines.erase(lines.begin() + line);
        return writeProfile(path, profile) ? TRUE : FALSE;
    }
    if (line >= 0) {
        std::string& old = lines[static_cast<std::size_t>(line)];
        // Everything through the '=' is kept, so the key retains its spelling in the file: writing
        // "176" for "cameramode" turns "Cameramode=175" into "Cameramode=176".
        old = old.substr(0, old.find('=') + 1) + value;
    } else if (header >= 0) {
        // After the section's last non-blank line.
        int at = sectionEnd(lines, header);
        // Steps back over the blank lines that separate this section from the next, but not past
        // the header. With the header at 1, two keys and a blank line at 4, at goes from 5 to 4.
        while (at > header + 1 && trim(lines[static_cast<std::size_t>(at - 1)]).empty())
            --at;
        lines.insert(lines.begin() + at, std::string(key) + "=" + value);
    } else {
        // One blank line sets the new section apart, unless the file is empty or already ends with
        // one.
        if (!lines.empty() && !trim(lines.back()).empty()) lines.emplace_back();
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(std::string(key) + "=" + value);
    }
    return writeProfile(path, profile) ? TRUE : FALSE;
}

// A std::string cannot be built from a null pointer, so null becomes an empty path.
std::string privatePath(LPCSTR fileName) {
    return fileName ? fileName : "";
}

} // namespace

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size) {
    return getString(profilePath(), section, key, defaultValue, buffer, size);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
    return getInt(profilePath(), section, key, defaultValue);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    return writeString(profilePath(), section, key, value);
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                            LPCSTR fileName) {
    return getString(privatePath(fileName), section, key, defaultValue, buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
    return getInt(privatePath(fileName), section, key, defaultValue);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    // Without a file name there is nothing to write to, so this fails before a lock file is
    // created.
    if (!fileName || !*fileName) return FALSE;
    return writeString(privatePath(fileName), section, key, value);
}
