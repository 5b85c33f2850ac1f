/*
 * Tests the node store by filling nodes with known numbers and reading them back after other nodes
 * have come and gone, so that overlapping or doubly issued places show up as changed content. The
 * block count is checked alongside, to see that freed places are reused and empty blocks returned.
 * One test does this from several threads, the last goes through NeuerKnoten, KnotenFrei and the
 * mesh types' new and delete.
 */
#include "model/knotenvorrat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "model/netz.h"

namespace {

// What a node holds while it is out: its owner and number, written over its whole size.
void Beschreibe(void* knoten, size_t groesse, uint32_t wert) {
    // The first bytes are written too: in a freed node they hold the link to the next free place.
    // A node's content must therefore be checked before Gib, not after.
    auto* w = static_cast<uint32_t*>(knoten);
    for (size_t i = 0; i < groesse / sizeof(uint32_t); ++i)
        w[i] = wert;
}

bool Traegt(const void* knoten, size_t groesse, uint32_t wert) {
    const auto* w = static_cast<const uint32_t*>(knoten);
    for (size_t i = 0; i < groesse / sizeof(uint32_t); ++i)
        if (w[i] != wert) return false;
    return true;
}

} // namespace

TEST(KnotenVorrat, NodesKeepTheirContentAcrossBlocksAndEmptyBlocksGoBack) {
    // Sizes as the mesh nodes have them, and one that is rounded up.
    for (const size_t groesse : {size_t{80}, size_t{72}, size_t{20}}) {
        SCOPED_TRACE(groesse);
        TKnotenVorrat vorrat(groesse);
        ASSERT_GE(vorrat.Groesse(), groesse);
        ASSERT_EQ(vorrat.Groesse() % alignof(void*), 0u);
        // The 64 repeats kKopf from the store's source and must change with it. For 80-byte nodes
        // this gives 13106 places a block, so n is 39335 and the last 17 nodes need a fourth
        // block.
        const size_t proBlock = (TKnotenVorrat::kBlock - 64) / vorrat.Groesse();
        const size_t n = 3 * proBlock + 17;
        std::vector<void*> knoten;
        for (size_t i = 0; i < n; ++i) {
            knoten.push_back(vorrat.Hole());
            ASSERT_EQ(reinterpret_cast<uintptr_t>(knoten.back()) % alignof(void*), 0u);
            Beschreibe(knoten.back(), groesse, static_cast<uint32_t>(i));
        }
        EXPECT_EQ(vorrat.Bloecke(), 4u);
        for (size_t i = 0; i < n; ++i)
            ASSERT_TRUE(Traegt(knoten[i], groesse, static_cast<uint32_t>(i))) << i;

        // Half of them freed in a random order: the places are taken again before a new block.
        std::mt19937 zufall(7);
        std::vector<size_t> reihe(n);
        for (size_t i = 0; i < n; ++i)
            reihe[i] = i;
        std::shuffle(reihe.begin(), reihe.end(), zufall);
        for (size_t i = 0; i < n / 2; ++i) {
            vorrat.Gib(knoten[reihe[i]]);
            knoten[reihe[i]] = nullptr;
        }
        // Holds the addresses still in use, plus one nullptr for the freed ones; a failed insert
        // below means that a place was handed out twice.
        std::set<void*> draussen(knoten.begin(), knoten.end());
        for (size_t i = 0; i < n / 2; ++i) {
            void* k = vorrat.Hole();
            ASSERT_TRUE(draussen.insert(k).second);
            knoten[reihe[i]] = k;
            Beschreibe(k, groesse, static_cast<uint32_t>(reihe[i]));
        }
        EXPECT_EQ(vorrat.Bloecke(), 4u);
        for (size_t i = 0; i < n; ++i)
            ASSERT_TRUE(Traegt(knoten[i], groesse, static_cast<uint32_t>(i))) << i;

        // All freed: one empty block is kept, the others went back.
        std::shuffle(knoten.begin(), knoten.end(), zufall);
        for (void* k : knoten)
            vorrat.Gib(k);
        EXPECT_EQ(vorrat.Bloecke(), 1u);
        // Served from the block kept empty, so the count stays at 1. The node is given back
        // because the store's destructor frees only a block without nodes.
        void* k = vorrat.Hole();
        EXPECT_EQ(vorrat.Bloecke(), 1u);
        vorrat.Gib(k);
    }
}

