// Feeds arbitrary bytes to the DXF import. A drawing that imports must export, and the
// exported drawing must import again.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "dxf/dxf_export.h"
#include "dxf/dxf_import.h"
#include "dxf/dxf_meldung.h"
#include "model/szene.h"

namespace {

// Enough for every drawing of a few kilobytes; larger expansions stop with the memory message.
constexpr int64_t kGrenze = 200000;

int16_t Importiere(TSzene*& szene, uint8_t* daten, size_t groesse) {
    FILE* f = groesse ? fmemopen(daten, groesse, "rb") : std::tmpfile();
    if (!f) return 0;
    TDxfImport import(nullptr, nullptr);
    import.grenze = kGrenze;
    int16_t ok = import.Import(szene, f);
    std::fclose(f);
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The wait cursor needs the window system.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    dxfMeldung = [](TWindowsObject*, int, int) {};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    TSzene* szene = nullptr;
    if (!Importiere(szene, const_cast<uint8_t*>(daten), groesse)) {
        // A failed import leaves nothing of itself.
        if (szene->koerper) __builtin_trap();
        delete szene;
        return 0;
    }
    char* puffer = nullptr;
    size_t laenge = 0;
    FILE* f = open_memstream(&puffer, &laenge);
    TDxfExport exporter;
    exporter.szene = szene;
    if (!f || !exporter.SchreibeZeichnung(f)) __builtin_trap();
    std::fclose(f);
    TSzene* zweite = nullptr;
    if (!Importiere(zweite, reinterpret_cast<uint8_t*>(puffer), laenge)) __builtin_trap();
    std::free(puffer);
    delete zweite;
    delete szene;
    return 0;
}
