/*
 * Provides C runtime functions with fixed behaviour: random numbers, path splitting and joining, a
 * rename that refuses to overwrite, line input, number parsing, formatting and assertions. For
 * real numbers, realLength first finds how much text belongs to the number and convertReal then
 * converts just that stretch; crt_strtod and crt_vsscanf both rely on this order. Formatted output
 * runs through crt_vsnprintf, which pins the "C" locale. State kept between calls is the random
 * state, the cached locale and the assertion handler, which a mutex guards.
 */
#include "platform/kernel/crt.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/kernel.h"

// ---- Random numbers ------------------------------------------------------------------------

namespace {
// A program that never seeds gets the same sequence as after crt_srand(1).
std::uint32_t randState = 1;
}

void crt_srand(unsigned seed) {
    randState = seed;
}

// A linear congruential step modulo 2^32; the unsigned type makes the wrap-around well defined.
// Bits 16 to 30 are returned because the low bits repeat after short periods. From state 1 the
// next state is 22695478, which gives 346.
int crt_rand() {
    randState = randState * 22695477u + 1u;
    return static_cast<int>((randState >> 16) & 0x7FFF);
}

// Scales the 15-bit value instead of taking a remainder: with n = 10, a draw of 16384 gives 163840
// / 32768 = 5. For positive n the result lies in 0 to n - 1. The product must fit in 32 bits, so n
// may be at most 65538.
int crt_random(int n) {
    return static_cast<int>((static_cast<std::int32_t>(crt_rand()) * n) / 32768);
}

// ---- Paths ---------------------------------------------------------------------------------

namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// Copies [begin, end) and cuts it silently to size - 1 characters plus the terminator, so size
// must be at least 1. A null dest means that the caller doesn't want this part.
void copyPart(char* dest, int size, const char* begin, const char* end) {
    if (!dest) return;
    std::size_t n = static_cast<std::size_t>(end - begin);
    if (n > static_cast<std::size_t>(size - 1)) n = static_cast<std::size_t>(size - 1);
    std::memcpy(dest, begin, n);
    dest[n] = '\0';
}

} // namespace

// Cuts the path at two or three points, so that the parts joined together give it back unless one
// was truncated. "C:\dir\a.tar.gz" becomes "C:", "\dir\", "a.tar" and ".gz". Leading spaces are
// dropped and a null path counts as empty. The flags describe the parts found, even those whose
// output pointer is null.
int fnsplit(const char* path, char* drive, char* dir, char* name, char* ext) {
    if (!path) path = "";
    while (*path == ' ')
        ++path;
    const char* end = path + std::strlen(path);
    int flags = 0;
    if (std::strpbrk(path, "*?")) flags |= WILDCARDS;

    const char* p = path;
    const char* driveEnd = p;
    if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') {
        driveEnd = p + 2;
        flags |= DRIVE;
    }
    copyPart(drive, MAXDRIVE, p, driveEnd);

    // Ends up just past the last separator of either kind; without one the directory stays empty.
    const char* dirEnd = driveEnd;
    for (const char* q = driveEnd; q < end; ++q)
        if (isSeparator(*q)) dirEnd = q + 1;
    // "." and ".." at the end are directories, not names.
    if (std::strcmp(dirEnd, ".") == 0 || std::strcmp(dirEnd, "..") == 0) dirEnd = end;
    if (dirEnd > driveEnd) flags |= DIRECTORY;
    copyPart(dir, MAXDIR, driveEnd, dirEnd);

    const char* nameBegin = dirEnd;
    // The last dot wins, and the extension keeps it: "a." has the extension ".".
    const char* dot = nullptr;
    for (const char* q = nameBegin; q < end; ++q)
        if (*q == '.') dot = q;
    // Leading dots belong to the name (".profile").
    const char* firstNonDot = nameBegin;
    while (firstNonDot < end && *firstNonDot == '.')
        ++firstNonDot;
    // A dot within the leading run starts no extension, but "..a.b" still splits off ".b".
    if (dot && dot < firstNonDot) dot = nullptr;
    const char* nameEnd = dot ? dot : end;
    if (nameEnd > nameBegin) flags |= FILENAME;
    if (dot) flags |= EXTENSION;
    copyPart(name, MAXFILE, nameBegin, nameEnd);
    copyPart(ext, MAXEXT, nameEnd, end);
    return flags;
}

