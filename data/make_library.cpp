// Builds the standard material library that ships with the editor, with the wood texture its
// wood materials map.
//
//   make_library <directory>          writes standard.ofb and holz.bmp into the directory
//   make_library --check <directory>  compares the files there with what would be written
//                                     and loads the library back (exit status 1 on a difference)

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/bitmap_datei.h"
#include "model/materialbibliothek.h"

namespace {

const char kBibliothek[] = "standard.ofb";
// Used twice: as the file written next to the library and as the bitmap name stored in the wood
// materials, so the two cannot drift apart.
const char kHolz[] = "holz.bmp";
constexpr int kHolzGroesse = 128;

struct Farbe {
    // Components run from 0 to 1; a negative red is the mark for "off" that Kanal tests.
    double r, g, b;
};

// The channels of one material entry; a channel with a negative red stays off.
struct Vorlage {
    const char* name;
    int16_t schattierung; // 1 Gouraud, 2 Phong
    Farbe farbe;
    Farbe specular;
    Farbe fokus;
    Farbe spiegel;
    Farbe transparenz;
    double brechung;
    // Decides the texture, not the category: Mahagoni sits under "Holz" but leaves this false and
    // gets no bitmap.
    bool holz;
};

// Only the red value matters here; Kanal never reads the green and blue of an "off" colour.
constexpr Farbe kAus{-1, 0, 0};

struct Kategorie {
    const char* name;
    std::vector<Vorlage> materialien;
};

// The table is built on the first call and then shared by reference. Baue adds entries in this
// order and selects them by name, so names should stay distinct within their list. After an edit
// here the shipped files have to be written again, because --check compares bytes.
const std::vector<Kategorie>& Kategorien() {
    static const std::vector<Kategorie> k = {
        {"Metalle",
         {
             {"Gold",
              2,
              {0.85, 0.65, 0.15},
              {1.0, 0.9, 0.6},
              {0.8, 0.8, 0.8},
              {0.3, 0.25, 0.1},
              kAus,
              1.0,
              false},
             {"Silber",
              2,
              {0.75, 0.75, 0.78},
              {1.0, 1.0, 1.0},
              {0.85, 0.85, 0.85},
              {0.45, 0.45, 0.45},
              kAus,
              1.0,
              false},
             {"Kupfer",
              2,
              {0.72, 0.38, 0.2},
              {1.0, 0.7, 0.5},
              {0.7, 0.7, 0.7},
              {0.2, 0.1, 0.05},
              kAus,
              1.0,
              false},
             {"Messing",
              2,
              {0.78, 0.68, 0.3},
              {0.9, 0.85, 0.6},
              {0.7, 0.7, 0.7},
              {0.15, 0.13, 0.05},
              kAus,
              1.0,
              false},
             {"Chrom",
              2,
              {0.55, 0.55, 0.6},
              {1.0, 1.0, 1.0},
              {0.95, 0.95, 0.95},
              {0.7, 0.7, 0.7},
              kAus,
              1.0,
              false},
         }},
        {"Glas",
         {
             {"Klarglas",
              2,
              {0.9, 0.95, 0.95},
              {1.0, 1.0, 1.0},
              {0.95, 0.95, 0.95},
              {0.1, 0.1, 0.1},
              {0.85, 0.85, 0.85},
              1.5,
              false},
             {"Rauchglas",
              2,
              {0.3, 0.3, 0.32},
              {1.0, 1.0, 1.0},
              {0.95, 0.95, 0.95},
              {0.1, 0.1, 0.1},
              {0.55, 0.55, 0.55},
              1.5,
              false},
             {"Grünglas",
              2,
              {0.3, 0.7, 0.4},
              {1.0, 1.0, 1.0},
              {0.95, 0.95, 0.95},
              {0.1, 0.1, 0.1},
              {0.5, 0.8, 0.55},
              1.52,
              false},
             {"Kristall",
              2,
              {0.95, 0.95, 1.0},
              {1.0, 1.0, 1.0},
              {0.98, 0.98, 0.98},
              {0.2, 0.2, 0.2},
              {0.9, 0.9, 0.9},
              2.0,
              false},
         }},
        {"Kunststoffe",
         {
             {"Rot glänzend",
              2,
              {0.8, 0.1, 0.1},
              {0.9, 0.9, 0.9},
              {0.75, 0.75, 0.75},
              kAus,
              kAus,
              1.0,
              false},
             {"Blau glänzend",
              2,
              {0.1, 0.2, 0.8},
              {0.9, 0.9, 0.9},
              {0.75, 0.75, 0.75},
              kAus,
              kAus,
              1.0,
              false},
             {"Weiß matt",
              1,
              {0.9, 0.9, 0.88},
              {0.2, 0.2, 0.2},
              {0.3, 0.3, 0.3},
              kAus,
              kAus,
              1.0,
              false},
             {"Schwarz",
              2,
              {0.05, 0.05, 0.05},
              {0.7, 0.7, 0.7},
              {0.8, 0.8, 0.8},
              kAus,
              kAus,
              1.0,
              false},
         }},
        {"Holz",
         {
             {"Eiche",
              1,
              {0.6, 0.45, 0.25},
              {0.2, 0.18, 0.15},
              {0.3, 0.3, 0.3},
              kAus,
              kAus,
              1.0,
              true},
             {"Kiefer lackiert",
              2,
              {0.75, 0.6, 0.35},
              {0.8, 0.8, 0.75},
              {0.7, 0.7, 0.7},
              kAus,
              kAus,
              1.0,
              true},
             {"Mahagoni",
              2,
              {0.45, 0.18, 0.1},
              {0.5, 0.4, 0.35},
              {0.6, 0.6, 0.6},
              kAus,
              kAus,
              1.0,
              false},
         }},
    };
    return k;
}

// Turns a table colour into a channel. kAus becomes a channel switched off with mid grey 0.5 as
// its stored colour; Gold's mirror colour {0.3, 0.25, 0.1} becomes a channel switched on with
// those values. A red of exactly 0 still counts as on.
TFarbKanal Kanal(const Farbe& f) {
    if (f.r < 0) return TFarbKanal(0, {0.5, 0.5, 0.5});
    return TFarbKanal(1, {f.r, f.g, f.b});
}

// Overwrites the material in place. Texture fields are touched only for wood entries; the others
// keep whatever a newly added material starts with.
void Fuelle(TMaterial& m, const Vorlage& v) {
    m.schattierung = v.schattierung;
    m.kanal[kKanalFarbe] = Kanal(v.farbe);
    // The table has no column for this channel. It is set directly because Kanal(kAus) would store
    // grey instead of black.
    m.kanal[kKanalEigenfarbe] = TFarbKanal(0, {0.0, 0.0, 0.0});
    m.kanal[kKanalDiffus] = Kanal(v.farbe);
    m.kanal[kKanalSpecular] = Kanal(v.specular);
    m.kanal[kKanalFokus] = Kanal(v.fokus);
    m.kanal[kKanalVerspiegelung] = Kanal(v.spiegel);
    m.kanal[kKanalTransparenz] = Kanal(v.transparenz);
    m.brechungszahl = v.brechung;
    if (v.holz) {
        m.textur = TFarbKanal(1, {1.0, 1.0, 1.0});
        m.texturMapping.projektion = 1;
        // The bare file name is stored, not a path: a path would make the library's bytes depend
        // on the output directory, and --check, which writes to a scratch directory, would then
        // report a difference.
        m.texturMapping.SetBitmapName(kHolz);
    }
}

// Fills the library through its cursor: each entry is added by name, then selected, and only then
// filled, because GetMaterial hands out the selected entry.
void Baue(TMaterialBibliothek& b) {
    TBibliotheksCursor* c = b.GetCursor();
    for (const Kategorie& k : Kategorien()) {
        b.AddKategorie(k.name);
        // AddMaterial takes no category argument, so the category is selected before its materials
        // are added.
        c->WaehleKategorie(k.name);
        for (const Vorlage& v : k.materialien) {
            b.AddMaterial(v.name);
            c->WaehleMaterial(v.name);
            Fuelle(c->GetMaterial()->material, v);
        }
    }
}

// Year rings around an axis beyond the picture, with a little grain along the fibres.
int16_t SchreibeHolz(const std::string& pfad) {
    int16_t breite = kHolzGroesse, hoehe = kHolzGroesse, bits = 24, ok = 0;
    TBitmapDatei bmp(pfad.c_str(), "w", breite, hoehe, bits, ok);
    if (!ok) return 0;
    // Both loop conditions test ok, so the first pixel that fails to write ends the whole picture.
    for (int y = 0; y < kHolzGroesse && ok; ++y)
        for (int x = 0; x < kHolzGroesse && ok; ++x) {
            // The axis lies at x = -40, y = 64, left of the picture. Scaling dy by 0.35 stretches
            // the rings along y, so they cross the picture as long, gently curved bands.
            const double dx = x + 40.0, dy = (y - 64.0) * 0.35;
            // Bends the rings by at most 1.6 + 0.9 = 2.5 units.
            const double welle = 1.6 * std::sin(y * 0.049) + 0.9 * std::sin(x * 0.03 + y * 0.11);
            // Position within a ring 9 units wide, from 0 to just under 1. The distance is at
            // least 40 and the wave at least -2.5, so fmod never sees a negative value.
            const double ring = std::fmod(std::sqrt(dx * dx + dy * dy) + welle, 9.0) / 9.0;
            // The cube keeps most of a ring near 0.72 and brightens it steeply towards its outer
            // edge, where it falls back: a position of 0.5 gives 0.755, one near 1 almost 1.0.
            const double hell = 0.72 + 0.28 * std::pow(ring, 3.0);
            // A hash of the coordinates instead of a random number, so every run yields the same
            // bytes, as --check requires. y / 3 gives three rows the same value, which makes
            // streaks three pixels long; the unsigned products may wrap.
            const unsigned korn =
                (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y / 3) * 19349663u);
            // Darkens the pixel by at most 4 percent.
            const double faser = 0.96 + 0.04 * ((korn >> 7) % 100) / 100.0;
            // At x = 0, y = 64 the ring position is about 0.514, hell 0.758 and faser 0.9816, so
            // the bases 190, 135 and 80 become 141, 100 and 60. Both factors stay below 1, so the
            // cap at 255 only matters for a larger base.
            auto kanal = [&](double basis) {
                return static_cast<uint8_t>(std::lround(std::fmin(255.0, basis * hell * faser)));
            };
            bmp.SchreibePixel(x, y, kanal(190.0), kanal(135.0), kanal(80.0), ok);
        }
    // Closing has to succeed as well before the picture counts as written.
    return ok && bmp.Schliesse();
}

