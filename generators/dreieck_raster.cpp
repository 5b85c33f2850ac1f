// The box grid of the mesh operations.
#include "generators/dreieck_raster.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int64_t kRasterGrenze = (1 << 20) - 1; // cells per axis kept in a 21-bit field
constexpr double kZellenJeBox = 4096.0;
} // namespace

// The first pass finds the common bounds and the sum of the largest extents, the second enters
// each box into every cell it touches. Origin and cell size must be set before the second pass,
// because Zelle uses both.
TDreieckRaster::TDreieckRaster(const std::vector<TBox>& boxen) : marke_(boxen.size(), 0) {
    if (boxen.empty()) return;
    TVektor lo = boxen[0].min, hi = boxen[0].max;
    double summe = 0.0;
    for (const TBox& b : boxen) {
        lo = TVektor(std::min(lo.a, b.min.a), std::min(lo.b, b.min.b), std::min(lo.c, b.min.c));
        hi = TVektor(std::max(hi.a, b.max.a), std::max(hi.b, b.max.b), std::max(hi.c, b.max.c));
        summe += std::max({b.max.a - b.min.a, b.max.b - b.min.b, b.max.c - b.min.c});
    }
    // The cell is twice the mean largest extent, so a mean of 3 gives cells of 6. The small
    // constants keep it above zero when all boxes are points.
    double ausdehnung = std::max({hi.a - lo.a, hi.b - lo.b, hi.c - lo.c, 1e-9});
    // About one box per cell, but never more cells per axis than the key can hold.
    zelle_ = std::max({2.0 * summe / static_cast<double>(boxen.size()),
                       ausdehnung / static_cast<double>(kRasterGrenze / 2), 1e-9});
    ursprung_ = lo;
    for (int i = 0; i < static_cast<int>(boxen.size()); ++i) {
        int64_t a[3], b[3];
        Zelle(boxen[i].min, a);
        Zelle(boxen[i].max, b);
        // A box over very many cells goes to every query instead.
        double zahl = static_cast<double>(b[0] - a[0] + 1) * static_cast<double>(b[1] - a[1] + 1) *
                      static_cast<double>(b[2] - a[2] + 1);
        // A box of 20 x 20 x 20 cells would need 8000 entries and lands in gross_ instead.
        if (zahl > kZellenJeBox) {
            gross_.push_back(i);
            continue;
        }
        for (int64_t x = a[0]; x <= b[0]; ++x)
            for (int64_t y = a[1]; y <= b[1]; ++y)
                for (int64_t z = a[2]; z <= b[2]; ++z)
                    zellen_[Schluessel(x, y, z)].push_back(i);
    }
}

// Clamps each index to -1 up to kRasterGrenze - 1. Points beyond the grid share its border cells,
// so a query reaching outside still covers the right range.
void TDreieckRaster::Zelle(const TVektor& p, int64_t z[3]) const {
    const double k[3] = {p.a - ursprung_.a, p.b - ursprung_.b, p.c - ursprung_.c};
    for (int i = 0; i < 3; ++i) {
        double f = std::floor(k[i] / zelle_);
        if (!(f > -1.0)) f = -1.0; // also NaN
        if (f > kRasterGrenze - 1) f = kRasterGrenze - 1;
        z[i] = static_cast<int64_t>(f);
    }
}

// The shift by one turns the lowest index -1 into 0, so each axis fits its own 21 bits without a
// sign.
uint64_t TDreieckRaster::Schluessel(int64_t x, int64_t y, int64_t z) {
    auto feld = [](int64_t v) { return static_cast<uint64_t>(v + 1) & 0x1FFFFF; };
    return feld(x) | feld(y) << 21 | feld(z) << 42;
}

// Writes marke_ and runde_ although it is const, so one grid must not be searched from two threads
// at once.
void TDreieckRaster::Suche(const TBox& box, double toleranz, std::vector<int>& treffer) const {
    treffer.clear();
    if (zellen_.empty() && gross_.empty()) return;
    // A new round number invalidates all old marks without clearing them. When the counter wraps
    // to 0, stale marks could match again, so they are reset once.
    if (++runde_ == 0) {
        std::fill(marke_.begin(), marke_.end(), 0);
        runde_ = 1;
    }
    TVektor t(toleranz, toleranz, toleranz);
    int64_t a[3], b[3];
    Zelle(box.min - t, a);
    Zelle(box.max + t, b);
    auto nimm = [&](const std::vector<int>& inhalt) {
        // A box is entered in several cells; its mark lets it into the hits only once per query.
        for (int i : inhalt)
            if (marke_[static_cast<size_t>(i)] != runde_) {
                marke_[static_cast<size_t>(i)] = runde_;
                treffer.push_back(i);
            }
    };
    double zahl = static_cast<double>(b[0] - a[0] + 1) * static_cast<double>(b[1] - a[1] + 1) *
                  static_cast<double>(b[2] - a[2] + 1);
    if (zahl > static_cast<double>(zellen_.size())) {
        // A query wider than the filled cells: walk the filled cells instead.
        for (const auto& [schluessel, inhalt] : zellen_) {
            // Undoes Schluessel: takes the 21-bit field of each axis and removes the shift by one.
            int64_t k[3];
            for (int i = 0; i < 3; ++i)
                k[i] = static_cast<int64_t>((schluessel >> (21 * i)) & 0x1FFFFF) - 1;
            if (k[0] >= a[0] && k[0] <= b[0] && k[1] >= a[1] && k[1] <= b[1] && k[2] >= a[2] &&
                k[2] <= b[2])
                nimm(inhalt);
        }
    } else {
        for (int64_t x = a[0]; x <= b[0]; ++x)
            for (int64_t y = a[1]; y <= b[1]; ++y)
                for (int64_t z = a[2]; z <= b[2]; ++z) {
                    auto it = zellen_.find(Schluessel(x, y, z));
                    if (it != zellen_.end()) nimm(it->second);
                }
    }
    nimm(gross_);
    // Hits arrive in cell order, or in the map's arbitrary order, so sorting is what restores the
    // list order callers rely on.
    std::sort(treffer.begin(), treffer.end());
}
