// Test answers for modal dialogs: matching by name, order, one-shot and repeating handlers.
#include "platform/core/modal_hook.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ModalHook, HandlersAnswerByNameInOrderAndOnce) {
    // The registry is shared by the whole process, so answers left by another test must go first.
    platform::clearModalHandlers();
    std::vector<int> ran;
    // Each sum shows both who answered and for which dialog: 1005 is the first handler with dialog
    // 5, 2006 the second with dialog 6.
    platform::addModalHandler("EINGABE1", [&](HWND d) { ran.push_back(1000 + d); });
    platform::addModalHandler("eingabe1", [&](HWND d) { ran.push_back(2000 + d); });
    platform::addModalHandler("#32512", [&](HWND d) { ran.push_back(3000 + d); });
    EXPECT_FALSE(platform::runModalHandler("ANDERER", 1));
    EXPECT_TRUE(platform::runModalHandler("Eingabe1", 5));
    EXPECT_TRUE(platform::runModalHandler("EINGABE1", 6));
    EXPECT_FALSE(platform::runModalHandler("EINGABE1", 7)); // both answers are used up
    // The number matches the text "#32512" registered above.
    EXPECT_TRUE(platform::runModalHandler(MAKEINTRESOURCE(32512), 8));
    EXPECT_EQ(ran, (std::vector<int>{1005, 2006, 3008}));
    EXPECT_EQ(platform::pendingModalHandlers(), 0);
}

TEST(ModalHook, RepeatingAndWildcardHandlersStay) {
    platform::clearModalHandlers();
    int count = 0;
    int id = platform::addModalHandler(
        "*", [&](HWND) { ++count; }, true);
    EXPECT_TRUE(platform::runModalHandler("A", 1));
    EXPECT_TRUE(platform::runModalHandler(MAKEINTRESOURCE(7), 2));
    EXPECT_EQ(count, 2);
    // A repeating handler stays until it is removed, and this one refers to the local count, so it
    // must not outlive the test.
    platform::removeModalHandler(id);
    EXPECT_FALSE(platform::runModalHandler("A", 3));
}

TEST(ModalHook, AHandlerMayRegisterTheNextAnswer) {
    platform::clearModalHandlers();
    std::vector<HWND> order;
    platform::addModalHandler("OUTER", [&](HWND d) {
        order.push_back(d);
        platform::addModalHandler("INNER", [&](HWND i) { order.push_back(i); });
        // The one-shot OUTER entry is already gone at this point, and INNER, added while OUTER
        // still runs, is found at once.
        platform::runModalHandler("INNER", 2); // a nested dialog opened from the handler
    });
    EXPECT_TRUE(platform::runModalHandler("OUTER", 1));
    EXPECT_EQ(order, (std::vector<HWND>{1, 2}));
}

} // namespace
