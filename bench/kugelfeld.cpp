/*
 * Builds the sphere scene from computed meshes, counts its triangles and exports it as POV-Ray
 * text. NeuerKoerper enters a body with one mesh into the scene before handing it back, so
 * BaueKugelfeld adds geometry and changes material afterwards through the body's netze. Counting
 * and export walk the scene's linked lists, so they also take scenes built elsewhere, and pass
 * over bodies that are not mesh bodies.
 */
#include "bench/kugelfeld.h"

#include <cmath>
#include <cstdio>

#include "model/lichtquelle.h"
#include "model/material.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Starts with shading 2, which the export writes as smooth triangles; the flat boxes set it to 1
// afterwards.
TNetzKoerper* NeuerKoerper(TSzene& s, const char* name, const TVektor& diffus) {
    auto* k = new TNetzKoerper;
    auto* n = new TNetz;
    n->material->schattierung = 2;
    n->material->kanal[kKanalDiffus] = {1, diffus};
    n->material->kanal[kKanalSpecular] = {1, {0.5, 0.5, 0.5}};
    n->material->kanal[kKanalFokus] = {1, {0.6, 0.6, 0.6}};
    k->AddNetz(n);
    k->SetName(name);
    s.AddKoerper(k);
    return k;
}

// A UV sphere of m rings and 2 m segments around c: 4 m (m - 1) triangles.
void Kugel(TNetz* n, const TVektor& c, double r, int m) {
    // Ring i runs from the top pole (i = 0) to the bottom pole (i = m), with y as the axis.
    // Segment j steps by pi / m, so j = 2 m closes the circle.
    auto p = [&](int i, int j) {
        const double th = kPi * i / m, ph = kPi * j / m;
        return TVektor(c.a + r * std::sin(th) * std::cos(ph), c.b + r * std::cos(th),
                       c.c + r * std::sin(th) * std::sin(ph));
    };
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < 2 * m; ++j) {
            // At a pole all segments share one point, so a quad there would have an edge of no
            // length; one triangle replaces it. The corner order is that of the quad with its two
            // pole corners merged, which keeps the winding the same over the whole sphere.
            if (i == 0)
                n->AddDreieck(p(0, j), p(1, j + 1), p(1, j), 1);
            else if (i == m - 1)
                n->AddDreieck(p(i, j), p(i, j + 1), p(m, j), 1);
            else
                n->AddViereck(p(i, j), p(i, j + 1), p(i + 1, j + 1), p(i + 1, j), 1);
        }
}

void Farbe(FILE* f, const TVektor& v) {
    std::fprintf(f, "rgb <%.6g, %.6g, %.6g>", v.a, v.b, v.c);
}

void Punkt(FILE* f, const TVektor& v) {
    std::fprintf(f, "<%.9g, %.9g, %.9g>", v.a, v.b, v.c);
}

} // namespace

int KugelfeldRinge(int groesse) {
    static const int ringe[3] = {17, 33, 64};
    // Sizes out of range are clamped: -1 gives 17 rings, 7 gives 64.
    return ringe[groesse < 0 ? 0 : groesse > 2 ? 2 : groesse];
}

void BaueKugelfeld(TSzene& s, int ringe) {
    s.SetName("Kugelfeld");
    s.kamera.SetName("Kamera");
    // The scene must already hold a light: the head of the list is renamed and moved, and only the
    // second light is created here.
    auto* erstes = static_cast<TLichtquelle*>(s.lichter);
    erstes->SetName("Licht 1");
    erstes->SetLichtposition(300, 500, 400);
    auto* zweites = new TLichtquelle(-400, 300, 200, 0.5, 0.5, 0.7);
    zweites->an = 1;
    zweites->SetName("Licht 2");
    s.AddLicht(zweites);

    auto* boden = NeuerKoerper(s, "Boden", {0.6, 0.6, 0.55});
    boden->netze->material->schattierung = 1;
    boden->netze->AddQuader({-400, -10, -400}, {400, 0, 400}, 0);

    const int seite = 8;
    // Centres the grid on the origin: start = -50 * 7 / 2 = -175, so the centres run from -175 to
    // 175.
    const double abstand = 50.0, start = -abstand * (seite - 1) / 2.0;
    for (int i = 0; i < seite; ++i)
        for (int j = 0; j < seite; ++j) {
            char name[32];
            // Row i and column j give the numbers 1 to 64 without repeats: i = 2, j = 3 becomes
            // "Kugel 20".
            std::snprintf(name, sizeof(name), "Kugel %d", i * seite + j + 1);
            auto* k = NeuerKoerper(s, name, {0.3 + 0.6 * i / seite, 0.3 + 0.6 * j / seite, 0.5});
            // Radius 18 at height 20 leaves a gap of 2 above the floor's top at y = 0, and a
            // spacing of 50 leaves 14 between neighbours.
            Kugel(k->netze, {start + abstand * i, 20, start + abstand * j}, 18, ringe);
        }

    auto* spiegel = NeuerKoerper(s, "Spiegel", {0.1, 0.1, 0.1});
    spiegel->netze->material->schattierung = 1;
    spiegel->netze->material->kanal[kKanalVerspiegelung] = {1, {0.8, 0.8, 0.8}};
    spiegel->netze->AddQuader({-200, 0, -240}, {200, 160, -230}, 0);
    auto* glas = NeuerKoerper(s, "Glas", {0.05, 0.05, 0.05});
    glas->netze->material->kanal[kKanalTransparenz] = {1, {0.85, 0.9, 0.85}};
    glas->netze->material->brechungszahl = 1.5;
    Kugel(glas->netze, {0, 110, 60}, 50, ringe);

    s.kamera.SetKameraposition(0, 320, 520);
    s.kamera.SetReferenzvektor(TVektor(0, -280, -520));
    s.kamera.SetAufloesung(640, 480);
    s.welt.SetHintergrundfarbe(0.15, 0.2, 0.3);
}

