#pragma once
// The sweep body: cross-section curves (support splines hung on points of a 3D path) are
// interpolated along the path, turned by a twist spline and placed in the path's moving
// frame; the surface is triangulated on a regular grid of the two curve parameters. Its grid
// dialog "SOR_GENERIERUNG" edits the two step counts and the keep flag.

#include <cstdint>

#include "dialogs/wert_regler.h"
#include "model/netzkoerper.h"
#include "model/spline.h"

class TSORKoerper : public TNetzKoerper {
public:
    // The default body: a path of two points bent by their handles, no support spline.
    TSORKoerper();
    // Frees the path with its support splines, and the scale and twist splines.
    ~TSORKoerper() override;

    // Replaces the mesh by the swept surface: up to 200 steps along the path and across.
    void Erzeuge(int16_t pfadSchritte, int16_t querSchritte);
    // The surface point at cross-section parameter s and path parameter t (both 0..1).
    TVektor Flaechenpunkt(double s, double t);
    // Updates the path and the support splines, and builds the scale and twist splines when
    // they are missing.
    void Vorbereiten();

    TSpline3D* pfad = nullptr;       // owned; its points are TSplinePunkt3D
    TSpline2D* skalierung = nullptr; // owned
    TSpline2D* verdrehung = nullptr; // owned
    int16_t letztenBeibehalten = 0;

private:
    TSpline2D* ErzeugeHilfsspline(double y, TKurvenPunkt2D* TSplinePunkt3D::*verweis);
};

class TSORDialog : public TDialog {
public:
    TSORDialog(TWindowsObject* parent, int16_t& gesamtSchritte, int16_t& stuetzSchritte,
               int16_t& letztenBeibehalten, TModule* module = nullptr);
    void SetupWindow() override;
    void Ok(RTMessage msg) override;

    int16_t& Gesamt;
    int16_t& Stuetz;
    int16_t& Behalten;
    TWertRegler GesamtRegler;
    TWertRegler StuetzRegler;
    TCheckBox* BehaltenKnopf;
};
