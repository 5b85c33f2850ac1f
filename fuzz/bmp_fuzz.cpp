// Feeds arbitrary bytes to the BMP reader: a file that opens is read pixel by pixel and
// palette entry by entry, as the texture and background lookups do.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_datei.h"
#include "model/bitmap_datei.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    const char* pfad = FuzzDatei(daten, groesse);
    if (!*pfad) return 0;

    int16_t breite = 0, hoehe = 0, bits = 0, ok = 0;
    TBitmapDatei bmp(pfad, "r", breite, hoehe, bits, ok);
    if (!ok) return 0;
    // An opened file holds all its pixels, so this loop is bounded by the input size.
    if (breite <= 0 || hoehe <= 0 || int64_t{bmp.Zeilenlaenge()} * hoehe > int64_t(groesse))
        __builtin_trap();
    unsigned summe = 0;
    for (int y = 0; y < hoehe; ++y)
        for (int x = 0; x < breite; ++x) {
            uint8_t r = 0, g = 0, b = 0, index = 0;
            if (bits == 8) {
                bmp.LiesIndex(x, y, index, ok);
                if (!ok) __builtin_trap();
                bmp.LiesPalette(index, r, g, b, ok);
            } else {
                bmp.LiesPixel(x, y, r, g, b, ok);
            }
            if (!ok) __builtin_trap();
            summe += r + g + b;
        }
    // Outside the picture every access fails.
    uint8_t r, g, b;
    bmp.LiesPixel(breite, 0, r, g, b, ok);
    if (ok && bits == 24) __builtin_trap();
    return static_cast<int>(summe & 0);
}
