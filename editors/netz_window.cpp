// The mesh editor window: creation, activation with the mesh choice menu, drawing, the mark
// list, the window's messages and the view commands.
#include "editors/netz_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "dialogs/einstellungen.h"
#include "dialogs/meldung_dialog.h"
#include "dialogs/warte_cursor.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "shell/botschaften.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"
#include "shell/speedbar.h"
#include "shell/statuszeile.h"
#include "views/interact.h"
#include "views/markierung.h"

// Draws the meshes of one body in an MDI child and keeps the window's pointers into that body
// consistent while other views change it. Drawing messages carry the body in LParam and a mesh
// number in WParam; a handler compares the body with its own, finds the mesh through NetzNr and
// draws it. aktNetz and aktNetzNr describe the same mesh and change together. A shared list of
// open editors lets one editor tell the others that mesh data was freed. Once koerperWeg is set,
// the handlers here stay away from the body and the window only waits to close. The mesh choice
// menu lives in the frame, so it is built on activation and removed on deactivation.
int (*materialEditorAusfuehren)(TWindowsObject* eltern, TNetz* netz) = nullptr;
TInteract* (*mappingInteractorErzeugen)(TNetz* netz, TKooWindow* fenster) = nullptr;

namespace {

constexpr int TXT_NETZ = 1653;
constexpr int TXT_WEITERE = 1095;
constexpr int TXT_ANSICHT_XY = 1657;
constexpr int TXT_NORMALENKORREKTUR = 1091;
constexpr int TXT_ORIENTIERUNG_RICHTIG = 1092;

// The static local is built on first use, so the list exists whichever translation unit asks
// first. It owns nothing: the constructor enters each window and the destructor takes it out.
std::vector<TNetzWindow*>& editorListe() {
    static std::vector<TNetzWindow*> liste;
    return liste;
}

HMENU rahmenMenue() {
    return hauptFenster && hauptFenster->HWindow ? GetMenu(hauptFenster->HWindow) : 0;
}

// The popup "&Wähle aktuelles Netz": position 1 of the popup "&Netz" at position 3.
HMENU netzwahlMenue() {
    // GetSubMenu counts positions from 0, so the numbers 3 and 1 depend on the layout of the
    // frame's menu. A missing menu at either step gives 0, which callers must test.
    HMENU m = rahmenMenue();
    HMENU netz = m ? GetSubMenu(m, 3) : 0;
    return netz ? GetSubMenu(netz, 1) : 0;
}

} // namespace

const std::vector<TNetzWindow*>& NetzEditoren() {
    return editorListe();
}

TWindowsObject* NetzEditorOeffnen(TWindowsObject* eltern, TSzene* szene, TKoerper* koerper) {
    // The cast yields null for a null body as well as for one of another kind, so both end in the
    // same null return.
    auto* netz = dynamic_cast<TNetzKoerper*>(koerper);
    if (!netz) return nullptr;
    return new TNetzWindow(eltern, szene, netz);
}

// clang-format off
DEFINE_RESPONSE_TABLE(TNetzWindow, TKooWindow)
    RESPONSE(WM_MDIACTIVATE, WMMDIActivate),
    RESPONSE(WM_LBUTTONDOWN, WMLButtonDown),
    RESPONSE(WM_RBUTTONDOWN, WMRButtonDown),
    RESPONSE(WM_MOUSEMOVE, WMMouseMove),
    RESPONSE(WM_LBUTTONUP, WMLButtonUp),
    RESPONSE(WMU_OBJEKT_VORHER, WMObjektVorher),
    RESPONSE(WMU_NETZ_ERSTER_PUNKT, WMNetzErsterPunkt),
    RESPONSE(WMU_NETZ_ZEICHNEN, WMNetzZeichnen),
    RESPONSE(WMU_TITEL_SETZEN, WMTitel),
    RESPONSE(WMU_NETZEDITOR_ZU, WMNetzeditorZu),
    RESPONSE(CM_FIRST + 102, CmAnsichtXY),
    RESPONSE(CM_FIRST + 103, CmAnsichtYZ),
    RESPONSE(CM_FIRST + 104, CmAnsichtXZ),
    RESPONSE(CM_FIRST + 120, CM3D),
    RESPONSE(CM_FIRST + 246, CMKoerperLaden),
    RESPONSE(CM_FIRST + 247, CMKoerperSpeichern),
    RESPONSE(CM_FIRST + 221, CMKonsistenz),
    RESPONSE(CM_FIRST + 204, CMNormalenAnzeigen),
    RESPONSE(CM_FIRST + 205, CMKorrigieren),
    RESPONSE(CM_FIRST + 206, CMUmdrehen),
    RESPONSE(CM_FIRST + 220, CMVereinfachung),
    RESPONSE(CM_FIRST + 162, CMKoerperinfo),
    RESPONSE(CM_FIRST + 231, CMPivotZuruecksetzen),
    RESPONSE(CM_FIRST + 147, CMMaterialeditor),
    RESPONSE(CM_FIRST + 156, CMMapping),
    RESPONSE(CM_FIRST + 222, CMMarkierungsweise222),
    RESPONSE(CM_FIRST + 223, CMMarkierungsweise223),
    RESPONSE(CM_FIRST + 210, CMNetzNeu),
    RESPONSE(CM_FIRST + 189, CMNetzLoeschen),
    RESPONSE(CM_FIRST + 141, CMNetzWaehlen),
    RESPONSE(CM_FIRST + 142, CMNetzWaehlen),
    RESPONSE(CM_FIRST + 143, CMNetzWaehlen),
    RESPONSE(CM_FIRST + 144, CMNetzWaehlen),
    RESPONSE(CM_FIRST + 145, CMNetzWaehlen),
    RESPONSE(CM_FIRST + 146, CMNetzWaehlen),
    RESPONSE(CM_FIRST + 149, CMWeitereNetze),
    RESPONSE(CM_FIRST + 209, CMNurAktuellesNetz),
    RESPONSE(CM_FIRST + 279, CMMarkierungsrahmen),
    RESPONSE(CM_FIRST + 133, CMMarkierungLoeschen),
    RESPONSE(CM_FIRST + 130, CMPunkteLoeschen),
    RESPONSE(CM_FIRST + 121, CMDreieckeErstellen),
    RESPONSE(CM_FIRST + 122, CMDreieckeLoeschen),
    RESPONSE(CM_FIRST + 260, CMNetzzuordnung),
    RESPONSE(CM_FIRST + 207, CMPolygone),
    RESPONSE(CM_FIRST + 208, CMPrisma),
    RESPONSE(CM_FIRST + 190, CMZeigemodus),
    RESPONSE(CM_FIRST + 186, CMPunkte),
    RESPONSE(CM_FIRST + 139, CMDreieckeZiehen),
    RESPONSE(CM_FIRST + 155, CMVierecke),
    RESPONSE(CM_FIRST + 196, CMNEcke),
    RESPONSE(CM_FIRST + 219, CMRotationsnetz),
