#pragma once
// The scene window: an orthographic view of the current scene with its broadcast on. It
// selects bodies by click and rubber band, shows the selection frame, paints the bodies in
// every display mode, deletes, cuts, copies and pastes bodies through the body clipboard,
// moves, rotates and scales them by typed values or by the frame, and keeps the other views
// up to date with WM_USER+21/22/25/26/87.

#include <cstdint>
#include <memory>
#include <vector>

#include "views/koo_window.h"
#include "views/maler_vorrat.h"

class TInteract;
class TKamera;
class TKoerper;
class TLichtquelle;
class TSelektion;
class TSzene;

// Services of later subsystems; a missing one greys or skips its command.
// The Boolean dialog (192), modal; its return code.
extern int (*boolDialogAusfuehren)(TWindowsObject* eltern, TSzene* szene, TKoerper* a, TKoerper* b);
// A mesh editor window on the body (125, double click); made by the caller.
extern TWindowsObject* (*netzEditorOeffnen)(TWindowsObject* eltern, TSzene* szene,
                                            TKoerper* koerper);
// The body hierarchy dialog (101), modal.
extern int (*koerperHierarchieDialog)(TWindowsObject* eltern, TSzene* szene);
// The light and camera handles of a view.
extern TInteract* (*lichtInteraktorFabrik)(TSzene* szene, TLichtquelle* licht, TKooWindow* view);
extern TInteract* (*kameraInteraktorFabrik)(TSzene* szene, TKamera* kamera, TKooWindow* view);
// Key-frame recording through the open script window; 1 when recorded. Missing: refused.
struct TAufzeichnung {
    int (*translation)(TWindowsObject* script, TKoerper* k, const TVektor& v) = nullptr;
    int (*skalierung)(TWindowsObject* script, TKoerper* k, const TVektor& f) = nullptr;
    int (*rotation)(TWindowsObject* script, TKoerper* k, const TVektor& winkel) = nullptr;
};
extern TAufzeichnung aufzeichnung;

class TSzenenWindow : public TKooWindow {
public:
    TSzenenWindow(TWindowsObject* parent, TSzene* szene, TModule* module = nullptr);
    ~TSzenenWindow() override;

    BOOL CanClose() override;
    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    void WMMDIActivate(RTMessage msg) override;
    void WMTitel(RTMessage msg) override;
    void WMLButtonDown(RTMessage msg) override;
    void WMRButtonDown(RTMessage msg) override;
    void WMMouseMove(RTMessage msg) override;
    void WMLButtonUp(RTMessage msg) override;
    void WMLButtonDblClk(RTMessage msg) override;
    void WMKoerperWaehlen(RTMessage msg);
    void WMAuswahlLoeschen(RTMessage msg);
    void WMKoerperErsetzen(RTMessage msg);
    void WMObjektVorher(RTMessage msg);
    void WMObjektNachher(RTMessage msg);
    void WMObjektVorherAlle(RTMessage msg);
    void WMObjektNachherAlle(RTMessage msg);
    void WMKameraGeaendert(RTMessage msg);
    void WMEditBeendet(RTMessage msg);
    void WMLichterNeu(RTMessage msg);
    void WMMarkierungGeaendert(RTMessage msg);
    void WMEditsBeenden(RTMessage msg);
    void WMZentrieren(RTMessage msg);
    void WMKamerafensterAuf(RTMessage msg);
    void WMKameraparameter(RTMessage msg);
    void WMVerworfeneFreigeben(RTMessage msg);

    void CmHierarchie(RTMessage msg);
    void CmAnsichtXY(RTMessage msg) override;
    void CmAnsichtYZ(RTMessage msg) override;
    void CmAnsichtXZ(RTMessage msg) override;
    void CM3D(RTMessage msg) override;
    void CmEditieren(RTMessage msg);
    void CmLoeschen(RTMessage msg);
    void CmVerschieben(RTMessage msg);
    void CmRotieren(RTMessage msg);
    void CmSkalieren(RTMessage msg);
    void CmBoolesch(RTMessage msg);
    void CmLupe(RTMessage msg) override;
    void CmAusschneiden(RTMessage msg);
    void CmKopieren(RTMessage msg);
    void CmEinfuegen(RTMessage msg);
    void CmLeeren(RTMessage msg);

    int MarkierungsRechteck(double ua, double va, double ub, double vb) override;
    void MarkierungAufheben() override;
    void SetPivotSystem(TKoordinatensystem system) override;
    void Verschiebe(double du, double dv, TKoordinatensystem system) override;
    void Skaliere(double a, double b, double c, int modus, TVektor pivot,
                  TKoordinatensystem system) override;
    void Rotiere(double winkel, TVektor pivot, TKoordinatensystem system) override;
    void Gescrollt() override;
    virtual TSzenenWindow* NeuesFenster(TWindowsObject* parent);

    // The first body hit at the view-plane point, in body-list order, or null.
    TKoerper* Picke(const TVektor2D& p) const;
    // The command states of Part "scene window commands" sent to the frame.
    void SendeSelektionsZustand();
    void SendeAblageZustand();
    void SendeLichtZustand();

    TSelektion* selektion;
    std::vector<TInteract*> lichtInteraktoren; // owned, one per light of the scene
    TInteract* kameraInteraktor = nullptr;     // owned
    TSzene* szene;                             // not owned
    // Light handles replaced while one of them may still be running a handler; freed by a
    // posted message.
    std::vector<TInteract*> verworfen;

    DECLARE_RESPONSE_TABLE(TSzenenWindow);

private:
    bool istKoerperDerSzene(const TKoerper* k) const;
    // The screen rectangle the body may cover, grown by rand pixels; the whole client area in
    // the 3D look.
    RECT koerperRechteck(TKoerper* k, int rand) const;
    void loescheLichtInteraktoren();
    TInteract* aktiverInteraktor() const;
    void befehlZustand(int befehl, bool frei);
    void markiereGeaendert();
    void neuerBezugspunkt();
    // After a typed move, rotation or scaling: the 3D look's reference point and picture, the
    // selection's frame and the changed flag.
    void nachTypisierterTransformation();
    // Invalidate before a change: the body (and, when mitNachfahren, its descendants) to the
    // other views and, in 2D, to this one.
    void vorher(TKoerper* k, bool mitNachfahren);
    // Announce after a typed change (wParam 0 everywhere) or a dragged one (42 to itself).
    void nachher(TKoerper* k, bool gezogen);
    // Takes the bodies out of every selection and the scene after copying them into the
    // clipboard (ausschneiden) or not.
    void entferneAusgewaehlte(bool ausschneiden);
    void zeichneMaler(HDC dc);
    // The painter's welded and sorted copies of the bodies, kept between redraws.
    std::unique_ptr<TMalerVorrat> malerVorrat;
    bool liesZahlen(int titel, int frage, const char* vorgabe, double* werte, int anzahl);
    void meldung(int titel, int text, int bild);
};

// Posted by a scene window to itself to free replaced interactors.
constexpr UINT WMU_VERWORFENE_FREIGEBEN = WM_USER + 120;

bool IstScripting();
bool IstPivotModus();
