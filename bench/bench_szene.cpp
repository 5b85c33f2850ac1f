// Writes the benchmark scene (the sphere field) in one of three sizes, as our scene file and,
// optionally, as a POV-Ray scene of the same triangles.
//
//     bench_szene <target.szn> [size 0 | 1 | 2] [target.pov]

#include <cstdio>
#include <cstdlib>

#include "bench/kugelfeld.h"
#include "model/szene.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <target.szn> [size 0|1|2] [target.pov]\n", argv[0]);
        return 2;
    }
    const int groesse = argc > 2 ? std::atoi(argv[2]) : 0;
    if (groesse < 0 || groesse > 2) {
        std::fprintf(stderr, "size must be 0, 1 or 2\n");
        return 2;
    }
    TSzene s;
    BaueKugelfeld(s, KugelfeldRinge(groesse));
    if (!s.SzeneSpeichern(argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %d bodies, %lld triangles\n", argv[1], s.AnzahlKoerper(),
                static_cast<long long>(ZaehleDreiecke(s)));
    if (argc > 3 && !SchreibePovSzene(s, argv[3])) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
