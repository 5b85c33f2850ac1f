// The coordinate window: mapping, zoom, views, the lens, snapping, the rubber band and the
// grid dialog.
#include <gtest/gtest.h>

#include <cmath>

#include "views/gitter_dialog.h"
#include "views/views_test_fixture.h"

namespace {

using namespace views_test;
using platform::testing::capture;
using platform::testing::differingPixels;
using platform::testing::onDialog;
using platform::testing::pump;

using KooTest = ViewsTest;

// Drives a scene window from outside and checks the plane mapping, the zoom, the scroll position
// of the views and the grid against known numbers. Every test starts with a window from
// neueSzene(), then calls its methods directly or sends command and mouse messages, and reads the
// result back from public fields. The tests of drawn marks capture the window before the marks
// appear and count differing pixels against that picture, so pending paints have to be pumped
// through before a capture.
TEST_F(KooTest, TheOriginMapsToTheCentrePixelInEveryViewAndBackByTheHalfPixelRule) {
    TSzenenWindow* f = neueSzene();
    ASSERT_NE(f, nullptr);
    f->halbeBreite = 200;
    f->halbeHoehe = 150;
    f->Scroller->XPos = f->Scroller->YPos = 16383;
    for (int16_t m : {xyMode, yzMode, xzMode}) {
        f->mode = m;
        POINT p = f->RaumZuBildschirm(TVektor(0, 0, 0));
        EXPECT_EQ(p.x, 201) << m;
        EXPECT_EQ(p.y, 151) << m;
    }
    f->mode = xyMode;
    // The two mappings are not exact inverses: 0 goes to pixel 201, yet pixel 200 comes back as
    // -0.5, not -1. For the same pixel the second coordinate is +0.5 here and -0.5 in xzMode, as
    // that axis runs up the screen in one view and down in the other.
    TVektor2D e = f->BildschirmZuEbene(POINT{200, 150});
    EXPECT_DOUBLE_EQ(e.a, -0.5);
    EXPECT_DOUBLE_EQ(e.b, 0.5);
    f->mode = xzMode;
    e = f->BildschirmZuEbene(POINT{200, 150});
    EXPECT_DOUBLE_EQ(e.a, -0.5);
    EXPECT_DOUBLE_EQ(e.b, -0.5);
}

TEST_F(KooTest, ObliqueLookShiftsByDepthAndLeavesTheReferenceDepthAlone) {
    TSzenenWindow* f = neueSzene();
    const TVektor p(3, 4, 5);
    for (int16_t m : {xyMode, yzMode, xzMode}) {
        f->mode = m;
        f->schraegFaktor = 0;
        TVektor2D a = f->RaumZuEbene(p), b = f->EbenenKoordinaten(p);
        EXPECT_EQ(a.a, b.a);
        EXPECT_EQ(a.b, b.b);
        f->schraegFaktor = 0.5;
        // With the reference point on p itself the depth difference is zero, so even a factor of
        // 0.5 must not move the point.
        f->SetBezugspunkt(p);
        a = f->RaumZuEbene(p);
        EXPECT_EQ(a.a, b.a);
        EXPECT_EQ(a.b, b.b);
    }
    f->mode = xyMode;
    f->SetBezugspunkt(TVektor(0, 0, 0));
    TVektor2D a = f->RaumZuEbene(TVektor(0, 0, -2)); // d = 0.5 * 2 = 1
    EXPECT_DOUBLE_EQ(a.a, 1);
    EXPECT_DOUBLE_EQ(a.b, 1);
}

TEST_F(KooTest, ZoomStopsAtItsLimitsAndKeepsTheCentre) {
    TSzenenWindow* f = neueSzene();
    f->Zentriere(TVektor2D(30.0, -20.0));
    for (int i = 0; i < 6; ++i)
        SendMessage(f->HWindow, WM_COMMAND, 116, 0);
    EXPECT_EQ(f->zoom, 16.0f);
    TVektor2D c = f->GetMitte();
    EXPECT_NEAR(c.a, 30, 1.0); // each centring cuts to whole pixels
    EXPECT_NEAR(c.b, -20, 1.0);
    SendMessage(f->HWindow, WM_COMMAND, 117, 0);
    EXPECT_EQ(f->zoom, 1.0f);
    for (int i = 0; i < 6; ++i)
        SendMessage(f->HWindow, WM_COMMAND, 118, 0);
    EXPECT_EQ(f->zoom, 0.0625f);
}

TEST_F(KooTest, EachViewKeepsItsOwnScrollPositionAndTitle) {
    TSzenenWindow* f = neueSzene();
    f->Zentriere(TVektor2D(50.0, 60.0));
    const long x = f->Scroller->XPos, y = f->Scroller->YPos;
    SendMessage(f->HWindow, WM_COMMAND, 103, 0);
    EXPECT_EQ(f->mode, yzMode);
    char titel[256];
    GetWindowText(f->HWindow, titel, sizeof titel);
    EXPECT_STREQ(titel, "Welt / YZ-Ansicht (Links)");
    // The second view has to be centred elsewhere; otherwise the checks below would also pass if
    // both views shared one scroll position.
    f->Zentriere(TVektor2D(-5.0, 7.0));
    SendMessage(f->HWindow, WM_COMMAND, 102, 0);
    EXPECT_EQ(f->Scroller->XPos, x);
    EXPECT_EQ(f->Scroller->YPos, y);
    SendMessage(f->HWindow, WM_COMMAND, 103, 0);
    TVektor2D c = f->GetMitte();
    EXPECT_NEAR(c.a, -5, 1);
    EXPECT_NEAR(c.b, 7, 1);
}

TEST_F(KooTest, ZoomLensTakesTheSmallerFactorAndRefusesLargeOrDegenerateOnes) {
    TSzenenWindow* f = neueSzene();
    // Usable lens size of this window.
    const int w = f->FensterRechteck.right - f->FensterRechteck.left -
                  GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXHSCROLL);
    const int h = f->FensterRechteck.bottom - f->FensterRechteck.top -
                  GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYCAPTION) -
                  GetSystemMetrics(SM_CYHSCROLL);
    struct Fall {
        double du, dv;
        bool zoomt;
    };
    // Whether a 10 by 10 rectangle may zoom depends on the size of the window: with w = 600 and h
    // = 400 the factors are 60 and 40, the smaller one counts, and 40 is within the limit of 50.
    const double f10 = std::min(w / 10.0, h / 10.0);
    const Fall faelle[] = {
        {10, 10, f10 <= 50},
        {w / 20.0, h / 20.0, true},  // factor 20
        {w / 60.0, h / 60.0, false}, // factor 60: refused
        {0, 10, false},              // no width
        {0.5, 10, false},            // under one pixel
    };
    for (const Fall& fall : faelle) {
        f->zoom = 1.0f;
        SendMessage(f->HWindow, WM_COMMAND, 187, 0);
        EXPECT_EQ(f->zeigerModus, 2);
        f->markierStart = TVektor2D(0.0, 0.0);
        f->markierEnde = TVektor2D(fall.du, fall.dv);
        // A refused rectangle counts as handled too and ends the lens mode: the call returns 1 and
        // zeigerModus goes back to 1 whether or not the zoom changes.
        EXPECT_EQ(f->MarkierungsRechteck(0, 0, fall.du, fall.dv), 1);
        EXPECT_EQ(f->zeigerModus, 1);
        if (fall.zoomt) {
            EXPECT_NEAR(f->zoom, std::min(w / fall.du, h / fall.dv), 1e-3) << fall.du;
            // Centring works in whole pixels, and one pixel is 1 / zoom plane units wide, hence
            // this tolerance.
            EXPECT_NEAR(f->GetMitte().a, fall.du / 2, 1.0 / f->zoom + 1e-9);
        } else {
            EXPECT_EQ(f->zoom, 1.0f) << fall.du;
        }
    }
    EXPECT_EQ(f->TKooWindow::MarkierungsRechteck(0, 0, 10, 10), 0); // lens off: not handled
}

