// After every handle drag the screen equals a fresh repaint: the selection frame, the light,
// the camera and the mapping placement, each dragged by the mouse in every view, in Standard
// mode and in Pivot mode with a child that moves along. The view that was dragged in, a second
// scene view and the camera window are each compared with a full repaint of the same state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "model/kamera.h"
#include "model/lichtquelle.h"
#include "views/kamera_dienste.h"
#include "views/kamera_interaktor.h"
#include "views/licht_interaktor.h"
#include "views/mapping_interaktor.h"
#include "views/views_test_fixture.h"

namespace {

using namespace views_test;
namespace tk = platform::testing;
using tk::pump;

// What is dragged: the object kind and which of its handles.
enum class Griff {
    RahmenVerschieben,
    RahmenSkalieren,
    RahmenDrehen,
    RahmenPivot,
    LichtPosition,
    LichtReferenz,
    LichtReichweite,
    LichtWinkel,
    KameraPosition,
    KameraReferenz,
    KameraKante,
    KameraNah,
    KameraFern,
    MappingMitte,
    MappingRichtung,
};

struct Fall {
    Griff griff;
    const char* name;
    double du, dv; // the drag in view-plane units
};

const Fall kFaelle[] = {
    {Griff::RahmenVerschieben, "RahmenVerschieben", 17, -11},
    {Griff::RahmenSkalieren, "RahmenSkalieren", 15, 9},
    {Griff::RahmenDrehen, "RahmenDrehen", -10, 20},
    {Griff::RahmenPivot, "RahmenPivot", 12, 7},
    {Griff::LichtPosition, "LichtPosition", 17, -11},
    {Griff::LichtReferenz, "LichtReferenz", -9, 14},
    {Griff::LichtReichweite, "LichtReichweite", 6, 10},
    {Griff::LichtWinkel, "LichtWinkel", 5, -7},
    {Griff::KameraPosition, "KameraPosition", 17, -11},
    {Griff::KameraReferenz, "KameraReferenz", -9, 14},
    {Griff::KameraKante, "KameraKante", 4, -6},
    {Griff::KameraNah, "KameraNah", 6, 3},
    {Griff::KameraFern, "KameraFern", -5, 8},
    {Griff::MappingMitte, "MappingMitte", 17, -11},
    {Griff::MappingRichtung, "MappingRichtung", -12, 9},
};

void PrintTo(const Fall& fall, std::ostream* os) {
    *os << fall.name;
}

bool istRahmen(Griff g) {
    return g <= Griff::RahmenPivot;
}
bool istLicht(Griff g) {
    return g >= Griff::LichtPosition && g <= Griff::LichtWinkel;
}
bool istKamera(Griff g) {
    return g >= Griff::KameraPosition && g <= Griff::KameraFern;
}
bool istMapping(Griff g) {
    return g >= Griff::MappingMitte;
}

// A coordinate view that places the texture mapping of one mesh, as the mesh editor does: it
// hands the interactor its left button and moves and paints it after itself.
class TMappingFenster : public TKooWindow {
public:
    TMappingFenster(TWindowsObject* eltern, TNetz* n) : TKooWindow(eltern, 0), netz(n) {}
    ~TMappingFenster() override { delete griff; }
    void SetupWindow() override {
        TKooWindow::SetupWindow();
        griff = new TMappingInteractor(netz, this);
    }
    void Paint(HDC dc, PAINTSTRUCT& ps) override {
        TKooWindow::Paint(dc, ps);
        if (griff) griff->PaintClipped(dc, ps);
    }
    void WMLButtonDown(RTMessage msg) override {
        TKooWindow::WMLButtonDown(msg);
        if (griff) griff->WMLButtonDown(msg);
    }
    void WMMouseMove(RTMessage msg) override {
        TKooWindow::WMMouseMove(msg);
        if (griff) griff->WMMouseMove(msg);
    }
    void WMLButtonUp(RTMessage msg) override {
        TKooWindow::WMLButtonUp(msg);
        if (griff) griff->WMLButtonUp(msg);
    }

    TNetz* netz;
    TMappingInteractor* griff = nullptr;
};

// Standard mode, Pivot mode with a child of the dragged object, and the oblique 3D look.
enum class Modus { Standard, Pivot, Schraeg };

using Parameter = std::tuple<Fall, int16_t, Modus>;

class ZiehenNeuzeichnenTest : public ViewsTest, public ::testing::WithParamInterface<Parameter> {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        KameraDiensteAnmelden();
        const auto& [fall, ansicht, modus] = GetParam();
        const bool pivot = modus == Modus::Pivot;
        if (pivot) einstellungen->Markierungsweise = CM_MARKIERUNG_PIVOT;
        f = neueSzene();
        ASSERT_NE(f, nullptr);
        szene = f->szene;
        kiste = quader(TVektor(-70, -50, -40), TVektor(-30, -10, 0), "Kiste");

