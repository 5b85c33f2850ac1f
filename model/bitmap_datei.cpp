/*
 * Reads and writes uncompressed 8- and 24-bit BMP files through a write-back page cache. The
 * constructor either creates a zero-filled file or opens and checks an existing one, and lays out
 * the cache last. Pixel and palette calls turn their coordinates into file offsets and go through
 * Lies or Schreibe, which fetch pages with HoleSeite. Changed pages reach the file when they are
 * filled to their end, when another page needs their slot, or in Sichere, which Schliesse runs
 * before it closes the handle.
 */
#include "model/bitmap_datei.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/kernel/kernel.h"

namespace {

// ---- Unbuffered file calls --------------------------------------------------------------------
// The only place that touches the file system; everything above works on offsets.

int DateiErzeugen(const char* pfad) {
    return _lcreat(pfad, 0);
}

int DateiOeffnen(const char* pfad) {
    return _lopen(pfad, READ);
}

int64_t DateiGroesse(int datei) {
    // This moves the file position to the end, which does no harm because DateiLesen and
    // DateiSchreiben seek before each transfer.
    LONG ende = _llseek(datei, 0, 2);
    return ende < 0 ? -1 : static_cast<int64_t>(ende);
}

// Transfers exactly n bytes at the offset; 1 when all were moved.
int16_t DateiLesen(int datei, int64_t offset, uint8_t* ziel, int64_t n) {
    // The seek takes a signed 32-bit offset; a larger one would be cut by the cast and land
    // elsewhere in the file.
    if (offset > 0x7FFFFFFF || _llseek(datei, static_cast<LONG>(offset), 0) < 0) return 0;
    return _hread(datei, ziel, static_cast<LONG>(n)) == static_cast<LONG>(n);
}

int16_t DateiSchreiben(int datei, int64_t offset, const uint8_t* quelle, int64_t n) {
    if (offset > 0x7FFFFFFF || _llseek(datei, static_cast<LONG>(offset), 0) < 0) return 0;
    return _hwrite(datei, quelle, static_cast<LONG>(n)) == static_cast<LONG>(n);
}

// Has the system start writing the bytes to the disk.
void DateiRueckschreibenStarten(int datei, int64_t offset, int64_t n) {
    // A range ending beyond the 32-bit limit is skipped. Nothing is lost by that, as the bytes
    // were already handed over by DateiSchreiben.
    if (offset + n <= 0x7FFFFFFF)
        StartWriteBack(datei, static_cast<LONG>(offset), static_cast<LONG>(n));
}

int16_t DateiSchliessen(int datei) {
    return _lclose(datei) == 0;
}

// ---- Header fields ------------------------------------------------------------------------------

constexpr int kDateiKopf = 14;
constexpr int kInfoKopf = 40;
constexpr int kPaletteGroesse = 1024;
constexpr int64_t kGroessteDatei = 0x7FFFFFFF;

void Setze16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Setze32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Hole16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}

uint32_t Hole32(const uint8_t* p) {
    // The top byte is widened to unsigned first, since shifting a value of 128 or more by 24 would
    // run into the sign bit of int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Cache geometry: pages of 4 KiB, direct-mapped into 256 slots (1 MiB).
constexpr int kSeitenBits = 12;
constexpr int64_t kSeitenGroesse = int64_t{1} << kSeitenBits;
// Page n can live only in slot n % 256, so pages 3 and 259 push each other out.
constexpr int kSeitenAnzahl = 256;
constexpr int64_t kRueckschreiben = 16; // pages handed to the disk together

} // namespace

struct TBitmapDatei::Seite {
    int64_t nummer = -1; // page number, -1 = empty slot
    int32_t laenge = 0;  // valid bytes (the last page of the file is shorter)
    // Set while the slot holds bytes that the file does not have yet; such a page must be written
    // before the slot is reused.
    bool geaendert = false;
    // The slot's bytes; the slots lie one after the other, so that pages that follow each
    // other in the file and in the slots are written back in one piece.
    uint8_t* daten = nullptr;
};

// Bytes per row, rounded up to a multiple of 4 as BMP requires. A width of 5 gives 15 bytes at 24
// bits, stored as 16, and 5 bytes at 8 bits, stored as 8.
int32_t BmpZeilenlaenge(int32_t breite, int32_t bittiefe) {
    int32_t bytes = breite * (bittiefe / 8);
    return (bytes + 3) / 4 * 4;
}

