#include <cstring>
#include <string>

#include "platform/kernel/kernel.h"

// Case mapping on UTF-8 text: ASCII letters and the Latin-1 letters U+00C0..U+00DE (upper) and
// U+00E0..U+00FE (lower), which in UTF-8 differ only in the second byte after 0xC3.

namespace {

enum class Case { Upper, Lower };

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
        if (c == 0xC3 && i + 1 < length) {
            unsigned char d = static_cast<unsigned char>(text[i + 1]);
            if (to == Case::Upper && d >= 0xA0 && d <= 0xBE && d != 0xB7)
                text[i + 1] = static_cast<char>(d - 0x20);
            else if (to == Case::Lower && d >= 0x80 && d <= 0x9E && d != 0x97)
                text[i + 1] = static_cast<char>(d + 0x20);
            ++i;
        }
    }
}

} // namespace

BOOL AnsiToOem(LPCSTR source, LPSTR dest) {
    if (!source || !dest) return FALSE;
    if (source != dest) std::memmove(dest, source, std::strlen(source) + 1);
    return TRUE;
}

BOOL OemToAnsi(LPCSTR source, LPSTR dest) {
    return AnsiToOem(source, dest);
}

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

BOOL IsCharAlpha(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

BOOL IsCharAlphaNumeric(char ch) {
    return IsCharAlpha(ch) || (ch >= '0' && ch <= '9');
}

BOOL IsCharUpper(char ch) {
    return ch >= 'A' && ch <= 'Z';
}

BOOL IsCharLower(char ch) {
    return ch >= 'a' && ch <= 'z';
}

int lstrlen(LPCSTR text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

LPSTR lstrcpy(LPSTR dest, LPCSTR source) {
    if (!dest) return nullptr;
    std::memmove(dest, source ? source : "", lstrlen(source) + 1);
    return dest;
}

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

LPSTR lstrcat(LPSTR dest, LPCSTR source) {
    if (!dest) return nullptr;
    std::memmove(dest + std::strlen(dest), source ? source : "", lstrlen(source) + 1);
    return dest;
}

int lstrcmp(LPCSTR a, LPCSTR b) {
    int r = std::strcmp(a ? a : "", b ? b : "");
    return (r > 0) - (r < 0);
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
    std::string x = a ? a : "";
    std::string y = b ? b : "";
    mapCase(x.data(), x.size(), Case::Lower);
    mapCase(y.data(), y.size(), Case::Lower);
    return lstrcmp(x.c_str(), y.c_str());
}
