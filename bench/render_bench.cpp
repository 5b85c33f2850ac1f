// Renders a scene file through the render job, without window or message pump, and prints the
// octree build time, the render time, pixels per second and rays per second.
//
//     render_bench <scene.szn> [width height] [target.bmp] [--8bit] [--no-shadows]
//                  [--depth maxOctDepth] [--limit maxIntersections]
//
// The other options are the built-in defaults, with shadows on.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "raytrace/raytracer.h"
#include "raytrace/render_optionen.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s <scene.szn> [width height] [target.bmp] [--8bit] [--no-shadows]\n"
                     "       [--depth maxOctDepth] [--limit maxIntersections]\n",
                     argv[0]);
        return 2;
    }
    TRenderOptionen optionen;
    optionen.shadows = 1;
    std::string ziel = "render_bench.bmp";
    int zahl = 0;
    int breite = 320, hoehe = 240;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--8bit") == 0)
            optionen.colourDepth = kFarbtiefe8Bit;
        else if (std::strcmp(argv[i], "--no-shadows") == 0)
            optionen.shadows = 0;
        else if (std::strcmp(argv[i], "--depth") == 0 && i + 1 < argc)
            optionen.SetMaxOctDepth(static_cast<int16_t>(std::atoi(argv[++i])));
        else if (std::strcmp(argv[i], "--limit") == 0 && i + 1 < argc)
            optionen.SetMaxIntersections(static_cast<int16_t>(std::atoi(argv[++i])));
        else if (zahl == 0 && std::atoi(argv[i]) > 0)
            breite = std::atoi(argv[i]), ++zahl;
        else if (zahl == 1 && std::atoi(argv[i]) > 0)
            hoehe = std::atoi(argv[i]), ++zahl;
        else
            ziel = argv[i];
    }
    if (!optionen.SetResolutionX(static_cast<int16_t>(breite)) ||
        !optionen.SetResolutionY(static_cast<int16_t>(hoehe))) {
        std::fprintf(stderr, "resolution must be 2..4096\n");
        return 2;
    }

    int16_t ok = 0;
    TSzene szene(argv[1], ok);
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", argv[1], szene.LadeFehler());
        return 1;
    }
    int32_t dreiecke = 0;
    for (TKoerper* k = szene.koerper; k; k = k->Naechster())
        if (auto* nk = dynamic_cast<TNetzKoerper*>(k))
            for (TNetz* n = nk->netze; n; n = n->Naechstes())
                dreiecke += n->AnzahlDreiecke();

    using Uhr = std::chrono::steady_clock;
    TRaytracer job(nullptr, &szene, &optionen, 0, 0, ziel.c_str(), "", -1);
    const auto t0 = Uhr::now();
    job.Vorbereiten(ok);
    const auto t1 = Uhr::now();
    if (!ok) {
        std::fprintf(stderr, "preparation failed\n");
        return 1;
    }
    int16_t done = 0;
    job.BildBerechnen(ok, done);
    const auto t2 = Uhr::now();
    if (!ok || !done) {
        std::fprintf(stderr, "rendering failed\n");
        return 1;
    }
    const double vorbereitung = std::chrono::duration<double>(t1 - t0).count();
    const double bild = std::chrono::duration<double>(t2 - t1).count();
    const double pixel = static_cast<double>(breite) * hoehe;
    std::printf("scene            %s (%d triangles)\n", argv[1], dreiecke);
    std::printf("octree           depth %d, %d triangles a cell\n", optionen.maxOctDepth,
                optionen.maxIntersections);
    std::printf("resolution       %d x %d%s%s\n", breite, hoehe,
                optionen.shadows ? ", shadows" : "",
                optionen.colourDepth == kFarbtiefe8Bit ? ", 8 bit" : "");
    std::printf("preparation      %.3f s\n", vorbereitung);
    std::printf("octree build     %.3f s (%d cells, depth %d)\n", job.OctreeSekunden(),
                job.OctreeZellen(), job.OctreeTiefe());
    std::printf("render           %.3f s\n", bild);
    std::printf("pixels/s         %.0f\n", pixel / bild);
    std::printf("rays/s           %.0f (%lld rays)\n", job.AnzahlStrahlen() / bild,
                static_cast<long long>(job.AnzahlStrahlen()));
    std::printf("picture          %s\n", ziel.c_str());
    return 0;
}