// With a mode starting in w or W the size and depth are inputs; with another mode, or none, the
// file is opened for reading and they are outputs, set only on success. After a failure the handle
// may still be open until Schliesse or the destructor runs.
TBitmapDatei::TBitmapDatei(const char* pfad, const char* modus, int16_t& breite, int16_t& hoehe,
                           int16_t& bittiefe, int16_t& ok) {
    ok = 0;
    if (!pfad) return;
    bool erzeugen = modus && (modus[0] == 'w' || modus[0] == 'W');
    if (erzeugen) {
        breite_ = breite;
        hoehe_ = hoehe;
        bittiefe_ = bittiefe;
        ok = Erzeuge(pfad);
    } else {
        ok = Oeffne(pfad);
        if (ok) {
            breite = breite_;
            hoehe = hoehe_;
            bittiefe = bittiefe_;
        }
    }
}

TBitmapDatei::~TBitmapDatei() {
    // The result is dropped here, so a caller that must know whether the last pages reached the
    // file calls Schliesse itself first. The second call then finds no handle and does nothing.
    Schliesse();
}

int16_t TBitmapDatei::Erzeuge(const char* pfad) {
    if (breite_ <= 0 || hoehe_ <= 0 || (bittiefe_ != 8 && bittiefe_ != 24)) return 0;
    zeilenlaenge_ = BmpZeilenlaenge(breite_, bittiefe_);
    paletteOffset_ = kDateiKopf + kInfoKopf;
    paletteEintraege_ = bittiefe_ == 8 ? 256 : 0;
    pixelOffset_ = paletteOffset_ + (bittiefe_ == 8 ? kPaletteGroesse : 0);
    // Widened before multiplying: 32767 x 32767 pixels at 24 bits come to about 3.2 billion bytes,
    // too many for 32 bits. As a normal case, 640 x 480 at 24 bits gives 54 + 1920 * 480 = 921654.
    dateiGroesse_ = pixelOffset_ + int64_t{zeilenlaenge_} * hoehe_;
    if (dateiGroesse_ > kGroessteDatei) return 0;

    datei_ = DateiErzeugen(pfad);
    if (datei_ < 0) return 0;
    // Schreibe refuses to work without this flag, which keeps files opened by Oeffne unchanged.
    erzeugend_ = 1;

    // File header and info header; palette and pixels start as zeros.
    uint8_t kopf[kDateiKopf + kInfoKopf] = {};
    // Fields not set below stay 0. That means no compression, and a colour count of 0 stands for
    // the full 256 entries at 8 bits, which is how Oeffne reads it back.
    kopf[0] = 'B';
    kopf[1] = 'M';
    Setze32(kopf + 2, static_cast<uint32_t>(dateiGroesse_));
    Setze32(kopf + 10, static_cast<uint32_t>(pixelOffset_));
    Setze32(kopf + 14, kInfoKopf);
    Setze32(kopf + 18, static_cast<uint32_t>(static_cast<int32_t>(breite_)));
    Setze32(kopf + 22, static_cast<uint32_t>(static_cast<int32_t>(hoehe_)));
    Setze16(kopf + 26, 1);
    Setze16(kopf + 28, static_cast<uint32_t>(bittiefe_));
    if (!DateiSchreiben(datei_, 0, kopf, sizeof(kopf))) return 0;

    // The file gets its full size now because HoleSeite reads a page before changing part of it,
    // and a short read there is a failure. Row padding, which the pixel calls do not address, also
    // keeps these zeros.
    std::vector<uint8_t> nullen(64 * 1024, 0);
    for (int64_t pos = sizeof(kopf); pos < dateiGroesse_;) {
        int64_t n = std::min<int64_t>(dateiGroesse_ - pos, static_cast<int64_t>(nullen.size()));
        if (!DateiSchreiben(datei_, pos, nullen.data(), n)) return 0;
        pos += n;
    }
    LegeSeitenAn();
    return 1;
}

void TBitmapDatei::LegeSeitenAn() {
    seiten_ = std::make_unique<Seite[]>(kSeitenAnzahl);
    // Every page is read or filled before it is used.
    seitenDaten_ = std::make_unique_for_overwrite<uint8_t[]>(kSeitenAnzahl * kSeitenGroesse);
    for (int i = 0; i < kSeitenAnzahl; ++i)
        seiten_[i].daten = seitenDaten_.get() + i * kSeitenGroesse;
}

