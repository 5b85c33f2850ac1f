// The scene info dialog: counts, the name and refraction checks, and Cancel.
#include <gtest/gtest.h>

#include "views/szeneninfo_dialog.h"
#include "views/views_test_fixture.h"

namespace {

using namespace views_test;
using platform::testing::onDialog;

using SzeneninfoTest = ViewsTest;

// Runs the dialog through the frame's own command: a handler registered with onDialog works on the
// open dialog, reading or setting its controls and ending it with OK or Cancel. It has to be
// registered before the command is sent. Afterwards the tests compare the scene and the frame's
// Geaendert with what the handler did.
std::string text(HWND d, int id) {
    char t[256] = "";
    GetDlgItemText(d, id, t, sizeof t);
    return t;
}

TEST_F(SzeneninfoTest, ShowsTheCountsAndStoresNameAndIndexOnOk) {
    neueSzene();
    rahmen->Szene->brechungsindex.Set(1.000293);
    // Each box is one body with one mesh of 12 triangles and 8 corner points, so two boxes give
    // the expected 2, 2, 24 and 16.
    quader(TVektor(0, 0, 0), TVektor(1, 1, 1), "A");
    quader(TVektor(5, 0, 0), TVektor(6, 1, 1), "B");
    std::vector<std::string> gezeigt;
    onDialog("SZENENINFO", [&](HWND d) {
        for (int id : {101, 102, 111, 112, 113, 114})
            gezeigt.push_back(text(d, id));
        SetDlgItemText(d, 101, "Kisten");
        // The blanks on both sides check that the number parser tolerates them; 1.5 is stored.
        SetDlgItemText(d, 102, " 1.5 ");
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    SendMessage(rahmen->HWindow, WM_COMMAND, CM_SZENENPARAMETER, 0);
    ASSERT_EQ(gezeigt.size(), 6u);
    EXPECT_EQ(gezeigt[0], "Welt");
    EXPECT_EQ(gezeigt[1], "1.000293");
    EXPECT_EQ(gezeigt[2], "2");
    EXPECT_EQ(gezeigt[3], "2");
    EXPECT_EQ(gezeigt[4], "24");
    EXPECT_EQ(gezeigt[5], "16");
    EXPECT_STREQ(rahmen->Szene->name, "Kisten");
    EXPECT_DOUBLE_EQ(rahmen->Szene->brechungsindex.Get(), 1.5);
    EXPECT_EQ(rahmen->Geaendert, 1);
    char titel[256];
    GetWindowText(rahmen->ActiveChild->HWindow, titel, sizeof titel);
    EXPECT_STREQ(titel, "Kisten / XY-Ansicht (Vorne)");
}

TEST_F(SzeneninfoTest, ARefusedOkChangesNothingAndCancelKeepsTheScene) {
    neueSzene();
    rahmen->Szene->brechungsindex.Set(1.000293);
    struct Fall {
        const char* name;
        const char* zahl;
        const char* folge; // the dialog that refuses
    };
    // 0.5 parses but lies below 1.0, so the range message answers. "abc" and the empty text hold
    // no number, and "2 3" has a rest after the first one. In the last case the empty name is
    // refused although 1.5 is valid.
    const Fall faelle[] = {
        {"Neu", "0.5", "MELDUNG1"},    {"Neu", "abc", "EINGABEFEHLER1"},
        {"Neu", "", "EINGABEFEHLER1"}, {"Neu", "2 3", "EINGABEFEHLER1"},
        {"", "1.5", "MELDUNG1"},
    };
    for (const Fall& fall : faelle) {
        bool verweigert = false, abgebrochen = false;
        onDialog("SZENENINFO", [&](HWND d) {
            SetDlgItemText(d, 101, fall.name);
            SetDlgItemText(d, 102, fall.zahl);
            // Registered inside the outer handler because the refusal opens while the IDOK message
            // below is still being handled; closing it lets that call return.
            onDialog(fall.folge, [&](HWND m) {
                verweigert = true;
                EndDialog(m, IDOK);
            });
            SendMessage(d, WM_COMMAND, IDOK, 0);
            // True when the dialog is still open after the refused OK; Cancel then closes it.
            abgebrochen = IsWindow(d);
            SendMessage(d, WM_COMMAND, IDCANCEL, 0);
        });
        // Cleared for each case so that the check below sees only what this dialog run did.
        rahmen->Geaendert = 0;
        SendMessage(rahmen->HWindow, WM_COMMAND, CM_SZENENPARAMETER, 0);
        EXPECT_TRUE(verweigert) << fall.zahl;
        EXPECT_TRUE(abgebrochen) << fall.zahl;
        EXPECT_STREQ(rahmen->Szene->name, "Welt") << fall.zahl;
        EXPECT_DOUBLE_EQ(rahmen->Szene->brechungsindex.Get(), 1.000293);
        EXPECT_EQ(rahmen->Geaendert, 0);
    }
}

} // namespace
