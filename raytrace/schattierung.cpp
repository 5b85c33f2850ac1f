/*
 * Computes one colour for a whole triangle from its centre, its normal, the material channels, the
 * lights and the ambient light. Each switched-on light can add a diffuse share, from its angle to
 * the normal, and a highlight share, from the angle between the mirrored light direction and the
 * view. The sum is limited to 0..1 only at the regular end; the two early returns hand back what
 * has been gathered so far.
 */
#include "raytrace/schattierung.h"

#include <cmath>

#include "model/material.h"
#include "model/netz.h"
#include "model/szene.h"

void ReflectVector(const TVektor& n, const TVektor& l, TVektor& r) {
    double d = Skalarprodukt(l, n);
    // The right side is complete before r is assigned, which lets r and l be the same vector.
    r = TVektor(2.0 * d * n.a - l.a, 2.0 * d * n.b - l.b, 2.0 * d * n.c - l.c);
}

namespace {

bool IstNull(const TVektor& v) {
    constexpr double eps = 1e-5;
    return std::fabs(v.a) <= eps && std::fabs(v.b) <= eps && std::fabs(v.c) <= eps;
}

double Begrenze(double x) {
    return x < 0.0 ? 0.0 : x > 1.0 ? 1.0 : x;
}

} // namespace

TVektor ShadeTriangle(TSzene& szene, TNetz& netz, TNetzDreieck& dreieck) {
    const TMaterial& m = *netz.material;
    TVektor acc;
    if (m.kanal[kKanalEigenfarbe].aktiv) acc = m.kanal[kKanalEigenfarbe].farbe;

    TVektor c = (dreieck.eckeA->position + dreieck.eckeB->position + dreieck.eckeC->position) / 3.0;
    const TVektor& n = dreieck.normale;
    TVektor v = c - szene.kamera.GetKameraposition();
    if (IstNull(v)) return acc;

    const bool diffusAn = m.kanal[kKanalDiffus].aktiv != 0;
    const bool glanzAn = m.kanal[kKanalFokus].aktiv && m.kanal[kKanalSpecular].aktiv;
    const TVektor& d = m.kanal[kKanalDiffus].farbe;
    const TVektor& sp = m.kanal[kKanalSpecular].farbe;
    const TVektor& f = m.kanal[kKanalFokus].farbe;
    TVektor w = -v;
    w.Normiere();

    for (TKoerper* l = szene.lichter; l; l = l->Naechster()) {
        if (!l->IstLichtAn()) continue;
        TVektor ld = l->GetPosition() - c;
        // A light at the centre has no direction, so the function ends here, without further
        // lights, ambient light or limiting.
        if (IstNull(ld)) return acc;
        ld.Normiere();
        TVektor r;
        ReflectVector(n, ld, r);
        r.Normiere();
        double cd = 0.0;
        if (diffusAn) {
            cd = Skalarprodukt(n, ld) / std::sqrt(Skalarprodukt(n, n) * Skalarprodukt(ld, ld));
            // The negated comparison also turns NaN into 0, such as 0/0 from a zero normal.
            if (!(cd > 0.0)) cd = 0.0;
        }
        double cr = 0.0;
        if (glanzAn) {
            cr = Skalarprodukt(r, w) / std::sqrt(Skalarprodukt(r, r) * Skalarprodukt(w, w));
            if (!(cr > 0.0)) cr = 0.0;
        }
        TVektor lc = l->GetLichtfarbe();
        if (glanzAn) {
            // The added 0.1 keeps the exponent above zero when the focus is 0: pow(0, 0) would be
            // 1 and give a full highlight where cr is 0.
            double g[3] = {std::pow(cr, f.a + 0.1) * sp.a, std::pow(cr, f.b + 0.1) * sp.b,
                           std::pow(cr, f.c + 0.1) * sp.c};
            if (diffusAn) {
                g[0] += d.a * cd;
                g[1] += d.b * cd;
                g[2] += d.c * cd;
            }
            acc += TVektor(g[0] * lc.a, g[1] * lc.b, g[2] * lc.c);
        } else if (diffusAn) {
            acc += TVektor(d.a * cd * lc.a, d.b * cd * lc.b, d.c * cd * lc.c);
        }
    }
    if (diffusAn)
        acc += TVektor(szene.ambient.a * d.a, szene.ambient.b * d.b, szene.ambient.c * d.c);
    return {Begrenze(acc.a), Begrenze(acc.b), Begrenze(acc.c)};
}
