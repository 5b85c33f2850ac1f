// The function body dialog: the checks and their messages, types, templates, the remembered
// entries and the body it builds.
#include "generators/funktionskoerper_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "generators/funktionskoerper.h"
#include "generators/generator_test_fixture.h"

namespace {

using namespace generators_test;
using platform::testing::onDialog;
using platform::testing::pump;

// Drives the real modal dialog: handlers are registered first, then ExecDialog opens the window
// and the handler works on it from inside. Text read in a handler goes into members or locals that
// the test checks after the dialog has closed.
class FunktionsDialogTest : public GeneratorDialogTest {
protected:
    // Opens the dialog, lets `tun` work on it, then presses Ok (when it is still open, Cancel
    // after a message). The message text of a refused Ok lands in `meldung`.
    TKoerper* Lauf(const std::function<void(HWND)>& tun) {
        meldung.clear();
        onDialog("FUNKTIONSKOERPER3D", [&](HWND d) {
            tun(d);
            // Registered before the click, because a refused Ok opens its message box modally and
            // would wait there until something ends it.
            int box = onDialog("MessageBox", [&](HWND m) {
                meldung = windowText(m) + ":" + alleTexte(m);
                EndDialog(m, IDOK);
            });
            clickButton(d, IDOK);
            pump();
            // An accepted Ok shows no box, so the handler would otherwise stay registered and
            // refer to locals that are gone.
            platform::removeModalHandler(box);
            // A refused Ok leaves the dialog open; without this Cancel, ExecDialog would not
            // return.
            if (!meldung.empty()) clickButton(d, IDCANCEL);
        });
        // An invalid non-null marker: a null afterwards proves that Cancel wrote the target,
        // instead of merely leaving it alone.
        TKoerper* k = reinterpret_cast<TKoerper*>(1);
        app->ExecDialog(new TFunktionskoerperDialog(nullptr, &k));
        // The fixture owns the body, so the returned pointer is valid until the next Lauf or the
        // end of the test.
        koerper.reset(k);
        return k;
    }
    static void waehleVorlage(HWND d, const char* name) {
        HWND liste = GetDlgItem(d, 131);
        int i = static_cast<int>(SendMessage(liste, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(name)));
        SendMessage(liste, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        // CB_SETCURSEL sends no notification of its own, so the selection change is reported by
        // hand, with the code in the high word where VorlageGewaehlt looks for it.
        SendMessage(d, WM_COMMAND, 131, MAKELPARAM(liste, CBN_SELCHANGE));
    }
    std::string meldung;
    std::unique_ptr<TKoerper> koerper;
};

TEST_F(FunktionsDialogTest, PictureButtonsAndTheTypeTextsDescribeTheTypes) {
    onDialog("FUNKTIONSKOERPER3D", [&](HWND d) {
        pump();
        const std::string texte = alleTexte(d);
        for (const char* t :
             {"x = x",         "y = F(x,z)",          "z = z",        "r = F(w1,w2)",
              "K : Raumkurve", "s : Kurvenparameter", "K: x = x(s)",  "y = y(s)",
              "z = z(s)",      "r = F(s,w)",          "w : Winkel",   "r : Radius",
              "x = x(v1,v2)",  "y = y(v1,v2)",        "z = z(v1,v2)", "frei def.",
              "Variable",      "Startwert",           "Endwert",      "Schritte"})
            EXPECT_NE(texte.find(std::string("|") + t + "|"), std::string::npos) << t;
        // Three different pictures, each drawn in the dark blue of its lines.
        platform::testing::Image bilder[3];
        for (int i = 0; i < 3; ++i) {
            HWND knopf = GetDlgItem(d, 300 + i);
            ASSERT_TRUE(knopf) << 300 + i;
            EXPECT_TRUE(GetWindowLong(knopf, GWL_STYLE) & BBS_BITMAP) << 300 + i;
            bilder[i] = platform::testing::capture(knopf);
            EXPECT_GT(platform::testing::countColor(bilder[i], RGB(0, 0, 128)), 50) << 300 + i;
        }
        EXPECT_GT(platform::testing::differingPixels(bilder[0], bilder[1]), 50);
        EXPECT_GT(platform::testing::differingPixels(bilder[1], bilder[2]), 50);
        // Pressing a picture changes nothing.
        SendMessage(GetDlgItem(d, 102), BM_SETCHECK, 1, 0);
        // BM_SETCHECK changes the button silently; the dialog learns of the new type through this
        // message.
        SendMessage(d, WM_COMMAND, 102, MAKELPARAM(GetDlgItem(d, 102), BN_CLICKED));
        // Taken after the type change, so the comparison below covers the effect of the pictures
        // alone.
        const std::string vorher = alleTexte(d);
        for (int id : {300, 301, 302})
            clickButton(d, id);
        pump();
        EXPECT_EQ(alleTexte(d), vorher);
        EXPECT_EQ(SendMessage(GetDlgItem(d, 102), BM_GETCHECK, 0, 0), 1);
        clickButton(d, IDCANCEL);
    });
    TKoerper* k = nullptr;
    // The handler above runs inside this call, not at the point where it was registered.
    EXPECT_EQ(app->ExecDialog(new TFunktionskoerperDialog(nullptr, &k)), IDCANCEL);
    EXPECT_EQ(k, nullptr);
}

TEST_F(FunktionsDialogTest, EachRefusedEntryNamesItsField) {
    struct Fall {
        int typ; // radio id
        int edit;
        const char* text;
        const char* meldung; // nullptr: accepted
    };
    // "7.5" passes because the scale is read as the integer 7. "1/0" compiles and is refused when
    // evaluated, and "x*y" fails since y is no variable of the first type. "w1" belongs to the
    // polar type and is unknown to the tube, whereas "F*cos(v1)" is allowed in the free type,
    // whose x, y and z know F.
    const Fall faelle[] = {
        {101, 111, "7.5", nullptr},
        {101, 111, "abc", "bei Skalierung"},
        {101, 111, "0", "bei Skalierung"},
        {101, 126, "-3", "bei Schritte v1"},
        {101, 127, "0", "bei Schritte v2"},
        {101, 121, "1/0", "bei Startwerte"},
        {101, 122, "ln(0)", "bei Startwerte"},
        {101, 123, "2*pi", nullptr},
        {101, 124, "sqrt(-1)", "bei Endwerte"},
        {101, 105, "x*y", "bei F"},
        {101, 105, "x*z+r-w", nullptr},
        {103, 106, "s+", "bei x"},
        {103, 107, "w1", "bei y"},
        {103, 108, "(s", "bei z"},
        {104, 106, "F*cos(v1)", nullptr},
        {102, 105, "w1*w2", nullptr},
        {102, 106, "nonsense(", nullptr}, // x, y, z of the polar type are not compiled
    };
    for (const Fall& f : faelle) {
        TKoerper* k = Lauf([&](HWND d) {
            // The type has to be chosen first: it refills all the edits and would erase the entry
            // under test.
            clickButton(d, f.typ);
            pump();
            SetDlgItemText(d, f.edit, f.text);
        });
        if (f.meldung) {
            EXPECT_EQ(k, nullptr) << f.text;
            // The recorded text begins with the title of the box, and "Fehler!" is seven
            // characters long.
            EXPECT_EQ(meldung.substr(0, 7), "Fehler!") << f.text;
            EXPECT_NE(meldung.find(f.meldung), std::string::npos) << f.text << " -> " << meldung;
        } else {
            EXPECT_TRUE(k) << f.text << " -> " << meldung;
        }
    }
}

TEST_F(FunktionsDialogTest, StepCountsAreClampedNotWrapped) {
    // 70000 does not wrap to a 16-bit 4464: it is clamped, and the body takes 249.
    TKoerper* k = Lauf([&](HWND d) {
        SetDlgItemText(d, 126, "70000");
        SetDlgItemText(d, 127, "3");
    });
    ASSERT_TRUE(k);
    // The dialog cuts 70000 to 32767 and the body cuts that to 249 steps. A grid has one more
    // point than steps in each direction, hence 250 * 4 = 1000 points.
    EXPECT_EQ(static_cast<TNetzKoerper*>(k)->netze->AnzahlPunkte(), 250 * 4);
    // The pivot sits at the body's centre, the points were not moved.
    TVektor m = k->GetMitte();
    EXPECT_NEAR(k->pivot.ursprung.a, m.a, 1e-9);
    EXPECT_NEAR(k->pivot.ursprung.b, m.b, 1e-9);
    // The first type's default start of -10 times the default scale of 10.
    EXPECT_DOUBLE_EQ(k->GetMinimum().a, -100);
}

TEST_F(FunktionsDialogTest, TypesAndTemplatesFillTheirDefaults) {
    std::string f, x, start2, ende1, name1, skala;
    bool xAn = true;
    Lauf([&](HWND d) {
        // Expects a dialog without remembered entries, which opens with the first type and its
        // defaults.
        EXPECT_EQ(IsDlgButtonChecked(d, 101), 1u);
        EXPECT_EQ(itemText(d, 105), "0");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 106)));
        // All texts of this template are empty, so the values collected below are the polar type's
        // own defaults.
        waehleVorlage(d, "Kugel");
        pump();
        f = itemText(d, 105);
        x = itemText(d, 106);
        start2 = itemText(d, 122);
        ende1 = itemText(d, 123);
        name1 = itemText(d, 151);
        xAn = IsWindowEnabled(GetDlgItem(d, 106)) != FALSE;
        EXPECT_EQ(IsDlgButtonChecked(d, 102), 1u);
        EXPECT_EQ(IsDlgButtonChecked(d, 101), 0u);
        // Another notification of the list does not apply the template again.
        SetDlgItemText(d, 105, "12");
        SendMessage(d, WM_COMMAND, 131, MAKELPARAM(GetDlgItem(d, 131), CBN_DROPDOWN));
        SendMessage(d, WM_COMMAND, 131, MAKELPARAM(GetDlgItem(d, 131), CBN_SETFOCUS));
        EXPECT_EQ(itemText(d, 105), "12");
        waehleVorlage(d, "Spule");
        pump();
        EXPECT_EQ(IsDlgButtonChecked(d, 104), 1u);
        EXPECT_EQ(itemText(d, 127), "300");
        skala = itemText(d, 111);
    });
    EXPECT_EQ(f, "10");
    EXPECT_EQ(x, "F*cos(w2)*cos(w1)");
    EXPECT_EQ(start2, "-pi/2");
    EXPECT_EQ(ende1, "2*pi");
    EXPECT_EQ(name1, "w1");
    EXPECT_FALSE(xAn);
    EXPECT_EQ(skala, "60");
    // Spule asks for 300 steps; the body has 249 (and 2 in the other direction).
    ASSERT_TRUE(koerper);
    // Two triangles for each of the 2 * 249 grid cells, 996 in total.
    EXPECT_EQ(static_cast<TNetzKoerper*>(koerper.get())->netze->AnzahlDreiecke(), 2 * 2 * 249);
}

