// The selection frame: its rectangle, handles and hit tests, the inverted drawing, the drags
// and what they hand to the scene window, and the tool window.
#include <gtest/gtest.h>

#include <cmath>

#include "shell/speedbar.h"
#include "shell/statuszeile.h"
#include "views/views_test_fixture.h"

namespace {

using namespace views_test;
using platform::testing::capture;
using platform::testing::differingPixels;
using platform::testing::pump;

class RahmenTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        f = neueSzene();
        ASSERT_NE(f, nullptr);
        k = quader(TVektor(-20, -20, -20), TVektor(20, 20, 20), "K");
        f->Neuzeichnen();
        pump();
    }
    void waehle() {
        SendMessage(f->HWindow, WMU_KOERPER_WAEHLEN, 0, reinterpret_cast<LPARAM>(k));
        pump();
        rahmenObj = f->markierungsRahmen;
        ASSERT_NE(rahmenObj, nullptr);
    }
    POINT bei(double u, double v) { return f->EbeneZuBildschirm(TVektor2D(u, v)); }
    void ziehe(POINT von, POINT bis) { platform::testing::drag(f->HWindow, von, bis, 5); }
    TVektor minimum() { return k->GetMinimum(); }
    TVektor maximum() { return k->GetMaximum(); }

    TSzenenWindow* f = nullptr;
    TNetzKoerper* k = nullptr;
    TMarkierungsInteractor* rahmenObj = nullptr;
};

TEST_F(RahmenTest, APointOrAFlatSelectionIsWidenedTo40Units) {
    waehle();
    struct Fall {
        TVektor a, b;
        int art;
        double breite, hoehe;
    };
    const Fall faelle[] = {
        {TVektor(5, 5, 0), TVektor(5, 5, 9), 0, 40, 40},
        {TVektor(0, 5, 0), TVektor(30, 5, 0), 1, 30, 40},
        {TVektor(5, 0, 0), TVektor(5, 12, 0), 2, 40, 12},
        {TVektor(0, 0, 0), TVektor(8, 6, 0), 3, 8, 6},
    };
    for (const Fall& fall : faelle) {
        rahmenObj->Ausblenden();
        rahmenObj->SetRahmen(fall.a, fall.b, 1); // empty: the union flag takes the box alone
        EXPECT_EQ(rahmenObj->rahmenArt, fall.art);
        EXPECT_NEAR(rahmenObj->rahmenMax.a - rahmenObj->rahmenMin.a, fall.breite, 1e-9);
        EXPECT_NEAR(rahmenObj->rahmenMax.b - rahmenObj->rahmenMin.b, fall.hoehe, 1e-9);
    }
    EXPECT_NEAR(rahmenObj->griffe[0].a, 8, 1e-9);
    EXPECT_NEAR(rahmenObj->griffe[3].a, 4, 1e-9);
    EXPECT_NEAR(rahmenObj->griffe[3].b, 0, 1e-9);
}

TEST_F(RahmenTest, SideHandlesWinOverCornersAndHandlesOverThePivot) {
    waehle();
    f->zoom = 0.25f; // 20 units are 5 pixels: corners and sides overlap
    EXPECT_EQ(rahmenObj->GriffBei(TVektor2D(20.0, 10.0)), 1);
    f->zoom = 1.0f;
    EXPECT_EQ(rahmenObj->GriffBei(TVektor2D(27.0, 27.0)), 0);
    EXPECT_EQ(rahmenObj->GriffBei(TVektor2D(29.0, 27.0)), -1);
    EXPECT_TRUE(rahmenObj->PivotGetroffen(TVektor2D(3.0, 3.0)));
    EXPECT_FALSE(rahmenObj->PivotGetroffen(TVektor2D(4.0, 4.0)));
    EXPECT_TRUE(rahmenObj->Innen(TVektor2D(20.0, -20.0)));
    EXPECT_FALSE(rahmenObj->Innen(TVektor2D(20.5, 0.0)));
}