END_RESPONSE_TABLE;
// clang-format on

// ---- Creation and destruction ----------------------------------------------------------------

TNetzWindow::TNetzWindow(TWindowsObject* parent, TSzene* s, TNetzKoerper* k)
    : TKooWindow(parent, 1), szene(s),
      koerper(k), netzFarben{RGB(255, 255, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 0, 255),
                             RGB(0, 255, 255)} {
    Darstellungsmodus = 175;
    // A body without meshes gets an empty one, so aktNetz is never null after construction and
    // number 0 is valid. VergissNetzdaten restores the same condition.
    if (!koerper->netze) koerper->AddNetz(new TNetz());
    aktNetz = koerper->netze;
    aktNetzNr = 0;
    rotStift = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    LOGBRUSH hohl{BS_NULL, RGB(255, 255, 255), 0};
    hohlPinsel = CreateBrushIndirect(&hohl);
    // The pens take their colours from netzFarben, which the initialiser list has already filled.
    // The menu entries use the same array, so a mesh and its entry match in colour.
    for (int i = 0; i < 5; ++i)
        netzStifte[i] = CreatePen(PS_SOLID, 0, netzFarben[i]);
    SetMarkierung(1, 1);
    editorListe().push_back(this);
}

TNetzWindow::~TNetzWindow() {
    auto& liste = editorListe();
    // Leaving the list comes first, so MeldeFreigabe in another editor no longer finds this window
    // while its members are being torn down.
    liste.erase(std::remove(liste.begin(), liste.end(), this), liste.end());
    delete mappingInteractor;
    mappingInteractor = nullptr;
    if (hohlPinsel) DeleteObject(hohlPinsel);
    for (HPEN p : netzStifte)
        if (p) DeleteObject(p);
    if (rotStift) DeleteObject(rotStift);
    for (HBITMAP& b : netzBitmaps)
        if (b) {
            DeleteObject(b);
            b = 0;
        }
    markListe.knoten.clear();
}

// Closing is never refused. With the body still there, the marks go through LoescheMarkierung,
// which also refreshes the menu; otherwise the list is just emptied. The interactor pointer is
// nulled after the delete because the destructor deletes it again.
BOOL TNetzWindow::CanClose() {
    if (koerperWeg)
        markListe.knoten.clear();
    else
        LoescheMarkierung();
    delete mappingInteractor;
    mappingInteractor = nullptr;
    return TRUE;
}

void TNetzWindow::SetupWindow() {
    // The base runs first because the messages below need a valid HWindow. Command 190 then puts
    // the editor into its starting mode through the ordinary command path.
    TKooWindow::SetupWindow();
    SendMessage(HWindow, WM_COMMAND, 190, 0);
    SendMessage(HWindow, WMU_TITEL_SETZEN, 0, 0);
    TVektor mn, mx;
    koerper->GetGrenzen(mn, mx);
    // The view starts at the middle of the body's bounds: corners (0,0,0) and (10,4,2) give the
    // point (5,2,1).
    ZentriereRaumpunkt(TVektor((mn.a + mx.a) / 2, (mn.b + mx.b) / 2, (mn.c + mx.c) / 2));
}

