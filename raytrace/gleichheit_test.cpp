// The octree with its leaf hierarchies, shadow shortcuts and worker threads gives the picture
// of a single leaf tested in order on one thread, byte for byte.

#include <algorithm>
#include <filesystem>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "platform/kernel/crt.h"
#include "raytrace/octree.h"
#include "raytrace/testszene_test.h"

namespace {

namespace fs = std::filesystem;

struct GleichheitTest : RaytracerTest {
    double Zufall(double von, double bis) { return von + crt_rand() / 32767.0 * (bis - von); }
    TVektor ZufallsPunkt(double r) { return {Zufall(-r, r), Zufall(-r, r), Zufall(-r, r)}; }

    TNetz* Koerper(int k) {
        auto* body = new TNetzKoerper;
        TNetz* n = NeuesNetz(body);
        Kanal(n, kKanalDiffus, {0.2 + 0.07 * (k % 10), 0.9 - 0.08 * (k % 10), 0.5});
        Kanal(n, kKanalSpecular, {0.5, 0.5, 0.5});
        Kanal(n, kKanalFokus, {0.5, 0.5, 0.5});
        szene.AddKoerper(body);
        return n;
    }

    // Random small and large triangles in bodies of several materials: a mirror, a glass body,
    // a Phong body, a glowing one.
    void ZufallsSzene(unsigned saat) {
        crt_srand(saat);
        for (int k = 0; k < 10; ++k) {
            TNetz* n = Koerper(k);
            if (k == 3) Kanal(n, kKanalVerspiegelung, {0.6, 0.6, 0.6});
            if (k == 5) {
                Kanal(n, kKanalTransparenz, {0.7, 0.8, 0.7});
                n->material->brechungszahl = 1.4;
            }
            if (k == 7) n->material->schattierung = 2;
            if (k == 8) Kanal(n, kKanalEigenfarbe, {0.3, 0.1, 0.0});
            for (int i = 0; i < 90; ++i) {
                const double groesse = i % 15 == 0 ? 6.0 : 0.8;
                const TVektor a = ZufallsPunkt(10);
                n->AddDreieck(a, a + ZufallsPunkt(groesse), a + ZufallsPunkt(groesse), 0);
            }
        }
        TNetz* boden = nullptr;
        BodenQuadrat(szene, 0, 0, -11, 30, &boden);
        Kanal(boden, kKanalDiffus, {0.8, 0.8, 0.8});
        Licht(szene, {30, 20, 40});
        Licht(szene, {-25, 5, 30}, {0.4, 0.4, 0.6});
        Kamera(szene, {25, 25, 25}, {0, 0, 0});
    }

    // Thin slivers, coplanar overlapping triangles of different colours, triangles lying in the
    // planes that split the octree's cells and large ones crossing many cells.
    void SchwierigeSzene() {
        TNetz* n = Koerper(0);
        TNetz* m = Koerper(1);
        Kanal(m, kKanalEigenfarbe, {0.0, 0.4, 0.0});
        for (int i = 0; i < 40; ++i) {
            const double x = -8 + 0.4 * i;
            // Coplanar pairs in z = 0 overlapping each other, one of each body.
            n->AddDreieck({x, -6, 0}, {x + 1.5, -6, 0}, {x, 6, 0}, 0);
            m->AddDreieck({x + 0.2, -6, 0}, {x + 1.7, -6, 0}, {x + 0.2, 6, 0}, 0);
            // Slivers standing upright.
            n->AddDreieck({x, -5, 0.5}, {x + 1e-4, 5, 0.5}, {x, 5, 3 + 0.05 * i}, 0);
            // In the cells' splitting planes x = 0, y = 0 and z = 2.
            m->AddDreieck({0, -4 + 0.2 * i, 0.1}, {0, -3.5 + 0.2 * i, 4}, {0, -3 + 0.2 * i, 0.2},
                          0);
            n->AddDreieck({-4 + 0.2 * i, 0, 0.1}, {-3.5 + 0.2 * i, 0, 4}, {-3 + 0.2 * i, 0, 0.3},
                          0);
        }
        for (int i = 0; i < 12; ++i)
            m->AddDreieck({-9, -9 + 1.5 * i, 2}, {9, -9 + 1.5 * i, 2}, {0, -8 + 1.5 * i, 2}, 0);
        // Large triangles through the whole scene.
        n->AddDreieck({-9, -9, -1}, {9, -9, 5}, {0, 9, 1}, 0);
        m->AddDreieck({-9, 9, 4}, {9, 9, -1}, {0, -9, 0.5}, 0);
        Licht(szene, {20, -10, 30});
        Kamera(szene, {12, -14, 16}, {0, 0, 1});
    }