// Adds only the punctuation that is missing: drive "C" gains a colon and extension "txt" a dot. A
// directory without a final separator gets a backslash if it uses only backslashes, otherwise a
// slash.
void fnmerge(char* path, const char* drive, const char* dir, const char* name, const char* ext) {
    // Building the result separately lets path be the same buffer as one of the parts.
    std::string out;
    if (drive && *drive) {
        out += drive;
        if (out.back() != ':') out += ':';
    }
    if (dir && *dir) {
        out += dir;
        if (!isSeparator(out.back()))
            out += std::strchr(dir, '\\') && !std::strchr(dir, '/') ? '\\' : '/';
    }
    if (name) out += name;
    if (ext && *ext) {
        if (*ext != '.') out += '.';
        out += ext;
    }
    copyPart(path, MAXPATH, out.data(), out.data() + out.size());
}

// ---- Files ---------------------------------------------------------------------------------

int crt_rename(const char* from, const char* to) {
    if (!from || !to) {
        errno = ENOENT;
        return -1;
    }
    // The kernel does the check and the move in one step, so no file can appear at the target in
    // between. An existing target is reported as EACCES rather than EEXIST.
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno == EEXIST) {
        errno = EACCES;
        return -1;
    }
    // These two mean that the flag or the call itself may be unsupported; other errors go back
    // with errno as it was set.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // The file system cannot refuse by itself: check first.
    struct stat st;
    // lstat doesn't follow links, so even a dangling link counts as an existing target.
    if (::lstat(to, &st) == 0) {
        errno = EACCES;
        return -1;
    }
    return std::rename(from, to);
}

// Like fgets, but CR LF arrives as a single '\n' and takes one place in the buffer. A CR followed
// by something else is kept and the character after it is pushed back. Returns null if nothing was
// stored, which is also the case for a size of 1.
char* crt_fgets(char* buffer, int size, std::FILE* stream) {
    if (!buffer || size <= 0) return nullptr;
    int n = 0;
    while (n < size - 1) {
        int c = std::fgetc(stream);
        if (c == EOF) break;
        if (c == '\r') {
            int next = std::fgetc(stream);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, stream);
        }
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (n == 0) return nullptr;
    buffer[n] = '\0';
    return buffer;
}

// ---- Numbers -------------------------------------------------------------------------------

namespace {

bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the decimal real at text (sign included), at most limit characters; 0 when none.
std::size_t realLength(const char* text, std::size_t limit) {
    std::size_t i = 0;
    // Positions from limit on read as '\0', so a field width ends the number just as the end of
    // the text does.
    auto at = [&](std::size_t k) { return k < limit ? text[k] : '\0'; };
    if (at(i) == '+' || at(i) == '-') ++i;
    std::size_t digits = 0;
    while (isDigit(at(i))) {
        ++i;
        ++digits;
    }
    if (at(i) == '.') {
        ++i;
        while (isDigit(at(i))) {
            ++i;
            ++digits;
        }
    }
    // "5." and ".5" are numbers, while "." or a lone sign is not.
    if (digits == 0) return 0;
    if (at(i) == 'e' || at(i) == 'E') {
        // Looks ahead with a second index, so the exponent counts only if it has a digit: "2e+x"
        // has length 1.
        std::size_t j = i + 1;
        if (at(j) == '+' || at(j) == '-') ++j;
        if (isDigit(at(j))) {
            while (isDigit(at(j)))
                ++j;
            i = j;
        }
    }
    return i;
}

// Converts the real of length n at text; false when out of range.
bool convertReal(const char* text, std::size_t n, double* value) {
    bool negative = false;
    const char* p = text;
    // from_chars accepts no leading '+', so the sign is taken off here and applied to the result.
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
        --n;
    }
    double v = 0;
    auto result = std::from_chars(p, p + n, v, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Distinguish overflow from underflow: a tiny value becomes 0.
        const char* e = static_cast<const char*>(std::memchr(p, 'e', n));
        if (!e) e = static_cast<const char*>(std::memchr(p, 'E', n));
        // "1e-400" becomes a zero with its sign kept and counts as success; "1e400" becomes
        // HUGE_VAL and returns false.
        if (e && e[1] == '-') {
            *value = negative ? -0.0 : 0.0;
            return true;
        }
        *value = negative ? -HUGE_VAL : HUGE_VAL;
        return false;
    }
    if (result.ec != std::errc()) return false;
    *value = negative ? -v : v;
    return true;
}

} // namespace