// ---- Helpers ---------------------------------------------------------------------------------

TNetz* TNetzWindow::NetzNr(int nr) const {
    // Numbers count from 0 along the linked list. With two meshes, 0 gives the head, 1 the second,
    // and 2 runs off the end and gives null, as does a negative number or a body that is gone.
    if (koerperWeg || nr < 0) return nullptr;
    TNetz* n = koerper->netze;
    for (int i = 0; n && i < nr; ++i)
        n = n->Naechstes();
    return n;
}

int TNetzWindow::AnzahlNetze() const {
    return koerperWeg ? 0 : static_cast<int>(koerper->AnzahlNetze());
}

bool TNetzWindow::WaehleNetz(int nr) {
    TNetz* n = NetzNr(nr);
    // A number without a mesh leaves the old selection untouched, so pointer and number cannot
    // drift apart.
    if (!n) return false;
    aktNetz = n;
    aktNetzNr = static_cast<int16_t>(nr);
    return true;
}

void TNetzWindow::geaendert() {
    if (hauptFenster) hauptFenster->Geaendert = 1;
}

// WM_USER+25 with the body to the other views, and to this window when selbst is set.
void TNetzWindow::benachrichtige(bool selbst, WPARAM wParam) {
    // The pointer is converted to TKoerper* before it becomes an integer because receivers compare
    // it with their own body converted the same way. Casting the derived pointer directly could
    // give a different address if the base does not lie at its start.
    const LPARAM k = reinterpret_cast<LPARAM>(static_cast<TKoerper*>(koerper));
    if (selbst && HWindow) SendMessage(HWindow, WMU_OBJEKT_VORHER, wParam, k);
    SendeAnAndereAnsichten(WMU_OBJEKT_VORHER, wParam, k);
}

// WM_USER+54 with the current mesh to this window (when selbst) and the other views.
void TNetzWindow::netzZeichnenAlle(bool selbst) {
    const LPARAM k = reinterpret_cast<LPARAM>(static_cast<TKoerper*>(koerper));
    if (selbst && HWindow)
        SendMessage(HWindow, WMU_NETZ_ZEICHNEN, static_cast<WPARAM>(aktNetzNr), k);
    // The mesh travels as its number, not as a pointer; each mesh editor looks it up again in
    // WMNetzZeichnen and ignores a number that no longer exists.
    SendeAnAndereAnsichten(WMU_NETZ_ZEICHNEN, static_cast<WPARAM>(aktNetzNr), k);
}

void TNetzWindow::fehler(int titel, int text) {
    if (TApplication* app = GetApplication())
        app->ExecDialog(new TMeldungDialog(this, titel, text, MELDUNG_STOP));
}

// Safe to call repeatedly, since each deleted pointer is nulled at once. It does not touch
// aktNetz: VergissNetzdaten sets that anew afterwards, while WMNetzeditorZu sets koerperWeg
// beforehand.
void TNetzWindow::vergissVerweise() {
    markListe.knoten.clear();
    delete markierungsRahmen;
    markierungsRahmen = nullptr;
    delete mappingInteractor;
    mappingInteractor = nullptr;
    zugAktiv = 0;
    zugEcke1 = zugEcke2 = nullptr;
    frageDreieck = nullptr;
}

void TNetzWindow::VergissNetzdaten() {
    vergissVerweise();
    if (normalenModus == 1) normalenModus = 0;
    // The mouse capture belongs to a running N-gon or rotation drag, so the flags must be read
    // before they are reset.
    if (nEck.aktiv || rotation.aktiv) ReleaseCapture();
    nEck.aktiv = 0;
    if (modus == 6) Zeigemodus();
    // The other editor may have freed the last mesh. An empty replacement keeps the rule that a
    // current mesh exists.
    if (!koerper->netze) koerper->AddNetz(new TNetz());
    // The old current mesh may be among the freed ones and cannot be compared safely, so the
    // selection falls back to the first mesh.
    aktNetz = koerper->netze;
    aktNetzNr = 0;
    if (mdiAktiv) NetzMenue();
    Neuzeichnen();
}

void TNetzWindow::MeldeFreigabe() {
    // Copy: an editor may go away while the others are told.
    std::vector<TNetzWindow*> andere = editorListe();
    for (TNetzWindow* w : andere)
        if (w != this && w->koerper == koerper && !w->koerperWeg) w->VergissNetzdaten();
}

// ---- Mark list -------------------------------------------------------------------------------

void TNetzWindow::Markiere(TNetz* netz, TNetzPunkt* punkt) {
    markListe.knoten.push_back(TMarkKnoten{punkt, netz});
}

void TNetzWindow::LoescheMarkierung() {
    markListe.knoten.clear();
    // The menu has to follow the empty list, since command 279 is greyed while nothing is marked.
    AktualisiereMenue();
}

