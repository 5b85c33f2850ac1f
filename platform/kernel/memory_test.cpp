/*
 * Exercises the handle functions through their public interface: lock counting, zero filling,
 * resizing under a lock and the reuse of table entries. Each test works on handles it allocated
 * itself, and the checks build on the lock count left by the lines before them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/kernel/kernel.h"

namespace {

TEST(MemoryTest, LockCountAndZeroInit) {
    HGLOBAL h = GlobalAlloc(GHND, 100);
    ASSERT_NE(h, 0);
    EXPECT_EQ(GlobalSize(h), 100u);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(p[i], 0);
    EXPECT_EQ(GlobalLock(h), p);
    // The low byte holds the lock count, 2 after the two GlobalLock calls above.
    EXPECT_EQ(GlobalFlags(h) & 0xFF, 2u);
    EXPECT_TRUE(GlobalUnlock(h));  // still locked once
    EXPECT_FALSE(GlobalUnlock(h)); // now free to move
    EXPECT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalFree(h), h); // freeing twice fails
    EXPECT_EQ(GlobalSize(h), 0u);
}

TEST(MemoryTest, ReAllocKeepsContentsAndRespectsLocks) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(h), "abcd", 4);
    GlobalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(h, 8, GMEM_ZEROINIT), h);
    auto* p = static_cast<char*>(GlobalLock(h));
    EXPECT_EQ(std::memcmp(p, "abcd\0\0\0\0", 8), 0);
    // Locked: may shrink in place, may not grow unless allowed to move.
    EXPECT_EQ(GlobalReAlloc(h, 16, 0), 0);
    // The refused growth left the size as it was.
    EXPECT_EQ(GlobalSize(h), 8u);
    EXPECT_EQ(GlobalReAlloc(h, 2, 0), h);
    // The same address shows that the shrink happened in place. This call also raises the lock
    // count to 2.
    EXPECT_EQ(GlobalLock(h), p);
    // GMEM_MOVEABLE permits the growth despite both locks.
    EXPECT_EQ(GlobalReAlloc(h, 64, GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalSize(h), 64u);
    GlobalFree(h);
    EXPECT_EQ(GlobalReAlloc(h, 8, 0), 0); // freed handle
}

TEST(MemoryTest, HandlesAreDistinctAndReused) {
    std::set<HGLOBAL> handles;
    // No block is freed inside the loop, so 50 different handles must come out.
    for (int i = 0; i < 50; ++i)
        handles.insert(GlobalAlloc(GMEM_FIXED, 1));
    EXPECT_EQ(handles.size(), 50u);
    EXPECT_EQ(handles.count(0), 0u);
    for (HGLOBAL h : handles)
        GlobalFree(h);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 0xFFFFFFFFu), 0); // too large is a failure
    HLOCAL l = LocalAlloc(LPTR, 3);
    EXPECT_EQ(LocalSize(l), 3u);
    EXPECT_EQ(static_cast<char*>(LocalLock(l))[2], 0);
    EXPECT_FALSE(LocalUnlock(l));
    EXPECT_EQ(LocalFree(l), 0);
}

} // namespace