// Accepts decimal numbers only; "inf" or a hexadecimal form converts nothing. In that case *end is
// the original text, before any blanks. errno is set on overflow and never cleared, so a caller
// who tests it must reset it first.
double crt_strtod(const char* text, char** end) {
    const char* p = text;
    while (isBlank(*p))
        ++p;
    std::size_t n = realLength(p, std::numeric_limits<std::size_t>::max());
    if (n == 0) {
        if (end) *end = const_cast<char*>(text);
        return 0;
    }
    double value = 0;
    if (!convertReal(p, n, &value)) errno = ERANGE;
    if (end) *end = const_cast<char*>(p + n);
    return value;
}

// Sums up in unsigned arithmetic, so too large a number wraps instead of overflowing: "4294967297"
// gives 1.
int crt_atoi(const char* text) {
    const char* p = text;
    while (isBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    std::uint32_t v = 0;
    while (isDigit(*p))
        v = v * 10u + static_cast<std::uint32_t>(*p++ - '0');
    return static_cast<int>(negative ? 0u - v : v);
}

// Walks format and text side by side and returns the number of values stored when something fails
// to match. EOF is returned only if the text ends before a conversion has started: for "%d", empty
// text gives EOF but "abc" gives 0. Suppressed conversions consume text but neither an argument
// nor a count.
int crt_vsscanf(const char* text, const char* format, std::va_list args) {
    const char* s = text;
    const char* f = format;
    int stored = 0;
    bool anyConversion = false;
    while (*f) {
        if (isBlank(*f)) {
            while (isBlank(*f))
                ++f;
            while (isBlank(*s))
                ++s;
            continue;
        }
        if (*f != '%' || f[1] == '%') {
            // Moves to the second '%' of "%%", which is then compared like an ordinary character.
            if (*f == '%') ++f;
            if (*s == '\0') return anyConversion ? stored : EOF;
            if (*s != *f) return stored;
            ++s;
            ++f;
            continue;
        }
        ++f;
        bool suppress = false;
        if (*f == '*') {
            suppress = true;
            ++f;
        }
        std::size_t width = 0;
        while (isDigit(*f))
            width = width * 10 + static_cast<std::size_t>(*f++ - '0');
        char size = 0;
        if (*f == 'h' || *f == 'l' || *f == 'L') {
            size = *f++;
            // "ll" is treated as "l", so %lld stores through a long*.
            if (*f == 'l' || *f == 'h') ++f;
        }
        char conv = *f++;
        // Returning here keeps f from being read past the end of a format that stops after '%'.
        if (conv == '\0') return stored;
        // %c takes blanks as they come; the other conversions skip them first.
        if (conv != 'c')
            while (isBlank(*s))
                ++s;
        if (*s == '\0') return anyConversion ? stored : EOF;
        anyConversion = true;
        std::size_t limit = width ? width : std::numeric_limits<std::size_t>::max();

        switch (conv) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X': {
            std::size_t i = 0;
            // The width includes sign and prefix: %2d on "-123" reads -1 and leaves "23".
            auto at = [&](std::size_t k) { return k < limit ? s[k] : '\0'; };
            bool negative = false;
            if (at(i) == '+' || at(i) == '-') negative = at(i++) == '-';
            int base = conv == 'x' || conv == 'X' ? 16 : 10;
            // %i picks its base from the prefix: "017" gives 15 and "0x1F" gives 31. The prefix
            // counts only with a hex digit behind it, so "0xg" reads as 0 and leaves "xg".
            if (conv == 'i' && at(i) == '0') {
                base = 8;
                if ((at(i + 1) == 'x' || at(i + 1) == 'X') &&
                    std::isxdigit(static_cast<unsigned char>(at(i + 2)))) {
                    base = 16;
                    i += 2;
                }
            } else if (base == 16 && at(i) == '0' && (at(i + 1) == 'x' || at(i + 1) == 'X') &&
                       std::isxdigit(static_cast<unsigned char>(at(i + 2)))) {
                i += 2;
            }
            std::uint64_t v = 0;
            std::size_t digits = 0;
            for (;; ++i) {
                char c = at(i);
                int d = isDigit(c)               ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : 99;
                // Letters are valued up to 15 and everything else is 99, so this one test ends the
                // number for each base.
                if (d >= base) break;
                v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
                ++digits;
            }
            if (digits == 0 && !(base == 8 && i > 0 && s[i - 1] == '0')) return stored;
            if (negative) v = 0 - v;
            s += i;
            if (!suppress) {
                // Narrowing keeps the low bits: "65537" with %hd stores 1.
                if (size == 'h')
                    *va_arg(args, short*) = static_cast<short>(static_cast<std::uint16_t>(v));
                else if (size == 'l')
                    *va_arg(args, long*) = static_cast<long>(v);
                else
                    *va_arg(args, int*) = static_cast<int>(static_cast<std::uint32_t>(v));
                ++stored;
            }
            break;
        }
        case 'f':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            std::size_t n = realLength(s, limit);
            if (n == 0) return stored;
            double value = 0;
            if (!convertReal(s, n, &value)) return stored;
            // A value too large for a float ends the scan, since converting it would be undefined.
            if (size != 'l' && size != 'L' && std::fabs(value) > std::numeric_limits<float>::max())
                return stored;
            s += n;
            if (!suppress) {
                if (size == 'l' || size == 'L')
                    *va_arg(args, double*) = value;
                else
                    *va_arg(args, float*) = static_cast<float>(value);
                ++stored;
            }
            break;
        }
        case 's': {
            char* out = suppress ? nullptr : va_arg(args, char*);
            std::size_t i = 0;
            // At least one character is taken, as blanks and the end of the text were dealt with
            // above. The destination needs room for the field and its terminator.
            while (s[i] && !isBlank(s[i]) && i < limit) {
                if (out) out[i] = s[i];
                ++i;
            }
            if (out) {
                out[i] = '\0';
                ++stored;
            }
            s += i;
            break;
        }
        case 'c': {
            std::size_t n = width ? width : 1;
            char* out = suppress ? nullptr : va_arg(args, char*);
            std::size_t i = 0;
            for (; i < n && s[i]; ++i)
                if (out) out[i] = s[i];
            // %c needs its full count. Text that ends early isn't counted, though characters
            // already copied stay in the buffer; no terminator is written.
            if (i < n) return stored;
            s += i;
            if (out) ++stored;
            break;
        }
        default:
            return stored;
        }
    }
    return stored;
}

