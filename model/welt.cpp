/*
 * Holds the scene background, a colour with an optional bitmap added to it, and reads and writes
 * it through a FILE. LoadHintergrundbild opens the bitmap and records the picture size; until then
 * GetFarbe returns the plain colour. A range check for the refractive index stands at the end.
 */
#include "model/welt.h"

#include <cmath>
#include <cstring>

#include "model/binaerdatei.h"
#include "model/bitmap_datei.h"
#include "model/dienste.h"
#include "platform/kernel/crt.h"

TWelt::TWelt() {
    typ = kTypWelt;
}

TWelt::TWelt(double r, double g, double b) : TWelt() {
    hintergrundfarbe = TVektor(r, g, b);
    mapping.projektion = 1;
}

TWelt::TWelt(FILE* datei, int16_t& ok) : TWelt() {
    ok = ReadFull(datei);
}

TWelt::~TWelt() {
    mapping.SchliesseBitmap();
}

// Reads the colour alone; ReadFull is the counterpart of Write.
int16_t TWelt::Read(FILE* datei) {
    typ = kTypWelt;
    return LeseVektor(datei, hintergrundfarbe);
}

int16_t TWelt::Write(FILE* datei) {
    return SchreibeVektor(datei, hintergrundfarbe) && mappingKanal.Write(datei) &&
           mapping.Write(datei);
}

// Reads into locals first, so a failure leaves the members unchanged.
int16_t TWelt::ReadFull(FILE* datei) {
    TVektor farbe;
    TFarbKanal kanal;
    TMapping neu;
    if (!LeseVektor(datei, farbe) || !kanal.Read(datei) || !neu.Read(datei)) return 0;
    // Closed while mapping still refers to the old bitmap.
    mapping.SchliesseBitmap();
    hintergrundfarbe = farbe;
    mappingKanal = kanal;
    mapping = neu;
    return 1;
}

// Leaves channel and mapping alone, so no bitmap pointer ends up shared.
void TWelt::KopiereFarbe(const TWelt& andere) {
    hintergrundfarbe = andere.hintergrundfarbe;
    typ = andere.typ;
}

// Tries the stored path, then the same file name under verzeichnis, then the bare name in the
// current directory.
void TWelt::LoadHintergrundbild(TWindowsObject* eltern, int16_t bildBreite, int16_t bildHoehe,
                                const char* verzeichnis) {
    if (!mappingKanal.aktiv) return;
    if (mapping.bitmap) {
        // Loaded by an earlier render: laid out again for this picture size.
        LegeHintergrundbildAus(bildBreite, bildHoehe);
        return;
    }

    int16_t b = 0, h = 0, t = 0, ok = 0;
    auto* bild = new TBitmapDatei(mapping.bitmapName, "r", b, h, t, ok);

    char name[MAXFILE] = "", ext[MAXEXT] = "";
    fnsplit(mapping.bitmapName, nullptr, nullptr, name, ext);
    if (!ok && verzeichnis) {
        // The file's own name in the mapping-bitmap directory.
        char laufwerk[MAXDRIVE] = "", dir[MAXDIR] = "", vname[MAXFILE] = "", vext[MAXEXT] = "";
        fnsplit(verzeichnis, laufwerk, dir, vname, vext);
        char ganz[MAXPATH * 2];
        crt_snprintf(ganz, sizeof(ganz), "%s%s%s", dir, vname, vext);
        char pfad[MAXPATH];
        fnmerge(pfad, laufwerk, ganz, name, ext);
        delete bild;
        bild = new TBitmapDatei(pfad, "r", b, h, t, ok);
    }
    if (!ok) {
        char pfad[MAXPATH * 2];
        crt_snprintf(pfad, sizeof(pfad), "%s%s", name, ext);
        delete bild;
        bild = new TBitmapDatei(pfad, "r", b, h, t, ok);
    }
    if (!ok) {
        delete bild;
        if (eltern) {
            char namext[MAXPATH * 2];
            crt_snprintf(namext, sizeof(namext), "%s%s", name, ext);
            modellMeldung(eltern, kTxtFehler, kTxtBitmapNichtLadbar, namext, kMeldungAusruf);
        }
        // Later calls return at once, without repeating the message.
        mappingKanal.aktiv = 0;
        return;
    }

    mapping.bitmap = bild;
    LegeHintergrundbildAus(bildBreite, bildHoehe);
}

void TWelt::LegeHintergrundbildAus(int16_t bildBreite, int16_t bildHoehe) {
    const int16_t b = mapping.bitmap->Breite(), h = mapping.bitmap->Hoehe();
    mapping.vektor1.a = bildBreite;
    mapping.vektor1.b = bildHoehe;
    // Keeps the bitmap's proportions: a 100x100 bitmap in a 640x480 picture with kachelungX 1 gets
    // kachelungY 0.75, so a tile is 640 pixels each way.
    if (mapping.verhaeltnistreu && bildBreite > 0 && h > 0) {
        mapping.kachelungY =
            mapping.kachelungX * (double(bildHoehe) * b) / (double(bildBreite) * h);
    }
}

TVektor TWelt::GetFarbe(const TStrahl&, const TTreffer& treffer) {
    TVektor farbe = hintergrundfarbe;
    TBitmapDatei* bild = mapping.bitmap;
    if (!mappingKanal.aktiv || !bild || mapping.vektor1.a <= 0 || mapping.vektor1.b <= 0)
        return farbe;

    // The fraction repeats the tile: imageX 480 of 640 with kachelungX 2 gives 1.5, hence u = 0.5.
    double u = std::fmod(treffer.imageX / mapping.vektor1.a * mapping.kachelungX, 1.0);
    double v = std::fmod(treffer.imageY / mapping.vektor1.b * mapping.kachelungY, 1.0);
    if (!(u >= 0.0)) u = 0.0; // negative or NaN
    if (!(v >= 0.0)) v = 0.0;
    int x = static_cast<int>((bild->Breite() - 1) * u);
    int y = static_cast<int>((bild->Hoehe() - 1) * v);

    uint8_t r = 0, g = 0, bl = 0;
    int16_t ok = 0;
    if (bild->Bittiefe() == 8) {
        uint8_t index = 0;
        bild->LiesIndex(x, y, index, ok);
        if (ok) bild->LiesPalette(index, r, g, bl, ok);
    } else {
        bild->LiesPixel(x, y, r, g, bl, ok);
    }
    if (!ok) return farbe;
    // Added to the background colour without clamping, so components can exceed 1.
    return farbe + TVektor(r / 255.0, g / 255.0, bl / 255.0);
}

// Accepts 1 to 10 inclusive; anything else, NaN included, returns 0 and keeps wert.
int16_t TBrechungsindex::Set(double x) {
    if (!(x >= 1.0 && x <= 10.0)) return 0;
    wert = x;
    return 1;
}