// Checks the header before any cache exists. When it refuses a file, seiten_ is not set up, so
// Lies and Schreibe return 0.
int16_t TBitmapDatei::Oeffne(const char* pfad) {
    datei_ = DateiOeffnen(pfad);
    if (datei_ < 0) return 0;
    dateiGroesse_ = DateiGroesse(datei_);
    if (dateiGroesse_ < kDateiKopf + kInfoKopf) return 0;

    uint8_t kopf[kDateiKopf + kInfoKopf];
    if (!DateiLesen(datei_, 0, kopf, sizeof(kopf))) return 0;
    if (kopf[0] != 'B' || kopf[1] != 'M') return 0;

    // Only uncompressed, bottom-up 8- and 24-bit files whose parts lie inside the file.
    // A file-size field beyond the real size means the file was cut (0 is left unset by some
    // writers and accepted).
    uint32_t groesseFeld = Hole32(kopf + 2);
    if (groesseFeld > dateiGroesse_) return 0;
    uint32_t pixelOffset = Hole32(kopf + 10);
    uint32_t infoGroesse = Hole32(kopf + 14);
    auto breite = static_cast<int32_t>(Hole32(kopf + 18));
    auto hoehe = static_cast<int32_t>(Hole32(kopf + 22));
    uint32_t bittiefe = Hole16(kopf + 28);
    uint32_t kompression = Hole32(kopf + 30);
    uint32_t farben = Hole32(kopf + 46);
    if (infoGroesse < kInfoKopf || infoGroesse > dateiGroesse_ - kDateiKopf) return 0;
    if (kompression != 0 || (bittiefe != 8 && bittiefe != 24)) return 0;
    // A negative height marks a top-down picture and is refused here. The upper bound makes the
    // casts to int16_t below lossless.
    if (breite <= 0 || hoehe <= 0 || breite > 32767 || hoehe > 32767) return 0;

    breite_ = static_cast<int16_t>(breite);
    hoehe_ = static_cast<int16_t>(hoehe);
    bittiefe_ = static_cast<int16_t>(bittiefe);
    zeilenlaenge_ = BmpZeilenlaenge(breite, static_cast<int32_t>(bittiefe));
    // The palette follows the info header, whose stored size may be more than 40 bytes in newer
    // BMP variants.
    paletteOffset_ = kDateiKopf + int64_t{infoGroesse};
    if (bittiefe == 8) {
        if (farben > 256) return 0;
        // A count of 0 means the full palette. With 16 colours and a 40-byte info header, the
        // palette runs from 54 to 118, and the pixels may not start before 118.
        paletteEintraege_ = farben == 0 ? 256 : static_cast<int32_t>(farben);
    }
    pixelOffset_ = pixelOffset;
    if (pixelOffset_ < paletteOffset_ + 4 * int64_t{paletteEintraege_}) return 0;
    // Once this holds, the offset of a pixel inside the picture's bounds also lies inside the
    // file.
    if (pixelOffset_ + int64_t{zeilenlaenge_} * hoehe_ > dateiGroesse_) return 0;

    LegeSeitenAn();
    return 1;
}

// Row 0 is the lowest row of the picture, as the files are bottom-up. At 24 bits and a width of 5,
// pixel (2, 1) lies 16 + 6 = 22 bytes after the start of the pixels.
int64_t TBitmapDatei::PixelOffset(int x, int y) const {
    return pixelOffset_ + int64_t{y} * zeilenlaenge_ + int64_t{x} * (bittiefe_ / 8);
}

int64_t TBitmapDatei::PaletteOffset(int i) const {
    // The index wraps at 256, so 257 addresses entry 1. Callers compare the same masked value with
    // paletteEintraege_ first.
    return paletteOffset_ + 4 * (i & 0xFF);
}

// ---- Page cache ---------------------------------------------------------------------------------

int16_t TBitmapDatei::SchreibeSeite(Seite& s) {
    if (!s.geaendert) return 1;
    s.geaendert = false;
    return DateiSchreiben(datei_, s.nummer << kSeitenBits, s.daten, s.laenge);
}

// Returns the slot holding the page, loading it if needed; page 300 goes to slot 44. The page must
// lie inside the file, which the range checks in Lies and Schreibe ensure. The pointer stays good
// only until another page takes the slot or the file is closed.
TBitmapDatei::Seite* TBitmapDatei::HoleSeite(int64_t nummer) {
    Seite& s = seiten_[static_cast<size_t>(nummer % kSeitenAnzahl)];
    if (s.nummer == nummer) return &s;
    if (s.nummer >= 0 && !SchreibeSeite(s)) {
        s.nummer = -1;
        return nullptr;
    }
    int64_t start = nummer << kSeitenBits;
    // In a file of 921654 bytes, pages 0 to 224 are full and page 225 holds the remaining 54.
    s.laenge = static_cast<int32_t>(std::min(kSeitenGroesse, dateiGroesse_ - start));
    if (!DateiLesen(datei_, start, s.daten, s.laenge)) {
        // The failed read may have overwritten part of the old page, so the slot must no longer
        // answer to its old number.
        s.nummer = -1;
        return nullptr;
    }
    s.nummer = nummer;
    return &s;
}

