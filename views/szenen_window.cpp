// The scene window: life, title, command states, the object messages, delete and the body
// clipboard.
#include "views/szenen_window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dialogs/einstellungen.h"
#include "dialogs/meldung_dialog.h"
#include "dialogs/warte_cursor.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "shell/botschaften.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"
#include "shell/statuszeile.h"
#include "views/interact.h"
#include "views/markierung.h"
#include "views/netz_felder.h"
#include "views/selektion.h"
#include "views/zwischenablage.h"

// Keeps one view of a scene in step with the scene's bodies, the selection and the menus of the
// main window. A change to a body is announced by WMU_OBJEKT_VORHER before it and
// WMU_OBJEKT_NACHHER after it; the handlers invalidate the area the body covers at that moment and
// pass the news on to its descendants. Commands work on the selection, then send the new command
// states to the main window and tell the sibling views through SendeAnAndereAnsichten. Body
// pointers travel as plain LPARAM values, so a body has to leave every selection before it leaves
// the scene. The dialog, editor and handle factories start out null and are tested before use.
int (*boolDialogAusfuehren)(TWindowsObject*, TSzene*, TKoerper*, TKoerper*) = nullptr;
TWindowsObject* (*netzEditorOeffnen)(TWindowsObject*, TSzene*, TKoerper*) = nullptr;
int (*koerperHierarchieDialog)(TWindowsObject*, TSzene*) = nullptr;
TInteract* (*lichtInteraktorFabrik)(TSzene*, TLichtquelle*, TKooWindow*) = nullptr;
TInteract* (*kameraInteraktorFabrik)(TSzene*, TKamera*, TKooWindow*) = nullptr;
TAufzeichnung aufzeichnung;

namespace {

constexpr int TXT_ACHTUNG = 1134;
constexpr int TXT_KOERPER_LOESCHEN = 1260;
constexpr int TXT_NETZKOERPER = 1464;
constexpr int TXT_FEHLER = 1480;
constexpr int TXT_NICHT_KOPIERT = 1710;

// The buffer starts empty, so a text that cannot be loaded comes back as an empty string. A text
// longer than the buffer is cut to 255 characters.
std::string text(int id) {
    char puffer[256] = "";
    LoadString(ShellInstanz(), static_cast<UINT>(id), puffer, sizeof puffer);
    return puffer;
}

LPARAM alsLParam(const void* p) {
    return reinterpret_cast<LPARAM>(p);
}

} // namespace

// The answer is read from the global pointer at the time of the call, so commands refuse or work
// again as soon as that pointer is set or cleared.
bool IstScripting() {
    return offenesScriptfenster != nullptr;
}

// Answers false while there are no settings yet.
bool IstPivotModus() {
    return einstellungen && einstellungen->Markierungsweise == CM_MARKIERUNG_PIVOT;
}

