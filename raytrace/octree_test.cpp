#include "raytrace/octree.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kernel/crt.h"
#include "raytrace/render_optionen.h"
#include "raytrace/testszene_test.h"

namespace {

int Blaetter(const TOctreeKnoten* k) {
    if (!k) return 0;
    if (k->leaf) return 1;
    int n = 0;
    for (auto* c : k->children)
        n += Blaetter(c);
    return n;
}

int Tiefe(const TOctreeKnoten* k) {
    if (!k || k->leaf) return 1;
    int t = 0;
    for (auto* c : k->children)
        t = std::max(t, Tiefe(c));
    return t + 1;
}

struct OctreeTest : ::testing::Test {
    TSzene szene;
    TRenderOptionen optionen;

    // n small separate quads along x in the plane z = 0 plus a tall one, so the box is not flat.
    void Quadrate(int n) { Quadrate(szene, n); }
    static void Quadrate(TSzene& s, int n) {
        for (int i = 0; i < n; ++i)
            BodenQuadrat(s, 4.0 * i, 0, 0, 0.5);
        Viereck(s, {0, -1, 0}, {0, 1, 0}, {0, 1, 10}, {0, -1, 10});
        for (TKoerper* k = s.koerper; k; k = k->Naechster())
            k->InitRender();
    }
};

TEST_F(OctreeTest, SplitsOnlyAboveTheTriangleLimitAndBelowTheMaximumDepth) {
    struct Fall {
        int tiefe, grenze, quadrate;
        bool geteilt;
    };
    // Each quad is two triangles; the upright quad two more.
    const Fall faelle[] = {{1, 3, 10, false}, {6, 22, 10, false}, {6, 21, 10, true},
                           {6, 20, 9, false}, {6, 19, 9, true},   {6, 3, 1, true}};
    for (const Fall& f : faelle) {
        TSzene s;
        Quadrate(s, f.quadrate);
        optionen.SetMaxOctDepth(static_cast<int16_t>(f.tiefe));
        optionen.SetMaxIntersections(static_cast<int16_t>(f.grenze));
        TOctree o(&s, &optionen, 0);
        o.Aufbauen();
        ASSERT_NE(o.Wurzel(), nullptr);
        EXPECT_EQ(o.Wurzel()->leaf == 0, f.geteilt)
            << f.tiefe << " " << f.grenze << " " << f.quadrate;
        if (!f.geteilt) {
            EXPECT_EQ(o.Wurzel()->anzahl, 2u * f.quadrate + 2);
        }
        EXPECT_LE(Tiefe(o.Wurzel()), f.tiefe);
        s.octree = nullptr;
    }
}

TEST_F(OctreeTest, FlatSceneIsWidenedAndItsChildrenAreNeverSplit) {
    for (int i = 0; i < 20; ++i)
        BodenQuadrat(szene, 3.0 * i, 0, 0, 1);
    for (TKoerper* k = szene.koerper; k; k = k->Naechster())
        k->InitRender();
    optionen.SetMaxOctDepth(8);
    optionen.SetMaxIntersections(1);
    TOctree o(&szene, &optionen, 0);
    o.Aufbauen();
    const TOctreeKnoten* w = o.Wurzel();
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->zmin, -3e-5, 1e-12);
    EXPECT_NEAR(w->zmax, 3e-5, 1e-12);
    EXPECT_EQ(w->leaf, 0);
    for (auto* c : w->children) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->leaf, 1);
    }
    EXPECT_EQ(szene.octree, &o);
    szene.octree = nullptr;
}

TEST(DreieckImQuaderTest, ContainmentEdgeCrossingAndSeparation) {
    TNetzPunkt a, b, c;
    TNetzDreieck d(&a, &b, &c);
    const double box[6] = {0, 1, 0, 1, 0, 1};
    struct Fall {
        TVektor a, b, c;
        int erwartet;
    };
    const Fall faelle[] = {
        {{0.2, 0.2, 0.5}, {0.8, 0.2, 0.5}, {0.5, 0.8, 0.5}, 1}, // inside
        {{-5, -5, 0.5}, {10, -5, 0.5}, {-5, 10, 0.5}, 1},       // cuts the box, no corner in it
        {{2, 0, 0}, {3, 0, 0}, {2, 1, 1}, 0},                   // beside it in x
        {{-1, 0.5, 0.5}, {2, 0.5, 0.5}, {0.5, 3, 0.5}, 1},      // an edge passes through
        {{1.5, -1, 0.5}, {3, 1, 0.5}, {1.5, 3, 0.5}, 0},        // only its box overlaps
    };
    for (const Fall& f : faelle) {
        a.position = f.a;
        b.position = f.b;
        c.position = f.c;
        EXPECT_EQ(TOctree::DreieckImQuader(d, box), f.erwartet);
    }
}

