#pragma once
// Value types of all geometry: 3D and 2D vectors, segments and lines, and the free functions
// for lengths, normalising, cross products, angles and turning points about a centre.

#include <cstdint>

// Squared lengths at or below this count as zero length.
inline constexpr double kLaengenGrenze = 1e-37;
// A product of two lengths at or below this makes an angle question degenerate.
inline constexpr double kProduktGrenze = 1e-5;
// Rotation angles whose absolute value is at or below this are skipped.
inline constexpr double kWinkelGrenze = 1e-5;
inline constexpr double kZweiPi = 6.283185307179586;

// A 3D vector: point, direction or RGB colour (a, b, c = x, y, z or red, green, blue).
struct TVektor {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;

    TVektor() = default;
    TVektor(double x, double y, double z) : a(x), b(y), c(z) {}

    // Exact component equality, no tolerance.
    static int16_t IstGleich(const TVektor& u, const TVektor& v);
    static int16_t IstUngleich(const TVektor& u, const TVektor& v);
    static double LaengeQuadrat(const TVektor& v);
    // 0 when the squared length is at most kLaengenGrenze.
    static double Laenge(const TVektor& v);
    // Unit length; a vector of (near) zero length becomes (1, 0, 0).
    static void Normiere(TVektor& v);

    // Member shorthands for the static operations above.
    double LaengeQuadrat() const { return LaengeQuadrat(*this); }
    double Laenge() const { return Laenge(*this); }
    void Normiere() { Normiere(*this); }

    TVektor operator+(const TVektor& o) const { return {a + o.a, b + o.b, c + o.c}; }
    TVektor operator-(const TVektor& o) const { return {a - o.a, b - o.b, c - o.c}; }
    TVektor operator-() const { return {-a, -b, -c}; }
    TVektor operator*(double s) const { return {a * s, b * s, c * s}; }
    TVektor operator/(double s) const { return {a / s, b / s, c / s}; }
    TVektor& operator+=(const TVektor& o) {
        a += o.a;
        b += o.b;
        c += o.c;
        return *this;
    }
    TVektor& operator-=(const TVektor& o) {
        a -= o.a;
        b -= o.b;
        c -= o.c;
        return *this;
    }
};

inline TVektor operator*(double s, const TVektor& v) {
    return v * s;
}
inline double Skalarprodukt(const TVektor& u, const TVektor& v) {
    return u.a * v.a + u.b * v.b + u.c * v.c;
}

// A 2D point or vector (a, b = x, y).
struct TVektor2D {
    double a = 0.0;
    double b = 0.0;

    TVektor2D() = default;
    TVektor2D(double x, double y) : a(x), b(y) {}
    TVektor2D(int16_t x, int16_t y) : a(x), b(y) {}

    static double LaengeQuadrat(const TVektor2D& v);
    static double Laenge(const TVektor2D& v);
    // Unit length; a vector of (near) zero length becomes (1, 0).
    static void Normiere(TVektor2D& v);

    double LaengeQuadrat() const { return LaengeQuadrat(*this); }
    double Laenge() const { return Laenge(*this); }
    void Normiere() { Normiere(*this); }
};

// A line segment from start to end.
struct TStrecke {
    TVektor start;
    TVektor ende;

    TStrecke() = default;
    TStrecke(const TVektor& s, const TVektor& e) : start(s), ende(e) {}
};

// A straight line through a point along a direction (not normalised).
struct TGerade {
    TVektor punkt;
    TVektor richtung{1.0, 0.0, 0.0};

    TGerade() = default;
    TGerade(const TVektor& p, const TVektor& r) : punkt(p), richtung(r) {}
    TGerade(double px, double py, double pz, double rx, double ry, double rz)
        : punkt(px, py, pz), richtung(rx, ry, rz) {}
};

TVektor Kreuzprodukt(const TVektor& u, const TVektor& v);
// Cosine of the angle between u and v, 0 when the product of the lengths is at most 1e-5; not
// clamped.
double CosWinkel(const TVektor& u, const TVektor& v);
// |u x v| / (|u| |v|), 1 when the product of the lengths is at most 1e-5.
double SinWinkel(const TVektor& u, const TVektor& v);
// Angle between u and v in [0, pi].
double Winkel(const TVektor& u, const TVektor& v);

// Turns (x, y, z) about the centre: first about z by gamma, then about x by alpha, then about y
// by beta; each step right-handed and skipped when its angle is at most 1e-5 in magnitude.
TVektor DrehePunkt(double x, double y, double z, double alpha, double beta, double gamma,
                   const TVektor& zentrum);
// (x, y) turned about (cx, cy) by phi as DrehePunkt2D; z stays, cz is ignored.
TVektor DrehePunktZ(double x, double y, double z, double cx, double cy, double cz, double phi);
// Turn in one coordinate plane: achse 1 x-z plane about x = h, z = C.c; 2 z-x plane about
// z = h, x = C.a; 3 x-y plane about x = h, y = C.b; any other plane number gives (0, 0, 0).
TVektor DrehePunktAchse(const TVektor& p, double phi, int16_t achse, double h,
                        const TVektor& zentrum);
// Rounds half away from zero.
int32_t Runde(double x);

// Cosine clamped to [-1, 1]; 0 for degenerate input.
double CosWinkel2D(const TVektor2D& p, const TVektor2D& q);
// Signed sine, positive when q lies counter-clockwise of p; 1 for degenerate input.
double SinWinkel2D(const TVektor2D& p, const TVektor2D& q);
// Counter-clockwise angle from p to q in [0, 2 pi).
double Winkel2D(const TVektor2D& p, const TVektor2D& q);
TVektor2D DrehePunkt2D(double x, double y, double cx, double cy, double phi);