// clang-format off
DEFINE_RESPONSE_TABLE(TSzenenWindow, TKooWindow)
    RESPONSE(WM_MDIACTIVATE, WMMDIActivate),
    RESPONSE(WMU_TITEL_SETZEN, WMTitel),
    RESPONSE(WM_LBUTTONDOWN, WMLButtonDown),
    RESPONSE(WM_RBUTTONDOWN, WMRButtonDown),
    RESPONSE(WM_MOUSEMOVE, WMMouseMove),
    RESPONSE(WM_LBUTTONUP, WMLButtonUp),
    RESPONSE(WM_LBUTTONDBLCLK, WMLButtonDblClk),
    RESPONSE(WMU_KOERPER_WAEHLEN, WMKoerperWaehlen),
    RESPONSE(WMU_AUSWAHL_LOESCHEN, WMAuswahlLoeschen),
    RESPONSE(WMU_KOERPER_ERSETZEN, WMKoerperErsetzen),
    RESPONSE(WMU_OBJEKT_VORHER, WMObjektVorher),
    RESPONSE(WMU_OBJEKT_NACHHER, WMObjektNachher),
    RESPONSE(WMU_OBJEKT_VORHER_ALLE, WMObjektVorherAlle),
    RESPONSE(WMU_OBJEKT_NACHHER_ALLE, WMObjektNachherAlle),
    RESPONSE(WMU_KAMERA_GEAENDERT, WMKameraGeaendert),
    RESPONSE(WMU_EDIT_BEENDET, WMEditBeendet),
    RESPONSE(WMU_LICHTER_NEU, WMLichterNeu),
    RESPONSE(WMU_MARKIERUNG_GEAENDERT, WMMarkierungGeaendert),
    RESPONSE(WMU_EDITS_BEENDEN, WMEditsBeenden),
    RESPONSE(WMU_ZENTRIEREN, WMZentrieren),
    RESPONSE(WMU_KAMERAFENSTER_AUF, WMKamerafensterAuf),
    RESPONSE(WMU_KAMERAPARAMETER, WMKameraparameter),
    RESPONSE(WMU_VERWORFENE_FREIGEBEN, WMVerworfeneFreigeben),
    RESPONSE(CM_FIRST + 101, CmHierarchie),
    RESPONSE(CM_FIRST + 102, CmAnsichtXY),
    RESPONSE(CM_FIRST + 103, CmAnsichtYZ),
    RESPONSE(CM_FIRST + 104, CmAnsichtXZ),
    RESPONSE(CM_FIRST + 120, CM3D),
    RESPONSE(CM_FIRST + 125, CmEditieren),
    RESPONSE(CM_FIRST + 130, CmLoeschen),
    RESPONSE(CM_FIRST + 110, CmVerschieben),
    RESPONSE(CM_FIRST + 111, CmRotieren),
    RESPONSE(CM_FIRST + 112, CmSkalieren),
    RESPONSE(CM_FIRST + 192, CmBoolesch),
    RESPONSE(CM_FIRST + 187, CmLupe),
    RESPONSE(CM_FIRST + 265, CmAusschneiden),
    RESPONSE(CM_FIRST + 266, CmKopieren),
    RESPONSE(CM_FIRST + 267, CmEinfuegen),
    RESPONSE(CM_FIRST + 269, CmLeeren),
END_RESPONSE_TABLE;
// clang-format on

TSzenenWindow::TSzenenWindow(TWindowsObject* parent, TSzene* s, TModule* module)
    : TKooWindow(parent, 1, module), selektion(new TSelektion(s, this)), szene(s) {
    SetMarkierung(1, 1);
}

TSzenenWindow::~TSzenenWindow() {
    // The frame goes before the selection that refers to it.
    delete markierungsRahmen;
    markierungsRahmen = nullptr;
    delete selektion;
    selektion = nullptr;
    // The current handles and the discarded ones are separate lists: WMLichterNeu empties the
    // first when it moves handles to the second, so none is deleted twice. The discarded ones are
    // freed here too, because their posted message may not have been handled yet.
    loescheLichtInteraktoren();
    for (TInteract* i : verworfen)
        delete i;
    // The wire frames' arrays of the bodies are made again by the next picture.
    VergissNetzFelder();
    verworfen.clear();
    delete kameraInteraktor;
    kameraInteraktor = nullptr;
}

// Agrees to the closing in every case, but the selection is dropped at the question already and
// not at the destruction.
BOOL TSzenenWindow::CanClose() {
    selektion->Loeschen();
    return TRUE;
}

void TSzenenWindow::SetupWindow() {
    TKooWindow::SetupWindow();
    // Title and light handles are built by the same messages that refresh them later, so the first
    // build and a rebuild share one path. The camera handle is made here directly, provided its
    // factory is set by now.
    SendMessage(HWindow, WMU_TITEL_SETZEN, 0, 0);
    SendMessage(HWindow, WMU_LICHTER_NEU, 0, 0);
    if (szene && kameraInteraktorFabrik)
        kameraInteraktor = kameraInteraktorFabrik(szene, &szene->kamera, this);
}

