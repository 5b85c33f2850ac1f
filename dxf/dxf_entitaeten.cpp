// The ENTITIES section and the simple entities: LINE, ARC and CIRCLE (walls when they have a
// thickness), 3DFACE, SOLID and TRACE (faces, prisms with a thickness), and the arbitrary-axis
// step that maps object coordinates to world coordinates.
#include <cmath>
#include <vector>

#include "dxf/dxf_bloecke.h"
#include "dxf/dxf_import.h"
#include "model/netz.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kAchsenGrenze = 1.0 / 64.0;

bool Gleich(const TVektor& p, const TVektor& q) {
    return std::fabs(p.a - q.a) <= 1e-5 && std::fabs(p.b - q.b) <= 1e-5 &&
           std::fabs(p.c - q.c) <= 1e-5;
}

} // namespace

void OcsAchsen(const TVektor& n, TVektor& ax, TVektor& ay) {
    const TVektor wy(0, 1, 0), wz(0, 0, 1);
    ax = std::fabs(n.a) < kAchsenGrenze && std::fabs(n.b) < kAchsenGrenze ? Kreuzprodukt(wy, n)
                                                                          : Kreuzprodukt(wz, n);
    TVektor::Normiere(ax);
    ay = Kreuzprodukt(n, ax);
    TVektor::Normiere(ay);
}

void ApplyOcs(TNetz* netz, TVektor n) {
    if (!netz) return;
    if (!(TVektor::LaengeQuadrat(n) > kLaengenGrenze)) n = TVektor(0, 0, 1);
    TVektor::Normiere(n);
    TVektor ax, ay;
    OcsAchsen(n, ax, ay);
    for (TNetzPunkt* p = netz->punkte; p; p = p->Naechster()) {
        const TVektor v = p->position;
        p->position = ax * v.a + ay * v.b + n * v.c;
    }
    netz->SetDirty();
}

int16_t QuadIsSplittable(const TVektor& p1, const TVektor& p2, const TVektor& p3,
                         const TVektor& p4) {
    const TVektor* ecke[4] = {&p1, &p2, &p3, &p4};
    for (int i = 0; i < 4; ++i) {
        const TVektor& b = *ecke[i];
        const TVektor u = *ecke[(i + 1) % 4] - b, v = *ecke[(i + 2) % 4] - b,
                      w = *ecke[(i + 3) % 4] - b;
        if (Skalarprodukt(Kreuzprodukt(u, v), Kreuzprodukt(v, w)) > 0) return 1;
    }
    return 0;
}

// The groups the simple entities read.
struct TDxfEntitaet {
    std::string layer;
    bool hatLayer = false;
    TVektor p[4];
    double radius = 0.0, start = 0.0, ende = 0.0, hoehe = 0.0, dicke = 0.0;
    TVektor extrusion{0, 0, 1};
    bool extrusionGegeben = false;

    // The extrusion direction at unit length; a zero one is (0, 0, 1).
    TVektor Richtung() const {
        TVektor n = extrusion;
        if (!(TVektor::LaengeQuadrat(n) > kLaengenGrenze)) return {0, 0, 1};
        TVektor::Normiere(n);
        return n;
    }
};

struct TDxfLeser {
    // Reads the entity's pairs up to the next code-0 pair (left current).
    static int16_t Lies(TDxfImport& im, TDxfEntitaet& e) {
        for (;;) {
            if (!im.LesePaar()) return 0;
            const int c = im.code_;
            if (c == 0) return 1;
            if (c == 8) {
                e.layer = im.wert_;
                e.hatLayer = true;
            } else if (c >= 10 && c <= 13) {
                e.p[c - 10].a = im.Zahl();
            } else if (c >= 20 && c <= 23) {
                e.p[c - 20].b = im.Zahl();
            } else if (c >= 30 && c <= 33) {
                e.p[c - 30].c = im.Zahl();
            } else if (c == 38) {
                e.hoehe = im.Zahl();
            } else if (c == 39) {
                e.dicke = im.Zahl();
            } else if (c == 40) {
                e.radius = im.Zahl();
            } else if (c == 50) {
                e.start = im.Zahl();
            } else if (c == 51) {
                e.ende = im.Zahl();
            } else if (c == 210 || c == 220 || c == 230) {
                (c == 210 ? e.extrusion.a : c == 220 ? e.extrusion.b : e.extrusion.c) = im.Zahl();
                e.extrusionGegeben = true;
            }
        }
    }
};

int16_t TDxfImport::ReadEntities() {
    if (!LesePaar()) return 0;
    for (;;) {
        if (Ist("ENDSEC")) return 1;
        if (code_ != 0) {
            if (!LesePaar()) return 0;
            continue;
        }
        if (!ReadEntity(nullptr)) return 0;
    }
}

