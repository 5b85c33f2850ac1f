// Times the Boolean union of two overlapping spheres at two sizes and prints the growth, and
// the orientation repair of a sphere with every third triangle reversed.
//
//     bool_bench [scene.szn] [text.szn]
//
// With a path it also writes a scene holding the smaller union, lit and framed, for
// render_bench; with a second path a scene holding a text body (DejaVu Sans, through the
// font engine) for the same purpose.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "generators/bool_operation.h"
#include "generators/kugel.h"
#include "generators/orientierung.h"
#include "generators/textkoerper.h"
#include "model/lichtquelle.h"
#include "model/material.h"
#include "model/netzkoerper.h"
#include "model/szene.h"

namespace {

struct Lauf {
    int32_t dreiecke = 0;
    double sekunden = 0;
    int32_t ergebnis = 0;
};

Lauf Vereinige(int16_t n, std::unique_ptr<TNetzKoerper>* behalten) {
    TKugelKoerper a(50.0, n), b(50.0, n);
    b.Translate(35.0, 10.0, 5.0);
    Lauf l;
    l.dreiecke = ZaehleDreiecke(a);
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<TNetzKoerper> c(BoolscheOperation(nullptr, &a, &b, kBoolAddition, 0));
    l.sekunden = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    l.ergebnis = ZaehleDreiecke(*c);
    if (behalten) *behalten = std::move(c);
    return l;
}

// A lit scene with the body in the middle of the picture.
int SchreibeSzene(TNetzKoerper* k, const char* pfad, double r, double g, double b) {
    TSzene s;
    for (TNetz* n = k->netze; n; n = n->Naechstes()) {
        n->material->schattierung = 2;
        n->material->kanal[kKanalDiffus] = {1, {r, g, b}};
        n->material->kanal[kKanalSpecular] = {1, {0.6, 0.6, 0.6}};
        n->material->kanal[kKanalFokus] = {1, {0.7, 0.7, 0.7}};
    }
    TVektor mitte = k->GetMitte();
    k->Translate(-mitte.a, -mitte.b, -mitte.c);
    TVektor min, max;
    k->GetGrenzen(min, max);
    double weite = std::max({max.a - min.a, max.b - min.b, max.c - min.c});
    s.AddKoerper(k);
    static_cast<TLichtquelle*>(s.lichter)->SetLichtposition(weite, 1.5 * weite, 2 * weite);
    auto* zweites = new TLichtquelle(-2 * weite, weite, weite, 0.4, 0.4, 0.5);
    s.AddLicht(zweites);
    s.kamera.SetKameraposition(0.4 * weite, 0.5 * weite, 1.4 * weite);
    s.kamera.SetReferenzvektor(TVektor(-0.4 * weite, -0.5 * weite, -1.4 * weite));
    s.kamera.SetAufloesung(640, 480);
    int ok = s.SzeneSpeichern(pfad);
    s.koerper = nullptr;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<TNetzKoerper> klein;
    Lauf l1 = Vereinige(100, &klein);
    std::printf("union of two spheres of %d triangles: %.3f s, %d triangles\n", l1.dreiecke,
                l1.sekunden, l1.ergebnis);
    Lauf l2 = Vereinige(316, nullptr);
    std::printf("union of two spheres of %d triangles: %.3f s, %d triangles\n", l2.dreiecke,
                l2.sekunden, l2.ergebnis);
    std::printf("%.1f times the triangles took %.1f times as long\n",
                static_cast<double>(l2.dreiecke) / l1.dreiecke, l2.sekunden / l1.sekunden);
    for (int16_t n : {100, 316}) {
        TKugelKoerper k(50.0, n);
        int i = 0;
        for (TNetz* m = k.netze; m; m = m->Naechstes())
            for (TNetzDreieck* d = m->dreiecke; d; d = d->Naechster())
                if (i++ % 3 == 0) std::swap(d->eckeA, d->eckeB);
        auto start = std::chrono::steady_clock::now();
        KorrigiereOrientierung(nullptr, &k, nullptr);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("orientation repair of a sphere of %d triangles: %.3f s\n", ZaehleDreiecke(k),
                    s);
    }
    if (argc > 1 && !SchreibeSzene(klein.release(), argv[1], 0.8, 0.45, 0.2)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc > 2) {
        TNetzKoerper* text = ErzeugeTextkoerperAusSchrift("Velorin", "DejaVu Sans", 120, 2, 30.0);
        if (!text || !SchreibeSzene(text, argv[2], 0.3, 0.5, 0.85)) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
    }
    return 0;
}
