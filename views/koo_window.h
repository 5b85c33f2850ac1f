#pragma once
// The coordinate window: an MDI child that shows the world in one of three axis-parallel
// views (front XY, left YZ, top XZ) with zoom, scrolling, an optional oblique 3D look, a
// snapping grid and rubber-band marking, and the world/screen mapping that bodies,
// interactors and the derived windows (scene window, mesh editor, spline editors) use.

#include <cstdint>

#include "model/koordinatensystem.h"
#include "model/vektor.h"
#include "shell/ansicht_window.h"

class TInteract;
class TKooWindow;
class TMarkierungsInteractor;

constexpr int16_t xyMode = 1;
constexpr int16_t yzMode = 2;
constexpr int16_t xzMode = 3;

// The snapping grid of a view: steps in world units along the view's u and v axes.
struct TGitter {
    int16_t groesseX = 10;
    int16_t groesseY = 10;
    int16_t teilungX = 2;
    int16_t teilungY = 2;
    int16_t kreuzX = 0;
    int16_t kreuzY = 0;
    int16_t kreuzSichtbar = 0;
    int16_t gitterAktiv = 0;
    int16_t gitterAnzeigen = 1;
};

// Position (px, py) in 0..32767 with 1-pixel units and 20-pixel line steps; the position
// encodes the world point at the window centre. Every scroll ends in the window's Gescrollt
// and one full repaint.
class TKooScroller : public TScroller {
public:
    explicit TKooScroller(TKooWindow* fenster);
    void ScrollTo(long x, long y) override;
    void BeginView(HDC, PAINTSTRUCT&) override {}

    TKooWindow* kooWin;
};

class TKooWindow : public TAnsichtWindow {
public:
    TKooWindow(TWindowsObject* parent, int rundsenden, TModule* module = nullptr);
    ~TKooWindow() override;

    LPCSTR GetClassName() override { return "TKooWindow"; }
    void GetWindowClass(WNDCLASS& wndClass) override;
    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    // Messages
    void WMSize(RTMessage msg) override;
    void WMMDIActivate(RTMessage msg) override;
    void WMLButtonDown(RTMessage msg) override;
    virtual void WMRButtonDown(RTMessage msg);
    virtual void WMLButtonUp(RTMessage msg);
    virtual void WMRButtonUp(RTMessage msg);
    void WMMouseMove(RTMessage msg) override;
    virtual void WMLButtonDblClk(RTMessage msg);
    void WMUrsprung(RTMessage msg);
    void WMDarstellungGeaendert(RTMessage msg);
    virtual void WMTitel(RTMessage msg);

    // Commands
    virtual void CmAnsichtXY(RTMessage msg);
    virtual void CmAnsichtYZ(RTMessage msg);
    virtual void CmAnsichtXZ(RTMessage msg);
    void CmVergroessern(RTMessage msg);
    void CmVerkleinern(RTMessage msg);
    void CmNormal(RTMessage msg);
    virtual void CM3D(RTMessage msg);
    void CM2D(RTMessage msg);
    virtual void CmLupe(RTMessage msg);
    void CmZeiger(RTMessage msg);
    void CmGitter(RTMessage msg);

    // The added virtual operations, in slot order.
    virtual int MarkierungsRechteck(double ua, double va, double ub, double vb);
    virtual void MarkierungAufheben() {}
    virtual void SetPivotSystem(TKoordinatensystem) {}
    virtual void Verschiebe(double, double, TKoordinatensystem) {}
    virtual void Skaliere(double, double, double, int, TVektor, TKoordinatensystem) {}
    virtual void Rotiere(double, TVektor, TKoordinatensystem) {}
    virtual void Gescrollt() {}

    // Mapping. Screen points are 32-bit; a point far outside the window keeps its direction
    // (lines are clipped by the drawing helpers, which take the unrounded coordinates).
    POINT EbeneZuBildschirm(const TVektor2D& p) const;
    void EbeneZuBildschirmGenau(const TVektor2D& p, double& x, double& y) const;
    TVektor2D BildschirmZuEbene(POINT p) const;
    POINT RaumZuBildschirm(const TVektor& p) const { return EbeneZuBildschirm(RaumZuEbene(p)); }
    TVektor2D RaumZuEbene(const TVektor& p) const;
    TVektor ProjiziereRaumpunkt(const TVektor& p) const;
    TVektor2D EbenenKoordinaten(const TVektor& p) const;
    TVektor EbeneZuRaum(const TVektor2D& p) const;
    TVektor EbeneZuRaumOhneTiefe(const TVektor2D& p) const;
    RECT RechteckZuBildschirm(double ua, double ub, double va, double vb) const;
    double PixelZuWelt(int pixel) const { return pixel / static_cast<double>(zoom); }
    int32_t WeltZuPixel(double laenge) const;
    bool PunktGetroffen(double u, double v, const TVektor& p) const;
    void SetBezugspunkt(const TVektor& p) { bezugspunkt = p; }

