#pragma once
// Behaviours of the old C runtime that the programs depend on: its random generator, path
// splitting into drive/directory/name/extension, a rename that never replaces, the assertion
// text, number scanning without inf/nan, C-locale formatting and CR LF tolerant line reading.

#include <cstdarg>
#include <cstddef>
#include <cstdio>

// ---- Random numbers ------------------------------------------------------------------------
// state = state * 22695477 + 1 (mod 2^32); result = (state >> 16) & 0x7FFF.
constexpr int CRT_RAND_MAX = 0x7FFF;
void crt_srand(unsigned seed);
int crt_rand();
// rand() * n / 32768 in 32-bit integers: 0 .. n - 1 for 0 < n <= 32768.
int crt_random(int n);

// ---- Paths ---------------------------------------------------------------------------------
// Buffer sizes, terminator included. They are larger than the old 8.3 limits so that native
// Linux names survive a split and merge unchanged.
constexpr int MAXPATH = 256;
constexpr int MAXDRIVE = 3;
constexpr int MAXDIR = 256;
constexpr int MAXFILE = 256;
constexpr int MAXEXT = 256;

constexpr int WILDCARDS = 0x01;
constexpr int EXTENSION = 0x02;
constexpr int FILENAME = 0x04;
constexpr int DIRECTORY = 0x08;
constexpr int DRIVE = 0x10;

// Splits path into drive ("C:"), directory (up to and including the last '/' or '\'), name
// and extension (from the last dot of the last component, dot included; a leading dot belongs
// to the name). Any output may be null; each is cut to its buffer size. Returns the flags of
// the parts present (WILDCARDS when the path holds '*' or '?').
int fnsplit(const char* path, char* drive, char* dir, char* name, char* ext);
// Joins the parts into path (MAXPATH bytes): a drive letter gets its ':', a directory without a
// trailing separator gets one (the kind it already uses, else '/'), an extension without a
// leading dot gets one. Null parts count as empty.
void fnmerge(char* path, const char* drive, const char* dir, const char* name, const char* ext);

// ---- Files ---------------------------------------------------------------------------------
// rename that fails (returns -1, errno EACCES) when the target exists; 0 on success.
int crt_rename(const char* from, const char* to);
// fgets that also ends a line at CR LF and stores it as a single '\n'.
char* crt_fgets(char* buffer, int size, std::FILE* stream);

// ---- Numbers -------------------------------------------------------------------------------
// Decimal scanning in the C locale: leading blanks, a sign, digits with one dot, an exponent.
// "inf", "nan" and hexadecimal forms are not numbers: end is then set to text and 0 returned.
// An out-of-range value returns +-HUGE_VAL with errno ERANGE, as strtod.
double crt_strtod(const char* text, char** end);
// atoi as the old runtime: blanks, a sign, digits up to the first other character; 0 when none.
int crt_atoi(const char* text);
// sscanf subset: %d %i %u %x %c %s %f %e %g with h and l sizes, widths, '*' suppression, %%,
// literal characters and blanks. A real that is inf, nan, hexadecimal or beyond the range of
// its destination ends the scan. %f stores a float, %lf a double; %hd wraps to 16 bits.
// Returns the number of fields stored, or EOF when the text ends before the first field.
int crt_sscanf(const char* text, const char* format, ...);
int crt_vsscanf(const char* text, const char* format, std::va_list args);
// snprintf in the C locale, whatever the program's locale.
int crt_snprintf(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int crt_vsnprintf(char* buffer, std::size_t size, const char* format, std::va_list args);

// ---- Strings -------------------------------------------------------------------------------
char* strlwr(char* text); // in place as AnsiLower; returns text
char* strupr(char* text);

// ---- Assertions ----------------------------------------------------------------------------
// ASSERT always evaluates its expression (the programs assert calls with side effects). On
// failure the handler gets "Assertion failed: <expr>, file <file>, line <n>" and the program
// stops (abort) when the handler returns. The default handler writes the text to stderr; the
// user layer installs one that shows it in a message box.
using AssertHandler = void (*)(const char* message);
AssertHandler SetAssertHandler(AssertHandler handler); // returns the previous handler
[[noreturn]] void AssertFailed(const char* expression, const char* file, int line);
// The message text; file is reduced to its base name.
void FormatAssertMessage(char* buffer, std::size_t size, const char* expression, const char* file,
                         int line);

#define ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertFailed(#expr, __FILE__, __LINE__))
