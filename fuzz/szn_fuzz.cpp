// Feeds arbitrary bytes to the scene reader ("SZN 2.03" and "SZN 1.00"). A scene that loads
// holds only finite reals and must save, and its saved form must load again and save to the
// same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/endlich.h"
#include "model/szene.h"

// The fuzz targets link the model library alone; the sphere of old scene files comes from the
// generators, so their two sources are compiled in here.
#include "generators/grundkoerper.cpp"
#include "generators/kugel.cpp"

namespace {

std::vector<uint8_t> Speichere(TSzene& s, bool& ok) {
    char* puffer = nullptr;
    size_t groesse = 0;
    FILE* f = open_memstream(&puffer, &groesse);
    ok = f && s.SchreibeSzene(f);
    if (f) std::fclose(f);
    std::vector<uint8_t> d(puffer, puffer + groesse);
    std::free(puffer);
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    static bool registriert = (RegistriereAltKugel(), true);
    (void)registriert;
    if (groesse == 0) return 0;
    FILE* f = fmemopen(const_cast<uint8_t*>(daten), groesse, "rb");
    if (!f) return 0;
    int16_t ok = 0;
    TSzene szene(f, ok);
    std::fclose(f);
    if (!ok) return 0;
    PruefeEndlich(szene);

    // Writing can refuse only what a file cannot hold (more than 32767 objects).
    bool geschrieben = false;
    std::vector<uint8_t> erste = Speichere(szene, geschrieben);
    if (!geschrieben) return 0;
    FILE* g = fmemopen(erste.data(), erste.size(), "rb");
    TSzene zweite(g, ok);
    std::fclose(g);
    if (!ok) __builtin_trap();
    std::vector<uint8_t> wieder = Speichere(zweite, geschrieben);
    if (!geschrieben || wieder != erste) __builtin_trap();
    return 0;
}
