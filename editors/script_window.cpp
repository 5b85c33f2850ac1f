/*
 * Shows a scene's animation as a table with frames as columns and a row for each body, the camera
 * and each light, and edits the events in it. The rows only point at the objects; the events sit
 * in three chains per object, one per kind. ZellenRechteck and ZelleBei convert between cells and
 * pixels for painting, buttons and mouse, so they must stay inverse to each other. Commands that
 * add, edit or remove single events take the scene back with SetFrame where needed, change the
 * chains and then return to the remembered frame. Geaendert decides whether discarding the script
 * needs a confirmation.
 */
#include "editors/script_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dialogs/datei_dialog.h"
#include "dialogs/meldung_dialog.h"
#include "dialogs/scroll_edit_dialog.h"
#include "dialogs/warte_cursor.h"
#include "editors/objekt_wahl_dialog.h"
#include "editors/script_preview_dialog.h"
#include "model/ereignis.h"
#include "model/koerper.h"
#include "model/script_datei.h"
#include "model/szene.h"
#include "platform/kernel/crt.h"
#include "raytrace/avi_datei.h"
#include "shell/botschaften.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"
#include "views/kamout.h"

namespace {

constexpr int kTxtFehler = 1480;
constexpr int kTxtAchtung = 1485;
constexpr int kTxtAchtung2 = 1134;
constexpr int kTxtVerwerfen = 1499;
constexpr int kTxtUeberschneidung = 1129;
constexpr int kTxtFehlerTitel = 1086;
constexpr int kTxtBesetzt = 1087; // one text for every kind
constexpr int kTxtDateizugriff = 1482;
constexpr int kTxtSchreibfehler = 1577;
constexpr int kTxtScriptparameter = 1131;
constexpr int kTxtZahlFrames = 1132;
constexpr int kTxtAbschneiden = 1133;
constexpr int kTxtScr = 1314;
constexpr int kTxtBak = 1300;
constexpr int kTxtAviFehler = 1245;
constexpr int kTxtAnimation = 1247;
constexpr int kTxtPreviewAvi = 1248;
constexpr int kTxtPreviewTitel = 1319;
constexpr int kTxtScriptFenster = 1530;

constexpr int CM_NEUE_TRANSLATION = 110;
constexpr int CM_NEUE_ROTATION = 111;
constexpr int CM_NEUE_SKALIERUNG = 112;
constexpr int CM_LOESCHEN = 130;
// Both delete commands lead to the same handler, CmLoeschen.
constexpr int CM_LOESCHEN_MENU = 163;
constexpr int CM_PARAMETER = 188;
constexpr int CM_SKRIPT_OEFFNEN = 197;
constexpr int CM_SKRIPT_SPEICHERN = 198;
constexpr int CM_SKRIPT_SPEICHERN_UNTER = 203;
constexpr int CM_NEUES_SKRIPT = 213;
constexpr int CM_SZENENMODUS = 249;
constexpr int CM_PREVIEW = 288;

// Bitmap slots and their resource numbers.
enum { B_ZELLE, B_LINKS, B_MITTE, B_RECHTS, B_TRANS, B_SKAL, B_ROT, B_ZU, B_AUF, B_GRAU };
// Indexed by the enum above, so the two lists must keep the same order. The constructor loads
// entry i into Bilder[i].
constexpr int kBildIds[10] = {293, 301, 302, 303, 210, 212, 211, 290, 291, 236};
// Symbols of the kinds in list order (translation, scaling, rotation).
constexpr int kArtSymbol[3] = {B_TRANS, B_SKAL, B_ROT};

// The buffer starts empty, so a text that cannot be loaded comes back as an empty string; longer
// texts are cut at 255 characters.
std::string LadeText(int id) {
    char text[256] = "";
    TApplication* app = GetApplicationObject();
    LoadString(app ? app->hInstance : 0, static_cast<UINT>(id), text, sizeof text);
    return text;
}

// Without an application object the answer is IDCANCEL, so a question such as discarding changes
// counts as refused.
int Meldung(TWindowsObject* eltern, int titel, int text, int bild) {
    TApplication* app = GetApplicationObject();
    return app ? app->ExecDialog(new TMeldungDialog(eltern, titel, text, bild)) : IDCANCEL;
}

// Null covers both a missing object and an object that has no event list yet; lists are created
// only when a first event is added.
TEreignisKette* Kette(TKoerper* o, int art) {
    return o && o->ereignisse ? o->ereignisse->Ketten[art] : nullptr;
}

// Turns the tag into the chain index 0, 1 or 2. NeuesEreignisDerArt does the reverse, so the three
// tags must be consecutive and in the order of the chains.
int ArtVon(const TAnimationsereignis* e) {
    return e->Tag() - kTagTranslation;
}

// Links neu in front of vor (or behind the last event when vor is null).
void Einketten(TEreignisKette& k, TAnimationsereignis* neu, TAnimationsereignis* vor) {
    // An empty chain has no last event to hang on to, so it is set up whole here and needs no
    // recount.
    if (!k.erstes) {
        neu->vorgaenger = neu->nachfolger = nullptr;
        k.erstes = k.letztes = neu;
        k.anzahl = 1;
        return;
    }
    // Only the links between neighbours are set. If vor was the first event, k.erstes still points
    // at it until the recount below walks back from neu.
    if (vor) {
        neu->nachfolger = vor;
        neu->vorgaenger = vor->vorgaenger;
        if (vor->vorgaenger) vor->vorgaenger->nachfolger = neu;
        vor->vorgaenger = neu;
    } else {
        neu->vorgaenger = k.letztes;
        neu->nachfolger = nullptr;
        k.letztes->nachfolger = neu;
    }
    TSCRWindow::ListeNeuBestimmen(k, neu);
}

TAnimationsereignis* NeuesEreignisDerArt(int art) {
    return NeuesEreignis(kTagTranslation + art);
}

} // namespace

// ---------------------------------------------------------------------------------------------

TScriptZeile::~TScriptZeile() {
    // The button belongs to its row; a row that never got one holds null, which delete accepts.
    delete Knopf;
}

int TScriptZeile::AnzahlArten() const {
    if (!Objekt || !Objekt->ereignisse) return 0;
    int n = 0;
    // An object may have all three chains while some are empty, so only chains with a first event
    // count.
    for (TEreignisKette* k : Objekt->ereignisse->Ketten)
        n += k->erstes != nullptr;
    return n;
}

