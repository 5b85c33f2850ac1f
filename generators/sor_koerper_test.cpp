// The sweep body: collapsed, kept and shrinking cross-sections; step limits; its dialog.
#include "generators/sor_koerper.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/dialog_test_fixture.h"

namespace {

using namespace dialogs_test;
using platform::testing::onDialog;

// A circle of the given radius as the support spline of the first path point.
void StuetzeAmAnfang(TSORKoerper& k, double radius) {
    auto* kreis = new TSpline2D();
    for (int i = 0; i < 8; ++i) {
        double w = 2 * 3.14159265358979 * i / 8;
        kreis->AddPunkt(radius * std::cos(w), radius * std::sin(w));
    }
    kreis->geschlossen = 1;
    static_cast<TSplinePunkt3D*>(k.pfad->erster)->stuetzSpline = kreis;
}

// Distance of every mesh point from the path point of its row (rows run along t).
template <class F> void ProZeile(TSORKoerper& k, int nt, int ns, F pruefe) {
    TNetzPunkt* p = k.netze->punkte; // the last created first
    for (int j = nt; j >= 0; --j)
        for (int i = ns; i >= 0; --i, p = p->Naechster()) {
            ASSERT_TRUE(p);
            pruefe(i / static_cast<double>(ns), j / static_cast<double>(nt), p->position);
        }
}

TEST(SorKoerper, WithoutSupportSplinesEveryPointLiesOnThePath) {
    TSORKoerper k;
    k.Erzeuge(10, 6);
    EXPECT_EQ(k.netze->AnzahlPunkte(), 11 * 7);
    EXPECT_EQ(k.netze->AnzahlDreiecke(), 2 * 10 * 6);
    ProZeile(k, 10, 6, [&](double, double t, const TVektor& p) {
        TVektor q = k.pfad->GetPunkt(t);
        EXPECT_NEAR(TVektor::Laenge(p - q), 0, 1e-9);
    });
    EXPECT_EQ(k.pfad->AnzahlPunkte(), 2);
}

TEST(SorKoerper, OneSupportSplineMakesATubeOrAConeByTheKeepFlag) {
    for (int16_t behalten : {1, 0}) {
        TSORKoerper k;
        StuetzeAmAnfang(k, 10.0);
        k.letztenBeibehalten = behalten;
        k.Erzeuge(8, 16);
        auto* kreis = static_cast<TSplinePunkt3D*>(k.pfad->erster)->stuetzSpline;
        // The closing point the build appended for the closed support spline is gone again.
        EXPECT_EQ(kreis->AnzahlPunkte(), 8);
        kreis->Update(); // closed again, as while the mesh was built
        ProZeile(k, 8, 16, [&](double s, double t, const TVektor& p) {
            double abstand = TVektor::Laenge(p - k.pfad->GetPunkt(t));
            double soll = TVektor2D::Laenge(kreis->GetPunkt(s)) * (behalten ? 1.0 : 1.0 - t);
            EXPECT_NEAR(abstand, soll, 1e-9) << "t " << t << " keep " << behalten;
            EXPECT_GT(TVektor2D::Laenge(kreis->GetPunkt(s)), 9.2);
        });
        EXPECT_TRUE(k.skalierung);
        EXPECT_TRUE(k.verdrehung);
    }
}

TEST(SorKoerper, StepCountsAboveTwoHundredAreReduced) {
    TSORKoerper k;
    k.Erzeuge(300, 250);
    // 200 x 200 cells, spread over meshes of at most 32,767 triangles.
    int dreiecke = 0;
    for (TNetz* n = k.netze; n; n = n->Naechstes())
        dreiecke += n->AnzahlDreiecke();
    EXPECT_EQ(dreiecke, 2 * 200 * 200);
    // A second build replaces the mesh.
    k.Erzeuge(3, 3);
    EXPECT_EQ(k.AnzahlNetze(), 1);
    EXPECT_EQ(k.netze->AnzahlDreiecke(), 18);
}

class SorDialogTest : public DialogTest {};

TEST_F(SorDialogTest, ShowsTheClampedCountsAndStoresThemOnOk) {
    int16_t gesamt = 150, stuetz = 1, behalten = 1;
    std::string g, s;
    bool haken = false;
    onDialog("SOR_GENERIERUNG", [&](HWND d) {
        g = itemText(d, 101);
        s = itemText(d, 111);
        haken = IsDlgButtonChecked(d, 120) != 0;
        clickButton(d, 120);
        clickButton(d, IDOK);
    });
    EXPECT_EQ(app->ExecDialog(new TSORDialog(nullptr, gesamt, stuetz, behalten)), IDOK);
    EXPECT_EQ(g, "99");
    EXPECT_EQ(s, "3");
    EXPECT_TRUE(haken);
    EXPECT_EQ(gesamt, 99);
    EXPECT_EQ(stuetz, 3);
    EXPECT_EQ(behalten, 0);

    onDialog("SOR_GENERIERUNG", [&](HWND d) { clickButton(d, IDCANCEL); });
    gesamt = 20;
    EXPECT_EQ(app->ExecDialog(new TSORDialog(nullptr, gesamt, stuetz, behalten)), IDCANCEL);
    EXPECT_EQ(gesamt, 20);
}

} // namespace
