/*
 * Shows a grid of bitmap buttons as a docked or floating window and turns clicks into commands for
 * the parent. Buttons are loaded into Knoepfe first, which also sets the grid and the window size;
 * Paint and the mouse handlers then work in cells of SPEED_ZELLE pixels. A press stores its cell
 * in GedrueckteZelle, and the release or a latching button posts the command. TSpeedPopup reuses
 * the same machinery as a single column that holds the mouse capture and closes after one click.
 * Bar and popup point at each other, and the popup's destructor clears the bar's pointer.
 */
#include "shell/speedbar.h"

#include <cstring>

#include "dialogs/dialog_hilfen.h"
#include "shell/botschaften.h"
#include "shell/programm.h"
#include "shell/statuszeile.h"

// Null until someone sets it; WMLButtonUp tests it before the call.
void (*interaktorBefehl)(TInteract* interaktor, int befehl) = nullptr;

// clang-format off
DEFINE_RESPONSE_TABLE(TSpeedBar, TAnsichtWindow)
    RESPONSE(WM_GETMINMAXINFO, WMGetMinMaxInfo),
    RESPONSE(WM_LBUTTONDOWN, WMLButtonDown),
    RESPONSE(WM_LBUTTONUP, WMLButtonUp),
    RESPONSE(WM_MOUSEMOVE, WMMouseMove),
    RESPONSE(WM_TIMER, WMTimer),
    RESPONSE(WMU_BEFEHL_GRAU, WMGrau),
    RESPONSE(WMU_BEFEHL_AKTIV, WMAktiv),
    RESPONSE(WMU_KNOPF_LOESEN, WMLoesen),
    RESPONSE(WMU_KNOPF_DRUECKEN, WMDruecken),
END_RESPONSE_TABLE;

// The popup needs its own entry for the release, because it must also close itself then.
DEFINE_RESPONSE_TABLE(TSpeedPopup, TSpeedBar)
    RESPONSE(WM_LBUTTONUP, WMLButtonUp),
END_RESPONSE_TABLE;
// clang-format on

namespace {

// Posted hints point here, not into a bar: a mode switch may delete the bar before the frame
// takes the message from the queue.
char gezeigterHinweis[80] = "";

// The caller owns the handle and must free it with DeleteObject.
HBITMAP ladeBitmap(int nummer) {
    return LoadBitmap(ShellInstanz(), MAKEINTRESOURCE(static_cast<WORD>(nummer)));
}

// Without pruefen the size comes from the bitmap and the passed one is ignored. A part must lie
// wholly inside the bitmap, otherwise nothing is drawn: with a width of 24, qx 20 and breite 8
// reach 28 and fail the test. zeile is just the number reported when the DC cannot be deleted.
void blit(HDC dc, HBITMAP bitmap, int x, int y, int qx, int qy, int breite, int hoehe, DWORD rop,
          int zeile, bool pruefen) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ alt = SelectObject(mem, bitmap);
    // Both DCs need the same mapping mode, since the pixel sizes are converted to logical units
    // below and BitBlt reads them in each DC's own units.
    SetMapMode(mem, GetMapMode(dc));
    BITMAP bm;
    GetObject(bitmap, sizeof bm, &bm);
    if (!pruefen) {
        breite = bm.bmWidth;
        hoehe = bm.bmHeight;
    }
    bool innen = qx >= 0 && qy >= 0 && qx + breite <= bm.bmWidth && qy + hoehe <= bm.bmHeight;
    if (innen) {
        POINT groesse{breite, hoehe};
        DPtoLP(dc, &groesse, 1);
        POINT ursprung{qx, qy};
        DPtoLP(mem, &ursprung, 1);
        BitBlt(dc, x, y, groesse.x, groesse.y, mem, ursprung.x, ursprung.y, rop);
    }
    // The old object goes back first: a bitmap still selected into a DC cannot be deleted by its
    // owner.
    SelectObject(mem, alt);
    if (!DeleteDC(mem)) AssertFailed("DeleteDC(MemDC)", "SPEED", zeile);
}

} // namespace

void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y, DWORD rop) {
    blit(dc, bitmap, x, y, 0, 0, 0, 0, rop, 31, false);
}

void DrawBitmapPart(HDC dc, HBITMAP bitmap, int x, int y, int quelleX, int quelleY, int breite,
                    int hoehe, DWORD rop) {
    blit(dc, bitmap, x, y, quelleX, quelleY, breite, hoehe, rop, 68, true);
}