// Occupied kinds are packed without gaps. With translation and rotation but no scaling and
// ersteZeile 4, translation is at 4 and rotation at 5, while scaling gives -1. Whether the row is
// open is not looked at here; AktionsZeile does that.
int TScriptZeile::ArtZeile(int art, int ersteZeile) const {
    if (!Objekt || !Objekt->ereignisse || !Objekt->ereignisse->Ketten[art]->erstes) return -1;
    int zeile = ersteZeile;
    for (int i = 0; i < art; ++i)
        zeile += Objekt->ereignisse->Ketten[i]->erstes != nullptr;
    return zeile;
}

int TScriptZeile::Hoehe() const {
    const int arten = AnzahlArten();
    // An open row needs a line for each occupied kind. With fewer than two kinds there is nothing
    // to unfold, so the height stays 1 even when Offen is set.
    return Offen && arten >= 2 ? arten : 1;
}

// ---------------------------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE(TSCRWindow, TAnsichtWindow)
RESPONSE(WM_MDIACTIVATE, WMMDIActivate), RESPONSE(WM_LBUTTONDOWN, WMLButtonDown),
    RESPONSE(WM_MOUSEMOVE, WMMouseMove), RESPONSE(WM_LBUTTONDBLCLK, WMLButtonDblClk),
    RESPONSE(WM_LBUTTONUP, WMNichts), RESPONSE(WM_KILLFOCUS, WMNichts),
    RESPONSE(CM_FIRST + CM_NEUES_SKRIPT, CmNeuesSkript),
    RESPONSE(CM_FIRST + CM_SKRIPT_OEFFNEN, CmSkriptOeffnen),
    RESPONSE(CM_FIRST + CM_SKRIPT_SPEICHERN, CmSkriptSpeichern),
    RESPONSE(CM_FIRST + CM_SKRIPT_SPEICHERN_UNTER, CmSkriptSpeichernUnter),
    RESPONSE(CM_FIRST + CM_SZENENMODUS, CmSzenenmodus),
    RESPONSE(CM_FIRST + CM_PARAMETER, CmParameter), RESPONSE(CM_FIRST + CM_PREVIEW, CmPreview),
    RESPONSE(CM_FIRST + CM_NEUE_TRANSLATION, CmNeueAktion),
    RESPONSE(CM_FIRST + CM_NEUE_ROTATION, CmNeueAktion),
    RESPONSE(CM_FIRST + CM_NEUE_SKALIERUNG, CmNeueAktion),
    RESPONSE(CM_FIRST + CM_LOESCHEN, CmLoeschen), RESPONSE(CM_FIRST + CM_LOESCHEN_MENU, CmLoeschen),
    RESPONSE(CM_FIRST + CM_EDITIEREN, CmEditieren), END_RESPONSE_TABLE;

TSCRWindow::TSCRWindow(TWindowsObject* parent, TSzene* szene, TModule* module)
    : TAnsichtWindow(parent, "ScriptWindow", 1, module), Szene(szene) {
    // Registers the window with the scene; CanClose and the destructor take the entry back.
    if (Szene) Szene->SetScriptWindow(this);
    Attr.Style |= WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL;
    Scroller = new TScroller(this, Zellbreite, Zellhoehe, 0, 0);
    // ZellenRechteck subtracts the scroll position itself. With AutoOrg on, the scroller would
    // shift the paint origin as well and everything would move twice.
    Scroller->AutoOrg = FALSE;
    TApplication* app = GetApplicationObject();
    for (int i = 0; i < 10; ++i)
        Bilder[i] = LoadBitmap(app ? app->hInstance : 0, MAKEINTRESOURCE(kBildIds[i]));
    // Starts at frame 1 rather than 0, so a first recording in an empty chain runs from 0 to 1 and
    // has a length.
    if (Szene) Szene->aktuellesBild = 1;
}

TSCRWindow::~TSCRWindow() {
    for (HBITMAP b : Bilder)
        if (b) DeleteObject(b);
    ZeilenLoeschen();
    // The scene's entry and the global pointer are cleared only if they still name this window, so
    // a newer script window stays registered.
    if (Szene && Szene->scriptWindow == this) Szene->SetScriptWindow(nullptr);
    if (offenesScriptfenster == this) offenesScriptfenster = nullptr;
}

void TSCRWindow::GetWindowClass(WNDCLASS& wndClass) {
    TAnsichtWindow::GetWindowClass(wndClass);
    TApplication* app = GetApplicationObject();
    wndClass.hIcon = LoadIcon(app ? app->hInstance : 0, "ANIMATIONSSKRIPT");
    // Windows sends double click messages only to classes with CS_DBLCLKS; without it
    // WMLButtonDblClk would not be reached.
    wndClass.style |= CS_DBLCLKS | CS_SAVEBITS;
}

void TSCRWindow::SetupWindow() {
    TAnsichtWindow::SetupWindow();
    // The window handle exists from here on, which the text measuring and the buttons need. The
    // scroll range comes last because it is worked out from the rows.
    Neuaufbau();
    SetTitel();
    SetScrollbereich();
}

void TSCRWindow::Neuaufbau() {
    // The order matters: the buttons are as wide as Namensbreite, which is measured from the names
    // of the rows just built.
    ZeilenAufbauen();
    Spaltenbreiten();
    KnoepfeAnlegen();
    if (HWindow) InvalidateRect(HWindow, nullptr, TRUE);
}

void TSCRWindow::ZeilenLoeschen() {
    while (Zeilen) {
        // The successor is read before the row is deleted. The selection points at a row and is
        // therefore cleared with the list, while the events themselves stay with their objects.
        TScriptZeile* n = Zeilen->Naechste();
        delete Zeilen;
        Zeilen = n;
    }
    GewaehlteZeile = nullptr;
    GewaehltesEreignis = nullptr;
}

void TSCRWindow::ZeilenAufbauen() {
    // The whole list is made anew, so pointers to old rows are invalid afterwards. The order is
    // bodies, camera, lights, and the camera has a row even in an empty scene.
    ZeilenLoeschen();
    if (!Szene) return;
    TScriptZeile* letzte = nullptr;
    auto dazu = [&](TKoerper* o) {
        auto* z = new TScriptZeile(o);
        if (letzte) {
            letzte->nachfolger = z;
            z->vorgaenger = letzte;
        } else {
            Zeilen = z;
        }
        letzte = z;
    };
    for (TKoerper* k = Szene->koerper; k; k = k->Naechster())
        dazu(k);
    dazu(&Szene->kamera);
    for (TKoerper* l = Szene->lichter; l; l = l->Naechster())
        dazu(l);
}