// Shares the scene pointer but gets a selection and handles of its own. The object is just
// constructed here; making its window is left to the caller.
TSzenenWindow* TSzenenWindow::NeuesFenster(TWindowsObject* parent) {
    return new TSzenenWindow(parent, szene);
}

// Joins the scene's name and the view's name, as in "Welt / XY-Ansicht (Vorne)". The caption is
// stored in any case, while the visible title needs an existing window.
void TSzenenWindow::WMTitel(RTMessage) {
    char ansicht[64];
    AnsichtsName(ansicht, sizeof ansicht);
    std::string titel = std::string(szene ? szene->name : "") + " / " + ansicht;
    SetCaption(titel.c_str());
    if (HWindow) SetWindowText(HWindow, titel.c_str());
}

// ---- Command states --------------------------------------------------------------------------

void TSzenenWindow::befehlZustand(int befehl, bool frei) {
    // The command number travels in LParam and the choice of message says whether it is enabled or
    // greyed. Without a main window the state is dropped.
    if (hauptFenster && hauptFenster->HWindow)
        SendMessage(hauptFenster->HWindow, frei ? WMU_BEFEHL_AKTIV : WMU_BEFEHL_GRAU, 0, befehl);
}

// Command 125 needs both a selection and an installed editor, whereas 192 and 101 depend on their
// dialogs alone. The states are worked out at the time of the call, so a dialog installed later
// shows in the menu after the next message that ends here.
void TSzenenWindow::SendeSelektionsZustand() {
    const bool frei = selektion->HatSelektion();
    for (int b : {130, 110, 111, 112})
        befehlZustand(b, frei);
    befehlZustand(125, frei && netzEditorOeffnen);
    befehlZustand(192, boolDialogAusfuehren != nullptr);
    befehlZustand(101, koerperHierarchieDialog != nullptr);
}

// Cut and copy depend on the frame and not on the selection, matching the tests in CmAusschneiden
// and CmKopieren. Paste and clear depend on what the clipboard holds.
void TSzenenWindow::SendeAblageZustand() {
    const bool rahmen = markierungsRahmen != nullptr;
    befehlZustand(265, rahmen);
    befehlZustand(266, rahmen);
    const bool voll = Zwischenablage().Anzahl() > 0;
    befehlZustand(267, voll);
    befehlZustand(269, voll);
}

// One active light handle is enough to grey command 151. With no handles at all the command is
// enabled.
void TSzenenWindow::SendeLichtZustand() {
    bool aktiv = false;
    for (TInteract* i : lichtInteraktoren)
        aktiv = aktiv || i->IstAktiv();
    befehlZustand(151, !aktiv);
}

// While a script window is open the scene is not flagged as changed.
void TSzenenWindow::markiereGeaendert() {
    if (!IstScripting() && hauptFenster) hauptFenster->Geaendert = 1;
}

void TSzenenWindow::meldung(int titel, int textId, int bild) {
    if (TApplication* app = GetApplication())
        app->ExecDialog(new TMeldungDialog(this, titel, textId, bild));
}

// ---- Activation and selection messages -------------------------------------------------------

void TSzenenWindow::WMMDIActivate(RTMessage msg) {
    HWND haupt = hauptFenster ? hauptFenster->HWindow : 0;
    // A nonzero WParam is taken as activation. The mode goes to the main window before the command
    // states, so that the states have the last word on the menu entries.
    if (msg.WParam) {
        if (haupt)
            SendMessage(haupt, WMU_MODUS, 0, IstScripting() ? MODUS_SZENE_SCRIPT : MODUS_SZENE);
        SendeSelektionsZustand();
        SendeAblageZustand();
    } else if (haupt) {
        SendMessage(haupt, WMU_MODUS, 0, MODUS_KEIN_DOKUMENT);
    }
    TKooWindow::WMMDIActivate(msg);
}

