/*
 * Intersects a ray with the plane of a triangle, then decides in a flat projection whether the hit
 * lies inside, and resets the record that receives the result.
 */
#include "model/strahl.h"

#include <cmath>

#include "model/netz.h"

void TTreffer::Reset() {
    distance = 0.0;
    body = nullptr;
    mesh = nullptr;
    triangle = nullptr;
    normalValid = 0;
    mirrorWeight = TVektor(1, 1, 1);
    transparencyWeight = TVektor(1, 1, 1);
}

int16_t DreieckSchnitt(const TStrahl& strahl, const TNetzDreieck& dreieck, TTreffer& treffer) {
    constexpr double eps = 1e-5;
    const TVektor& o = strahl.start;
    const TVektor& d = strahl.direction;
    const TVektor& n = dreieck.normale;
    const TVektor& p0 = dreieck.eckeA->position;
    const TVektor& p1 = dreieck.eckeB->position;
    const TVektor& p2 = dreieck.eckeC->position;

    double den = Skalarprodukt(d, n);
    // Written as a negated comparison so that NaN is rejected too.
    if (!(std::fabs(den) > eps)) return 0;
    double t = Skalarprodukt(p0 - o, n) / den;
    treffer.distance = t;
    if (!(t > eps)) return 0;
    TVektor h = o + d * t;

    // Projection plane: the first of xy, yz, xz whose determinant exceeds the tolerance
    TVektor e1 = p1 - p0, e2 = p2 - p0;
    // With edges (1, 0, 0) and (0, 0, 1) the first two determinants are 0 and the third is 1, so x
    // and z are used.
    TVektor q = h - p0;
    double det = e1.a * e2.b - e1.b * e2.a;
    double qp = q.a, qq = q.b, e1p = e1.a, e1q = e1.b, e2p = e2.a, e2q = e2.b;
    if (!(std::fabs(det) > eps)) {
        det = e1.b * e2.c - e1.c * e2.b;
        qp = q.b, qq = q.c, e1p = e1.b, e1q = e1.c, e2p = e2.b, e2q = e2.c;
        if (!(std::fabs(det) > eps)) {
            det = e1.a * e2.c - e1.c * e2.a;
            qp = q.a, qq = q.c, e1p = e1.a, e1q = e1.c, e2p = e2.a, e2q = e2.c;
            if (!(std::fabs(det) > eps)) return 0;
        }
    }
    // Cramer's rule gives the shares of e1 and e2 in q; 0.75 and 0.75 pass singly, but their sum
    // 1.5 is outside.
    double alpha = (qp * e2q - qq * e2p) / det;
    double beta = (e1p * qq - e1q * qp) / det;
    if (alpha >= 0.0 && alpha <= 1.0 && beta >= 0.0 && beta <= 1.0 && alpha + beta <= 1.0) {
        treffer.point = h;
        return 1;
    }
    return 0;
}