    void Zentriere(const TVektor2D& mitte);
    void ZentriereRaumpunkt(const TVektor& p) { Zentriere(EbenenKoordinaten(p)); }
    TVektor2D GetMitte() const;
    TVektor GetMitteRaum() const { return EbeneZuRaum(GetMitte()); }
    void MerkeMitte();
    void PlaziereWerkzeugfenster(RTMessage msg, TInteract* interaktor);

    // Marking and grid
    TVektor2D Rasten(const TVektor2D& p, int stufe) const;
    void SetMarkierung(int links, int rechts);
    bool ImMarkierungsrahmen(const TVektor& p) const;

    // The box of a body along the view's two axes (no oblique shift) as a screen rectangle.
    RECT BoxZuBildschirm(double x, double y, double z, double dx, double dy, double dz) const;
    // Invalidates the whole client area with background erase.
    void Neuzeichnen();
    // The view's name (strings 1657-1659).
    void AnsichtsName(char* puffer, int groesse) const;

    TVektor raumCursor;
    TVektor bezugspunkt;
    int16_t ist3D = 0;
    double schraegFaktor = 0.0;
    int16_t mdiAktiv = 0;
    int16_t mode = xyMode;
    int16_t markierLinks = 1;
    int16_t markierRechts = 0;
    TVektor2D markierStart;
    TVektor2D markierEnde;
    int16_t rechteckGezeichnet = 0;
    HBRUSH markierPinsel = 0; // hollow, for the XOR rubber band
    HBRUSH weissPinsel = 0;   // white solid, for the spline windows' handle circles
    float zoom = 1.0f;
    TVektor2D mitteXY, mitteYZ, mitteXZ;
    double mausRaum[3] = {0, 0, 0};
    int16_t tasteGedrueckt = 0;
    int breite = 0, hoehe = 0;
    int halbeBreite = 0, halbeHoehe = 0;
    int16_t zeigerModus = 1;
    int16_t lupenCursor = 0;
    TGitter gitter;
    TMarkierungsInteractor* markierungsRahmen = nullptr; // owned
    // The mouse point of the message being handled before grid snapping (lParam form); the
    // interactors work with it.
    LPARAM mausRoh = 0;

    DECLARE_RESPONSE_TABLE(TKooWindow);

protected:
    // Grid dots of the paint rectangle.
    void ZeichneGitter(HDC dc, PAINTSTRUCT& ps);
    // The window's own inverted figures (snapped-point cross, rubber band) over freshly
    // painted pixels, so that the next inverted drawing takes them off again.
    void ZeichneUeberlagerungen(HDC dc);
    // Snaps the message's point to the minor grid while the grid is active; returns the
    // view-plane point of the (snapped) message.
    TVektor2D rasteNachricht(RTMessage msg);
    void zeichneKreuz(HDC dc, int x, int y);
    void zeichneGummiband(HDC dc);
    void postZoomZustand();
    // Saves the centre of the current view, switches and restores the new view's centre.
    void ansichtWechseln(int16_t neu);
    // The new zoom, keeping the world point at the window centre.
    void zoomSetzen(float neu);
    void loescheRahmen();
    // The view-plane point of the raw mouse point.
    TVektor2D rohPunkt() const;
};

// Line and polygon drawing in screen coordinates given as doubles: clipped to a band around
// the window's client area so no coordinate wraps, then drawn with the DC's pen and brush.
struct TBildBand {
    double x0, y0, x1, y1;
};
TBildBand BildBand(const TKooWindow& fenster);
void ZeichneLinie(HDC dc, const TBildBand& band, double x1, double y1, double x2, double y2);
void ZeichneDreieck(HDC dc, const TBildBand& band, const double* x, const double* y);
// The pixel ends of the clipped line (false: nothing left), and the pixel corners of the
// clipped triangle (their number; below 3: nothing to draw), as the two above draw them.
inline constexpr int kDreieckImBandEcken = 16;
bool LinieImBand(const TBildBand& band, double x1, double y1, double x2, double y2, POINT* enden);
int DreieckImBand(const TBildBand& band, const double* x, const double* y, POINT* ecken);
// The chosen edges of a triangle (bit 0 A-B, bit 1 B-C, bit 2 C-A) as LinieImBand gives them,
// appended to enden two ends each; the number of segments.
int KantenImBand(const TBildBand& band, const double* x, const double* y, int kanten, POINT* enden);
inline void ZeichneLinie(HDC dc, const TKooWindow& f, double x1, double y1, double x2, double y2) {
    ZeichneLinie(dc, BildBand(f), x1, y1, x2, y2);
}

// The view's three axes: horizontal u, vertical v and depth, as indexes 0 (x), 1 (y), 2 (z).
void AnsichtsAchsen(int mode, int& u, int& v, int& tiefe);
double Komponente(const TVektor& p, int achse);