TEST(KnotenVorrat, ThreadsTakingAndFreeingAtOnceNeverShareANode) {
    TKnotenVorrat vorrat(40);
    constexpr int kFaeden = 8;
    std::vector<std::thread> faeden;
    std::vector<int> fehler(kFaeden, 0);
    for (int f = 0; f < kFaeden; ++f) {
        // f is captured by value, since the loop changes it while the thread runs. Each thread
        // counts in its own element of fehler, which is read only after the join.
        faeden.emplace_back([&, f] {
            std::mt19937 zufall(static_cast<unsigned>(f));
            std::vector<std::pair<void*, uint32_t>> meine;
            for (uint32_t i = 0; i < 60000; ++i) {
                // Two steps in three take a node, so a thread ends up holding about 20000 and the
                // store needs several blocks at once.
                if (meine.empty() || zufall() % 3 != 0) {
                    // The thread number sits above bit 24 and i stays below 60000, so no two nodes
                    // carry the same value.
                    const uint32_t wert = static_cast<uint32_t>(f) << 24 | i;
                    void* k = vorrat.Hole();
                    Beschreibe(k, 40, wert);
                    meine.emplace_back(k, wert);
                } else {
                    const size_t j = zufall() % meine.size();
                    if (!Traegt(meine[j].first, 40, meine[j].second)) ++fehler[f];
                    vorrat.Gib(meine[j].first);
                    meine[j] = meine.back();
                    meine.pop_back();
                }
            }
            for (auto& [k, wert] : meine) {
                if (!Traegt(k, 40, wert)) ++fehler[f];
                vorrat.Gib(k);
            }
        });
    }
    for (std::thread& t : faeden)
        t.join();
    for (int f = 0; f < kFaeden; ++f)
        EXPECT_EQ(fehler[f], 0) << f;
    EXPECT_LE(vorrat.Bloecke(), 1u);
}

TEST(KnotenVorrat, MeshNodesComeFromTheirStoresAndOthersFromTheHeap) {
    TKnotenVorrat vorrat(80);
    // A size other than the store's (a derived node) goes to the heap and back.
    void* fremd = NeuerKnoten(vorrat, 96);
    EXPECT_EQ(vorrat.Bloecke(), 0u);
    // The size passed here picks store or heap, so it must be the one given to NeuerKnoten.
    KnotenFrei(vorrat, fremd, 96);
    KnotenFrei(vorrat, nullptr, 80);

    // Mesh nodes made and freed through new and delete keep what they were given.
    std::vector<TNetzPunkt*> punkte;
    std::vector<TNetzDreieck*> dreiecke;
    for (int i = 0; i < 50000; ++i) {
        punkte.push_back(new TNetzPunkt(TVektor(i, -i, 0.5 * i)));
        if (i >= 2) dreiecke.push_back(new TNetzDreieck(punkte[i - 2], punkte[i - 1], punkte[i]));
    }
    for (size_t i = 0; i < dreiecke.size(); ++i) {
        ASSERT_EQ(dreiecke[i]->eckeA, punkte[i]);
        // Triangle i joins points i, i + 1 and i + 2, and point i has b = -i. The cast comes
        // before the minus because negating the unsigned i + 2 would wrap round.
        ASSERT_EQ(dreiecke[i]->eckeC->position.b, -static_cast<double>(i + 2));
    }
    for (TNetzDreieck* d : dreiecke)
        delete d;
    for (TNetzPunkt* p : punkte)
        delete p;
}
