#include "generators/triangulierung.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/netz.h"

namespace {

struct P2 {
    double x, y;
};

// A chain from 2D points placed in a plane by an origin and two axes.
struct Kette {
    std::vector<TPunktKnoten*> knoten;
    explicit Kette(const std::vector<P2>& punkte, TVektor o = {0, 0, 0}, TVektor ex = {1, 0, 0},
                   TVektor ey = {0, 1, 0}) {
        TPunktKnoten* vor = nullptr;
        for (const P2& p : punkte) {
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

double Flaeche2D(const std::vector<P2>& p) {
    double f = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const P2& a = p[i];
        const P2& b = p[(i + 1) % p.size()];
        f += a.x * b.y - b.x * a.y;
    }
    return std::fabs(f) / 2;
}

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

struct Fall {
    std::string name;
    std::vector<P2> punkte;
};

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
                    TVektor n = Kreuzprodukt(b - a, c - a);
                    flaeche += n.Laenge() / 2;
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
    TNetz netz;
    EXPECT_EQ(ErzeugePolygon(netz, nullptr, TVektor(1, -1, 1)), 0);
    Kette zwei({{0, 0}, {1, 0}});
    EXPECT_EQ(ErzeugePolygon(netz, zwei.kopf(), TVektor(1, -1, 1)), 0);
    Kette schleife({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    EXPECT_EQ(ErzeugePolygon(netz, schleife.kopf(), TVektor(1, -1, 1)), 0);
    // Collinear points only: accepted, but the mesh refuses every triangle.
    Kette linie({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(ErzeugePolygon(netz, linie.kopf(), TVektor(1, -1, 1)), 1);
    EXPECT_EQ(netz.AnzahlDreiecke(), 0);
}

TEST(TriangulierungTest, TriangleAndSquareComeInTheDocumentedOrder) {
    Kette drei({{0, 0}, {1, 0}, {0, 1}});
    TNetz netz;
    ASSERT_EQ(ErzeugePolygon(netz, drei.kopf(), TVektor(1, -1, 1)), 1);
    ASSERT_EQ(netz.AnzahlDreiecke(), 1);
    EXPECT_EQ(netz.dreiecke->eckeA->position.b, 1.0); // (P2, P1, P0)
    EXPECT_EQ(netz.dreiecke->eckeC->position.a, 0.0);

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
    for (double richtung : {1.0, -1.0}) {
        Kette l({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
        TNetz netz;
        ASSERT_EQ(ErzeugePrisma(l.kopf(), TVektor(1, -1, 1), TVektor(0, 0, 2 * richtung), netz,
                                netz, netz),
                  1);
        // Divergence theorem: the signed volume is the prism's, whatever the chain's winding.
        double v = 0;
        for (TNetzDreieck* d = netz.dreiecke; d; d = d->Naechster())
            v += Skalarprodukt(d->eckeA->position,
                               Kreuzprodukt(d->eckeB->position, d->eckeC->position)) /
                 6;
        EXPECT_NEAR(std::fabs(v), 5 * 2, 1e-9);
    }
}

} // namespace
