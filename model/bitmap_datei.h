#pragma once
// Pixel-by-pixel access to an uncompressed 8- or 24-bit BMP file on disk. The renderer writes
// every pixel of its picture through it as soon as the pixel is known, the colour reduction
// and the texture and background lookups read through it. Each access names one pixel or
// palette entry; underneath, the file is read and written in pages held in a small cache, so
// the picture is never held in memory whole and a pixel costs no system call of its own.

#include <cstdint>
#include <memory>

class TBitmapDatei {
public:
    // Mode "w" or "W" creates a new file of the given width, height and bit count (8 or 24);
    // any other mode opens an existing file for reading and returns its width, height and bit
    // count. ok is 1 on success, 0 otherwise (the object can then only be destroyed).
    TBitmapDatei(const char* pfad, const char* modus, int16_t& breite, int16_t& hoehe,
                 int16_t& bittiefe, int16_t& ok);
    // Writes back what the cache still holds and closes the file.
    ~TBitmapDatei();
    TBitmapDatei(const TBitmapDatei&) = delete;
    TBitmapDatei& operator=(const TBitmapDatei&) = delete;

    int16_t Breite() const { return breite_; }
    int16_t Hoehe() const { return hoehe_; }
    int16_t Bittiefe() const { return bittiefe_; }
    // Bytes per row in the file (a multiple of 4).
    int32_t Zeilenlaenge() const { return zeilenlaenge_; }
    int16_t IstOffen() const { return datei_ >= 0; }

    // Palette entries are addressed modulo 256. On a 24-bit file these do nothing (ok 1).
    void SchreibePalette(int i, uint8_t rot, uint8_t gruen, uint8_t blau, int16_t& ok);
    // Entries beyond the palette an opened file holds read as black.
    void LiesPalette(int i, uint8_t& rot, uint8_t& gruen, uint8_t& blau, int16_t& ok);
    // 8-bit files only (nothing, ok 1, on a 24-bit file).
    void SchreibeIndex(int x, int y, uint8_t index, int16_t& ok);
    void LiesIndex(int x, int y, uint8_t& index, int16_t& ok);
    // 24-bit files only (nothing, ok 1, on an 8-bit file); stored blue, green, red.
    void SchreibePixel(int x, int y, uint8_t rot, uint8_t gruen, uint8_t blau, int16_t& ok);
    void LiesPixel(int x, int y, uint8_t& rot, uint8_t& gruen, uint8_t& blau, int16_t& ok);
    // The pixels x to x + anzahl - 1 of row y, given as red, green, blue bytes each: what
    // SchreibePixel of each in turn writes, in one pass over the cache.
    void SchreibePixelZeile(int x, int y, int anzahl, const uint8_t* rgb, int16_t& ok);

    // Writes every changed page to the file: 1 when all reached it. Pixel writes report only
    // what reached the cache, so a writer that must know calls this (or Schliesse) at the end.
    int16_t Sichere();
    // Sichere, then closes the file; 1 when both succeeded. Later accesses fail.
    int16_t Schliesse();

    // Offset of a pixel (row 0 is the first row in the file) and of a palette entry.
    int64_t PixelOffset(int x, int y) const;
    int64_t PaletteOffset(int i) const;

private:
    struct Seite;

    int16_t Erzeuge(const char* pfad);
    int16_t Oeffne(const char* pfad);
    // Moves n bytes at a file offset to or from the cache; 0 when outside the file or when the
    // page cannot be read or written back.
    int16_t Lies(int64_t offset, uint8_t* ziel, int n);
    int16_t Schreibe(int64_t offset, const uint8_t* quelle, int n);
    void LegeSeitenAn();
    Seite* HoleSeite(int64_t nummer);
    int16_t SchreibeSeite(Seite& s);

    int16_t breite_ = 0;
    int16_t hoehe_ = 0;
    int16_t bittiefe_ = 0;
    int32_t zeilenlaenge_ = 0;
    int64_t pixelOffset_ = 0;
    int64_t paletteOffset_ = 0;
    int32_t paletteEintraege_ = 0;
    int64_t dateiGroesse_ = 0;
    int datei_ = -1;
    int16_t erzeugend_ = 0;
    std::unique_ptr<Seite[]> seiten_;
    std::unique_ptr<uint8_t[]> seitenDaten_;
};

// Row size in bytes for a width and bit count: rounded up to a multiple of 4.
int32_t BmpZeilenlaenge(int32_t breite, int32_t bittiefe);