TEST_F(RahmenTest, DrawingTwiceRestoresThePictureAndAHandleCoversItsSquare) {
    const auto ohne = capture(f->HWindow);
    waehle();
    const auto mit = capture(f->HWindow);
    EXPECT_GT(differingPixels(ohne, mit), 100);
    // Handle 0 at (20, 20): exactly the 10 x 10 pixels around it are inverted.
    POINT h = bei(20, 20);
    for (int y = h.y - 7; y < h.y + 7; ++y)
        for (int x = h.x - 7; x < h.x + 7; ++x) {
            const bool innen = x >= h.x - 5 && x < h.x + 5 && y >= h.y - 5 && y < h.y + 5;
            EXPECT_EQ(ohne.at(x, y) != mit.at(x, y), innen) << x << "," << y;
        }
    // A repaint of part of the window keeps the frame whole; hiding it then leaves nothing.
    RECT teil{h.x - 3, h.y - 3, h.x + 40, h.y + 40};
    InvalidateRect(f->HWindow, &teil, TRUE);
    pump();
    EXPECT_EQ(differingPixels(mit, capture(f->HWindow)), 0);
    rahmenObj->Abschalten();
    EXPECT_EQ(differingPixels(ohne, capture(f->HWindow)), 0);
    rahmenObj->Einblenden();
    EXPECT_EQ(differingPixels(mit, capture(f->HWindow)), 0);
    // Deleting the frame (clearing the selection) takes its drawing off.
    SendMessage(f->HWindow, WMU_AUSWAHL_LOESCHEN, 0, 0);
    EXPECT_EQ(differingPixels(ohne, capture(f->HWindow)), 0);
}

TEST_F(RahmenTest, AMoveDragMovesTheBodiesByTheOffsetAndAClickMovesNothing) {
    waehle();
    platform::testing::MessageLog log({f->HWindow});
    ziehe(bei(0, -10), bei(30, 10));
    EXPECT_NEAR(minimum().a, 10, 1e-9);
    EXPECT_NEAR(minimum().b, 0, 1e-9);
    EXPECT_NEAR(minimum().c, -20, 1e-9);
    EXPECT_EQ(rahmen->Geaendert, 1);
    EXPECT_GE(log.count(WMU_OBJEKT_NACHHER, f->HWindow), 1);
    bool mit42 = false;
    for (const auto& e : log.entries())
        mit42 = mit42 || (e.message == WMU_OBJEKT_NACHHER && e.wParam == 42);
    EXPECT_TRUE(mit42);
    // The frame and its pivot moved along.
    EXPECT_NEAR(f->markierungsRahmen->rahmenMin.a, 10, 1e-9);
    EXPECT_NEAR(f->markierungsRahmen->System()->ursprung.a, 30, 1e-9);
    EXPECT_EQ(f->markierLinks, 1);
    rahmen->Geaendert = 0;
    platform::testing::click(f->HWindow, bei(20, 10).x, bei(20, 10).y);
    EXPECT_NEAR(minimum().a, 10, 1e-9);
    EXPECT_EQ(rahmen->Geaendert, 0);
    EXPECT_EQ(f->selektion->Erster(), k);
}

TEST_F(RahmenTest, ACornerDragScalesEvenlyAndTheDepthFollowsTheScalingCommand) {
    waehle();
    ziehe(bei(20, 20), bei(40, 20)); // corner 0 right by 20: width 40 -> 80
    EXPECT_NEAR(minimum().a, -40, 1e-9);
    EXPECT_NEAR(maximum().b, 40, 1e-9);
    EXPECT_NEAR(maximum().c, 40, 1e-9); // 3D scaling: the mean factor on the depth
    rahmenObj = f->markierungsRahmen;
    rahmenObj->Befehl(242);
    ziehe(bei(40, 40), bei(20, 40)); // back to half the size, depth kept
    EXPECT_NEAR(maximum().a, 20, 1e-9);
    EXPECT_NEAR(maximum().b, 20, 1e-9);
    EXPECT_NEAR(maximum().c, 40, 1e-9);
}

