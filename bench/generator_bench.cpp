// Times the largest bodies the generator dialogs allow: the mountain at 6 subdivisions (the
// preview without point reuse and the body with it), function bodies at 249 x 249 steps, the
// snail, torus and sphere at 100 steps, the 25 x 25 labyrinth and the sweep body at 200 steps.
//
//     generator_bench [scene.szn]     (run with QT_QPA_PLATFORM=offscreen: the wait cursor)
//
// With a file name it also writes a scene holding one body of each generated kind, to be
// rendered with render_bench.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "generators/formel.h"
#include "generators/funktionskoerper.h"
#include "generators/gebirge.h"
#include "generators/grundkoerper.h"
#include "generators/kugel.h"
#include "generators/labyrinth.h"
#include "generators/polyeder.h"
#include "generators/sor_koerper.h"
#include "model/material.h"
#include "model/szene.h"

namespace {

using Uhr = std::chrono::steady_clock;

// Sums over all meshes of the body; a body without meshes gives 0.
int32_t Dreiecke(TNetzKoerper& k) {
    int32_t n = 0;
    for (TNetz* netz = k.netze; netz; netz = netz->Naechstes())
        n += netz->AnzahlDreiecke();
    return n;
}

// Runs the generation a few times and prints the best time.
void Miss(const char* was, const std::function<TNetzKoerper*()>& erzeuge, int laeufe = 5) {
    // Larger than any real run in milliseconds, so the first run replaces it. The best time is
    // kept because disturbances from other processes only make a run longer.
    double beste = 1e30;
    int32_t dreiecke = 0;
    for (int i = 0; i < laeufe; ++i) {
        auto t0 = Uhr::now();
        // Owns the body until the end of the pass. It is freed after t1 has been read, so neither
        // the destruction nor the counting is timed.
        std::unique_ptr<TNetzKoerper> k(erzeuge());
        auto t1 = Uhr::now();
        beste = std::min(beste, std::chrono::duration<double, std::milli>(t1 - t0).count());
        dreiecke = Dreiecke(*k);
    }
    std::printf("%-44s %8d triangles %10.2f ms\n", was, dreiecke, beste);
}

// Builds a parser for text with four variable names; the caller owns it.
std::unique_ptr<TFormelParser> Formel(const char* text, const char* a, const char* b, const char* c,
                                      const char* d) {
    int16_t ok = 0;
    auto p = std::make_unique<TFormelParser>(text, a, b, c, d, ok);
    return p;
}

TNetzKoerper* Funktion(int16_t art, const char* f, const char* x, const char* y, const char* z,
                       double s1, double e1, double s2, double e2, double skala,
                       int16_t schritte = 249) {
    // The kind of surface decides the variable names a formula may use: s and w among others for a
    // space curve, x, z, r and w otherwise. The three coordinate formulas use the space curve's
    // names in either case.
    const bool raum = art == kFlaecheRaumkurve;
    auto F = raum ? Formel(f, "s", "w", "v3", "v4") : Formel(f, "x", "z", "r", "w");
    // A null text gives a null parser, as for the kinds described by f alone.
    auto X = x ? Formel(x, "s", "w", "v3", "v4") : nullptr;
    auto Y = y ? Formel(y, "s", "w", "v3", "v4") : nullptr;
    auto Z = z ? Formel(z, "s", "w", "v3", "v4") : nullptr;
    // The parsers are destroyed when this function returns, so the constructor has to be done with
    // them by then. The caller owns the new body.
    return new TFunktionsKoerper(s1, e1, s2, e2, schritte, schritte, skala, art, F.get(), X.get(),
                                 Y.get(), Z.get());
}

// The first parameter runs from 0.1 to 4 pi, the second from -pi/2 to pi/2. This kind takes no
// formulas, hence the four null pointers.
TNetzKoerper* Schnecke(int16_t s1, int16_t s2) {
    return new TFunktionsKoerper(0.1, 2 * kKreiszahl * 2, -kKreiszahl / 2, kKreiszahl / 2, s1, s2,
                                 1.0, kFlaecheSchnecke, nullptr, nullptr, nullptr, nullptr);
}

TNetzKoerper* Sweep(int16_t schritte) {
    auto* k = new TSORKoerper();
    auto* kreis = new TSpline2D();
    kreis->InitForm(12, 1);
    kreis->geschlossen = 1;
    // Relies on a new body already having a path whose first point is a TSplinePunkt3D. The closed
    // cross-section has to hang there before Erzeuge builds the mesh.
    static_cast<TSplinePunkt3D*>(k->pfad->erster)->stuetzSpline = kreis;
    k->letztenBeibehalten = 1;
    k->Erzeuge(schritte, schritte);
    return k;
}

// Scales the body to a largest extent of 90, colours it and puts its centre at c.
void Stelle(TSzene& s, TNetzKoerper* k, const char* name, const TVektor& c, const TVektor* farbe) {
    k->SetName(name);
    TVektor min, max;
    k->GetGrenzen(min, max);
    TVektor d = max - min;
    // The largest extent becomes 90: a body of 60 x 30 x 20 is scaled by 1.5. The 1e-9 prevents a
    // division by zero for a body without extent.
    double f = 90.0 / std::max({d.a, d.b, d.c, 1e-9});
    k->ScaleMitte(f, f, f);
    // Read after scaling, so that the move below puts the final centre exactly at c.
    TVektor m = k->GetMitte();
    k->Translate(c.a - m.a, c.b - m.b, c.c - m.c);
    // A null colour leaves the materials as the generator made them.
    if (farbe)
        for (TNetz* n = k->netze; n; n = n->Naechstes()) {
            n->material->Kanal(kKanalDiffus).farbe = *farbe;
            // An own colour of 30 percent keeps sides without light visible: 0.9 becomes 0.27.
            n->material->Kanal(kKanalEigenfarbe).farbe = *farbe * 0.3;
            n->material->schattierung = 2;
        }
    s.AddKoerper(k);
}

int SchreibeSzene(const char* pfad) {
    TSzene s;
    s.SetName("Generatoren");
    // Relies on a new scene already containing a light, which is moved here.
    static_cast<TLichtquelle*>(s.lichter)->SetLichtposition(200, 600, 500);
    auto* boden = new TNetzKoerper();
    boden->SetName("Boden");
    boden->AddNetz(new TNetz());
    // The floor's upper side lies at y = 0, which the height of the bodies below is based on.
    boden->netze->AddQuader({400, 0, 260}, {-400, -10, -260}, 1);
    s.AddKoerper(boden);

    TGebirgsParameter berg(nullptr, 5, 0, 30, 5.0, 0.5, 42);
    TLabyrinthKoerper* labyrinth = new TLabyrinthKoerper();
    // The size must be set before the labyrinth is generated, and the labyrinth must exist before
    // its mesh is built.
    labyrinth->xAnzahl = labyrinth->yAnzahl = 6;
    ErzeugeLabyrinth(*labyrinth, 17);
    ErzeugeLabyrinthNetz(*labyrinth);
    // Scene files hold at most 32767 points per mesh: 40 x 40 steps here.
    auto welle = Funktion(kFlaecheKartesisch, "cos(r)*10/(r+1)", nullptr, nullptr, nullptr, -10, 10,
                          -10, 10, 10, 40);
    struct Eintrag {
        const char* name;
        TNetzKoerper* koerper;
        TVektor farbe;
        // False passes a null colour to Stelle; used for the mountain, which keeps its own
        // materials.
        bool eigeneFarbe;
    };
    const Eintrag eintraege[] = {
        {"Tetraeder", new TTetraeder(60), {0.9, 0.3, 0.2}, true},
        {"Quader", new TQuader(0, 0, 0, 60, 60, 60), {0.2, 0.6, 0.9}, true},
        {"Oktaeder", new TOktaeder(50), {0.9, 0.8, 0.2}, true},
        {"Dodekaeder", new TDodekaeder(50, 10), {0.6, 0.3, 0.8}, true},
        {"Ikosaeder", new TIkosaeder(50), {0.3, 0.8, 0.4}, true},
        {"Kegel", new TKegel(80, 40, 40, 24), {0.9, 0.5, 0.1}, true},
        {"Kugel", new TKugelKoerper(40, 24), {0.8, 0.8, 0.9}, true},
        {"Zylinder", new TZylinder(80, 30, 24), {0.5, 0.7, 0.7}, true},
        {"Torus", new TTorus(35, 12, 32, 16), {0.9, 0.4, 0.6}, true},
        {"Pyramide", new TPyramide(70, 45), {0.8, 0.7, 0.4}, true},
        {"Schnecke", Schnecke(70, 10), {0.7, 0.5, 0.3}, true},
        {"Funktionskörper", welle, {0.3, 0.5, 0.9}, true},
        {"Labyrinth", labyrinth, {0.7, 0.7, 0.6}, true},
        {"Gebirge", GenerateMountain(berg, 1), {}, false},
        {"Sweep", Sweep(30), {0.4, 0.9, 0.8}, true},
    };
    // The bound must match the number of entries in the table.
    for (int i = 0; i < 15; ++i) {
        const Eintrag& e = eintraege[i];
        // Five bodies a row in three rows: entry 7 is in column 2 of row 1, at x = 0 and z = -20.
        // With a height of at most 90, a centre at y = 48 leaves at least 3 above the floor.
        TVektor c(-300 + 150 * (i % 5), 48, -180 + 160 * (i / 5));
        Stelle(s, e.koerper, e.name, c, e.eigeneFarbe ? &e.farbe : nullptr);
    }
    s.kamera.SetKameraposition(0, 520, 860);
    s.kamera.SetReferenzvektor(TVektor(0, -520, -900));
    s.kamera.SetAufloesung(800, 500);
    s.welt.SetHintergrundfarbe(0.15, 0.2, 0.3);
    if (!s.SzeneSpeichern(pfad)) {
        std::fprintf(stderr, "cannot write %s\n", pfad);
        return 1;
    }
    std::printf("wrote %s\n", pfad);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The last argument of GenerateMountain switches the point reuse, so this call and the next
    // differ in that alone.
    Miss("mountain 6 subdivisions, preview (no reuse)",
         [] { return GenerateMountain(TGebirgsParameter(nullptr, 6, 0, 30, 5.0, 0.5, 42), 0); });
    Miss("mountain 6 subdivisions, body (point reuse)",
         [] { return GenerateMountain(TGebirgsParameter(nullptr, 6, 0, 30, 5.0, 0.5, 42), 1); });
    Miss("function body Welle2 249 x 249", [] {
        return Funktion(kFlaecheKartesisch, "cos(r)*10/(r+1)", nullptr, nullptr, nullptr, -10, 10,
                        -10, 10, 10);
    });
    Miss("function body Strudel 249 x 249", [] {
        return Funktion(kFlaecheKartesisch, "cos(2*(w+r))*5/(r+2)-20/(r+1)", nullptr, nullptr,
                        nullptr, -30, 30, -30, 30, 7);
    });
    Miss("function body Bobo-Knoten tube 249 x 249", [] {
        return Funktion(kFlaecheRaumkurve, "3.5", "10*(cos(s)+1.6*cos(4*s))",
                        "10*(sin(s)+1.6*sin(4*s))", "10*sin(6*s)", 0, 2 * kKreiszahl, 0,
                        2 * kKreiszahl, 10);
    });
    Miss("snail 100 x 100", [] { return Schnecke(100, 100); });
    Miss("torus 100 x 100", [] { return new TTorus(60, 20, 100, 100); });
    Miss("sphere 100", [] { return new TKugelKoerper(50, 100); });
    Miss("labyrinth 25 x 25", [] {
        // The generation of the labyrinth is timed together with its mesh.
        auto* k = new TLabyrinthKoerper();
        k->xAnzahl = k->yAnzahl = 25;
        ErzeugeLabyrinth(*k, 1);
        ErzeugeLabyrinthNetz(*k);
        return k;
    });
    Miss("sweep body 200 x 200", [] { return Sweep(200); });
    // The scene is written after all timings, and its result becomes the exit code.
    if (argc > 1) return SchreibeSzene(argv[1]);
    return 0;
}
