// Bounded text copies and control moves for the dialogs.
#include "dialogs/dialog_hilfen.h"

#include <cstring>

namespace {

// The longest prefix of text within limit bytes that ends on a character boundary.
std::size_t schnittLaenge(const char* text, std::size_t limit) {
    std::size_t n = std::strlen(text);
    if (n <= limit) return n;
    n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

} // namespace

void KopiereInPuffer(char* dst, std::size_t size, const char* src) {
    if (size == 0) return;
    if (!src) src = "";
    std::size_t n = schnittLaenge(src, size - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

char* KopiereText(const char* text, std::size_t maxBytes) {
    if (!text) text = "";
    std::size_t n = schnittLaenge(text, maxBytes);
    char* kopie = new char[n + 1];
    std::memcpy(kopie, text, n);
    kopie[n] = '\0';
    return kopie;
}

RECT KontrollRechteck(HWND dialog, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(dialog, &a);
    ScreenToClient(dialog, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

void VerschiebeKontrolle(HWND dialog, HWND control, int dy) {
    RECT r = KontrollRechteck(dialog, control);
    MoveWindow(control, r.left, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
}