void TSCRWindow::Spaltenbreiten() {
    HDC dc = HWindow ? GetDC(HWindow) : 0;
    // Without a window there is no font to measure, and the previous widths stay in force.
    if (!dc) return;
    int breit = 0;
    for (TScriptZeile* z = Zeilen; z; z = z->Naechste()) {
        SIZE s{0, 0};
        GetTextExtentPoint(dc, z->Objekt->name, static_cast<int>(std::strlen(z->Objekt->name)), &s);
        breit = std::max<int>(breit, s.cx);
    }
    SIZE h{0, 0};
    GetTextExtentPoint(dc, "WIyg", 4, &h);
    ReleaseDC(HWindow, dc);
    // Rounds up to whole cells with 8 pixels to spare: with cells 16 wide, a name of 70 pixels
    // needs (70 + 8 + 15) / 16 = 5 cells. The height below rounds down but is at least one cell.
    Namensbreite = static_cast<int16_t>((breit + 8 + Zellbreite - 1) / Zellbreite);
    Zeilenhoehe = static_cast<int16_t>(std::max(1, static_cast<int>((h.cy + 8) / Zellhoehe)));
}

void TSCRWindow::KnoepfeAnlegen() {
    // The buttons are child windows at fixed pixel positions, so they are thrown away and made
    // again whenever rows move, unfold or scroll.
    for (TScriptZeile* z = Zeilen; z; z = z->Naechste()) {
        delete z->Knopf;
        z->Knopf = nullptr;
    }
    Knopfanzahl = 0;
    if (!HWindow) return;
    TApplication* app = GetApplicationObject();
    int id = 1;
    for (TScriptZeile* z = Zeilen; z; z = z->Naechste(), ++id) {
        // The name column starts Namensbreite + 1 cells left of frame 0; the cell between them,
        // column -1, stays free for the row symbol.
        RECT r = ZellenRechteck(-(Namensbreite + 1), -1, ErsteZeile(z));
        z->Knopf = new TButton(this, id, z->Objekt->name, r.left, r.top, Namensbreite * Zellbreite,
                               Zeilenhoehe * Zellhoehe, FALSE);
        if (app) app->MakeWindow(z->Knopf);
        ++Knopfanzahl;
    }
}

void TSCRWindow::SetScrollbereich() {
    if (!Scroller || !Szene) return;
    // The vertical range ends at the first line of the last row: three rows of height 1 give 3. It
    // has to be set again whenever a height or the number of frames changes.
    int letzte = 1;
    for (TScriptZeile* z = Zeilen; z; z = z->Naechste())
        letzte = ErsteZeile(z);
    Scroller->SetRange(Szene->bildAnzahl, letzte);
}

void TSCRWindow::SetTitel() {
    std::string titel = LadeText(kTxtScriptFenster);
    if (Dateiname[0]) titel += std::string(" / ") + Dateiname;
    SetCaption(titel.c_str());
}

int TSCRWindow::ErsteZeile(const TScriptZeile* zeile) const {
    int l = 1;
    for (TScriptZeile* z = Zeilen; z && z != zeile; z = z->Naechste())
        l += z->Hoehe();
    return l;
}

int TSCRWindow::Zeilenanzahl() const {
    int n = 0;
    for (TScriptZeile* z = Zeilen; z; z = z->Naechste())
        n += z->Hoehe();
    return n;
}

TScriptZeile* TSCRWindow::ZeileVon(const TKoerper* objekt) const {
    for (TScriptZeile* z = Zeilen; z; z = z->Naechste())
        if (z->Objekt == objekt) return z;
    return nullptr;
}

// Gives the line on which the event is visible, or -1 if its kind is hidden. Painting regions and
// mouse hits both rely on this answer.
int TSCRWindow::AktionsZeile(const TScriptZeile* zeile, const TAnimationsereignis* e) const {
    const int art = ArtVon(e);
    const int erste = ErsteZeile(zeile);
    const int l = zeile->ArtZeile(art, erste);
    if (l < 0) return -1;
    if (zeile->Offen && zeile->AnzahlArten() >= 2) return l;
    return l == erste ? erste : -1; // collapsed: only the first kind shows
}

// Turns the cells from c0 up to but not including c1 on line l into pixels, after scrolling. Frame
// 0 lies Namensbreite + 1 cells from the left edge, and dx shifts the result by pixels, which the
// event bars use for their half cell.
RECT TSCRWindow::ZellenRechteck(int c0, int c1, int l, int dx) const {
    const long sx = Scroller ? Scroller->XPos : 0, sy = Scroller ? Scroller->YPos : 0;
    RECT r;
    r.left = static_cast<int>((c0 + Namensbreite + 1 - sx) * Zellbreite + dx);
    r.right = static_cast<int>((c1 + Namensbreite + 1 - sx) * Zellbreite + dx);
    r.top = static_cast<int>((l - sy) * Zellhoehe);
    r.bottom = r.top + Zellhoehe;
    return r;
}

void TSCRWindow::ZelleBei(int x, int y, int& spalte, int& zeile, int halb) const {
    const long sx = Scroller ? Scroller->XPos : 0, sy = Scroller ? Scroller->YPos : 0;
    // Bars are painted half a cell to the right, so a hit test on them moves the point back by the
    // same amount.
    const int px = x - (halb ? Zellbreite / 2 : 0);
    // Divides rounding down, also below zero: with b = 16, -1 gives -1 and -17 gives -2. Plain
    // division would put -1 into cell 0.
    auto teile = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    spalte = teile(px, Zellbreite) + static_cast<int>(sx) - Namensbreite - 1;
    zeile = teile(y, Zellhoehe) + static_cast<int>(sy);
}

void TSCRWindow::InvalidiereAktion(TScriptZeile* zeile, TAnimationsereignis* e) {
    if (!HWindow || !zeile || !e) return;
    const int l = AktionsZeile(zeile, e);
    if (l < 0) return;
    // The end column is included because the bar, shifted by half a cell, reaches into it: an
    // event 5 to 12 marks columns 5 to 12.
    RECT r = ZellenRechteck(e->start, e->ende + 1, l);
    InvalidateRect(HWindow, &r, FALSE);
}

void TSCRWindow::InvalidiereZelle(int spalte, int zeile) {
    if (!HWindow) return;
    RECT r = ZellenRechteck(spalte, spalte + 1, zeile);
    InvalidateRect(HWindow, &r, FALSE);
}

void TSCRWindow::ZeichneBild(HDC dc, int bild, int x, int y, DWORD rop) const {
    if (!Bilder[bild]) return;
    HDC mem = CreateCompatibleDC(dc);
    // The old bitmap is put back before the memory DC is deleted, since a bitmap must not stay
    // selected in a DC that goes away and can be in only one at a time.
    HGDIOBJ alt = SelectObject(mem, Bilder[bild]);
    BitBlt(dc, x, y, Zellbreite, Zellhoehe, mem, 0, 0, rop);
    SelectObject(mem, alt);
    DeleteDC(mem);
}

