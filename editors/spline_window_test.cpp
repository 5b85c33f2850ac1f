// The speed-spline editor: its dialog, point and handle operations, hit tolerance and zoom;
// and the small parameter dialogs.

#include <algorithm>
#include <cmath>
#include <functional>

#include "editors/parameter_dialoge.h"
#include "editors/spline_window.h"
#include "model/ereignis.h"
#include "platform/kernel/resource.h"
#include "shell/ansicht_window.h"
#include "views/views_test_fixture.h"

namespace {

using platform::testing::onDialog;
using platform::testing::pixel;
using platform::testing::pump;

class SplineTest : public views_test::ViewsTest {
protected:
    // Runs the spline dialog on the spline and calls schritt with its window while it is open.
    void imDialog(const std::function<void(TAnimationssplineWindow*, HWND)>& schritt) {
        bool gelaufen = false;
        onDialog("ANIMATIONSSPLINE", [&](HWND d) {
            auto* dialog = dynamic_cast<TAnimationssplineDialog*>(HandleZuFenster(d));
            TAnimationssplineWindow* w = dialog ? dialog->Fenster : nullptr;
            EXPECT_NE(w, nullptr);
            if (w) {
                pump();
                schritt(w, d);
                gelaufen = true;
            }
            SendMessage(d, WM_COMMAND, IDOK, 0);
        });
        app->ExecDialog(new TAnimationssplineDialog(rahmen, &spline));
        EXPECT_TRUE(gelaufen);
    }
    static POINT schirm(TAnimationssplineWindow* w, double x, double y) {
        return w->EbeneZuBildschirm(TVektor2D(x, y));
    }
    static void befehl(TAnimationssplineWindow* w, HWND d, int id) {
        SendMessage(d, WM_COMMAND, static_cast<WPARAM>(id), 0);
        (void)w;
        pump();
    }
    TAnimationsspline spline;
};

TEST_F(SplineTest, ZoomFitsThePercentScale) {
    EXPECT_NEAR(TAnimationssplineWindow::PassendeZoom(284, 226, 32, 16), 284.0 / 164.0, 1e-6);
    EXPECT_NEAR(TAnimationssplineWindow::PassendeZoom(100, 400, 32, 16), 400.0 / 132.0, 1e-6);
}

TEST_F(SplineTest, TheWindowFillsTheInsideOfItsFrameAsAWindowOfTheDialog) {
    imDialog([&](TAnimationssplineWindow* w, HWND d) {
        // A group frame shows only its bevel: a window inside it would not be seen.
        EXPECT_EQ(GetParent(w->HWindow), d);
        RECT f, r;
        GetWindowRect(GetDlgItem(d, 111), &f);
        GetWindowRect(w->HWindow, &r);
        EXPECT_EQ(r.left, f.left + 2);
        EXPECT_EQ(r.top, f.top + 2);
        EXPECT_EQ(r.right, f.right - 2);
        EXPECT_EQ(r.bottom, f.bottom - 2);
        EXPECT_TRUE(IsWindowVisible(w->HWindow));
        // What it draws: white, the line from (0, 0) to (100, 100), the red axes.
        const POINT m = schirm(w, 50, 50), o = schirm(w, 0, 0);
        EXPECT_EQ(pixel(w->HWindow, 3, 3), RGB(255, 255, 255));
        EXPECT_EQ(pixel(w->HWindow, m.x, m.y), RGB(0, 0, 0));
        EXPECT_EQ(pixel(w->HWindow, o.x + 10, o.y), RGB(255, 0, 0));
    });
}

TEST_F(SplineTest, SelectInsertDeleteAndDefault) {
    imDialog([&](TAnimationssplineWindow* w, HWND d) {
        EXPECT_EQ(w->AktuellerPunkt, nullptr);
        // The window shows 0..100 %: the middle of the client area is (50, 50).
        RECT c;
        GetClientRect(w->HWindow, &c);
        POINT m = schirm(w, 50, 50);
        EXPECT_NEAR(m.x, c.right / 2, 1);
        EXPECT_NEAR(m.y, c.bottom / 2, 1);
        POINT e = schirm(w, 100, 100);
        platform::testing::click(w->HWindow, e.x + 2, e.y - 2);
        ASSERT_EQ(w->AktuellerPunkt, spline.LetzterPunkt());
        // 257 on the last point inserts before it, at the midpoint.
        befehl(w, d, 257);
        ASSERT_EQ(spline.AnzahlPunkte(), 3);
        EXPECT_EQ(spline.erster->Naechster()->position.a, 50.0);
        EXPECT_EQ(spline.erster->Naechster()->position.b, 50.0);
        // Select the new point and delete it; with two points 130 does nothing.
        POINT n = schirm(w, 50, 50);
        platform::testing::click(w->HWindow, n.x, n.y);
        ASSERT_EQ(w->AktuellerPunkt, spline.erster->Naechster());
        befehl(w, d, 130);
        EXPECT_EQ(spline.AnzahlPunkte(), 2);
        EXPECT_EQ(w->AktuellerPunkt, nullptr);
        platform::testing::click(w->HWindow, e.x, e.y);
        befehl(w, d, 130);
        EXPECT_EQ(spline.AnzahlPunkte(), 2);
        // 133 drops the selection.
        befehl(w, d, 133);
        EXPECT_EQ(w->AktuellerPunkt, nullptr);
        // A current point whose handles have length 0 pulls out its handle before.
        platform::testing::click(w->HWindow, e.x, e.y);
        POINT z = schirm(w, 100, 60);
        platform::testing::drag(w->HWindow, e, z);
        EXPECT_EQ(spline.LetzterPunkt()->position.b, 100.0);
        EXPECT_NEAR(spline.LetzterPunkt()->GetBezierpunkt(1).b, 60.0, 1.0);
        // "Default" restores the line.
        SendMessage(d, WM_COMMAND, 112, MAKELPARAM(GetDlgItem(d, 112), BN_CLICKED));
        pump();
        EXPECT_EQ(w->AktuellerPunkt, nullptr);
        EXPECT_TRUE(spline.IstStandard());
    });
}

TEST_F(SplineTest, HitToleranceIsThreeTimesTheZoomInWorldUnits) {
    imDialog([&](TAnimationssplineWindow* w, HWND) {
        const double z = w->zoom;
        ASSERT_GT(z, 1.2); // the dialog's window enlarges the percent scale
        const double t = 3.0 * z;
        TKurvenPunkt2D* p = spline.LetzterPunkt(); // at (100, 100)
        p->SetBezierpunkt(1, 90, 100);
        p->SetBezierpunkt(2, 100, 90);
        struct Fall {
            int art;
            TVektor2D ziel; // the target of that kind
            double dx, dy;  // offsets in units of the tolerance
            bool trifft;
        };
        const Fall faelle[] = {
            {1, {100.0, 100.0}, 0.99, 0, true},     {1, {100.0, 100.0}, 0, -0.99, true},
            {1, {100.0, 100.0}, -0.99, 0.99, true}, {1, {100.0, 100.0}, 1.01, 0, false},
            {1, {100.0, 100.0}, 0, -1.01, false},   {1, {100.0, 100.0}, 0.5, 1.01, false},
            {2, {90.0, 100.0}, 0.99, -0.99, true},  {2, {90.0, 100.0}, -1.01, 0, false},
            {3, {100.0, 90.0}, -0.99, 0.99, true},  {3, {100.0, 90.0}, 0, 1.01, false},
        };
        for (const Fall& f : faelle) {
            const TVektor2D m(f.ziel.a + f.dx * t, f.ziel.b + f.dy * t);
            EXPECT_EQ(w->TrefferTest(m, p, f.art) != 0, f.trifft)
                << f.art << " " << f.dx << " " << f.dy;
        }
        // A click picks the point from the same distance: beyond three pixels at this zoom.
        p->SetBezierpunkt(1, 100, 100);
        p->SetBezierpunkt(2, 100, 100);
        const POINT e = schirm(w, 100, 100);
        const int innen = static_cast<int>(std::floor(t * z)) - 1;
        ASSERT_GT(innen, 3);
        platform::testing::click(w->HWindow, e.x - innen, e.y);
        EXPECT_EQ(w->AktuellerPunkt, p);
        w->AktuellerPunkt = nullptr;
        platform::testing::click(w->HWindow, e.x - innen - 3, e.y);
        EXPECT_EQ(w->AktuellerPunkt, nullptr);
    });
}

TEST_F(SplineTest, AZeroLengthHandleKeepsItsDirectionOnTheFirstMoveAndTurnsFromTheNext) {
    imDialog([&](TAnimationssplineWindow* w, HWND d) {
        w->AktuellerPunkt = spline.LetzterPunkt();
        befehl(w, d, 257); // a fresh point at (50, 50), handles of length 0
        TKurvenPunkt2D* p = spline.erster->Naechster();
        ASSERT_EQ(p->position.a, 50.0);
        ASSERT_EQ(p->GetBezierlaenge(1), 0.0);
        ASSERT_EQ(p->GetBezierlaenge(2), 0.0);
        const TVektor2D richtung = p->richtung2;
        w->AktuellerPunkt = p;
        const POINT s = schirm(w, 50, 50);
        // A press on the current point pulls out its handle before.
        platform::testing::press(w->HWindow, s.x, s.y);
        ASSERT_EQ(w->GriffZiehen, 1);
        const POINT m1 = schirm(w, 30, 70);
        platform::testing::moveMouse(w->HWindow, m1.x, m1.y, MK_LBUTTON);
        const TVektor2D e1 = p->GetBezierpunkt(1);
        EXPECT_NEAR(e1.a, 30.0, 1.0);
        EXPECT_NEAR(e1.b, 70.0, 1.0);
        // The handle after got the length of the handle before, in its old direction.
        EXPECT_NEAR(p->GetBezierlaenge(2), p->GetBezierlaenge(1), 1e-9);
        EXPECT_EQ(p->richtung2.a * richtung.b - p->richtung2.b * richtung.a, 0.0);
        EXPECT_GT(p->richtung2.a * richtung.a + p->richtung2.b * richtung.b, 0.0);
        EXPECT_NEAR(p->griffWinkel, 3.141592653589793, 1e-12);
        // From the next move on it is turned along, pointing away from the handle before.
        const POINT m2 = schirm(w, 20, 60);
        platform::testing::moveMouse(w->HWindow, m2.x, m2.y, MK_LBUTTON);
        platform::testing::release(w->HWindow, m2.x, m2.y);
        const TVektor2D v1 = p->GetBezierpunkt(1), v2 = p->GetBezierpunkt(2);
        const double h1a = v1.a - 50, h1b = v1.b - 50, h2a = v2.a - 50, h2b = v2.b - 50;
        const double l1 = std::hypot(h1a, h1b), l2 = std::hypot(h2a, h2b);
        ASSERT_GT(l1, 1.0);
        ASSERT_GT(l2, 1.0);
        EXPECT_NEAR((h1a * h2b - h1b * h2a) / (l1 * l2), 0.0, 1e-9);
        EXPECT_NEAR((h1a * h2a + h1b * h2b) / (l1 * l2), -1.0, 1e-9);
        EXPECT_NEAR(l2, l1, 1e-6); // lengthened by as much as the handle before
    });
}

TEST_F(SplineTest, PointsNeverCoincide) {
    imDialog([&](TAnimationssplineWindow* w, HWND d) {
        SendMessage(d, WM_COMMAND, 137, 0); // handles of length, so a press moves the point
        POINT e = schirm(w, 100, 100);
        POINT o = schirm(w, 0, 0);
        w->AktuellerPunkt = spline.LetzterPunkt(); // a second click here would be a double click
        // Dragging the end onto the start is refused: the point stays short of it.
        platform::testing::press(w->HWindow, e.x, e.y);
        platform::testing::moveMouse(w->HWindow, o.x + 10, o.y - 10, MK_LBUTTON);
        platform::testing::moveMouse(w->HWindow, o.x, o.y, MK_LBUTTON);
        platform::testing::release(w->HWindow, o.x, o.y);
        const TVektor2D p = spline.LetzterPunkt()->position;
        EXPECT_FALSE(std::fabs(p.a - 100) < 1e-9 && std::fabs(p.b - 100) < 1e-9); // it moved
        EXPECT_FALSE(std::fabs(p.a) < 1e-9 && std::fabs(p.b) < 1e-9);
    });
}

TEST_F(SplineTest, SmoothUnsmoothAndHandleDrag) {
    spline.LoeschePunkte();
    spline.AddPunkt(0, 0);
    spline.AddPunkt(30, 60);
    spline.AddPunkt(100, 100);
    imDialog([&](TAnimationssplineWindow* w, HWND d) {
        befehl(w, d, 137);
        TKurvenPunkt2D* m = spline.erster->Naechster();
        const TVektor2D h1 = m->GetBezierpunkt(1), h2 = m->GetBezierpunkt(2);
        // Collinear through the point, pointing away from each other, a third of each side.
        const double kreuz = (h1.a - m->position.a) * (h2.b - m->position.b) -
                             (h1.b - m->position.b) * (h2.a - m->position.a);
        EXPECT_NEAR(kreuz, 0.0, 1e-9);
        EXPECT_NEAR(m->GetBezierlaenge(1), std::hypot(30.0, 60.0) / 3.0, 1e-9);
        EXPECT_NEAR(m->GetBezierlaenge(2), std::hypot(70.0, 40.0) / 3.0, 1e-9);
        EXPECT_NEAR(m->griffWinkel, 3.141592653589793, 1e-12);
        // Dragging the handle before with the left button turns the one after along.
        POINT p = schirm(w, m->position.a, m->position.b);
        platform::testing::click(w->HWindow, p.x, p.y);
        ASSERT_EQ(w->AktuellerPunkt, m);
        POINT g = w->EbeneZuBildschirm(h1);
        POINT ziel{g.x, g.y - 20};
        platform::testing::drag(w->HWindow, g, ziel);
        const TVektor2D n1 = m->GetBezierpunkt(1), n2 = m->GetBezierpunkt(2);
        const double k2 = (n1.a - m->position.a) * (n2.b - m->position.b) -
                          (n1.b - m->position.b) * (n2.a - m->position.a);
        EXPECT_NEAR(k2, 0.0, 1e-6 * m->GetBezierlaenge(1) * m->GetBezierlaenge(2) + 1e-9);
        EXPECT_FALSE(n1.a == h1.a && n1.b == h1.b);
        // Unsmoothing: every handle ends at its point.
        befehl(w, d, 138);
        for (TKurvenPunkt2D* q = spline.erster; q; q = q->Naechster()) {
            EXPECT_EQ(q->laenge1, 0.0);
            EXPECT_EQ(q->laenge2, 0.0);
        }
    });
}

TEST_F(SplineTest, TemplatesOfTheEditingLayer) {
    TSpline2D s;
    s.AddPunkt(0, 0);
    s.AddPunkt(10, 10);
    auto* w = new TSplineWindow(rahmen, &s);
    ASSERT_NE(app->MakeWindow(w), nullptr);
    w->AktuellerPunkt = s.erster;
    SendMessage(w->HWindow, WM_COMMAND, 273, 0);
    EXPECT_EQ(s.AnzahlPunkte(), 10);
    EXPECT_TRUE(s.geschlossen);
    EXPECT_EQ(w->AktuellerPunkt, nullptr);
    SendMessage(w->HWindow, WM_COMMAND, 275, 0);
    EXPECT_EQ(s.AnzahlPunkte(), 40);
    EXPECT_FALSE(s.geschlossen);
    // Inserting before the first point of a closed spline does nothing.
    SendMessage(w->HWindow, WM_COMMAND, 255, 0);
    EXPECT_TRUE(s.geschlossen);
    w->AktuellerPunkt = s.erster;
    SendMessage(w->HWindow, WM_COMMAND, 253, 0);
    EXPECT_EQ(s.AnzahlPunkte(), 40);
    SendMessage(w->HWindow, WM_COMMAND, 254, 0);
    EXPECT_EQ(s.AnzahlPunkte(), 41);
    DestroyWindow(w->HWindow);
    pump();
}

// --- dialogs without a caller ------------------------------------------------------------------

class ParameterTest : public views_test::ViewsTest {
protected:
    // Types the text into edit 101 and presses Ok; returns the notices shown, then Cancel.
    std::vector<std::string> versuche(TDialog* dialog, const char* vorlage, const char* text) {
        std::vector<std::string> gezeigt;
        for (const char* n : {"EINGABEFEHLER1", "FALSCHESCHRITTZAHL", "FALSCHERPARAMETER"}) {
            std::string name = n;
            onDialog(
                n,
                [&gezeigt, name](HWND d) {
                    gezeigt.push_back(name);
                    EndDialog(d, IDOK);
                },
                true);
        }
        onDialog(vorlage, [text](HWND d) {
            SetDlgItemText(d, 101, text);
            SendMessage(d, WM_COMMAND, IDOK, 0);
            if (IsWindow(d) && IsWindowVisible(d)) SendMessage(d, WM_COMMAND, IDCANCEL, 0);
        });
        app->ExecDialog(dialog);
        platform::clearModalHandlers();
        return gezeigt;
    }
};

TEST_F(ParameterTest, StepCountAndCircleValueRanges) {
    struct Fall {
        const char* text;
        const char* notiz; // nullptr: accepted
        int16_t wert;
    };
    for (Fall f :
         {Fall{"1", "FALSCHESCHRITTZAHL", 0}, Fall{"101", "FALSCHESCHRITTZAHL", 0},
          Fall{"2", nullptr, 2}, Fall{"100", nullptr, 100}, Fall{"abc", "EINGABEFEHLER1", 0},
          Fall{"", "EINGABEFEHLER1", 0}, Fall{"12xy", nullptr, 12}}) {
        int16_t schritte = 0, option = 7;
        auto n = versuche(new TRotationsParameterDialog(rahmen, &schritte, &option),
                          "ROTATIONSPARAMETER", f.text);
        if (f.notiz) {
            EXPECT_EQ(n, std::vector<std::string>{f.notiz}) << f.text;
            EXPECT_EQ(option, 7) << f.text;
        } else {
            EXPECT_TRUE(n.empty()) << f.text;
            EXPECT_EQ(schritte, f.wert);
            EXPECT_EQ(option, 0);
        }
    }
    for (Fall f :
         {Fall{"0", "FALSCHERPARAMETER", 0}, Fall{"1", nullptr, 1}, Fall{"100", nullptr, 100}}) {
        int16_t wert = -1;
        auto n = versuche(new TKreisparameterDialog(rahmen, &wert), "KREISPARAMETER", f.text);
        EXPECT_EQ(n.empty(), f.notiz == nullptr) << f.text;
        EXPECT_EQ(wert, f.notiz ? -1 : f.wert);
    }
}

TEST_F(ParameterTest, TheOlderRotationTemplateHoldsItsFramesAnglesAndPivot) {
    ASSERT_NE(rc::FindDialogTemplate(rc::GetProgramInstance(), "AP_ROTATION_ALT"), nullptr);
    std::vector<std::string> texte;
    std::vector<int> fehlend;
    onDialog("AP_ROTATION_ALT", [&](HWND d) {
        for (int id : {101, 102, 103, 111, 112, 113, 121, 122, 123, 1, 2})
            if (!GetDlgItem(d, id)) fehlend.push_back(id);
        for (HWND k = GetWindow(d, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT)) {
            char text[64] = "";
            GetWindowText(k, text, sizeof text);
            texte.push_back(text);
        }
        SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(app->ExecDialog(new TDialog(rahmen, "AP_ROTATION_ALT")), IDCANCEL);
    EXPECT_TRUE(fehlend.empty());
    for (const char* gruppe : {"Startbild", "Endbild"})
        EXPECT_NE(std::find(texte.begin(), texte.end(), gruppe), texte.end()) << gruppe;
}

TEST_F(ParameterTest, ScriptSceneShowsNoEntry) {
    char leer[1] = "";
    char* name = leer;
    std::string gezeigt;
    onDialog("SCRIPTSZENE", [&gezeigt](HWND d) {
        char text[64] = "";
        GetDlgItemText(d, 101, text, sizeof text);
        gezeigt = text;
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    app->ExecDialog(new TScriptSzeneDialog(rahmen, &name));
    EXPECT_EQ(gezeigt, "<Kein Eintrag>");
}

} // namespace
