#include <gtest/gtest.h>

#include <memory>

#include "model/kamera.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "platform/testing/testkit.h"
#include "views/kamout.h"

namespace {

// A scene seen by a camera at (0, 0, 100) looking at the origin, and a memory device of the
// picture's size to draw into.
class KamOutTest : public platform::testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        szene.kamera.SetKameraposition(0, 0, 100);
        szene.kamera.SetReferenzvektor(TVektor(0, 0, -100));
        szene.kamera.SetAufloesung(160, 120);
        szene.kamera.InitBildebene();
        kamout = std::make_unique<TKamOut>(&szene, &szene.kamera);
        kamout->Setup();
    }
    void TearDown() override {
        if (dc) {
            SelectObject(dc, alt);
            DeleteDC(dc);
            DeleteObject(bitmap);
        }
        WindowTest::TearDown();
    }
    // A device of w x h pixels filled black.
    HDC Geraet(int w, int h) {
        HDC schirm = GetDC(0);
        dc = CreateCompatibleDC(schirm);
        bitmap = CreateCompatibleBitmap(schirm, w, h);
        ReleaseDC(0, schirm);
        alt = SelectObject(dc, bitmap);
        RECT r{0, 0, w, h};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return dc;
    }
    TNetzKoerper* Kiste(double x, double y, double z, double seite) {
        auto* k = new TNetzKoerper;
        auto* n = new TNetz;
        const double h = seite / 2;
        n->AddQuader(TVektor(x - h, y - h, z - h), TVektor(x + h, y + h, z + h), 0);
        k->AddNetz(n);
        szene.AddKoerper(k);
        return k;
    }
    void Zeichne(int16_t modus, int w = 160, int h = 120) {
        if (!dc) Geraet(w, h);
        kamout->SetModus(modus);
        kamout->Draw(dc, nullptr, RECT{0, 0, w, h});
    }

    TSzene szene;
    std::unique_ptr<TKamOut> kamout;
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ alt = 0;
};

TEST_F(KamOutTest, LineModesDrawEveryEdgeTheFirstEdgeOrTheExtentBox) {
    Kiste(0, 0, 0, 20);
    const int n = 12;
    struct Fall {
        int16_t modus;
        int linien;
    } faelle[] = {{175, 3 * n}, {176, n}, {177, 12}};
    for (const Fall& f : faelle) {
        Zeichne(f.modus);
        EXPECT_EQ(kamout->GezeichneteLinien(), f.linien) << f.modus;
    }
    // The box's front face spans about 20 * 100 / 85 pixels around the centre.
    EXPECT_EQ(GetPixel(dc, 80, 60), RGB(255, 255, 255));
}

TEST_F(KamOutTest, ABodyBehindTheCameraDrawsNothingInAnyMode) {
    Kiste(0, 0, 200, 20);
    for (int16_t modus : {175, 176, 177, 199, 200}) {
        Zeichne(modus);
        EXPECT_EQ(kamout->GezeichneteLinien(), 0) << modus;
        EXPECT_EQ(kamout->GezeichneteDreiecke(), 0) << modus;
    }
}

TEST_F(KamOutTest, ThePictureIsCentredAndFilledWithTheBackgroundInShadedMode) {
    szene.welt.SetHintergrundfarbe(0.0, 0.5, 1.0);
    Zeichne(200, 200, 120);
    SelectClipRgn(dc, 0); // the margins lie outside the picture's clipping
    // 160 x 120 picture in 200 x 120: margins of 20 pixels left and right stay untouched.
    EXPECT_EQ(GetPixel(dc, 10, 60), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 190, 60), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 100, 60), RGB(0, 127, 255));
    EXPECT_EQ(GetPixel(dc, 25, 60), RGB(0, 127, 255));
}

TEST_F(KamOutTest, PaintersWorkOnACopyAndLeaveTheBodysMeshAsItWas) {
    TNetzKoerper* k = Kiste(0, 0, 0, 20);
    // Two triangles sharing corners by position only: welding would merge the points.
    k->netze->AddDreieck(TVektor(30, 0, 0), TVektor(40, 0, 0), TVektor(30, 10, 0), 0);
    k->netze->AddDreieck(TVektor(40, 0, 0), TVektor(40, 10, 0), TVektor(30, 10, 0), 0);
    const int32_t punkte = k->netze->AnzahlPunkte();
    TNetzDreieck* erstes = k->netze->dreiecke;
    for (int16_t modus : {199, 200}) {
        Zeichne(modus);
        EXPECT_EQ(kamout->GezeichneteDreiecke(), 14) << modus;
        EXPECT_EQ(k->netze->AnzahlPunkte(), punkte) << modus;
        EXPECT_EQ(k->netze->dreiecke, erstes) << modus;
    }
}

TEST_F(KamOutTest, ALineFarOffTheDeviceIsCutToTheVisiblePartNotDroppedOrWrapped) {
    Zeichne(175);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // Device ends far beyond 16 bits on both sides of a horizontal line through the centre.
    kamout->ZeichneLinie(dc, -100000.0, 0.0, 100000.0, 0.0);
    EXPECT_EQ(kamout->GezeichneteLinien(), 1);
    for (int x : {1, 80, 158})
        EXPECT_EQ(GetPixel(dc, x, 60), RGB(0, 0, 0)) << x;
    EXPECT_EQ(GetPixel(dc, 80, 30), RGB(255, 255, 255));
    // Entirely outside: nothing.
    kamout->ZeichneLinie(dc, -100000.0, 90000.0, 100000.0, 90000.0);
    EXPECT_EQ(kamout->GezeichneteLinien(), 1);
}

TEST_F(KamOutTest, TheBodysPictureBoxNeedsEveryCornerInFront) {
    TNetzKoerper* vorne = Kiste(0, 0, 0, 20);
    double x0, x1, y0, y1;
    ASSERT_EQ(kamout->BildschirmGrenzen(vorne, x0, x1, y0, y1), 1);
    EXPECT_LT(x0, 0);
    EXPECT_GT(x1, 0);
    EXPECT_DOUBLE_EQ(x0, -x1);
    TNetzKoerper* halb = Kiste(0, 0, 100, 20);
    EXPECT_EQ(kamout->BildschirmGrenzen(halb, x0, x1, y0, y1), 0);
}

TEST_F(KamOutTest, AClipRegionThatCannotBeMadeStopsWithTheAssertion) {
    Kiste(0, 0, 0, 20);
    Geraet(160, 120);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            // Every graphics object handle in use: no region can be made.
            while (CreateRectRgn(0, 0, 1, 1)) {
            }
            Zeichne(175);
        },
        "Assertion failed: region, file KAMOUT, line 903");
}

} // namespace
