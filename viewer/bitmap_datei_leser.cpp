/*
 * Opens the file, reads and checks its headers, then copies them with the colour table and rows
 * into one block. LeseBitmapDatei works out the positions in 64 bits and fetches each part through
 * LiesAb, which seeks by itself, so the reads depend on no current file position. Datei closes the
 * handle on every return. A failed read can leave bild partly filled, so BitmapLaden hands in a
 * fresh one.
 */
#include "viewer/bitmap_datei_leser.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/kernel/kernel.h"

namespace {

uint32_t U32(const uint8_t* p) {
    // The top byte is widened first because 0x80 << 24 does not fit a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Closes the file handle at the end of the read.
struct Datei {
    HFILE h;
    ~Datei() {
        if (h != HFILE_ERROR) _lclose(h);
    }
};

// False on a failed seek, a read error or an early end of file; short reads are continued until
// anzahl bytes have arrived.
bool LiesAb(HFILE h, int64_t ort, void* ziel, uint64_t anzahl) {
    if (_llseek(h, static_cast<LONG>(ort), 0) != static_cast<LONG>(ort)) return false;
    auto* p = static_cast<uint8_t*>(ziel);
    while (anzahl > 0) {
        const UINT stueck = static_cast<UINT>(anzahl > 0x10000000u ? 0x10000000u : anzahl);
        const UINT n = _lread(h, p, stueck);
        if (n == static_cast<UINT>(HFILE_ERROR) || n == 0) return false;
        p += n;
        anzahl -= n;
    }
    return true;
}

} // namespace

int LeseBitmapDatei(const std::string& pfad, TGelesenesBild& bild) {
    Datei datei{_lopen(pfad.c_str(), OF_READ)};
    if (datei.h == HFILE_ERROR) return kTxtDateiNichtOeffnen;
    const LONG dateiGroesse = _llseek(datei.h, 0, 2);
    if (dateiGroesse < 0) return kTxtNichtGeladen;

    // The file header, when there is one; the info header must be the 40-byte kind.
    uint8_t dateiKopf[14] = {};
    if (!LiesAb(datei.h, 0, dateiKopf, 14)) return kTxtKeinWin30Format;
    uint8_t groesse[4];
    if (!LiesAb(datei.h, 14, groesse, 4) || U32(groesse) != 40) return kTxtKeinWin30Format;
    const bool mitKopf = dateiKopf[0] == 'B' && dateiKopf[1] == 'M';
    const int64_t kopfOrt = mitKopf ? 14 : 0;
    uint8_t info[40];
    if (!LiesAb(datei.h, kopfOrt, info, 40) || U32(info) != 40) return kTxtKeinWin30Format;

    BITMAPINFOHEADER& k = bild.kopf;
    k = BITMAPINFOHEADER{};
    k.biSize = 40;
    k.biWidth = static_cast<LONG>(U32(info + 4));
    k.biHeight = static_cast<LONG>(U32(info + 8));
    k.biPlanes = U16(info + 12);
    k.biBitCount = U16(info + 14);
    k.biCompression = U32(info + 16);
    k.biXPelsPerMeter = static_cast<LONG>(U32(info + 24));
    k.biYPelsPerMeter = static_cast<LONG>(U32(info + 28));
    k.biClrUsed = U32(info + 32);
    k.biClrImportant = U32(info + 36);

    const int bits = k.biBitCount;
    // A negative height, which marks rows stored from the top down, is refused here, so later code
    // can count on positive sides.
    if (k.biWidth <= 0 || k.biHeight <= 0 || k.biWidth > kMaxBildSeite ||
        k.biHeight > kMaxBildSeite || k.biPlanes != 1 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24))
        return kTxtKeinWin30Format;
    if (k.biCompression != 0) return kTxtKomprimiert;

    // Colour table: colours used within the bit count (a 24-bit file may carry up to 256).
    const uint32_t maxFarben = bits <= 8 ? (1u << bits) : 256u;
    if (k.biClrUsed > maxFarben) return kTxtKeinWin30Format;
    // Zero means the full table: 4 bits give 16 colours, 24 bits none.
    const uint32_t farben = k.biClrUsed ? k.biClrUsed : (bits <= 8 ? (1u << bits) : 0u);
    k.biClrUsed = farben;

    // Rows, in 64 bits, all inside the file.
    const uint64_t zeile = ((static_cast<uint64_t>(k.biWidth) * bits + 31) & ~uint64_t{31}) / 8;
    const uint64_t bildBytes = zeile * static_cast<uint64_t>(k.biHeight);
    if (bildBytes > kMaxBildBytes) return kTxtKeinWin30Format;
    k.biSizeImage = static_cast<DWORD>(bildBytes);
    const int64_t tabelleOrt = kopfOrt + 40;
    const int64_t tabelleEnde = tabelleOrt + 4 * static_cast<int64_t>(farben);
    int64_t bitsOrt = tabelleEnde;
    // A zero offset in the file header leaves the rows directly behind the colour table.
    if (mitKopf && U32(dateiKopf + 10) != 0) bitsOrt = U32(dateiKopf + 10);
    if (tabelleEnde > dateiGroesse || bitsOrt < tabelleOrt ||
        bitsOrt + static_cast<int64_t>(bildBytes) > dateiGroesse)
        return kTxtKeinWin30Format;

    bild.farben = farben;
    try {
        bild.dib.assign(40 + 4 * static_cast<std::size_t>(farben) + bildBytes, 0);
    } catch (const std::bad_alloc&) {
        return kTxtNichtGeladen;
    }
    // Taken from k, so the block carries the computed biClrUsed and biSizeImage, not the file's
    // values.
    std::memcpy(bild.dib.data(), &k, 40);
    if (farben && !LiesAb(datei.h, tabelleOrt, bild.dib.data() + 40, 4u * farben))
        return kTxtNichtGeladen;
    if (!LiesAb(datei.h, bitsOrt, bild.dib.data() + 40 + 4 * farben, bildBytes))
        return kTxtNichtGeladen;

    // Header and a full colour table for the device-dependent path.
    const uint32_t volleTabelle = bits <= 8 ? (1u << bits) : 0u;
    bild.farbtabelle.assign(40 + 4 * static_cast<std::size_t>(volleTabelle), 0);
    // Entries the file lacks stay black: with 4 bits and 10 colours, 40 of 64 table bytes are
    // copied.
    std::memcpy(bild.farbtabelle.data(), bild.dib.data(),
                40 + 4 * static_cast<std::size_t>(std::min(farben, volleTabelle)));
    return 0;
}
