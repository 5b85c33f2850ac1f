// The light and camera handles: activation, every drag with its model fields and status
// texts, recording through the script window, and what the other views and the camera window
// receive.
#include <gtest/gtest.h>

#include <cmath>

#include "model/kamera.h"
#include "model/lichtquelle.h"
#include "shell/speedbar.h"
#include "shell/statuszeile.h"
#include "views/griff_hilfen.h"
#include "views/kamera_dialog.h"
#include "views/kamera_dienste.h"
#include "views/kamera_interaktor.h"
#include "views/licht_interaktor.h"
#include "views/views_test_fixture.h"

namespace {

using namespace views_test;
using platform::testing::MessageLog;
using platform::testing::pump;
namespace tk = platform::testing;

TVektor2D V(double u, double v) {
    return TVektor2D(u, v);
}

class GriffTest : public SzenenFensterTest {
protected:
    void SetUp() override {
        SzenenFensterTest::SetUp();
        licht = static_cast<TLichtquelle*>(szene->lichter);
        ASSERT_EQ(licht->GetTyp(), kTypLicht);
        licht->SetLichtposition(20.5, 9.5, 0);
        licht->SetReferenzvektor(TVektor(40, 0, 0));
        licht->reichweite = 30;
        SendMessage(f->HWindow, WMU_LICHTER_NEU, 0, 0);
        pump();
        rahmen->Geaendert = 0;
    }
    TLichtInteractor* lichtGriff() {
        return f->lichtInteraktoren.empty()
                   ? nullptr
                   : dynamic_cast<TLichtInteractor*>(f->lichtInteraktoren[0]);
    }
    POINT schirm(const TVektor2D& p) { return f->EbeneZuBildschirm(p); }
    // A press at the point; a click in the corner first keeps two presses on one spot from
    // making a double click.
    void druecke(POINT a) {
        tk::click(f->HWindow, 1, 1);
        tk::press(f->HWindow, a.x, a.y);
    }
    void ziehe(const TVektor2D& von, const TVektor2D& bis, bool ueberMitte = true) {
        const POINT a = schirm(von), b = schirm(bis);
        druecke(a);
        if (ueberMitte) tk::moveMouse(f->HWindow, (a.x + b.x) / 2, (a.y + b.y) / 2, MK_LBUTTON);
        tk::moveMouse(f->HWindow, b.x, b.y, MK_LBUTTON);
        tk::release(f->HWindow, b.x, b.y);
        pump();
    }
    std::string status() const { return rahmen->Statuszeile->Text; }
    void oeffneLicht() {
        const POINT s = schirm(V(20.5, 9.5));
        tk::doubleClick(f->HWindow, s.x, s.y);
        pump();
    }

