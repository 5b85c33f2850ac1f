// Feeds arbitrary bytes to the material library reader ("OFB 1.02"). A library that loads must
// save, and its saved form must load again and save to the same bytes; a refused one says why.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fuzz/fuzz_datei.h"
#include "model/materialbibliothek.h"

namespace {

std::vector<uint8_t> Gespeichert(const TMaterialBibliothek& b) {
    if (b.WriteBibliothek(FuzzZiel()) != 1) __builtin_trap();
    return FuzzZielInhalt();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    const char* pfad = FuzzDatei(daten, groesse);
    if (!*pfad) return 0;
    int16_t ok = 0;
    TMaterialBibliothek bibliothek(pfad, ok);
    // The cursor selects nothing after a load.
    if (bibliothek.GetCursor()->GetKategorie() || bibliothek.GetCursor()->GetMaterial())
        __builtin_trap();
    if (!ok) {
        if (!*bibliothek.LadeFehler()) __builtin_trap();
        return 0;
    }
    for (TMaterialKategorie* k = bibliothek.erste; k; k = k->Naechste())
        for (TMaterialEintrag* m = k->erstes; m; m = m->Naechster())
            if (!m->name[0]) __builtin_trap();
    const std::vector<uint8_t> erste = Gespeichert(bibliothek);
    TMaterialBibliothek zweite(FuzzZiel(), ok);
    if (!ok || Gespeichert(zweite) != erste) __builtin_trap();
    return 0;
}
