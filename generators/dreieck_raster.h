#pragma once
// A uniform grid over axis-aligned boxes (of triangles), so that the neighbour and overlap
// scans of the mesh operations visit only the boxes near a query box instead of all of them.
// Queries return a superset of the boxes that overlap the query box within a tolerance, as
// indices in ascending order, so a scan over them meets the candidates in list order.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/vektor.h"

struct TBox {
    TVektor min;
    TVektor max;
};

class TDreieckRaster {
public:
    // The cell size follows the boxes' mean extent.
    explicit TDreieckRaster(const std::vector<TBox>& boxen);
    // Indices of the boxes whose cells meet the query box grown by toleranz, ascending.
    void Suche(const TBox& box, double toleranz, std::vector<int>& treffer) const;

private:
    void Zelle(const TVektor& p, int64_t z[3]) const;
    static uint64_t Schluessel(int64_t x, int64_t y, int64_t z);
    TVektor ursprung_;
    double zelle_ = 1.0;
    std::unordered_map<uint64_t, std::vector<int>> zellen_;
    std::vector<int> gross_; // boxes over too many cells, handed to every query
    mutable std::vector<uint32_t> marke_;
    mutable uint32_t runde_ = 0;
};
