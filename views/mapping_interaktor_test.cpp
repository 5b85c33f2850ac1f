// The mapping placement handles: the figure, the hit tolerance in view units, both drags and
// the marks a drag leaves; drawn twice the figure leaves no trace.
#include <gtest/gtest.h>

#include <cmath>

#include "model/material.h"
#include "views/mapping_interaktor.h"
#include "views/views_test_fixture.h"

namespace {

using namespace views_test;
namespace tk = platform::testing;

class MappingTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        f = neueSzene();
        ASSERT_NE(f, nullptr);
        k = quader(TVektor(-10, -10, 0), TVektor(10, 10, 4), "Kiste");
        netz = k->netze;
        rahmen->Geaendert = 0;
    }
    TMessage maus(UINT message, const TVektor2D& p) {
        const POINT s = f->EbeneZuBildschirm(p);
        return TMessage(f->HWindow, message, 0, MAKELONG(s.x, s.y));
    }
    void ziehe(TMappingInteractor& m, const TVektor2D& von, const TVektor2D& bis) {
        TMessage a = maus(WM_LBUTTONDOWN, von), b = maus(WM_MOUSEMOVE, bis),
                 c = maus(WM_LBUTTONUP, bis);
        m.WMLButtonDown(a);
        m.WMMouseMove(b);
        m.WMLButtonUp(c);
    }
    TMappingSystem& system() { return netz->material->texturMapping.system; }

    TSzenenWindow* f = nullptr;
    TNetzKoerper* k = nullptr;
    TNetz* netz = nullptr;
};

TEST_F(MappingTest, TheFigureFollowsTheBoundsAndDrawnTwiceLeavesNoTrace) {
    platform::testing::pump();
    const auto vorher = tk::capture(f->HWindow);
    {
        TMappingInteractor m(netz, f);
        EXPECT_EQ(m.radius, 15.0);
        EXPECT_EQ(m.Mitte().a, 0.0);
        EXPECT_EQ(m.Griff().a, 0.5);
        EXPECT_EQ(m.Griff().b, 15.5);
        EXPECT_GT(tk::differingPixels(vorher, tk::capture(f->HWindow)), 20);
    }
    EXPECT_EQ(tk::differingPixels(vorher, tk::capture(f->HWindow)), 0);

    TNetz leer;
    leer.material->texturMapping.system.platzierung1 = TVektor(3, 4, 0);
    TMappingInteractor m(&leer, f);
    EXPECT_EQ(m.radius, 5.0);
    EXPECT_EQ(m.Mitte().a, 3.0);
    EXPECT_EQ(m.Mitte().b, 4.0);
}

TEST_F(MappingTest, DragsMoveTheCentreAndTurnTheDirectionAndMarkTheBody) {
    TMappingInteractor m(netz, f, k);
    // An origin drag moves placement 1 by the mouse's own displacement; z stays.
    system().platzierung1 = TVektor(0.5, 0.5, 7);
    ziehe(m, TVektor2D(1.5, -0.5), TVektor2D(13.5, -4.5));
    EXPECT_DOUBLE_EQ(system().platzierung1.a, 12.5);
    EXPECT_DOUBLE_EQ(system().platzierung1.b, -3.5);
    EXPECT_EQ(system().platzierung1.c, 7);
    EXPECT_EQ(k->flag, 1);
    EXPECT_EQ(rahmen->Geaendert, 1);
    // The handle dragged onto the exact centre: (1, 0, 0) and a circle of no size.
    ziehe(m, m.Griff(), m.Mitte());
    EXPECT_EQ(system().platzierung2.a, 1.0);
    EXPECT_EQ(system().platzierung2.b, 0.0);
    EXPECT_EQ(m.skala, 0.0);
    // With a depth component the direction is normalised in all three.
    system().platzierung2 = TVektor(0, 1, 1);
    m.skala = 1.0;
    const TVektor2D c = m.Mitte();
    ziehe(m, m.Griff(), TVektor2D(c.a + 15, c.b));
    EXPECT_NEAR(system().platzierung2.a, 15 / std::sqrt(226.0), 1e-9);
    EXPECT_NEAR(system().platzierung2.c, 1 / std::sqrt(226.0), 1e-9);
    EXPECT_NEAR(m.skala, 1.0, 1e-9);
}

TEST_F(MappingTest, TheToleranceIsInViewUnitsAndTheCentreWins) {
    TMappingInteractor m(netz, f);
    system().platzierung2 = TVektor(0, 0.1, 0);
    m.skala = 1.0;
    // Centre (0, 0) and handle (0.5, 2): a press between them starts the origin drag.
    TMessage a = maus(WM_LBUTTONDOWN, TVektor2D(0.5, 0.5));
    m.WMLButtonDown(a);
    EXPECT_EQ(m.ursprungZiehen, 1);
    EXPECT_EQ(m.richtungZiehen, 0);
    TMessage b = maus(WM_LBUTTONUP, TVektor2D(0.5, 0.5));
    m.WMLButtonUp(b);
    // At zoom 10 a point 4.5 units (45 pixels) away still hits.
    f->zoom = 10;
    TMessage c = maus(WM_LBUTTONDOWN, TVektor2D(-4.45, 0.05));
    m.WMLButtonDown(c);
    EXPECT_EQ(m.ursprungZiehen, 1);
    m.WMLButtonUp(c);
    EXPECT_EQ(m.ursprungZiehen, 0);
    // In another view the figure stays away and the mouse goes to the view.
    f->zoom = 1;
    f->mode = yzMode;
    m.WMLButtonDown(a);
    EXPECT_EQ(m.ursprungZiehen, 0);
    EXPECT_EQ(m.IstUebergangen(), 1);
    f->mode = xyMode;
}

} // namespace
