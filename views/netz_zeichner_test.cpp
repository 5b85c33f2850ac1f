// The mesh body's drawing: the edges of each mode, the painter order of every view, and lines
// far outside the window at high zoom.
#include <gtest/gtest.h>

#include "views/netz_zeichner.h"
#include "views/views_test_fixture.h"

namespace {

using namespace views_test;
using platform::testing::pixel;
using platform::testing::pump;

class ZeichnerTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        f = neueSzene();
        ASSERT_NE(f, nullptr);
    }
    // Paints the window afresh in the display mode.
    void male(int16_t modus) {
        f->Darstellungsmodus = modus;
        f->Neuzeichnen();
        pump();
    }
    COLORREF bei(const TVektor& p) {
        POINT q = punkt(f, p);
        return pixel(f->HWindow, q.x, q.y);
    }
    TSzenenWindow* f = nullptr;
};

constexpr COLORREF kSchwarz = RGB(0, 0, 0);
constexpr COLORREF kWeiss = RGB(255, 255, 255);

TEST_F(ZeichnerTest, OneThirdDrawsOneEdgePerTriangleWithACounterPerMesh) {
    // Four separate triangles, the first added ends up last in the list.
    auto* k = new TNetzKoerper;
    auto* n = new TNetz;
    for (int i = 3; i >= 0; --i) {
        const double x = -80 + 40 * i;
        n->AddDreieck(TVektor(x, 0, 0), TVektor(x + 30, 0, 0), TVektor(x, 30, 0), 0);
    }
    k->AddNetz(n);
    rahmen->Szene->AddKoerper(k);
    male(176);
    for (int i = 0; i < 4; ++i) {
        const double x = -80 + 40 * i;
        const int kante = i % 3; // 0: A-B, 1: B-C, 2: C-A
        EXPECT_EQ(bei(TVektor(x + 15, 0, 0)) == kSchwarz, kante == 0) << i;
        EXPECT_EQ(bei(TVektor(x + 15, 15, 0)) == kSchwarz, kante == 1) << i;
        EXPECT_EQ(bei(TVektor(x, 15, 0)) == kSchwarz, kante == 2) << i;
    }
    male(175);
    for (int i = 0; i < 4; ++i) {
        const double x = -80 + 40 * i;
        EXPECT_EQ(bei(TVektor(x + 15, 0, 0)), kSchwarz);
        EXPECT_EQ(bei(TVektor(x, 15, 0)), kSchwarz);
    }
    male(177);
    EXPECT_EQ(bei(TVektor(-80, 15, 0)), kSchwarz);
    EXPECT_EQ(bei(TVektor(-50, 15, 0)), kWeiss); // inner edges are not drawn
}

TEST_F(ZeichnerTest, TheBoxOfAnEmptyBodyIsOnePointAndOtherModesDrawNothing) {
    auto* k = new TNetzKoerper;
    rahmen->Szene->AddKoerper(k);
    HDC dc = GetDC(f->HWindow);
    for (int16_t modus : {175, 176, 199, 200, 12}) {
        const auto vorher = platform::testing::capture(f->HWindow);
        NetzKoerperZeichnen(*k, f, dc, modus);
        EXPECT_EQ(
            platform::testing::differingPixels(vorher, platform::testing::capture(f->HWindow)), 0)
            << modus;
    }
    ReleaseDC(f->HWindow, dc);
}

TEST_F(ZeichnerTest, ThePainterDrawsTheNearTriangleLastInEveryView) {
    // A small triangle in front of a large one, both facing the viewer of the view.
    struct Fall {
        WPARAM ansicht;
        TVektor nah, fern; // offsets along the depth, towards and away from the viewer
    };
    const Fall faelle[] = {
        {102, TVektor(0, 0, 10), TVektor(0, 0, -10)},
        {103, TVektor(-10, 0, 0), TVektor(10, 0, 0)},
        {104, TVektor(0, 10, 0), TVektor(0, -10, 0)},
    };
    for (int reihenfolge = 0; reihenfolge < 2; ++reihenfolge)
        for (const Fall& fall : faelle) {
            while (rahmen->Szene->koerper)
                rahmen->Szene->EntferneKoerper(rahmen->Szene->koerper);
            SendMessage(f->HWindow, WM_COMMAND, fall.ansicht, 0);
            SendMessage(f->HWindow, WMU_URSPRUNG, 0, 0);
            auto ebene = [&](double u, double v, const TVektor& d) {
                return f->EbeneZuRaumOhneTiefe(TVektor2D(u, v)) + d;
            };
            // The bodies are merged triangle by triangle whatever their order in the scene.
            for (int j = 0; j < 2; ++j) {
                const int i = reihenfolge ? 1 - j : j;
                auto* k = new TNetzKoerper;
                auto* n = new TNetz;
                const TVektor& d = i == 0 ? fall.nah : fall.fern;
                const double r = i == 0 ? 20 : 60;
                n->AddDreieck(ebene(-r, -r, d), ebene(r, -r, d), ebene(0, r, d), 0);
                k->AddNetz(n);
                rahmen->Szene->AddKoerper(k);
            }
            male(199);
            // The near triangle's lower edge lies inside the far one: still visible.
            POINT q = f->EbeneZuBildschirm(TVektor2D(0.0, -20.0));
            EXPECT_EQ(pixel(f->HWindow, q.x, q.y), kSchwarz) << fall.ansicht << " " << reihenfolge;
        }
}

TEST_F(ZeichnerTest, LinesFarOutsideAtHighZoomAreClippedNotWrapped) {
    auto* k = new TNetzKoerper;
    auto* n = new TNetz;
    n->AddDreieck(TVektor(-3000, 0.2, 0), TVektor(3000, 0.2, 0), TVektor(0, 3000, 0), 0);
    k->AddNetz(n);
    rahmen->Szene->AddKoerper(k);
    for (int i = 0; i < 4; ++i)
        SendMessage(f->HWindow, WM_COMMAND, 116, 0);
    SendMessage(f->HWindow, WMU_URSPRUNG, 0, 0);
    male(175);
    RECT c;
    GetClientRect(f->HWindow, &c);
    const POINT q = f->RaumZuBildschirm(TVektor(0, 0.2, 0));
    int schwarz = 0, anderswo = 0;
    for (int y = 0; y < c.bottom; ++y)
        for (int x = 0; x < c.right; ++x) {
            if (pixel(f->HWindow, x, y) != kSchwarz) continue;
            (y == q.y ? schwarz : anderswo)++;
        }
    EXPECT_GE(schwarz, c.right - 2);
    EXPECT_EQ(anderswo, 0);
}

} // namespace