TEST_F(KooTest, SnappingGoesToTheLowerLineOnAHalfStep) {
    TSzenenWindow* f = neueSzene();
    struct Fall {
        double u;
        int stufe;
        double erwartet;
    };
    const Fall faelle[] = {
        {5.0, 2, 10.0 / 3}, {4.9, 2, 10.0 / 3}, {10.0 / 6, 2, 0.0},
        {-5.0, 1, -10.0},   {5.0, 1, 0.0},      {5.1, 1, 10.0},
    };
    for (const Fall& fall : faelle)
        EXPECT_NEAR(f->Rasten(TVektor2D(fall.u, 0), fall.stufe).a, fall.erwartet, 1e-12) << fall.u;
}

TEST_F(KooTest, TheGridSnapsTheMouseShowsACrossAndItsDotsAndTheCrossLeaveNoTrace) {
    TSzenenWindow* f = neueSzene();
    pump();
    const auto leer = capture(f->HWindow);
    f->gitter.gitterAktiv = 1;
    f->gitter.gitterAnzeigen = 0;
    // A mouse exactly on a minor grid point shows no cross.
    POINT g = f->EbeneZuBildschirm(TVektor2D(0.0, 0.0));
    platform::testing::moveMouse(f->HWindow, g.x, g.y);
    EXPECT_EQ(f->gitter.kreuzSichtbar, 0);
    // The pixel of the origin reads back half a unit off, so 0 within 1e-9 shows that the point
    // was snapped.
    EXPECT_NEAR(f->mausRaum[0], 0, 1e-9);
    // At zoom 1 this pixel lies at about (4.5, 1.5). In spacings of 10/3 that is 1.35 and 0.45, so
    // the mouse snaps one line to the right and stays on the line at height 0.
    platform::testing::moveMouse(f->HWindow, g.x + 4, g.y - 2);
    EXPECT_EQ(f->gitter.kreuzSichtbar, 1);
    EXPECT_NEAR(f->mausRaum[0], 10.0 / 3, 1e-9);
    EXPECT_NEAR(f->mausRaum[1], 0, 1e-9);
    EXPECT_GT(differingPixels(leer, capture(f->HWindow)), 0);
    // A repaint keeps the cross, so the next move takes it off cleanly.
    InvalidateRect(f->HWindow, nullptr, TRUE);
    pump();
    platform::testing::moveMouse(f->HWindow, g.x, g.y);
    EXPECT_EQ(differingPixels(leer, capture(f->HWindow)), 0);
    // Shown dots
    f->gitter.gitterAnzeigen = 1;
    f->Neuzeichnen();
    pump();
    EXPECT_GT(differingPixels(leer, capture(f->HWindow)), 100);
}

