#pragma once
// The function body: a mesh sampled from a surface point function over a grid of two
// parameters (u, v): a height field over x and z, a spherical surface, a tube around a space
// curve, a freely defined surface or the built-in snail. Afterwards it is a plain mesh body.

#include <cstdint>

#include "model/netzkoerper.h"

class TFormelParser;

// Surface kinds: the dialog's types 0 to 3 and the snail of the new-body dialog.
inline constexpr int16_t kFlaecheKartesisch = 0;
inline constexpr int16_t kFlaechePolar = 1;
inline constexpr int16_t kFlaecheRaumkurve = 2;
inline constexpr int16_t kFlaecheFrei = 3;
inline constexpr int16_t kFlaecheSchnecke = 10;
// Largest step count per parameter, and the largest coordinate.
inline constexpr int16_t kFunktionSchritteMax = 249;
inline constexpr double kFunktionKoordinateMax = 15000.0;

class TFunktionsKoerper : public TNetzKoerper {
public:
    // u from start1 to end1 in steps1 steps, v from start2 to end2 in steps2 steps (each
    // taken as 1 to 249); every coordinate is scaled, then clamped to +-15000. The compilers
    // stay the caller's and are used only while the constructor runs.
    TFunktionsKoerper(double start1, double ende1, double start2, double ende2, int16_t schritte1,
                      int16_t schritte2, double skalierung, int16_t art, TFormelParser* f,
                      TFormelParser* x, TFormelParser* y, TFormelParser* z);
    ~TFunktionsKoerper() override = default;

    // The surface point before scaling; a failed evaluation counts as 0.
    TVektor Flaechenpunkt(double u, double v, int16_t art);
    // The space curve (x(s), y(s), z(s)) of the tube.
    TVektor Kurvenpunkt(double s);

    TFormelParser* formelF = nullptr;
    TFormelParser* formelX = nullptr;
    TFormelParser* formelY = nullptr;
    TFormelParser* formelZ = nullptr;
    TVektor letzteNormale; // tube only: the previous point's first frame vector

private:
    TVektor Rohrpunkt(double s, double w);
};

// A formula's value, 0 when there is no compiler or the evaluation failed.
double Werte(TFormelParser* formel, double a, double b, double c, double d);