// The pointer is looked up in the scene's list before it is used, so a body that is not in this
// scene is ignored. In pivot mode or while scripting the new body replaces the selection,
// otherwise it joins it: choosing A and then B leaves both selected, or B alone in pivot mode.
void TSzenenWindow::WMKoerperWaehlen(RTMessage msg) {
    auto* k = reinterpret_cast<TKoerper*>(msg.LParam);
    if (k && istKoerperDerSzene(k)) {
        if (IstPivotModus() || IstScripting()) selektion->Loeschen();
        selektion->Hinzufuegen(k);
    }
    SendeSelektionsZustand();
    SendeAblageZustand();
}

// entferneAusgewaehlte sends this to the other views before it removes bodies from the scene.
void TSzenenWindow::WMAuswahlLoeschen(RTMessage) {
    selektion->Loeschen();
    SendeSelektionsZustand();
    SendeAblageZustand();
}

void TSzenenWindow::WMKoerperErsetzen(RTMessage msg) {
    auto* k = reinterpret_cast<TKoerper*>(msg.LParam);
    if (!k) return;
    WarteCursorEin();
    // The body is about to be deleted: it leaves the selection before anything asks it for
    // its box.
    if (selektion->Entferne(k)) {
        SendeSelektionsZustand();
        SendeAblageZustand();
    }
    // The old area can still be measured now. Once the body has been replaced its box is gone, and
    // the old picture would stay on the screen.
    SendMessage(HWindow, WMU_OBJEKT_VORHER, 0, msg.LParam);
    WarteCursorAus();
}

void TSzenenWindow::MarkierungAufheben() {
    TKooWindow::MarkierungAufheben();
    selektion->Loeschen();
}

void TSzenenWindow::Gescrollt() {
    if (markierungsRahmen) markierungsRahmen->Invalidiere();
    if (kameraInteraktor) kameraInteraktor->Invalidiere();
    for (TInteract* i : lichtInteraktoren)
        i->Invalidiere();
}

// ---- Object areas ----------------------------------------------------------------------------

bool TSzenenWindow::istKoerperDerSzene(const TKoerper* k) const {
    // The pointer is compared and not dereferenced, so even the address of a body that no longer
    // exists may be asked about. Lights and the camera are not in this list and give false.
    if (!szene || !k) return false;
    for (TKoerper* o = szene->koerper; o; o = o->Naechster())
        if (o == k) return true;
    return false;
}

RECT TSzenenWindow::koerperRechteck(TKoerper* k, int rand) const {
    RECT r;
    if (ist3D) {
        // In the 3D look the margin is not applied, since the whole client area is returned
        // anyway.
        GetClientRect(HWindow, &r);
        return r;
    }
    double x, y, z, dx, dy, dz;
    k->GetAusdehnung(x, y, z, dx, dy, dz);
    r = BoxZuBildschirm(x, y, z, dx, dy, dz);
    // A left edge of 100 and a right edge of 140 become 93 and 147 with a margin of 7.
    r.left -= rand, r.top -= rand, r.right += rand, r.bottom += rand;
    return r;
}

void TSzenenWindow::WMObjektVorher(RTMessage msg) {
    auto* o = reinterpret_cast<TKoerper*>(msg.LParam);
    // The cached copy is dropped before anything else, because the early returns below would
    // otherwise leave an outdated copy of a body that is about to change.
    if (malerVorrat) malerVorrat->Vergiss(o);
    if (!HWindow) return;
    // WParam 1 marks a message already passed on to a descendant. A message with 0 for a body with
    // two descendants leads to two more with 1, and those stop here instead of spreading again.
    if (msg.WParam != 1) SendMessage(HWindow, WMU_OBJEKT_VORHER_ALLE, 1, msg.LParam);
    if (ist3D) {
        InvalidateRect(HWindow, nullptr, TRUE);
        return;
    }
    // This has to run while the body still has its old shape and place, as the rectangle is
    // computed from its current extent.
    if (o && istKoerperDerSzene(o)) {
        RECT r = koerperRechteck(o, 7);
        InvalidateRect(HWindow, &r, TRUE);
        return;
    }
    // The camera is part of the scene object and not of the body list, so it is recognised by its
    // address and its handle invalidates itself.
    if (o && szene && o == &szene->kamera && kameraInteraktor) {
        kameraInteraktor->Invalidiere();
        return;
    }
    if (o && szene) {
        // The interactors stand for the light sources of the list, in its order.
        size_t i = 0;
        for (TKoerper* l = szene->lichter; l; l = l->Naechster()) {
            // Entries of another type are skipped without counting, as in WMLichterNeu, which
            // keeps i in step with the handles. In a list of light, other entry, light, the second
            // light belongs to handle 1.
            if (l->GetTyp() != kTypLicht) continue;
            if (l == o && i < lichtInteraktoren.size()) {
                lichtInteraktoren[i]->Invalidiere();
                return;
            }
            ++i;
        }
    }
    // A null pointer or an object that matched nothing above has no known area, so the whole
    // window is repainted.
    InvalidateRect(HWindow, nullptr, TRUE);
}

