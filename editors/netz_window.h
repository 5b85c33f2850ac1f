#pragma once
// The mesh editor: an MDI child on one mesh body of the scene, editing it point by point. It
// draws every mesh in its own colour, keeps a list of marked points, offers six mouse edit
// modes and the commands of "MENU_NTZWINDOW".

#include <cstdint>
#include <functional>
#include <vector>

#include "model/vektor.h"
#include "views/koo_window.h"

class TNetz;
class TNetzDreieck;
class TNetzKoerper;
class TNetzPunkt;
class TSzene;
class TKoerper;
class TInteract;

// The material editor on the current mesh's material, run modally with this parent; its
// return code. Installed by the material editor's library; while null, command 147 is greyed.
extern int (*materialEditorAusfuehren)(TWindowsObject* eltern, TNetz* netz);
// The mapping-placement interactor on a mesh of the window; while null, command 156 does nothing.
extern TInteract* (*mappingInteractorErzeugen)(TNetz* netz, TKooWindow* fenster);

// One marked point and the mesh that holds it; the list owns neither.
struct TMarkKnoten {
    TNetzPunkt* punkt = nullptr;
    TNetz* netz = nullptr;
};

// The marked points in marking order until normalised; a point may stand in it twice.
class TMarkListe {
public:
    int32_t anzahl() const { return static_cast<int32_t>(knoten.size()); }
    bool leer() const { return knoten.empty(); }
    // The node at a 1-based position; null for 0 or beyond the count.
    const TMarkKnoten* Element(int32_t nr) const {
        return nr >= 1 && nr <= anzahl() ? &knoten[static_cast<size_t>(nr - 1)] : nullptr;
    }
    std::vector<TMarkKnoten> knoten;
};

// The state of an N-gon circle or a rotation-net axis drag.
struct TZugZustand {
    int16_t aktiv = 0;
    int16_t erstes = 1;
    POINT punkt{0, 0};
    int16_t radius = 0;
    int16_t anzahl = 10;
};

class TNetzWindow : public TKooWindow {
public:
    TNetzWindow(TWindowsObject* parent, TSzene* szene, TNetzKoerper* koerper);
    ~TNetzWindow() override;

    BOOL CanClose() override;
    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    int MarkierungsRechteck(double ua, double va, double ub, double vb) override;
    void Verschiebe(double du, double dv, TKoordinatensystem) override;
    void Skaliere(double f1, double f2, double f3, int, TVektor, TKoordinatensystem) override;
    void Rotiere(double winkel, TVektor pivot, TKoordinatensystem) override;

    // Messages
    void WMCommand(RTMessage msg) override;
    void WMMDIActivate(RTMessage msg) override;
    void WMLButtonDown(RTMessage msg) override;
    void WMRButtonDown(RTMessage msg) override;
    void WMMouseMove(RTMessage msg) override;
    void WMLButtonUp(RTMessage msg) override;
    void WMObjektVorher(RTMessage msg);
    void WMNetzErsterPunkt(RTMessage msg);
    void WMNetzZeichnen(RTMessage msg);
    void WMTitel(RTMessage msg) override;
    void WMNetzeditorZu(RTMessage msg);

    // View commands
    void CmAnsichtXY(RTMessage msg) override;
    void CmAnsichtYZ(RTMessage msg) override;
    void CmAnsichtXZ(RTMessage msg) override;
    void CM3D(RTMessage msg) override;

    // Body commands
    void CMKoerperLaden(RTMessage msg);
    void CMKoerperSpeichern(RTMessage msg);
    void CMKonsistenz(RTMessage msg);
    void CMNormalenAnzeigen(RTMessage msg);
    void CMKorrigieren(RTMessage msg);
    void CMUmdrehen(RTMessage msg);
    void CMVereinfachung(RTMessage msg);
    void CMKoerperinfo(RTMessage msg);
    void CMPivotZuruecksetzen(RTMessage msg);
    void CMMaterialeditor(RTMessage msg);
    void CMMapping(RTMessage msg);
    void CMMarkierungsweise(RTMessage msg);
    void CMMarkierungsweise222(RTMessage msg);
    void CMMarkierungsweise223(RTMessage msg);