TEST_F(RahmenTest, TheStatusLineShowsTheFactorsAndTheSignedAngle) {
    waehle();
    POINT von = bei(20, 20);
    platform::testing::press(f->HWindow, von.x, von.y);
    platform::testing::moveMouse(f->HWindow, von.x + 10, von.y, MK_LBUTTON);
    EXPECT_STREQ(rahmen->Statuszeile->Text, "Faktor: L: 1.50 H: 1.50");
    platform::testing::release(f->HWindow, von.x + 10, von.y);
    rahmenObj = f->markierungsRahmen;
    rahmenObj->Befehl(245);
    // Handle 1 is at (30, 0) now; a quarter turn clockwise on the screen. A pixel stands for
    // the point half a unit right of and below its mapped point: (30.5, -0.5) to (-0.5, -30.5).
    von = bei(30, 0);
    POINT bis = bei(-1, -30);
    platform::testing::press(f->HWindow, von.x, von.y);
    platform::testing::moveMouse(f->HWindow, bis.x, bis.y, MK_LBUTTON);
    EXPECT_STREQ(rahmen->Statuszeile->Text, "Winkel: -90.00");
    platform::testing::release(f->HWindow, bis.x, bis.y);
}

TEST_F(RahmenTest, ASideDragStopsTenPixelsBeforeTheRectangleVanishes) {
    waehle();
    platform::testing::drag(f->HWindow, bei(20, 0), bei(-100, 0), 60);
    // The last offset allowed keeps the width at least 10 pixels.
    EXPECT_GE(maximum().a - minimum().a, 10 - 1e-9);
    EXPECT_LT(maximum().a - minimum().a, 16);
    EXPECT_NEAR(maximum().b - minimum().b, 40, 1e-9);
}

TEST_F(RahmenTest, ARotationDragTurnsCounterClockwiseAndNotAtAllOnThePivot) {
    waehle();
    rahmenObj->Befehl(245);
    EXPECT_EQ(rahmenObj->werkzeugModus, 3);
    // Handle 1 at (20, 0) to (0, 20): a quarter turn counter-clockwise about the centre.
    const TVektor vorher = k->netze->punkte->position;
    ziehe(bei(20, 0), bei(0, 20));
    const TVektor nachher = k->netze->punkte->position;
    EXPECT_NEAR(nachher.a, -vorher.b, 0.1); // the pointer sits on whole pixels
    EXPECT_NEAR(nachher.b, vorher.a, 0.1);
    // The frame set anew around the turned body is on screen once (not drawn twice).
    ASSERT_NE(f->markierungsRahmen, nullptr);
    pump();
    const auto gezeigt = capture(f->HWindow);
    f->markierungsRahmen->Abschalten();
    EXPECT_GT(differingPixels(gezeigt, capture(f->HWindow)), 100);
    f->markierungsRahmen->Einblenden();
    // A drag that ends on the pivot has no direction: nothing turns, nothing changes.
    rahmen->Geaendert = 0;
    rahmenObj = f->markierungsRahmen;
    ASSERT_NE(rahmenObj, nullptr);
    rahmenObj->Befehl(245);
    ziehe(bei(20, 0), bei(0, 0));
    EXPECT_NEAR(k->netze->punkte->position.a, nachher.a, 1e-9);
    EXPECT_EQ(rahmen->Geaendert, 0);
}

