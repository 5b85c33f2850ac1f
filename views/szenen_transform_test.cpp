// Typed and dragged transforms of the scene window: axes per view, the parsing of the typed
// values, the scaling about the selection's centre and the key-frame recording.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "views/views_test_fixture.h"

namespace {

using namespace views_test;
using platform::testing::pump;

// Gives every test a fresh scene window. A failed assertion in SetUp keeps the test body from
// running with a null f.
class TransformTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        f = neueSzene();
        ASSERT_NE(f, nullptr);
    }
    // Adds to the selection: the first test calls it twice and then expects both bodies to be
    // scaled together.
    void waehle(TKoerper* k) {
        SendMessage(f->HWindow, WMU_KOERPER_WAEHLEN, 0, reinterpret_cast<LPARAM>(k));
    }
    // Measures by the bounding box, so a rotation shows up as exchanged extents.
    static TVektor mitte(TKoerper* k) {
        TVektor a, b;
        k->GetGrenzen(a, b);
        return 0.5 * (a + b);
    }
    static TVektor groesse(TKoerper* k) {
        TVektor a, b;
        k->GetGrenzen(a, b);
        return b - a;
    }
    TSzenenWindow* f = nullptr;
};

TEST_F(TransformTest, TypedScaleScalesEachBodyAboutTheCentreOfTheSelection) {
    TKoerper* a = quader(TVektor(-1, -1, -1), TVektor(1, 1, 1), "A");
    TKoerper* b = quader(TVektor(9, -1, -1), TVektor(11, 1, 1), "B");
    waehle(a);
    waehle(b);
    // Scaling by 1 in each view must leave everything in place, or the numbers checked below would
    // be off.
    for (WPARAM ansicht : {103, 104, 102}) {
        SendMessage(f->HWindow, WM_COMMAND, ansicht, 0);
        // The answer has to be set up before the command, since SendMessage returns only after the
        // dialog has closed.
        antworteEingabe("1 1 1");
        SendMessage(f->HWindow, WM_COMMAND, 112, 0);
    }
    antworteEingabe("2.0 2.0 2.0");
    SendMessage(f->HWindow, WM_COMMAND, 112, 0);
    // The common box runs from -1 to 11, so its centre is 5. Doubling the distances from it takes
    // the centres from 0 to -5 and from 10 to 15.
    EXPECT_NEAR(mitte(a).a, -5, 1e-9);
    EXPECT_NEAR(mitte(b).a, 15, 1e-9);
    EXPECT_NEAR(groesse(a).b, 4, 1e-9);
    EXPECT_EQ(rahmen->Geaendert, 1);
    // The frame was set anew around the result.
    ASSERT_NE(f->markierungsRahmen, nullptr);
    // Body A is now 4 wide around -5, so its lower edge lies at -5 - 2 = -7.
    EXPECT_NEAR(f->markierungsRahmen->rahmenMin.a, -7, 1e-9);
}

TEST_F(TransformTest, TypedValuesAreReadWholeFiniteAndInRange) {
    TKoerper* a = quader(TVektor(-1, -1, -1), TVektor(1, 1, 1), "A");
    waehle(a);
    beantworteMeldungen(IDOK);
    struct Fall {
        WPARAM befehl;
        const char* text;
        const char* meldung;
    };
    // "2 0 1" is the one case that parses completely; it fails only at the check of the factors,
    // hence its different message. The others stop in the parser: too few numbers, trailing text,
    // wrong separators, or values that are not finite or out of range.
    const Fall faelle[] = {
        {112, "2", "Fehlerhafte Eingabe!"},
        {112, "2 0 1", "Faktoren müssen größer als 0 sein!"},
        {112, "2 2 2 x", "Fehlerhafte Eingabe!"},
        {112, "2,2,2", "Fehlerhafte Eingabe!"},
        {110, "1 inf 0", "Fehlerhafte Eingabe!"},
        {110, "1 1e400 0", "Fehlerhafte Eingabe!"},
        {110, "abc", "Fehlerhafte Eingabe!"},
        {111, "90grad", "Fehlerhafte Eingabe!"},
        {111, "nan", "Fehlerhafte Eingabe!"},
    };
    for (const Fall& fall : faelle) {
        meldungen.clear();
        antworteEingabe(fall.text);
        SendMessage(f->HWindow, WM_COMMAND, fall.befehl, 0);
        ASSERT_EQ(meldungen.size(), 1u) << fall.text;
        EXPECT_EQ(meldungen[0], fall.meldung) << fall.text;
    }
    // One body is used for all cases, so a single refused input that still had an effect would
    // show here.
    EXPECT_NEAR(mitte(a).a, 0, 1e-12);
    EXPECT_NEAR(groesse(a).a, 2, 1e-12);
    EXPECT_EQ(rahmen->Geaendert, 0);
    // Cancel does nothing either.
    meldungen.clear();
    antworteEingabe("5 5 5", false);
    SendMessage(f->HWindow, WM_COMMAND, 110, 0);
    EXPECT_TRUE(meldungen.empty());
    EXPECT_NEAR(mitte(a).a, 0, 1e-12);
    // Blanks around the numbers, signs and exponents are accepted; 3e1 arrives as 30 in z.
    antworteEingabe("  1.5 -2 3e1  ");
    SendMessage(f->HWindow, WM_COMMAND, 110, 0);
    EXPECT_NEAR(mitte(a).a, 1.5, 1e-12);
    EXPECT_NEAR(mitte(a).c, 30, 1e-12);
}