// Puts the mark list into normal form: body order, without duplicates. It then sets marke in each
// triangle of the body to a value from 0 to 3, the number of its marked corners. Marks added later
// do not update these counts until this runs again.
void TNetzWindow::BereinigeMarkierung() {
    WarteCursorEin();
    // Sort by the points' place in the body (mesh, then position in its list): a fixed order
    // that does not depend on storage addresses.
    std::unordered_map<const TNetzPunkt*, int64_t> platz;
    // The set answers whether a point is marked without searching the list, and it counts a point
    // marked twice only once. That keeps the triangle counts right whatever duplicates the list
    // held.
    std::unordered_set<const TNetzPunkt*> markiert;
    for (const TMarkKnoten& k : markListe.knoten)
        markiert.insert(k.punkt);
    // The number runs on across meshes and counts unmarked points too. With 3 points in the first
    // mesh, the second point of the second mesh gets 4.
    int64_t nr = 0;
    for (TNetz* n = koerper->netze; n; n = n->Naechstes())
        for (TNetzPunkt* p = n->punkte; p; p = p->Naechster(), ++nr)
            if (markiert.count(p)) platz.emplace(p, nr);
    auto rang = [&](const TMarkKnoten& k) {
        auto it = platz.find(k.punkt);
        // A mark whose point is not in the body ranks last; it is sorted to the end, not removed.
        return it == platz.end() ? INT64_MAX : it->second;
    };
    std::stable_sort(markListe.knoten.begin(), markListe.knoten.end(),
                     [&](const TMarkKnoten& a, const TMarkKnoten& b) { return rang(a) < rang(b); });
    // std::unique removes only neighbouring equals, so the sort has to come first: marks on points
    // 4, 1, 4 become 1, 4, 4 and then 1, 4.
    markListe.knoten.erase(std::unique(markListe.knoten.begin(), markListe.knoten.end(),
                                       [](const TMarkKnoten& a, const TMarkKnoten& b) {
                                           // The mesh is compared too, so one point entered under
                                           // two meshes keeps both entries.
                                           return a.punkt == b.punkt && a.netz == b.netz;
                                       }),
                           markListe.knoten.end());
    // Every triangle counts its marked corners.
    for (TNetz* n = koerper->netze; n; n = n->Naechstes())
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster())
            d->marke = static_cast<int16_t>(markiert.count(d->eckeA) + markiert.count(d->eckeB) +
                                            markiert.count(d->eckeC));
    WarteCursorAus();
}

void TNetzWindow::ZeichneMarke(HDC dc, const TNetzPunkt* punkt) {
    POINT p = RaumZuBildschirm(punkt->position);
    // Polyline does not close a figure, so the first corner is repeated as the fifth point. The
    // square reaches 4 pixels to each side of the point at any zoom.
    POINT q[5] = {{p.x - 4, p.y - 4},
                  {p.x + 4, p.y - 4},
                  {p.x + 4, p.y + 4},
                  {p.x - 4, p.y + 4},
                  {p.x - 4, p.y - 4}};
    Polyline(dc, q, 5);
}

bool TNetzWindow::MarkierteGrenzen(TVektor& mn, TVektor& mx) const {
    mn = mx = TVektor(0, 0, 0);
    if (markListe.leer()) return false;
    // Starting from the first mark instead of zero keeps the origin out of the box. Marks at
    // (2,5,1) and (4,3,1) give (2,3,1) and (4,5,1). Without marks both corners stay at the origin
    // and the result is false.
    mn = mx = markListe.knoten.front().punkt->position;
    for (const TMarkKnoten& k : markListe.knoten) {
        const TVektor& p = k.punkt->position;
        mn = TVektor(std::min(mn.a, p.a), std::min(mn.b, p.b), std::min(mn.c, p.c));
        mx = TVektor(std::max(mx.a, p.a), std::max(mx.b, p.b), std::max(mx.c, p.c));
    }
    return true;
}

std::vector<TVektor> TNetzWindow::markPositionen() const {
    // The positions are copied by value, so the result keeps them even when the points are moved
    // afterwards.
    std::vector<TVektor> v;
    v.reserve(markListe.knoten.size());
    for (const TMarkKnoten& k : markListe.knoten)
        v.push_back(k.punkt->position);
    return v;
}

// ---- Menus -----------------------------------------------------------------------------------

void TNetzWindow::EntferneNetzMenue() {
    if (HMENU m = rahmenMenue()) {
        for (UINT b = 141; b <= 145; ++b)
            DeleteMenu(m, b, MF_BYCOMMAND);
        DeleteMenu(m, 149, MF_BYCOMMAND);
    }
    // Windows does not free a bitmap shown by a menu item, so the window must. This comes after
    // the items are deleted, so no item still refers to a freed bitmap.
    for (HBITMAP& b : netzBitmaps)
        if (b) {
            DeleteObject(b);
            b = 0;
        }
}