int64_t ZaehleDreiecke(TSzene& s) {
    int64_t n = 0;
    for (TKoerper* k = s.koerper; k; k = k->Naechster())
        if (auto* nk = dynamic_cast<TNetzKoerper*>(k))
            for (TNetz* netz = nk->netze; netz; netz = netz->Naechstes())
                n += netz->AnzahlDreiecke();
    return n;
}

bool SchreibePovSzene(TSzene& s, const char* pfad) {
    FILE* f = std::fopen(pfad, "w");
    if (!f) return false;
    int16_t breite = 0, hoehe = 0;
    s.kamera.GetAufloesung(breite, hoehe);
    const TVektor auge = s.kamera.GetKameraposition();
    std::fprintf(f, "#version 3.7;\nglobal_settings { assumed_gamma 1.0 max_trace_level 8 }\n");
    std::fprintf(f, "background { ");
    Farbe(f, s.welt.GetHintergrundfarbe());
    std::fprintf(f, " }\ncamera { location ");
    Punkt(f, auge);
    std::fprintf(f, " look_at ");
    // look_at is a point while the reference vector is a direction, so the eye is added: (0, 320,
    // 520) + (0, -280, -520) looks at (0, 40, 0).
    Punkt(f, auge + s.kamera.GetReferenzvektor());
    std::fprintf(f, " right x*%d/%d angle %.6g }\n", breite, hoehe, s.kamera.GetBildwinkel());
    for (TKoerper* l = s.lichter; l; l = l->Naechster()) {
        if (!l->IstLichtAn()) continue;
        std::fprintf(f, "light_source { ");
        Punkt(f, l->GetPosition());
        std::fprintf(f, " color ");
        Farbe(f, l->GetLichtfarbe());
        std::fprintf(f, " }\n");
    }
    for (TKoerper* k = s.koerper; k; k = k->Naechster()) {
        auto* nk = dynamic_cast<TNetzKoerper*>(k);
        if (!nk) continue;
        // Must come before the corners are written, as the smooth triangles below read their
        // normals.
        nk->InitRender();
        for (TNetz* n = nk->netze; n; n = n->Naechstes()) {
            const TMaterial& m = *n->material;
            const bool glatt = m.schattierung == 2;
            std::fprintf(f, "mesh {\n");
            for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
                const TNetzPunkt* e[3] = {d->eckeA, d->eckeB, d->eckeC};
                std::fprintf(f, glatt ? " smooth_triangle { " : " triangle { ");
                for (int i = 0; i < 3; ++i) {
                    if (i) std::fprintf(f, ", ");
                    Punkt(f, e[i]->position);
                    if (glatt) {
                        std::fprintf(f, ", ");
                        Punkt(f, e[i]->normale);
                    }
                }
                std::fprintf(f, " }\n");
            }
            const TFarbKanal& transparenz = m.kanal[kKanalTransparenz];
            const TFarbKanal& spiegel = m.kanal[kKanalVerspiegelung];
            std::fprintf(f, " texture { pigment { color ");
            Farbe(f, m.kanal[kKanalDiffus].farbe);
            // POV-Ray takes a single number here, so the first colour component stands for the
            // whole channel, as it does for phong and reflection below.
            if (transparenz.aktiv) std::fprintf(f, " transmit %.6g", transparenz.farbe.a);
            std::fprintf(f, " } finish { diffuse 1 ambient 0.1");
            if (m.kanal[kKanalSpecular].aktiv)
                std::fprintf(f, " phong %.6g phong_size %.6g", m.kanal[kKanalSpecular].farbe.a,
                             10.0 * m.kanal[kKanalFokus].farbe.a + 0.1);
            if (spiegel.aktiv) std::fprintf(f, " reflection %.6g", spiegel.farbe.a);
            std::fprintf(f, " } }\n");
            if (transparenz.aktiv) std::fprintf(f, " interior { ior %.6g }\n", m.brechungszahl);
            std::fprintf(f, "}\n");
        }
    }
    // fclose writes out what is still buffered, so its result belongs to the success of the
    // export.
    return std::fclose(f) == 0;
}