TEST_F(TransformTest, TypedRotationInTheSideViewTurnsAboutMinusXAndRecordsTheSameAngles) {
    TKoerper* a = quader(TVektor(-1, 0, -1), TVektor(1, 10, 1), "A");
    waehle(a);
    SendMessage(f->HWindow, WM_COMMAND, 103, 0);
    antworteEingabe("90");
    SendMessage(f->HWindow, WM_COMMAND, 111, 0);
    // Rotated by -90 degrees about x through (0, 5, 0): y runs along z now.
    EXPECT_NEAR(groesse(a).c, 10, 1e-5);
    // The tolerance is wider than elsewhere because the typed angle is rounded to float.
    EXPECT_NEAR(groesse(a).b, 2, 1e-5);
    EXPECT_NEAR(mitte(a).b, 5, 1e-5);
    // Static storage lets the lambda use the vector without capturing it; clear() drops entries
    // left by an earlier run in the same process.
    static std::vector<TVektor> aufgezeichnet;
    aufgezeichnet.clear();
    aufzeichnung.rotation = [](TWindowsObject*, TKoerper*, const TVektor& w) {
        aufgezeichnet.push_back(w);
        return 0; // refused: the body stays
    };
    // An open script window sends the command down the recording path. It is reset right after the
    // command.
    offenesScriptfenster = rahmen;
    const TVektor vorher = groesse(a);
    antworteEingabe("90");
    SendMessage(f->HWindow, WM_COMMAND, 111, 0);
    offenesScriptfenster = nullptr;
    ASSERT_EQ(aufgezeichnet.size(), 1u);
    // The recorder gets the angle in radians with the sign of the side view, the same vector the
    // body would be turned by.
    EXPECT_NEAR(aufgezeichnet[0].a, -M_PI / 2, 1e-6);
    EXPECT_EQ(aufgezeichnet[0].b, 0);
    EXPECT_EQ(aufgezeichnet[0].c, 0);
    EXPECT_NEAR(groesse(a).c, vorher.c, 1e-9);
}

TEST_F(TransformTest, DraggedOperationsMapTheViewAxesToTheWorld) {
    TKoerper* a = quader(TVektor(-1, -1, -1), TVektor(1, 1, 1), "A");
    waehle(a);
    TKoordinatensystem s;
    // The steps build on each other: after this move the centre is (0, 2, 1), and the later
    // scalings start from there.
    f->mode = yzMode;
    f->Verschiebe(1, 2, s);
    EXPECT_NEAR(mitte(a).a, 0, 1e-12);
    EXPECT_NEAR(mitte(a).b, 2, 1e-12);
    EXPECT_NEAR(mitte(a).c, 1, 1e-12);
    f->mode = xzMode;
    // With modus 1 a single body grows about its own centre. In this view the first factor acts on
    // x and the second on z, as the next two calls show.
    f->Skaliere(2, 1, 1, 1, TVektor(), s);
    EXPECT_NEAR(groesse(a).a, 4, 1e-12);
    EXPECT_NEAR(groesse(a).c, 2, 1e-12);
    f->Skaliere(1, 2, 1, 1, TVektor(), s);
    EXPECT_NEAR(groesse(a).c, 4, 1e-12);
    EXPECT_NEAR(groesse(a).b, 2, 1e-12);
    // Scaling about an anchor: the centre moves away from it by the factor.
    f->mode = xyMode;
    f->Skaliere(2, 2, 1, 0, TVektor(-1, 0, 1), s);
    // From the centre (0, 2, 1) and the anchor (-1, 0, 1), factor 2 in x and y adds 1 and 2,
    // giving 1 and 4.
    EXPECT_NEAR(mitte(a).a, 1, 1e-12);
    EXPECT_NEAR(mitte(a).b, 4, 1e-12);
    // A recording refused while scripting leaves the body and drops the selection.
    offenesScriptfenster = rahmen;
    const TVektor m = mitte(a);
    f->Verschiebe(5, 5, s);
    // The selection is cleared by a posted message, which takes effect only when the queue is
    // emptied.
    pump();
    offenesScriptfenster = nullptr;
    EXPECT_NEAR(mitte(a).a, m.a, 1e-12);
    EXPECT_FALSE(f->selektion->HatSelektion());
}

TEST_F(TransformTest, APivotSystemIsStoredOnlyInPivotModeOrWhileScripting) {
    TKoerper* a = quader(TVektor(-1, -1, -1), TVektor(1, 1, 1), "A");
    waehle(a);
    TKoordinatensystem s;
    s.ursprung = TVektor(3, 4, 5);
    f->SetPivotSystem(s);
    // The origin keeps its old value and the change mark stays 0 until pivot mode is switched on
    // below.
    EXPECT_NEAR(a->pivot.ursprung.a, 0, 1e-12);
    EXPECT_EQ(rahmen->Geaendert, 0);
    einstellungen->Markierungsweise = CM_MARKIERUNG_PIVOT;
    f->SetPivotSystem(s);
    EXPECT_NEAR(a->pivot.ursprung.c, 5, 1e-12);
    EXPECT_EQ(rahmen->Geaendert, 1);
}

} // namespace