void TSCRWindow::ZeichneSymbol(HDC dc, TScriptZeile* z, int zeile) {
    RECT r = ZellenRechteck(-1, 0, zeile);
    // Offen is tested first, so code that removes events has to reset it once fewer than two kinds
    // are left.
    if (z->Offen) {
        ZeichneBild(dc, B_AUF, r.left, r.top);
    } else if (z->AnzahlArten() >= 2) {
        ZeichneBild(dc, B_ZU, r.left, r.top);
    } else {
        ZeichneBild(dc, B_GRAU, r.left, r.top);
        // SRCERASE computes source AND NOT destination, so the closed symbol is combined with the
        // grey picture drawn just before; the order of the two calls matters.
        ZeichneBild(dc, B_ZU, r.left, r.top, SRCERASE);
    }
}

void TSCRWindow::Paint(HDC dc, PAINTSTRUCT& ps) {
    if (!Szene) return;
    Spaltenbreiten();
    const int frames = Szene->bildAnzahl;
    int c0, l0, c1, l1;
    ZelleBei(ps.rcPaint.left, ps.rcPaint.top, c0, l0, 0);
    ZelleBei(ps.rcPaint.right, ps.rcPaint.bottom, c1, l1, 0);
    // One cell more on every side, because bars reach half a cell into the next column and grid
    // lines lie one pixel outside their cell.
    --c0, --l0, ++c1, ++l1;
    const int zeilen = Zeilenanzahl();

    // 1. The grid.
    const RECT oben = ZellenRechteck(0, frames, 0);
    const RECT unten = ZellenRechteck(0, frames, zeilen);
    // Runs to frames inclusive, as n columns need n + 1 lines. Each line is drawn one pixel left
    // of its cell, where the cell pictures do not cover it.
    for (int c = std::max(0, c0); c <= std::min(frames, c1); ++c) {
        RECT r = ZellenRechteck(c, c, 0);
        MoveTo(dc, r.left - 1, oben.top);
        LineTo(dc, r.left - 1, unten.bottom);
    }
    for (int l = std::max(1, l0); l <= std::min(zeilen + 1, l1); ++l) {
        RECT r = ZellenRechteck(0, frames, l);
        MoveTo(dc, r.left, r.top - 1);
        LineTo(dc, r.right, r.top - 1);
    }

    // 2. The ruler.
    if (l0 <= 0) {
        SetBkMode(dc, TRANSPARENT);
        // The text colour changes for frame 0, so the old one is kept for the other numbers and
        // put back after the loop.
        const COLORREF farbe = GetTextColor(dc);
        for (int c = std::max(0, c0); c <= std::min(frames - 1, c1); ++c) {
            RECT r = ZellenRechteck(c, c + 1, 0);
            ZeichneBild(dc, B_ZELLE, r.left, r.top);
            char zahl[8];
            crt_snprintf(zahl, sizeof zahl, "%d", c);
            SIZE s{0, 0};
            GetTextExtentPoint(dc, zahl, static_cast<int>(std::strlen(zahl)), &s);
            SetTextColor(dc, c == 0 ? RGB(255, 0, 0) : farbe);
            TextOut(dc, r.left + (Zellbreite - s.cx) / 2, r.top, zahl,
                    static_cast<int>(std::strlen(zahl)));
            if (c == Szene->aktuellesBild) InvertRect(dc, &r);
        }
        SetTextColor(dc, farbe);
    }

    // 3. Row symbols and 4. event bars.
    for (TScriptZeile* z = Zeilen; z; z = z->Naechste()) {
        const int erste = ErsteZeile(z);
        const int hoehe = z->Hoehe();
        // Skips rows that lie wholly outside the area to be painted.
        if (erste > l1 || erste + hoehe - 1 < l0) continue;
        if (c0 <= -1 && c1 >= -1) ZeichneSymbol(dc, z, erste);
        if (!z->Objekt->ereignisse) continue;
        // Counts only occupied kinds, which gives the same lines as ArtZeile. A collapsed row
        // stops after the first one.
        int k = 0;
        for (int art = 0; art < 3; ++art) {
            TEreignisKette* kette = z->Objekt->ereignisse->Ketten[art];
            if (!kette->erstes) continue;
            if (!(z->Offen && hoehe > 1) && k > 0) break;
            const int zeile = erste + k;
            for (TAnimationsereignis* e = kette->erstes; e; e = e->Naechstes()) {
                if (e->ende < c0 || e->start > c1) continue;
                // An event from 2 to 5 fills the cells 2, 3 and 4 with the left, middle and right
                // picture. One whose start and end are equal is still drawn as a single cell.
                const int s = e->start, en = std::max<int>(e->ende, e->start + 1);
                for (int b = std::max(s, c0); b <= std::min(en - 1, c1); ++b) {
                    RECT r = ZellenRechteck(b, b + 1, zeile, Zellbreite / 2);
                    int bild = B_MITTE;
                    if (en == s + 1)
                        bild = B_ZELLE;
                    else if (b == s)
                        bild = B_LINKS;
                    else if (b == en - 1)
                        bild = B_RECHTS;
                    ZeichneBild(dc, bild, r.left, r.top);
                    if (Bilder[kArtSymbol[art]]) {
                        HDC mem = CreateCompatibleDC(dc);
                        HGDIOBJ alt = SelectObject(mem, Bilder[kArtSymbol[art]]);
                        // The symbol leaves out one pixel on each side, so the edge of the bar
                        // picture beneath remains visible.
                        BitBlt(dc, r.left + 1, r.top + 1, Zellbreite - 2, Zellhoehe - 2, mem, 1, 1,
                               SRCCOPY);
                        SelectObject(mem, alt);
                        DeleteDC(mem);
                    }
                    if (e == GewaehltesEreignis) InvertRect(dc, &r);
                }
            }
            ++k;
        }
    }
}

void TSCRWindow::WMMDIActivate(RTMessage msg) {
    // A non-zero WParam is taken as activation: the parent then learns of script mode, otherwise
    // that no document is active.
    const bool aktiv = msg.WParam != 0;
    if (Parent && Parent->HWindow)
        SendMessage(Parent->HWindow, WMU_MODUS, 0, aktiv ? MODUS_SCRIPT : MODUS_KEIN_DOKUMENT);
    TAnsichtWindow::WMMDIActivate(msg);
}