    std::vector<uint8_t> Bild(int16_t tiefe, int16_t grenze, int16_t faeden) {
        optionen.SetMaxOctDepth(tiefe);
        optionen.SetMaxIntersections(grenze);
        TRaytracer& j = Job();
        j.SetFaeden(faeden);
        int16_t ok = 0, done = 0;
        j.Vorbereiten(ok);
        EXPECT_EQ(ok, 1);
        j.BildBerechnen(ok, done);
        EXPECT_EQ(done, 1);
        job.reset();
        return LiesDatei(Ziel());
    }

    // Every octree of the table and every thread count give the single leaf's picture.
    void ErwarteGleicheBilder() {
        const auto einBlatt = Bild(1, 3, 1);
        ASSERT_GT(einBlatt.size(), 54u);
        std::set<std::vector<uint8_t>> farben;
        for (size_t i = 54; i + 2 < einBlatt.size(); i += 3)
            farben.insert({einBlatt[i], einBlatt[i + 1], einBlatt[i + 2]});
        EXPECT_GT(farben.size(), 20u); // the scene shows something
        struct Fall {
            int16_t tiefe, grenze, faeden;
        };
        const Fall faelle[] = {{1, 3, 6}, {3, 3, 1},  {5, 3, 1}, {6, 3, 3},
                               {8, 2, 1}, {4, 40, 1}, {7, 1, 5}};
        for (const Fall& f : faelle)
            EXPECT_TRUE(Bild(f.tiefe, f.grenze, f.faeden) == einBlatt)
                << "depth " << f.tiefe << ", limit " << f.grenze << ", threads " << f.faeden;
    }
};

TEST_F(GleichheitTest, RandomScenesLikeTheSingleLeaf) {
    optionen.shadows = 1;
    // Neither side a multiple of the bands and squares the rows are traced in.
    optionen.SetResolutionX(97);
    optionen.SetResolutionY(71);
    for (unsigned saat : {7u, 1234u}) {
        SCOPED_TRACE(saat);
        while (TKoerper* k = szene.koerper) {
            Ausketten(szene.koerper, k);
            delete k;
        }
        OhneLichter(szene);
        ZufallsSzene(saat);
        ErwarteGleicheBilder();
    }
}

TEST_F(GleichheitTest, ThinCoplanarAndCellStraddlingTrianglesLikeTheSingleLeaf) {
    optionen.shadows = 1;
    optionen.SetResolutionX(120);
    optionen.SetResolutionY(90);
    SchwierigeSzene();
    ErwarteGleicheBilder();
}

TEST_F(GleichheitTest, StopDuringAThreadedRenderEndsItAndKeepsTheOldPicture) {
    ZufallsSzene(99);
    optionen.shadows = 1;
    // Large enough that the workers cannot finish before the job's thread takes its first
    // messages, however the machine is loaded (the workers start at once).
    optionen.SetResolutionX(800);
    optionen.SetResolutionY(1600);
    optionen.priority = kPrioritaetHoch; // one message a row
    SchreibeDatei(Ziel(), {'a', 'l', 't'});

    // Stop with the first message of the pixel loop.
    static TRaytracer* laufend = nullptr;
    static int stopp = 0;
    protokoll.beiNachricht = [](int n) {
        if (n == stopp) laufend->Abbrechen();
    };
    laufend = &Job(-1, 1);
    laufend->SetFaeden(4);
    int16_t ok = 0, done = 0;
    stopp = -1;
    laufend->Vorbereiten(ok);
    ASSERT_EQ(ok, 1);
    stopp = protokoll.nachrichten + 1;
    laufend->BildBerechnen(ok, done);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(done, 0);
    // The workers stopped long before the picture was done (1600 rows of 800 rays at least).
    EXPECT_LT(laufend->AnzahlStrahlen(), 800 * 1600 / 2);
    job.reset();
    EXPECT_EQ(LiesDatei(Ziel()), (std::vector<uint8_t>{'a', 'l', 't'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Pfad()), fs::directory_iterator()), 1);
    protokoll.beiNachricht = nullptr;
}

// Points at infinity or not numbers, as a damaged file could give: the body's triangles are
// never hit, and the picture is that of the scene without them.
TEST_F(GleichheitTest, NonFinitePointsLeaveThePictureOfTheOtherBodies) {
    optionen.shadows = 1;
    optionen.SetResolutionX(90);
    optionen.SetResolutionY(70);
    SchwierigeSzene();
    const auto ohne = Bild(6, 3, 1);
    TNetz* n = Koerper(2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 30; ++i) {
        const double x = -6 + 0.4 * i;
        const double w = i % 3 == 0 ? nan : i % 3 == 1 ? inf : -inf;
        n->AddDreieck({x, -2, 1}, {x + 1, w, 1.5}, {x, 2, 2}, 0);
        n->AddDreieck({w, -1, 0.5}, {x + 2, 1, 3}, {x, 3, 1}, 0);
    }
    for (int16_t faeden : {1, 4})
        EXPECT_TRUE(Bild(6, 3, faeden) == ohne) << faeden << " threads";
}

// Bodies of unwelded Phong and Gouraud meshes with doubled, collapsed and collinear triangles:
// prepared side by side they end as prepared one after the other, point for point.
TEST_F(GleichheitTest, BodiesPreparedOnThreadsEndAsOnOneThread) {
    auto abbild = [](TSzene& s) {
        std::vector<double> werte;
        for (TKoerper* k = s.koerper; k; k = k->Naechster()) {
            auto* nk = dynamic_cast<TNetzKoerper*>(k);
            TVektor mn, mx;
            nk->GetGrenzen(mn, mx);
            werte.insert(werte.end(), {mn.a, mn.b, mn.c, mx.a, mx.b, mx.c});
            for (TNetz* n = nk->netze; n; n = n->Naechstes()) {
                std::vector<TNetzPunkt*> punkte;
                for (TNetzPunkt* p = n->punkte; p; p = p->Naechster()) {
                    punkte.push_back(p);
                    werte.insert(werte.end(), {p->position.a, p->position.b, p->position.c,
                                               p->normale.a, p->normale.b, p->normale.c});
                }
                for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
                    for (TNetzPunkt* e : {d->eckeA, d->eckeB, d->eckeC})
                        werte.push_back(static_cast<double>(
                            std::find(punkte.begin(), punkte.end(), e) - punkte.begin()));
                    werte.insert(werte.end(), {d->normale.a, d->normale.b, d->normale.c});
                }
            }
        }
        return werte;
    };
    auto szene = [this](TSzene& s) {
        crt_srand(41);
        for (int k = 0; k < 12; ++k) {
            auto* body = new TNetzKoerper;
            for (int m = 0; m < 2; ++m) {
                TNetz* n = NeuesNetz(body);
                n->material->schattierung = static_cast<int16_t>(1 + (k + m) % 2);
                for (int i = 0; i < 150; ++i) {
                    const TVektor a = ZufallsPunkt(5);
                    const TVektor b = a + ZufallsPunkt(1), c = a + ZufallsPunkt(1);
                    n->AddDreieck(a, b, c, 0);
                    if (i % 5 == 0) n->AddDreieck(a, c, b, 0); // reversed twin
                    if (i % 7 == 0) n->AddDreieck(a, a + TVektor(1e-6, 0, 0), b, 0); // collapsed
                    if (i % 9 == 0) n->AddDreieck(a, (a + b) / 2.0, b, 0);           // collinear
                }
            }
            s.AddKoerper(body);
        }
        Licht(s, {30, 20, 40});
        Kamera(s, {25, 25, 25}, {0, 0, 0});
    };
    std::vector<double> erwartet;
    for (int16_t faeden : {1, 5}) {
        TSzene s;
        szene(s);
        TRaytracer j(nullptr, &s, &optionen, 0, 0, Ziel().c_str(), "", -1);
        j.SetFaeden(faeden);
        int16_t ok = 0;
        j.Vorbereiten(ok);
        ASSERT_EQ(ok, 1);
        if (faeden == 1)
            erwartet = abbild(s);
        else
            EXPECT_TRUE(abbild(s) == erwartet);
    }
    EXPECT_GT(erwartet.size(), 1000u);
}

