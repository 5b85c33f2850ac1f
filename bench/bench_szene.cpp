// Writes the benchmark scene: a grid of spheres and tori of about 200,000 triangles on a floor,
// two lights, a mirror sphere and a glass torus.
//
//     bench_szene <target.szn> [grid side, default 10]

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/lichtquelle.h"
#include "model/material.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TNetzKoerper* NeuerKoerper(TSzene& s, const char* name, double r, double g, double b) {
    auto* k = new TNetzKoerper;
    auto* n = new TNetz;
    n->material->schattierung = 2;
    n->material->kanal[kKanalDiffus] = {1, {r, g, b}};
    n->material->kanal[kKanalSpecular] = {1, {0.5, 0.5, 0.5}};
    n->material->kanal[kKanalFokus] = {1, {0.6, 0.6, 0.6}};
    k->AddNetz(n);
    k->SetName(name);
    s.AddKoerper(k);
    return k;
}

// A UV sphere of m rings and 2 m segments around (cx, cy, cz).
void Kugel(TNetz* n, const TVektor& c, double r, int m) {
    auto p = [&](int i, int j) {
        double th = kPi * i / m, ph = kPi * j / m;
        return TVektor(c.a + r * std::sin(th) * std::cos(ph), c.b + r * std::cos(th),
                       c.c + r * std::sin(th) * std::sin(ph));
    };
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < 2 * m; ++j) {
            if (i == 0)
                n->AddDreieck(p(0, j), p(1, j + 1), p(1, j), 0);
            else if (i == m - 1)
                n->AddDreieck(p(i, j), p(i, j + 1), p(m, j), 0);
            else
                n->AddViereck(p(i, j), p(i, j + 1), p(i + 1, j + 1), p(i + 1, j), 0);
        }
}

// A torus lying in the plane y = c.b.
void Torus(TNetz* n, const TVektor& c, double ring, double rohr, int na, int nb) {
    auto p = [&](int i, int j) {
        double a = 2 * kPi * i / na, b = 2 * kPi * j / nb;
        double rr = ring + rohr * std::cos(b);
        return TVektor(c.a + rr * std::cos(a), c.b + rohr * std::sin(b), c.c + rr * std::sin(a));
    };
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
            n->AddViereck(p(i, j), p(i, j + 1), p(i + 1, j + 1), p(i + 1, j), 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <target.szn> [grid side]\n", argv[0]);
        return 2;
    }
    const int seite = argc > 2 ? std::atoi(argv[2]) : 10;
    if (seite < 1 || seite > 40) {
        std::fprintf(stderr, "grid side must be 1..40\n");
        return 2;
    }

    TSzene s;
    s.SetName("Benchmark");
    // The default light becomes the key light; a second, coloured one from the other side.
    static_cast<TLichtquelle*>(s.lichter)->SetLichtposition(300, 500, 400);
    auto* zweites = new TLichtquelle(-400, 300, 200, 0.5, 0.5, 0.7);
    zweites->an = 1;
    s.AddLicht(zweites);

    auto* boden = NeuerKoerper(s, "Boden", 0.6, 0.6, 0.55);
    boden->netze->material->schattierung = 1;
    boden->netze->AddQuader({-400, -10, -400}, {400, 0, 400}, 0);

    // Alternating spheres and tori, 40 x 40 segments each: about 2,000 triangles a body.
    const double abstand = 50.0;
    const double start = -abstand * (seite - 1) / 2.0;
    int nummer = 0;
    for (int i = 0; i < seite; ++i)
        for (int j = 0; j < seite; ++j, ++nummer) {
            const TVektor c(start + abstand * i, 20, start + abstand * j);
            char name[32];
            std::snprintf(name, sizeof(name), "Koerper %d", nummer + 1);
            const double r = 0.3 + 0.6 * i / seite, g = 0.3 + 0.6 * j / seite, b = 0.5;
            auto* k = NeuerKoerper(s, name, r, g, b);
            if ((i + j) % 2)
                Kugel(k->netze, c, 18, 22);
            else
                Torus(k->netze, c, 14, 6, 50, 20);
        }

    auto* spiegel = NeuerKoerper(s, "Spiegel", 0.1, 0.1, 0.1);
    spiegel->netze->material->kanal[kKanalVerspiegelung] = {1, {0.8, 0.8, 0.8}};
    Kugel(spiegel->netze, {0, 90, 0}, 45, 32);
    auto* glas = NeuerKoerper(s, "Glas", 0.05, 0.05, 0.05);
    glas->netze->material->kanal[kKanalTransparenz] = {1, {0.85, 0.9, 0.85}};
    glas->netze->material->brechungszahl = 1.5;
    Torus(glas->netze, {0, 160, 0}, 45, 14, 64, 32);

    s.kamera.SetKameraposition(0, 320, 520);
    s.kamera.SetReferenzvektor(TVektor(0, -280, -520));
    s.kamera.SetAufloesung(640, 480);
    s.welt.SetHintergrundfarbe(0.15, 0.2, 0.3);

    int32_t dreiecke = 0;
    for (TKoerper* k = s.koerper; k; k = k->Naechster())
        for (TNetz* n = static_cast<TNetzKoerper*>(k)->netze; n; n = n->Naechstes())
            dreiecke += n->AnzahlDreiecke();
    if (!s.SzeneSpeichern(argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %d bodies, %d triangles\n", argv[1], s.AnzahlKoerper(), dreiecke);
    return 0;
}