void TSzenenWindow::WMObjektNachher(RTMessage msg) {
    auto* o = reinterpret_cast<TKoerper*>(msg.LParam);
    if (!HWindow) return;
    // The codes 42 and 43 belong to a dragged change, for the body itself and for its descendants.
    // During one the selection is not brought up to date from here.
    if (msg.WParam != 42 && msg.WParam != 43 && selektion->HatSelektion())
        selektion->Aktualisiere();
    // 0 is passed on as 1 and 42 as 43, so the descendants still know whether the change was
    // dragged. Messages carrying 1 or 43 are not passed on, which ends the chain after one round.
    if (msg.WParam != 1 && msg.WParam != 43)
        SendMessage(HWindow, WMU_OBJEKT_NACHHER_ALLE, msg.WParam == 42 ? 43 : 1, msg.LParam);
    if (o && istKoerperDerSzene(o)) {
        // This covers the new place alone. The old one must have been invalidated by
        // WMU_OBJEKT_VORHER before the change.
        RECT r = koerperRechteck(o, 3);
        InvalidateRect(HWindow, &r, TRUE);
    } else {
        InvalidateRect(HWindow, nullptr, TRUE);
    }
}

namespace {

// Asks for descendant 0, 1, 2 and so on until there is none. The counter is passed by reference
// and must start at 0 for every request. As the next descendant is looked up after the message has
// been handled, no list of bodies is held meanwhile.
void anNachfahren(HWND hwnd, UINT message, WPARAM wParam, TKoerper* o) {
    if (!o) return;
    for (int n = 0;; ++n) {
        int zaehler = 0;
        TKoerper* k = Hierarchie::GetNachfahre(o, n, zaehler);
        if (!k) break;
        SendMessage(hwnd, message, wParam, reinterpret_cast<LPARAM>(k));
    }
}

} // namespace

void TSzenenWindow::WMObjektVorherAlle(RTMessage msg) {
    anNachfahren(HWindow, WMU_OBJEKT_VORHER, msg.WParam, reinterpret_cast<TKoerper*>(msg.LParam));
}

void TSzenenWindow::WMObjektNachherAlle(RTMessage msg) {
    anNachfahren(HWindow, WMU_OBJEKT_NACHHER, msg.WParam, reinterpret_cast<TKoerper*>(msg.LParam));
}

// ---- Interactor messages ---------------------------------------------------------------------

void TSzenenWindow::WMKameraGeaendert(RTMessage) {
    if (kameraInteraktor) kameraInteraktor->Aktualisieren();
}

void TSzenenWindow::WMEditBeendet(RTMessage) {
    SetMarkierung(1, 1);
    // Command 151 depends on whether a light handle is active, so its state is worked out anew
    // when an edit has ended.
    SendeLichtZustand();
}

void TSzenenWindow::loescheLichtInteraktoren() {
    for (TInteract* i : lichtInteraktoren)
        delete i;
    lichtInteraktoren.clear();
}