        licht = static_cast<TLichtquelle*>(szene->lichter);
        ASSERT_EQ(licht->GetTyp(), kTypLicht);
        licht->SetLichtposition(40.5, 30.5, 40.5);
        licht->SetReferenzvektor(TVektor(30, 20, 25));
        licht->reichweiteAktiv = 1;
        licht->reichweite = 30;
        licht->spot = 1;
        licht->leuchtwinkel = M_PI / 8;

        TKamera& k = szene->kamera;
        k.SetKameraposition(-80.5, 60.5, 70.5);
        k.SetReferenzvektor(TVektor(50, -20, -40));
        k.SetBildwinkel(60);
        k.schaerfentiefe = 1;
        k.nahGrenze = 20;
        k.fernGrenze = 45;

        if (pivot) {
            // A child of the dragged object, away from every handle, moves along with it.
            TNetzKoerper* kind = quader(TVektor(60, -60, -70), TVektor(80, -40, -50), "Kind");
            TKoerper* eltern = istLicht(fall.griff)    ? static_cast<TKoerper*>(licht)
                               : istKamera(fall.griff) ? static_cast<TKoerper*>(&k)
                                                       : kiste;
            ASSERT_EQ(Hierarchie::Verknuepfe(&eltern->hierarchie, &kind->hierarchie), 1);
        }

        if (istMapping(fall.griff)) {
            auto* m = new TMappingFenster(rahmen, kiste->netze);
            ASSERT_TRUE(app->MakeWindow(m));
            pump();
            abbild = m;
        } else {
            abbild = f;
        }
        ansichtWaehlen(abbild, ansicht);

        // A second scene view in another view, and the camera window.
        g = weiteresFenster();
        ASSERT_NE(g, nullptr);
        ansichtWaehlen(g, ansicht % 3 + 1);
        SendMessage(rahmen->HWindow, WM_COMMAND, CM_KAMERAFENSTER, 0);
        pump();
        ASSERT_NE(rahmen->Kamerafenster, nullptr);
        SendMessage(rahmen->ClientWnd->HWindow, WM_MDIACTIVATE, abbild->HWindow, 0);
        pump();
        // Every view takes over the lights and the camera as set above.
        for (TSzenenWindow* w : {f, g}) {
            SendMessage(w->HWindow, WMU_LICHTER_NEU, 0, 0);
            SendMessage(w->HWindow, WMU_KAMERA_GEAENDERT, 0, reinterpret_cast<LPARAM>(&k));
        }
        SendMessage(rahmen->Kamerafenster->HWindow, WMU_KAMERA_GEAENDERT, 0,
                    reinterpret_cast<LPARAM>(&k));
        if (modus == Modus::Schraeg)
            for (TKooWindow* w : {abbild, static_cast<TKooWindow*>(g)})
                SendMessage(w->HWindow, WM_COMMAND, 120, 0);
        pump();
    }

    void ansichtWaehlen(TKooWindow* w, int16_t ansicht) {
        RECT r, c;
        GetWindowRect(w->HWindow, &r);
        GetClientRect(w->HWindow, &c);
        MoveWindow(w->HWindow, 0, 0, 400 + (r.right - r.left) - c.right,
                   300 + (r.bottom - r.top) - c.bottom, TRUE);
        pump();
        SendMessage(w->HWindow, WM_COMMAND, static_cast<WPARAM>(101 + ansicht), 0);
        SendMessage(w->HWindow, WMU_URSPRUNG, 0, 0);
        pump();
    }

    POINT schirm(const TVektor2D& p) const { return abbild->EbeneZuBildschirm(p); }

