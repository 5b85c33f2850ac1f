/*
 * Samples a surface over a grid of two parameters and turns it into a mesh while the constructor
 * runs. Each grid point goes through Flaechenpunkt, which picks the surface kind and evaluates the
 * caller's formulas through Werte; the result is scaled and limited before it enters the mesh. The
 * tube kind carries letzteNormale from one point to the next, so its points must be computed in
 * grid order.
 */
#include "generators/funktionskoerper.h"

#include <algorithm>
#include <cmath>

#include "generators/formel.h"
#include "generators/grundkoerper.h"
#include "generators/netz_teilung.h"

double Werte(TFormelParser* formel, double a, double b, double c, double d) {
    if (!formel) return 0.0;
    int16_t ok = 0;
    double wert = formel->Auswerten(a, b, c, d, ok);
    return ok ? wert : 0.0;
}

namespace {

// The finite test must come first: std::clamp would hand a NaN straight through, and an infinity
// becomes 0 here, not 15000.
double Begrenze(double wert) {
    if (!std::isfinite(wert)) return 0.0;
    return std::clamp(wert, -kFunktionKoordinateMax, kFunktionKoordinateMax);
}

} // namespace

TFunktionsKoerper::TFunktionsKoerper(double start1, double ende1, double start2, double ende2,
                                     int16_t schritte1, int16_t schritte2, double skalierung,
                                     int16_t art, TFormelParser* f, TFormelParser* x,
                                     TFormelParser* y, TFormelParser* z)
    : formelF(f), formelX(x), formelY(y), formelZ(z) {
    auto* netz = new TNetz();
    AddNetz(netz);
    const int nu = std::clamp<int>(schritte1, 1, kFunktionSchritteMax);
    const int nv = std::clamp<int>(schritte2, 1, kFunktionSchritteMax);
    const double du = (ende1 - start1) / nu;
    const double dv = (ende2 - start2) / nv;
    // Row by row, v outer: the tube's frame depends on this order.
    ErzeugeParameterGitter(*netz, nu, nv, [&](int i, int j) {
        TVektor p = Flaechenpunkt(start1 + i * du, start2 + j * dv, art);
        return TVektor(Begrenze(p.a * skalierung), Begrenze(p.b * skalierung),
                       Begrenze(p.c * skalierung));
    });
    TeileGrosseNetze(*this);
    SetGeaendert();
    // The caller may destroy its compilers after construction. With null pointers, later calls of
    // Flaechenpunkt read every formula as 0 instead of using dead objects.
    formelF = formelX = formelY = formelZ = nullptr;
}

TVektor TFunktionsKoerper::Kurvenpunkt(double s) {
    return TVektor(Werte(formelX, s, 0, 0, 0), Werte(formelY, s, 0, 0, 0),
                   Werte(formelZ, s, 0, 0, 0));
}

TVektor TFunktionsKoerper::Rohrpunkt(double s, double w) {
    const double h = 0.001;
    double r = Werte(formelF, s, w, 0, 0);
    TVektor k0 = Kurvenpunkt(s), kp = Kurvenpunkt(s + h), km = Kurvenpunkt(s - h);
    TVektor kpp = Kurvenpunkt(s + 2 * h), kmm = Kurvenpunkt(s - 2 * h);
    // Central differences around s: 0.002 is 2h for the first derivative, and 4e-06 is (2h)^2 for
    // the second, whose samples lie 2h apart.
    TVektor t = (kp - km) / 0.002;
    TVektor a = (kpp - k0 * 2.0 + kmm) / 4e-06;
    TVektor tn = t;
    TVektor::Normiere(tn);
    // A straight piece of curve: any direction across the tangent will do.
    if (TVektor::Laenge(a) < 1e-5)
        a = std::fabs(Skalarprodukt(tn, TVektor(1, 0, 0))) < 0.9 ? TVektor(1, 0, 0)
                                                                 : TVektor(0, 1, 0);
    TVektor n1 = Kreuzprodukt(t, a);
    TVektor::Normiere(n1);
    // Where the curve's bending changes sides, the cross product reverses; turning it back towards
    // the previous normal keeps the tube from twisting by half a turn between neighbouring points.
    if (Skalarprodukt(n1, letzteNormale) < -1e-5) n1 = n1 * -1.0;
    letzteNormale = n1;
    TVektor n2 = Kreuzprodukt(n1, tn);
    return k0 + (n1 * std::cos(w) + n2 * std::sin(w)) * r;
}

TVektor TFunktionsKoerper::Flaechenpunkt(double u, double v, int16_t art) {
    switch (art) {
    case kFlaecheKartesisch: {
        double x = u, z = v;
        double r = std::sqrt(x * x + z * z);
        double w = 0.0;
        // acos covers only 0 to pi, so points with z <= 0 take the mirrored angle: x = 0, z = -1
        // gives 2*pi - pi/2 = 3*pi/2. The test on r avoids dividing by 0 at the origin.
        if (r > 1e-37) w = z > 0 ? std::acos(x / r) : 2 * kKreiszahl - std::acos(x / r);
        return TVektor(x, Werte(formelF, x, z, r, w), z);
    }
    case kFlaechePolar: {
        double f = Werte(formelF, u, v, 0, 0);
        return TVektor(f * std::cos(v) * std::sin(u), f * std::sin(v),
                       f * std::cos(v) * std::cos(u));
    }
    case kFlaecheRaumkurve:
        return Rohrpunkt(u, v);
    case kFlaecheFrei: {
        // F sees the distance of (u, v) from the origin as r.
        double f = Werte(formelF, u, v, std::sqrt(u * u + v * v), 0);
        // F is evaluated first because its value is the third argument of x, y and z.
        return TVektor(Werte(formelX, u, v, f, 0), Werte(formelY, u, v, f, 0),
                       Werte(formelZ, u, v, f, 0));
    }
    case kFlaecheSchnecke: {
        double at = std::atan(v);
        double k = 2.0 / (1.0 + at * at);
        double m = k * at;
        double R = 2.0 * u * std::sqrt(k * k + m * m);
        return TVektor(R * std::cos(v) * std::cos(u), R * std::sin(v) + 12.0 * u,
                       R * std::cos(v) * std::sin(u));
    }
    default:
        return TVektor(0, 0, 0);
    }
}
