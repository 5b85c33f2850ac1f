// Feeds arbitrary bytes to Dolbana's checked BMP reader. A refused file gives one of the
// reader's reasons; an accepted one holds its header, colour table and every row in memory.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_datei.h"
#include "viewer/bitmap_datei_leser.h"

// The fuzz targets link the model library alone; the reader needs only the kernel layer.
#include "viewer/bitmap_datei_leser.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    const char* pfad = FuzzDatei(daten, groesse);
    if (!*pfad) return 0;
    TGelesenesBild bild;
    const int grund = LeseBitmapDatei(pfad, bild);
    if (grund != 0) {
        if (grund != kTxtDateiNichtOeffnen && grund != kTxtKeinWin30Format &&
            grund != kTxtNichtGeladen && grund != kTxtKomprimiert)
            __builtin_trap();
        return 0;
    }
    const BITMAPINFOHEADER& k = bild.kopf;
    const int bits = k.biBitCount;
    const uint64_t zeile = ((static_cast<uint64_t>(k.biWidth) * bits + 31) / 32) * 4;
    const uint64_t bytes = zeile * static_cast<uint64_t>(k.biHeight);
    // Nothing accepted is larger than the file, and the sizes agree.
    if (k.biWidth <= 0 || k.biHeight <= 0 || bytes > groesse || k.biSizeImage != bytes ||
        bild.farben != k.biClrUsed ||
        bild.dib.size() != sizeof(BITMAPINFOHEADER) + 4 * bild.farben + bytes ||
        (bits <= 8 && bild.farbtabelle.size() != sizeof(BITMAPINFOHEADER) + (4u << bits)))
        __builtin_trap();
    // Every byte of the rows is readable.
    unsigned summe = 0;
    const uint8_t* p = bild.Bits();
    for (uint64_t i = 0; i < bytes; ++i)
        summe += p[i];
    uint8_t kopf[40];
    std::memcpy(kopf, bild.dib.data(), 40);
    return static_cast<int>((summe + kopf[0]) & 0);
}