TEST_F(RahmenTest, TheToolWindowOpensOnceAndClosesAfterItsOwnCommand) {
    waehle();
    // Outside the rectangle nothing opens.
    POINT aussen = bei(60, 0);
    platform::testing::click(f->HWindow, aussen.x, aussen.y, platform::testing::Button::Right);
    EXPECT_EQ(rahmenObj->GetWerkzeugfenster(), nullptr);
    POINT p = bei(0, -10);
    platform::testing::click(f->HWindow, p.x, p.y, platform::testing::Button::Right);
    TSpeedBar* bar = rahmenObj->GetWerkzeugfenster();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Interaktor, rahmenObj);
    platform::testing::click(f->HWindow, p.x, p.y, platform::testing::Button::Right);
    EXPECT_EQ(rahmenObj->GetWerkzeugfenster(), bar);
    HWND fenster = bar->HWindow;
    // The bar's own end command runs inside the bar's handler: the bar survives it and goes
    // with the next messages.
    interaktorBefehl(rahmenObj, 166);
    EXPECT_EQ(rahmenObj->GetWerkzeugfenster(), nullptr);
    EXPECT_TRUE(IsWindow(fenster));
    pump();
    EXPECT_FALSE(IsWindow(fenster));
    // A frame deleted with its bar open leaves no bar behind.
    platform::testing::click(f->HWindow, p.x, p.y, platform::testing::Button::Right);
    bar = f->markierungsRahmen->GetWerkzeugfenster();
    ASSERT_NE(bar, nullptr);
    fenster = bar->HWindow;
    SendMessage(f->HWindow, WMU_AUSWAHL_LOESCHEN, 0, 0);
    pump();
    EXPECT_FALSE(IsWindow(fenster));
}

TEST_F(RahmenTest, TheFrameFollowsThePointerExactlyWhileTheGridSnapsTheView) {
    waehle();
    f->gitter.gitterAktiv = 1; // minor step 10/3
    ziehe(bei(0, -10), bei(7, -10));
    EXPECT_NEAR(minimum().a, -13, 1e-9);
    EXPECT_NEAR(minimum().b, -20, 1e-9);
}

TEST_F(RahmenTest, HoveringAHandleShowsItsArrowTurnedInTheTopView) {
    waehle();
    const HCURSOR diagonal1 = LoadCursor(ShellInstanz(), "CURSOR_MOVEDIAGONAL1");
    const HCURSOR diagonal2 = LoadCursor(ShellInstanz(), "CURSOR_MOVEDIAGONAL2");
    const HCURSOR waagrecht = LoadCursor(ShellInstanz(), "CURSOR_MOVEHORIZONTAL");
    platform::testing::moveMouse(f->HWindow, bei(20, 20).x, bei(20, 20).y);
    EXPECT_EQ(GetCursor(), diagonal1);
    platform::testing::moveMouse(f->HWindow, bei(20, 0).x, bei(20, 0).y);
    EXPECT_EQ(GetCursor(), waagrecht);
    SendMessage(f->HWindow, WM_COMMAND, 104, 0);
    SendMessage(f->HWindow, WMU_URSPRUNG, 0, 0);
    pump();
    platform::testing::moveMouse(f->HWindow, bei(20, 20).x, bei(20, 20).y);
    EXPECT_EQ(GetCursor(), diagonal2);
    platform::testing::moveMouse(f->HWindow, bei(100, 100).x, bei(100, 100).y);
    EXPECT_EQ(GetCursor(), LoadCursor(ShellInstanz(), "CURSOR_KREUZ"));
}

TEST_F(RahmenTest, AMovedPivotIsStoredInTheBodyInPivotModeOnly) {
    einstellungen->Markierungsweise = CM_MARKIERUNG_PIVOT;
    waehle();
    EXPECT_NEAR(rahmenObj->System()->ursprung.a, 0, 1e-9); // the body's own frame
    ziehe(bei(0, 0), bei(10, 5));
    EXPECT_NEAR(k->pivot.ursprung.a, 10, 1e-9);
    EXPECT_NEAR(k->pivot.ursprung.b, 5, 1e-9);
    EXPECT_NEAR(minimum().a, -20, 1e-9); // the body stays
}

} // namespace