    // Mesh and mark commands
    void CMNetzNeu(RTMessage msg);
    void CMNetzLoeschen(RTMessage msg);
    void CMNetzWaehlen(RTMessage msg);
    void CMWeitereNetze(RTMessage msg);
    void CMNurAktuellesNetz(RTMessage msg);
    void CMMarkierungsrahmen(RTMessage msg);
    void CMMarkierungLoeschen(RTMessage msg);
    void CMPunkteLoeschen(RTMessage msg);
    void CMDreieckeErstellen(RTMessage msg);
    void CMDreieckeLoeschen(RTMessage msg);
    void CMNetzzuordnung(RTMessage msg);
    void CMPolygone(RTMessage msg);
    void CMPrisma(RTMessage msg);

    // Mode commands
    void CMZeigemodus(RTMessage msg);
    void CMPunkte(RTMessage msg);
    void CMDreieckeZiehen(RTMessage msg);
    void CMVierecke(RTMessage msg);
    void CMNEcke(RTMessage msg);
    void CMRotationsnetz(RTMessage msg);
    void Zeigemodus();

    // Selects mesh number nr (0-based) as the current mesh; false when there is none.
    bool WaehleNetz(int nr);

    // The orientation repair's question: 1 when the user confirms the shown orientation.
    int16_t FrageOrientierung(TNetzDreieck* dreieck);

    // Mark list
    void Markiere(TNetz* netz, TNetzPunkt* punkt);
    void LoescheMarkierung();
    void BereinigeMarkierung();
    void ZeichneMarke(HDC dc, const TNetzPunkt* punkt);
    bool MarkierteGrenzen(TVektor& minimum, TVektor& maximum) const;

    // Menus
    void AktualisiereMenue();
    void ErzeugeNetzMenue();
    void NetzMenue();
    void EntferneNetzMenue();

    // Drawing
    void ZeichneNormalen();
    void ZeichneNormale(HDC dc, const TNetzDreieck* d);
    void ZeichneFrageDreieck(HDC dc);
    void ZeichneZugDreieck(int xor_);

    // Mouse editing helpers
    bool KanteGetroffen(double u, double v, const TVektor& p1, const TVektor& p2) const;
    void ErzeugeNEck();
    void ErzeugeRotationsnetz();

    // Another editor of the same body freed meshes or points: drop every pointer into them.
    void VergissNetzdaten();
    // Tells every other editor of this body that its meshes or points were freed.
    void MeldeFreigabe();

    TNetz* NetzNr(int nr) const;
    int AnzahlNetze() const;

    TSzene* szene;
    TNetzKoerper* koerper;
    TNetz* aktNetz = nullptr;
    int16_t aktNetzNr = 0;
    int16_t modus = 1;
    int16_t normalenModus = 0;
    TNetzDreieck* frageDreieck = nullptr;
    int16_t nurAktNetz = 0;
    TMarkListe markListe;
    TInteract* mappingInteractor = nullptr; // owned
    HPEN rotStift = 0;
    COLORREF netzFarben[5];
    HPEN netzStifte[5] = {};
    HBITMAP netzBitmaps[5] = {};
    HBRUSH hohlPinsel = 0;
    int16_t zugAktiv = 0;
    TNetzPunkt* zugEcke1 = nullptr;
    TNetzPunkt* zugEcke2 = nullptr;
    TVektor zugPunkt;
    TZugZustand rotation, nEck;
    int16_t koerperWeg = 0; // set by WM_USER+87: the body must not be read again

    DECLARE_RESPONSE_TABLE(TNetzWindow);

private:
    void geaendert();
    void benachrichtige(bool selbst, WPARAM wParam = 0);
    void netzZeichnenAlle(bool selbst);
    void zeichneNetz(HDC dc, TNetz* netz, int nr);
    void zeichneKreuz(HDC dc, POINT p);
    void fehler(int titel, int text);
    void setzeModus(int16_t neu, int16_t befehl, int links, int rechts);
    void loescheRahmenUndMarken();
    void kreisZeichnen(HDC dc);
    void achseZeichnen(HDC dc);
    std::vector<TVektor> markPositionen() const;
    // Drops the marks, the frame, the mapping interactor and a triangle drag.
    void vergissVerweise();
    // Appends every point (of the current mesh only with nurAktNetz) for which trifft holds.
    void markiereWo(const std::function<bool(const TVektor&)>& trifft);
    // Before and after a transform of the marked points; vorher is false without marks.
    bool vorTransform();
    void nachTransform();
};

// The mesh editor for a body (null when it is no mesh body).
TWindowsObject* NetzEditorOeffnen(TWindowsObject* eltern, TSzene* szene, TKoerper* koerper);
// The open mesh editors, in the order they were created.
const std::vector<TNetzWindow*>& NetzEditoren();