void TSzenenWindow::WMLichterNeu(RTMessage) {
    // A light handle may have sent this from its own command: the old handles go later.
    if (!lichtInteraktoren.empty()) {
        // The handles are appended, so several rebuilds before the posted message runs simply pile
        // up. Posting matters: a sent message would delete the handles at once, while one of them
        // may still be running its command further up the call stack.
        verworfen.insert(verworfen.end(), lichtInteraktoren.begin(), lichtInteraktoren.end());
        lichtInteraktoren.clear();
        PostMessage(HWindow, WMU_VERWORFENE_FREIGEBEN, 0, 0);
    }
    if (szene && lichtInteraktorFabrik) {
        for (TKoerper* l = szene->lichter; l; l = l->Naechster()) {
            // The cast below relies on this type test. A light for which the factory returns null
            // gets no entry.
            if (l->GetTyp() != kTypLicht) continue;
            if (TInteract* i = lichtInteraktorFabrik(szene, static_cast<TLichtquelle*>(l), this))
                lichtInteraktoren.push_back(i);
        }
    }
    Neuzeichnen();
}

// Without a frame nothing happens. The frame goes before the selection is cleared, in the same
// order as in the destructor, and its pointer is already null by then.
void TSzenenWindow::WMMarkierungGeaendert(RTMessage) {
    if (markierungsRahmen) {
        delete markierungsRahmen;
        markierungsRahmen = nullptr;
        selektion->Loeschen();
        SendeSelektionsZustand();
        SendeAblageZustand();
    }
}

void TSzenenWindow::WMEditsBeenden(RTMessage) {
    if (kameraInteraktor && kameraInteraktor->IstAktiv()) kameraInteraktor->BeendeEdit();
    for (TInteract* i : lichtInteraktoren)
        if (i->IstAktiv()) i->BeendeEdit();
}

void TSzenenWindow::WMZentrieren(RTMessage msg) {
    if (auto* k = reinterpret_cast<TKoerper*>(msg.LParam); k && istKoerperDerSzene(k))
        ZentriereRaumpunkt(k->GetMitte());
}

void TSzenenWindow::WMKamerafensterAuf(RTMessage) {
    // The camera is announced to the children of the main window while its handle is being used,
    // and not otherwise.
    if (kameraInteraktor && kameraInteraktor->IstAktiv() && szene && hauptFenster)
        AnKinderSenden(hauptFenster, WMU_KAMERA_SCHNELL, alsLParam(&szene->kamera));
}

void TSzenenWindow::WMKameraparameter(RTMessage) {
    Neuzeichnen();
}

void TSzenenWindow::WMVerworfeneFreigeben(RTMessage) {
    // The list is emptied before the first handle is deleted, so the member holds no dying
    // pointers. If several of these messages were queued, the later ones find nothing left to do.
    std::vector<TInteract*> liste;
    liste.swap(verworfen);
    for (TInteract* i : liste)
        delete i;
}

// ---- Commands --------------------------------------------------------------------------------

void TSzenenWindow::CmHierarchie(RTMessage) {
    if (IstScripting() || !koerperHierarchieDialog || !szene) return;
    koerperHierarchieDialog(this, szene);
    markiereGeaendert();
}

void TSzenenWindow::CmAnsichtXY(RTMessage msg) {
    TKooWindow::CmAnsichtXY(msg);
    // The base class has to switch the plane first, since the frame is fitted to the view as it
    // then stands. The other two plane commands keep the same order.
    selektion->Aktualisiere();
}

void TSzenenWindow::CmAnsichtYZ(RTMessage msg) {
    TKooWindow::CmAnsichtYZ(msg);
    selektion->Aktualisiere();
}

void TSzenenWindow::CmAnsichtXZ(RTMessage msg) {
    TKooWindow::CmAnsichtXZ(msg);
    selektion->Aktualisiere();
}

// Takes the middle of the box around the scene's bodies: with x from -20 to 40 the point lies at x
// = 10. If no box can be formed, the origin is used.
void TSzenenWindow::neuerBezugspunkt() {
    std::vector<TKoerper*> alle;
    for (TKoerper* k = szene ? szene->koerper : nullptr; k; k = k->Naechster())
        alle.push_back(k);
    TVektor mn, mx;
    SetBezugspunkt(UmgebendeBox(alle, mn, mx) ? 0.5 * (mn + mx) : TVektor(0, 0, 0));
}

