/*
 * Carries a picture from a file to the screen. SetupWindow, for the constructor's name, and
 * CmOeffnen, for a chosen one, both call BitmapLaden and on success FensterAnpassen, which sizes
 * the window and invalidates it so that Paint draws. They share the TBitmapZustand that the
 * constructor makes and the destructor deletes; an empty dib in it means no picture, and Paint and
 * FensterAnpassen then do nothing. The DrawDib context is opened when a first file is to be loaded
 * and kept for later pictures.
 */
#include "viewer/bitmap_window.h"

#include <cstring>

#include "dialogs/meldung_dialog.h"
#include "platform/kernel/crt.h"
#include "renderer/devicecaps_dialog.h"
#include "viewer/bitmap_datei_dialog.h"

namespace {

constexpr int CM_OEFFNEN = 24330;
constexpr int CM_BEENDEN = 24340;
constexpr int CM_ORIGINALGROESSE = 101;
constexpr int CM_UEBER = 102;
constexpr int CM_AUSGABEGERAET = 226;

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE(TBitmapWindow, TWindow)
    RESPONSE(CM_FIRST + CM_OEFFNEN, CmOeffnen),
    RESPONSE(CM_FIRST + CM_BEENDEN, CmBeenden),
    RESPONSE(CM_FIRST + CM_ORIGINALGROESSE, CmOriginalgroesse),
    RESPONSE(CM_FIRST + CM_AUSGABEGERAET, CmAusgabegeraet),
    RESPONSE(CM_FIRST + CM_UEBER, CmUeber),
    RESPONSE(WM_QUERYNEWPALETTE, WMPalette),
    RESPONSE(WM_PALETTECHANGED, WMPalette),
END_RESPONSE_TABLE;
// clang-format on

TBitmapWindow::TBitmapWindow(const char* dateiname, LPCSTR title, TModule* module)
    : TWindow(nullptr, title, module), zustand(new TBitmapZustand) {
    AssignMenu("DOLBANA");
    HDC anzeige = CreateDC("Display", nullptr, nullptr, nullptr);
    if (anzeige) {
        rasterOp = GetDeviceCaps(anzeige, NUMCOLORS) < 3 ? NOTSRCCOPY : SRCCOPY;
        DeleteDC(anzeige);
    }
    zustand->dateiname = dateiname ? dateiname : "";
}

TBitmapWindow::~TBitmapWindow() {
    if (zustand->drawDib && !DrawDibClose(zustand->drawDib)) meldung(kTxtDibSchliessen);
    delete zustand;
}

void TBitmapWindow::GetWindowClass(WNDCLASS& wndClass) {
    TWindow::GetWindowClass(wndClass);
    wndClass.hIcon = 0;
}

void TBitmapWindow::meldung(int textId) {
    if (TApplication* app = GetApplicationObject())
        app->ExecDialog(new TMeldungDialog(this, kTxtDolbana, textId, MELDUNG_STOP));
}

void TBitmapWindow::befehl101(bool aktiv) {
    if (HWindow && GetMenu(HWindow))
        EnableMenuItem(GetMenu(HWindow), CM_ORIGINALGROESSE,
                       MF_BYCOMMAND | (aktiv ? MF_ENABLED : MF_GRAYED));
}

void TBitmapWindow::SetupWindow() {
    TWindow::SetupWindow();
    befehl101(false);
    // Without a name drawDib stays 0 here; CmOeffnen opens it later.
    if (zustand->dateiname.empty()) return;
    zustand->fenster = HWindow;
    zustand->drawDib = DrawDibOpen();
    if (BitmapLaden(zustand->dateiname)) FensterAnpassen();
}

int16_t TBitmapWindow::BitmapLaden(const std::string& pfad) {
    HCURSOR vorher = SetCursor(LoadCursor(0, IDC_WAIT));
    // Read into a local so that a failure leaves zustand untouched; only a complete picture is
    // moved in.
    TGelesenesBild neu;
    const int fehler = LeseBitmapDatei(pfad, neu);
    SetCursor(vorher ? vorher : LoadCursor(0, IDC_ARROW));
    if (fehler) {
        meldung(fehler);
        return 0;
    }
    zustand->bild = std::move(neu);
    zustand->dateiname = pfad;
    zustand->quelle = RECT{0, 0, zustand->bild.kopf.biWidth, zustand->bild.kopf.biHeight};
    return 1;
}

RECT TBitmapWindow::ClientBereich() const {
    RECT r{0, 0, 0, 0};
    if (!HWindow) return r;
    GetClientRect(HWindow, &r);
    const LONG stil = GetWindowLong(HWindow, GWL_STYLE);
    // GetClientRect leaves out the scroll bars, so their widths are added back while the style
    // bits show them.
    if (stil & WS_VSCROLL) r.right += GetSystemMetrics(SM_CXVSCROLL);
    if (stil & WS_HSCROLL) r.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return r;
}

void TBitmapWindow::FensterAnpassen() {
    if (!zustand->HatBild() || !HWindow) return;
    const BITMAPINFOHEADER& k = zustand->bild.kopf;
    // A copy, because strlwr changes the text in place and dateiname keeps its case.
    std::string name = zustand->dateiname;
    strlwr(name.data());
    char titel[1024];
    // Whole kilobytes, rounded down: 120 x 60 at 24 bits has rows of 360 bytes, 21600 in all,
    // shown as 21KB.
    crt_snprintf(titel, sizeof titel, "Dolbana - %s [%ld x %ld x %d / %luKB]", name.c_str(),
                 static_cast<long>(k.biWidth), static_cast<long>(k.biHeight), k.biBitCount,
                 static_cast<unsigned long>(k.biSizeImage / 1024));
    SetWindowText(HWindow, titel);

    const int breite = k.biWidth, hoehe = k.biHeight;
    int w = breite + 2 * GetSystemMetrics(SM_CXFRAME);
    int h = hoehe + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) +
            GetSystemMetrics(SM_CYMENU);
    SetWindowPos(HWindow, 0, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
    // Correct for a menu bar in two lines or a frame of another size.
    RECT c = ClientBereich();
    // Width goes first, because a wider window can put the menu bar back on one line and so change
    // the client height; c is read again for that reason.
    if (c.right - c.left < breite) {
        w += breite - (c.right - c.left);
        SetWindowPos(HWindow, 0, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
        c = ClientBereich();
    }
    if (c.bottom - c.top < hoehe) {
        h += hoehe - (c.bottom - c.top);
        SetWindowPos(HWindow, 0, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
        c = ClientBereich();
    }
    // A window kept wider than the picture shows it enlarged with its aspect.
    if (c.right - c.left > breite) {
        // Example: an 80 x 60 picture in a client area 112 wide gives 1.4, so the height grows by
        // 84 - 60 = 24.
        const double faktor = static_cast<double>(c.right - c.left) / breite;
        h += static_cast<int>(hoehe * faktor + 0.5) - hoehe;
        SetWindowPos(HWindow, 0, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
    }
    befehl101(true);
    InvalidateRect(HWindow, nullptr, TRUE);
}

void TBitmapWindow::Paint(HDC dc, PAINTSTRUCT&) {
    if (!zustand->HatBild()) return;
    TBitmapZustand& z = *zustand;
    // Measured at each paint, so the picture follows a resized window.
    z.ziel = ClientBereich();
    const BITMAPINFOHEADER& k = z.bild.kopf;
    const int zb = z.ziel.right - z.ziel.left, zh = z.ziel.bottom - z.ziel.top;
    const int qb = z.quelle.right - z.quelle.left, qh = z.quelle.bottom - z.quelle.top;
    // The colours used decide, not the bit count: 4 bits with a zero count become 16 in the reader
    // and come here, 4 bits with 10 colours go through DrawDib.
    if (k.biClrUsed == 16) {
        // 16 colours: a device-dependent bitmap stretched with the display's raster operation.
        HDC anzeige = CreateDC("Display", nullptr, nullptr, nullptr);
        HBITMAP bitmap = CreateDIBitmap(
            anzeige, &k, CBM_INIT, z.bild.Bits(),
            reinterpret_cast<const BITMAPINFO*>(z.bild.farbtabelle.data()), DIB_RGB_COLORS);
        HDC speicher = CreateCompatibleDC(dc);
        HGDIOBJ alt = bitmap ? SelectObject(speicher, bitmap) : 0;
        if (bitmap)
            StretchBlt(dc, z.ziel.left, z.ziel.top, zb, zh, speicher, z.quelle.left, z.quelle.top,
                       qb, qh, rasterOp);
        // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
        if (alt) SelectObject(speicher, alt);
        DeleteDC(speicher);
        if (bitmap) DeleteObject(bitmap);
        if (anzeige) DeleteDC(anzeige);
        return;
    }
    // The palette is realized before drawing because DDF_SAME_HDC makes DrawDibDraw use the one
    // already in dc.
    DrawDibRealize(z.drawDib, dc, TRUE);
    if (!DrawDibDraw(z.drawDib, dc, z.ziel.left, z.ziel.top, zb, zh,
                     reinterpret_cast<const BITMAPINFOHEADER*>(z.bild.dib.data()), z.bild.Bits(),
                     z.quelle.left, z.quelle.top, qb, qh, DDF_SAME_HDC))
        FillRect(dc, &z.ziel, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
}

void TBitmapWindow::CmOeffnen(RTMessage) {
    char pfad[MAXPATH] = "*.bmp";
    TApplication* app = GetApplicationObject();
    if (!app || app->ExecDialog(new TBitmapDateiDialog(this, SD_FILEOPEN, pfad)) != IDOK) return;
    InvalidateRect(HWindow, nullptr, TRUE);
    zustand->fenster = HWindow;
    // Needed when the window started without a name, since SetupWindow then opened none.
    if (!zustand->drawDib) zustand->drawDib = DrawDibOpen();
    // A picture that cannot be read leaves the shown one as it is.
    if (BitmapLaden(pfad)) FensterAnpassen();
}

void TBitmapWindow::CmBeenden(RTMessage) {
    CloseWindow();
}

void TBitmapWindow::CmOriginalgroesse(RTMessage) {
    // A maximized or minimized window goes back to its normal state first, so that the new size
    // applies to that.
    ShowWindow(HWindow, SW_RESTORE);
    FensterAnpassen();
}

void TBitmapWindow::CmAusgabegeraet(RTMessage) {
    if (TApplication* app = GetApplicationObject()) app->ExecDialog(new TDeviceCapsDialog(this));
}

void TBitmapWindow::CmUeber(RTMessage) {
    if (TApplication* app = GetApplicationObject()) app->ExecDialog(new TDialog(this, "ABOUT"));
}

// Answers both palette messages and repaints only when realizing the palette changed some colours.
// While fenster is 0, before any file was named, nothing is realized.
void TBitmapWindow::WMPalette(RTMessage msg) {
    if (zustand->drawDib && zustand->fenster) {
        HDC dc = GetDC(zustand->fenster);
        if (DrawDibRealize(zustand->drawDib, dc, TRUE))
            InvalidateRect(zustand->fenster, nullptr, TRUE);
        ReleaseDC(zustand->fenster, dc);
    }
    msg.Result = 0;
}