TSpeedBar::TSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt)
    : TAnsichtWindow(parent, title, 1), Angedockt(static_cast<int16_t>(angedockt)) {
    // The bar is to be created with the style chosen below, not as an MDI child.
    ClearFlag(WB_MDICHILD);
    if (Angedockt)
        Attr.Style = WS_CHILD | WS_VISIBLE;
    else
        Attr.Style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION;
    Attr.X = 0;
    Attr.Y = 0;
    SetzeGroesse();
    Auswahlmarke = ladeBitmap(BMP_AUSWAHLMARKE);
    GrauHintergrund = ladeBitmap(BMP_GRAU);
}

TSpeedBar::~TSpeedBar() {
    // The chooser acts for this bar and its interactor: it goes first.
    delete OffeneAuswahl;
    if (HWindow) KillTimer(HWindow, SPEED_TIMER);
    for (int i = 0; i < Anzahl; ++i)
        if (Knoepfe[i].Bitmap) DeleteObject(Knoepfe[i].Bitmap);
    if (Auswahlmarke) DeleteObject(Auswahlmarke);
    if (GrauHintergrund) DeleteObject(GrauHintergrund);
}

// Call it after any change to the grid or the title height. One row with FesteTitelhoehe 21 gives
// a floating bar SPEED_ZELLE + 21 and a docked one SPEED_ZELLE. Before the window exists only Attr
// changes.
void TSpeedBar::SetzeGroesse() {
    Attr.W = Spalten * SPEED_ZELLE;
    Attr.H = Zeilen * SPEED_ZELLE + (Angedockt         ? 0
                                     : FesteTitelhoehe ? FesteTitelhoehe
                                                       : GetSystemMetrics(SM_CYCAPTION));
    if (HWindow) SetWindowPos(HWindow, 0, 0, 0, Attr.W, Attr.H, SWP_NOMOVE | SWP_NOZORDER);
}

// Overwrites the bitmap handle without freeing it, so the slot must be empty. A missing string
// leaves the hint empty, and a separator gets command 0 whatever its table says.
void TSpeedBar::setzeKnopf(TSpeedButton& k, const TKnopfDef& d) {
    k.Bitmap = ladeBitmap(d.bitmap);
    k.Art = d.art;
    k.Befehl = d.art == KNOPF_TRENNER ? 0 : d.befehl;
    k.Hinweis[0] = '\0';
    char text[80] = "";
    if (LoadString(ShellInstanz(), static_cast<UINT>(d.hinweis), text, sizeof text) > 0)
        KopiereInPuffer(k.Hinweis, sizeof k.Hinweis, text);
}

// Appends behind the existing buttons and drops what exceeds SPEED_MAX_KNOEPFE. The column count
// becomes the new total: in a one-row bar, 3 buttons and 4 more give Spalten 7 and Anzahl 7.
void TSpeedBar::FuegeKnoepfeHinzu(const TKnopfDef* knoepfe, int anzahl) {
    for (int i = 0; i < anzahl && Anzahl + i < SPEED_MAX_KNOEPFE; ++i)
        setzeKnopf(Knoepfe[Anzahl + i], knoepfe[i]);
    int neu = Anzahl + anzahl;
    if (neu > SPEED_MAX_KNOEPFE) neu = SPEED_MAX_KNOEPFE;
    Spalten = static_cast<int16_t>(neu);
    Anzahl = static_cast<int16_t>(Spalten * Zeilen);
    SetzeGroesse();
}

void TSpeedBar::SetupWindow() {
    TAnsichtWindow::SetupWindow();
    // Mouse moves stop arriving once the pointer has left, so WMTimer checks four times a second
    // whether a hint must go.
    SetTimer(HWindow, SPEED_TIMER, 250, nullptr);
}

// Returns the first match, with index -1 on failure. Searching for 0 would find a separator, which
// is why the message handlers reject 0 beforehand.
int TSpeedBar::FindButton(int befehl, int& index) const {
    for (int i = 0; i < Anzahl; ++i) {
        if (Knoepfe[i].Befehl == befehl) {
            index = i;
            return 1;
        }
    }
    index = -1;
    return 0;
}

// Division rounds toward zero, so a point just left of the bar also lands in column 0; the press
// handler tests the client area first.
POINT TSpeedBar::zelleVon(int x, int y) const {
    return POINT{x / SPEED_ZELLE, y / SPEED_ZELLE};
}