TEST_F(OctreeTest, CellWalkVisitsEveryLeafAlongTheRayInOrderAndEnds) {
    Quadrate(40);
    optionen.SetMaxOctDepth(6);
    optionen.SetMaxIntersections(1);
    TOctree o(&szene, &optionen, 0);
    o.Aufbauen();
    ASSERT_GT(Blaetter(o.Wurzel()), 8);

    struct Fall {
        TVektor start, richtung;
        bool trifftBox;
    };
    const Fall faelle[] = {
        {{-10, 0.1, 5}, {1, 0, 0}, true},         // along x through the whole box
        {{-10, 0.3, 0.2}, {3, 0.01, 0.05}, true}, // oblique
        {{-10, 0, 5}, {-1, 0, 0}, false},         // points away
        {{1.0, 0.0, 3.0}, {0, 0, -1}, true},      // starts inside
        {{2.0, 2.0, 2.0}, {1, -1, 1}, true},      // leaves through an edge
    };
    for (const Fall& f : faelle) {
        TStrahl s;
        s.start = f.start;
        s.direction = f.richtung;
        TOctreeKnoten* z = o.ErsteZelle(o.Wurzel(), s);
        EXPECT_EQ(z != nullptr, f.trifftBox);
        double letzteStrecke = -1e300;
        int schritte = 0;
        while (z && schritte < 100000) {
            // Every cell holds the walked point and lies further along the ray.
            const TVektor& p = s.start;
            EXPECT_TRUE(p.a >= z->xmin - 1e-9 && p.a <= z->xmax + 1e-9);
            double strecke = Skalarprodukt(p - f.start, f.richtung);
            EXPECT_GE(strecke, letzteStrecke);
            letzteStrecke = strecke;
            TOctreeKnoten* n = o.NaechsteZelle(z, s);
            EXPECT_NE(n, z);
            z = n;
            ++schritte;
        }
        EXPECT_LT(schritte, 100000);
    }
    szene.octree = nullptr;
}

TEST_F(OctreeTest, WalkAdvancesAtLargeCoordinates) {
    for (int i = 0; i < 30; ++i)
        BodenQuadrat(szene, 1e9 + 4.0 * i, 1e9, 1e9, 0.5);
    Viereck(szene, {1e9, 1e9 - 1, 1e9}, {1e9, 1e9 + 1, 1e9}, {1e9, 1e9 + 1, 1e9 + 10},
            {1e9, 1e9 - 1, 1e9 + 10});
    for (TKoerper* k = szene.koerper; k; k = k->Naechster())
        k->InitRender();
    optionen.SetMaxOctDepth(8);
    optionen.SetMaxIntersections(1);
    TOctree o(&szene, &optionen, 0);
    o.Aufbauen();
    TStrahl s;
    s.start = TVektor(1e9 - 10, 1e9 + 0.1, 1e9 + 5);
    s.direction = TVektor(1, 0, 0);
    int schritte = 0;
    for (TOctreeKnoten* z = o.ErsteZelle(o.Wurzel(), s); z && schritte < 10000;
         z = o.NaechsteZelle(z, s))
        ++schritte;
    EXPECT_GT(schritte, 0);
    EXPECT_LT(schritte, 10000);
    szene.octree = nullptr;
}

TEST_F(OctreeTest, SceneWithoutBodiesHasNoCells) {
    TOctree o(&szene, &optionen, 0);
    o.Aufbauen();
    TStrahl s;
    s.direction = TVektor(1, 0, 0);
    EXPECT_EQ(o.ErsteZelle(o.Wurzel(), s), nullptr);
    szene.octree = nullptr;
}

TEST_F(OctreeTest, AbortDuringTheBuildAbandonsCells) {
    Quadrate(200);
    optionen.SetMaxOctDepth(8);
    optionen.SetMaxIntersections(1);
    DiensteProtokoll protokoll;
    static TOctree* laufend = nullptr;
    protokoll.beiNachricht = [](int) { laufend->Abbrechen(); };
    TOctree o(&szene, &optionen, 1);
    laufend = &o;
    o.Aufbauen();
    EXPECT_GE(protokoll.nachrichten, 1);
    EXPECT_EQ(o.IstAbgebrochen(), 1);
    ASSERT_NE(o.Wurzel(), nullptr);
    // Inner cells somewhere below the root lack children.
    int fehlend = 0;
    std::vector<const TOctreeKnoten*> stapel{o.Wurzel()};
    while (!stapel.empty()) {
        const TOctreeKnoten* k = stapel.back();
        stapel.pop_back();
        if (k->leaf) continue;
        for (auto* c : k->children) {
            fehlend += c == nullptr;
            if (c) stapel.push_back(c);
        }
    }
    EXPECT_GT(fehlend, 0);
    // The abandoned tree is never walked into: no ray meets anything in it, where the whole
    // tree has the quads below the rays.
    szene.octree = nullptr;
    TOctree ganz(&szene, &optionen, 0);
    ganz.Aufbauen();
    szene.octree = nullptr;
    for (int i : {3, 50, 120, 199}) {
        TStrahl s;
        s.start = TVektor(4.0 * i + 0.1, 0.2, 5);
        s.direction = TVektor(0, 0, -1);
        double t = 0;
        TVektor h;
        EXPECT_NE(ganz.NaechsterTreffer(s, t, h), nullptr);
        EXPECT_TRUE(ganz.Beschattet(s, 1000.0));
        EXPECT_EQ(o.NaechsterTreffer(s, t, h), nullptr);
        EXPECT_FALSE(o.Beschattet(s, 1000.0));
    }
}

} // namespace

