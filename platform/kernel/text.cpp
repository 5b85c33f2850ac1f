/*
 * Provides Windows-style string functions for UTF-8 text and converts between UTF-8 and the
 * Windows-1252 bytes used in files. The case functions and lstrcmpi share mapCase, which never
 * changes a text's length and so can work in place. WindowsToUtf8 and Utf8ToWindows read the same
 * table in opposite directions, which lets every byte survive the round trip. The functions keep
 * no state between calls.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/kernel/kernel.h"

// Case mapping on UTF-8 text: ASCII letters and the Latin-1 letters U+00C0..U+00DE (upper) and
// U+00E0..U+00FE (lower), which in UTF-8 differ only in the second byte after 0xC3.

namespace {

enum class Case { Upper, Lower };

// Works on a byte count and needs no terminator. Bytes of characters outside the two mapped ranges
// stay as they are.
void mapCase(char* text, std::size_t length, Case to) {
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (to == Case::Upper && c >= 'a' && c <= 'z')
                text[i] = static_cast<char>(c - 32);
            else if (to == Case::Lower && c >= 'A' && c <= 'Z')
                text[i] = static_cast<char>(c + 32);
            continue;
        }
        // A lead byte at the very end has no second byte to map and is left alone.
        if (c == 0xC3 && i + 1 < length) {
            unsigned char d = static_cast<unsigned char>(text[i + 1]);
            // ö is C3 B6, and B6 - 20 = 96 gives C3 96, Ö. B7 (÷) and 97 (×) lie among the letters
            // but have no case; ß (9F) and ÿ (BF) fall outside the ranges and stay.
            if (to == Case::Upper && d >= 0xA0 && d <= 0xBE && d != 0xB7)
                text[i + 1] = static_cast<char>(d - 0x20);
            else if (to == Case::Lower && d >= 0x80 && d <= 0x9E && d != 0x97)
                text[i + 1] = static_cast<char>(d + 0x20);
            ++i;
        }
    }
}

} // namespace

// Text keeps its encoding, so this is a plain copy including the terminator. memmove allows the
// buffers to overlap.
BOOL AnsiToOem(LPCSTR source, LPSTR dest) {
    if (!source || !dest) return FALSE;
    if (source != dest) std::memmove(dest, source, std::strlen(source) + 1);
    return TRUE;
}

BOOL OemToAnsi(LPCSTR source, LPSTR dest) {
    return AnsiToOem(source, dest);
}

// Copies exactly length bytes and adds no terminator.
void AnsiToOemBuff(LPCSTR source, LPSTR dest, UINT length) {
    if (source && dest && source != dest) std::memmove(dest, source, length);
}

void OemToAnsiBuff(LPCSTR source, LPSTR dest, UINT length) {
    AnsiToOemBuff(source, dest, length);
}

LPSTR AnsiUpper(LPSTR text) {
    if (text) mapCase(text, std::strlen(text), Case::Upper);
    return text;
}

LPSTR AnsiLower(LPSTR text) {
    if (text) mapCase(text, std::strlen(text), Case::Lower);
    return text;
}

UINT AnsiUpperBuff(LPSTR text, UINT length) {
    if (text) mapCase(text, length, Case::Upper);
    return length;
}

UINT AnsiLowerBuff(LPSTR text, UINT length) {
    if (text) mapCase(text, length, Case::Lower);
    return length;
}

// Every byte from 0x80 up counts as a letter, so both bytes of a UTF-8 umlaut pass when a caller
// tests text byte by byte.
BOOL IsCharAlpha(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

BOOL IsCharAlphaNumeric(char ch) {
    return IsCharAlpha(ch) || (ch >= '0' && ch <= '9');
}

// ASCII only: the bytes of Ä are neither upper nor lower case here, though IsCharAlpha accepts
// them.
BOOL IsCharUpper(char ch) {
    return ch >= 'A' && ch <= 'Z';
}

BOOL IsCharLower(char ch) {
    return ch >= 'a' && ch <= 'z';
}

int lstrlen(LPCSTR text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

// A null source acts as an empty string: the length is 0 and the one byte copied is the
// terminator.
LPSTR lstrcpy(LPSTR dest, LPCSTR source) {
    if (!dest) return nullptr;
    std::memmove(dest, source ? source : "", lstrlen(source) + 1);
    return dest;
}

// size counts bytes including the terminator: with size 6, "abcdefgh" becomes "abcde". With a size
// of 0 or less dest is not touched, not even terminated.
LPSTR lstrcpyn(LPSTR dest, LPCSTR source, int size) {
    if (!dest || size <= 0) return dest;
    int n = 0;
    if (source)
        while (n < size - 1 && source[n])
            ++n;
    std::memmove(dest, source ? source : "", static_cast<std::size_t>(n));
    dest[n] = '\0';
    return dest;
}

// The caller must provide room for both texts and the terminator.
LPSTR lstrcat(LPSTR dest, LPCSTR source) {
    if (!dest) return nullptr;
    std::memmove(dest + std::strlen(dest), source ? source : "", lstrlen(source) + 1);
    return dest;
}

int lstrcmp(LPCSTR a, LPCSTR b) {
    int r = std::strcmp(a ? a : "", b ? b : "");
    // Reduces strcmp's result, of which only the sign is defined, to -1, 0 or 1.
    return (r > 0) - (r < 0);
}

// Compares lowered copies, so the arguments stay unchanged. Lowering also decides the order: "_"
// (5F) sorts before "A", which is compared as "a" (61).
int lstrcmpi(LPCSTR a, LPCSTR b) {
    std::string x = a ? a : "";
    std::string y = b ? b : "";
    mapCase(x.data(), x.size(), Case::Lower);
    mapCase(y.data(), y.size(), Case::Lower);
    return lstrcmp(x.c_str(), y.c_str());
}

// ---- The Windows character set in files ---------------------------------------------------

namespace {

// Windows-1252 from 0x80 to 0x9F; the five codes the set leaves free keep their own value.
constexpr char16_t kWindowsHoch[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes at most three bytes, enough for code points below 0x10000; the callers pass single bytes
// or table entries, the largest being 0x2122. 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length in bytes of the UTF-8 character at text[i] and its code point; 0 when the bytes there
// do not form one.
std::size_t nextUtf8(std::string_view text, std::size_t i, char32_t& cp) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length; a continuation byte or anything from F8 up gives
    // 0.
    const std::size_t len = c < 0x80           ? 1
                            : (c >> 5) == 0x06 ? 2
                            : (c >> 4) == 0x0E ? 3
                            : (c >> 3) == 0x1E ? 4
                                               : 0;
    // Checked before the loop so that it never reads past the end of the view.
    if (len == 0 || i + len > text.size()) return 0;
    cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        const auto d = static_cast<unsigned char>(text[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    // Smallest code point allowed for each length, indexed by len. C0 AF decodes to 2F in two
    // bytes, below 0x80, and is rejected as overlong.
    static constexpr char32_t kleinste[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kleinste[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

} // namespace

std::string WindowsToUtf8(std::string_view windows) {
    std::string out;
    out.reserve(windows.size());
    for (char z : windows) {
        const auto c = static_cast<unsigned char>(z);
        // From 0xA0 up the byte equals its code point; 0x80 is entry 0 of the table, 0x20AC.
        appendUtf8(out, c >= 0x80 && c < 0xA0 ? kWindowsHoch[c - 0x80] : c);
    }
    return out;
}

std::string Utf8ToWindows(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t len = nextUtf8(utf8, i, cp);
        if (len == 0) {
            out += '?';
            // Advances a single byte, so each byte of a broken sequence gives its own "?": ED A0
            // 80 becomes three.
            ++i;
            continue;
        }
        i += len;
        // U+0080 to U+009F must go through the table instead: U+0081 is found there and returns to
        // 0x81, while U+0080 is not and becomes "?".
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        char ersatz = '?';
        for (int k = 0; k < 32; ++k)
            if (kWindowsHoch[k] == cp) ersatz = static_cast<char>(0x80 + k);
        out += ersatz;
    }
    return out;
}

std::size_t CopyUtf8(char* dest, std::size_t size, std::string_view text) {
    if (!dest || size == 0) return 0;
    // One byte is reserved for the terminator. "a€" with size 3 starts at n = 2; text[2] is a
    // continuation byte, so n drops to 1 and only "a" is copied.
    std::size_t n = std::min(text.size(), size - 1);
    // Step back to the start of a character when the cut falls inside one.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memmove(dest, text.data(), n);
    dest[n] = '\0';
    return n;
}
