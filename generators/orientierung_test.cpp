/*
 * Damages closed bodies by flipping some of their triangles, lets the repair run and checks the
 * result in three ways: edges paired in opposite directions, signed volume as before the damage,
 * and stored normals that fit the corner order. The user's decision is played by callbacks, one of
 * which counts its calls, so the number of connected groups can be checked as well. The last test
 * tries the edge comparison by itself on hand-made triangles.
 */
#include "generators/orientierung.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "generators/grundkoerper.h"
#include "generators/kugel.h"
#include "generators/mesh_pruefung_test.h"

namespace {

using mesh_test::KantenPaarig;
using mesh_test::MissVolumen;

// Answers like a user who sees whether the shown triangle faces away from its piece's centre.
TVektor fragenMitte[2];
// Shared by the tests and never reset by the callback, so it has to be set to 0 before each
// counted run. The same goes for the centres, which must be filled in first.
int fragen = 0;
bool Antwort(TWindowsObject*, TNetz*, TNetzDreieck* d) {
    ++fragen;
    const TVektor& a = d->eckeA->position;
    TVektor n = Kreuzprodukt(d->eckeB->position - a, d->eckeC->position - a);
    TVektor m = (a + d->eckeB->position + d->eckeC->position) / 3.0;
    // Tells the two pieces apart by x. The cubes of width 10 sit at 0 and 40, thus reach from -5
    // to 5 and from 35 to 45, and 20 lies between them.
    TVektor mitte = m.a < 20 ? fragenMitte[0] : fragenMitte[1];
    return Skalarprodukt(n, m - mitte) > 0;
}

// Flips the triangles numbered 0, jedes, 2 * jedes and so on, counting on across mesh borders. The
// stored normals are not updated.
void Kippe(TNetzKoerper& k, int jedes) {
    int i = 0;
    for (TNetz* n = k.netze; n; n = n->Naechstes())
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster())
            if (i++ % jedes == 0) std::swap(d->eckeA, d->eckeB);
}

bool NormalenPassen(const TNetzKoerper& k) {
    for (TNetz* n = k.netze; n; n = n->Naechstes())
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
            const TVektor& a = d->eckeA->position;
            TVektor f = Kreuzprodukt(d->eckeB->position - a, d->eckeC->position - a);
            // A product of 0 fails too, so a missing normal or a triangle without area is not
            // taken as fitting.
            if (Skalarprodukt(f, d->normale) <= 0) return false;
        }
    return true;
}

// The expected volume comes from a second, undamaged body, as sphere and torus are only
// approximated by triangles. The -1.0 marks those without an exact figure; the cube is also held
// to 10 * 10 * 10 = 1000.
TEST(OrientierungTest, RepairsFlippedFacesOfClosedBodies) {
    struct Fall {
        const char* name;
        std::function<TNetzKoerper*()> erzeuge;
        double volumen;
    };
    const Fall faelle[] = {
        {"cube", [] { return new TQuader(0, 0, 0, 10, 10, 10); }, 1000.0},
        {"sphere", [] { return new TKugelKoerper(5.0, 16); }, -1.0},
        {"torus", [] { return new TTorus(6.0, 2.0, 12, 8); }, -1.0},
    };
    for (const Fall& f : faelle) {
        for (int jedes : {2, 3, 5}) {
            SCOPED_TRACE(std::string(f.name) + " every " + std::to_string(jedes));
            std::unique_ptr<TNetzKoerper> heil(f.erzeuge());
            double soll = MissVolumen(*heil).z;
            std::unique_ptr<TNetzKoerper> k(f.erzeuge());
            Kippe(*k, jedes);
            // Makes sure that the flipping really broke the pairing, otherwise the repair would
            // have nothing to prove.
            ASSERT_FALSE(KantenPaarig(*k));
            fragen = 0;
            // One centre is enough for the torus as well. Its inner triangles rightly face the
            // centre, but the repair asks about the largest one, which lies on the outer side and
            // faces away.
            fragenMitte[0] = fragenMitte[1] = TVektor(0, 0, 0);
            KorrigiereOrientierung(nullptr, k.get(), Antwort);
            EXPECT_EQ(fragen, 1);
            EXPECT_TRUE(KantenPaarig(*k));
            EXPECT_NEAR(MissVolumen(*k).z, soll, 1e-9);
            if (f.volumen > 0) {
                EXPECT_NEAR(soll, f.volumen, 1e-9);
            }
            EXPECT_TRUE(NormalenPassen(*k));
        }
    }
}