    TLichtquelle* licht = nullptr;
};

TEST_F(GriffTest, ADoubleClickOpensTheLightToolWindowAndAPositionDragMovesTheLight) {
    TSzenenWindow* g = weiteresFenster();
    SendMessage(rahmen->ClientWnd->HWindow, WM_MDIACTIVATE, f->HWindow, 0);
    pump();
    MessageLog log({g->HWindow});
    oeffneLicht();
    TLichtInteractor* i = lichtGriff();
    ASSERT_NE(i, nullptr);
    ASSERT_TRUE(i->IstAktiv());
    ASSERT_NE(i->GetWerkzeugfenster(), nullptr);
    EXPECT_TRUE(IsWindowVisible(i->GetWerkzeugfenster()->HWindow));

    ziehe(V(20.5, 9.5), V(30.5, 3.5));
    EXPECT_NEAR(licht->GetLichtposition().a, 30.5, 1e-9);
    EXPECT_NEAR(licht->GetLichtposition().b, 3.5, 1e-9);
    EXPECT_NEAR(licht->GetLichtposition().c, 0, 1e-9);
    EXPECT_EQ(status(), "Lichtquellenposition: +0031 : +0004 : +0000");
    EXPECT_EQ(rahmen->Geaendert, 1);
    EXPECT_GT(log.count(WMU_LICHTER_NEU, g->HWindow), 0);
    EXPECT_EQ(i->griff, 0);

    // Hover hints over the handles.
    const POINT r = schirm(i->Referenzpunkt());
    f->lupenCursor = 0;
    tk::moveMouse(f->HWindow, r.x, r.y);
    EXPECT_EQ(status(), "Position des Referenzpunktes bestimmen");
    f->lupenCursor = 0;
    const POINT w = schirm(i->Reichweitenpunkt());
    tk::moveMouse(f->HWindow, w.x, w.y); // shown though the range limit is off
    EXPECT_EQ(status(), "Reichweite des Spotes bestimmen");

    i->Befehl(166);
    pump();
    EXPECT_FALSE(i->IstAktiv());
    EXPECT_EQ(i->GetWerkzeugfenster(), nullptr);
}

TEST_F(GriffTest, ReferenceRangeAndAngleDragsSetTheLightAndSnapBackOntoTheAim) {
    licht->reichweiteAktiv = 1;
    licht->spot = 1;
    licht->leuchtwinkel = M_PI / 6;
    oeffneLicht();
    TLichtInteractor* i = lichtGriff();
    ASSERT_TRUE(i && i->IstAktiv());

    // A range drag off the aim sets the distance from the light, then snaps onto the line.
    ziehe(V(50.5, 9.5), V(50.5, 49.5));
    EXPECT_NEAR(licht->reichweite, 50, 1e-9);
    EXPECT_EQ(status(), "Reichweite: +0050");
    EXPECT_NEAR(i->reichweitenVektor.a, 50, 1e-9);
    EXPECT_NEAR(i->reichweitenVektor.b, 0, 1e-9);

    // Angle points: onto the aim gives 0, to the far side pi, the light point itself (a zero
    // side) leaves the angle as it was.
    struct Fall {
        TVektor2D ziel;
        double winkel;
        const char* text;
    } const faelle[] = {
        {V(40.5, 9.5), 0.0, "Leuchtwinkel: +0000 Grad"},
        {V(0.5, 9.5), M_PI, "Leuchtwinkel: +0360 Grad"},
        {V(20.5, 9.5), M_PI / 6, "Leuchtwinkel: +0060 Grad"},
    };
    for (int welcher = 1; welcher <= 2; ++welcher)
        for (const Fall& fall : faelle) {
            licht->leuchtwinkel = M_PI / 6;
            ziehe(i->Winkelpunkt(welcher), fall.ziel, false);
            EXPECT_FALSE(std::isnan(licht->leuchtwinkel));
            EXPECT_NEAR(licht->leuchtwinkel, fall.winkel, 1e-6) << fall.text;
            EXPECT_EQ(status(), fall.text);
        }

    // The reference point (60.5, 9.5) dragged up by 40: the aim turns, the position stays,
    // the range point goes onto the new aim at its length.
    ziehe(V(60.5, 9.5), V(60.5, 49.5));
    EXPECT_NEAR(licht->GetLichtposition().a, 20.5, 1e-9);
    const TVektor r = licht->GetReferenzvektor();
    EXPECT_NEAR(r.a, 40, 1e-6);
    EXPECT_NEAR(r.b, 40, 1e-6);
    char text[64];
    const TVektor rp = licht->GetLichtposition() + r;
    std::snprintf(text, sizeof text, "Referenzpunkt: %+4.4d : %+4.4d : +0000",
                  static_cast<int>(rp.a + 0.5), static_cast<int>(rp.b + 0.5));
    EXPECT_EQ(status(), text);
    EXPECT_NEAR(i->reichweitenVektor.a, 50 / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(i->reichweitenVektor.b, 50 / std::sqrt(2.0), 1e-6);

    // Spot off: the angle points are gone for the press.
    i->Befehl(170);
    EXPECT_EQ(licht->spot, 0);
    const POINT w = schirm(i->Winkelpunkt(1));
    druecke(w);
    EXPECT_EQ(i->griff, 0);
    tk::release(f->HWindow, w.x, w.y);
}

TEST_F(GriffTest, ScriptRecordingTakesDragsAndARefusalRestoresLightAndDescendants) {
    TNetzKoerper* kind = quader(TVektor(0, 0, 0), TVektor(4, 4, 4), "Kind");
    ASSERT_EQ(Hierarchie::Verknuepfe(&licht->hierarchie, &kind->hierarchie), 1);
    einstellungen->Markierungsweise = CM_MARKIERUNG_PIVOT;
    oeffneLicht();
    TLichtInteractor* i = lichtGriff();
    ASSERT_TRUE(i && i->IstAktiv());

    static TVektor aufgezeichnet;
    static int antwort = 1;
    aufzeichnung.translation = [](TWindowsObject*, TKoerper*, const TVektor& v) {
        aufgezeichnet = v;
        return antwort;
    };
    aufzeichnung.rotation = [](TWindowsObject*, TKoerper*, const TVektor& w) {
        aufgezeichnet = w;
        return antwort;
    };
    offenesScriptfenster = rahmen;

    // A quarter turn clockwise about the light in the XY view: -pi/2 about z.
    ziehe(V(60.5, 9.5), V(20.5, -30.5));
    EXPECT_NEAR(aufgezeichnet.c, -M_PI / 2, 1e-6);
    EXPECT_EQ(aufgezeichnet.a, 0);

    ziehe(V(20.5, 9.5), V(25.5, 19.5));
    EXPECT_NEAR(aufgezeichnet.a, 5, 1e-9);
    EXPECT_NEAR(aufgezeichnet.b, 10, 1e-9);

    // Refused: the light and its child go back to where they were at the press.
    const TVektor vorher = licht->GetLichtposition(), kindVorher = kind->GetMitte();
    antwort = 0;
    ziehe(V(25.5, 19.5), V(45.5, 19.5));
    EXPECT_NEAR(licht->GetLichtposition().a, vorher.a, 1e-9);
    EXPECT_NEAR(kind->GetMitte().a, kindVorher.a, 1e-9);
    antwort = 1;
    offenesScriptfenster = nullptr;
}

TEST_F(GriffTest, TheToolWindowCommandsFollowAndEditingEndsOnDeactivation) {
    oeffneLicht();
    TLichtInteractor* i = lichtGriff();
    ASSERT_TRUE(i && i->IstAktiv());
    MessageLog log({i->GetWerkzeugfenster()->HWindow});
    i->Befehl(172);
    EXPECT_EQ(licht->reichweiteAktiv, 1);
    EXPECT_EQ(log.count(WM_COMMAND), 1);
    // Another view taking over ends this edit.
    TSzenenWindow* g = weiteresFenster();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(i->IstAktiv());
}

// ---- Camera ---------------------------------------------------------------------------------

class KameraGriffTest : public GriffTest {
protected:
    void SetUp() override {
        GriffTest::SetUp();
        KameraDiensteAnmelden();
        szene->kamera.SetKameraposition(-49.5, 0.5, 0);
        szene->kamera.SetReferenzvektor(TVektor(60, 0, 0));
        szene->kamera.SetBildwinkel(60);
        szene->kamera.schaerfentiefe = 1;
        szene->kamera.nahGrenze = 20;
        szene->kamera.fernGrenze = 40;
        delete f->kameraInteraktor;
        f->kameraInteraktor = NeuerKameraInteract(&szene->kamera, f);
        k = static_cast<TKameraInteract*>(f->kameraInteraktor);
        f->Neuzeichnen();
        pump();
    }
    void oeffneKamera() {
        const POINT s = schirm(V(-49.5, 0.5));
        tk::doubleClick(f->HWindow, s.x, s.y);
        pump();
    }
    TKameraInteract* k = nullptr;
};

TEST_F(KameraGriffTest, CameraDragsChangeTheCameraAndTheOtherViewsAndCameraWindowFollow) {
    TSzenenWindow* g = weiteresFenster();
    SendMessage(rahmen->ClientWnd->HWindow, WM_MDIACTIVATE, f->HWindow, 0);
    pump();
    MessageLog log;
    oeffneKamera();
    ASSERT_TRUE(k->IstAktiv());
    EXPECT_GT(log.count(WMU_KAMERA_SCHNELL, g->HWindow), 0);
    TKamera& c = szene->kamera;

    ziehe(V(-49.5, 0.5), V(-39.5, 10.5));
    EXPECT_NEAR(c.GetKameraposition().a, -39.5, 1e-9);
    EXPECT_NEAR(c.GetKameraposition().b, 10.5, 1e-9);
    EXPECT_EQ(status(), "Kameraposition: -0039 : +0011 : +0000");
    EXPECT_GT(log.count(WMU_KAMERA_GEAENDERT, g->HWindow), 0);
    EXPECT_EQ(rahmen->Geaendert, 1);

    // Near limit dragged sideways: the distance counts, the release puts it on the line.
    ziehe(V(-19.5, 10.5), V(-29.5, 30.5));
    EXPECT_NEAR(c.nahGrenze, std::sqrt(500.0), 1e-9);
    EXPECT_EQ(status(), "Minimale Schärfentiefe: +0022");
    EXPECT_NEAR(k->nahVersatz.b, 0, 1e-9);
    EXPECT_NEAR(k->nahVersatz.a, std::sqrt(500.0), 1e-9);
    // Past the far limit: refused.
    const POINT n = schirm(k->Nahpunkt());
    const POINT ziel = schirm(V(5.5, 10.5));
    druecke(n);
    EXPECT_EQ(k->griff, 3);
    tk::moveMouse(f->HWindow, ziel.x, ziel.y, MK_LBUTTON);
    tk::release(f->HWindow, ziel.x, ziel.y);
    EXPECT_NEAR(c.nahGrenze, std::sqrt(500.0), 1e-9);
    EXPECT_EQ(status(), "Minimale Schärfentiefe: +0022");

    // An edge 20 degrees off the line sets a picture angle of about 40; beyond a right angle
    // nothing changes.
    const double w = 20.0 / 180.0 * M_PI;
    ziehe(k->Kantenpunkt(1), V(-39.5 + 30 * std::cos(w), 10.5 + 30 * std::sin(w)));
    EXPECT_NEAR(c.GetBildwinkel(), 40, 2);
    char text[64];
    std::snprintf(text, sizeof text, "Bildwinkel: %+4.4d Grad",
                  static_cast<int>(c.GetBildwinkel() + 0.5));
    EXPECT_EQ(status(), text);
    const double vorher = c.GetBildwinkel();
    ziehe(k->Kantenpunkt(2), V(-59.5, 30.5), false);
    EXPECT_EQ(c.GetBildwinkel(), vorher);

    log.clear();
    k->Befehl(166);
    EXPECT_FALSE(k->IstAktiv());
    EXPECT_GT(log.count(WMU_KAMERA_EDIT_ENDE, g->HWindow), 0);
}

TEST_F(KameraGriffTest, TheCameraWindowRedrawsOnEveryStep) {
    SendMessage(rahmen->HWindow, WM_COMMAND, CM_KAMERAFENSTER, 0);
    pump();
    ASSERT_NE(rahmen->Kamerafenster, nullptr);
    SendMessage(rahmen->ClientWnd->HWindow, WM_MDIACTIVATE, f->HWindow, 0);
    pump();
    MessageLog log({rahmen->Kamerafenster->HWindow});
    oeffneKamera();
    ziehe(V(10.5, 0.5), V(10.5, 30.5)); // the reference point
    EXPECT_GT(log.count(WMU_KAMERA_GEAENDERT), 0);
    EXPECT_GT(log.count(WMU_KAMERA_SCHNELL), 0);
}

TEST_F(KameraGriffTest, ARefusedRecordingRestoresTheCameraFromAPlainCopy) {
    oeffneKamera();
    ASSERT_TRUE(k->IstAktiv());
    static TVektor aufgezeichnet;
    aufzeichnung.rotation = [](TWindowsObject*, TKoerper*, const TVektor& w) {
        aufgezeichnet = w;
        return 0;
    };
    offenesScriptfenster = rahmen;
    const TVektor r0 = szene->kamera.GetReferenzvektor();
    // A small clockwise turn: recorded as a small negative angle, refused, undone.
    ziehe(V(10.5, 0.5), V(10.5, -5.5));
    EXPECT_LT(aufgezeichnet.c, 0);
    EXPECT_GT(aufgezeichnet.c, -0.2);
    EXPECT_NEAR(szene->kamera.GetReferenzvektor().a, r0.a, 1e-9);
    EXPECT_NEAR(szene->kamera.GetReferenzvektor().b, r0.b, 1e-9);
    ASSERT_NE(k->sicherung, nullptr);
    EXPECT_EQ(k->sicherung->hierarchie.kinder, nullptr);
    EXPECT_EQ(k->sicherung->ereignisse, nullptr);
    offenesScriptfenster = nullptr;
}

TEST(GriffHilfen, StatusNumbersAndAnglesStayFinite) {
    EXPECT_EQ(griffe::StatusZahl(2.4), 2);
    EXPECT_EQ(griffe::StatusZahl(-3.7), -3);
    EXPECT_EQ(griffe::StatusZahl(1e300), 2147483647);
    EXPECT_EQ(griffe::StatusZahl(NAN), 0);
    EXPECT_NEAR(griffe::DrehWinkel(1.5 * M_PI), -0.5 * M_PI, 1e-12);
    EXPECT_NEAR(griffe::DrehWinkel(M_PI), M_PI, 1e-12);
    double w = -1;
    EXPECT_FALSE(griffe::WinkelAmScheitel(V(1, 0), V(0, 0), V(1, 0), w));
    // A cosine a hair beyond 1 from rounding still gives 0.
    EXPECT_TRUE(griffe::WinkelAmScheitel(V(1e-17, 0), V(3, 0), V(3, 0), w));
    EXPECT_EQ(w, 0);
}

} // namespace

namespace {

using KameraDialogTest = views_test::ViewsTest;

// An OK of the camera dialog writes only what was typed: the rest keeps its exact value.
TEST_F(KameraDialogTest, OkWritesOnlyTheFieldsWhoseTextChanged) {
    TKamera kamera;
    kamera.SetKameraposition(1.234567, 2.345678, 3.456789);
    kamera.SetReferenzvektor(TVektor(10.111, -5.555, 0.333));
    kamera.SetBildwinkel(41.3);
    const TVektor p0 = kamera.GetKameraposition();
    const TVektor z0 = p0 + kamera.GetReferenzvektor();
    platform::testing::onDialog("KAMERAPARAMETER",
                                [](HWND d) { SendMessage(d, WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(app->ExecDialog(new TKameraDialog(rahmen, "KAMERAPARAMETER", &kamera)), IDOK);
    EXPECT_EQ(kamera.GetKameraposition().a, p0.a);
    EXPECT_EQ(kamera.GetBildwinkel(), 41.3);

    platform::testing::onDialog("KAMERAPARAMETER", [](HWND d) {
        SetDlgItemText(d, 102, "20");
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    app->ExecDialog(new TKameraDialog(rahmen, "KAMERAPARAMETER", &kamera));
    EXPECT_EQ(kamera.GetKameraposition().a, p0.a);
    EXPECT_DOUBLE_EQ(kamera.GetKameraposition().b, 20.0);
    const TVektor z = kamera.GetKameraposition() + kamera.GetReferenzvektor();
    EXPECT_NEAR(z.a, z0.a, 1e-9); // still aimed at the same point
    EXPECT_NEAR(z.b, z0.b, 1e-9);
    EXPECT_EQ(kamera.GetBildwinkel(), 41.3);
}

} // namespace
