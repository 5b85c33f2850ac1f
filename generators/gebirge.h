#pragma once
// The mountain: a fractal landscape made by midpoint displacement on a square height grid,
// seeded so that one seed with the same parameters always gives the same heights, and split
// into a sea, a land and a snow mesh of a plain mesh body.

#include <cstdint>
#include <vector>

#include "model/netzkoerper.h"

class TWindowsObject;

// Accepted ranges of the parameters.
inline constexpr int kGebirgeUnterteilungenMax = 6;
inline constexpr long kGebirgeStartzahlMax = 65535;

// The generator's input for one generation.
struct TGebirgsParameter {
    TWindowsObject* dialog; // parent of messages
    int16_t unterteilungen;
    int16_t meereshoehe;
    int16_t schneegrenze;
    double steilheit;
    double hoehenverteilung;
    uint16_t startzahl; // the low 16 bits of the dialog's seed
    int16_t groesse;    // 2^unterteilungen

    TGebirgsParameter(TWindowsObject* d, int16_t n, int16_t meer, int16_t schnee, double steil,
                      double verteilung, long start)
        : dialog(d), unterteilungen(n), meereshoehe(meer), schneegrenze(schnee), steilheit(steil),
          hoehenverteilung(verteilung), startzahl(static_cast<uint16_t>(start & 0xFFFF)),
          groesse(static_cast<int16_t>(1 << n)) {}
};

// (s+1) x (s+1) signed 16-bit heights; H(i, j) at column i (x) and row j (z).
class THoehenRaster {
public:
    THoehenRaster(int proZeile, int zeilen);
    // False when a row could not be allocated.
    bool Gueltig() const { return gueltig_; }
    int16_t& H(int i, int j) { return zeilen_[static_cast<size_t>(j)][static_cast<size_t>(i)]; }

private:
    std::vector<std::vector<int16_t>> zeilen_;
    bool gueltig_ = true;
};

// Fills the grid by midpoint displacement (the heights of the seed rule), sea level applied.
void BerechneHoehen(const TGebirgsParameter& p, THoehenRaster& raster);
// The body of three meshes (sea, land, snow), triangles added with or without point reuse;
// none (after message 1432) when the grid cannot be allocated.
TNetzKoerper* GenerateMountain(const TGebirgsParameter& p, int16_t reuse);