// Cells count row by row: with 4 columns, cell (2, 1) is button 6. The "no cell" value (-1, -1)
// gives null.
TSpeedButton* TSpeedBar::knopfBei(POINT zelle) {
    if (zelle.x < 0 || zelle.y < 0 || zelle.x >= Spalten || zelle.y >= Zeilen) return nullptr;
    int i = Spalten * zelle.y + zelle.x;
    return i >= 0 && i < Anzahl ? &Knoepfe[i] : nullptr;
}

// Null takes the hint away. The buffer is shared, so a message read late shows the newest text.
void TSpeedBar::postHinweis(const char* text) {
    if (!Parent || !Parent->HWindow || !wmShowHint) return;
    if (!text) {
        PostMessage(Parent->HWindow, wmShowHint, 0, 0);
        return;
    }
    KopiereInPuffer(gezeigterHinweis, sizeof gezeigterHinweis, text);
    PostMessage(Parent->HWindow, wmShowHint, 0, reinterpret_cast<LPARAM>(gezeigterHinweis));
}

void TSpeedBar::WMGetMinMaxInfo(RTMessage msg) {
    auto* info = reinterpret_cast<MINMAXINFO*>(msg.LParam);
    if (info) info->ptMinTrackSize.x = Spalten * SPEED_ZELLE + 2;
    msg.Result = 0;
}

void TSpeedBar::WMMouseMove(RTMessage msg) {
    // The halves are signed: during capture the pointer may be left of or above the bar, and
    // 0xFFFB must become -5.
    int x = static_cast<int16_t>(msg.LP.Lo), y = static_cast<int16_t>(msg.LP.Hi);
    POINT zelle = zelleVon(x, y);
    RECT r;
    GetClientRect(HWindow, &r);
    if (!Gefangen && !PtInRect(&r, POINT{x, y})) {
        HinweisZelle = POINT{-1, -1};
        postHinweis(nullptr);
        return;
    }
    // Posts once per cell, not for every small movement.
    if (zelle.x == HinweisZelle.x && zelle.y == HinweisZelle.y) return;
    HinweisZelle = zelle;
    if (TSpeedButton* k = knopfBei(zelle)) postHinweis(k->Hinweis);
}

void TSpeedBar::WMTimer(RTMessage) {
    if (HinweisZelle.x == -1 && HinweisZelle.y == -1) return;
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(HWindow, &p);
    RECT r;
    GetClientRect(HWindow, &r);
    if (!PtInRect(&r, p)) {
        postHinweis(nullptr);
        HinweisZelle = POINT{-1, -1};
    }
}

// Push and chooser buttons wait for the release, while the remaining kinds latch and send their
// command at once. Pressing a latched cell (2, 0) again sets the cell back to (-1, -1), reports
// the release and ends there.
void TSpeedBar::WMLButtonDown(RTMessage msg) {
    int x = static_cast<int16_t>(msg.LP.Lo), y = static_cast<int16_t>(msg.LP.Hi);
    RECT r;
    GetClientRect(HWindow, &r);
    if (!PtInRect(&r, POINT{x, y})) return; // outside every cell
    POINT vorher = GedrueckteZelle;
    POINT zelle = zelleVon(x, y);
    TSpeedButton* k = knopfBei(zelle);
    if (!k || !k->Aktiv) return;
    if (k->Art == KNOPF_TRENNER) {
        sndPlaySound("jodel", 0x11);
        return;
    }
    HWND eltern = Parent ? Parent->HWindow : 0;
    GedrueckteZelle = zelle;
    if (zelle.x == vorher.x && zelle.y == vorher.y) {
        GedrueckteZelle = POINT{-1, -1};
        if (Eingerastet) {
            PostMessage(eltern, WMU_RASTKNOPF_GELOEST, 0, reinterpret_cast<LPARAM>(this));
            Eingerastet = 0;
        }
    }
    InvalidateRect(HWindow, nullptr, FALSE);
    if (GedrueckteZelle.x == -1 && GedrueckteZelle.y == -1) return;
    // Another button ends the latched one. Its release is posted first, so the parent gets it
    // before the new command.
    if (Eingerastet) {
        PostMessage(eltern, WMU_RASTKNOPF_GELOEST, 0, reinterpret_cast<LPARAM>(this));
        Eingerastet = 0;
    }
    if (k->Art == KNOPF_DRUCK || k->Art == KNOPF_AUSWAHL) {
        // With the capture the release arrives even if the pointer has left the bar.
        SetCapture(HWindow);
        Gefangen = 1;
        return;
    }
    PostMessage(eltern, wmShowSel, 0, MAKELPARAM(zelle.x, zelle.y));
    PostMessage(eltern, WM_COMMAND, static_cast<WPARAM>(k->Befehl), 0);
    Eingerastet = 1;
}

