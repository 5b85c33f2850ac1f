#pragma once
// Test helper: the corners of a body's triangles, to compare bodies triangle by triangle.

#include <array>
#include <cstddef>
#include <vector>

#include "model/netz.h"
#include "model/netzkoerper.h"

using DreieckListe = std::vector<std::array<TVektor, 3>>;

// The corners of every triangle of the body, mesh after mesh, in list order.
inline DreieckListe Dreiecke(const TNetzKoerper& k) {
    DreieckListe d;
    for (TNetz* n = k.netze; n; n = n->Naechstes())
        for (TNetzDreieck* t = n->dreiecke; t; t = t->Naechster())
            d.push_back({t->eckeA->position, t->eckeB->position, t->eckeC->position});
    return d;
}

// The same triangles in the same order, corner for corner to the bit.
inline bool Gleich(const DreieckListe& a, const DreieckListe& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int e = 0; e < 3; ++e)
            if (a[i][e].a != b[i][e].a || a[i][e].b != b[i][e].b || a[i][e].c != b[i][e].c)
                return false;
    return true;
}
