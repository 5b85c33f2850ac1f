// Feeds arbitrary bytes to the material library reader ("OFB 1.02"). A library that loads must
// save, and its saved form must load again and save to the same bytes; a refused one says why.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_datei.h"
#include "model/materialbibliothek.h"

namespace {

const std::string& Ziel() {
    static const std::string pfad =
        (std::filesystem::temp_directory_path() / ("ofb_fuzz_" + std::to_string(getpid())))
            .string();
    return pfad;
}

std::vector<uint8_t> Gespeichert(const TMaterialBibliothek& b) {
    if (b.WriteBibliothek(Ziel().c_str()) != 1) __builtin_trap();
    std::vector<uint8_t> d;
    if (FILE* f = std::fopen(Ziel().c_str(), "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;)
            d.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return d;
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
    TMaterialBibliothek zweite(Ziel().c_str(), ok);
    if (!ok || Gespeichert(zweite) != erste) __builtin_trap();
    return 0;
}
