/*
 * Paints a strip with three coordinates on the left, a separator and a text on the right. W,
 * measured from the font in SetupWindow, is the border from which both parts are placed. A size
 * change rebuilds the background strip, which is copied whole for a full redraw and in pieces to
 * blank single columns. Text and coordinates are stored before drawing, so later paints repeat
 * them; a text shown in the coordinate area is not stored.
 */
#include "shell/statuszeile.h"

#include <cstdio>
#include <cstring>

#include "dialogs/dialog_hilfen.h"

// clang-format off
DEFINE_RESPONSE_TABLE(TStatuszeile, TWindow)
    RESPONSE(WM_SIZE, WMSize),
END_RESPONSE_TABLE;
// clang-format on

HINSTANCE ShellInstanz() {
    TApplication* app = GetApplicationObject();
    return app && app->hInstance ? app->hInstance : rc::GetProgramInstance();
}

TStatuszeile::TStatuszeile(TWindowsObject* parent, LPCSTR title, TModule* module)
    : TWindow(parent, title, module) {
    ClearFlag(WB_MDICHILD);
    Attr.Style = WS_CHILD;
    Trennstrich = LoadBitmap(ShellInstanz(), "TRENNSTRICH");
}

TStatuszeile::~TStatuszeile() {
    if (Hintergrund) DeleteObject(Hintergrund);
    if (Trennstrich) DeleteObject(Trennstrich);
}

void TStatuszeile::SetupWindow() {
    TWindow::SetupWindow();
    HDC dc = GetDC(HWindow);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    ReleaseDC(HWindow, dc);
    // Room for three columns of 8 average characters plus 7 pixels. With an average width of 8
    // this is 24 * 8 + 7 = 199, and the columns end at 192.
    W = static_cast<int16_t>(24 * tm.tmAveCharWidth + 7);
}

int TStatuszeile::spaltenBreite(HDC dc) const {
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    return 8 * tm.tmAveCharWidth;
}

void TStatuszeile::baueHintergrund() {
    RECT r;
    GetClientRect(HWindow, &r);
    int w = r.right;
    // Cleared first, so that a missing template or a zero width leaves no strip, which the drawing
    // methods check for.
    if (Hintergrund) {
        DeleteObject(Hintergrund);
        Hintergrund = 0;
    }
    HBITMAP vorlage = LoadBitmap(ShellInstanz(), "STATUSLINE");
    if (!vorlage || w <= 0) {
        if (vorlage) DeleteObject(vorlage);
        return;
    }
    HDC fenster = GetDC(HWindow);
    HDC quelle = CreateCompatibleDC(fenster);
    HDC ziel = CreateCompatibleDC(fenster);
    Hintergrund = CreateCompatibleBitmap(fenster, w, 20);
    HGDIOBJ altQuelle = SelectObject(quelle, vorlage);
    HGDIOBJ altZiel = SelectObject(ziel, Hintergrund);
    BitBlt(ziel, 0, 0, 5, 20, quelle, 0, 0, SRCCOPY);
    // The middle is stretched up to the right edge, so the right end has to be copied after it.
    // For w = 900 it fills 5 to 899, then the end piece replaces 895 to 899.
    StretchBlt(ziel, 5, 0, w - 5, 20, quelle, 6, 0, 20, 20, SRCCOPY);
    BitBlt(ziel, w - 5, 0, 5, 20, quelle, 59, 0, SRCCOPY);
    // A bitmap can be selected into only one device context at a time, so the strip must be
    // released here before Draw can select it.
    SelectObject(quelle, altQuelle);
    SelectObject(ziel, altZiel);
    DeleteDC(quelle);
    DeleteDC(ziel);
    ReleaseDC(HWindow, fenster);
    DeleteObject(vorlage);
}

void TStatuszeile::WMSize(RTMessage msg) {
    TWindow::WMSize(msg);
    baueHintergrund();
    InvalidateRect(HWindow, nullptr, TRUE);
}

void TStatuszeile::Paint(HDC dc, PAINTSTRUCT&) {
    Draw(dc);
}