// Copies n bytes that may span pages: 3 bytes at offset 4095 take one from page 0 and two from
// page 1. If a later page fails, the earlier part of ziel is already filled.
int16_t TBitmapDatei::Lies(int64_t offset, uint8_t* ziel, int n) {
    if (datei_ < 0 || !seiten_ || offset < 0 || offset + n > dateiGroesse_) return 0;
    // Page by page: the part of the bytes that lies in each.
    while (n > 0) {
        Seite* s = HoleSeite(offset >> kSeitenBits);
        if (!s) return 0;
        // The mask gives the position within the page and relies on the page size being a power of
        // two.
        const int64_t innen = offset & (kSeitenGroesse - 1);
        const int teil = static_cast<int>(std::min<int64_t>(n, kSeitenGroesse - innen));
        std::memcpy(ziel, s->daten + innen, static_cast<size_t>(teil));
        ziel += teil;
        offset += teil;
        n -= teil;
    }
    return 1;
}

int16_t TBitmapDatei::Schreibe(int64_t offset, const uint8_t* quelle, int n) {
    if (datei_ < 0 || !seiten_ || !erzeugend_ || offset < 0 || offset + n > dateiGroesse_) return 0;
    while (n > 0) {
        // The old page is loaded even for writing, since the new bytes usually cover just part of
        // it and the page is written back as a whole.
        Seite* s = HoleSeite(offset >> kSeitenBits);
        if (!s) return 0;
        const int64_t innen = offset & (kSeitenGroesse - 1);
        const int teil = static_cast<int>(std::min<int64_t>(n, kSeitenGroesse - innen));
        std::memcpy(s->daten + innen, quelle, static_cast<size_t>(teil));
        s->geaendert = true;
        // A page written up to its end goes to the file now: a writer in file order is then
        // done with it, and closing has less left to write. Every kRueckschreiben pages, the
        // system starts writing them to the disk, which closing or replacing a new file would
        // otherwise wait for (0.2 to 0.3 ms for a 640 x 480 picture).
        if (innen + teil == s->laenge) {
            if (!SchreibeSeite(*s)) return 0;
            // After page 15 this hands over pages 0 to 15, that is 65536 bytes from offset 0.
            if ((s->nummer + 1) % kRueckschreiben == 0)
                DateiRueckschreibenStarten(datei_, (s->nummer + 1 - kRueckschreiben) << kSeitenBits,
                                           kRueckschreiben << kSeitenBits);
        }
        quelle += teil;
        offset += teil;
        n -= teil;
    }
    return 1;
}

// Writes the changed pages in slot order and goes on after a failure, so that one bad write does
// not keep the others from the file. Without a cache it only reports whether a file is open.
int16_t TBitmapDatei::Sichere() {
    if (!seiten_) return datei_ >= 0;
    int16_t ok = 1;
    for (int i = 0; i < kSeitenAnzahl;) {
        Seite& s = seiten_[i];
        if (s.nummer < 0 || !s.geaendert) {
            ++i;
            continue;
        }
        // The changed pages that follow this one in the file and in the slots go with it.
        int j = i + 1;
        int64_t laenge = s.laenge;
        // Pages 300 to 302 in slots 44 to 46 become one write of 12288 bytes. The page before must
        // be full, or the bytes in memory would have a gap. Pages 255 and 256 are not joined, as
        // their slots lie at opposite ends.
        while (j < kSeitenAnzahl && seiten_[j].geaendert &&
               seiten_[j].nummer == s.nummer + (j - i) && seiten_[j - 1].laenge == kSeitenGroesse) {
            laenge += seiten_[j].laenge;
            ++j;
        }
        if (!DateiSchreiben(datei_, s.nummer << kSeitenBits, s.daten, laenge)) ok = 0;
        for (int k = i; k < j; ++k)
            seiten_[k].geaendert = false;
        i = j;
    }
    return ok;
}

// Returns 0 if a write or the close fails, and also when no file is open. The pages must be
// written while the handle is valid, and their memory is freed only after that.
int16_t TBitmapDatei::Schliesse() {
    if (datei_ < 0) return 0;
    int16_t ok = Sichere();
    if (!DateiSchliessen(datei_)) ok = 0;
    datei_ = -1;
    seiten_.reset();
    seitenDaten_.reset();
    return ok;
}

// ---- Pixels and palette -------------------------------------------------------------------------