    // Opens the handle as the user does and gives the view-plane point the drag starts at.
    bool oeffne(Griff griff, TVektor2D& start) {
        if (istRahmen(griff)) {
            const TVektor2D mitte = f->RaumZuEbene(kiste->GetMitte());
            const POINT p = schirm(TVektor2D(mitte.a - 8, mitte.b + 5));
            tk::click(f->HWindow, p.x, p.y);
            TMarkierungsInteractor* r = f->markierungsRahmen;
            if (!r) return false;
            switch (griff) {
            case Griff::RahmenVerschieben:
                start = TVektor2D(mitte.a + 8, mitte.b + 6);
                break;
            case Griff::RahmenDrehen:
                // The tool window opens on a right click inside and switches to rotation.
                tk::click(f->HWindow, p.x, p.y, tk::Button::Right);
                if (!r->GetWerkzeugfenster()) return false;
                r->Befehl(245);
                pump();
                start = r->griffe[0];
                break;
            case Griff::RahmenSkalieren:
                start = r->griffe[0];
                break;
            default:
                start = r->PivotEbene();
                break;
            }
            return true;
        }
        if (istLicht(griff)) {
            auto* l = dynamic_cast<TLichtInteractor*>(f->lichtInteraktoren.at(0));
            if (!l) return false;
            const POINT p = schirm(l->Position());
            tk::doubleClick(f->HWindow, p.x, p.y);
            l = dynamic_cast<TLichtInteractor*>(f->lichtInteraktoren.at(0));
            if (!l || !l->IstAktiv()) return false;
            start = griff == Griff::LichtPosition     ? l->Position()
                    : griff == Griff::LichtReferenz   ? l->Referenzpunkt()
                    : griff == Griff::LichtReichweite ? l->Reichweitenpunkt()
                                                      : l->Winkelpunkt(1);
            return true;
        }
        if (istKamera(griff)) {
            auto* k = dynamic_cast<TKameraInteract*>(f->kameraInteraktor);
            if (!k) return false;
            const POINT p = schirm(k->Kamerapunkt());
            tk::doubleClick(f->HWindow, p.x, p.y);
            if (!k->IstAktiv()) return false;
            start = griff == Griff::KameraPosition   ? k->Kamerapunkt()
                    : griff == Griff::KameraReferenz ? k->Referenzpunkt()
                    : griff == Griff::KameraKante    ? k->Kantenpunkt(1)
                    : griff == Griff::KameraNah      ? k->Nahpunkt()
                                                     : k->Fernpunkt();
            return true;
        }
        auto* m = static_cast<TMappingFenster*>(abbild)->griff;
        start = griff == Griff::MappingMitte ? m->Mitte() : m->Griff();
        return true;
    }

    // Pixels of the window that a full repaint of the same state changes.
    static int veraltet(HWND fenster) {
        const tk::Image vorher = tk::capture(fenster);
        InvalidateRect(fenster, nullptr, TRUE);
        pump();
        return tk::differingPixels(vorher, tk::capture(fenster));
    }

    void pruefeAlleFenster(const char* wann) {
        EXPECT_EQ(veraltet(abbild->HWindow), 0) << wann << ": the view dragged in";
        EXPECT_EQ(veraltet(g->HWindow), 0) << wann << ": the other scene view";
        EXPECT_EQ(veraltet(rahmen->Kamerafenster->HWindow), 0) << wann << ": the camera window";
    }

    TSzenenWindow* f = nullptr;
    TSzenenWindow* g = nullptr;
    TKooWindow* abbild = nullptr;
    TSzene* szene = nullptr;
    TNetzKoerper* kiste = nullptr;
    TLichtquelle* licht = nullptr;
};

TEST_P(ZiehenNeuzeichnenTest, AfterTheDragEveryViewEqualsAFreshRepaint) {
    const auto& [fall, ansicht, modus] = GetParam();
    TVektor2D start;
    ASSERT_TRUE(oeffne(fall.griff, start));
    pruefeAlleFenster("opened");
    const tk::Image offen = tk::capture(abbild->HWindow);
    const TVektor2D ziel(start.a + fall.du, start.b + fall.dv);
    tk::drag(abbild->HWindow, schirm(start), schirm(ziel), 3);
    // The mapping figure shows in the XY view only.
    if (!istMapping(fall.griff) || ansicht == xyMode) {
        EXPECT_GT(tk::differingPixels(offen, tk::capture(abbild->HWindow)), 0) << "no drag";
    }
    pruefeAlleFenster("dragged");
    // Ending the edit leaves the plain symbol.
    if (istLicht(fall.griff) || istKamera(fall.griff)) {
        SendMessage(f->HWindow, WMU_EDITS_BEENDEN, 0, 0);
        pump();
        pruefeAlleFenster("ended");
    }
}

std::string name(const ::testing::TestParamInfo<Parameter>& info) {
    const auto& [fall, ansicht, modus] = info.param;
    static const char* const ansichten[] = {"", "XY", "YZ", "XZ"};
    static const char* const modi[] = {"Standard", "Pivot", "Schraeg"};
    return std::string(fall.name) + ansichten[ansicht] + modi[static_cast<int>(modus)];
}

INSTANTIATE_TEST_SUITE_P(
    JederGriff, ZiehenNeuzeichnenTest,
    ::testing::Combine(::testing::ValuesIn(kFaelle), ::testing::Values(xyMode, yzMode, xzMode),
                       ::testing::Values(Modus::Standard, Modus::Pivot, Modus::Schraeg)),
    name);

} // namespace