void TSzenenWindow::CM3D(RTMessage msg) {
    // The reference point is set before the base class switches the look, so that the new picture
    // is already built around it.
    neuerBezugspunkt();
    TKooWindow::CM3D(msg);
    // The frame is drawn where the bodies are drawn.
    selektion->Aktualisiere();
}

void TSzenenWindow::CmEditieren(RTMessage) {
    if (IstScripting() || !selektion->HatSelektion() || !netzEditorOeffnen) return;
    // A copy is needed, because clearing the selection empties the list it comes from.
    std::vector<TKoerper*> liste = selektion->Koerper();
    // The selection's menu states go first: the editors' menus that follow stay as they set them.
    selektion->Loeschen();
    SendeSelektionsZustand();
    SendeAblageZustand();
    // The service returns a window object that is not yet made, and making it happens here. A null
    // result skips that body and the loop goes on with the next.
    for (TKoerper* k : liste)
        if (TWindowsObject* w = netzEditorOeffnen(hauptFenster, szene, k)) {
            TApplication* app = GetApplication();
            if (!app || !app->MakeWindow(w)) delete w;
        }
}

void TSzenenWindow::CmBoolesch(RTMessage) {
    if (!boolDialogAusfuehren || !szene) return;
    const auto& liste = selektion->Koerper();
    // The most recently selected body comes first: after choosing A and then B, a is B and b is A.
    // With fewer than two bodies the dialog gets two nulls rather than half a pair, and a third
    // body is ignored.
    TKoerper* a = liste.size() >= 2 ? liste[0] : nullptr;
    TKoerper* b = liste.size() >= 2 ? liste[1] : nullptr;
    boolDialogAusfuehren(this, szene, a, b);
    markiereGeaendert();
}

void TSzenenWindow::CmLupe(RTMessage msg) {
    // The selection is dropped before the base class acts, and the menus are told afterwards.
    selektion->Loeschen();
    TKooWindow::CmLupe(msg);
    SendeSelektionsZustand();
    SendeAblageZustand();
}

// ---- Delete and clipboard --------------------------------------------------------------------

void TSzenenWindow::entferneAusgewaehlte(bool ausschneiden) {
    // Every view drops its selection first, so no frame or selection is left pointing at a
    // body that is about to go.
    SendeAnAndereAnsichten(WMU_AUSWAHL_LOESCHEN, 0, 0);
    // The broadcast reached the other views, so this window clears its own selection here. The
    // bodies are copied out first, as clearing would lose them.
    std::vector<TKoerper*> liste = selektion->Koerper();
    selektion->Loeschen();
    bool fehlschlag = false;
    for (TKoerper* k : liste) {
        if (ausschneiden) {
            auto* kopie = new TNetzKoerper;
            // A result of zero means the copy failed. That body is kept and the loop goes on, so
            // one failure does not stop the others from being cut.
            if (!k->CopyTo(kopie)) {
                delete kopie;
                fehlschlag = true;
                continue; // the body stays in the scene
            }
            Zwischenablage().Add(kopie);
        }
        // The announcements need the body still in the scene: istKoerperDerSzene would no longer
        // find it afterwards, and its area could not be measured. Editors open on it are told to
        // close before it goes.
        SendMessage(HWindow, WMU_OBJEKT_VORHER, 0, alsLParam(k));
        SendeAnAndereAnsichten(WMU_OBJEKT_VORHER, 0, alsLParam(k));
        SendeAnAndereAnsichten(WMU_NETZEDITOR_ZU, 0, alsLParam(k));
        // k must not be used after this call.
        szene->EntferneKoerper(k);
        // Deleting flags the change here, while for cutting CmAusschneiden does it once at the
        // end.
        if (!ausschneiden) markiereGeaendert();
    }
    // One message stands for any number of failed copies.
    if (fehlschlag) meldung(TXT_FEHLER, TXT_NICHT_KOPIERT, MELDUNG_STOP);
}