int crt_sscanf(const char* text, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    int n = crt_vsscanf(text, format, args);
    va_end(args);
    return n;
}

// Formats with a '.' as decimal point whatever locale the program has set. uselocale changes the
// calling thread only, and the previous locale is put back before returning. The result is
// vsnprintf's: the full length, even if the buffer was too small.
int crt_vsnprintf(char* buffer, std::size_t size, const char* format, std::va_list args) {
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    locale_t previous = uselocale(cLocale);
    int n = std::vsnprintf(buffer, size, format, args);
    uselocale(previous);
    return n;
}

int crt_snprintf(char* buffer, std::size_t size, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    int n = crt_vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

// ---- Strings -------------------------------------------------------------------------------

char* strlwr(char* text) {
    return AnsiLower(text);
}
char* strupr(char* text) {
    return AnsiUpper(text);
}

// ---- Assertions ----------------------------------------------------------------------------

namespace {

void printAssertion(const char* message) {
    std::fprintf(stderr, "%s\n", message);
}

std::mutex assertMutex;
// Never null, because SetAssertHandler replaces null with the default printer.
AssertHandler assertHandler = printAssertion;

} // namespace

// Returns the handler that was active, so that a caller can install its own for a while and
// restore the old one.
AssertHandler SetAssertHandler(AssertHandler handler) {
    std::lock_guard lock(assertMutex);
    AssertHandler previous = assertHandler;
    assertHandler = handler ? handler : printAssertion;
    return previous;
}

// Shows only what follows the last slash or backslash of the file name, so "src\a.cpp" appears as
// "a.cpp". Null strings print as empty.
void FormatAssertMessage(char* buffer, std::size_t size, const char* expression, const char* file,
                         int line) {
    const char* base = file ? file : "";
    for (const char* p = base; *p; ++p)
        if (isSeparator(*p)) base = p + 1;
    crt_snprintf(buffer, size, "Assertion failed: %s, file %s, line %d",
                 expression ? expression : "", base, line);
}

// Reports through the current handler and then aborts, so the process ends whenever the handler
// returns.
void AssertFailed(const char* expression, const char* file, int line) {
    char message[512];
    FormatAssertMessage(message, sizeof message, expression, file, line);
    AssertHandler handler;
    {
        // Holds the lock only for the copy. The handler runs without it and may call
        // SetAssertHandler, which would otherwise deadlock on this non-recursive mutex.
        std::lock_guard lock(assertMutex);
        handler = assertHandler;
    }
    handler(message);
    std::abort();
}
