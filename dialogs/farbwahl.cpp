// The colour chooser: bars, numbers, swatch and the lock mode.
#include "dialogs/farbwahl.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "dialogs/dialog_hilfen.h"

// 2.55 as a double lies slightly below 2.55, so the exact halves (10, 30, 50, 70, 90) round
// down. The product is taken exactly: the double's mantissa times the position, in integers.
namespace {
// Lets the user mix a colour from three bars with positions from 0 to 100. A scroll action moves
// its bar and reports the difference to Geaendert, which moves the other bars along when Kopplung
// is set, marks the number fields and the swatch for repainting, and posts WM_FARBWAHL to the
// chooser; its handler passes the message on to the parent dialog. The number fields and the
// swatch leave their painting to MaleTeil, which reads the bars' current positions. Positions can
// be set before the windows exist: the bars remember them and apply them in SetupWindow.
constexpr std::uint64_t kMantisse = 0x14666666666666ULL; // 2.55 == kMantisse / 2^51
static_assert(static_cast<double>(kMantisse) / static_cast<double>(1ULL << 51) == 2.55);
} // namespace

int FarbKanal(int position) {
    if (position <= 0) return 0;
    std::uint64_t p = static_cast<std::uint64_t>(position);
    // Adding 2^50, half of the divisor 2^51, rounds to the nearest integer. Position 50 gives
    // slightly less than 127.5 and so 127, and 100 gives 255. The product fits 64 bits for
    // positions up to about 3200.
    return static_cast<int>((p * kMantisse + (1ULL << 50)) >> 51);
}

// ---- TFarbScrollBar --------------------------------------------------------------------------

TFarbScrollBar::TFarbScrollBar(TFarbwahl* wahl, int id, int x, int y)
    : TScrollBar(wahl, id, x, y, 116, 18, TRUE), Wahl(wahl) {}

void TFarbScrollBar::SetupWindow() {
    TScrollBar::SetupWindow();
    SetPosition(AnfangsPosition);
}

int TFarbScrollBar::Position() {
    // Without a window the remembered position answers, so GetFarbe works before the dialog is
    // shown.
    return HWindow ? GetPosition() : AnfangsPosition;
}

void TFarbScrollBar::Setze(int position) {
    AnfangsPosition = position < 0 ? 0 : (position > 100 ? 100 : position);
    if (HWindow) SetPosition(position);
}

// Each action as the platform's scroll bar does it; the chooser hears the difference.
#define FARB_AKTION(name)                                                                          \
    void TFarbScrollBar::name(RTMessage msg) {                                                     \
        int alt = GetPosition();                                                                   \
        TScrollBar::name(msg);                                                                     \
        AnfangsPosition = GetPosition();                                                           \
        Wahl->Geaendert(this, GetPosition() - alt);                                                \
    }
// The old position must be taken before the base handler moves the bar: from 40 to 50 the chooser
// hears 10. At the end of the range the difference can be 0, and the chooser is still told.
FARB_AKTION(SBLineUp)
FARB_AKTION(SBLineDown)
FARB_AKTION(SBPageUp)
FARB_AKTION(SBPageDown)
FARB_AKTION(SBThumbPosition)
FARB_AKTION(SBThumbTrack)
FARB_AKTION(SBTop)
FARB_AKTION(SBBottom)
#undef FARB_AKTION

// ---- TFarbTeil -------------------------------------------------------------------------------

TFarbTeil::TFarbTeil(TFarbwahl* wahl, LPCSTR titel, int x, int y, int w, int h)
    : TWindow(wahl, titel), Wahl(wahl) {
    ClearFlag(WB_MDICHILD);
    Attr.Style = WS_CHILD | WS_VISIBLE;
    Attr.X = x;
    Attr.Y = y;
    Attr.W = w;
    Attr.H = h;
}

void TFarbTeil::Paint(HDC dc, PAINTSTRUCT&) {
    Wahl->MaleTeil(this, dc);
}

// ---- TFarbwahl -------------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE(TFarbwahl, TControl)
RESPONSE(WM_FARBWAHL, WMFarbwahl), END_RESPONSE_TABLE;

TFarbwahl::TFarbwahl(TWindowsObject* dialog, int controlId, const char* titel)
    : TControl(dialog, controlId, nullptr, 0, 0, 0, 0) {
    Attr.Style = WS_CHILD | WS_VISIBLE;
    // A null title becomes an empty copy, so Paint can measure Titel without a check.
    Titel = KopiereText(titel ? titel : "", kTextMax);
    Rot = new TFarbScrollBar(this, 201, 50, 30);
    Gruen = new TFarbScrollBar(this, 202, 50, 60);
    Blau = new TFarbScrollBar(this, 203, 50, 90);
    RotZahl = new TFarbTeil(this, "r", 4, 30, 40, 17);
    GruenZahl = new TFarbTeil(this, "g", 4, 60, 40, 17);
    BlauZahl = new TFarbTeil(this, "b", 4, 90, 40, 17);
    Feld = new TFarbTeil(this, "FillArea", 84, 4, 82, 14);
}