// Answering no turns the whole group: the cube stays consistent, but its volume becomes -1000.
TEST(OrientierungTest, CancelTurnsTheWholeGroupAndTwoPiecesAskTwice) {
    std::unique_ptr<TNetzKoerper> k(new TQuader(0, 0, 0, 10, 10, 10));
    KorrigiereOrientierung(nullptr, k.get(),
                           [](TWindowsObject*, TNetz*, TNetzDreieck*) { return false; });
    EXPECT_TRUE(KantenPaarig(*k));
    EXPECT_NEAR(MissVolumen(*k).x, -1000.0, 1e-9);
    EXPECT_TRUE(NormalenPassen(*k));

    // Two cubes apart in one body, each with flipped faces.
    std::unique_ptr<TNetzKoerper> zwei(new TQuader(0, 0, 0, 10, 10, 10));
    TQuader zweiter(40, 0, 0, 10, 10, 10);
    zwei->AddNetz(zweiter.netze);
    // The mesh now belongs to zwei. Without this line the second cube would still hold it when it
    // is destroyed.
    zweiter.netze = nullptr;
    Kippe(*zwei, 2);
    fragen = 0;
    fragenMitte[0] = TVektor(0, 0, 0);
    fragenMitte[1] = TVektor(40, 0, 0);
    KorrigiereOrientierung(nullptr, zwei.get(), Antwort);
    EXPECT_EQ(fragen, 2);
    EXPECT_TRUE(KantenPaarig(*zwei));
    // Both cubes count positively, 1000 + 1000. If one were left inside out, the sum would be 0.
    EXPECT_NEAR(MissVolumen(*zwei).y, 2000.0, 1e-9);
    // Sorted by smallest x afterwards.
    for (TNetz* n = zwei->netze; n; n = n->Naechstes())
        for (TNetzDreieck* d = n->dreiecke; d && d->Naechster(); d = d->Naechster()) {
            auto minX = [](TNetzDreieck* t) {
                return std::min({t->eckeA->position.a, t->eckeB->position.a, t->eckeC->position.a});
            };
            EXPECT_LE(minX(d), minX(d->Naechster()));
        }
}

// One reversal negates the signed volume and the second restores it. The call with null passes by
// simply returning.
TEST(OrientierungTest, ReverseAllTwiceRestoresAndNullIsIgnored) {
    std::unique_ptr<TNetzKoerper> k(new TQuader(0, 0, 0, 2, 2, 2));
    double v = MissVolumen(*k).x;
    KehreOrientierungUm(k.get());
    EXPECT_NEAR(MissVolumen(*k).x, -v, 1e-12);
    EXPECT_TRUE(NormalenPassen(*k));
    KehreOrientierungUm(k.get());
    EXPECT_NEAR(MissVolumen(*k).x, v, 1e-12);
    KehreOrientierungUm(nullptr);
}

} // namespace

namespace {

// All edges compared here lie on the x axis. p covers 0 to 2 and the other two only 0 to 1, so no
// edge matches corner for corner and the partial overlap has to be recognised. As p has class 2,
// the opposed neighbour gets 2 and the one running the same way 3. The distant triangle begins at
// x = 5 and already drops out at the bounds.
TEST(OrientierungTest, SharedEdgesIncludeTJunctionsAndGiveTheClass) {
    TNetzPunkt a(TVektor(0, 0, 0)), b(TVektor(2, 0, 0)), c(TVektor(0, 2, 0)), m(TVektor(1, 0, 0)),
        u(TVektor(1, -2, 0)), v(TVektor(5, 5, 5)), w(TVektor(6, 5, 5)), x(TVektor(5, 6, 5));
    TNetzDreieck p(&a, &b, &c);      // runs a -> b
    TNetzDreieck gegen(&m, &a, &u);  // runs m -> a, along part of a -> b, against it
    TNetzDreieck gleich(&a, &m, &u); // runs a -> m, the same way as p
    TNetzDreieck fern(&v, &w, &x);
    TDreieckEintrag ep, eg, es, ef;
    ep.dreieck = &p;
    ep.zustand = 2;
    eg.dreieck = &gegen;
    es.dreieck = &gleich;
    ef.dreieck = &fern;
    int16_t klasse = 0;
    EXPECT_EQ(GemeinsameKante(ep, eg, klasse), 1);
    EXPECT_EQ(klasse, 2);
    EXPECT_EQ(GemeinsameKante(ep, es, klasse), 1);
    EXPECT_EQ(klasse, 3);
    EXPECT_EQ(GemeinsameKante(ep, ef, klasse), 0);
}

} // namespace