namespace {

TEST(OctreeEintragTest, SameResultAsTheRayTriangleTest) {
    TSzene szene;
    crt_srand(3);
    auto z = [] { return crt_rand() / 32767.0 * 4.0 - 2.0; };
    auto* k = new TNetzKoerper;
    TNetz* n = NeuesNetz(k);
    for (int i = 0; i < 60; ++i)
        n->AddDreieck({z(), z(), z()}, {z(), z(), z()}, {z(), z(), z()}, 0);
    // Upright triangles that need the yz and the xz plane.
    n->AddDreieck({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0);
    n->AddDreieck({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0);
    szene.AddKoerper(k);
    k->InitRender();
    TRenderOptionen optionen;
    optionen.SetMaxOctDepth(1);
    TOctree o(&szene, &optionen, 0);
    o.Aufbauen();
    const TOctreeKnoten* w = o.Wurzel();
    ASSERT_NE(w, nullptr);
    int treffer = 0;
    for (int r = 0; r < 300; ++r) {
        TStrahl s;
        s.start = TVektor(z(), z(), z()) * 3.0;
        s.direction = TVektor(z(), z(), z());
        for (uint32_t i = 0; i < w->anzahl; ++i) {
            const TOctreeEintrag& e = o.Eintrag(o.Eintraege(*w)[i]);
            TTreffer a, b;
            const int16_t ha = e.Schnitt(s, a);
            const int16_t hb = DreieckSchnitt(s, *e.dreieck, b);
            ASSERT_EQ(ha, hb);
            EXPECT_EQ(a.distance, b.distance);
            if (ha) {
                ++treffer;
                EXPECT_EQ(a.point.a, b.point.a);
                EXPECT_EQ(a.point.c, b.point.c);
            }
        }
    }
    EXPECT_GT(treffer, 50);
    szene.octree = nullptr;
}

// A scene of small and large random triangles, many crossing cell boundaries.
void ZufallsDreiecke(TSzene& szene, unsigned saat, double skala = 1.0) {
    crt_srand(saat);
    auto z = [skala](double r) { return (crt_rand() / 32767.0 * 2.0 - 1.0) * r * skala; };
    auto* k = new TNetzKoerper;
    TNetz* n = NeuesNetz(k);
    for (int i = 0; i < 300; ++i) {
        const double g = i % 10 == 0 ? 3.0 : 0.4;
        const TVektor a(z(4), z(4), z(4));
        n->AddDreieck(a, a + TVektor(z(g), z(g), z(g)), a + TVektor(z(g), z(g), z(g)), 0);
    }
    // The box from -8 to 8, so that cell faces lie at exact binary fractions.
    n->AddDreieck(TVektor(-8, -8, -8) * skala, TVektor(8, 8, 8) * skala, TVektor(-8, 8, -8) * skala,
                  0);
    szene.AddKoerper(k);
    k->InitRender();
}

// The triangles in the scene's order (bodies, meshes, lists), each with its place in it.
struct Szenenfolge {
    std::vector<const TNetzDreieck*> dreiecke;
    std::unordered_map<const TNetzDreieck*, uint32_t> platz;

    explicit Szenenfolge(const TSzene& szene) {
        for (TKoerper* k = szene.koerper; k; k = k->Naechster())
            if (auto* nk = dynamic_cast<TNetzKoerper*>(k))
                for (TNetz* n = nk->netze; n; n = n->Naechstes())
                    for (const TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
                        platz[d] = static_cast<uint32_t>(dreiecke.size());
                        dreiecke.push_back(d);
                    }
    }
    // A cell's list as the places of its triangles.
    std::vector<uint32_t> Plaetze(const TOctree& o, const TOctreeKnoten& zelle) const {
        std::vector<uint32_t> v;
        for (uint32_t i = 0; i < zelle.anzahl; ++i)
            v.push_back(platz.at(o.Eintrag(o.Eintraege(zelle)[i]).dreieck));
        return v;
    }
};

// Each leaf's list is the root's list (places in the scene's order) filtered by the overlap
// test with every cell on the way down, in the root's order.
void PruefeListen(const TOctree& o, const Szenenfolge& folge, const TOctreeKnoten* zelle,
                  const std::vector<uint32_t>& liste) {
    if (!zelle) return;
    const double box[6] = {zelle->xmin, zelle->xmax, zelle->ymin,
                           zelle->ymax, zelle->zmin, zelle->zmax};
    std::vector<uint32_t> eigene;
    for (uint32_t n : liste)
        if (TOctree::DreieckImQuader(*folge.dreiecke.at(n), box)) eigene.push_back(n);
    if (!zelle->leaf) {
        for (const TOctreeKnoten* k : zelle->children)
            PruefeListen(o, folge, k, eigene);
        return;
    }
    EXPECT_EQ(folge.Plaetze(o, *zelle), eigene);
}

// The root's list of a tree of a single cell over the scene, as places in its order.
std::vector<uint32_t> WurzelListe(TSzene& szene) {
    TRenderOptionen eins;
    eins.SetMaxOctDepth(1);
    TOctree flach(&szene, &eins, 0);
    flach.Aufbauen();
    szene.octree = nullptr;
    const TOctreeKnoten* w = flach.Wurzel();
    EXPECT_NE(w, nullptr);
    if (!w) return {};
    return Szenenfolge(szene).Plaetze(flach, *w);
}

// Builds a tree of the given depth and cell limit over the scene, of more than mindestens
// cells, and checks every leaf's list against the root's list alle.
void PruefeBaum(TSzene& szene, int16_t tiefe, int16_t grenze, int mindestens,
                const std::vector<uint32_t>& alle) {
    TRenderOptionen optionen;
    optionen.SetMaxOctDepth(tiefe);
    optionen.SetMaxIntersections(grenze);
    TOctree o(&szene, &optionen, 0);
    o.Aufbauen();
    szene.octree = nullptr;
    ASSERT_GT(o.AnzahlZellen(), mindestens);
    PruefeListen(o, Szenenfolge(szene), o.Wurzel(), alle);
}

TEST(OctreeAufbauTest, LeafListsAreTheParentsListsFilteredInOrder) {
    TSzene szene;
    ZufallsDreiecke(szene, 11);
    const std::vector<uint32_t> alle = WurzelListe(szene);
    ASSERT_EQ(alle.size(), 301u);
    for (int16_t tiefe : {3, 6})
        PruefeBaum(szene, tiefe, 2, 8, alle);
}

// Where the cells' faces and the triangles' crossings of them are small enough for the overlap
// test's limits, and where coordinates are large against the cells; with needles along each
// axis, long against cells whose faces are too small for the test.
TEST(OctreeAufbauTest, LeafListsFollowTheOverlapTestAtEveryScale) {
    for (const double skala : {0.02, 0.035, 0.05, 0.1, 1.0, 3e4}) {
        SCOPED_TRACE(skala);
        TSzene szene;
        ZufallsDreiecke(szene, 23, skala);
        auto* k = new TNetzKoerper;
        TNetz* n = NeuesNetz(k);
        for (int i = 0; i < 60; ++i) {
            auto z = [] { return crt_rand() / 32767.0 * 2.0 - 1.0; };
            // Close together, so that the cells around them get small.
            double p[3] = {z() * 0.1 * skala, z() * 0.1 * skala, z() * 0.1 * skala};
            double q[3] = {p[0], p[1], p[2]}, r[3] = {p[0], p[1], p[2]};
            const int a = i % 3;
            q[a] += 1.4;
            r[(a + 1) % 3] += 0.015 * skala;
            n->AddDreieck({p[0], p[1], p[2]}, {q[0], q[1], q[2]}, {r[0], r[1], r[2]}, 0);
        }
        szene.AddKoerper(k);
        k->InitRender();
        PruefeBaum(szene, 10, 1, 64, WurzelListe(szene));
    }
}

// Triangles whose boxes end within a few units in the last place of the cells' widened bounds,
// where single precision cannot tell the sides apart: the lists are still the overlap test's.
TEST(OctreeAufbauTest, ListsAtTheCellsBoundsFollowTheOverlapTestToTheLastPlace) {
    TSzene szene;
    auto* k = new TNetzKoerper;
    TNetz* n = NeuesNetz(k);
    // The box from -8 to 8: the cells' centre planes lie at multiples of 2, their widened
    // bounds 1e-5 beside them.
    n->AddDreieck({-8, -8, -8}, {8, 8, 8}, {-8, 8, -8}, 0);
    int nr = 0;
    for (const double c : {0.0, 4.0, -4.0, 2.0, -6.0})
        for (const double g : {c - 1e-5, c + 1e-5})
            for (int schritte = -3; schritte <= 3; ++schritte)
                for (int achse = 0; achse < 3; ++achse)
                    for (const double weg : {-0.3, 0.0, 0.3}) {
                        double v = g;
                        for (int i = 0; i < std::abs(schritte); ++i)
                            v = std::nextafter(v, schritte < 0 ? -1e9 : 1e9);
                        // One corner at v along the axis, the others away from it (or all
                        // three at v); spread across the other axes so that no two corners
                        // are welded.
                        const double u = -7.5 + 0.0125 * (nr % 1200), w = 7.0 - 0.011 * nr;
                        ++nr;
                        double p[3][3] = {{v, u, w}, {v + weg, u + 0.2, w}, {v + weg, u, w + 0.2}};
                        auto ecke = [&](int i) {
                            const int y = (achse + 1) % 3, z = (achse + 2) % 3;
                            TVektor e;
                            double* f[3] = {&e.a, &e.b, &e.c};
                            *f[achse] = p[i][0];
                            *f[y] = p[i][1];
                            *f[z] = p[i][2];
                            return e;
                        };
                        n->AddDreieck(ecke(0), ecke(1), ecke(2), 0);
                    }
    szene.AddKoerper(k);
    k->InitRender();
    TRenderOptionen optionen;
    optionen.SetMaxOctDepth(4);
    optionen.SetMaxIntersections(1);
    TOctree o(&szene, &optionen, 0);
    o.Aufbauen();
    ASSERT_GT(o.AnzahlZellen(), 200);
    // The root's list: every triangle in the order the build sorted the mesh to (many share
    // their smallest x, and the sort does not keep the order of equal ones from one build to
    // the next).
    const Szenenfolge folge(szene);
    ASSERT_EQ(folge.dreiecke.size(), static_cast<size_t>(nr) + 1);
    std::vector<uint32_t> alle(folge.dreiecke.size());
    std::iota(alle.begin(), alle.end(), 0u);
    PruefeListen(o, folge, o.Wurzel(), alle);
    szene.octree = nullptr;
}

// The walk's step as plainly stated: leave through the nearest face, push past it and look
// the cell up from the root.
TOctreeKnoten* SchrittVonDerWurzel(const TOctree& o, TOctreeKnoten* zelle, TStrahl& strahl) {
    TVektor& p = strahl.start;
    const TVektor& d = strahl.direction;
    const double f[6] = {zelle->xmin, zelle->xmax, zelle->ymin,
                         zelle->ymax, zelle->zmin, zelle->zmax};
    const double oo[3] = {p.a, p.b, p.c}, dd[3] = {d.a, d.b, d.c};
    double t[6];
    bool kand[6] = {};
    double tmin = 1e300;
    for (int i = 0; i < 6; ++i) {
        const int a = i / 2;
        if (!(std::fabs(dd[a]) > 1e-5)) continue;
        const double abstand = f[i] - oo[a];
        if (!(abstand > 0.0 ? dd[a] > 0.0 : abstand < 0.0 && dd[a] < 0.0)) continue;
        t[i] = abstand / dd[a];
        if (!(t[i] > 1e-5)) continue;
        kand[i] = true;
        tmin = std::min(tmin, t[i]);
    }
    if (tmin == 1e300) return nullptr;
    p = p + d * tmin + d * 1e-5;
    double schub = o.KleinsteZelle();
    for (int versuch = 0; versuch < 64; ++versuch) {
        double q[3] = {p.a, p.b, p.c};
        for (int i = 0; i < 6; ++i)
            if (kand[i] && std::fabs(t[i] - tmin) <= 1e-5) q[i / 2] += (i % 2) ? schub : -schub;
        TOctreeKnoten* n = o.FindeZelle(o.Wurzel(), TVektor(q[0], q[1], q[2]));
        if (n != zelle) return n;
        schub = schub > 0.0 ? schub * 2.0 : 1e-5;
    }
    return nullptr;
}

// Ray r of a family along the cell faces of the random triangles' tree (its box runs from -8 to
// 8), through edges and corners of cells.
TStrahl KantenStrahl(int r) {
    const double u = -8.0 + (r % 64) * 0.25;
    const TVektor starts[3] = {{-12, -12 + u, 0.5}, {-12, -12, -12 + u}, {u, -12, -12}};
    const TVektor richtungen[3] = {{1, 1, 0}, {1, 1, 1}, {0, 1, 1}};
    TStrahl s;
    s.start = starts[r % 3];
    s.direction = richtungen[r % 3];
    return s;
}

TEST(OctreeAufbauTest, WalkFindsTheCellsOfTheDescentFromTheRoot) {
    TSzene szene;
    ZufallsDreiecke(szene, 5);
    TRenderOptionen optionen;
    optionen.SetMaxOctDepth(7);
    optionen.SetMaxIntersections(1);
    TOctree o(&szene, &optionen, 0);
    o.Aufbauen();
    crt_srand(9);
    auto z = [](double r) { return (crt_rand() / 32767.0 * 2.0 - 1.0) * r; };
    int schritte = 0;
    for (int r = 0; r < 400; ++r) {
        TStrahl s;
        s.start = TVektor(z(12), z(12), z(12));
        s.direction = TVektor(z(1), z(1), z(1));
        if (r % 2) s = KantenStrahl(r);
        TStrahl a = s, b = s;
        TOctreeKnoten* za = o.ErsteZelle(o.Wurzel(), a);
        TOctreeKnoten* zb = o.ErsteZelle(o.Wurzel(), b);
        while (za && schritte < 1000000) {
            ASSERT_EQ(za, zb);
            za = o.NaechsteZelle(za, a);
            zb = SchrittVonDerWurzel(o, zb, b);
            ++schritte;
        }
        EXPECT_EQ(zb, nullptr);
    }
    EXPECT_GT(schritte, 2000);
    szene.octree = nullptr;
}

} // namespace

namespace {

// Whether a holds b's elements in b's order.
bool Teilfolge(const std::vector<uint32_t>& b, const std::vector<uint32_t>& a) {
    size_t i = 0;
    for (uint32_t x : a)
        if (i < b.size() && b[i] == x) ++i;
    return i == b.size();
}

TEST(OctreeAufbauTest, RenderWalkTakesTheLeavesOfTheStepWalkInTheirOrder) {
    TSzene szene;
    ZufallsDreiecke(szene, 7);
    for (int tiefe : {1, 4, 8}) {
        TRenderOptionen optionen;
        optionen.SetMaxOctDepth(static_cast<int16_t>(tiefe));
        optionen.SetMaxIntersections(1);
        TOctree o(&szene, &optionen, 0);
        o.Aufbauen();
        crt_srand(static_cast<unsigned>(tiefe));
        auto z = [](double r) { return (crt_rand() / 32767.0 * 2.0 - 1.0) * r; };
        int blaetter = 0;
        for (int r = 0; r < 600; ++r) {
            TStrahl s;
            // Starts inside and outside the tree, some rays parallel to an axis.
            s.start = TVektor(z(14), z(14), z(14));
            s.direction = TVektor(z(1), z(1), z(1));
            if (r % 7 == 0) s.direction = TVektor(0, z(1), 0.0);
            if (r % 11 == 0) s.direction = TVektor(z(1), 0, z(1));
            const bool kante = r % 5 == 0;
            if (kante) s = KantenStrahl(r);
            std::vector<uint32_t> schritte;
            TStrahl kopie = s;
            for (TOctreeKnoten* k = o.ErsteZelle(o.Wurzel(), kopie); k;
                 k = o.NaechsteZelle(k, kopie))
                if (k->anzahl != 0) schritte.push_back(k->blatt);
            const std::vector<uint32_t> laengs = o.BlaetterLaengs(s);
            // On faces, edges and corners it also takes the leaves the ray only touches.
            if (kante)
                EXPECT_TRUE(Teilfolge(schritte, laengs)) << "depth " << tiefe << ", ray " << r;
            else
                EXPECT_EQ(laengs, schritte) << "depth " << tiefe << ", ray " << r;
            blaetter += static_cast<int>(schritte.size());
        }
        EXPECT_GT(blaetter, 150);
    }
    szene.octree = nullptr;
}

} // namespace

namespace {

TEST(OctreeAufbauTest, ShadowRaysGiveTheSameAnswerWhicheverTriangleIsTestedFirst) {
    TSzene szene;
    ZufallsDreiecke(szene, 3);
    TRenderOptionen optionen;
    optionen.SetMaxOctDepth(6);
    optionen.SetMaxIntersections(2);
    TOctree o(&szene, &optionen, 0);
    o.Aufbauen();
    ASSERT_GT(o.AnzahlZellen(), 8);
    crt_srand(21);
    auto z = [](double r) { return (crt_rand() / 32767.0 * 2.0 - 1.0) * r; };
    const uint32_t anzahl = 301; // the triangles of the scene
    int beschattet = 0, gemerkt = 0;
    const TOctreeEintrag* letzter = nullptr;
    for (int r = 0; r < 3000; ++r) {
        TStrahl s;
        s.start = TVektor(z(12), z(12), z(12));
        s.direction = TVektor(z(1), z(1), z(1));
        s.direction.Normiere();
        const double abstand = 2.0 + std::fabs(z(20));
        // The last blocker, or any triangle at all.
        const TOctreeEintrag* werfer =
            r % 3 == 0 ? &o.Eintrag(static_cast<uint32_t>(crt_rand()) % anzahl) : letzter;
        const TOctreeEintrag* vorher = werfer;
        const bool erwartet = o.Beschattet(s, abstand);
        ASSERT_EQ(o.Beschattet(s, abstand, &werfer), erwartet) << "ray " << r;
        if (erwartet) {
            ++beschattet;
            // It hands on a blocker that does block this ray.
            ASSERT_NE(werfer, nullptr);
            double t;
            TVektor h;
            EXPECT_TRUE(werfer->Schnitt(s, t, h) && t < abstand);
            if (werfer == vorher) ++gemerkt;
            letzter = werfer;
        }
    }
    EXPECT_GT(beschattet, 150);
    EXPECT_GT(gemerkt, 10);
    szene.octree = nullptr;
}

// A body whose points lie at infinity or are not numbers, before or after the others: its
// triangles stay out of the tree, which holds and hits the other triangles as if the body were
// not there.
TEST(OctreeAufbauTest, TrianglesWithANonFiniteCornerAreLeftOut) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Fall {
        const char* name;
        double wert;
        int ecke, achse;
    };
    const Fall faelle[] = {
        {"NaN x of the first corner", nan, 0, 0}, {"NaN y of the second corner", nan, 1, 1},
        {"NaN z of the third corner", nan, 2, 2}, {"infinite x", inf, 1, 0},
        {"negative infinite z", -inf, 0, 2},      {"infinite y of the third corner", inf, 2, 1}};
    TSzene vergleich;
    ZufallsDreiecke(vergleich, 5);
    TRenderOptionen optionen;
    optionen.SetMaxOctDepth(6);
    optionen.SetMaxIntersections(2);
    TOctree ohne(&vergleich, &optionen, 0);
    ohne.Aufbauen();
    vergleich.octree = nullptr; // the test owns both trees
    for (size_t fall = 0; fall < 2 * std::size(faelle); ++fall) {
        const Fall& f = faelle[fall / 2];
        const bool vorne = fall % 2 == 1;
        SCOPED_TRACE(std::string(f.name) + (vorne ? ", body first" : ", body last"));
        TSzene szene;
        if (!vorne) ZufallsDreiecke(szene, 5);
        auto* schlecht = new TNetzKoerper;
        TNetz* n = NeuesNetz(schlecht);
        for (int i = 0; i < 20; ++i) {
            TVektor ecken[3] = {
                {0.3 * i - 3, 0.5, 0.2}, {0.3 * i - 2, 1.5, 0.4}, {0.3 * i - 3, 2, 1}};
            double* w[3] = {&ecken[f.ecke].a, &ecken[f.ecke].b, &ecken[f.ecke].c};
            *w[f.achse] = f.wert;
            n->AddDreieck(ecken[0], ecken[1], ecken[2], 0);
        }
        szene.AddKoerper(schlecht);
        schlecht->InitRender();
        if (vorne) ZufallsDreiecke(szene, 5);
        TOctree o(&szene, &optionen, 0);
        o.Aufbauen();
        szene.octree = nullptr;
        ASSERT_NE(o.Wurzel(), nullptr);
        const TOctreeKnoten& w = *o.Wurzel();
        for (double g : {w.xmin, w.xmax, w.ymin, w.ymax, w.zmin, w.zmax})
            EXPECT_TRUE(std::isfinite(g));
        int gefunden = 0; // entries of the body's triangles
        std::vector<const TOctreeKnoten*> stapel{&w};
        while (!stapel.empty()) {
            const TOctreeKnoten* k = stapel.back();
            stapel.pop_back();
            if (!k) continue;
            for (const TOctreeKnoten* c : k->children)
                stapel.push_back(c);
            for (uint32_t i = 0; k->leaf && i < k->anzahl; ++i)
                gefunden += o.Koerper(o.Eintrag(o.Eintraege(*k)[i])) == schlecht;
        }
        EXPECT_EQ(gefunden, 0);
        crt_srand(8);
        auto z = [](double r) { return (crt_rand() / 32767.0 * 2.0 - 1.0) * r; };
        for (int r = 0; r < 400; ++r) {
            TStrahl s;
            s.start = TVektor(z(12), z(12), z(12));
            s.direction = TVektor(z(1), z(1), z(1));
            double t1 = 0, t2 = 0;
            TVektor h1, h2;
            const TOctreeEintrag* e1 = o.NaechsterTreffer(s, t1, h1);
            const TOctreeEintrag* e2 = ohne.NaechsterTreffer(s, t2, h2);
            ASSERT_EQ(e1 == nullptr, e2 == nullptr) << "ray " << r;
            if (e1) {
                EXPECT_EQ(t1, t2) << "ray " << r;
            }
        }
    }
}

// Slivers, coplanar triangles overlapping each other, triangles in the planes that split the
// cells and large ones crossing many cells, in two bodies.
void SchwierigeDreiecke(TSzene& szene) {
    auto* k1 = new TNetzKoerper;
    auto* k2 = new TNetzKoerper;
    TNetz* n = NeuesNetz(k1);
    TNetz* m = NeuesNetz(k2);
    TNetz* m2 = NeuesNetz(k2);
    for (int i = 0; i < 60; ++i) {
        const double x = -8 + 0.27 * i;
        n->AddDreieck({x, -6, 0}, {x + 1.5, -6, 0}, {x, 6, 0}, 0);
        m->AddDreieck({x + 0.2, -6, 0}, {x + 1.7, -6, 0}, {x + 0.2, 6, 0}, 0);
        n->AddDreieck({x, -5, 0.5}, {x + 1e-4, 5, 0.5}, {x, 5, 3 + 0.05 * i}, 0);
        m2->AddDreieck({x, 1, 1}, {x + 2, 1 + 1e-7, 1}, {x + 4, 1 + 2e-7, 1}, 0);
        m->AddDreieck({0, -4 + 0.2 * i, 0.1}, {0, -3.5 + 0.2 * i, 4}, {0, -3 + 0.2 * i, 0.2}, 0);
        m2->AddDreieck({-4 + 0.2 * i, 0, 0.1}, {-3.5 + 0.2 * i, 0, 4}, {-3 + 0.2 * i, 0, 0.3}, 0);
    }
    for (int i = 0; i < 12; ++i)
        m->AddDreieck({-8, -8 + 1.5 * i, 2}, {8, -8 + 1.5 * i, 2}, {0, -7 + 1.5 * i, 2}, 0);
    n->AddDreieck({-8, -8, -1}, {8, -8, 5}, {0, 8, 1}, 0);
    m2->AddDreieck({-8, 8, 4}, {8, 8, -1}, {0, -8, 0.5}, 0);
    szene.AddKoerper(k1);
    szene.AddKoerper(k2);
    k1->InitRender();
    k2->InitRender();
}

// Many random triangles in several bodies, so that a cell's list is taken in several runs.
void VieleDreiecke(TSzene& szene, unsigned saat) {
    crt_srand(saat);
    auto z = [](double r) { return (crt_rand() / 32767.0 * 2.0 - 1.0) * r; };
    for (int b = 0; b < 5; ++b) {
        auto* k = new TNetzKoerper;
        TNetz* n = NeuesNetz(k);
        for (int i = 0; i < 1500; ++i) {
            const double g = i % 50 == 0 ? 4.0 : 0.3;
            const TVektor a(z(6), z(6), z(3));
            n->AddDreieck(a, a + TVektor(z(g), z(g), z(g)), a + TVektor(z(g), z(g), z(g)), 0);
        }
        szene.AddKoerper(k);
        k->InitRender();
    }
}

// The two trees have the same cells, lists, hierarchies and triangle numbers.
void ErwarteGleicheBaeume(const TOctree& a, const TOctree& b, const TOctreeKnoten* x,
                          const TOctreeKnoten* y, int& zellen) {
    ASSERT_EQ(x == nullptr, y == nullptr);
    if (!x) return;
    ++zellen;
    ASSERT_EQ(x->leaf, y->leaf);
    EXPECT_EQ(x->xmin, y->xmin);
    EXPECT_EQ(x->xmax, y->xmax);
    EXPECT_EQ(x->ymin, y->ymin);
    EXPECT_EQ(x->ymax, y->ymax);
    EXPECT_EQ(x->zmin, y->zmin);
    EXPECT_EQ(x->zmax, y->zmax);
    EXPECT_TRUE(x->centre.a == y->centre.a && x->centre.b == y->centre.b &&
                x->centre.c == y->centre.c);
    if (x->leaf) {
        ASSERT_EQ(x->anzahl, y->anzahl);
        EXPECT_EQ(x->erster, y->erster);
        EXPECT_EQ(x->bvh, y->bvh);
        for (uint32_t i = 0; i < x->anzahl; ++i) {
            const uint32_t nx = a.Eintraege(*x)[i], ny = b.Eintraege(*y)[i];
            ASSERT_EQ(nx, ny);
            const TNetzDreieck& dx = *a.Eintrag(nx).dreieck;
            const TNetzDreieck& dy = *b.Eintrag(ny).dreieck;
            for (auto ecke : {&TNetzDreieck::eckeA, &TNetzDreieck::eckeB, &TNetzDreieck::eckeC}) {
                const TVektor& p = (dx.*ecke)->position;
                const TVektor& q = (dy.*ecke)->position;
                ASSERT_TRUE(p.a == q.a && p.b == q.b && p.c == q.c);
            }
        }
        return;
    }
    for (int i = 0; i < 8; ++i)
        ErwarteGleicheBaeume(a, b, x->children[i], y->children[i], zellen);
}

// A tree built with faeden threads over szene is eins: cells, lists, hierarchies and numbers.
void ErwarteDenBaum(const TOctree& eins, TSzene& szene, const TRenderOptionen& optionen,
                    int16_t faeden) {
    SCOPED_TRACE(faeden);
    TOctree viele(&szene, &optionen, 0);
    viele.SetFaeden(faeden);
    viele.Aufbauen();
    szene.octree = nullptr;
    int zellen = 0;
    ErwarteGleicheBaeume(eins, viele, eins.Wurzel(), viele.Wurzel(), zellen);
    EXPECT_EQ(zellen, eins.AnzahlZellen());
    EXPECT_EQ(viele.AnzahlZellen(), eins.AnzahlZellen());
    EXPECT_EQ(viele.Tiefe(), eins.Tiefe());
    EXPECT_EQ(viele.KleinsteZelle(), eins.KleinsteZelle());
    const auto& kx = eins.HierarchieKnoten();
    const auto& ky = viele.HierarchieKnoten();
    ASSERT_EQ(kx.size(), ky.size());
    for (size_t i = 0; i < kx.size(); ++i) {
        EXPECT_EQ(std::memcmp(kx[i].box, ky[i].box, sizeof(kx[i].box)), 0) << i;
        EXPECT_EQ(kx[i].index, ky[i].index) << i;
        EXPECT_EQ(kx[i].anzahl, ky[i].anzahl) << i;
    }
    const auto& dx = eins.HierarchieDreiecke();
    const auto& dy = viele.HierarchieDreiecke();
    ASSERT_EQ(dx.size(), dy.size());
    for (size_t i = 0; i < dx.size(); ++i)
        EXPECT_TRUE(dx[i].nummer == dy[i].nummer && dx[i].rang == dy[i].rang) << i;
}

// Eleven meshes (more than the build follows side by side) of triangles whose smallest x
// repeats, each ten times, in an order far from the one their nodes are made in.
void GleicheSchluessel(TSzene& szene) {
    crt_srand(9);
    auto z = [](double r) { return (crt_rand() / 32767.0 * 2.0 - 1.0) * r; };
    for (int b = 0; b < 11; ++b) {
        auto* k = new TNetzKoerper;
        TNetz* n = NeuesNetz(k);
        for (int i = 0; i < 400; ++i) {
            const TVektor a(((i * 37) % 40) * 0.15 - 3.0, z(3), z(3));
            auto ecke = [&] { return a + TVektor(std::fabs(z(0.4)) + 1e-3, z(0.4), z(0.4)); };
            const TVektor e1 = ecke(), e2 = ecke();
            n->AddDreieck(a, e1, e2, 0);
        }
        szene.AddKoerper(k);
        k->InitRender();
    }
}

// The corners of every mesh's triangles in the order of its list.
std::vector<double> Listenfolge(const TSzene& szene) {
    std::vector<double> v;
    for (const TNetzDreieck* d : Szenenfolge(szene).dreiecke)
        for (const TNetzPunkt* p : {d->eckeA, d->eckeB, d->eckeC})
            v.insert(v.end(), {p->position.a, p->position.b, p->position.c});
    return v;
}

// A build leaves each mesh's list as the model's own sort leaves it (corners turned, smallest
// x first, equal keys as the list sort orders them), also over lists a build before sorted,
// whose nodes then lie about memory in no order; on one thread and on several.
TEST(OctreeAufbauTest, ABuildOverSortedListsSortsThemAsTheModelDoes) {
    TRenderOptionen optionen;
    optionen.SetMaxOctDepth(6);
    optionen.SetMaxIntersections(3);
    for (int16_t faeden : {1, 4}) {
        SCOPED_TRACE(faeden);
        TSzene modell, baum;
        GleicheSchluessel(modell);
        GleicheSchluessel(baum);
        for (TSzene* s : {&modell, &baum}) {
            TOctree o(s, &optionen, 0);
            o.Aufbauen();
            s->octree = nullptr;
        }
        ASSERT_EQ(Listenfolge(modell), Listenfolge(baum));
        for (TKoerper* k = modell.koerper; k; k = k->Naechster())
            for (TNetz* n = dynamic_cast<TNetzKoerper*>(k)->netze; n; n = n->Naechstes()) {
                n->OrdneEcken();
                n->SortDreiecke(1);
            }
        TOctree o(&baum, &optionen, 0);
        o.SetFaeden(faeden);
        o.Aufbauen();
        baum.octree = nullptr;
        EXPECT_EQ(Listenfolge(modell), Listenfolge(baum));
    }
}

TEST(OctreeAufbauTest, ThreadsBuildTheTreeOfOneThread) {
    struct Fall {
        const char* name;
        void (*szene)(TSzene&);
        int16_t tiefe, grenze;
    };
    const Fall faelle[] = {
        {"random, seed 5", [](TSzene& s) { ZufallsDreiecke(s, 5); }, 6, 2},
        {"random, seed 17, deep", [](TSzene& s) { ZufallsDreiecke(s, 17); }, 9, 1},
        {"slivers and coplanar overlaps", SchwierigeDreiecke, 7, 3},
        {"slivers and coplanar overlaps, few splits", SchwierigeDreiecke, 4, 40},
        {"many triangles", [](TSzene& s) { VieleDreiecke(s, 2); }, 6, 3},
        {"many triangles, large leaves", [](TSzene& s) { VieleDreiecke(s, 9); }, 3, 3},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each build on a scene of its own: a build sorts the scene's triangles, and sorting
        // again may exchange equal ones.
        TSzene szene;
        f.szene(szene);
        TRenderOptionen optionen;
        optionen.SetMaxOctDepth(f.tiefe);
        optionen.SetMaxIntersections(f.grenze);
        TOctree eins(&szene, &optionen, 0);
        eins.Aufbauen();
        szene.octree = nullptr;
        ASSERT_NE(eins.Wurzel(), nullptr);
        for (int16_t faeden : {2, 3, 8}) {
            TSzene andere;
            f.szene(andere);
            ErwarteDenBaum(eins, andere, optionen, faeden);
        }
        // The lists are the definition's, whatever the threads.
        TSzene dritte;
        f.szene(dritte);
        TOctree viele(&dritte, &optionen, 0);
        viele.SetFaeden(4);
        viele.Aufbauen();
        dritte.octree = nullptr;
        const TOctreeKnoten* w = viele.Wurzel();
        if (!w->leaf) {
            TSzene andere;
            f.szene(andere);
            PruefeListen(viele, Szenenfolge(dritte), w, WurzelListe(andere));
        }
    }
}

} // namespace
