// The interactor base: which mouse messages pass through to the view, the redraw clipped to
// the paint rectangle, and the stop when that clip region cannot be made.
#include <gtest/gtest.h>

#include "views/interact.h"
#include "views/views_test_fixture.h"

namespace {

using namespace views_test;
namespace tk = platform::testing;

// Inverts a fixed block of the view, as the interactors draw their figures.
class TBlock : public TInteract {
public:
    using TInteract::TInteract;
    void Draw(HDC dc) override {
        const int alt = SetROP2(dc, R2_NOT);
        HGDIOBJ pinsel = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Rectangle(dc, 100, 100, 140, 120);
        SelectObject(dc, pinsel);
        SetROP2(dc, alt);
    }
};

using InteraktorTest = SzenenFensterTest;

TEST_F(InteraktorTest, OnlyTheLeftPressKeepsThePassThroughFlag) {
    TInteract i(f);
    TMessage msg(f->HWindow, WM_MOUSEMOVE, 0, MAKELONG(10, 10));
    struct Fall {
        void (TInteract::*handler)(RTMessage);
        const char* name;
        bool behaelt; // keeps the flag as it was, else sets it
    } const faelle[] = {
        {&TInteract::WMLButtonDown, "left press", true},
        {&TInteract::WMRButtonDown, "right press", false},
        {&TInteract::WMMouseMove, "move", false},
        {&TInteract::WMLButtonUp, "left release", false},
        {&TInteract::WMLButtonDblClk, "double click", false},
    };
    for (const Fall& fall : faelle)
        for (int16_t vorher : {0, 1}) {
            i.uebergangen = vorher;
            (i.*fall.handler)(msg);
            EXPECT_EQ(i.IstUebergangen(), fall.behaelt ? vorher : 1) << fall.name << vorher;
        }
}

TEST_F(InteraktorTest, PaintClippedRedrawsOnlyThePaintRectangle) {
    tk::pump();
    TBlock block(f);
    const tk::Image vorher = tk::capture(f->HWindow);
    PAINTSTRUCT ps{};
    ps.rcPaint = RECT{120, 0, 400, 300}; // the right half of the block
    block.PaintClipped(0, ps);
    const tk::Image halb = tk::capture(f->HWindow);
    EXPECT_EQ(tk::differingPixels(vorher, halb), 20 * 20);
    for (int y = 100; y < 120; ++y) {
        EXPECT_EQ(halb.at(119, y), vorher.at(119, y)) << y;
        EXPECT_NE(halb.at(120, y), vorher.at(120, y)) << y;
    }
    // A second redraw of the same rectangle inverts it back.
    block.PaintClipped(0, ps);
    EXPECT_EQ(tk::differingPixels(vorher, tk::capture(f->HWindow)), 0);
}

TEST_F(InteraktorTest, AClipRegionThatCannotBeMadeStopsWithTheAssertion) {
    TBlock block(f);
    PAINTSTRUCT ps{};
    ps.rcPaint = RECT{0, 0, 400, 300};
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            // Every graphics object handle in use: no region can be made.
            while (CreateRectRgn(0, 0, 1, 1)) {
            }
            block.PaintClipped(0, ps);
        },
        "Assertion failed: region, file INTERACT, line 103");
}

} // namespace