void TBitmapDatei::SchreibePalette(int i, uint8_t rot, uint8_t gruen, uint8_t blau, int16_t& ok) {
    ok = 1;
    if (bittiefe_ != 8) return;
    // BMP stores palette entries as blue, green, red and a reserved zero byte.
    const uint8_t eintrag[4] = {blau, gruen, rot, 0};
    if ((i & 0xFF) >= paletteEintraege_) {
        ok = 0;
        return;
    }
    ok = Schreibe(PaletteOffset(i), eintrag, 4);
}

// On a 24-bit file the colours are left as they were although ok is 1. An entry beyond a shortened
// palette reads as black: with 16 colours, index 20 gives 0, 0, 0 and ok 1.
void TBitmapDatei::LiesPalette(int i, uint8_t& rot, uint8_t& gruen, uint8_t& blau, int16_t& ok) {
    ok = 1;
    if (bittiefe_ != 8) return;
    if ((i & 0xFF) >= paletteEintraege_) {
        rot = gruen = blau = 0;
        return;
    }
    uint8_t eintrag[3];
    ok = Lies(PaletteOffset(i), eintrag, 3);
    if (!ok) return;
    blau = eintrag[0];
    gruen = eintrag[1];
    rot = eintrag[2];
}

void TBitmapDatei::SchreibeIndex(int x, int y, uint8_t index, int16_t& ok) {
    ok = 1;
    // A 24-bit file has no indices, so the call has no effect and still reports 1.
    if (bittiefe_ != 8) return;
    if (x < 0 || y < 0 || x >= breite_ || y >= hoehe_) {
        ok = 0;
        return;
    }
    ok = Schreibe(PixelOffset(x, y), &index, 1);
}

// A result of 1 does not prove that index was set: on a 24-bit file it keeps its old value.
void TBitmapDatei::LiesIndex(int x, int y, uint8_t& index, int16_t& ok) {
    ok = 1;
    if (bittiefe_ != 8) return;
    if (x < 0 || y < 0 || x >= breite_ || y >= hoehe_) {
        ok = 0;
        return;
    }
    ok = Lies(PixelOffset(x, y), &index, 1);
}

void TBitmapDatei::SchreibePixel(int x, int y, uint8_t rot, uint8_t gruen, uint8_t blau,
                                 int16_t& ok) {
    ok = 1;
    if (bittiefe_ != 24) return;
    // The bounds are needed because the offset alone would not reveal a bad x: one past the row
    // end would land in padding or in the next row.
    if (x < 0 || y < 0 || x >= breite_ || y >= hoehe_) {
        ok = 0;
        return;
    }
    const uint8_t bgr[3] = {blau, gruen, rot};
    ok = Schreibe(PixelOffset(x, y), bgr, 3);
}

// Takes 3 * anzahl bytes in the order red, green, blue. A run must fit in its row; an empty one
// succeeds whatever its position.
void TBitmapDatei::SchreibePixelZeile(int x, int y, int anzahl, const uint8_t* rgb, int16_t& ok) {
    ok = 1;
    if (bittiefe_ != 24) return;
    if (anzahl <= 0) return;
    // Comparing with breite_ - x avoids the overflow that x + anzahl could have.
    if (x < 0 || y < 0 || anzahl > breite_ - x || y >= hoehe_) {
        ok = 0;
        return;
    }
    // Blue, green, red in pieces of a stack buffer.
    constexpr int kStueck = 256;
    uint8_t bgr[3 * kStueck];
    // A run of 600 pixels goes out as 256, 256 and 88. If a piece fails, the pieces before it
    // remain written.
    for (int i = 0; i < anzahl; i += kStueck) {
        const int n = std::min(kStueck, anzahl - i);
        for (int j = 0; j < n; ++j) {
            const uint8_t* p = rgb + 3 * (i + j);
            bgr[3 * j] = p[2];
            bgr[3 * j + 1] = p[1];
            bgr[3 * j + 2] = p[0];
        }
        if (!Schreibe(PixelOffset(x + i, y), bgr, 3 * n)) {
            ok = 0;
            return;
        }
    }
}

void TBitmapDatei::LiesPixel(int x, int y, uint8_t& rot, uint8_t& gruen, uint8_t& blau,
                             int16_t& ok) {
    ok = 1;
    if (bittiefe_ != 24) return;
    if (x < 0 || y < 0 || x >= breite_ || y >= hoehe_) {
        ok = 0;
        return;
    }
    uint8_t bgr[3];
    ok = Lies(PixelOffset(x, y), bgr, 3);
    // The colours are set only after a full read, so a failure leaves the caller's values alone.
    if (!ok) return;
    blau = bgr[0];
    gruen = bgr[1];
    rot = bgr[2];
}
