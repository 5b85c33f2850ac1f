/*
 * Checks the box grid against a plain scan over all boxes. Random boxes and queries come from a
 * fixed seed, so a failure repeats on the next run. Only missing hits fail the test; additional
 * ones are allowed, since the grid returns candidates.
 */
#include "generators/dreieck_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Reference test: boxes overlap unless a gap on some axis is larger than t.
bool Ueberlappen(const TBox& p, const TBox& q, double t) {
    return !(p.min.a - q.max.a > t || q.min.a - p.max.a > t || p.min.b - q.max.b > t ||
             q.min.b - p.max.b > t || p.min.c - q.max.c > t || q.min.c - p.max.c > t);
}

TEST(DreieckRasterTest, QueriesFindEveryOverlappingBoxInOrder) {
    std::mt19937 zufall(7);
    std::uniform_real_distribution<double> ort(-50, 50), groesse(0, 3);
    std::vector<TBox> boxen;
    for (int i = 0; i < 2000; ++i) {
        TVektor p(ort(zufall), ort(zufall), ort(zufall));
        boxen.push_back({p, p + TVektor(groesse(zufall), groesse(zufall), 0.0)});
    }
    // A few giant and flat boxes, and a point box.
    boxen.push_back({TVektor(-1e4, -1e4, 0), TVektor(1e4, 1e4, 0)});
    boxen.push_back({TVektor(-60, -0.5, -60), TVektor(60, -0.5, 60)});
    boxen.push_back({TVektor(1, 1, 1), TVektor(1, 1, 1)});
    TDreieckRaster raster(boxen);
    std::vector<int> treffer;
    for (int q = 0; q < 300; ++q) {
        TVektor p(ort(zufall), ort(zufall), ort(zufall));
        // Every tenth query stretches up to 120 units along the first axis and so spans many
        // cells.
        TBox frage{p, p + TVektor(groesse(zufall) * (q % 10 == 0 ? 40 : 1), groesse(zufall), 1)};
        raster.Suche(frage, 0.01, treffer);
        EXPECT_TRUE(std::is_sorted(treffer.begin(), treffer.end()));
        // In a sorted list equal neighbours are the only form duplicates can take.
        EXPECT_EQ(std::adjacent_find(treffer.begin(), treffer.end()), treffer.end());
        for (int i = 0; i < static_cast<int>(boxen.size()); ++i)
            if (Ueberlappen(frage, boxen[static_cast<size_t>(i)], 0.01)) {
                EXPECT_TRUE(std::binary_search(treffer.begin(), treffer.end(), i)) << i;
            }
    }
    // A grid without boxes must also empty treffer, which still holds the last query's hits.
    TDreieckRaster leer({});
    leer.Suche(boxen[0], 0.01, treffer);
    EXPECT_TRUE(treffer.empty());
}

} // namespace
