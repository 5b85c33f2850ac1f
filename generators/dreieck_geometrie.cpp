// Triangle tests shared by the mesh operations.
#include "generators/dreieck_geometrie.h"

#include <algorithm>
#include <cmath>

#include "model/netz.h"

void DreieckGrenzen(const TNetzDreieck& d, double min[3], double max[3]) {
    const TVektor& a = d.eckeA->position;
    const TVektor& b = d.eckeB->position;
    const TVektor& c = d.eckeC->position;
    min[0] = std::min({a.a, b.a, c.a});
    min[1] = std::min({a.b, b.b, c.b});
    min[2] = std::min({a.c, b.c, c.c});
    max[0] = std::max({a.a, b.a, c.a});
    max[1] = std::max({a.b, b.b, c.b});
    max[2] = std::max({a.c, b.c, c.c});
}

TBox DreieckBox(const TNetzDreieck& d) {
    double mn[3], mx[3];
    DreieckGrenzen(d, mn, mx);
    return TBox{TVektor(mn[0], mn[1], mn[2]), TVektor(mx[0], mx[1], mx[2])};
}

// Compares the gap between the boxes on each axis: with max1 at 1.0, a min2 of 1.005 still counts
// as overlapping, while 1.02 leaves a gap of 0.02 and gives 0.
int16_t GrenzenUeberlappen(const double min1[3], const double max1[3], const double min2[3],
                           const double max2[3]) {
    for (int i = 0; i < 3; ++i)
        if (min1[i] - max2[i] > 0.01 || min2[i] - max1[i] > 0.01) return 0;
    return 1;
}

int16_t StreckenUeberlappen(const TVektor& a1, const TVektor& a2, const TVektor& b1,
                            const TVektor& b2) {
    TVektor d = a2 - a1;
    double dx = std::fabs(d.a), dy = std::fabs(d.b), dz = std::fabs(d.c);
    // A segment this short has no usable direction, and the division by k(d) below would blow up.
    if (dx < 1e-5 && dy < 1e-5 && dz < 1e-5) return 0;
    // The longest axis of a1-a2 keeps that divisor as large as possible; on a tie with the third
    // axis, the third is taken.
    int achse = dx > dy ? 0 : 1;
    double da = achse == 0 ? dx : dy;
    if (!(da > dz)) achse = 2;
    auto k = [achse](const TVektor& v) { return achse == 0 ? v.a : achse == 1 ? v.b : v.c; };
    double t1 = (k(b1) - k(a1)) / k(d);
    double t2 = (k(b2) - k(a1)) / k(d);
    // With a from 0 to 10, b from 5 to 15 gives 0.5 and 1.5 and overlaps; b from 10 to 15 starts
    // at 1.0 and only touches.
    return (std::min(t1, t2) - 1 < -1e-5 && std::max(t1, t2) > 1e-5) ? 1 : 0;
}

void Kante(const TNetzDreieck& d, int i, TVektor& start, TVektor& ende) {
    const TVektor* p[3] = {&d.eckeA->position, &d.eckeB->position, &d.eckeC->position};
    // Start is the corner before i in cyclic order: i = 0 gives corner 2, i = 1 gives 0, i = 2
    // gives 1.
    start = *p[(i + 2) % 3];
    ende = *p[i];
}