// The pressed cell counts, not the place of the release, so moving away does not cancel the click.
void TSpeedBar::WMLButtonUp(RTMessage) {
    if (!Gefangen) return;
    Gefangen = 0;
    ReleaseCapture();
    // Must be read before the cell is reset in the next line.
    TSpeedButton* k = knopfBei(GedrueckteZelle);
    GedrueckteZelle = POINT{-1, -1};
    InvalidateRect(HWindow, nullptr, FALSE);
    HinweisZelle = POINT{-1, -1};
    postHinweis(nullptr);
    if (k && k->Befehl != 0) {
        if (Parent && Parent->HWindow)
            PostMessage(Parent->HWindow, WM_COMMAND, static_cast<WPARAM>(k->Befehl), 0);
        // This call runs at once, while the command above still waits in the parent's queue.
        if (Interaktor && interaktorBefehl) interaktorBefehl(Interaktor, k->Befehl);
    }
}

// Disabled buttons are drawn with SRCERASE over the grey background instead of being copied.
void TSpeedBar::Paint(HDC dc, PAINTSTRUCT&) {
    for (int spalte = 0; spalte < Spalten; ++spalte) {
        for (int zeile = 0; zeile < Zeilen; ++zeile) {
            TSpeedButton* k = knopfBei(POINT{spalte, zeile});
            if (!k) continue;
            int x = SPEED_ZELLE * spalte, y = SPEED_ZELLE * zeile;
            if (k->Aktiv) {
                if (k->Bitmap) DrawBitmap(dc, k->Bitmap, x, y, SRCCOPY);
                if (k->Art == KNOPF_AUSWAHL && Auswahlmarke)
                    DrawBitmap(dc, Auswahlmarke, x, y, SRCAND);
                if (k->Gedrueckt) PatBlt(dc, x, y, SPEED_ZELLE, SPEED_ZELLE, PATINVERT);
            } else {
                if (GrauHintergrund) DrawBitmap(dc, GrauHintergrund, x, y, SRCCOPY);
                if (k->Bitmap) DrawBitmap(dc, k->Bitmap, x, y, SRCERASE);
            }
        }
    }
    // PATINVERT is an exclusive or: a cell already inverted for Gedrueckt returns to its plain
    // picture here.
    if (GedrueckteZelle.x != -1 || GedrueckteZelle.y != -1)
        PatBlt(dc, SPEED_ZELLE * GedrueckteZelle.x, SPEED_ZELLE * GedrueckteZelle.y, SPEED_ZELLE,
               SPEED_ZELLE, PATINVERT);
}

void TSpeedBar::WMGrau(RTMessage msg) {
    int i;
    if (msg.LParam == 0 || !FindButton(static_cast<int>(msg.LParam), i)) return;
    // An inactive button also ignores presses in WMLButtonDown.
    Knoepfe[i].Aktiv = 0;
    InvalidateRect(HWindow, nullptr, FALSE);
}

void TSpeedBar::WMAktiv(RTMessage msg) {
    int i;
    if (msg.LParam == 0 || !FindButton(static_cast<int>(msg.LParam), i)) return;
    Knoepfe[i].Aktiv = 1;
    InvalidateRect(HWindow, nullptr, FALSE);
}

void TSpeedBar::WMLoesen(RTMessage msg) {
    int i;
    if (msg.LParam == 0 || !FindButton(static_cast<int>(msg.LParam), i)) return;
    Knoepfe[i].Gedrueckt = 0;
    InvalidateRect(HWindow, nullptr, FALSE);
}

// At most one button stays marked: all are cleared first, and 0 or an unknown command leaves none.
void TSpeedBar::WMDruecken(RTMessage msg) {
    for (int i = 0; i < Anzahl; ++i)
        Knoepfe[i].Gedrueckt = 0;
    int i;
    if (msg.LParam != 0 && FindButton(static_cast<int>(msg.LParam), i)) Knoepfe[i].Gedrueckt = 1;
    InvalidateRect(HWindow, nullptr, FALSE);
}

