#pragma once
// Checks of closed meshes shared by the generator tests: signed volume, the vector area and
// the count of directed edges.

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "model/netzkoerper.h"

namespace mesh_test {

// Volume by the divergence theorem, once per axis (they agree for a closed surface).
struct Volumen {
    double x = 0, y = 0, z = 0;
    TVektor vektorFlaeche; // sum of area vectors: zero for a closed surface
    double flaeche = 0;
    int dreiecke = 0;
};

inline Volumen MissVolumen(const TNetzKoerper& k) {
    Volumen v;
    for (TNetz* n = k.netze; n; n = n->Naechstes())
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
            const TVektor& a = d->eckeA->position;
            const TVektor& b = d->eckeB->position;
            const TVektor& c = d->eckeC->position;
            TVektor f = Kreuzprodukt(b - a, c - a) * 0.5;
            TVektor m = (a + b + c) / 3.0;
            v.x += m.a * f.a;
            v.y += m.b * f.b;
            v.z += m.c * f.c;
            v.vektorFlaeche += f;
            v.flaeche += f.Laenge();
            ++v.dreiecke;
        }
    return v;
}

// Points by their exact position: the meshes of one body share positions exactly.
using Punkt = std::tuple<double, double, double>;
inline Punkt Schluessel(const TVektor& p) {
    return {p.a, p.b, p.c};
}

// Every directed edge of the body's triangles (by position) once, with its reverse once: a
// closed, consistently oriented surface without T-junctions.
inline bool KantenPaarig(const TNetzKoerper& k, int* fehler = nullptr) {
    std::map<std::pair<Punkt, Punkt>, int> kanten;
    for (TNetz* n = k.netze; n; n = n->Naechstes())
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
            const TVektor* p[3] = {&d->eckeA->position, &d->eckeB->position, &d->eckeC->position};
            for (int i = 0; i < 3; ++i)
                ++kanten[{Schluessel(*p[i]), Schluessel(*p[(i + 1) % 3])}];
        }
    int falsch = 0;
    for (const auto& [kante, zahl] : kanten) {
        auto gegen = kanten.find({kante.second, kante.first});
        if (zahl != 1 || gegen == kanten.end() || gegen->second != 1) ++falsch;
    }
    if (fehler) *fehler = falsch;
    return falsch == 0 && !kanten.empty();
}

} // namespace mesh_test
