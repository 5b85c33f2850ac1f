// The script window: events made, edited, deleted and drawn; the ruler; recording; script
// files; the preview animation.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "editors/animation_dienste.h"
#include "editors/objekt_wahl_dialog.h"
#include "editors/script_window.h"
#include "editors/spline_window.h"
#include "model/ereignis.h"
#include "model/koerper.h"
#include "model/script_datei.h"
#include "platform/owl/file_dialog.h"
#include "platform/testing/file_trials.h"
#include "views/views_test_fixture.h"

namespace {

using platform::testing::onDialog;
using platform::testing::pump;

// Installed as animationsDialog by TearDown. It ignores its arguments and opens nothing, so code
// that still calls the hook while the windows go away cannot hang in a modal dialog.
int16_t KeinDialog(TAnimationsereignis*, const char*, TWindowsObject*, TSzene*) {
    return 2;
}

// The object that the replaced WaehleObjekt hands to the commands. The lambda reads this global
// when it is called, so a test may point it at another object before sending a command. It is null
// outside a running test.
TKoerper* gewaehlt = nullptr;

// The spline window of an open animation spline dialog.
HWND SplineFenster(HWND dialog) {
    // The cast gives null for an empty handle as well as for a window of another class, and both
    // cases end in the handle 0, just like a dialog whose Fenster is not set.
    auto* d = dynamic_cast<TAnimationssplineDialog*>(HandleZuFenster(dialog));
    return d && d->Fenster ? d->Fenster->HWindow : 0;
}

// Fixture that builds a scene with a box, opens the script window on it and drives it as a user
// would, through WM_COMMAND messages and mouse clicks. Modal dialogs run inside SendMessage, so a
// test registers the answer with onDialog first and sends the command afterwards. Checks then read
// the event chains of the object, the texts collected in meldungen or the pixels of a window.
class ScriptTest : public views_test::ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        AnimationDiensteAnmelden();
        // Objects are chosen without a dialog: a command that asks for one gets gewaehlt straight
        // away.
        WaehleObjekt = [](TWindowsObject*, TSzene*) { return gewaehlt; };
        szenenFenster = neueSzene();
        ASSERT_NE(szenenFenster, nullptr);
        box = quader(TVektor(-10, -10, -10), TVektor(10, 10, 10), "Kiste");
        // Adding the box is a change to the scene. The flag is cleared before the script window
        // opens, so script mode starts from a scene that counts as unmodified.
        rahmen->Geaendert = 0;
        SendMessage(rahmen->HWindow, WM_COMMAND, 195, 0);
        pump();
        // The command publishes the window it opened in offenesScriptfenster. A null here means
        // that no script window came up, and the rest of the fixture could not work without it.
        script = dynamic_cast<TSCRWindow*>(offenesScriptfenster);
        ASSERT_NE(script, nullptr);
        // A fixed size keeps the cells the tests click and compare, up to frame 13, inside the
        // client area whatever size the window opened with.
        MoveWindow(script->HWindow, 0, 0, 700, 300, TRUE);
        pump();
        gewaehlt = box;
    }
    void TearDown() override {
        // Both hooks are reset before the base class tears down the windows and the scene.
        // gewaehlt would otherwise keep pointing at a box that belongs to the finished test.
        animationsDialog = KeinDialog;
        gewaehlt = nullptr;
        ViewsTest::TearDown();
    }
    TSzene* szene() { return rahmen->Szene; }
    void befehl(int id) {
        // SendMessage returns after the command is done, including the modal dialogs it opened.
        // The pump then handles what was merely posted, such as repaints, so that callers see a
        // settled window.
        SendMessage(script->HWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
        pump();
    }
    // Answers the next event dialog with the texts of its edits (start, end, three values).
    void antworteAktion(const char* vorlage, std::vector<std::string> werte, bool ok = true,
                        bool immer = false) {
        // The handler runs later, when the dialog opens, so it holds copies of werte and ok and
        // not references to the parameters of this call.
        onDialog(
            vorlage,
            [werte, ok](HWND d) {
                const int ids[5] = {101, 102, 111, 112, 113};
                // Edits without a text in werte keep what the dialog put there, and texts after
                // the fifth are ignored.
                for (size_t i = 0; i < werte.size() && i < 5; ++i)
                    SetDlgItemText(d, ids[i], werte[i].c_str());
                SendMessage(d, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
                // A refused Ok leaves the dialog open, and the command that opened it would then
                // wait forever. Cancel ends it; after an accepted Ok the window is gone or hidden
                // and nothing more is sent.
                if (IsWindow(d) && IsWindowVisible(d)) SendMessage(d, WM_COMMAND, IDCANCEL, 0);
            },
            immer);
    }
    // A translation of the box from s to e through the new-event command.
    void neueTranslation(int s, int e, double x) {
        // The answer has to be registered before the command, because the dialog opens and closes
        // within befehl. The shifts along y and z stay 0.
        antworteAktion("AP_TRANSLATION",
                       {std::to_string(s), std::to_string(e), std::to_string(x), "0", "0"});
        befehl(110);
    }
    TEreignisKette& kette(int art, TKoerper* k = nullptr) {
        // art is 0 for translation, 1 for scaling and 2 for rotation; without k the box is meant.
        // The object must already have events: ereignisse is dereferenced unchecked, and it is
        // null before the first event and after a new script.
        return *(k ? k : box)->ereignisse->Ketten[art];
    }
    // The client point at the middle of the bar cell b on line l.
    POINT balken(int b, int l) {
        // Bars sit half a cell to the right of the ruler cells, which is what the fourth argument
        // adds. An event from 0 to 4 thus covers the bar cells 0 to 3, between the middles of the
        // frames 0 and 4.
        RECT r = script->ZellenRechteck(b, b + 1, l, script->Zellbreite / 2);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    POINT lineal(int c) {
        RECT r = script->ZellenRechteck(c, c + 1, 0);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    double mitteX() { return box->GetMitte().a; }
    POINT zellenMitte(int c, int l) {
        // A cell without the half-cell shift of balken. Column -1 is the folder cell left of frame
        // 0 that opens and closes a row.
        RECT r = script->ZellenRechteck(c, c + 1, l);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    TSzenenWindow* szenenFenster = nullptr;
    TNetzKoerper* box = nullptr;
    // Valid while the window is open. A test that closes script mode must not use it afterwards,
    // and one that opens it again has to fetch the new window from offenesScriptfenster.
    TSCRWindow* script = nullptr;
};

// Checks the state right after SetUp: rows in the order objects, camera, lights, one name button
// for each row, and the current frame 1. The second half scrolls by one unit and compares where a
// button stands on the screen.
TEST_F(ScriptTest, OpensWithOneRowPerObjectAndFrameOne) {
    EXPECT_EQ(szene()->aktuellesBild, 1);
    int zeilen = 0;
    for (TScriptZeile* z = script->Zeilen; z; z = z->Naechste())
        ++zeilen;
    EXPECT_EQ(zeilen, 1 + 1 + szene()->AnzahlLichter()); // box, camera, lights
    EXPECT_EQ(script->Zeilen->Objekt, box);
    EXPECT_EQ(script->Zeilen->Naechste()->Objekt, &szene()->kamera);
    EXPECT_EQ(script->Knopfanzahl, zeilen);
    char titel[64];
    GetWindowText(script->HWindow, titel, sizeof titel);
    EXPECT_STREQ(titel, "ScriptFenster");
    // The name buttons scroll with the timeline.
    RECT vorher, nachher;
    // GetWindowRect gives screen coordinates. The window itself does not move, so the difference
    // between the two readings is the scrolling alone.
    GetWindowRect(script->Zeilen->Knopf->HWindow, &vorher);
    SendMessage(script->HWindow, WM_HSCROLL, SB_LINEDOWN, 0);
    pump();
    EXPECT_EQ(script->Scroller->XPos, 1);
    GetWindowRect(script->Zeilen->Knopf->HWindow, &nachher);
    // One scroll unit is one cell of 24 pixels, and scrolling to the right moves the buttons to
    // the left.
    EXPECT_EQ(nachher.left, vorher.left - 24);
}

TEST_F(ScriptTest, NewEventsAreCheckedPlacedDrawnAndDeleted) {
    // Message boxes are modal too. This answers them with Ok and collects their texts in
    // meldungen; without it the first refusal would block the test.
    beantworteMeldungen(IDOK);
    neueTranslation(0, 4, 10);
    neueTranslation(8, 12, 5);
    ASSERT_NE(box->ereignisse, nullptr);
    EXPECT_EQ(kette(0).anzahl, 2);
    // Range checks of the dialog: end beyond the frame count, start not below end.
    meldungen.clear();
    // The scene has 15 frames, numbered 0 to 14, so an end of 15 is one too far. The second
    // answer, 5 to 5, fails because a typed event needs a start below its end.
    antworteAktion("AP_TRANSLATION", {"0", "15", "1", "0", "0"}, true);
    befehl(110);
    antworteAktion("AP_TRANSLATION", {"5", "5", "1", "0", "0"}, true);
    befehl(110);
    // One text for each refused Ok. The Cancel that antworteAktion sends afterwards adds no
    // message and creates no event.
    ASSERT_EQ(meldungen.size(), 2u);
    EXPECT_EQ(meldungen[0], "Unzulässiger Framewert");
    EXPECT_EQ(meldungen[1], "Unzulässiger Framewert");
    EXPECT_EQ(kette(0).anzahl, 2);
    // An overlapping new event: message 1129, the dialog again; Cancel destroys it.
    meldungen.clear();
    // Counts how often the dialog opens. The handler is registered to stay, because one command
    // opens the dialog twice here: first for the overlapping 3..6, which collides with 0..4, then
    // again after the message.
    int runde = 0;
    onDialog(
        "AP_TRANSLATION",
        [&runde](HWND d) {
            ++runde;
            if (runde == 1) {
                SetDlgItemText(d, 101, "3");
                SetDlgItemText(d, 102, "6");
                SendMessage(d, WM_COMMAND, IDOK, 0);
            } else {
                // The second round has to cancel. Typing the same range again would bring up the
                // same message and the dialog once more, without end.
                SendMessage(d, WM_COMMAND, IDCANCEL, 0);
            }
        },
        true);
    befehl(110);
    // The lasting handler would also answer the dialog of the next neueTranslation, so it is
    // removed. The answer for message boxes is then set up again; the texts collected so far stay
    // in meldungen for the checks below.
    platform::clearModalHandlers();
    beantworteMeldungen(IDOK);
    EXPECT_EQ(runde, 2);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0], "Überschneidung mit einem anderen Animationsereignis");
    EXPECT_EQ(kette(0).anzahl, 2);
    // Touching events are fine: 4..8 fills the gap; the list stays ordered.
    neueTranslation(4, 8, 1);
    // The event entered last stands in the middle: 0..4, 4..8, 8..12. The chain is ordered by
    // start and not by the time of creation, and a shared border frame is no overlap.
    ASSERT_EQ(kette(0).anzahl, 3);
    EXPECT_EQ(kette(0).erstes->ende, 4);
    EXPECT_EQ(kette(0).erstes->Naechstes()->start, 4);
    EXPECT_EQ(kette(0).letztes->start, 8);
    EXPECT_TRUE(script->Geaendert);

    // The bars are drawn: the cells of an event differ from an empty cell of the row.
    InvalidateRect(script->HWindow, nullptr, TRUE);
    pump();
    const int zeile = script->ErsteZeile(script->Zeilen);
    auto bild = platform::testing::capture(script->HWindow);
    // Bar cell 2 lies inside the event 0..4, cell 13 behind the end of the last event at 12. Both
    // are on the same line, so the bar is what makes them differ.
    POINT mitBalken = balken(2, zeile), ohne = balken(13, zeile);
    EXPECT_NE(bild.at(mitBalken.x, mitBalken.y), bild.at(ohne.x, ohne.y));

    // Selecting a bar and deleting it.
    platform::testing::click(script->HWindow, mitBalken.x, mitBalken.y);
    // The click is resolved to the event itself, not to a copy, so the pointer can be compared
    // with the chain.
    ASSERT_EQ(script->GewaehltesEreignis, kette(0).erstes);
    befehl(130);
    // Deleting has to drop the selection as well, since the pointer would otherwise refer to a
    // destroyed event.
    EXPECT_EQ(script->GewaehltesEreignis, nullptr);
    EXPECT_EQ(kette(0).anzahl, 2);
    EXPECT_EQ(kette(0).erstes->start, 4);
    pump();
    bild = platform::testing::capture(script->HWindow);
    // The spot that showed the bar must look like the empty cell again, which proves that deleting
    // repaints the row.
    EXPECT_EQ(bild.at(mitBalken.x, mitBalken.y), bild.at(ohne.x, ohne.y));
}

// Edits the middle one of three touching events through dialogs that end in a refusal, in Cancel
// and in a valid Ok. Start, end and values must change together or not at all.
TEST_F(ScriptTest, EditingWritesOnlyAFullyValidOk) {
    beantworteMeldungen(IDOK);
    neueTranslation(0, 4, 10);
    neueTranslation(8, 12, 5);
    neueTranslation(4, 8, 1);
    // The event 4..8, entered last but second in the chain. It has a neighbour directly on each
    // side, so widening it by one frame either way overlaps.
    TAnimationsereignis* mitte = kette(0).erstes->Naechstes();
    // Command 125 edits the selected event. Row and event are set directly here, which saves a
    // click; both belong together and are set as a pair.
    script->GewaehlteZeile = script->Zeilen;
    script->GewaehltesEreignis = mitte;
    meldungen.clear();
    // Overlaps with a neighbour are refused and change nothing, also after Cancel.
    antworteAktion("AP_TRANSLATION", {"3", "8", "99", "0", "0"});
    befehl(125);
    antworteAktion("AP_TRANSLATION", {"4", "9", "99", "0", "0"});
    befehl(125);
    ASSERT_EQ(meldungen.size(), 2u);
    EXPECT_EQ(meldungen[1], "Überschneidung mit einem anderen Animationsereignis");
    EXPECT_EQ(mitte->start, 4);
    EXPECT_EQ(mitte->ende, 8);
    EXPECT_EQ(mitte->Werte().a, 1.0);
    // Cancel after typing leaves the event as it was.
    antworteAktion("AP_TRANSLATION", {"5", "7", "42", "0", "0"}, false);
    befehl(125);
    EXPECT_EQ(mitte->start, 4);
    EXPECT_EQ(mitte->Werte().a, 1.0);
    // A valid Ok writes everything.
    antworteAktion("AP_TRANSLATION", {"5", "7", "42", "1", "2"});
    befehl(125);
    EXPECT_EQ(mitte->start, 5);
    EXPECT_EQ(mitte->ende, 7);
    EXPECT_EQ(mitte->Werte().a, 42.0);
    // The third value edit ends up in component c, as the first does in a.
    EXPECT_EQ(mitte->Werte().c, 2.0);
}

// The event dialog opens the spline dialog, and both work on the spline object the event owns.
// Each case leaves the two dialogs in another way and checks that the edit stays and that the
// event still holds the same spline object.
TEST_F(ScriptTest, SpeedSplineIsEditedInPlaceHoweverTheDialogsAreLeft) {
    beantworteMeldungen(IDOK);
    neueTranslation(0, 4, 10);
    TAnimationsereignis* e = kette(0).erstes;
    TAnimationsspline* spline = e->spline;
    script->GewaehlteZeile = script->Zeilen;
    script->GewaehltesEreignis = e;
    struct Fall {
        int splineEnde; // how the spline dialog is left (IDCANCEL: Escape)
        int aktionEnde; // how the event dialog is left
        bool standard;  // "Default" pressed after the edit
        int punkte;     // points of the event's spline afterwards
    };
    // A fresh spline has two points. The edit inserts a third, which stays even when both dialogs
    // are cancelled; the default button brings the count back to two.
    const Fall faelle[] = {{IDOK, IDOK, false, 3},
                           {IDOK, IDCANCEL, false, 3},
                           {IDCANCEL, IDCANCEL, false, 3},
                           {IDOK, IDOK, true, 2},
                           {IDOK, IDCANCEL, true, 2}};
    for (const Fall& f : faelle) {
        // The cases share one event, so its spline is reset to two points each time. Otherwise the
        // inserted points would add up from case to case.
        spline->Zuruecksetzen();
        // Registered before the outer dialog's handler runs: the button pressed there opens this
        // dialog, and that SendMessage returns once this one is closed. f is captured by
        // reference, which holds because befehl below finishes within the same iteration.
        onDialog("ANIMATIONSSPLINE", [&f, spline](HWND d) {
            HWND fenster = SplineFenster(d);
            auto* w = dynamic_cast<TSplineBasisWindow*>(HandleZuFenster(fenster));
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->Spline, spline); // the event's own spline
            // The insert command works relative to the current point. With the last point of the
            // two as current one, the new point lands between both and becomes the successor of
            // the first.
            w->AktuellerPunkt = w->Spline->LetzterPunkt();
            SendMessage(d, WM_COMMAND, 257, 0); // a point at (50, 50)
            // Half the time now stands for 20 of 100 parts of the way, which the check on
            // Fortschritt after the dialogs relies on.
            spline->erster->Naechster()->SetPosition(50, 20);
            EXPECT_EQ(spline->AnzahlPunkte(), 3); // at once
            if (f.standard) {
                SendMessage(d, WM_COMMAND, 112, MAKELPARAM(GetDlgItem(d, 112), BN_CLICKED));
                // The default button removes the points, so the window may not keep a pointer to
                // one of them. The spline object itself stays the same and is just filled anew.
                EXPECT_EQ(w->AktuellerPunkt, nullptr);
                EXPECT_EQ(w->Spline, spline);
            }
            SendMessage(d, WM_COMMAND, static_cast<WPARAM>(f.splineEnde), 0);
        });
        onDialog("AP_TRANSLATION", [&f](HWND d) {
            SendMessage(d, WM_COMMAND, 103, MAKELPARAM(GetDlgItem(d, 103), BN_CLICKED));
            SendMessage(d, WM_COMMAND, static_cast<WPARAM>(f.aktionEnde), 0);
        });
        befehl(125);
        // Names the case in a failure text: how the spline dialog ended, how the event dialog
        // ended, and whether the default was pressed.
        const std::string fall = std::to_string(f.splineEnde) + "/" + std::to_string(f.aktionEnde) +
                                 "/" + std::to_string(f.standard);
        ASSERT_EQ(e->spline, spline) << fall;
        EXPECT_EQ(spline->AnzahlPunkte(), f.punkte) << fall;
        if (f.standard) {
            // The default runs straight from (0, 0) to (100, 100), so half the time gives half the
            // way.
            EXPECT_NEAR(spline->Fortschritt(0.5), 0.5, 1e-6) << fall;
            EXPECT_NEAR(spline->LetzterPunkt()->position.a, 100.0, 1e-12) << fall;
            EXPECT_NEAR(spline->LetzterPunkt()->position.b, 100.0, 1e-12) << fall;
        } else {
            // Half the time gives less than half the way now.
            EXPECT_LT(spline->Fortschritt(0.5), 0.45) << fall;
        }
    }
}

// Feeds values on both sides of the limits into the two dialogs, then checks the unit in which
// accepted angles are stored and that the invert button alone does not write to the event.
TEST_F(ScriptTest, ScalingAndRotationDialogsCheckTheirValues) {
    beantworteMeldungen(IDOK);
    struct Fall {
        const char* vorlage;
        int befehl;
        std::vector<std::string> werte;
        const char* meldung; // nullptr: accepted
    };
    // The scaling limit is tested close to zero: 0.00001 is refused, 0.00002 accepted. For angles
    // 360 itself is allowed and 360.5 is not, and text that is no number has its own message. The
    // two accepted events share the frames 0..3 without conflict, because overlaps count within
    // one kind.
    const Fall faelle[] = {
        {"AP_SKALIERUNG",
         112,
         {"0", "3", "0.00001", "1", "1"},
         "Faktoren müssen größer als 0 sein!"},
        {"AP_SKALIERUNG", 112, {"0", "3", "0.00002", "2", "1"}, nullptr},
        {"AP_ROTATION",
         111,
         {"0", "3", "360.5", "0", "0"},
         "Winkel muß zwischen -360.000° und +360.000° liegen!"},
        {"AP_ROTATION", 111, {"0", "3", "abc", "0", "0"}, "Fehlerhafte Eingabe!"},
        {"AP_ROTATION", 111, {"0", "3", "360", "0", "-90"}, nullptr},
    };
    for (const Fall& f : faelle) {
        meldungen.clear();
        antworteAktion(f.vorlage, f.werte);
        befehl(f.befehl);
        if (f.meldung) {
            ASSERT_EQ(meldungen.size(), 1u) << f.werte[2];
            EXPECT_EQ(meldungen[0], f.meldung);
        } else {
            EXPECT_TRUE(meldungen.empty()) << f.werte[2];
        }
    }
    // Exactly one event of each kind: the refused attempts before it left nothing behind.
    ASSERT_EQ(kette(1).anzahl, 1);
    EXPECT_DOUBLE_EQ(kette(1).erstes->Werte().a, 0.00002);
    ASSERT_EQ(kette(2).anzahl, 1);
    // The dialog takes degrees, the event stores radians: 360 becomes 2 pi, and -90 becomes minus
    // half a pi.
    EXPECT_NEAR(kette(2).erstes->Werte().a, 2 * 3.141592653589793, 1e-12);
    EXPECT_NEAR(kette(2).erstes->Werte().c, -3.141592653589793 / 2, 1e-12);

    // "Invertieren" shows the negated angle; Cancel afterwards keeps the event's angles.
    script->GewaehlteZeile = script->Zeilen;
    script->GewaehltesEreignis = kette(2).erstes;
    std::string gezeigt;
    onDialog("AP_ROTATION", [&gezeigt](HWND d) {
        // The button changes the edits of the dialog. The third angle, stored as -90 degrees, is
        // shown as 90.00, and Cancel must then leave the event at -90.
        SendMessage(d, WM_COMMAND, 133, MAKELPARAM(GetDlgItem(d, 133), BN_CLICKED));
        char text[32] = "";
        GetDlgItemText(d, 113, text, sizeof text);
        gezeigt = text;
        SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    befehl(125);
    EXPECT_EQ(gezeigt, "90.00");
    EXPECT_NEAR(kette(2).erstes->Werte().c, -3.141592653589793 / 2, 1e-12);
}

// Clicks in the ruler and follows the effect through the scene: the current frame, the position of
// the box, the repaint of the scene window and the mark in the ruler.
TEST_F(ScriptTest, RulerSetsTheFrameAndTheViewsFollow) {
    beantworteMeldungen(IDOK);
    neueTranslation(0, 10, 100);
    // Read at frame 1, not at the start of the event. Creating the event does not move the box, so
    // this position counts as one tenth of the way. Frame 5 stands at 50 of 100 and frame 1 at 10,
    // which gives the difference of 40 expected below.
    const double x0 = mitteX();
    EXPECT_EQ(szene()->aktuellesBild, 1);
    EXPECT_NEAR(mitteX(), x0, 1e-9); // the frame was 1 before the event existed
    // Frame 0 cannot be picked in the ruler.
    POINT p = lineal(0);
    platform::testing::click(script->HWindow, p.x, p.y);
    EXPECT_EQ(szene()->aktuellesBild, 1);
    p = lineal(5);
    // The scene window is captured before the click, so that a differing pixel proves the repaint.
    const auto vorher = platform::testing::capture(szenenFenster->HWindow);
    platform::testing::click(script->HWindow, p.x, p.y);
    pump();
    EXPECT_EQ(szene()->aktuellesBild, 5);
    EXPECT_NEAR(mitteX() - x0, 40.0, 0.1); // 4 of 10 frames of 100 along x
    // The scene window redrew the moved box.
    EXPECT_GT(platform::testing::differingPixels(
                  vorher, platform::testing::capture(szenenFenster->HWindow)),
              0);
    // The current frame's ruler cell is inverted.
    auto bild = platform::testing::capture(script->HWindow);
    // The same offset from the middle is read in both cells, so the comparison is between the
    // backgrounds of frame 5 and of frame 6.
    EXPECT_NE(bild.at(p.x - 9, p.y + 8), bild.at(lineal(6).x - 9, p.y + 8));
}

// Recording turns a change made at a frame into an event that ends there. The test makes one
// change of each kind at frame 4, replays them by going back and forth, and then adds a later key.
TEST_F(ScriptTest, RecordedChangesBecomeKeyEventsThatReplay) {
    beantworteMeldungen(IDOK);
    szene()->SetFrame(4);
    // The views apply the change themselves once the recording accepted it.
    ASSERT_TRUE(aufzeichnung.translation(script, box, TVektor(20, 0, 0)));
    box->TranslateHierarchie(20, 0, 0, 1);
    ASSERT_TRUE(aufzeichnung.skalierung(script, box, TVektor(2, 2, 2)));
    box->ScaleMitteHierarchie(2, 2, 2, 1);
    ASSERT_TRUE(aufzeichnung.rotation(script, box, TVektor(0, 0.5, 0)));
    box->RotateEigenHierarchie(0, 0.5, 0, 1);
    for (int art = 0; art < 3; ++art) {
        ASSERT_EQ(kette(art).anzahl, 1);
        // Without an earlier event of the kind a key reaches back to frame 0, so the change is
        // spread over 0..4.
        EXPECT_EQ(kette(art).erstes->start, 0);
        EXPECT_EQ(kette(art).erstes->ende, 4);
    }
    const TVektor mitte4 = box->GetMitte();
    // A second recording on a covered frame is refused, with the one text of every kind.
    meldungen.clear();
    // Frame 4 is the end of the recorded scaling, and the end counts as covered. No change is
    // applied to the box after the refusal.
    EXPECT_FALSE(aufzeichnung.skalierung(script, box, TVektor(2, 2, 2)));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0], "Dieses Frame ist bereits von einer anderen Translation besetzt!");
    // Back to frame 0 the box is where it started; forward again it is where it was moved.
    szene()->SetFrame(0);
    // Going back takes all three changes off again, not just the shift; the centre is compared
    // because it shows the translation directly.
    EXPECT_NEAR(box->GetMitte().a, 0.0, 1e-6);
    szene()->SetFrame(4);
    EXPECT_NEAR(box->GetMitte().a, mitte4.a, 1e-6);
    // A later key at frame 7 starts where the previous one ended.
    szene()->SetFrame(7);
    ASSERT_TRUE(aufzeichnung.translation(script, box, TVektor(0, 5, 0)));
    EXPECT_EQ(kette(0).letztes->start, 4);
    EXPECT_EQ(kette(0).letztes->ende, 7);
}

// A key at frame 0 has no time to spread over and becomes an event from 0 to 0. Such an event must
// block a second key of its kind, serve as predecessor of a later one, and survive saving and
// loading.
TEST_F(ScriptTest, RecordingAtFrameZeroStoresAnEventOfNoLengthOncePerKind) {
    beantworteMeldungen(IDOK);
    szene()->SetFrame(0);
    // The camera is a member of the scene and not an entry of its object list, yet it carries
    // events like any other body.
    TKoerper* kamera = &szene()->kamera;
    using Aufzeichnen = int (*)(TWindowsObject*, TKoerper*, const TVektor&);
    struct Fall {
        int art;
        Aufzeichnen aufzeichnen;
    };
    // The three recording functions share one signature, so the table can call them through a
    // pointer. art is the index of the chain in which the event has to appear.
    const Fall faelle[] = {
        {0, aufzeichnung.translation}, {1, aufzeichnung.skalierung}, {2, aufzeichnung.rotation}};
    for (const Fall& f : faelle) {
        meldungen.clear();
        EXPECT_TRUE(f.aufzeichnen(script, kamera, TVektor(2, 2, 2))) << f.art;
        ASSERT_NE(kamera->ereignisse, nullptr);
        const TEreignisKette& k = kette(f.art, kamera);
        ASSERT_EQ(k.anzahl, 1) << f.art;
        // First and last are the same element in a chain of one.
        EXPECT_EQ(k.erstes, k.letztes);
        EXPECT_EQ(k.erstes->start, 0);
        EXPECT_EQ(k.erstes->ende, 0);
        EXPECT_TRUE(meldungen.empty()) << f.art;
        // Frame 0 is now covered for that kind.
        EXPECT_FALSE(f.aufzeichnen(script, kamera, TVektor(2, 2, 2))) << f.art;
        ASSERT_EQ(meldungen.size(), 1u) << f.art;
        EXPECT_EQ(meldungen[0], "Dieses Frame ist bereits von einer anderen Translation besetzt!");
        EXPECT_EQ(k.anzahl, 1) << f.art;
    }
    EXPECT_EQ(szene()->aktuellesBild, 0);
    EXPECT_TRUE(script->Geaendert);

    // A later key of the kind starts at that event's end; the script is saved and read back.
    szene()->SetFrame(5);
    ASSERT_TRUE(aufzeichnung.translation(script, kamera, TVektor(1, 0, 0)));
    // The key at frame 5 starts at 0, the end of the event 0..0. Both events of the chain
    // therefore have the same start.
    EXPECT_EQ(kette(0, kamera).letztes->start, 0);
    const std::string pfad = tempPath("null.scr").string();
    onDialog("#32513", [pfad](HWND d) {
        SetDlgItemText(d, ID_FNAME, pfad.c_str());
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    befehl(198);
    // The save has to succeed before command 213 throws the events away, or there would be nothing
    // to read back.
    ASSERT_FALSE(script->Geaendert);
    befehl(213);
    ASSERT_EQ(kamera->ereignisse, nullptr);
    meldungen.clear();
    onDialog("#32512", [pfad](HWND d) {
        SetDlgItemText(d, ID_FNAME, pfad.c_str());
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    befehl(197);
    EXPECT_TRUE(meldungen.empty());
    ASSERT_NE(kamera->ereignisse, nullptr);
    // 0..0 and 0..5 are both back. Loading creates new events, so the chains are looked up again
    // instead of using pointers from before.
    EXPECT_EQ(kette(0, kamera).anzahl, 2);
    EXPECT_EQ(kette(1, kamera).anzahl, 1);
    EXPECT_EQ(kette(2, kamera).erstes->ende, 0);
}

// A row has one line while its object has a single kind of event, and can be opened into a line
// per kind from two kinds on. Deleting the last event of the second kind closes it again.
TEST_F(ScriptTest, RowsExpandOnlyWithTwoKindsAndCollapseWhenOneIsLeft) {
    beantworteMeldungen(IDOK);
    TScriptZeile* z = script->ZeileVon(box);
    // The line of the row in the window. The lines below it shift when the row opens, this one
    // does not.
    const int erste = script->ErsteZeile(z);
    neueTranslation(0, 4, 10);
    POINT ordner = zellenMitte(-1, erste);
    platform::testing::click(script->HWindow, ordner.x, ordner.y);
    EXPECT_FALSE(z->Offen); // one kind only
    antworteAktion("AP_SKALIERUNG", {"2", "6", "2", "2", "2"});
    befehl(112);
    // Collapsed, the scaling bar is not there to be hit.
    POINT skal = balken(5, erste + 1);
    platform::testing::click(script->HWindow, skal.x, skal.y);
    EXPECT_EQ(script->GewaehltesEreignis, nullptr);
    // A click elsewhere lies between the two clicks on the folder, so they do not reach the same
    // spot one after the other, which Windows would take for a double click.
    platform::testing::click(script->HWindow, ordner.x + 200, ordner.y + 200);
    platform::testing::click(script->HWindow, ordner.x, ordner.y);
    ASSERT_TRUE(z->Offen);
    // The open row counts two lines, then come the camera and the lights with one each.
    EXPECT_EQ(script->Zeilenanzahl(), 2 + 1 + szene()->AnzahlLichter());
    platform::testing::click(script->HWindow, skal.x + 200, skal.y + 200);
    platform::testing::click(script->HWindow, skal.x, skal.y);
    ASSERT_EQ(script->GewaehltesEreignis, kette(1).erstes);
    befehl(130);
    // Translation alone is left, so the row closes by itself and the line count falls back to one
    // per row.
    EXPECT_FALSE(z->Offen);
    EXPECT_EQ(kette(1).anzahl, 0);
    EXPECT_EQ(script->Zeilenanzahl(), 1 + 1 + szene()->AnzahlLichter());
}

// The same path as a user's move: the scene window applies the typed shift and records it because
// the script window is open. No recording function is called by the test itself.
TEST_F(ScriptTest, ATypedMoveInTheSceneWindowIsRecorded) {
    beantworteMeldungen(IDOK);
    szene()->SetFrame(6);
    // Selects the box in the scene window; the message carries the object pointer in its LPARAM.
    SendMessage(szenenFenster->HWindow, WMU_KOERPER_WAEHLEN, 0, reinterpret_cast<LPARAM>(box));
    antworteEingabe("30 0 0");
    // This goes to the scene window, where 110 asks for a shift. It is not the command of the same
    // number that befehl sends to the script window.
    SendMessage(szenenFenster->HWindow, WM_COMMAND, 110, 0);
    pump();
    ASSERT_NE(box->ereignisse, nullptr);
    ASSERT_EQ(kette(0).anzahl, 1);
    EXPECT_EQ(kette(0).erstes->start, 0);
    EXPECT_EQ(kette(0).erstes->ende, 6);
    EXPECT_NEAR(mitteX(), 30.0, 1e-6);
    // Replayed: half way at frame 3 (the default speed is even), home at frame 0.
    POINT p = lineal(3);
    platform::testing::click(script->HWindow, p.x, p.y);
    EXPECT_NEAR(mitteX(), 15.0, 0.2);
    szene()->SetFrame(0);
    EXPECT_NEAR(mitteX(), 0.0, 1e-6);
}

// Tries keys at covered frames, in a gap and behind the last event. A key is refused on both
// borders of an event, and an accepted one starts at the end of its predecessor.
TEST_F(ScriptTest, RecordingTableOfFrames) {
    beantworteMeldungen(IDOK);
    struct Fall {
        int frame;
        bool ok;
        int start;
    };
    // Events 0..3 and 6..9 exist.
    szene()->SetFrame(3);
    aufzeichnung.translation(script, box, TVektor(1, 0, 0));
    szene()->SetFrame(9);
    ASSERT_TRUE(aufzeichnung.translation(script, box, TVektor(1, 0, 0)));
    // The recording at frame 9 made the event 3..9. Its start is moved to 6 by hand, which opens
    // the gap 3..6 the table needs.
    kette(0).letztes->start = 6;
    // 3 is the end of the first event, 6 and 9 are the borders of the second. Frame 5 lies in the
    // gap and gives 3..5, frame 10 gives 9..10. The start is not looked at for refused frames.
    for (Fall f : {Fall{3, false, 0}, Fall{6, false, 0}, Fall{9, false, 0}, Fall{5, true, 3},
                   Fall{10, true, 9}}) {
        szene()->SetFrame(static_cast<int16_t>(f.frame));
        EXPECT_EQ(aufzeichnung.translation(script, box, TVektor(1, 0, 0)) != 0, f.ok) << f.frame;
        if (!f.ok) continue;
        bool gefunden = false;
        for (TAnimationsereignis* e = kette(0).erstes; e; e = e->Naechstes())
            gefunden |= e->start == f.start && e->ende == f.frame;
        EXPECT_TRUE(gefunden) << f.frame;
    }
    // The list stays ordered and complete.
    int n = 0, ende = -1;
    // ende begins at -1 so that the first event may start at 0. Equal values pass, because
    // touching events are allowed. The result is 0..3, 3..5, 6..9, 9..10.
    for (TAnimationsereignis* e = kette(0).erstes; e; e = e->Naechstes(), ++n) {
        EXPECT_GE(e->start, ende);
        ende = e->ende;
    }
    // Walking the links must find as many events as the chain's own counter says.
    EXPECT_EQ(n, kette(0).anzahl);
    EXPECT_EQ(n, 4);
}

// Saves, saves again, empties the script and loads it. The reloaded values must come from the
// second save, including the edited speed spline; a damaged file at the end must leave the script
// empty.
TEST_F(ScriptTest, ScriptRoundTripWithSpeedSplinesAndBackup) {
    beantworteMeldungen(IDOK);
    neueTranslation(0, 10, 100);
    TAnimationsspline& s = *kette(0).erstes->spline;
    // In a spline of two points the one after the first is also the last, so this changes where
    // the movement ends.
    s.erster->Naechster()->SetPosition(100, 50); // ends at half the way
    // Typed without an extension; the save appends ".scr", and the name kept in Dateiname includes
    // it.
    const std::string pfad = tempPath("bahn").string();
    onDialog("#32513", [pfad](HWND d) {
        SetDlgItemText(d, ID_FNAME, pfad.c_str());
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    befehl(198);
    EXPECT_STREQ(script->Dateiname, (pfad + ".scr").c_str());
    EXPECT_FALSE(script->Geaendert);
    std::ifstream datei(pfad + ".scr", std::ios::binary);
    // Eight characters are read; the ninth byte stays zero and ends the text for the comparison.
    char magic[9] = "";
    datei.read(magic, 8);
    EXPECT_STREQ(magic, "SCR 1.01");
    // A second save keeps the first file as ".bak".
    kette(0).erstes->Werte().a = 200;
    // No dialog is registered this time: the script has a file name, and the command writes to it
    // directly. The value 200 set before tells this save from the first one.
    befehl(198);
    EXPECT_TRUE(std::filesystem::exists(pfad + ".bak"));

    // New script, then open the file again: the spline came back.
    befehl(213);
    EXPECT_EQ(box->ereignisse, nullptr);
    EXPECT_EQ(script->Dateiname[0], '\0');
    onDialog("#32512", [pfad](HWND d) {
        SetDlgItemText(d, ID_FNAME, (pfad + ".scr").c_str());
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    befehl(197);
    ASSERT_NE(box->ereignisse, nullptr);
    ASSERT_EQ(kette(0).anzahl, 1);
    EXPECT_EQ(kette(0).erstes->Werte().a, 200);
    EXPECT_NEAR(kette(0).erstes->spline->LetzterPunkt()->position.b, 50.0, 1e-12);

    // A damaged file: message, no events, no file name a save could overwrite.
    const std::string kaputt = tempPath("kaputt.scr").string();
    // A valid header followed by a single byte, so reading starts and then runs out of data. The
    // temporary stream closes the file at the end of the statement, before the dialog opens it.
    std::ofstream(kaputt, std::ios::binary) << "SCR 1.01\x0f";
    meldungen.clear();
    onDialog("#32512", [kaputt](HWND d) {
        SetDlgItemText(d, ID_FNAME, kaputt.c_str());
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    befehl(197);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0], "Fehler bei Dateizugriff!");
    EXPECT_EQ(script->Dateiname[0], '\0');
    // The events loaded from the good file are gone as well: a failed load does not fall back to
    // the script that was open before.
    EXPECT_EQ(box->ereignisse, nullptr);
}

// Goes through save-as with no name yet, with Cancel, with a new name and over an existing file.
// Each round checks the name the dialog starts with or what name, title and files look like
// afterwards.
TEST_F(ScriptTest, SaveAsWritesUnderTheChosenNameAsItIsAndKeepsTheOldFileAsBak) {
    beantworteMeldungen(IDOK);
    neueTranslation(0, 10, 100);
    auto titel = [this] {
        char text[512] = "";
        GetWindowText(script->HWindow, text, sizeof text);
        return std::string(text);
    };
    auto inhalt = [](const std::string& pfad) {
        std::ifstream f(pfad, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    // Answers the next save-as dialog with pfad ("": Cancel) and keeps the text it opened with.
    std::vector<std::string> vorgaben;
    // The lambda registers the answer and sends command 203 in one go. vorgaben grows by one entry
    // per dialog, so its size also shows that the dialog really opened.
    auto speichernUnter = [&](const std::string& pfad) {
        onDialog("#32513", [&vorgaben, pfad](HWND d) {
            char text[512] = "";
            GetDlgItemText(d, ID_FNAME, text, sizeof text);
            vorgaben.push_back(text);
            if (pfad.empty()) {
                SendMessage(d, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            SetDlgItemText(d, ID_FNAME, pfad.c_str());
            SendMessage(d, WM_COMMAND, IDOK, 0);
        });
        befehl(203);
    };
    // Without a file name the dialog starts on the filter.
    const std::string bahn = tempPath("bahn.scr").string();
    speichernUnter(bahn);
    ASSERT_EQ(vorgaben.size(), 1u);
    EXPECT_EQ(vorgaben[0], "*.scr");
    EXPECT_STREQ(script->Dateiname, bahn.c_str());
    // Save-as writes the header "SCR 1.00", while command 198 writes "SCR 1.01". Code that reads
    // scripts has to accept both.
    EXPECT_EQ(inhalt(bahn).substr(0, 8), "SCR 1.00");
    EXPECT_FALSE(script->Geaendert);
    EXPECT_EQ(titel(), "ScriptFenster / " + bahn);
    // With one it starts on that name; Cancel keeps name and state.
    script->Geaendert = 1;
    speichernUnter("");
    ASSERT_EQ(vorgaben.size(), 2u);
    EXPECT_NE(vorgaben[1].find("bahn"), std::string::npos) << vorgaben[1];
    EXPECT_STREQ(script->Dateiname, bahn.c_str());
    EXPECT_TRUE(script->Geaendert);
    // Saving over an existing file keeps it as ".bak".
    const std::string zwei = tempPath("zwei.scr").string();
    speichernUnter(zwei);
    // Kept as the expected content of the backup. The value is changed before the second save,
    // since equal files could not show which of them became the backup.
    const std::string erst = inhalt(zwei);
    kette(0).erstes->Werte().a = 250;
    speichernUnter(zwei);
    // The backup replaces the extension: zwei.scr is kept as zwei.bak, not as zwei.scr.bak.
    EXPECT_EQ(inhalt(tempPath("zwei.bak").string()), erst);
    EXPECT_NE(inhalt(zwei), erst);
    EXPECT_STREQ(script->Dateiname, zwei.c_str());
    EXPECT_EQ(titel(), "ScriptFenster / " + zwei);
}

// Saves under a file size limit, which makes writing fail as on a full disk. After each failure
// there is one message, the script still counts as modified, and the file on disk is the last good
// one byte for byte.
TEST_F(ScriptTest, AFailedScriptSaveReportsAndTheScriptStaysModified) {
    beantworteMeldungen(IDOK);
    neueTranslation(0, 10, 100);
    const std::string pfad = tempPath("bahn.scr").string();
    onDialog("#32513", [pfad](HWND d) {
        SetDlgItemText(d, ID_FNAME, pfad.c_str());
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    befehl(198);
    ASSERT_FALSE(script->Geaendert);
    std::ifstream f(pfad, std::ios::binary);
    // The content of the successful save, against which the file is compared after each failed
    // one.
    const std::string alt(std::istreambuf_iterator<char>(f), {});
    struct Fall {
        int befehl; // 198 save, 203 save as
        rlim_t grenze;
    };
    // With 0 not a single byte can be written. The other limits let the eight characters of the
    // header through and stop the save further on, so a file that is already begun is tested too.
    for (const Fall& fall : {Fall{198, 0}, Fall{198, 12}, Fall{203, 0}, Fall{203, 30}}) {
        // The script differs from the file in each round, so a save that got through would be
        // noticed in the comparison.
        kette(0).erstes->Werte().a += 1;
        script->Geaendert = 1;
        meldungen.clear();
        if (fall.befehl == 203)
            onDialog("#32513", [pfad](HWND d) {
                SetDlgItemText(d, ID_FNAME, pfad.c_str());
                SendMessage(d, WM_COMMAND, IDOK, 0);
            });
        {
            // The limit holds for this block. It is lifted before the checks, so it affects the
            // save and nothing else the test writes.
            platform::testing::FileSizeLimit voll(fall.grenze);
            befehl(fall.befehl);
        }
        EXPECT_EQ(meldungen,
                  std::vector<std::string>{"Fehler beim Schreiben (evtl. voller Datenträger)!"})
            << fall.befehl << " " << fall.grenze;
        EXPECT_TRUE(script->Geaendert) << fall.befehl;
        EXPECT_STREQ(script->Dateiname, pfad.c_str());
        std::ifstream g(pfad, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(g), {}), alt) << fall.befehl;
    }
}

// Lowers the frame count from 30 to 20 with events on both sides of the new end. An event is
// removed as a whole when it ends beyond the last frame, and is not shortened.
TEST_F(ScriptTest, FrameCountShrinkRemovesEventsBeyond) {
    beantworteMeldungen(IDOK);
    // Raised from 15 first, because the dialog would refuse ends such as 25 and 28.
    szene()->bildAnzahl = 30;
    neueTranslation(2, 25, 1);
    neueTranslation(25, 28, 1);
    antworteAktion("AP_SKALIERUNG", {"0", "19", "2", "2", "2"});
    befehl(112);
    onDialog("SCROLLEDITDIALOG", [](HWND d) {
        SetDlgItemText(d, 102, "20");
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    befehl(188);
    EXPECT_EQ(szene()->bildAnzahl, 20);
    // With 20 frames the last is 19. 2..25 goes although it starts before that, and 25..28 lies
    // wholly beyond; the scaling 0..19 just fits and stays.
    EXPECT_EQ(kette(0).anzahl, 0);
    EXPECT_EQ(kette(1).anzahl, 1);
    EXPECT_EQ(szene()->aktuellesBild, 1);
}

// Closing script mode takes the events and their effect off the scene again. The scene's own
// modified flag must come out as it was, since it stands for changes made outside the script.
TEST_F(ScriptTest, ClosingUndoesTheScriptButKeepsTheSceneFlag) {
    beantworteMeldungen(IDOK);
    neueTranslation(0, 10, 100);
    // At frame 5 the event has moved the box away from its start. Closing here shows that the box
    // is put back and not left where the animation had it.
    szene()->SetFrame(5);
    rahmen->Geaendert = 1; // a change made outside the script
    SendMessage(script->HWindow, WM_COMMAND, 249, 0);
    pump();
    EXPECT_EQ(offenesScriptfenster, nullptr);
    EXPECT_EQ(box->ereignisse, nullptr);
    EXPECT_NEAR(mitteX(), 0.0, 1e-6);
    EXPECT_EQ(szene()->bildAnzahl, 15);
    EXPECT_EQ(rahmen->Geaendert, 1);
}

// Frames, width and height of an AVI file as ffprobe counts them ("164,124,7").
std::string AviAngaben(const std::string& avi) {
    const std::string befehlszeile =
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=nb_read_frames,width,height -of csv=p=0 '" +
        avi + "'";
    // An empty text is returned when the pipe cannot be opened or the program prints nothing. A
    // result keeps its line break, which is why the expected texts in the table end in one.
    FILE* p = popen(befehlszeile.c_str(), "r");
    if (!p) return "";
    char zeile[128] = "";
    if (!fgets(zeile, sizeof zeile, p)) zeile[0] = '\0';
    pclose(p);
    return zeile;
}

// Runs the preview for several sizes and frame ranges and has the film measured by ffprobe. The
// camera keeps the size that was really used, while the current frame returns to 1.
TEST_F(ScriptTest, PreviewWritesTheFramesAndTheCameraKeepsTheRoundedSize) {
    beantworteMeldungen(IDOK);
    neueTranslation(0, 10, 100);
    struct Fall {
        int16_t breite, hoehe;
        const char *erstes, *letztes;
        int16_t b, h;
        const char* avi;
    };
    // Width and height are rounded up to a multiple of 4: 161 x 121 becomes 164 x 124, 98 x 75
    // becomes 100 x 76, and 160 x 120 stays. Both ends of the range are drawn, so 2..8 gives 7
    // frames and 5..5 gives one.
    const Fall faelle[] = {{161, 121, "2", "8", 164, 124, "164,124,7\n"},
                           {160, 120, "5", "5", 160, 120, "160,120,1\n"},
                           {98, 75, "0", "14", 100, 76, "100,76,15\n"}};
    char alt[512];
    ASSERT_NE(getcwd(alt, sizeof alt), nullptr);
    // The preview writes "preview.avi" into the working folder, so that is moved to the test's own
    // folder for the time being.
    ASSERT_EQ(chdir(tempDir().c_str()), 0);
    for (const Fall& f : faelle) {
        szene()->kamera.SetAufloesung(f.breite, f.hoehe);
        onDialog("SCRIPTPREVIEW", [&f](HWND d) {
            SetDlgItemText(d, 102, f.erstes);
            SetDlgItemText(d, 112, f.letztes);
            SendMessage(d, WM_COMMAND, IDOK, 0);
        });
        meldungen.clear();
        befehl(288);
        int16_t b = 0, h = 0;
        szene()->kamera.GetAufloesung(b, h);
        EXPECT_EQ(b, f.b) << f.breite;
        EXPECT_EQ(h, f.h) << f.breite;
        EXPECT_EQ(szene()->aktuellesBild, 1);
        EXPECT_TRUE(meldungen.empty());
        EXPECT_EQ(AviAngaben((tempDir() / "preview.avi").string()), f.avi);
    }
    // Cancel leaves the camera, the frame and the file.
    const auto vorher = std::filesystem::last_write_time(tempDir() / "preview.avi");
    // A size that the preview would round. Reading 161 x 121 afterwards shows that Cancel comes
    // before the rounding.
    szene()->kamera.SetAufloesung(161, 121);
    onDialog("SCRIPTPREVIEW", [](HWND d) { SendMessage(d, WM_COMMAND, IDCANCEL, 0); });
    befehl(288);
    ASSERT_EQ(chdir(alt), 0);
    int16_t b = 0, h = 0;
    szene()->kamera.GetAufloesung(b, h);
    EXPECT_EQ(b, 161);
    EXPECT_EQ(h, 121);
    EXPECT_EQ(szene()->aktuellesBild, 1);
    EXPECT_EQ(std::filesystem::last_write_time(tempDir() / "preview.avi"), vorher);
}

// Makes the film fail in two places, while frames are written and at the very end. Both times
// there must be a single message, the old film and the old frame.
TEST_F(ScriptTest, APreviewWhoseFilmCannotBeWrittenReportsItOnceAndKeepsTheOldOne) {
    neueTranslation(0, 10, 100);
    const std::string film = (tempDir() / "preview.avi").string();
    // The preview writes into the working folder; it is given back however the test ends.
    struct Ordner {
        // The folder is remembered when the object is created, so it has to exist before the
        // working folder changes. Its destructor also runs when an ASSERT leaves the test early.
        std::filesystem::path alt = std::filesystem::current_path();
        ~Ordner() { std::filesystem::current_path(alt); }
    } ordner;
    std::filesystem::current_path(tempDir());
    auto vorschau = [&](int16_t breite, int16_t hoehe, long grenze) {
        meldungen.clear();
        beantworteMeldungen(IDOK);
        szene()->kamera.SetAufloesung(breite, hoehe);
        // A frame other than the usual 1, so that the check after a failure shows a return to the
        // previous frame and not to a fixed one.
        szene()->SetFrame(3);
        onDialog("SCRIPTPREVIEW", [](HWND d) {
            SetDlgItemText(d, 102, "0");
            SetDlgItemText(d, 112, "14");
            SendMessage(d, WM_COMMAND, IDOK, 0);
        });
        // A limit of 0 or less means none. Otherwise it holds for the command alone, after the
        // dialog answer has been prepared.
        if (grenze > 0) {
            platform::testing::FileSizeLimit voll(grenze);
            befehl(288);
        } else {
            befehl(288);
        }
    };
    auto inhalt = [&] {
        std::ifstream gelesen(film, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(gelesen)), {});
    };
    // The size of a whole small film, written once without a limit.
    vorschau(64, 48, 0);
    ASSERT_TRUE(meldungen.empty());
    const long ganz = static_cast<long>(inhalt().size());
    // The table subtracts 16 from this size. A result of 0 or below would count as no limit in
    // vorschau, and the case would no longer test a failure.
    ASSERT_GT(ganz, 16);
    // Large frames fail while they are written; a small film only when it is finished.
    const struct {
        int16_t breite, hoehe;
        // Frames of 1600 x 1200 go past 8192 bytes early on. The small film gets 16 bytes less
        // than it needs, so nearly all of it can be written before the failure.
        long grenze;
    } faelle[] = {{1600, 1200, 8192}, {64, 48, ganz - 16}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.breite);
        {
            // A recognisable old film takes the place of the last one. The block closes the
            // stream, so the text is on disk before the preview starts.
            std::ofstream alt(film, std::ios::binary | std::ios::trunc);
            alt << "alter Film";
        }
        vorschau(fall.breite, fall.hoehe, fall.grenze);
        // Has to stop the test when nothing was reported, because the next line reads the first
        // entry.
        ASSERT_FALSE(meldungen.empty());
        EXPECT_EQ(meldungen[0], "Fehler beim Schreiben der AVI-Datei!");
        EXPECT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(szene()->aktuellesBild, 3);
        EXPECT_EQ(inhalt(), "alter Film");
    }
}

} // namespace

namespace {

// Pictures of the script window, an event dialog and the spline editor for a reviewer, taken
// from the X screen with ImageMagick's import; only when TESSARUND_SCREENSHOT_DIR names a folder
// (run with QT_QPA_PLATFORM=xcb on an X server).
TEST_F(ScriptTest, Bildschirmfotos) {
    const char* ziel = std::getenv("TESSARUND_SCREENSHOT_DIR");
    if (!ziel || !*ziel) GTEST_SKIP() << "TESSARUND_SCREENSHOT_DIR is not set";
    const std::string ordner = ziel;
    std::filesystem::create_directories(ordner);
    auto foto = [&ordner](const char* name) {
        // Several rounds of the message loop let repaints that trigger further repaints finish
        // before the screen is read.
        for (int i = 0; i < 20; ++i)
            pump();
        const std::string befehl = "import -window root '" + ordner + "/" + name + "'";
        EXPECT_EQ(std::system(befehl.c_str()), 0);
    };
    beantworteMeldungen(IDOK);
    quader(TVektor(30, 0, 0), TVektor(40, 10, 10), "Wuerfel");
    // The cube was added while the script window was open, so the rows are built anew to include
    // it.
    script->Neuaufbau();
    neueTranslation(0, 6, 50);
    neueTranslation(6, 12, -20);
    antworteAktion("AP_ROTATION", {"2", "9", "0", "90", "0"});
    befehl(111);
    antworteAktion("AP_SKALIERUNG", {"3", "7", "2", "2", "2"});
    befehl(112);
    gewaehlt = box;
    szene()->SetFrame(5);
    MoveWindow(script->HWindow, 0, 0, 820, 300, TRUE);
    POINT ordner0 = zellenMitte(-1, script->ErsteZeile(script->ZeileVon(box)));
    platform::testing::click(script->HWindow, ordner0.x, ordner0.y); // expand the row
    // The click cleared the selection; the second translation is selected for the edit below.
    script->GewaehlteZeile = script->ZeileVon(box);
    script->GewaehltesEreignis = kette(0).erstes->Naechstes();
    InvalidateRect(script->HWindow, nullptr, TRUE);
    foto("script_fenster.png");
    // Registered first, though it opens second: the event dialog below brings it up by button 103.
    // The captured locals stay valid because command 125 at the end runs both dialogs before the
    // test returns.
    onDialog("ANIMATIONSSPLINE", [&](HWND d) {
        HWND fenster = SplineFenster(d);
        auto* w = dynamic_cast<TSplineBasisWindow*>(HandleZuFenster(fenster));
        w->AktuellerPunkt = w->Spline->LetzterPunkt();
        SendMessage(d, WM_COMMAND, 257, 0);
        w->Spline->erster->Naechster()->SetPosition(40, 20);
        SendMessage(d, WM_COMMAND, 137, 0);
        // Makes the moved point the current one before the repaint, so the picture shows it
        // selected.
        w->AktuellerPunkt = w->Spline->erster->Naechster();
        InvalidateRect(fenster, nullptr, TRUE);
        foto("spline_editor.png");
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    onDialog("AP_TRANSLATION", [&](HWND d) {
        // The picture is taken while the dialog is open and before the button puts the spline
        // editor in front of it.
        foto("ereignis_dialog.png");
        SendMessage(d, WM_COMMAND, 103, MAKELPARAM(GetDlgItem(d, 103), BN_CLICKED));
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    befehl(125);
}

} // namespace

namespace {

// The Velorin half of the end-to-end trial: a scene with a box and a script made in the script
// window (a move with a speed spline and a turn), saved into TESSARUND_E2E_DIR as "e2e.szn" and
// "e2e.scr" for Quastrel to render.
TEST_F(ScriptTest, EndeZuEndeSzeneUndScript) {
    const char* ziel = std::getenv("TESSARUND_E2E_DIR");
    if (!ziel || !*ziel) GTEST_SKIP() << "TESSARUND_E2E_DIR is not set";
    const std::string ordner = ziel;
    std::filesystem::create_directories(ordner);
    beantworteMeldungen(IDOK);
    // Leave script mode to save the scene, then come back.
    SendMessage(script->HWindow, WM_COMMAND, 249, 0);
    pump();
    // Set while script mode is closed, so the size belongs to the scene that is saved next.
    szene()->kamera.SetAufloesung(160, 120);
    const std::string szn = ordner + "/e2e.szn";
    onDialog("#32513", [szn](HWND d) {
        SetDlgItemText(d, ID_FNAME, szn.c_str());
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    SendMessage(rahmen->HWindow, WM_COMMAND, 108, 0);
    pump();
    ASSERT_TRUE(std::filesystem::exists(szn));
    SendMessage(rahmen->HWindow, WM_COMMAND, 195, 0);
    pump();
    // Opening script mode again creates another window. befehl sends to script, so the pointer
    // must be renewed before the next command.
    script = dynamic_cast<TSCRWindow*>(offenesScriptfenster);
    ASSERT_NE(script, nullptr);
    // A move of 60 along x over frames 0..14, slow at first, and a quarter turn about y.
    onDialog("ANIMATIONSSPLINE", [](HWND d) {
        HWND fenster = SplineFenster(d);
        auto* w = dynamic_cast<TSplineBasisWindow*>(HandleZuFenster(fenster));
        w->AktuellerPunkt = w->Spline->LetzterPunkt();
        SendMessage(d, WM_COMMAND, 257, 0);
        // A quarter of the way at half of the time makes the move start slowly and catch up in the
        // second half.
        w->Spline->erster->Naechster()->SetPosition(50, 25);
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    onDialog("AP_TRANSLATION", [](HWND d) {
        // The y and z edits are left alone and keep what a new event starts with. The range 0..14
        // spans all 15 frames.
        SetDlgItemText(d, 101, "0");
        SetDlgItemText(d, 102, "14");
        SetDlgItemText(d, 111, "60");
        SendMessage(d, WM_COMMAND, 103, MAKELPARAM(GetDlgItem(d, 103), BN_CLICKED));
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    befehl(110);
    antworteAktion("AP_ROTATION", {"0", "14", "0", "90", "0"});
    befehl(111);
    const std::string scr = ordner + "/e2e.scr";
    onDialog("#32513", [scr](HWND d) {
        SetDlgItemText(d, ID_FNAME, scr.c_str());
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    befehl(198);
    EXPECT_TRUE(std::filesystem::exists(scr));
    EXPECT_FALSE(script->Geaendert);
}

} // namespace
