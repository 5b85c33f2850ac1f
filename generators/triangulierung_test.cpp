/*
 * Checks the polygon triangulation and the prism built on it against plane geometry computed
 * independently here: shoelace areas, a point-in-polygon test and sums of face normals. Kette
 * turns 2D points into the linked chain that the tested functions take, and frees it when it goes
 * out of scope. Fixed shapes run through four planes and both windings, while small chains pin
 * down refusals and corner order. PruefeZerlegung is the stricter check for nearly flat and random
 * polygons in the plane z = 0: it also pairs up the directed edges of the triangles. The random
 * polygons come from one fixed seed, so a failing one appears again on the next run.
 */
#include "generators/triangulierung.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "model/netz.h"

namespace {

struct P2 {
    double x, y;
};

// A chain from 2D points placed in a plane by an origin and two axes.
struct Kette {
    // The nodes in chain order. The destructor passes only the first one to LoescheListe, which
    // frees the rest through their links.
    std::vector<TPunktKnoten*> knoten;
    explicit Kette(const std::vector<P2>& punkte, TVektor o = {0, 0, 0}, TVektor ex = {1, 0, 0},
                   TVektor ey = {0, 1, 0}) {
        TPunktKnoten* vor = nullptr;
        for (const P2& p : punkte) {
            // With the default origin and axes, a and b are exactly p.x and p.y. PruefeZerlegung
            // relies on this when it looks edges up by their coordinates.
            TVektor q = o + ex * p.x + ey * p.y;
            vor = new TPunktKnoten(vor, q.a, q.b, q.c);
            knoten.push_back(vor);
        }
    }
    ~Kette() {
        if (!knoten.empty()) LoescheListe(knoten.front());
    }
    TPunktKnoten* kopf() { return knoten.empty() ? nullptr : knoten.front(); }
};

// Shoelace formula; the absolute value makes the result independent of the winding. For the L
// shape the terms are 0, 3, 2, 2, 3 and 0, which add up to 10 and give an area of 5.
double Flaeche2D(const std::vector<P2>& p) {
    double f = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const P2& a = p[i];
        const P2& b = p[(i + 1) % p.size()];
        f += a.x * b.y - b.x * a.y;
    }
    return std::fabs(f) / 2;
}

// Even-odd rule with a ray from q towards larger x: each edge crossed to the right of q flips the
// answer. The two > comparisons are half-open, so a corner at the height of q is not counted twice
// where the outline passes through it, and a horizontal edge is skipped before the division by its
// height difference of zero.
bool Innen(const std::vector<P2>& p, P2 q) {
    bool innen = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].y > q.y) != (p[j].y > q.y) &&
            q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            innen = !innen;
    }
    return innen;
}

// Back into the plane's 2D coordinates (axes orthonormal).
P2 InEbene(const TVektor& q, TVektor o, TVektor ex, TVektor ey) {
    return {Skalarprodukt(q - o, ex), Skalarprodukt(q - o, ey)};
}

// The name goes into the failure trace, so it should tell the shapes apart.
struct Fall {
    std::string name;
    std::vector<P2> punkte;
};

// Built on the first call and shared by reference, so callers copy the points before reversing
// them. Every outline is free of self-crossings, because ErzeugePolygon would otherwise return 0.
// The last shape has straight corners on its base: a triangle made only of those would be refused
// by the mesh.
const std::vector<Fall>& Faelle() {
    static const std::vector<Fall> faelle = {
        {"triangle", {{0, 0}, {4, 0}, {0, 3}}},
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"convex hexagon clockwise", {{0, 0}, {-1, 2}, {0, 4}, {2, 4}, {3, 2}, {2, 0}}},
        {"L shape", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}},
        {"comb",
         {{0, 0},
          {7, 0},
          {7, 3},
          {6, 3},
          {6, 1},
          {5, 1},
          {5, 3},
          {4, 3},
          {4, 1},
          {3, 1},
          {3, 3},
          {2, 3},
          {2, 1},
          {1, 1},
          {1, 3},
          {0, 3}}},
        {"star clockwise",
         {{0, 5},
          {1.2, 1.6},
          {4.8, 1.5},
          {1.9, -0.6},
          {2.9, -4},
          {0, -2},
          {-2.9, -4},
          {-1.9, -0.6},
          {-4.8, 1.5},
          {-1.2, 1.6}}},
        {"zigzag", {{0, 0}, {2, 1}, {4, 0}, {4, 3}, {3, 1.5}, {2, 3}, {1, 1.5}, {0, 3}}},
        {"hook",
         {{0, 0},
          {6, 0},
          {6, 6},
          {0, 6},
          {0, 2},
          {4, 2},
          {4, 4},
          {2, 4},
          {2, 3},
          {3, 3},
          {3, 2.5},
          {1, 2.5},
          {1, 5},
          {5, 5},
          {5, 1},
          {0, 1}}},
        {"collinear run", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 2}, {0, 2}}},
    };
    return faelle;
}

