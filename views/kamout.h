#pragma once
// The camera display: draws a scene as its camera sees it into a device context. Bodies are
// projected centrally through the camera position onto the picture plane and drawn as lines
// (every triangle edge, the first edge of each triangle, or the extent box) or as filled
// triangles in depth order (painter, white or flat-shaded). Used by the camera window, the
// renderer's main window and the script preview.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/strahl.h"
#include "model/vektor.h"
#include "platform/windows.h"

class TSzene;
class TKamera;
class TKoerper;
class TMalerVorrat;
struct TNetzFeld;

// A point of the picture (camera pixels from the picture centre, y upwards).
struct TBildPunkt {
    double x = 0.0;
    double y = 0.0;
};

class TKamOut {
public:
    TKamOut(TSzene* szene, TKamera* kamera);
    ~TKamOut();
    TKamOut(const TKamOut&) = delete;
    TKamOut& operator=(const TKamOut&) = delete;

    // A new scene; the camera becomes its embedded camera.
    void SetSzene(TSzene* neu);
    void SetModus(int16_t neu) { modus = neu; }
    int16_t GetModus() const { return modus; }
    // Takes resolution and picture-plane origin from the camera (after InitBildebene).
    void Setup();
    // Fills and frames the picture inside the device rectangle, clips to it and draws the
    // scene in the display mode.
    void Draw(HDC dc, PAINTSTRUCT* ps, const RECT& geraet);

    // The ray meets the plane origin + alpha v + beta w; 0 when it does not (in front).
    static int16_t SchneideEbene(const TStrahl& strahl, const TVektor& ursprung, const TVektor& v,
                                 const TVektor& w, double& alpha, double& beta);
    // Both ends of a segment to picture coordinates, each truncated toward zero; 0 as soon
    // as one end cannot be projected.
    int16_t ProjiziereStrecke(const TVektor& p0, const TVektor& p1, TBildPunkt& b0, TBildPunkt& b1);
    // Picture coordinates to device coordinates of the last Draw's rectangle (doubles, not
    // yet rounded).
    void BildZuGeraet(double x, double y, double& gx, double& gy) const;
    POINT BildZuGeraet(double x, double y) const;
    // One segment in picture coordinates, clipped to the drawable area.
    void ZeichneLinie(HDC dc, double x0, double y0, double x1, double y1);
    // Line drawing of one body in modes 175, 176 and 177.
    void ZeichneKoerper(HDC dc, TKoerper* koerper);
    // Painter drawing of the whole scene in modes 199 and 200.
    void ZeichnePainter(HDC dc);
    // The picture box the body's extent box covers; 0 when a corner cannot be projected.
    int16_t BildschirmGrenzen(TKoerper* koerper, double& xMin, double& xMax, double& yMin,
                              double& yMax);

    // Lines drawn by the last Draw (for the tests and the benchmark).
    int32_t GezeichneteLinien() const { return linien_; }
    int32_t GezeichneteDreiecke() const { return dreiecke_; }

    TSzene* szene;
    TKamera* kamera;
    int16_t modus = 175;
    int16_t bildBreite = 0;
    int16_t bildHoehe = 0;
    TVektor ebenenUrsprung;
    RECT geraet{0, 0, 0, 0};

private:
    // A point's projection as ProjiziereStrecke makes it, with the plane's terms that do not
    // change from point to point worked out once.
    struct TProjektion {
        TVektor auge, n, ursprung;
        double zaehler = 0.0;
        int paar = 0; // coordinate pair of the 2 x 2 system: 1 x-y, 2 y-z, 3 x-z, 0 none
        double det = 0.0;
        TVektor v, w;
        bool Projiziere(const TVektor& p, TBildPunkt& b) const;
    };
    TProjektion projektion() const;
    // The device point (not yet rounded) of a point, when it projects.
    struct TGeraetePunkt {
        double x, y;
        bool gut;
    };
    void geraetePunkte(const TProjektion& pr, const TVektor* punkte, size_t anzahl,
                       std::vector<TGeraetePunkt>& aus) const;
    // The body's triangle edges in the display mode (175, 176), clipped and drawn.
    void zeichneStrecken(HDC dc, const TProjektion& pr, const TNetzFeld& feld);
    // The polygon of a projected triangle's device corners as zeichneDreieck draws it; its
    // number of points (below 3: nothing).
    int dreieckPolygon(const double* gx, const double* gy, POINT* punkte) const;
    void zeichneDreieck(HDC dc, const TBildPunkt (&ecken)[3]);
    int32_t linien_ = 0;
    int32_t dreiecke_ = 0;
    // The painters' welded and sorted copies, kept between passes.
    std::unique_ptr<TMalerVorrat> vorrat_;
    // Buffers the wire frames reuse from body to body.
    std::vector<TGeraetePunkt> geraetePunkte_;
    std::vector<std::vector<POINT>> teile_;
};
