// Splitting meshes beyond the size a saved body allows: bounds on points and on triangles,
// triangle order, shared points within each piece, material, the meshes around the split one,
// and the generators at their largest step counts.
#include "generators/netz_teilung.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "generators/formel.h"
#include "generators/funktionskoerper.h"
#include "generators/sor_koerper.h"
#include "model/material.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "model/testverzeichnis_test.h"

namespace {

using Ecke = std::tuple<double, double, double>;
using Flaeche = std::tuple<Ecke, Ecke, Ecke>;

Ecke E(const TVektor& v) {
    return {v.a, v.b, v.c};
}

// The triangles of the meshes in body order, each as its corners A, B, C.
std::vector<Flaeche> Folge(const TNetzKoerper& k) {
    std::vector<Flaeche> aus;
    for (TNetz* n = k.netze; n; n = n->Naechstes())
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster())
            aus.emplace_back(E(d->eckeA->position), E(d->eckeB->position), E(d->eckeC->position));
    return aus;
}

// Every corner is a point of its own mesh, every point is used, no mesh is larger than the
// bound; with `einmalig` no two points of a mesh lie at the same place.
void PruefeNetze(const TNetzKoerper& k, int32_t grenze, const char* fall, bool einmalig) {
    for (TNetz* n = k.netze; n; n = n->Naechstes()) {
        EXPECT_LE(n->AnzahlPunkte(), grenze) << fall;
        EXPECT_LE(n->AnzahlDreiecke(), grenze) << fall;
        std::set<const TNetzPunkt*> punkte, benutzt;
        std::set<Ecke> orte;
        for (TNetzPunkt* p = n->punkte; p; p = p->Naechster()) {
            punkte.insert(p);
            if (einmalig) {
                EXPECT_TRUE(orte.insert(E(p->position)).second) << fall;
            }
        }
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster())
            for (const TNetzPunkt* e : {d->eckeA, d->eckeB, d->eckeC}) {
                EXPECT_TRUE(punkte.count(e)) << fall;
                benutzt.insert(e);
            }
        EXPECT_EQ(benutzt.size(), punkte.size()) << fall;
    }
}

// A grid of n x n cells, two triangles each, with shared points; then a small second mesh.
void Gitter(TNetzKoerper& k, int n) {
    auto* netz = new TNetz();
    netz->material->Kanal(kKanalDiffus).farbe = TVektor(0.25, 0.5, 0.75);
    k.AddNetz(netz);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            netz->AddViereck(TVektor(i, 0, j), TVektor(i + 1, 0, j), TVektor(i + 1, 0, j + 1),
                             TVektor(i, 0, j + 1), 1);
    auto* zweites = new TNetz();
    zweites->AddDreieck(TVektor(0, 5, 0), TVektor(1, 5, 0), TVektor(0, 5, 1), 0);
    k.AddNetz(zweites);
}

TEST(NetzTeilung, PiecesKeepTheTrianglesInOrderWithinBothBounds) {
    struct {
        const char* name;
        int32_t grenze;
        int netze; // of the grid mesh after the split
    } const faelle[] = {
        {"within the bound", 200, 1},
        {"triangles reach the bound", 120, 2},
        // 10 x 10 cells: 121 points, 200 triangles; 60 points hold about 2.5 rows.
        {"points reach the bound", 60, 4},
        {"one triangle a mesh", 3, 200},
    };
    for (const auto& f : faelle) {
        TNetzKoerper k;
        Gitter(k, 10);
        const std::vector<Flaeche> vorher = Folge(k);
        TNetz* erstes = k.netze;
        TeileGrosseNetze(k, f.grenze);
        EXPECT_EQ(k.netze, erstes) << f.name;
        EXPECT_EQ(k.AnzahlNetze(), f.netze + 1) << f.name;
        EXPECT_EQ(Folge(k), vorher) << f.name;
        PruefeNetze(k, f.grenze, f.name, true);
        // The pieces take the material of the split mesh; the other mesh stays last.
        int i = 0;
        for (TNetz* n = k.netze; n; n = n->Naechstes(), ++i) {
            if (i < f.netze) {
                EXPECT_EQ(n->material->Kanal(kKanalDiffus).farbe.c, 0.75) << f.name;
            } else {
                EXPECT_EQ(n->AnzahlDreiecke(), 1) << f.name;
            }
        }
    }
}

TEST(NetzTeilung, GeneratorsAtTheirLargestStepCountsStayWithinTheMeshSize) {
    int16_t ok = 0;
    auto formel = std::make_unique<TFormelParser>("sin(x)*cos(z)", "x", "z", "r", "w", ok);
    ASSERT_EQ(ok, 1);
    TSzene szene;
    auto* funktion = new TFunktionsKoerper(-10, 10, -10, 10, 249, 249, 1.0, kFlaecheKartesisch,
                                           formel.get(), nullptr, nullptr, nullptr);
    funktion->SetName("Funktion");
    szene.AddKoerper(funktion);
    auto* sor = new TSORKoerper();
    sor->Erzeuge(200, 200);
    sor->SetName("Sweep");
    szene.AddKoerper(sor);
    struct {
        const char* name;
        TNetzKoerper& koerper;
        int dreiecke;
    } const faelle[] = {
        {"Funktion", *funktion, 2 * 249 * 249},
        {"Sweep", *sor, 2 * 200 * 200},
    };
    for (const auto& f : faelle) {
        EXPECT_GT(f.koerper.AnzahlNetze(), 1) << f.name;
        EXPECT_EQ(static_cast<int>(Folge(f.koerper).size()), f.dreiecke) << f.name;
        PruefeNetze(f.koerper, kNetzGroesseMax, f.name, false);
    }

    // The scene saves, and loads with every triangle in its place.
    TestVerzeichnis dir;
    const std::string pfad = dir.Datei("gross.szn");
    ASSERT_EQ(szene.SzeneSpeichern(pfad.c_str()), 1);
    TSzene geladen(pfad.c_str(), ok);
    ASSERT_EQ(ok, 1);
    for (const auto& f : faelle) {
        auto* k = dynamic_cast<TNetzKoerper*>(geladen.FindeKoerper(f.name));
        ASSERT_TRUE(k) << f.name;
        EXPECT_EQ(Folge(*k), Folge(f.koerper)) << f.name;
    }
}

} // namespace