TFarbwahl::~TFarbwahl() {
    delete[] Titel;
}

void TFarbwahl::GetWindowClass(WNDCLASS& wc) {
    TControl::GetWindowClass(wc);
    // No background brush, because Paint fills the whole client area itself.
    wc.hbrBackground = 0;
}

BOOL TFarbwahl::Create() {
    // A second call must stop here: the chooser has the template control's id, so
    // VorlagenPlatzEinnehmen would find and destroy the chooser's own window.
    if (HWindow) return TRUE;
    // The template control gives place, size and id, and makes way.
    VorlagenPlatzEinnehmen(this);
    return TWindow::Create();
}

void TFarbwahl::SetFarbe(int r, int g, int b) {
    Rot->Setze(r);
    Gruen->Setze(g);
    Blau->Setze(b);
    // Unlike Reset and Geaendert, this posts no WM_FARBWAHL, so a dialog can set the colour
    // without being notified of it.
    neuMalen();
}

void TFarbwahl::GetFarbe(int& r, int& g, int& b) {
    r = Rot->Position();
    g = Gruen->Position();
    b = Blau->Position();
}

void TFarbwahl::Reset() {
    SetFarbe(50, 50, 50);
    if (HWindow) PostMessage(HWindow, WM_FARBWAHL, 0, 0);
}

void TFarbwahl::Geaendert(TFarbScrollBar* bar, int differenz) {
    // The others move by the same step, not to the same value: after +10 on one bar, another at 20
    // goes to 30. Setze does not call Geaendert, so this cannot start a loop.
    if (Kopplung && differenz != 0) {
        for (TFarbScrollBar* anderer : {Rot, Gruen, Blau})
            if (anderer != bar) anderer->Setze(anderer->Position() + differenz);
    }
    neuMalen();
    // Posted, not sent, so the scroll bar finishes its own message before the dialog reacts.
    if (HWindow) PostMessage(HWindow, WM_FARBWAHL, 0, 0);
}

void TFarbwahl::WMFarbwahl(RTMessage) {
    if (Parent && Parent->HWindow) SendMessage(Parent->HWindow, WM_FARBWAHL, 0, 0);
}

void TFarbwahl::neuMalen() {
    if (!HWindow) return;
    for (TFarbTeil* teil : {RotZahl, GruenZahl, BlauZahl, Feld})
        if (teil->HWindow) InvalidateRect(teil->HWindow, nullptr, FALSE);
}

void TFarbwahl::Paint(HDC dc, PAINTSTRUCT&) {
    // The light grey ground, the caption, then the bars draw over it.
    RECT r;
    GetClientRect(HWindow, &r);
    HBRUSH grau = CreateSolidBrush(RGB(192, 192, 192));
    FillRect(dc, &r, grau);
    DeleteObject(grau);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOut(dc, 4, 2, Titel, static_cast<int>(std::strlen(Titel)));
    // The grey fill may have covered the bars, so they have to be drawn again.
    for (TFarbScrollBar* bar : {Rot, Gruen, Blau})
        if (bar->HWindow) InvalidateRect(bar->HWindow, nullptr, TRUE);
}

void TFarbwahl::MaleTeil(TFarbTeil* teil, HDC dc) {
    RECT r;
    GetClientRect(teil->HWindow, &r);
    if (teil == Feld) {
        HBRUSH fuellung = CreateSolidBrush(RGB(
            FarbKanal(Rot->Position()), FarbKanal(Gruen->Position()), FarbKanal(Blau->Position())));
        HGDIOBJ alterPinsel = SelectObject(dc, fuellung);
        HGDIOBJ alterStift = SelectObject(dc, GetStockObject(BLACK_PEN));
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        // The brush must be out of the device context before it is deleted; the stock pen is not
        // deleted.
        SelectObject(dc, alterStift);
        SelectObject(dc, alterPinsel);
        DeleteObject(fuellung);
        return;
    }
    // A number field: the channel's pure colour, the number in the complementary colour.
    COLORREF grund = RGB(255, 0, 0), schrift = RGB(0, 255, 255);
    // Red is the starting choice and holds for RotZahl; the branches below replace all three
    // values together.
    TFarbScrollBar* bar = Rot;
    if (teil == GruenZahl) {
        grund = RGB(0, 255, 0);
        schrift = RGB(255, 0, 255);
        bar = Gruen;
    } else if (teil == BlauZahl) {
        grund = RGB(0, 0, 255);
        schrift = RGB(255, 255, 0);
        bar = Blau;
    }
    HBRUSH pinsel = CreateSolidBrush(grund);
    FillRect(dc, &r, pinsel);
    DeleteObject(pinsel);
    char zahl[8];
    std::snprintf(zahl, sizeof zahl, "%d", bar->Position());
    RECT innen{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, schrift);
    DrawText(dc, zahl, -1, &innen, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
}