TEST_F(FunktionsDialogTest, TheLastAcceptedEntriesComeBackAndCancelKeepsThem) {
    Lauf([&](HWND d) {
        clickButton(d, 103);
        pump();
        SetDlgItemText(d, 105, "3");
        SetDlgItemText(d, 111, "5");
    });
    ASSERT_TRUE(FunktionsParameter());
    // The stored type counts from 0, while the button ids start at 101, so button 103 is type 2.
    EXPECT_EQ(FunktionsParameter()->typ, 2);
    // Cancel after choosing a template leaves them as they were.
    onDialog("FUNKTIONSKOERPER3D", [&](HWND d) {
        EXPECT_EQ(IsDlgButtonChecked(d, 103), 1u);
        EXPECT_EQ(itemText(d, 105), "3");
        EXPECT_EQ(itemText(d, 111), "5");
        // Never typed by the test: Ok stores all eleven entries, including untouched defaults.
        EXPECT_EQ(itemText(d, 106), "s");
        // Changes the type's edits but not the memory, which is written by an accepted Ok alone;
        // the checks after Cancel confirm it.
        waehleVorlage(d, "Welle1");
        pump();
        clickButton(d, IDCANCEL);
    });
    TKoerper* k = reinterpret_cast<TKoerper*>(1);
    EXPECT_EQ(app->ExecDialog(new TFunktionskoerperDialog(nullptr, &k)), IDCANCEL);
    EXPECT_EQ(k, nullptr);
    EXPECT_EQ(FunktionsParameter()->typ, 2);
    EXPECT_STREQ(FunktionsParameter()->texte[0], "3");
}

} // namespace
