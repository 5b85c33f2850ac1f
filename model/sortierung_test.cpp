/*
 * Checks that sorting points, triangles and bare key arrays gives one exact order, ties included.
 * Points carry a tag, and array elements their starting place, so nodes of equal keys can still be
 * told apart after a sort. The array sort is held against the list sort and against a plain
 * recursive merge sort that serves as the reference. The triangle tests go through the
 * program-wide sort parameters, which keep their values between calls, so their fixture resets
 * them after each test.
 */
#include "model/sortierung.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "model/netz.h"

namespace {

// Points with x as the key and y as a tag, linked in the given order.
struct PunktListe {
    // Owns the nodes in creation order, whatever the links say; kopf and the links only point into
    // it.
    std::vector<std::unique_ptr<TNetzPunkt>> knoten;
    TNetzPunkt* kopf = nullptr;
    explicit PunktListe(const std::vector<std::pair<double, double>>& werte) {
        for (auto [x, tag] : werte)
            knoten.push_back(std::make_unique<TNetzPunkt>(TVektor(x, tag, 0)));
        // Each insertion goes to the front, so walking the values backwards leaves the list in the
        // given order.
        for (auto it = knoten.rbegin(); it != knoten.rend(); ++it)
            VorneEinfuegen(kopf, it->get());
    }
    // The links are cleared while all nodes still exist; the vector frees them only after this
    // body, so no node is destroyed while pointing at one already gone.
    ~PunktListe() {
        for (auto& k : knoten)
            k->nachfolger = k->vorgaenger = nullptr;
    }
    std::vector<double> Tags() const {
        std::vector<double> t;
        for (TNetzPunkt* p = kopf; p; p = p->Naechster())
            t.push_back(p->position.b);
        return t;
    }
};

TEST(Sortierung, PunkteNachXMitDenGleichstandsregeln) {
    struct Fall {
        std::vector<std::pair<double, double>> liste;
        int16_t richtung;
        // Expected tags from first to last. For four equal keys the split gives halves 3, 1 and 4,
        // 2; sorting each swaps its tied pair to 1, 3 and 2, 4; the merge then takes the second
        // half first, giving 2, 4, 1, 3.
        std::vector<double> tags;
    } faelle[] = {
        {{{3, 1}, {1, 2}, {2, 3}}, 1, {2, 3, 1}},
        {{{3, 1}, {1, 2}, {2, 3}}, 2, {1, 3, 2}},
        // Equal keys: a tie takes the node of the second half, and the split reverses.
        {{{0, 1}, {0, 2}, {0, 3}}, 1, {2, 1, 3}},
        {{{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 1, {2, 4, 1, 3}},
        {{{5, 1}}, 1, {1}},
    };
    for (const auto& f : faelle) {
        PunktListe l(f.liste);
        // The returned node must replace kopf, since the old first node may now stand anywhere in
        // the list.
        l.kopf = ListenSortierung(f.richtung, 1).Sortiere(l.kopf);
        EXPECT_EQ(l.Tags(), f.tags);
        // The previous links run exactly backwards.
        EXPECT_EQ(l.kopf->vorgaenger, nullptr);
        std::vector<double> rueckwaerts;
        // Walks back from the last node and inserts at the front, so the result equals the forward
        // order only if the previous links mirror the next links.
        for (TNetzPunkt* p = static_cast<TNetzPunkt*>(LetzterKnoten(l.kopf)); p; p = p->Voriger())
            rueckwaerts.insert(rueckwaerts.begin(), p->position.b);
        EXPECT_EQ(rueckwaerts, f.tags);
    }
    // The cast picks the point overload; a bare nullptr would fit the triangle overload just as
    // well.
    EXPECT_EQ(ListenSortierung(1, 1).Sortiere(static_cast<TNetzPunkt*>(nullptr)), nullptr);
}

// The array form gives the list sort's order exactly: many equal keys, a not-a-number key
// (which compares false both ways), lengths odd and even.
TEST(Sortierung, AufsteigendWieDieListe) {
    unsigned zufall = 7;
    auto naechste = [&] { return zufall = zufall * 1103515245u + 12345u; };
    for (const size_t n : {0u, 1u, 2u, 3u, 7u, 64u, 333u, 4096u}) {
        for (const bool nan : {false, true}) {
            std::vector<std::pair<double, double>> werte;
            for (size_t i = 0; i < n; ++i) {
                // Nine possible keys make ties plentiful in the longer lists, and the fixed seed
                // repeats the same keys on every run.
                double x = static_cast<double>((naechste() >> 16) % 9);
                // Places 5, 102, 199 and so on, so lengths up to 3 get no NaN and length 7 gets
                // one. A single NaN makes SortiereZahlen give up and the merge steps run instead.
                if (nan && i % 97 == 5) x = std::numeric_limits<double>::quiet_NaN();
                werte.push_back({x, static_cast<double>(i)});
            }
            PunktListe l(werte);
            l.kopf = ListenSortierung(1, 1).Sortiere(l.kopf);
            std::vector<TSchluesselPlatz> feld(n), puffer(n);
            for (size_t i = 0; i < n; ++i)
                feld[i] = {werte[i].first, static_cast<uint32_t>(i)};
            SortiereWieDieListe(feld.data(), puffer.data(), n, 1);
            // Doubles, to match what Tags() returns; the tags are the starting indices, so both
            // sides name the same nodes.
            std::vector<double> plaetze;
            for (const TSchluesselPlatz& f : feld)
                plaetze.push_back(f.platz);
            EXPECT_EQ(plaetze, l.Tags()) << n << (nan ? " with NaN" : "");
        }
    }
}

// The sort as the list's merge sort states it: split alternately into two reversed halves,
// sort both, merge, taking the second half's element on a tie.
template <class NimmA>
void WieGeschrieben(TSchluesselPlatz* a, TSchluesselPlatz* puffer, size_t m, const NimmA& nimmA) {
    if (m < 2) return;
    const size_t m1 = (m + 1) / 2, m2 = m / 2;
    for (size_t k = 0; k < m1; ++k)
        puffer[k] = a[2 * (m1 - 1 - k)];
    for (size_t k = 0; k < m2; ++k)
        puffer[m1 + k] = a[2 * (m2 - 1 - k) + 1];
    // The two stores swap roles: each half lies in puffer and is sorted there with a as scratch,
    // which may be overwritten because its elements were already copied out. The merge then writes
    // back into a.
    WieGeschrieben(puffer, a, m1, nimmA);
    WieGeschrieben(puffer + m1, a + m1, m2, nimmA);
    size_t i = 0, j = m1, z = 0;
    // A false comparison takes the second half's element, which covers ties and NaN keys alike.
    while (i < m1 && j < m)
        a[z++] = nimmA(puffer[i].schluessel, puffer[j].schluessel) ? puffer[i++] : puffer[j++];
    while (i < m1)
        a[z++] = puffer[i++];
    while (j < m)
        a[z++] = puffer[j++];
}

TEST(Sortierung, DasFeldSortiertWieGeschrieben) {
    unsigned zufall = 11;
    auto naechste = [&] { return (zufall = zufall * 1103515245u + 12345u) >> 16; };
    std::vector<size_t> laengen;
    for (size_t n = 0; n <= 260; ++n)
        laengen.push_back(n);
    // SortiereInFaechern derives its number of leading bits from the length: 511 gives 7, 512
    // gives 8, and 15600 reaches the upper limit of 12.
    for (const size_t n : {511u, 512u, 513u, 1000u, 4097u, 15600u})
        laengen.push_back(n);
    for (const size_t n : laengen)
        for (int art = 0; art < 7; ++art)
            for (const int16_t richtung : {1, 2, 0}) {
                // Keys: few values (many ties), nearly in order, with NaN, with both zeros, in
                // order up and down with ties (as a list after its last sort), spread over
                // every magnitude and both signs.
                std::vector<TSchluesselPlatz> feld(n), puffer(n), erwartet(n), hilf(n);
                for (size_t i = 0; i < n; ++i) {
                    double x = static_cast<double>(naechste() % 7);
                    if (art == 1) x = static_cast<double>(i) + static_cast<double>(naechste() % 5);
                    if (art == 2 && naechste() % 13 == 0)
                        x = std::numeric_limits<double>::quiet_NaN();
                    // Both zeros compare equal, so for directions 1 and 2 the array counts as
                    // ordered and is one run of ties. Above 32 elements that run goes through
                    // std::sort, otherwise through insertion.
                    if (art == 3) x = naechste() % 2 ? 0.0 : -0.0;
                    if (art == 4) x = static_cast<double>(i / 3) - 20.0;
                    // Runs of four equal keys going down: already in order for direction 2, and
                    // exactly the wrong way round for direction 1.
                    if (art == 5) x = 50.0 - static_cast<double>(i / 4);
                    if (art == 6) {
                        // Exponents from -1075 to 1024 pass both ends of the double range: 1.0 at
                        // -1075 rounds to zero, and 1024 overflows to infinity.
                        const int hoch = static_cast<int>(naechste() % 2100) - 1075;
                        x = std::ldexp(1.0 + (naechste() % 8) / 8.0, hoch);
                        if (naechste() % 2) x = -x;
                        if (naechste() % 50 == 0)
                            x = naechste() % 2 ? std::numeric_limits<double>::infinity() : 0.0;
                    }
                    feld[i] = erwartet[i] = {x, static_cast<uint32_t>(i)};
                }
                if (richtung == 1)
                    WieGeschrieben(erwartet.data(), hilf.data(), n,
                                   [](double a, double b) { return a < b; });
                else if (richtung == 2)
                    WieGeschrieben(erwartet.data(), hilf.data(), n,
                                   [](double a, double b) { return a > b; });
                else
                    WieGeschrieben(erwartet.data(), hilf.data(), n,
                                   [](double, double) { return false; });
                SortiereWieDieListe(feld.data(), puffer.data(), n, richtung);
                // Places are compared instead of keys, because equal keys would hide a wrong tie
                // order and NaN never equals itself.
                std::vector<uint32_t> ist, soll;
                for (size_t i = 0; i < n; ++i) {
                    ist.push_back(feld[i].platz);
                    soll.push_back(erwartet[i].platz);
                }
                ASSERT_EQ(ist, soll)
                    << n << " elements, keys " << art << ", direction " << richtung;
            }
}

// The keys are all 0, so only the addresses can decide. They are integers, not doubles, and
// therefore take the merge steps of SortiereFeld directly; being distinct, they allow the strict
// comparison below.
TEST(Sortierung, NachIdentitaet) {
    PunktListe l({{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}});
    l.kopf = ListenSortierung(1, 2).Sortiere(l.kopf);
    for (TNetzPunkt* p = l.kopf; p->nachfolger; p = p->Naechster())
        EXPECT_LT(reinterpret_cast<uintptr_t>(p), reinterpret_cast<uintptr_t>(p->nachfolger));
}

struct DreieckFixture : ::testing::Test {
    std::vector<std::unique_ptr<TNetzPunkt>> punkte;
    // Declared after punkte and so destroyed before it: the corners outlive the net whose
    // triangles point at them.
    TNetz netz;
    TNetzDreieck* Dreieck(TVektor a, TVektor b, TVektor c) {
        TNetzPunkt* p[3];
        for (int i = 0; i < 3; ++i) {
            punkte.push_back(std::make_unique<TNetzPunkt>(i == 0 ? a : i == 1 ? b : c));
            p[i] = punkte.back().get();
        }
        auto* d = new TNetzDreieck(p[0], p[1], p[2]);
        // Front insertion means the list starts out in reverse order of creation.
        VorneEinfuegen(netz.dreiecke, d);
        return d;
    }
    // The parameters are global, so a mode or view left behind would carry over into later tests.
    void TearDown() override { dreieckSortierung = TDreieckSortierParameter(); }
};

TEST_F(DreieckFixture, ModusXNachKleinstemEckwert) {
    TNetzDreieck* eins = Dreieck({1, 0, 0}, {1, 1, 0}, {1, 0, 1});
    TNetzDreieck* null = Dreieck({0, 0, 0}, {5, 1, 0}, {5, 0, 1}); // smallest x 0 < 1
    // The smallest x is -1, against 0 and 1 for the others, so this triangle comes first although
    // its other corners lie at 2.
    TNetzDreieck* zwei = Dreieck({2, 0, 0}, {2, 1, 0}, {-1, 0, 1});
    EXPECT_EQ(netz.SortDreiecke(kSortX), zwei);
    EXPECT_EQ(zwei->Naechster(), null);
    EXPECT_EQ(null->Naechster(), eins);
    // Descending compares the largest x.
    netz.dreiecke = ListenSortierung(2, 1).Sortiere(netz.dreiecke);
    // The largest x values are 5 for null, 2 for zwei and 1 for eins.
    EXPECT_EQ(netz.dreiecke, null);
}

TEST_F(DreieckFixture, ModusTiefeMitDenVektorenDesLetztenAufrufs) {
    TNetzDreieck* zehn = Dreieck({0, 0, 10}, {1, 0, 10}, {0, 1, 10});
    // The mean is (1 + 1 + 30) / 3, just above the 10 of zehn, and the greater mean depth goes
    // first.
    TNetzDreieck* weit = Dreieck({0, 0, 1}, {1, 0, 1}, {0, 1, 30}); // mean depth 32/3
    const TVektor v(0, 0, 0), d(0, 0, 1);
    EXPECT_EQ(netz.SortDreiecke(kSortTiefe, &v, &d), weit);
    EXPECT_EQ(weit->Naechster(), zehn);

    // Absent vectors keep those of the earlier call; turning the view turns the order.
    const TVektor gegen(0, 0, -1);
    // With the direction reversed the mean depths become -10 and -32/3, so zehn now has the
    // greater one.
    netz.SortDreiecke(kSortTiefe, nullptr, &gegen);
    EXPECT_EQ(netz.dreiecke, zehn);
    netz.SortDreiecke(kSortTiefe);
    EXPECT_EQ(netz.dreiecke, zehn);
    EXPECT_EQ(dreieckSortierung.blickrichtung.c, -1.0);

    // The nearest-corner comparison of the descending sort: smallest depth 1 vs 10.
    dreieckSortierung.blickrichtung = d;
    // Relies on the depth mode left by the calls above. The mean would rank weit as the deeper
    // triangle, so this result shows that IstGroesser goes by the smallest depth instead.
    EXPECT_TRUE(zehn->IstGroesser(*weit));
    EXPECT_FALSE(weit->IstGroesser(*zehn));
}

} // namespace
