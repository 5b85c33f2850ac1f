// Renders a scene file through the render job, without window or message pump, and prints the
// scene load, preparation, octree build and render times, pixels and rays per second.
//
//     render_bench <scene.szn> [width height] [target.bmp] [--profile-defaults] [--8bit]
//                  [--shadows | --no-shadows] [--depth maxOctDepth]
//                  [--limit maxIntersections] [--threads n] [--frames n]
//
// The options start as the built-in defaults (or the profile's); --threads 0 (the default)
// prepares and traces on every core. --frames n renders the scene as the n frames of an
// animation, each a job of its own with its preparation, into an AVI file beside the target,
// and prints the frames per second. The peak memory is the process's largest resident size.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>

#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "raytrace/avi_datei.h"
#include "raytrace/raytracer.h"
#include "raytrace/render_optionen.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s <scene.szn> [width height] [target.bmp] [--profile-defaults]\n"
                     "       [--8bit] [--shadows|--no-shadows] [--depth maxOctDepth]\n"
                     "       [--limit maxIntersections] [--threads n] [--frames n]\n",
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
    int bilder = 0;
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
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            bilder = std::atoi(argv[++i]);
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

    if (bilder > 0) {
        // The frames of an animation: a job each, its picture appended to the AVI file.
        const std::string avi = ziel + ".avi";
        const auto t0 = Uhr::now();
        double vorbereitung = 0.0;
        {
            TAviDatei film(avi.c_str(), static_cast<int16_t>(breite), static_cast<int16_t>(hoehe),
                           24, 1, nullptr);
            if (!film.IstOffen()) {
                std::fprintf(stderr, "%s: cannot write the AVI file\n", avi.c_str());
                return 1;
            }
            for (int f = 0; f < bilder; ++f) {
                TRaytracer job(nullptr, &szene, &optionen, 0, 0, ziel.c_str(), "",
                               static_cast<int16_t>(f));
                job.SetFaeden(static_cast<int16_t>(faeden));
                const auto v0 = Uhr::now();
                job.Vorbereiten(ok);
                vorbereitung += std::chrono::duration<double>(Uhr::now() - v0).count();
                int16_t done = 0;
                if (ok) job.BildBerechnen(ok, done);
                if (!ok || !done || !film.SchreibeBildAusDatei(ziel.c_str(), f)) {
                    std::fprintf(stderr, "frame %d failed\n", f);
                    return 1;
                }
            }
        }
        const double zeit = std::chrono::duration<double>(Uhr::now() - t0).count();
        rusage nutzung{};
        getrusage(RUSAGE_SELF, &nutzung);
        std::printf("scene            %s (%d triangles)\n", argv[1], dreiecke);
        std::printf("resolution       %d x %d%s\n", breite, hoehe,
                    optionen.shadows ? ", shadows" : "");
        std::printf("frames           %d into %s\n", bilder, avi.c_str());
        std::printf("scene load       %.3f s\n", laden);
        std::printf("animation        %.3f s (preparation %.3f s)\n", zeit, vorbereitung);
        std::printf("frames/s         %.2f\n", bilder / zeit);
        std::printf("peak memory      %.0f MB\n", nutzung.ru_maxrss / 1024.0);
        return 0;
    }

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
    rusage nutzung{};
    getrusage(RUSAGE_SELF, &nutzung);
    std::printf("peak memory      %.0f MB\n", nutzung.ru_maxrss / 1024.0);
    std::printf("picture          %s\n", ziel.c_str());
    return 0;
}