int16_t TDxfImport::ReadEntity(TDxfBlock* block) {
    if (IstWert("POLYLINE")) return ReadPolylineEntity(block);
    if (IstWert("3DFACE")) return ReadFaceEntity(block, 2);
    if (IstWert("LINE")) return ReadLineEntity(block);
    if (IstWert("SOLID")) return ReadFaceEntity(block, 1);
    if (IstWert("ARC")) return ReadArcEntity(block, false);
    if (IstWert("TRACE")) return ReadFaceEntity(block, 3);
    if (IstWert("INSERT")) return ReadInsert(block);
    if (IstWert("CIRCLE")) return ReadArcEntity(block, true);
    // TEXT, ATTDEF, ATTRIB, VIEWPORT, DIMENSION, VERTEX, SEQEND, POINT and every other kind
    // add nothing.
    return BisCodeNull();
}

int16_t TDxfImport::ReadLineEntity(TDxfBlock* block) {
    TDxfEntitaet e;
    if (!TDxfLeser::Lies(*this, e)) return 0;
    if (e.dicke == 0.0) return 1;
    // The elevation is the z of both points.
    TVektor s = e.p[0], z = e.p[1];
    s.c += e.hoehe;
    z.c += e.hoehe;
    const TVektor d = e.Richtung() * e.dicke;
    Viereck(ZielNetz(block, e.layer, e.hatLayer), s, z, z + d, s + d, 0);
    return !fehler;
}

int16_t TDxfImport::ReadArcEntity(TDxfBlock* block, bool kreis) {
    TDxfEntitaet e;
    if (!TDxfLeser::Lies(*this, e)) return 0;
    if (e.dicke == 0.0) return 1;
    double start = 0.0, step = kPi / 8;
    if (!kreis) {
        // An arc runs counter-clockwise from start to end; an end below the start passes 0.
        double ende = e.ende;
        if (!(ende > e.start)) ende += 360.0;
        if (!(ende > e.start)) return 1;
        start = e.start * kPi / 180.0;
        step = (ende * kPi / 180.0 - start) / 16;
    }
    // The elevation is the object system's z of the centre.
    const TVektor m(e.p[0].a, e.p[0].b, e.p[0].c + e.hoehe);
    const TVektor t(0, 0, e.dicke);
    TNetz schmier;
    TVektor p = m + TVektor(std::cos(start), std::sin(start), 0) * e.radius;
    for (int k = 1; k <= 16 && !fehler; ++k) {
        const double a = start + k * step;
        const TVektor q = m + TVektor(std::cos(a), std::sin(a), 0) * e.radius;
        Viereck(&schmier, p, q, q + t, p + t, 0);
        p = q;
    }
    if (e.extrusionGegeben) ApplyOcs(&schmier, e.extrusion);
    KopiereDreiecke(&schmier, ZielNetz(block, e.layer, e.hatLayer));
    return !fehler;
}

int16_t TDxfImport::ReadFaceEntity(TDxfBlock* block, int art) {
    TDxfEntitaet e;
    if (!TDxfLeser::Lies(*this, e)) return 0;
    TVektor p1 = e.p[0], p2 = e.p[1], p3 = e.p[2], p4 = e.p[3];
    for (TVektor* p : {&p1, &p2, &p3, &p4})
        p->c += e.hoehe;
    // A repeated corner makes a triangle of the other three, in their order; only a real
    // quadrilateral is reordered so that it can be split.
    std::vector<TVektor> ecken;
    if (Gleich(p4, p3) || Gleich(p4, p2) || Gleich(p4, p1)) {
        ecken = {p1, p2, p3};
    } else if (Gleich(p3, p2) || Gleich(p3, p1)) {
        ecken = {p1, p2, p4};
    } else if (Gleich(p2, p1)) {
        ecken = {p1, p3, p4};
    } else {
        if (!QuadIsSplittable(p1, p2, p3, p4)) {
            if (QuadIsSplittable(p2, p1, p3, p4))
                std::swap(p1, p2);
            else
                std::swap(p1, p4);
        }
        ecken = {p1, p2, p3, p4};
    }
    TNetz schmier;
    if (ecken.size() == 3)
        Dreieck(&schmier, ecken[0], ecken[1], ecken[2], 0);
    else
        Viereck(&schmier, ecken[0], ecken[1], ecken[2], ecken[3], 0);
    if (e.dicke != 0.0) {
        // The top faces the other way; one wall along every edge.
        const TVektor t(0, 0, e.dicke);
        const std::size_t n = ecken.size();
        if (n == 3)
            Dreieck(&schmier, ecken[0] + t, ecken[2] + t, ecken[1] + t, 0);
        else
            Viereck(&schmier, ecken[0] + t, ecken[3] + t, ecken[2] + t, ecken[1] + t, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const TVektor& a = ecken[(i + 1) % n];
            const TVektor& b = ecken[(i + 2) % n];
            Viereck(&schmier, a, a + t, b + t, b, 0);
        }
    }
    // 3DFACE corners are world coordinates; SOLID and TRACE lie in their object system.
    if (art != 2 && e.extrusionGegeben) ApplyOcs(&schmier, e.extrusion);
    KopiereDreiecke(&schmier, ZielNetz(block, e.layer, e.hatLayer));
    return !fehler;
}