void TSCRWindow::WMLButtonDown(RTMessage msg) {
    if (!Szene) return;
    // The coordinates are read as signed 16-bit values, so a point left of or above the client
    // area stays negative.
    const int x = static_cast<int16_t>(LOWORD(msg.LParam));
    const int y = static_cast<int16_t>(HIWORD(msg.LParam));
    int spalte, zeile, balken, balkenZeile;
    // The point is resolved twice: plain for symbols and ruler, shifted by half a cell for the
    // bars.
    ZelleBei(x, y, spalte, zeile, 0);
    ZelleBei(x, y, balken, balkenZeile, 1);

    // 1. Expand or collapse a row.
    if (spalte == -1) {
        for (TScriptZeile* z = Zeilen; z; z = z->Naechste()) {
            // The symbol sits on the first line of a row and reacts only with two or more kinds.
            // Unfolding moves the rows below, hence new buttons, a full repaint and a new scroll
            // range.
            if (ErsteZeile(z) == zeile && z->AnzahlArten() >= 2) {
                z->Offen = !z->Offen;
                KnoepfeAnlegen();
                InvalidateRect(HWindow, nullptr, TRUE);
                SetScrollbereich();
                break;
            }
        }
    }

    // 2. An event bar.
    bool getroffen = false;
    for (TScriptZeile* z = Zeilen; z && !getroffen; z = z->Naechste()) {
        if (!z->Objekt->ereignisse) continue;
        const int erste = ErsteZeile(z);
        if (balkenZeile < erste || balkenZeile >= erste + z->Hoehe()) continue;
        for (int art = 0; art < 3 && !getroffen; ++art) {
            TEreignisKette* k = z->Objekt->ereignisse->Ketten[art];
            for (TAnimationsereignis* e = k->erstes; e; e = e->Naechstes()) {
                // All events of a chain share one line, so the first mismatch rules out the whole
                // chain.
                if (AktionsZeile(z, e) != balkenZeile) break;
                // The end does not belong to the bar, so where one event ends at 5 and the next
                // starts at 5, cell 5 picks the second.
                if (e->start <= balken && balken < e->ende) {
                    // The old selection is marked for repaint before it is replaced; with nothing
                    // selected the call returns at once.
                    InvalidiereAktion(GewaehlteZeile, GewaehltesEreignis);
                    GewaehlteZeile = z;
                    GewaehltesEreignis = e;
                    InvalidiereAktion(z, e);
                    getroffen = true;
                    break;
                }
            }
        }
    }
    // 3. Nothing hit: clear the selection.
    if (!getroffen && GewaehltesEreignis) {
        InvalidiereAktion(GewaehlteZeile, GewaehltesEreignis);
        GewaehlteZeile = nullptr;
        GewaehltesEreignis = nullptr;
    }
    // 4. The ruler sets the frame.
    if (zeile == 0 && spalte > 0 && spalte < Szene->bildAnzahl) {
        const int alt = Szene->aktuellesBild;
        Szene->SetFrame(static_cast<int16_t>(spalte));
        InvalidiereZelle(alt, 0);
        InvalidiereZelle(spalte, 0);
    }
}

void TSCRWindow::WMMouseMove(RTMessage msg) {
    int spalte, zeile;
    ZelleBei(static_cast<int16_t>(LOWORD(msg.LParam)), static_cast<int16_t>(HIWORD(msg.LParam)),
             spalte, zeile, 0);
    // The parent gets the address of this local array, so it has to be SendMessage; a posted
    // message would arrive after the array is gone.
    double werte[3] = {static_cast<double>(spalte), static_cast<double>(zeile), 0.0};
    if (Parent && Parent->HWindow)
        SendMessage(Parent->HWindow, WMU_KOORDINATEN, 0, reinterpret_cast<LPARAM>(werte));
}

void TSCRWindow::WMLButtonDblClk(RTMessage) {
    // The first click of the pair has already selected the event under the mouse or cleared the
    // selection, so this edits what was hit.
    if (GewaehltesEreignis) SendMessage(HWindow, WM_COMMAND, CM_EDITIEREN, 0);
}

// Takes the button release and the loss of focus without doing anything or calling the base
// window.
void TSCRWindow::WMNichts(RTMessage) {}

void TSCRWindow::WMHScroll(RTMessage msg) {
    TAnsichtWindow::WMHScroll(msg);
    // The base has moved the scroll position by now, and the buttons take their place from it.
    KnoepfeAnlegen();
}

void TSCRWindow::WMVScroll(RTMessage msg) {
    TAnsichtWindow::WMVScroll(msg);
    KnoepfeAnlegen();
}

BOOL TSCRWindow::CanClose() {
    // Asks only if there are changes; anything but OK keeps the window open and the script
    // untouched.
    if (Geaendert && Meldung(this, kTxtAchtung, kTxtVerwerfen, MELDUNG_AUSRUFEZEICHEN) != IDOK)
        return FALSE;
    if (Szene) {
        // The scene returns to frame 0 while its events still exist; only then are the tracks
        // deleted.
        Szene->SetFrame(0);
        Szene->SetScriptWindow(nullptr);
        Szene->LoescheTracks();
    }
    GewaehlteZeile = nullptr;
    GewaehltesEreignis = nullptr;
    // The scene's own modified flag stays: only what the script did is undone here.
    offenesScriptfenster = nullptr;
    return TRUE;
}

// --- list upkeep -------------------------------------------------------------------------------

int16_t TSCRWindow::EntferneAktion(TEreignisKette& kette, TAnimationsereignis* e) {
    // Membership is checked first, because unlinking an event from a chain that does not hold it
    // would upset that chain's ends and count. 0 tells the caller that nothing was removed.
    bool drin = false;
    for (TAnimationsereignis* a = kette.erstes; a; a = a->Naechstes())
        drin |= a == e;
    if (!drin) return 0;
    kette.Ausketten(e);
    e->vorgaenger = e->nachfolger = nullptr;
    return 1;
}

void TSCRWindow::LoescheAktion(TScriptZeile* zeile, TAnimationsereignis* e) {
    // Offers the event to all three chains, and those not holding it ignore the call. The event is
    // only unlinked, not freed; CmLoeschen deletes it afterwards.
    if (!zeile || !zeile->Objekt->ereignisse) return;
    for (TEreignisKette* k : zeile->Objekt->ereignisse->Ketten)
        EntferneAktion(*k, e);
}

