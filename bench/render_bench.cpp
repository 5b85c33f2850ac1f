// Renders a scene file through the render job, without window or message pump, and prints the
// scene load, preparation, octree build and render times, pixels and rays per second.
//
//     render_bench <scene.szn> [width height] [target.bmp] [--profile-defaults] [--8bit]
//                  [--shadows | --no-shadows] [--depth maxOctDepth]
//                  [--limit maxIntersections] [--threads n]
//
// The options start as the built-in defaults (or the profile's); --threads 0 (the default)
// traces on every core.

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
                     "usage: %s <scene.szn> [width height] [target.bmp] [--profile-defaults]\n"
                     "       [--8bit] [--shadows|--no-shadows] [--depth maxOctDepth]\n"
                     "       [--limit maxIntersections] [--threads n]\n",
                     argv[0]);
        return 2;
    }
    TRenderOptionen optionen;
    // The profile's defaults differ from the built-in ones in shadows, texturing, bumping and
    // octree depth (and read the luminosity limit in single precision).
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--profile-defaults") == 0) {
            optionen.shadows = 1;
            optionen.texturing = 0;
            optionen.bumping = 0;
            optionen.SetMaxOctDepth(6);
            optionen.SetLuminositylimit(static_cast<float>(0.01));
        }
    std::string ziel = "render_bench.bmp";
    int zahl = 0;
    int breite = 320, hoehe = 240;
    int faeden = 0;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--profile-defaults") == 0)
            continue;
        else if (std::strcmp(argv[i], "--8bit") == 0)
            optionen.colourDepth = kFarbtiefe8Bit;
        else if (std::strcmp(argv[i], "--shadows") == 0)
            optionen.shadows = 1;
        else if (std::strcmp(argv[i], "--no-shadows") == 0)
            optionen.shadows = 0;
        else if (std::strcmp(argv[i], "--depth") == 0 && i + 1 < argc)
            optionen.SetMaxOctDepth(static_cast<int16_t>(std::atoi(argv[++i])));
        else if (std::strcmp(argv[i], "--limit") == 0 && i + 1 < argc)
            optionen.SetMaxIntersections(static_cast<int16_t>(std::atoi(argv[++i])));
        else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            faeden = std::atoi(argv[++i]);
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

    using Uhr = std::chrono::steady_clock;
    const auto tLaden = Uhr::now();
    int16_t ok = 0;
    TSzene szene(argv[1], ok);
    const double laden = std::chrono::duration<double>(Uhr::now() - tLaden).count();
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", argv[1], szene.LadeFehler());
        return 1;
    }
    int32_t dreiecke = 0;
    for (TKoerper* k = szene.koerper; k; k = k->Naechster())
        if (auto* nk = dynamic_cast<TNetzKoerper*>(k))
            for (TNetz* n = nk->netze; n; n = n->Naechstes())
                dreiecke += n->AnzahlDreiecke();

    TRaytracer job(nullptr, &szene, &optionen, 0, 0, ziel.c_str(), "", -1);
    job.SetFaeden(static_cast<int16_t>(faeden));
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
    std::printf("threads          %d\n", job.Faeden());
    std::printf("scene load       %.3f s\n", laden);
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
