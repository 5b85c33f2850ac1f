#include "raytrace/arbeiter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(ArbeiterPool, EveryNumberRunsOnceAndWaitReturnsAfterTheLast) {
    TArbeiterPool pool;
    ASSERT_EQ(pool.Bereitstellen(4), 4);
    EXPECT_EQ(pool.Bereitstellen(2), 4);
    // Tasks one after the other, with fewer, as many and more numbers than threads.
    for (int runde = 0; runde < 200; ++runde) {
        const int n = 1 + runde % 7;
        std::vector<std::atomic<int>> gelaufen(n);
        std::atomic<int> zurueck{0};
        TArbeiterPool::TAuftrag auftrag(pool);
        ASSERT_TRUE(auftrag.Starte(n, [&](int i) {
            ++gelaufen[i];
            if (runde % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++zurueck;
        }));
        auftrag.Warte();
        // A number no thread took before the wait is taken back; the others have returned.
        int summe = 0;
        for (auto& g : gelaufen) {
            EXPECT_LE(g.load(), 1);
            summe += g;
        }
        EXPECT_EQ(zurueck.load(), summe) << "round " << runde;
    }
}

TEST(ArbeiterPool, FinishingRunsEveryNumberExactlyOnce) {
    // One thread and up to seven numbers: finishing runs those the thread has not begun.
    TArbeiterPool pool;
    ASSERT_EQ(pool.Bereitstellen(1), 1);
    for (int runde = 0; runde < 100; ++runde) {
        const int n = 1 + runde % 7;
        std::vector<std::atomic<int>> gelaufen(n);
        TArbeiterPool::TAuftrag auftrag(pool);
        ASSERT_TRUE(auftrag.Starte(n, [&](int i) {
            if (runde % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++gelaufen[i];
        }));
        auftrag.Abschliessen();
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(gelaufen[i].load(), 1) << "round " << runde << ", number " << i;
    }
}

TEST(ArbeiterPool, ATaskRunsOnSeveralThreadsAtOnce) {
    TArbeiterPool pool;
    ASSERT_EQ(pool.Bereitstellen(3), 3);
    // Each number waits until all three run: only three threads at once get there.
    std::atomic<int> da{0};
    TArbeiterPool::TAuftrag auftrag(pool);
    ASSERT_TRUE(auftrag.Starte(3, [&](int) {
        ++da;
        while (da.load() < 3)
            std::this_thread::yield();
    }));
    // Waiting takes back what has not begun, so the owner waits for the three to begin.
    while (da.load() < 3)
        std::this_thread::yield();
    auftrag.Warte();
    EXPECT_EQ(da.load(), 3);
}

TEST(ArbeiterPool, ABusyOrEmptyPoolRefusesFurtherTasks) {
    TArbeiterPool leer;
    TArbeiterPool::TAuftrag ohne(leer);
    EXPECT_FALSE(ohne.Starte(2, [](int) {}));

    TArbeiterPool pool;
    ASSERT_EQ(pool.Bereitstellen(2), 2);
    std::atomic<bool> los{false};
    std::atomic<int> zweite{0};
    TArbeiterPool::TAuftrag erste(pool);
    ASSERT_TRUE(erste.Starte(1, [&](int) {
        while (!los.load())
            std::this_thread::yield();
    }));
    // Also a task given from inside the running one, as a message handler of its owner might.
    TArbeiterPool::TAuftrag weitere(pool);
    EXPECT_FALSE(weitere.Starte(1, [&](int) { ++zweite; }));
    los = true;
    erste.Warte();
    EXPECT_TRUE(weitere.Starte(1, [&](int) { ++zweite; }));
    weitere.Warte();
    EXPECT_LE(zweite.load(), 1);
}

} // namespace
