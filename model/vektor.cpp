/*
 * Computes lengths, angles and rotations for 2D and 3D vectors. Laenge turns tiny values into
 * exactly 0, and Normiere and the angle functions build on that. The cosine and sine functions
 * share one limit, below which they return 0 and 1, so degenerate input reads as a right angle.
 * Nothing keeps state, and only the Normiere functions change their argument.
 */
#include "model/vektor.h"

#include <cmath>

// Plain ==, so -0.0 equals 0.0 and NaN equals nothing.
int16_t TVektor::IstGleich(const TVektor& u, const TVektor& v) {
    return u.a == v.a && u.b == v.b && u.c == v.c;
}

int16_t TVektor::IstUngleich(const TVektor& u, const TVektor& v) {
    return !IstGleich(u, v);
}

double TVektor::LaengeQuadrat(const TVektor& v) {
    return v.b * v.b + v.a * v.a + v.c * v.c;
}

double TVektor::Laenge(const TVektor& v) {
    double q = LaengeQuadrat(v);
    // (1e-19, 0, 0) has the square 1e-38, under the limit, and gives 0. NaN fails the comparison
    // and gives 0 too.
    return q > kLaengenGrenze ? std::sqrt(q) : 0.0;
}

void TVektor::Normiere(TVektor& v) {
    double l = Laenge(v);
    // Laenge returns 0 or more than about 3e-19, so this merely tells zero from nonzero.
    if (std::fabs(l) > kLaengenGrenze) {
        v.a /= l;
        v.b /= l;
        v.c /= l;
    } else {
        v = TVektor(1.0, 0.0, 0.0);
    }
}

double TVektor2D::LaengeQuadrat(const TVektor2D& v) {
    return v.b * v.b + v.a * v.a;
}

double TVektor2D::Laenge(const TVektor2D& v) {
    double q = LaengeQuadrat(v);
    return q > kLaengenGrenze ? std::sqrt(q) : 0.0;
}

void TVektor2D::Normiere(TVektor2D& v) {
    double l = Laenge(v);
    if (std::fabs(l) > kLaengenGrenze) {
        v.a /= l;
        v.b /= l;
    } else {
        v = TVektor2D(1.0, 0.0);
    }
}

TVektor Kreuzprodukt(const TVektor& u, const TVektor& v) {
    return {u.b * v.c - u.c * v.b, u.c * v.a - u.a * v.c, u.a * v.b - u.b * v.a};
}

double CosWinkel(const TVektor& u, const TVektor& v) {
    double p = TVektor::Laenge(u) * TVektor::Laenge(v);
    // Short vectors are caught too: lengths 0.003 and 0.003 give 9e-6.
    if (p <= kProduktGrenze) return 0.0;
    return Skalarprodukt(u, v) / p;
}

double SinWinkel(const TVektor& u, const TVektor& v) {
    double p = TVektor::Laenge(u) * TVektor::Laenge(v);
    if (p <= kProduktGrenze) return 1.0;
    // A length has no sign, so the sense of the turn is lost; SinWinkel2D keeps it.
    return TVektor::Laenge(Kreuzprodukt(u, v)) / p;
}

double Winkel(const TVektor& u, const TVektor& v) {
    // The cosine is clamped so that rounding above 1 gives 0 instead of NaN.
    double c = CosWinkel(u, v);
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    double w = std::acos(c);
    return SinWinkel(u, v) < 0.0 ? kZweiPi - w : w;
}