void TNetzWindow::ErzeugeNetzMenue() {
    if (!HWindow || koerperWeg) return;
    HDC dc = GetDC(HWindow);
    char netz[32] = "Netz";
    LoadString(ShellInstanz(), TXT_NETZ, netz, sizeof netz);
    char muster[48];
    // The sample with three digits sets one common bitmap size, wide enough for the numbers 1 to 5
    // that are drawn below.
    std::snprintf(muster, sizeof muster, "%s 888", netz);
    SIZE groesse{0, 0};
    GetTextExtentPoint(dc, muster, static_cast<int>(std::strlen(muster)), &groesse);
    const int n = AnzahlNetze();
    // Old entries must go before new ones are appended; otherwise the menu would show them twice
    // and the handles in netzBitmaps would be overwritten without being freed.
    EntferneNetzMenue();
    HMENU popup = netzwahlMenue();
    if (popup) {
        const COLORREF menue = GetSysColor(COLOR_MENU);
        // At most five meshes get an entry of their own, with commands 141 to 145. Seven meshes
        // give these five plus command 149 for the rest.
        for (int k = 0; k < std::min(n, 5); ++k) {
            HBITMAP bild = CreateCompatibleBitmap(dc, groesse.cx, groesse.cy);
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ altBild = SelectObject(mem, bild);
            HPEN rand = CreatePen(PS_SOLID, 1, menue);
            HBRUSH grund = CreateSolidBrush(menue);
            HGDIOBJ altStift = SelectObject(mem, rand);
            HGDIOBJ altPinsel = SelectObject(mem, grund);
            // A new compatible bitmap has undefined contents, so it is first filled with the menu
            // colour; the pen has that colour too, which hides the border.
            Rectangle(mem, 0, 0, groesse.cx, groesse.cy);
            char text[48];
            std::snprintf(text, sizeof text, "%s %d", netz, k + 1);
            SetTextColor(mem, netzFarben[k]);
            SetBkColor(mem, menue);
            TextOut(mem, 0, 0, text, static_cast<int>(std::strlen(text)));
            // The old objects go back into the memory DC before anything is deleted, because GDI
            // does not delete a pen or brush that is still selected. The bitmap must also leave
            // this DC before the menu can draw it.
            SelectObject(mem, altStift);
            SelectObject(mem, altPinsel);
            SelectObject(mem, altBild);
            DeleteObject(rand);
            DeleteObject(grund);
            DeleteDC(mem);
            // With MF_BITMAP the text parameter carries the bitmap handle, hence the cast.
            AppendMenu(popup, MF_BITMAP, static_cast<UINT>(141 + k),
                       reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(bild)));
            if (hauptFenster) DrawMenuBar(hauptFenster->HWindow);
            // The handle is kept for EntferneNetzMenue, which deletes it together with the entry.
            netzBitmaps[k] = bild;
        }
        if (n > 5) {
            char weitere[64] = "&Weitere ...";
            LoadString(ShellInstanz(), TXT_WEITERE, weitere, sizeof weitere);
            AppendMenu(popup, MF_STRING, 149, weitere);
        }
    }
    ReleaseDC(HWindow, dc);
}

void TNetzWindow::NetzMenue() {
    // The entries must exist before AktualisiereMenue can enable and check them.
    ErzeugeNetzMenue();
    AktualisiereMenue();
}

