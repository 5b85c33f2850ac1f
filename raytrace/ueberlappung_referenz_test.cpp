// The triangle/box overlap test against the plain form it was written from: every edge against
// every face in turn, then every box edge against the triangle. The test tries the likeliest
// pairs first; its answer must stay this one, which decides the cells' lists.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "model/netz.h"
#include "platform/kernel/crt.h"
#include "raytrace/octree.h"

namespace {

// One absolute tolerance serves both the range checks on parameters from 0 to 1 and the test for a
// vanishing determinant.
constexpr double kEps = 1e-5;

// Returns 1 if the segment o + t d, t from 0 to 1, meets the patch p0 + alpha e1 + beta e2. It
// finds the point in the patch's plane first and then solves for alpha and beta in two
// coordinates. With modus 3 the patch is a triangle, otherwise the whole parallelogram.
int16_t ReferenzStrecke(const TVektor& o, const TVektor& d, const TVektor& p0, const TVektor& e1,
                        const TVektor& e2, int16_t modus) {
    TVektor n = Kreuzprodukt(e1, e2);
    double den = Skalarprodukt(d, n);
    // A segment parallel to the patch counts as a miss, even when it lies in its plane. The
    // negated comparison also turns away NaN.
    if (!(std::fabs(den) > kEps)) return 0;
    double t = Skalarprodukt(p0 - o, n) / den;
    if (t < -kEps || t - 1.0 > kEps) return 0;
    TVektor q = o + d * t - p0;
    // The patch is projected along c first. If it stands edge-on there, the next projection is
    // along a, then b. A face spanned by dy and dz has determinant 0 in a and b, but height times
    // depth in b and c.
    double det = e1.a * e2.b - e1.b * e2.a;
    double qp = q.a, qq = q.b, e1p = e1.a, e1q = e1.b, e2p = e2.a, e2q = e2.b;
    if (!(std::fabs(det) > kEps)) {
        det = e1.b * e2.c - e1.c * e2.b;
        qp = q.b, qq = q.c, e1p = e1.b, e1q = e1.c, e2p = e2.b, e2q = e2.c;
        if (!(std::fabs(det) > kEps)) {
            det = e1.a * e2.c - e1.c * e2.a;
            qp = q.a, qq = q.c, e1p = e1.a, e1q = e1.c, e2p = e2.a, e2q = e2.c;
            if (!(std::fabs(det) > kEps)) return 0;
        }
    }
    // Cramer's rule: e1 (2, 0, 0), e2 (0, 4, 0) and q (1, 1, 0) give det 8, alpha 4 / 8 = 0.5 and
    // beta 2 / 8 = 0.25.
    double alpha = (qp * e2q - qq * e2p) / det;
    double beta = (e1p * qq - e1q * qp) / det;
    if (alpha < -kEps || alpha - 1.0 > kEps || beta < -kEps || beta - 1.0 > kEps) return 0;
    if (modus == 3 && alpha + beta - 1.0 > kEps) return 0;
    return 1;
}

// The box holds the lower and upper bound of each axis in turn: a, b, c.
int16_t ReferenzUeberlappung(const TVektor& a, const TVektor& b, const TVektor& c,
                             const double box[6]) {
    const TVektor* ecken[3] = {&a, &b, &c};
    auto achse = [](const TVektor& v, int i) { return i == 0 ? v.a : i == 1 ? v.b : v.c; };
    bool drin = true;
    for (int i = 0; i < 3; ++i) {
        const double lo = box[2 * i], hi = box[2 * i + 1];
        bool alleUnter = true, alleUeber = true;
        for (const TVektor* e : ecken) {
            double w = achse(*e, i);
            // Strict comparisons here and inclusive ones for drin: a corner exactly on a face is
            // inside, and never helps to separate the triangle.
            alleUnter = alleUnter && w < lo;
            alleUeber = alleUeber && w > hi;
            drin = drin && w >= lo && w <= hi;
        }
        if (alleUnter || alleUeber) return 0;
    }
    // A triangle wholly inside crosses no face, so the edge tests below would miss it.
    if (drin) return 1;
    const TVektor mn(box[0], box[2], box[4]);
    const TVektor mx(box[1], box[3], box[5]);
    const TVektor dx(mx.a - mn.a, 0, 0), dy(0, mx.b - mn.b, 0), dz(0, 0, mx.c - mn.c);
    const TVektor kanten[3][2] = {{a, b - a}, {a, c - a}, {b, c - b}};
    for (const auto& k : kanten) {
        if (ReferenzStrecke(k[0], k[1], mn, dy, dz, 4) ||
            ReferenzStrecke(k[0], k[1], mn + dx, dy, dz, 4) ||
            ReferenzStrecke(k[0], k[1], mn, dx, dz, 4) ||
            ReferenzStrecke(k[0], k[1], mn + dy, dx, dz, 4) ||
            ReferenzStrecke(k[0], k[1], mn, dx, dy, 4) ||
            ReferenzStrecke(k[0], k[1], mn + dz, dx, dy, 4))
            return 1;
    }
    // The second half finds a large triangle that a box edge pierces while its own edges pass
    // outside the box. In the corner names a 1 marks the axis at its maximum, so p001 is at the
    // upper c.
    const TVektor e1 = b - a, e2 = c - a;
    const TVektor p001(mn.a, mn.b, mx.c), p010(mn.a, mx.b, mn.c), p100(mx.a, mn.b, mn.c);
    const TVektor boxKanten[12][2] = {{mn, dx},   {mn, dy},   {mn, dz},   {mx, -dx},
                                      {mx, -dy},  {mx, -dz},  {p001, dy}, {p001, dx},
                                      {p010, dz}, {p010, dx}, {p100, dz}, {p100, dy}};
    for (const auto& k : boxKanten)
        if (ReferenzStrecke(k[0], k[1], a, e1, e2, 3)) return 1;
    return 0;
}

// A draw of 0 gives -r and one of 32767 gives r.
double Zufall(double r) {
    return (crt_rand() / 32767.0 * 2.0 - 1.0) * r;
}

// Triangles of every size and shape about boxes of every size: small ones near the faces,
// edges and corners, large ones through the box, slivers, triangles in a face's plane or
// with a corner on a face, and boxes far from the origin and flat ones.
TEST(UeberlappungReferenz, AnswersAsEveryEdgeAgainstEveryFaceDoes) {
    crt_srand(29);
    TNetzPunkt pa, pb, pc;
    // The triangle is built once on these three points; each case only moves them.
    TNetzDreieck d(&pa, &pb, &pc);
    int treffer = 0, faelle = 0;
    for (int i = 0; i < 200000; ++i) {
        // The first match wins: case 35 divides by both 7 and 5 and lies at 1e6.
        const double lage = i % 7 == 0 ? 1e6 : i % 5 == 0 ? 300.0 : 0.0;
        const double groesse[3] = {i % 11 == 0 ? 1e-4 : 0.5 + std::fabs(Zufall(2.0)),
                                   0.5 + std::fabs(Zufall(2.0)), 0.5 + std::fabs(Zufall(2.0))};
        double box[6];
        for (int a = 0; a < 3; ++a) {
            box[2 * a] = lage + Zufall(1.0);
            box[2 * a + 1] = box[2 * a] + groesse[a];
        }
        auto punkt = [&](double streu) {
            TVektor p;
            double* w[3] = {&p.a, &p.b, &p.c};
            for (int a = 0; a < 3; ++a) {
                const double mitte = (box[2 * a] + box[2 * a + 1]) / 2.0;
                const double halb = groesse[a] / 2.0;
                // The choice depends on case and axis, not on the corner, so corners drawn here
                // share it. In case 1 all three lie in the lower a face and within 1e-6 of the
                // upper b face, with c random.
                switch ((i / 3 + a) % 4) {
                case 0: *w[a] = box[2 * a]; break; // on the lower face
                case 1: *w[a] = box[2 * a + 1] + Zufall(1e-6); break;
                default: *w[a] = mitte + Zufall(halb * streu);
                }
            }
            return p;
        };
        const double streu = i % 3 == 0 ? 1.2 : i % 3 == 1 ? 3.0 : 20.0;
        pa.position = punkt(streu);
        pb.position = punkt(streu);
        // Every thirteenth case puts the third corner almost at the middle of the first edge,
        // which makes a sliver.
        pc.position = i % 13 == 0 ? pa.position + (pb.position - pa.position) * 0.5 +
                                        TVektor(Zufall(1e-7), Zufall(1e-7), Zufall(1e-7))
                                  : punkt(streu);
        const int16_t erwartet = ReferenzUeberlappung(pa.position, pb.position, pc.position, box);
        ASSERT_EQ(TOctree::DreieckImQuader(d, box), erwartet) << "case " << i;
        treffer += erwartet;
        ++faelle;
    }
    // Both answers are common.
    EXPECT_GT(treffer, faelle / 10);
    // With 200000 cases, the hits must number from 20001 to 179999.
    EXPECT_LT(treffer, faelle - faelle / 10);
}

} // namespace