TEST_F(KooTest, TheRubberBandLeavesNoTraceAndAStraightDragReportsNothing) {
    TSzenenWindow* f = neueSzene();
    pump();
    const auto leer = capture(f->HWindow);
    platform::testing::press(f->HWindow, 100, 100);
    platform::testing::moveMouse(f->HWindow, 150, 100, MK_LBUTTON);
    // So far the drag is purely horizontal, and a rectangle without height is not drawn.
    EXPECT_EQ(f->rechteckGezeichnet, 0);
    platform::testing::moveMouse(f->HWindow, 180, 160, MK_LBUTTON);
    EXPECT_EQ(f->rechteckGezeichnet, 1);
    EXPECT_GT(differingPixels(leer, capture(f->HWindow)), 0);
    platform::testing::moveMouse(f->HWindow, 200, 170, MK_LBUTTON);
    platform::testing::release(f->HWindow, 200, 170);
    pump();
    // The band has changed its size on the way, so a picture without any differing pixel means
    // that the earlier band was taken off as well as the last one.
    EXPECT_EQ(differingPixels(leer, capture(f->HWindow)), 0);
    EXPECT_EQ(f->rechteckGezeichnet, 0);
}

TEST_F(KooTest, TheGridDialogGreysShowWhileInactiveAndStoresOnOk) {
    TSzenenWindow* f = neueSzene();
    bool grauNachAus = false;
    onDialog("GITTEROPTIONEN", [&](HWND d) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 142)));
        SendMessage(GetDlgItem(d, 141), BM_SETCHECK, 1, 0);
        // BM_SETCHECK changes only the mark and sends no notification, so the click has to be
        // reported to the dialog by hand.
        SendMessage(d, WM_COMMAND, 141, MAKELPARAM(GetDlgItem(d, 141), BN_CLICKED));
        SetDlgItemText(d, 101, "20");
        SetDlgItemText(d, 131, "4");
        const bool an = IsWindowEnabled(GetDlgItem(d, 142));
        SendMessage(GetDlgItem(d, 141), BM_SETCHECK, 0, 0);
        SendMessage(d, WM_COMMAND, 141, MAKELPARAM(GetDlgItem(d, 141), BN_CLICKED));
        grauNachAus = an && !IsWindowEnabled(GetDlgItem(d, 142));
        SendMessage(GetDlgItem(d, 141), BM_SETCHECK, 1, 0);
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    SendMessage(f->HWindow, WM_COMMAND, 179, 0);
    pump();
    EXPECT_TRUE(grauNachAus);
    EXPECT_EQ(f->gitter.groesseX, 20);
    EXPECT_EQ(f->gitter.teilungY, 4);
    EXPECT_EQ(f->gitter.gitterAktiv, 1);
}

} // namespace