void TSCRWindow::ListeNeuBestimmen(TEreignisKette& kette, TAnimationsereignis* e) {
    // Rebuilds first, last and count from the links alone, starting at any event of the chain.
    // Null stands for an empty chain.
    if (!e) {
        kette.erstes = kette.letztes = nullptr;
        kette.anzahl = 0;
        return;
    }
    TAnimationsereignis* a = e;
    while (a->Voriges())
        a = a->Voriges();
    kette.erstes = a;
    int n = 1;
    while (a->Naechstes()) {
        a = a->Naechstes();
        ++n;
    }
    kette.letztes = a;
    kette.anzahl = n;
}

// --- recording ---------------------------------------------------------------------------------

int16_t TSCRWindow::Aufzeichnen(TKoerper* objekt, int art, const TVektor& werte) {
    if (!Szene || !objekt) return 0;
    // Recording ends the new event at the current frame. If that frame lies in an event of the
    // same kind, both ends included, it is refused: with an event 0 to 5, frame 5 is taken and
    // frame 6 is free.
    const int f = Szene->aktuellesBild;
    if (TEreignisKette* k = Kette(objekt, art)) {
        for (TAnimationsereignis* e = k->erstes; e; e = e->Naechstes()) {
            if (e->start <= f && f <= e->ende) {
                Meldung(this, kTxtFehlerTitel, kTxtBesetzt, MELDUNG_AUSRUFEZEICHEN);
                return 0;
            }
        }
    }
    TAnimationsereignis* neu = NeuesEreignisDerArt(art);
    neu->Werte() = werte;
    neu->ende = static_cast<int16_t>(f);
    if (!objekt->ereignisse) objekt->ereignisse = new TEreignisliste;
    TEreignisKette& k = *objekt->ereignisse->Ketten[art];
    // The new event starts where the nearest earlier one ends, or at 0. With events 0 to 5 and 20
    // to 30 and current frame 12 it becomes 5 to 12 and is linked in front of the one at 20.
    int start = 0;
    for (TAnimationsereignis* e = k.erstes; e; e = e->Naechstes())
        if (e->ende < f) start = std::max<int>(start, e->ende);
    neu->start = static_cast<int16_t>(start);
    TAnimationsereignis* vor = k.erstes;
    while (vor && vor->start <= neu->start)
        vor = vor->Naechstes();
    Einketten(k, neu, vor);

    if (TScriptZeile* z = ZeileVon(objekt)) {
        InvalidiereAktion(z, neu);
        if (art == 0 && HWindow) {
            if (HDC dc = GetDC(HWindow)) {
                ZeichneSymbol(dc, z, ErsteZeile(z));
                ReleaseDC(HWindow, dc);
            }
        }
    }
    if (HWindow) InvalidateRect(HWindow, nullptr, TRUE);
    if (art != 0) KnoepfeAnlegen();
    Geaendert = 1;
    return 1;
}

int16_t TSCRWindow::AufzeichnenTranslation(TKoerper* objekt, TVektor v) {
    return Aufzeichnen(objekt, 0, v);
}

int16_t TSCRWindow::AufzeichnenSkalierung(TKoerper* objekt, double x, double y, double z) {
    return Aufzeichnen(objekt, 1, TVektor(x, y, z));
}

int16_t TSCRWindow::AufzeichnenRotation(TKoerper* objekt, double x, double y, double z) {
    return Aufzeichnen(objekt, 2, TVektor(x, y, z));
}

// --- commands ----------------------------------------------------------------------------------

int16_t TSCRWindow::Verwerfen() {
    // The question is asked only for a changed script; an unchanged one may go without it.
    return !Geaendert || Meldung(this, kTxtAchtung, kTxtVerwerfen, MELDUNG_AUSRUFEZEICHEN) == IDOK;
}

void TSCRWindow::CmNeuesSkript(RTMessage) {
    if (!Szene || !Verwerfen()) return;
    // Frame 0 is set and the selection cleared before the tracks go, so no pointer to a deleted
    // event remains.
    Szene->SetFrame(0);
    GewaehlteZeile = nullptr;
    GewaehltesEreignis = nullptr;
    Szene->LoescheTracks();
    Geaendert = 0;
    Dateiname[0] = '\0';
    SetTitel();
    InvalidateRect(HWindow, nullptr, TRUE);
    SetScrollbereich();
}

void TSCRWindow::CmSkriptOeffnen(RTMessage) {
    if (!Szene || !Verwerfen()) return;
    // The frame is remembered and set to 0 before the dialog runs, and Cancel has to restore it.
    const int16_t gemerkt = Szene->aktuellesBild;
    Szene->SetFrame(0);
    char pfad[256];
    // The buffer serves both ways: it carries the search pattern into the dialog and the chosen
    // path out of it.
    crt_snprintf(pfad, sizeof pfad, "*%s", LadeText(kTxtScr).c_str());
    TApplication* app = GetApplication();
    if (!app || app->ExecDialog(new TDateiDialog(this, SD_FILEOPEN, pfad)) != IDOK) {
        Szene->SetFrame(gemerkt);
        return;
    }
    GewaehlteZeile = nullptr;
    GewaehltesEreignis = nullptr;
    Szene->LoescheTracks();
    if (Szene->ScriptLaden(pfad)) {
        std::snprintf(Dateiname, sizeof Dateiname, "%s", pfad);
    } else {
        // The scene keeps no script from the file, and no name a later save could overwrite.
        Meldung(this, kTxtFehler, kTxtDateizugriff, MELDUNG_AUSRUFEZEICHEN);
        Dateiname[0] = '\0';
    }
    // Rows, widths and buttons are rebuilt before the remembered frame is set again, whether or
    // not loading worked.
    Neuaufbau();
    Szene->SetFrame(gemerkt);
    Geaendert = 0;
    SetTitel();
    SetScrollbereich();
}

int16_t TSCRWindow::Speichere() {
    WarteCursorEin();
    char laufwerk[8], verzeichnis[256], name[256], endung[256];
    // The backup path keeps drive, directory and name and swaps only the ending, so the backup
    // lies beside the script.
    fnsplit(Dateiname, laufwerk, verzeichnis, name, endung);
    char bak[256];
    fnmerge(bak, laufwerk, verzeichnis, name, LadeText(kTxtBak).c_str());
    const int16_t ok = ScriptSpeichern(*Szene, Dateiname, bak);
    WarteCursorAus();
    // Geaendert is cleared only after a successful write; after an error, closing still asks
    // before the script is lost.
    if (ok)
        Geaendert = 0;
    else
        Meldung(this, kTxtFehler, kTxtSchreibfehler, MELDUNG_AUSRUFEZEICHEN);
    SetTitel();
    return ok;
}

