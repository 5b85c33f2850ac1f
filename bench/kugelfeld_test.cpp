/*
 * Checks for each of the three sizes that the built scene has the exact triangle count and no
 * repeated name.
 */
#include "bench/kugelfeld.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "model/lichtquelle.h"
#include "model/szene.h"

namespace {

TEST(KugelfeldTest, SizesAndUniqueNames) {
    // 65 spheres of 4 m (m - 1) triangles plus two boxes of 12: for m = 17 that is 65 * 1088 + 24
    // = 70,744.
    const int64_t erwartet[3] = {70'744, 274'584, 1'048'344};
    for (int g = 0; g < 3; ++g) {
        TSzene s;
        BaueKugelfeld(s, KugelfeldRinge(g));
        EXPECT_EQ(ZaehleDreiecke(s), erwartet[g]);
        // Bodies, lights and the camera: no two share a name.
        std::set<std::string> namen;
        int anzahl = 0;
        auto nimm = [&](TKoerper* k) {
            ++anzahl;
            namen.insert(k->GetName());
        };
        for (TKoerper* k = s.koerper; k; k = k->Naechster())
            nimm(k);
        for (TKoerper* k = s.lichter; k; k = k->Naechster())
            nimm(k);
        nimm(&s.kamera);
        // Floor, field spheres, mirror and glass, lights, camera: 70.
        EXPECT_EQ(anzahl, 1 + 64 + 2 + 2 + 1);
        EXPECT_EQ(namen.size(), static_cast<size_t>(anzahl));
    }
}

} // namespace