void TNetzWindow::AktualisiereMenue() {
    // The menu belongs to the frame and is shared by the MDI children, so an editor that is not
    // active must not write its state into it.
    if (koerperWeg || !mdiAktiv) return;
    HMENU m = rahmenMenue();
    if (!m) return;
    const int n = AnzahlNetze();
    for (UINT b = 141; b <= 145; ++b) {
        // With three meshes, 141 to 143 are enabled and 144 and 145 greyed. The check marks are
        // all cleared here so that only the current mesh gets one below.
        EnableMenuItem(m, b,
                       MF_BYCOMMAND | (static_cast<int>(b - 141) < n ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(m, b, MF_BYCOMMAND | MF_UNCHECKED);
    }
    if (hauptFenster && hauptFenster->HWindow) {
        SendMessage(hauptFenster->HWindow, markListe.leer() ? WMU_BEFEHL_GRAU : WMU_BEFEHL_AKTIV, 0,
                    279);
        SendMessage(hauptFenster->HWindow,
                    materialEditorAusfuehren ? WMU_BEFEHL_AKTIV : WMU_BEFEHL_GRAU, 0, 147);
    }
    // Meshes 0 to 4 have their own entry; from number 5 on the check mark goes to 149 instead.
    if (aktNetzNr < 5) {
        CheckMenuItem(m, static_cast<UINT>(141 + aktNetzNr), MF_BYCOMMAND | MF_CHECKED);
        CheckMenuItem(m, 149, MF_BYCOMMAND | MF_UNCHECKED);
    } else {
        CheckMenuItem(m, 149, MF_BYCOMMAND | MF_CHECKED);
    }
    CheckMenuItem(m, 209, MF_BYCOMMAND | (nurAktNetz ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(m, 204, MF_BYCOMMAND | (normalenModus == 2 ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(m, 219, MF_BYCOMMAND | (modus == 6 ? MF_CHECKED : MF_UNCHECKED));
}

// ---- Activation ------------------------------------------------------------------------------

void TNetzWindow::WMMDIActivate(RTMessage msg) {
    if (msg.WParam) {
        if (hauptFenster && hauptFenster->HWindow)
            SendMessage(hauptFenster->HWindow, WMU_MODUS, 0, MODUS_NETZ);
        // This must be set before NetzMenue below, since AktualisiereMenue returns at once while
        // the flag is clear.
        mdiAktiv = 1;
        if (HMENU m = rahmenMenue()) {
            CheckMenuItem(m, 156, MF_BYCOMMAND | (mappingInteractor ? MF_CHECKED : MF_UNCHECKED));
            // Without a settings object the standard marking is assumed, so exactly one of 222 and
            // 223 is checked.
            const bool standard =
                !einstellungen || einstellungen->Markierungsweise != CM_MARKIERUNG_PIVOT;
            CheckMenuItem(m, 222, MF_BYCOMMAND | (standard ? MF_CHECKED : MF_UNCHECKED));
            CheckMenuItem(m, 223, MF_BYCOMMAND | (standard ? MF_UNCHECKED : MF_CHECKED));
        }
        if (TSpeedBar* bar = GetSpeedBar(); bar && bar->HWindow) {
            // Indexed by modus and holding the command number of the speedbar button: modus 2
            // gives 186, the points command. Modes outside 1 to 4 press no button here.
            static constexpr int knopf[] = {0, 190, 186, 139, 155, 0, 0};
            if (modus >= 1 && modus <= 4)
                PostMessage(bar->HWindow, WMU_KNOPF_DRUECKEN, 0, knopf[modus]);
        }
        NetzMenue();
    } else {
        // The next active child may have no mesh menu, so the entries and their bitmaps are taken
        // out of the shared frame menu now.
        EntferneNetzMenue();
        if (hauptFenster && hauptFenster->HWindow)
            SendMessage(hauptFenster->HWindow, WMU_MODUS, 0, MODUS_KEIN_DOKUMENT);
    }
    TKooWindow::WMMDIActivate(msg);
}

// ---- Messages --------------------------------------------------------------------------------

void TNetzWindow::WMCommand(RTMessage msg) {
    // After WM_USER+87 the body may be gone: no command reaches it any more.
    if (koerperWeg) return;
    TKooWindow::WMCommand(msg);
}

void TNetzWindow::WMObjektVorher(RTMessage) {
    // The message's body is not checked. The window is only marked for repainting, so several
    // notices in a row can merge into one WM_PAINT.
    if (HWindow) InvalidateRect(HWindow, nullptr, TRUE);
}

void TNetzWindow::zeichneKreuz(HDC dc, POINT p) {
    // LineTo leaves out its end pixel. Going from -4 to +5 therefore draws the pixels -4 to +4,
    // and the cross is symmetrical about the point.
    MoveTo(dc, p.x - 4, p.y - 4);
    LineTo(dc, p.x + 5, p.y + 5);
    MoveTo(dc, p.x - 4, p.y + 4);
    LineTo(dc, p.x + 5, p.y - 5);
}

void TNetzWindow::WMNetzErsterPunkt(RTMessage msg) {
    // Messages about another body are ignored, since their mesh number would pick a wrong mesh
    // here.
    if (koerperWeg || msg.LParam != reinterpret_cast<LPARAM>(static_cast<TKoerper*>(koerper)))
        return;
    TNetz* n = NetzNr(static_cast<int>(msg.WParam));
    if (!n || !n->punkte || !HWindow) return;
    HDC dc = GetDC(HWindow);
    zeichneKreuz(dc, RaumZuBildschirm(n->punkte->position));
    ReleaseDC(HWindow, dc);
}

void TNetzWindow::zeichneNetz(HDC dc, TNetz* netz, int nr) {
    const TBildBand band = BildBand(*this);
    // Gives screen coordinates as doubles without rounding to POINT, in the form that ZeichneLinie
    // takes together with the band.
    auto schirm = [this](const TVektor& p, double& x, double& y) {
        EbeneZuBildschirmGenau(RaumZuEbene(p), x, y);
    };
    // The point crosses come before the mesh pen is selected, so they use the pen already in the
    // DC, not the mesh's colour.
    for (TNetzPunkt* p = netz->punkte; p; p = p->Naechster()) {
        double x, y;
        schirm(p->position, x, y);
        ZeichneLinie(dc, band, x - 4, y - 4, x + 5, y + 5);
        ZeichneLinie(dc, band, x - 4, y + 4, x + 5, y - 5);
    }
    // The current mesh is red whatever its number; the others cycle through five pens, so mesh 7
    // uses pen 2, blue.
    HGDIOBJ alt = SelectObject(dc, nr == aktNetzNr ? rotStift : netzStifte[nr % 5]);
    switch (Darstellungsmodus) {
    case 177: {
        TVektor mn, mx;
        koerper->GetGrenzen(mn, mx);
        POINT a = RaumZuBildschirm(mn), b = RaumZuBildschirm(mx);
        HGDIOBJ pinsel = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Rectangle(dc, a.x, a.y, b.x, b.y);
        SelectObject(dc, pinsel);
        break;
    }
    case 175:
    case 176:
        for (TNetzDreieck* d = netz->dreiecke; d; d = d->Naechster()) {
            double x[3], y[3];
            schirm(d->eckeA->position, x[0], y[0]);
            schirm(d->eckeB->position, x[1], y[1]);
            ZeichneLinie(dc, band, x[0], y[0], x[1], y[1]);
            // Display mode 176 draws only the edge from corner A to B of each triangle; 175 goes
            // on to draw all three.
            if (Darstellungsmodus == 176) continue;
            schirm(d->eckeC->position, x[2], y[2]);
            ZeichneLinie(dc, band, x[1], y[1], x[2], y[2]);
            ZeichneLinie(dc, band, x[2], y[2], x[0], y[0]);
        }
        break;
    default:
        break;
    }
    // The caller's pen goes back in, so the DC does not keep a pen that this window owns and later
    // deletes.
    SelectObject(dc, alt);
}

void TNetzWindow::WMNetzZeichnen(RTMessage msg) {
    if (koerperWeg || msg.LParam != reinterpret_cast<LPARAM>(static_cast<TKoerper*>(koerper)))
        return;
    TNetz* n = NetzNr(static_cast<int>(msg.WParam));
    if (!n || !HWindow) return;
    WarteCursorEin();
    HDC dc = GetDC(HWindow);
    zeichneNetz(dc, n, static_cast<int>(msg.WParam));
    ReleaseDC(HWindow, dc);
    if (normalenModus == 2) ZeichneNormalen();
    WarteCursorAus();
}

void TNetzWindow::WMTitel(RTMessage) {
    if (koerperWeg) return;
    char ansicht[64] = "";
    // The view names are expected under consecutive string numbers starting at mode 1: mode 3
    // loads 1657 + 3 - 1 = 1659.
    LoadString(ShellInstanz(), static_cast<UINT>(TXT_ANSICHT_XY + mode - 1), ansicht,
               sizeof ansicht);
    char titel[400];
    std::snprintf(titel, sizeof titel, "%s / %s", koerper->GetName(), ansicht);
    SetCaption(titel);
    if (HWindow) SetWindowText(HWindow, titel);
}

void TNetzWindow::WMNetzeditorZu(RTMessage msg) {
    // An LParam of 0 addresses every mesh editor, any other value only the editors of that body.
    if (msg.LParam != 0 && msg.LParam != reinterpret_cast<LPARAM>(static_cast<TKoerper*>(koerper)))
        return;
    // The flag is set before anything else so that later calls, including CanClose, already see
    // that the body must not be read.
    koerperWeg = 1;
    vergissVerweise();
    // Posted, not sent: the window closes only after the sender's call has returned, not in the
    // middle of it.
    if (HWindow) PostMessage(HWindow, WM_CLOSE, 0, 0);
}

// ---- Painting --------------------------------------------------------------------------------

void TNetzWindow::Paint(HDC dc, PAINTSTRUCT& ps) {
    TKooWindow::ZeichneGitter(dc, ps);
    if (koerperWeg) return;
    WarteCursorEin();
    if (normalenModus == 2) ZeichneNormalen();
    // Counts along with the list so that zeichneNetz can recognise the current mesh and pick the
    // right pen.
    int nr = 0;
    for (TNetz* n = koerper->netze; n; n = n->Naechstes(), ++nr)
        zeichneNetz(dc, n, nr);
    // Marks, frames and the question triangle follow the meshes so that they lie on top of the
    // mesh lines.
    for (const TMarkKnoten& k : markListe.knoten)
        ZeichneMarke(dc, k.punkt);
    if (markierungsRahmen) markierungsRahmen->PaintClipped(dc, ps);
    if (mappingInteractor) mappingInteractor->PaintClipped(dc, ps);
    if (normalenModus == 1 && frageDreieck) ZeichneFrageDreieck(dc);
    TKooWindow::ZeichneUeberlagerungen(dc);
    WarteCursorAus();
}

void TNetzWindow::ZeichneNormale(HDC dc, const TNetzDreieck* d) {
    const TVektor& a = d->eckeA->position;
    const TVektor& b = d->eckeB->position;
    const TVektor& c = d->eckeC->position;
    const TVektor m((a.a + b.a + c.a) / 3.0, (a.b + b.b + c.b) / 3.0, (a.c + b.c + c.c) / 3.0);
    // The length is 30 pixels converted to world units, so a unit normal lying in the view plane
    // looks equally long at any zoom. With centre (1,1,0), normal (0,1,0) and l = 2 the tip is at
    // (1,3,0).
    const double l = PixelZuWelt(30);
    const TVektor t(m.a + l * d->normale.a, m.b + l * d->normale.b, m.c + l * d->normale.c);
    // Takes the component of the normal along the axis that the view looks along: a for YZ, b for
    // XZ, otherwise c.
    const double tiefe = mode == yzMode   ? d->normale.a
                         : mode == xzMode ? d->normale.b
                                          : d->normale.c;
    HPEN punktiert = 0;
    HGDIOBJ alt = 0;
    // Normals with a negative depth are dotted. The small threshold keeps an edge-on normal such
    // as -1e-7 solid, so rounding does not change its look.
    if (tiefe < -1e-5) {
        punktiert = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
        alt = SelectObject(dc, punktiert);
    }
    const TBildBand band = BildBand(*this);
    double x[3], y[3];
    EbeneZuBildschirmGenau(RaumZuEbene(t), x[0], y[0]);
    EbeneZuBildschirmGenau(RaumZuEbene(m), x[1], y[1]);
    EbeneZuBildschirmGenau(RaumZuEbene(a), x[2], y[2]);
    // The line runs from the tip of the normal to the triangle's centre and on to corner A, which
    // shows the triangle it belongs to. Without the dotted pen it uses whatever pen the caller
    // selected.
    ZeichneLinie(dc, band, x[0], y[0], x[1], y[1]);
    ZeichneLinie(dc, band, x[1], y[1], x[2], y[2]);
    if (punktiert) {
        SelectObject(dc, alt);
        DeleteObject(punktiert);
    }
}

void TNetzWindow::ZeichneNormalen() {
    if (!HWindow || koerperWeg) return;
    HDC dc = GetDC(HWindow);
    // ZeichneNormale reads the stored normals, so they are recalculated first; points may have
    // moved since the last time.
    koerper->BerechneNormalen();
    for (TNetz* n = koerper->netze; n; n = n->Naechstes())
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster())
            ZeichneNormale(dc, d);
    ReleaseDC(HWindow, dc);
}

void TNetzWindow::ZeichneFrageDreieck(HDC dc) {
    HPEN dick = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HGDIOBJ alt = SelectObject(dc, dick);
    POINT p[4] = {RaumZuBildschirm(frageDreieck->eckeA->position),
                  RaumZuBildschirm(frageDreieck->eckeB->position),
                  RaumZuBildschirm(frageDreieck->eckeC->position),
                  RaumZuBildschirm(frageDreieck->eckeA->position)};
    Polyline(dc, p, 4);
    // Drawn while the thick pen is still selected, so a normal that is not dotted appears as bold
    // as the outline.
    ZeichneNormale(dc, frageDreieck);
    SelectObject(dc, alt);
    DeleteObject(dick);
}

int16_t TNetzWindow::FrageOrientierung(TNetzDreieck* d) {
    // Mode 1 together with frageDreieck makes Paint draw the triangle in question. Both are set
    // before the repaint and cleared after the answer, so no later Paint uses the pointer.
    normalenModus = 1;
    frageDreieck = d;
    const TVektor& a = d->eckeA->position;
    const TVektor& b = d->eckeB->position;
    const TVektor& c = d->eckeC->position;
    ZentriereRaumpunkt(
        TVektor((a.a + b.a + c.a) / 3.0, (a.b + b.b + c.b) / 3.0, (a.c + b.c + c.c) / 3.0));
    Neuzeichnen();
    // The wait cursor is switched off only while the dialog is open and on again afterwards, so
    // the caller must have it on when calling.
    WarteCursorAus();
    TApplication* app = GetApplication();
    // Without an application object no question can be shown; that counts as cancel and returns 0.
    const int antwort =
        app ? app->ExecDialog(new TMeldungDialog(this, TXT_NORMALENKORREKTUR,
                                                 TXT_ORIENTIERUNG_RICHTIG, MELDUNG_STOP))
            : IDCANCEL;
    normalenModus = 0;
    frageDreieck = nullptr;
    WarteCursorEin();
    return antwort == IDOK ? 1 : 0;
}

// ---- View commands ---------------------------------------------------------------------------

namespace {

// After the base's view change: the title, and the selection frame fitted to the marks.
void nachAnsichtWechsel(TNetzWindow& w) {
    // Must follow the base's view change, because WMTitel builds the view name from the new mode.
    if (w.HWindow) SendMessage(w.HWindow, WMU_TITEL_SETZEN, 0, 0);
    if (w.markierungsRahmen) {
        TVektor mn, mx;
        w.MarkierteGrenzen(mn, mx);
        w.markierungsRahmen->SetRahmen(mn, mx, 0);
    }
}

} // namespace

void TNetzWindow::CmAnsichtXY(RTMessage msg) {
    TKooWindow::CmAnsichtXY(msg);
    nachAnsichtWechsel(*this);
}

void TNetzWindow::CmAnsichtYZ(RTMessage msg) {
    TKooWindow::CmAnsichtYZ(msg);
    nachAnsichtWechsel(*this);
}

void TNetzWindow::CmAnsichtXZ(RTMessage msg) {
    TKooWindow::CmAnsichtXZ(msg);
    nachAnsichtWechsel(*this);
}

void TNetzWindow::CM3D(RTMessage msg) {
    TVektor mn, mx;
    koerper->GetGrenzen(mn, mx);
    // The reference point moves to the middle of the body before the base switches to 3D, so the
    // base already finds it in place.
    SetBezugspunkt(TVektor((mn.a + mx.a) / 2, (mn.b + mx.b) / 2, (mn.c + mx.c) / 2));
    TKooWindow::CM3D(msg);
}