// Stop while the octree is built on threads: the build ends at the message that stopped it,
// the preparation fails quietly and the older picture stays.
TEST_F(GleichheitTest, StopDuringAThreadedPreparationEndsItAndKeepsTheOldPicture) {
    for (int i = 0; i < 400; ++i)
        BodenQuadrat(szene, 3.0 * (i % 20), 3.0 * (i / 20), i % 3, 1);
    optionen.SetMaxOctDepth(8);
    optionen.SetMaxIntersections(1);
    SchreibeDatei(Ziel(), {'a', 'l', 't'});
    // The whole tree, for comparison.
    TRaytracer& ganz = Job(-1, 0);
    ganz.SetFaeden(4);
    int16_t ok = 0;
    ganz.Vorbereiten(ok);
    ASSERT_EQ(ok, 1);
    const int32_t alle = ganz.OctreeZellen();
    job.reset();

    static TRaytracer* laufend = nullptr;
    protokoll.beiNachricht = [](int) { laufend->Abbrechen(); };
    protokoll.nachrichten = 0;
    laufend = &Job(-1, 1);
    laufend->SetFaeden(4);
    ok = 1;
    laufend->Vorbereiten(ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(protokoll.nachrichten, 1);
    EXPECT_TRUE(protokoll.meldungen.empty());
    EXPECT_EQ(szene.octree, nullptr);
    EXPECT_LT(laufend->OctreeZellen(), alle / 2);
    job.reset();
    protokoll.beiNachricht = nullptr;
    EXPECT_EQ(LiesDatei(Ziel()), (std::vector<uint8_t>{'a', 'l', 't'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Pfad()), fs::directory_iterator()), 1);
}

} // namespace
