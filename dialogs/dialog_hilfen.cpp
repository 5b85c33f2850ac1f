// Bounded text copies and control moves for the dialogs.
#include "dialogs/dialog_hilfen.h"

#include <cstring>

#include "platform/owl/owl.h"

namespace {

// The longest prefix of text within limit bytes that ends on a character boundary.
std::size_t schnittLaenge(const char* text, std::size_t limit) {
    std::size_t n = std::strlen(text);
    if (n <= limit) return n;
    n = limit;
    // text[n] is the first byte to be dropped. If it has the form 10xxxxxx it continues a
    // character, so the cut moves back to where that character starts. "aä" is 61 C3 A4: with
    // limit 2 the loop sees A4, steps back to C3 and returns 1.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

} // namespace

void KopiereInPuffer(char* dst, std::size_t size, const char* src) {
    // With size 0 there is no room even for the terminator, and size - 1 would wrap round to a
    // huge limit.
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

bool LiesGanzzahl(const char* text, int32_t& wert) {
    if (!text) return false;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negativ = false;
    if (*p == '+' || *p == '-') negativ = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    int64_t zahl = 0;
    // Once zahl has passed INT32_MAX the remaining digits are skipped, not added, so it stays
    // below 2^35 however long the text is, and the clamp below yields the bound.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (zahl <= INT32_MAX) zahl = zahl * 10 + (*p - '0');
    if (negativ) zahl = -zahl;
    wert = static_cast<int32_t>(zahl < INT32_MIN ? INT32_MIN : zahl > INT32_MAX ? INT32_MAX : zahl);
    return true;
}

void VorlagenPlatzEinnehmen(TWindow* fenster) {
    TWindowsObject* eltern = fenster->Parent;
    if (!eltern || !eltern->HWindow) return;
    HWND vorlage = GetDlgItem(eltern->HWindow, fenster->Attr.Id);
    if (!vorlage) return;
    const RECT r = KontrollRechteck(eltern->HWindow, vorlage);
    fenster->Attr.X = r.left;
    fenster->Attr.Y = r.top;
    fenster->Attr.W = r.right - r.left;
    fenster->Attr.H = r.bottom - r.top;
    // Destroyed only after it has been measured; from then on its id leads to the new window
    // alone.
    DestroyWindow(vorlage);
}