// Reads in binary mode, without newline conversion. A file that cannot be opened gives an empty
// vector, so a missing file differs from any generated one that has content.
std::vector<char> Inhalt(const std::string& pfad) {
    std::ifstream f(pfad, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Writes both files into a directory; 1 on success.
int16_t SchreibeAlles(const std::string& verzeichnis) {
    TMaterialBibliothek b;
    Baue(b);
    const std::string bib = verzeichnis + "/" + kBibliothek;
    if (!b.WriteBibliothek(bib.c_str())) {
        std::fprintf(stderr, "%s: cannot write\n", bib.c_str());
        return 0;
    }
    const std::string holz = verzeichnis + "/" + kHolz;
    if (!SchreibeHolz(holz)) {
        std::fprintf(stderr, "%s: cannot write\n", holz.c_str());
        return 0;
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const bool pruefen = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !pruefen) {
        std::fprintf(stderr, "usage: make_library [--check] <directory>\n");
        return 2;
    }
    const std::string verzeichnis = argv[argc - 1];
    if (!pruefen) return SchreibeAlles(verzeichnis) ? 0 : 1;

    // Write into a scratch directory and compare.
    std::string muster = (std::filesystem::temp_directory_path() / "bibXXXXXX").string();
    // mkdtemp replaces the X characters in place and creates the directory, which is why muster is
    // a modifiable string.
    if (!mkdtemp(muster.data())) return 1;
    // A failure is counted instead of returned so that the scratch directory is still removed. The
    // count is also needed because two unreadable files would compare as equal.
    int fehler = SchreibeAlles(muster) ? 0 : 1;
    for (const char* name : {kBibliothek, kHolz}) {
        if (Inhalt(muster + "/" + name) != Inhalt(verzeichnis + "/" + name)) {
            std::fprintf(stderr, "%s/%s: differs from the generator's output\n",
                         verzeichnis.c_str(), name);
            ++fehler;
        }
    }
    std::filesystem::remove_all(muster);
    int16_t ok = 0;
    // Loads the library from the given directory, not the scratch copy, to show that the reader
    // accepts it even where the bytes already match.
    TMaterialBibliothek geladen((verzeichnis + "/" + kBibliothek).c_str(), ok);
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", kBibliothek, geladen.LadeFehler());
        ++fehler;
    }
    return fehler ? 1 : 0;
}
