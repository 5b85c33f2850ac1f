#pragma once
// A check the generator tests share: a mesh is closed (every edge is used exactly twice, once
// in each direction) and every face turns away from a point inside.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "model/netz.h"

inline void PruefeGeschlossenUndAussen(const TNetz& netz, const TVektor& innen,
                                       const std::string& name) {
    std::map<std::pair<const TNetzPunkt*, const TNetzPunkt*>, int> kanten;
    int innenGewandt = 0;
    for (TNetzDreieck* d = netz.dreiecke; d; d = d->Naechster()) {
        const TNetzPunkt* e[3] = {d->eckeA, d->eckeB, d->eckeC};
        for (int i = 0; i < 3; ++i)
            ++kanten[{e[i], e[(i + 1) % 3]}];
        const TVektor& a = e[0]->position;
        TVektor n = Kreuzprodukt(e[1]->position - a, e[2]->position - a);
        TVektor mitte = (a + e[1]->position + e[2]->position) / 3.0;
        if (Skalarprodukt(n, mitte - innen) <= 0) ++innenGewandt;
    }
    int offen = 0;
    for (const auto& [kante, anzahl] : kanten) {
        auto gegen = kanten.find({kante.second, kante.first});
        if (anzahl != 1 || gegen == kanten.end() || gegen->second != 1) ++offen;
    }
    EXPECT_EQ(offen, 0) << name << ": edges not used once in each direction";
    EXPECT_EQ(innenGewandt, 0) << name << ": faces turned inwards";
}