// Places the popup over its button: in a row of 14, button 2 lies two cells from the left edge. A
// floating bar's window rectangle includes the title, hence the shift.
void TSpeedBar::OeffneAuswahl(int befehl, const TKnopfDef* alternativen, int anzahl) {
    int i;
    if (!FindButton(befehl, i) || !HWindow) return;
    RECT r;
    GetWindowRect(HWindow, &r);
    int spalten = Spalten > 0 ? Spalten : 1;
    int x = r.left + (i % spalten) * SPEED_ZELLE;
    int y = r.top + (i / spalten) * SPEED_ZELLE;
    if (!Angedockt) {
        y += GetSystemMetrics(SM_CYCAPTION);
        x += 1;
    }
    delete OffeneAuswahl;
    // The popup gets the bar's parent, so its commands go there directly. Buttons are added before
    // the window is created, which then has its full height from the start.
    auto* popup = new TSpeedPopup(Parent, "SpeedDialog", x, y, this);
    OffeneAuswahl = popup;
    for (int a = 0; a < anzahl; ++a)
        popup->AddButton(alternativen[a].bitmap, alternativen[a].befehl, alternativen[a].hinweis);
    TApplication* app = GetApplication();
    TWindowsObject* gemacht = app ? app->MakeWindow(popup) : (popup->Create() ? popup : nullptr);
    if (gemacht)
        popup->Show(SW_SHOW);
    else
        delete popup;
}

void TSpeedBar::SetInteractor(TInteract* interaktor) {
    Interaktor = interaktor;
    // The popup copied the interactor when it was built and needs the new one too.
    if (OffeneAuswahl) OffeneAuswahl->Interaktor = interaktor;
}

// befehl names the button to change, not the command that was chosen. The old bitmap is freed
// before its handle is replaced.
void TSpeedBar::FolgeBefehl(int befehl, int bitmap) {
    int i;
    if (!FindButton(befehl, i)) return;
    if (Knoepfe[i].Bitmap) DeleteObject(Knoepfe[i].Bitmap);
    Knoepfe[i].Bitmap = ladeBitmap(bitmap);
    if (HWindow) InvalidateRect(HWindow, nullptr, TRUE);
}

// Passing 1 as docked keeps the title height out; the style is then replaced, as the column is a
// popup window. Zeilen starts at 0 and AddButton counts it up.
TSpeedPopup::TSpeedPopup(TWindowsObject* parent, LPCSTR title, int x, int y, TSpeedBar* besitzer)
    : TSpeedBar(parent, title, 1) {
    Attr.Style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS;
    Spalten = 1;
    Zeilen = 0;
    Attr.W = SPEED_ZELLE;
    Attr.H = 0;
    Attr.X = x;
    Attr.Y = y;
    Besitzer = besitzer;
    if (besitzer) Interaktor = besitzer->Interaktor;
}

TSpeedPopup::~TSpeedPopup() {
    // Clears the pointer only if it still means this popup.
    if (Besitzer && Besitzer->OffeneAuswahl == this) Besitzer->OffeneAuswahl = nullptr;
    if (HWindow && GetCapture() == HWindow) ReleaseCapture();
}

// With one column the row number is also the button index.
void TSpeedPopup::AddButton(int bitmap, int befehl, int hinweis) {
    if (Zeilen >= SPEED_MAX_KNOEPFE) return;
    setzeKnopf(Knoepfe[Zeilen],
               TKnopfDef{bitmap, KNOPF_DRUCK, static_cast<int16_t>(befehl), hinweis});
    ++Zeilen;
    Attr.H = Zeilen * SPEED_ZELLE;
    Anzahl = static_cast<int16_t>(Spalten * Zeilen);
    if (HWindow) SetWindowPos(HWindow, 0, 0, 0, Attr.W, Attr.H, SWP_NOMOVE | SWP_NOZORDER);
}

void TSpeedPopup::SetupWindow() {
    // Clicks outside the column must arrive here too, so that they can close it.
    SetCapture(HWindow);
    TSpeedBar::SetupWindow();
}

// After a press outside, Gefangen is 0 and the base sends no command; the popup just closes.
// WM_CLOSE is posted, so this handler finishes before the window goes.
void TSpeedPopup::WMLButtonUp(RTMessage msg) {
    TSpeedBar::WMLButtonUp(msg);
    PostMessage(HWindow, WM_CLOSE, 0, 0);
}