void TSzenenWindow::CmLoeschen(RTMessage) {
    if (IstScripting() || !selektion->HatSelektion() || !szene) return;
    TApplication* app = GetApplication();
    // Without an application the question cannot be asked, so nothing is deleted.
    if (!app) return;
    if (app->ExecDialog(
            new TMeldungDialog(this, TXT_ACHTUNG, TXT_KOERPER_LOESCHEN, MELDUNG_FRAGE)) != IDOK)
        return;
    entferneAusgewaehlte(false);
    SendeSelektionsZustand();
    SendeAblageZustand();
}

void TSzenenWindow::CmAusschneiden(RTMessage) {
    if (IstScripting() || !markierungsRahmen || !szene) return;
    WarteCursorEin();
    // A cut replaces the clipboard instead of adding to it. Afterwards it holds the copies that
    // succeeded in entferneAusgewaehlte.
    Zwischenablage().Clear();
    entferneAusgewaehlte(true);
    WarteCursorAus();
    markiereGeaendert();
    SendeSelektionsZustand();
    SendeAblageZustand();
}

void TSzenenWindow::CmKopieren(RTMessage) {
    // Unlike cut and paste, copying is allowed while a script window is open, since it leaves the
    // scene as it is.
    if (!markierungsRahmen) return;
    WarteCursorEin();
    Zwischenablage().Clear();
    for (TKoerper* k : selektion->Koerper()) {
        // The target is a mesh body whatever the source is. A body that cannot be copied is left
        // out without a message.
        auto* kopie = new TNetzKoerper;
        if (k->CopyTo(kopie))
            Zwischenablage().Add(kopie);
        else
            delete kopie;
    }
    WarteCursorAus();
    SendeAblageZustand();
}

void TSzenenWindow::CmEinfuegen(RTMessage) {
    TZwischenablage& ablage = Zwischenablage();
    if (IstScripting() || !szene || ablage.Anzahl() == 0) return;
    WarteCursorEin();
    TVektor m(0, 0, 0);
    // The clipboard counts from 1. The sum becomes the mean of the bodies' centres, and the test
    // for an empty clipboard above keeps the division from meeting zero.
    for (uint32_t i = 1; i <= ablage.Anzahl(); ++i)
        m = m + ablage.At(i)->GetMitte();
    m = (1.0 / ablage.Anzahl()) * m;
    // One shift for all copies keeps their arrangement. Centres at x = 0, 10 and 20 have the mean
    // 10; with the view centre at x = 100 the shift is 90 and the copies land at 90, 100 and 110.
    const TVektor d = GetMitteRaum() - m;
    const std::string basis = text(TXT_NETZKOERPER);
    for (uint32_t i = 1; i <= ablage.Anzahl(); ++i) {
        auto* kopie = new TNetzKoerper;
        if (!ablage.At(i)->CopyTo(kopie)) {
            delete kopie;
            continue;
        }
        // The proposed name must be unique in the scene, and each accepted copy is added before
        // the next proposal, so the numbering moves on. Cancelling the question drops this copy
        // alone.
        szene->EindeutigerName(kopie, basis.c_str());
        if (!szene->FrageName(this, kopie)) {
            delete kopie;
            continue;
        }
        szene->AddKoerper(kopie);
        kopie->Translate(d.a, d.b, d.c);
        // Here the message serves to show a new body. The copy must already be in the scene and
        // shifted, so that it is found in the list and the area invalidated is its final one.
        SendMessage(HWindow, WMU_OBJEKT_VORHER, 0, alsLParam(kopie));
        SendeAnAndereAnsichten(WMU_OBJEKT_VORHER, 0, alsLParam(kopie));
    }
    markiereGeaendert();
    WarteCursorAus();
}

void TSzenenWindow::CmLeeren(RTMessage) {
    Zwischenablage().Clear();
    SendeAblageZustand();
}