void TSCRWindow::CmSkriptSpeichern(RTMessage) {
    if (!Szene) return;
    // A script without a name asks for one first, and Cancel leaves before the name is set. A
    // named one is saved without a dialog.
    if (!Dateiname[0]) {
        char pfad[256];
        crt_snprintf(pfad, sizeof pfad, "*%s", LadeText(kTxtScr).c_str());
        TApplication* app = GetApplication();
        if (!app || app->ExecDialog(new TDateiDialog(this, SD_FILESAVE, pfad)) != IDOK) return;
        std::snprintf(Dateiname, sizeof Dateiname, "%s", pfad);
    }
    char laufwerk[8], verzeichnis[256], name[256], endung[256];
    fnsplit(Dateiname, laufwerk, verzeichnis, name, endung);
    if (!endung[0]) {
        const std::string scr = LadeText(kTxtScr);
        // The ending is added only if it fits together with the closing zero; otherwise the name
        // stays without it.
        if (std::strlen(Dateiname) + scr.size() < sizeof Dateiname)
            std::strcat(Dateiname, scr.c_str());
    }
    Speichere();
}

void TSCRWindow::CmSkriptSpeichernUnter(RTMessage) {
    if (!Szene) return;
    char pfad[256];
    if (Dateiname[0])
        std::snprintf(pfad, sizeof pfad, "%s", Dateiname);
    else
        crt_snprintf(pfad, sizeof pfad, "*%s", LadeText(kTxtScr).c_str());
    TApplication* app = GetApplication();
    if (!app || app->ExecDialog(new TDateiDialog(this, SD_FILESAVE, pfad)) != IDOK) return;
    std::snprintf(Dateiname, sizeof Dateiname, "%s", pfad);
    Speichere();
}

void TSCRWindow::CmSzenenmodus(RTMessage) {
    // Posted, not sent, so the window closes after this handler has returned and CanClose can
    // still refuse.
    PostMessage(HWindow, WM_CLOSE, 0, 0);
}

void TSCRWindow::CmParameter(RTMessage) {
    if (!Szene) return;
    // The dialog writes straight into the scene, so the old count is kept here to compare with and
    // to go back to.
    const int16_t alt = Szene->bildAnzahl;
    TApplication* app = GetApplication();
    if (app)
        app->ExecDialog(new TScrollEditDialog(this, kTxtScriptparameter, kTxtZahlFrames, 1, 999,
                                              &Szene->bildAnzahl));
    Geaendert = 1;
    const int16_t neu = Szene->bildAnzahl;
    if (neu < alt) {
        if (Meldung(this, kTxtAchtung2, kTxtAbschneiden, MELDUNG_AUSRUFEZEICHEN) != IDOK) {
            Szene->bildAnzahl = alt;
            return;
        }
        const int16_t gemerkt = Szene->aktuellesBild;
        // Frame 0 must stay reachable while the count is still the old one.
        Szene->bildAnzahl = alt;
        Szene->SetFrame(0);
        Szene->bildAnzahl = neu;
        for (TScriptZeile* z = Zeilen; z; z = z->Naechste()) {
            if (!z->Objekt->ereignisse) continue;
            for (TEreignisKette* k : z->Objekt->ereignisse->Ketten) {
                for (TAnimationsereignis* e = k->erstes; e;) {
                    // The successor is read first, because the event may be deleted in this pass.
                    TAnimationsereignis* n = e->Naechstes();
                    // Frames run from 0 to neu - 1. On a cut from 50 to 20, an event 10 to 19
                    // stays while one from 10 to 20 is removed whole, not shortened.
                    if (e->ende >= neu) {
                        if (e == GewaehltesEreignis)
                            GewaehlteZeile = nullptr, GewaehltesEreignis = nullptr;
                        EntferneAktion(*k, e);
                        delete e;
                    }
                    e = n;
                }
            }
            // A row left with fewer than two kinds has nothing to unfold, and its symbol would
            // otherwise still show it as open.
            if (z->AnzahlArten() < 2) z->Offen = 0;
        }
        // The remembered frame may have been cut off: frame 30 becomes 19 when 20 frames are left.
        Szene->SetFrame(std::min<int16_t>(gemerkt, static_cast<int16_t>(neu - 1)));
        KnoepfeAnlegen();
    }
    InvalidateRect(HWindow, nullptr, TRUE);
    SetScrollbereich();
}

void TSCRWindow::CmNeueAktion(RTMessage msg) {
    if (!Szene) return;
    TKoerper* objekt = WaehleObjekt(this, Szene);
    if (!objekt) return;
    // WParam carries the bare command number without CM_FIRST. Translation is the default, index 1
    // is scaling and 2 is rotation, as in the chains.
    int art = 0;
    if (msg.WParam == CM_NEUE_SKALIERUNG) art = 1;
    if (msg.WParam == CM_NEUE_ROTATION) art = 2;
    const int16_t gemerkt = Szene->aktuellesBild;
    Szene->SetFrame(0);
    TAnimationsereignis* neu = NeuesEreignisDerArt(art);
    bool platziert = false;
    // Repeats the dialog on the same event until it fits or is cancelled, so the values typed
    // before an overlap are there to be corrected.
    while (neu->Edit(this, Szene) != IDCANCEL) {
        if (!objekt->ereignisse) objekt->ereignisse = new TEreignisliste;
        TEreignisKette& k = *objekt->ereignisse->Ketten[art];
        TAnimationsereignis* e = k.erstes;
        // Skips what ends by the new start; the event found must then begin at or after the new
        // end. With 0 to 5 and 10 to 20 in the chain, 5 to 10 fits because touching is allowed,
        // while 4 to 10 overlaps.
        while (e && e->ende <= neu->start)
            e = e->Naechstes();
        if (!e || e->start >= neu->ende) {
            Einketten(k, neu, e);
            platziert = true;
            break;
        }
        Meldung(this, kTxtFehler, kTxtUeberschneidung, MELDUNG_STOP);
    }
    // Once linked, the event belongs to the chain; one that was cancelled is still owned here and
    // has to be freed.
    if (platziert) {
        InvalidateRect(HWindow, nullptr, TRUE);
        KnoepfeAnlegen();
        SetScrollbereich();
        Geaendert = 1;
    } else {
        delete neu;
    }
    Szene->SetFrame(gemerkt);
}

void TSCRWindow::CmEditieren(RTMessage) {
    if (!Szene || !GewaehltesEreignis) return;
    const int16_t gemerkt = Szene->aktuellesBild;
    // The event is changed while the scene stands at frame 0; going back to the remembered frame
    // afterwards uses the new values.
    Szene->SetFrame(0);
    GewaehltesEreignis->Edit(this, Szene);
    InvalidateRect(HWindow, nullptr, TRUE);
    Szene->SetFrame(gemerkt);
    Geaendert = 1;
}