void TStatuszeile::Draw(HDC dc) {
    RECT r;
    GetClientRect(HWindow, &r);
    HDC speicher = CreateCompatibleDC(dc);
    if (Hintergrund) {
        HGDIOBJ alt = SelectObject(speicher, Hintergrund);
        // Starts at y = 1 because row 0 belongs to the line drawn below.
        BitBlt(dc, 0, 1, r.right, 20, speicher, 0, 0, SRCCOPY);
        SelectObject(speicher, alt);
    }
    if (Trennstrich) {
        HGDIOBJ alt = SelectObject(speicher, Trennstrich);
        // The 10-pixel separator is centred on W: for W = 199 it covers 194 to 203, and the text
        // starts at 206.
        BitBlt(dc, W - 5, 1, 10, 20, speicher, 0, 0, SRCCOPY);
        SelectObject(speicher, alt);
    }
    DeleteDC(speicher);
    MoveTo(dc, 0, 0);
    LineTo(dc, r.right, 0);
    SetBkMode(dc, TRANSPARENT);
    UINT ausrichtung = SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOut(dc, W + 7, 2, Text, static_cast<int>(std::strlen(Text)));
    SetTextAlign(dc, ausrichtung);
    zeichneKoordinaten(dc);
}

void TStatuszeile::leereSpalte(HDC dc, int x, int q) {
    if (!Hintergrund) return;
    HDC speicher = CreateCompatibleDC(dc);
    HGDIOBJ alt = SelectObject(speicher, Hintergrund);
    BitBlt(dc, x, 1, q, 21, speicher, 2, 0, SRCCOPY);
    SelectObject(speicher, alt);
    DeleteDC(speicher);
}

void TStatuszeile::zeichneKoordinaten(HDC dc) {
    SetBkMode(dc, TRANSPARENT);
    UINT ausrichtung = SetTextAlign(dc, TA_RIGHT | TA_TOP);
    int q = spaltenBreite(dc);
    char zahl[64];
    // z, then y, then x: each column blanked before its value is drawn.
    for (int i = 2; i >= 0; --i) {
        // With W = 199 and q = 64, z ends at 192, y at 128 and x at 64. The x column is blanked
        // from 2 instead of 0, which spares the strip's left edge.
        int rechts = W - 7 - (2 - i) * q;
        leereSpalte(dc, rechts - q + (i == 0 ? 2 : 0), q);
        std::snprintf(zahl, sizeof zahl, "%3.2f", Koordinaten[i]);
        TextOut(dc, rechts, 2, zahl, static_cast<int>(std::strlen(zahl)));
    }
    SetTextAlign(dc, ausrichtung);
}

void TStatuszeile::SetText(const char* text) {
    KopiereInPuffer(Text, sizeof Text, text);
    // Before the window exists the text is only stored; the first paint shows it.
    if (!HWindow) return;
    HDC dc = GetDC(HWindow);
    Draw(dc);
    ReleaseDC(HWindow, dc);
    InvalidateRect(HWindow, nullptr, FALSE);
}

void TStatuszeile::SetKoordinaten(const double* xyz) {
    for (int i = 0; i < 3; ++i)
        Koordinaten[i] = xyz[i];
    if (!HWindow) return;
    HDC dc = GetDC(HWindow);
    // Drawn at once without invalidating, so the numbers appear before any paint message is
    // handled.
    zeichneKoordinaten(dc);
    ReleaseDC(HWindow, dc);
}

void TStatuszeile::ZeigeKoordinatenText(const char* text) {
    if (!HWindow || !text) return;
    HDC dc = GetDC(HWindow);
    int q = spaltenBreite(dc);
    // The same three columns as in zeichneKoordinaten, including the 2-pixel shift of the
    // leftmost. The next Draw or SetKoordinaten puts the numbers back.
    leereSpalte(dc, W - 5 - 3 * q, q);
    leereSpalte(dc, W - 7 - 2 * q, q);
    leereSpalte(dc, W - 7 - q, q);
    SetBkMode(dc, TRANSPARENT);
    UINT ausrichtung = SetTextAlign(dc, TA_RIGHT | TA_TOP);
    TextOut(dc, W - 7, 2, text, static_cast<int>(std::strlen(text)));
    SetTextAlign(dc, ausrichtung);
    ReleaseDC(HWindow, dc);
}