struct Ebene {
    std::string name;
    TVektor o, ex, ey;
};

TEST(TriangulierungTest, CoversThePolygonExactlyInEveryPlane) {
    const double s = std::sqrt(0.5);
    // The planes reach every projection in ErzeugeEcken: yz drops x, xz drops y, and xy and the
    // tilted one drop z. The tilted axes are orthonormal (0.25 + 0.25 + 0.5 = 1 for the second),
    // which the comparison with the 2D area and InEbene both need.
    const std::vector<Ebene> ebenen = {
        {"xy", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {"yz flipped", {1, 2, 3}, {0, 0, 1}, {0, 1, 0}},
        {"xz", {0, -2, 0}, {1, 0, 0}, {0, 0, 1}},
        {"tilted", {5, 5, 5}, {s, s, 0}, {-0.5, 0.5, s}},
    };
    for (const Ebene& e : ebenen) {
        for (const Fall& f : Faelle()) {
            for (int umkehren = 0; umkehren < 2; ++umkehren) {
                std::vector<P2> punkte = f.punkte;
                if (umkehren) std::reverse(punkte.begin(), punkte.end());
                SCOPED_TRACE(e.name + " / " + f.name + (umkehren ? " reversed" : ""));
                Kette kette(punkte, e.o, e.ex, e.ey);
                TNetz netz;
                ASSERT_EQ(ErzeugePolygon(netz, kette.kopf(), TVektor(1, -1, 1)), 1);
                double flaeche = 0;
                TVektor summe;
                for (TNetzDreieck* d = netz.dreiecke; d; d = d->Naechster()) {
                    const TVektor &a = d->eckeA->position, &b = d->eckeB->position,
                                  &c = d->eckeC->position;
                    // The length of this cross product is twice the triangle's area, and its
                    // direction is the side the triangle faces.
                    TVektor n = Kreuzprodukt(b - a, c - a);
                    flaeche += n.Laenge() / 2;
                    // The length of the sum reaches the sum of the lengths only if all normals
                    // point the same way. In the unit square, one turned half would bring the
                    // total from 1 down to 0.
                    summe += n;
                    // Every triangle lies inside the polygon.
                    P2 m = InEbene((a + b + c) / 3.0, e.o, e.ex, e.ey);
                    EXPECT_TRUE(Innen(punkte, m)) << m.x << "," << m.y;
                }
                EXPECT_NEAR(flaeche, Flaeche2D(punkte), 1e-9);
                // All triangles face the same way (their normals add up to twice the area).
                EXPECT_NEAR(summe.Laenge() / 2, flaeche, 1e-9);
            }
        }
    }
}

TEST(TriangulierungTest, RefusesShortAndSelfCrossingChains) {
    // One mesh serves all the calls below, so the final count of zero also shows that the refused
    // chains added nothing.
    TNetz netz;
    EXPECT_EQ(ErzeugePolygon(netz, nullptr, TVektor(1, -1, 1)), 0);
    Kette zwei({{0, 0}, {1, 0}});
    EXPECT_EQ(ErzeugePolygon(netz, zwei.kopf(), TVektor(1, -1, 1)), 0);
    // The edge from (0, 0) to (2, 2) and the edge from (2, 0) to (0, 2) cross at (1, 1).
    Kette schleife({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    EXPECT_EQ(ErzeugePolygon(netz, schleife.kopf(), TVektor(1, -1, 1)), 0);
    // Collinear points only: accepted, but the mesh refuses every triangle.
    Kette linie({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    // Edges lying in one line count as crossing only when they share an end, and edges with a
    // common corner are not compared, so this chain passes the self-crossing test. A result of 1
    // means that the chain was accepted, not that a triangle was added.
    EXPECT_EQ(ErzeugePolygon(netz, linie.kopf(), TVektor(1, -1, 1)), 1);
    EXPECT_EQ(netz.AnzahlDreiecke(), 0);
}

TEST(TriangulierungTest, TriangleAndSquareComeInTheDocumentedOrder) {
    Kette drei({{0, 0}, {1, 0}, {0, 1}});
    TNetz netz;
    // Three corners need no split, and ErzeugePolygon passes eckenfolge 1, which swaps the first
    // and last corner.
    ASSERT_EQ(ErzeugePolygon(netz, drei.kopf(), TVektor(1, -1, 1)), 1);
    ASSERT_EQ(netz.AnzahlDreiecke(), 1);
    EXPECT_EQ(netz.dreiecke->eckeA->position.b, 1.0); // (P2, P1, P0)
    EXPECT_EQ(netz.dreiecke->eckeC->position.a, 0.0);

    // Both diagonals have the same length and only a strictly shorter one replaces the choice, so
    // the first, from corner 0 to corner 2, wins. The halves 0, 1, 2 and 2, 3, 0 are taken in that
    // order, and each is reversed before it is added.
    Kette quadrat({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    TNetz q;
    ASSERT_EQ(ErzeugePolygon(q, quadrat.kopf(), TVektor(1, -1, 1)), 1);
    ASSERT_EQ(q.AnzahlDreiecke(), 2);
    // Added (2, 1, 0) then (0, 3, 2); the list holds the last one first.
    TNetzDreieck* zweites = q.dreiecke;
    TNetzDreieck* erstes = zweites->Naechster();
    EXPECT_EQ(erstes->eckeA->position.a, 1.0);
    EXPECT_EQ(erstes->eckeA->position.b, 1.0);
    EXPECT_EQ(zweites->eckeB->position.a, 0.0);
    EXPECT_EQ(zweites->eckeB->position.b, 1.0);
}

TEST(TriangulierungTest, PrismIsClosedWithOutwardFaces) {
    // The two directions exercise both branches of the prism. The normal of this counter-clockwise
    // chain is (0, 0, -10), so extruding by +2 gives a scalar product of -20 and by -2 gives +20,
    // which selects the opposite corner orders for base, top and walls.
    for (double richtung : {1.0, -1.0}) {
        Kette l({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
        TNetz netz;
        ASSERT_EQ(ErzeugePrisma(l.kopf(), TVektor(1, -1, 1), TVektor(0, 0, 2 * richtung), netz,
                                netz, netz),
                  1);
        // Divergence theorem: the signed volume is the prism's, whatever the chain's winding.
        double v = 0;
        // Each term is the signed volume of the tetrahedron spanned by the origin and one face.
        // Their sum has to be the base area 5 times the height 2, and the absolute value accepts
        // either overall sign.
        for (TNetzDreieck* d = netz.dreiecke; d; d = d->Naechster())
            v += Skalarprodukt(d->eckeA->position,
                               Kreuzprodukt(d->eckeB->position, d->eckeC->position)) /
                 6;
        EXPECT_NEAR(std::fabs(v), 5 * 2, 1e-9);
    }
}

// The triangulation of a polygon in the plane z = 0 into a fresh mesh, checked against the
// polygon: the triangles cover exactly its area, face one way, lie inside it, and every edge
// of the polygon is used by one triangle and every other edge by two in opposite directions
// (no gap the side walls of a prism or a letter would leave open).
// A polygon whose every triangulation holds a triangle too flat for the mesh (flach) may lose
// those, but still gets nothing outside it.
void PruefeZerlegung(const std::vector<P2>& punkte, bool flach = false) {
    Kette kette(punkte);
    TNetz netz;
    // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
    ASSERT_EQ(ErzeugePolygon(netz, kette.kopf(), TVektor(1, -1, 1)), 1);
    using Ort = std::pair<double, double>;
    // Counts how many triangles use each directed edge. The keys are raw coordinates compared
    // exactly, without a tolerance.
    std::map<std::pair<Ort, Ort>, int> kanten;
    double flaeche = 0, gerichtet = 0;
    int aussen = 0;
    for (TNetzDreieck* d = netz.dreiecke; d; d = d->Naechster()) {
        const TVektor* e[3] = {&d->eckeA->position, &d->eckeB->position, &d->eckeC->position};
        // Signed area in the plane: positive for counter-clockwise corners. The signed and the
        // absolute sum agree in size only when no triangle is turned against the others.
        double f = ((e[1]->a - e[0]->a) * (e[2]->b - e[0]->b) -
                    (e[1]->b - e[0]->b) * (e[2]->a - e[0]->a)) /
                   2;
        flaeche += std::fabs(f);
        gerichtet += f;
        P2 m = {(e[0]->a + e[1]->a + e[2]->a) / 3, (e[0]->b + e[1]->b + e[2]->b) / 3};
        if (!Innen(punkte, m)) ++aussen;
        for (int i = 0; i < 3; ++i)
            ++kanten[{{e[i]->a, e[i]->b}, {e[(i + 1) % 3]->a, e[(i + 1) % 3]->b}}];
    }
    const double soll = Flaeche2D(punkte);
    EXPECT_NEAR(std::fabs(gerichtet), flaeche, 1e-9 * soll);
    EXPECT_EQ(aussen, 0) << "triangles outside the polygon";
    // Triangles lost as too flat leave edges without a partner and some area missing, so only the
    // upper bound on the area holds here and the edge check is skipped.
    if (flach) {
        EXPECT_LE(flaeche, soll * (1 + 1e-9));
        return;
    }
    EXPECT_NEAR(flaeche, soll, 1e-9 * soll);
    // Polygon edges in the triangles' direction: they come in reversed chain order.
    std::map<std::pair<Ort, Ort>, int> rand;
    for (size_t i = 0; i < punkte.size(); ++i) {
        const P2& a = punkte[i];
        const P2& b = punkte[(i + 1) % punkte.size()];
        // ErzeugePolygon reverses each triangle, so the outline edge from P0 to P1 appears as P1
        // to P0, as in the triangle (P2, P1, P0).
        rand[{{b.x, b.y}, {a.x, a.y}}] = 1;
    }
    int offen = 0;
    for (const auto& [k, z] : kanten) {
        bool amRand = rand.count(k) > 0;
        // An outline edge must not also occur in the opposite direction, since that would put a
        // triangle outside it. An inner edge needs exactly one opposite partner, the neighbouring
        // triangle.
        auto gegen = kanten.find({k.second, k.first});
        if (z != 1 ||
            (amRand ? gegen != kanten.end() : gegen == kanten.end() || gegen->second != 1))
            ++offen;
    }
    // The loop above sees only edges that some triangle has; this one finds outline edges that no
    // triangle covers.
    for (const auto& [k, z] : rand)
        if (!kanten.count(k)) ++offen;
    EXPECT_EQ(offen, 0) << "edges without their partner";
}

std::string Text(const std::vector<P2>& p) {
    std::string s;
    char puffer[64];
    for (const P2& q : p) {
        // Seventeen significant digits reproduce a double exactly, so the printed corners can be
        // used as a fixed case. The buffer holds two such numbers of up to 24 characters each plus
        // the punctuation.
        std::snprintf(puffer, sizeof puffer, "(%.17g, %.17g) ", q.x, q.y);
        s += puffer;
    }
    return s;
}

TEST(TriangulierungTest, CornersNearlyInLineWithAnEdgeStillFillThePolygon) {
    std::vector<Fall> faelle = {
        {"star-shaped quad",
         {{4.5534, -3.3082}, {2.8950, -1.2889}, {1.6880, -5.1951}, {2.1499, -3.7238}}},
        {"thin kite", {{0, 0}, {5, -0.01}, {10, 0}, {5, 0.01}}},
        {"thin rectangle", {{0, 0}, {10, 0}, {10, 0.002}, {0, 0.002}}},
        {"corner exactly on its edge line", {{0, 0}, {2, 0}, {4, 0}, {4, 3}, {0, 3}}},
        {"corner a hair outside", {{0, 0}, {2, -1e-7}, {4, 0}, {4, 3}, {0, 3}}},
        {"corner a hair inside", {{0, 0}, {2, 1e-7}, {4, 0}, {4, 3}, {0, 3}}},
        {"two flat corners in a row", {{0, 0}, {1, 1e-6}, {2, -1e-6}, {3, 0}, {1.5, 2}}},
        {"flat corners on every edge",
         {{0, 0}, {1, -1e-5}, {2, 0}, {2 + 1e-5, 1}, {2, 2}, {1, 2 + 1e-5}, {0, 2}, {-1e-5, 1}}},
        {"corner nearly on a diagonal", {{0, 0}, {4, 0}, {4, 4}, {2 + 1e-7, 2}, {0, 4}}},
        {"fan of nearly flat corners",
         {{0, 0}, {1, 0.0001}, {2, 0.0003}, {3, 0.0006}, {4, 0.001}, {4, 1}, {0, 1}}},
    };
    // An arc of many points, each corner flatter than the mesh accepts, on a segment whose
    // chord has a notch.
    Fall kerbe{"notched arc of 1200 points", {}};
    // One step is 2 / 1200, about 0.00167 radians, so neighbours lie about 0.033 apart. The cosine
    // at each corner misses that of a straight line by about 1.4e-6, within the limit of 1e-5 in
    // LiegtInGeraderFlucht.
    for (int i = 0; i <= 1200; ++i) {
        double w = 0.5 + 2.0 * i / 1200;
        kerbe.punkte.push_back({20 * std::cos(w), 20 * std::sin(w)});
    }
    kerbe.punkte.push_back({0, 15});
    faelle.push_back(kerbe);
    // Its only diagonal leaves two triangles that the mesh refuses as flat.
    const Fall duenn = {"thin dart", {{0, 0}, {10, 0.001}, {5, 0}, {10, -0.001}}};
    // This case has to stay last, because the loop below recognises the one shape allowed to lose
    // triangles by the address of the last element.
    faelle.push_back(duenn);
    for (const Fall& f : faelle) {
        for (int umkehren = 0; umkehren < 2; ++umkehren) {
            std::vector<P2> punkte = f.punkte;
            if (umkehren) std::reverse(punkte.begin(), punkte.end());
            SCOPED_TRACE(f.name + (umkehren ? " reversed" : ""));
            PruefeZerlegung(punkte, &f == &faelle.back());
        }
    }
}

// Uniform in [0, 1) from the generator's raw output, the same on every library.
double Zufall(std::mt19937& g) {
    // The generator yields 32-bit values, so dividing by 2^32 stays below 1. Each call advances
    // the generator: adding, removing or reordering a draw changes all the polygons after it.
    return g() / 4294967296.0;
}

TEST(TriangulierungTest, RandomSimplePolygonsFillExactlyTheirArea) {
    std::mt19937 g(20261227);
    const double pi = 3.14159265358979323846;
    int anzahl = 0;
    for (int fall = 0; fall < 600; ++fall) {
        std::vector<P2> punkte;
        int art = fall % 4;
        if (art == 0 || art == 1) {
            // Star-shaped about a random centre: every step of angle below pi.
            int n = 4 + static_cast<int>(Zufall(g) * 12);
            std::vector<double> winkel;
            double summe = 0;
            for (int i = 0; i < n; ++i) {
                winkel.push_back(summe);
                // Steps lie between 0.5 and 1 before they are scaled to a full turn. Even with
                // four corners, the largest is under 1 / (1 + 3 * 0.5) = 0.4 of the turn, or 0.8
                // pi.
                summe += 0.5 + 0.5 * Zufall(g);
            }
            double start = Zufall(g) * 2 * pi;
            for (double& w : winkel)
                w = start + w / summe * 2 * pi;
            double cx = Zufall(g) * 10 - 5, cy = Zufall(g) * 10 - 5;
            for (double w : winkel) {
                double r = 0.5 + Zufall(g) * 5;
                punkte.push_back({cx + r * std::cos(w), cy + r * std::sin(w)});
            }
            if (art == 1) {
                // A corner a little off the middle of some edges.
                std::vector<P2> mit;
                for (size_t i = 0; i < punkte.size(); ++i) {
                    const P2& a = punkte[i];
                    const P2& b = punkte[(i + 1) % punkte.size()];
                    mit.push_back(a);
                    if (Zufall(g) < 0.5) continue;
                    double t = 0.2 + 0.6 * Zufall(g);
                    // The offset is a fraction of the edge length, at right angles to the edge and
                    // to either side: at most 0.0005 of it, and down to factors of about 1e-9 for
                    // the smallest powers.
                    double aus = (Zufall(g) - 0.5) * std::pow(10.0, -3 - 6 * Zufall(g));
                    mit.push_back({a.x + t * (b.x - a.x) - aus * (b.y - a.y),
                                   a.y + t * (b.y - a.y) + aus * (b.x - a.x)});
                }
                punkte.swap(mit);
            }
        } else if (art == 2) {
            // x-monotone: a lower and an upper chain over sorted abscissae, some thin (not so
            // thin that every triangle across would be flat for the mesh).
            int n = 2 + static_cast<int>(Zufall(g) * 8);
            double dicke = 0.05 * std::pow(10.0, 1.5 * Zufall(g));
            std::vector<double> x;
            for (int i = 0; i < 2 * n; ++i)
                x.push_back(Zufall(g) * 10);
            std::sort(x.begin(), x.end());
            std::vector<P2> oben;
            for (int i = 0; i < 2 * n; ++i) {
                // The first and last abscissa become the two ends at height 0. Index 1 is kept out
                // of the lower chain, so the upper one has at least one corner; the others are
                // divided at random.
                if (i == 0 || i == 2 * n - 1 || (i != 1 && Zufall(g) < 0.5))
                    punkte.push_back({x[static_cast<size_t>(i)],
                                      i == 0 || i == 2 * n - 1 ? 0 : -dicke * (0.5 + Zufall(g))});
                // Takes the abscissae that the step above did not just append to the lower chain.
                if (i != 0 && i != 2 * n - 1 && (punkte.back().x != x[static_cast<size_t>(i)]))
                    oben.push_back({x[static_cast<size_t>(i)], dicke * (0.5 + Zufall(g))});
            }
            // The lower chain runs left to right, so the upper one is appended backwards to close
            // the outline without a crossing.
            punkte.insert(punkte.end(), oben.rbegin(), oben.rend());
        } else {
            // A comb with random teeth.
            int n = 2 + static_cast<int>(Zufall(g) * 6);
            double b = 0.1 + Zufall(g);
            punkte.push_back({0, 0});
            punkte.push_back({2.0 * n * b, 0});
            // Teeth from right to left. With n = 2 and b = 1 they span x from 3 to 4 and from 1 to
            // 2, with gaps at height 0.2 between them, so several gap corners lie in one line.
            for (int i = n - 1; i >= 0; --i) {
                double h = 0.5 + Zufall(g) * 3;
                punkte.push_back({(2 * i + 2) * b, h});
                punkte.push_back({(2 * i + 1) * b, h});
                punkte.push_back({(2 * i + 1) * b, 0.2});
                punkte.push_back({2 * i * b, 0.2});
            }
            // The last corner from the loop is (0, 0.2); it gives way to one at a random height of
            // at least 0.2 on the left side.
            punkte.pop_back();
            punkte.push_back({0, 0.2 + Zufall(g)});
        }
        SCOPED_TRACE(Text(punkte));
        PruefeZerlegung(punkte);
        ++anzahl;
        // Stops at the first polygon that fails, so the output holds one trace rather than
        // hundreds.
        if (HasFailure()) break;
    }
    EXPECT_EQ(anzahl, 600);
}

} // namespace