void TSCRWindow::CmLoeschen(RTMessage) {
    if (!Szene || !GewaehltesEreignis) return;
    TAnimationsereignis* e = GewaehltesEreignis;
    TScriptZeile* z = GewaehlteZeile;
    int16_t gemerkt = -1;
    // A scene beyond the event's start goes back to that start while the event still exists, and
    // forward again once it is gone. With an event 5 to 12 and frame 9 the steps are 5, delete, 9.
    if (Szene->aktuellesBild > e->start) {
        gemerkt = Szene->aktuellesBild;
        Szene->SetFrame(e->start);
    }
    // Noted before the removal, since that may lower the number of kinds.
    const bool offen = z->Offen && z->AnzahlArten() >= 2;
    // The region comes from the event's place in its chain, so it must be marked before unlinking.
    if (!offen) InvalidiereAktion(z, e);
    LoescheAktion(z, e);
    delete e;
    if (offen) {
        if (z->AnzahlArten() < 2) z->Offen = 0;
    }
    KnoepfeAnlegen();
    InvalidateRect(HWindow, nullptr, TRUE);
    SetScrollbereich();
    GewaehlteZeile = nullptr;
    GewaehltesEreignis = nullptr;
    if (gemerkt >= 0) Szene->SetFrame(gemerkt);
    Geaendert = 1;
}

// --- preview -----------------------------------------------------------------------------------

void TSCRWindow::CmPreview(RTMessage) {
    if (!Szene) return;
    // The last frame is one less than the count: 50 frames are offered as 0 to 49.
    int16_t erstes = 0, letztes = static_cast<int16_t>(Szene->bildAnzahl - 1);
    int16_t kb = 0, kh = 0;
    Szene->kamera.GetAufloesung(kb, kh);
    int32_t breite = kb, hoehe = kh;
    const int16_t gemerkt = Szene->aktuellesBild;
    TApplication* app = GetApplication();
    const std::string titel = LadeText(kTxtPreviewTitel);
    if (!app || app->ExecDialog(new TScriptPreviewDialog(titel.c_str(), this, 0, letztes, &erstes,
                                                         &letztes, &breite, &hoehe, Szene)) != IDOK)
        return;
    // Rounds each side up to a multiple of 4, so 161 becomes 164 and 120 stays.
    breite = (breite + 3) / 4 * 4;
    hoehe = (hoehe + 3) / 4 * 4;
    // Checked while the sizes are still 32 bits wide: 65540 is refused here, whereas narrowed to
    // 16 bits first it would turn into 4 and pass.
    if (breite < 4 || hoehe < 4 || breite > 4096 || hoehe > 4096) {
        Meldung(this, kTxtFehler, kTxtAviFehler, MELDUNG_STOP);
        return;
    }
    // The camera draws at the preview size while the frames are made, and keeps it.
    Szene->kamera.SetAufloesung(static_cast<int16_t>(breite), static_cast<int16_t>(hoehe));

    auto* fenster = new TWindow(this, LadeText(kTxtAnimation).c_str());
    fenster->Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    fenster->Attr.X = 0;
    fenster->Attr.Y = 0;
    fenster->Attr.W = breite + 2;
    fenster->Attr.H = GetSystemMetrics(SM_CYCAPTION) + hoehe + 2;
    // The preview window is optional. Without it the film is still made, and each frame sounds a
    // beep instead of being shown.
    if (!app->MakeWindow(fenster)) fenster = nullptr;

    HDC dc = GetDC(HWindow);
    TAviDatei* avi = nullptr;
    HDC mem = 0;
    if (!dc) {
        Meldung(this, kTxtFehler, kTxtAviFehler, MELDUNG_STOP);
    } else {
        const int bits = GetDeviceCaps(dc, BITSPIXEL), ebenen = GetDeviceCaps(dc, PLANES);
        avi = new TAviDatei(LadeText(kTxtPreviewAvi).c_str(), static_cast<int16_t>(breite),
                            static_cast<int16_t>(hoehe), static_cast<int16_t>(bits),
                            static_cast<int16_t>(ebenen), this);
        // The memory DC exists only if the film file is open, so mem alone tells the code below
        // that it can write frames.
        if (avi->IstOffen()) {
            mem = CreateCompatibleDC(dc);
            if (!mem) Meldung(this, kTxtFehler, kTxtAviFehler, MELDUNG_STOP);
        }
        ReleaseDC(HWindow, dc);
    }
    bool schreibfehler = false;
    if (mem) {
        for (int i = erstes; i <= letztes; ++i) {
            Szene->SetFrame(static_cast<int16_t>(i));
            // A new memory DC holds just a 1 x 1 bitmap, so the picture memory has to be set up
            // before the frame is drawn into it.
            avi->ErzeugeBildspeicher(mem);
            TKamOut aus(Szene, &Szene->kamera);
            Szene->kamera.InitBildebene();
            aus.Setup();
            RECT r{0, 0, breite, hoehe};
            aus.Draw(mem, nullptr, r);
            char zahl[8];
            crt_snprintf(zahl, sizeof zahl, "%d", i);
            TextOut(mem, 0, 0, zahl, static_cast<int>(std::strlen(zahl)));
            HDC fdc = fenster && fenster->HWindow ? GetDC(fenster->HWindow) : 0;
            if (fdc) {
                BitBlt(fdc, 0, 0, breite, hoehe, mem, 0, 0, SRCCOPY);
                ReleaseDC(fenster->HWindow, fdc);
            } else {
                MessageBeep(0);
            }
            // Pictures in the film count from 0 whatever the range: frames 4 to 6 become pictures
            // 0 to 2, while the number drawn in the corner stays the frame's own.
            if (!avi->SchreibeBildAusDC(mem, i - erstes)) {
                Meldung(this, kTxtFehler, kTxtAviFehler, MELDUNG_STOP);
                schreibfehler = true;
                break;
            }
        }
        DeleteDC(mem);
        // The film replaces the old one only when it was finished whole.
        if (!schreibfehler && !avi->Schliessen())
            Meldung(this, kTxtFehler, kTxtAviFehler, MELDUNG_STOP);
    }
    // Reached after success and failure alike; either pointer may be null here, which delete
    // accepts.
    delete avi;
    delete fenster;
    Szene->SetFrame(gemerkt);
}

TWindowsObject* NeuesScriptfenster(TWindowsObject* rahmen, TSzene* szene) {
    // Only constructs the object and does not create the window on screen, which is left to the
    // caller; without a scene the result is null.
    return szene ? new TSCRWindow(rahmen, szene) : nullptr;
}