TVektor DrehePunkt(double x, double y, double z, double alpha, double beta, double gamma,
                   const TVektor& zentrum) {
    // About z by gamma
    if (std::fabs(gamma) > kWinkelGrenze) {
        double s = std::sin(gamma), k = std::cos(gamma);
        // Differences are taken before x changes, and each later step uses the turned values: with
        // three angles of pi/2 about the origin, (1, 0, 0) goes to (0, 1, 0), (0, 0, 1) and back
        // to (1, 0, 0).
        double dx = x - zentrum.a, dy = y - zentrum.b;
        x = zentrum.a + dx * k - dy * s;
        y = zentrum.b + dx * s + dy * k;
    }
    // About x by alpha
    if (std::fabs(alpha) > kWinkelGrenze) {
        double s = std::sin(alpha), k = std::cos(alpha);
        double dz = z - zentrum.c, dy = y - zentrum.b;
        z = zentrum.c + dz * k + dy * s;
        y = zentrum.b - dz * s + dy * k;
    }
    // About y by beta
    if (std::fabs(beta) > kWinkelGrenze) {
        double s = std::sin(beta), k = std::cos(beta);
        double dx = x - zentrum.a, dz = z - zentrum.c;
        x = zentrum.a + dx * k + dz * s;
        z = zentrum.c - dx * s + dz * k;
    }
    return {x, y, z};
}

TVektor DrehePunktZ(double x, double y, double z, double cx, double cy, double /*cz*/, double phi) {
    TVektor2D p = DrehePunkt2D(x, y, cx, cy, phi);
    return {p.a, p.b, z};
}

TVektor DrehePunktAchse(const TVektor& p, double phi, int16_t achse, double h,
                        const TVektor& zentrum) {
    if (achse < 1 || achse > 3) return {};
    if (phi == 0.0) return p;
    double s = std::sin(phi), k = std::cos(phi);
    const TVektor& c = zentrum;
    // 1 and 2 turn the same plane in opposite senses: by pi/2 about the origin, (1, 0, 0) goes to
    // (0, 0, 1) with 1 and to (0, 0, -1) with 2.
    switch (achse) {
    case 1:
        return {h + k * (p.a - h) - s * (p.c - c.c), p.b, c.c + s * (p.a - h) + k * (p.c - c.c)};
    case 2:
        return {c.a + s * (p.c - h) + k * (p.a - c.a), p.b, h + k * (p.c - h) - s * (p.a - c.a)};
    case 3:
        return {h + k * (p.a - h) - s * (p.b - c.b), c.b + s * (p.a - h) + k * (p.b - c.b), p.c};
    default:
        return {};
    }
}

int32_t Runde(double x) {
    // The cast below cuts toward zero: -2.5 becomes -3.0 and then -3, 2.4 becomes 2.9 and then 2.
    // The limits are negated comparisons, so NaN gives INT32_MIN and never reaches the cast, where
    // it would be undefined.
    double r = x < 0.0 ? x - 0.5 : x + 0.5;
    // Out-of-range values saturate instead of overflowing.
    if (!(r > -2147483649.0)) return INT32_MIN;
    if (!(r < 2147483648.0)) return INT32_MAX;
    return static_cast<int32_t>(r);
}

double CosWinkel2D(const TVektor2D& p, const TVektor2D& q) {
    double prod = TVektor2D::Laenge(p) * TVektor2D::Laenge(q);
    if (prod <= kProduktGrenze) return 0.0;
    double c = (p.a * q.a + p.b * q.b) / prod;
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    return c;
}

double SinWinkel2D(const TVektor2D& p, const TVektor2D& q) {
    double prod = TVektor2D::Laenge(p) * TVektor2D::Laenge(q);
    if (prod <= kProduktGrenze) return 1.0;
    return (p.a * q.b - p.b * q.a) / prod;
}

double Winkel2D(const TVektor2D& p, const TVektor2D& q) {
    double w = std::acos(CosWinkel2D(p, q));
    // For p = (1, 0) and q = (0, -1) the cosine 0 gives pi/2, and the negative sine turns it into
    // 3 pi/2.
    return SinWinkel2D(p, q) < 0.0 ? kZweiPi - w : w;
}

TVektor2D DrehePunkt2D(double x, double y, double cx, double cy, double phi) {
    // No small-angle limit here, unlike DrehePunkt. (3, 1) about (1, 1) by pi/2 gives (1, 3).
    double dx = x - cx, dy = y - cy;
    double k = std::cos(phi), s = std::sin(phi);
    return {cx + k * dx - s * dy, cy + s * dx + k * dy};
}
