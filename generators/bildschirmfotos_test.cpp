// Pictures of the generator dialogs on a real X display, for a reviewer: written only when
// TESSARUND_SCREENSHOT_DIR names a folder and DISPLAY is set (scripts/bildschirmfotos.sh with
// "generators" runs it that way). Each picture is the whole screen taken with ImageMagick's import while
// the dialog is open.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "generators/funktionskoerper_dialog.h"
#include "generators/gebirge_dialog.h"
#include "generators/generator_test_fixture.h"
#include "generators/labyrinth.h"
#include "generators/labyrinth_dialoge.h"
#include "generators/neuer_koerper_dialog.h"

namespace {

namespace fs = std::filesystem;
using namespace generators_test;
using platform::testing::onDialog;
using platform::testing::pump;

// Both conditions are checked in SetUp, because GTEST_SKIP there also keeps the test body from
// running. Without a folder and a display, no dialog is opened at all.
class GeneratorBildschirmfotos : public GeneratorDialogTest {
protected:
    void SetUp() override {
        GeneratorDialogTest::SetUp();
        const char* ziel = std::getenv("TESSARUND_SCREENSHOT_DIR");
        // A variable that is set but empty counts as no folder. The base SetUp has already run by
        // this point.
        if (!ziel || !*ziel || !std::getenv("DISPLAY")) GTEST_SKIP() << "no screenshot folder";
        ordner = ziel;
        fs::create_directories(ordner);
    }

    // Lets the windows draw, then takes the screen.
    void foto(const std::string& name) {
        // Five rounds of handling messages and sleeping 100 ms give the windows at least half a
        // second to paint. A single pump could leave late repaints out of the picture.
        for (int i = 0; i < 5; ++i) {
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // The single quotes keep a path with spaces together as one shell argument. A non-zero
        // exit status fails the test and prints the command, but the remaining pictures are still
        // tried.
        std::string befehl = "import -window root '" + (ordner / (name + ".png")).string() + "'";
        EXPECT_EQ(std::system(befehl.c_str()), 0) << befehl;
    }

    fs::path ordner;
};

TEST_F(GeneratorBildschirmfotos, NewBodyDialog) {
    TSzene szene;
    // The handler has to be registered before ExecDialog, which returns only once the dialog has
    // closed. The handler therefore must end with IDCANCEL.
    onDialog("NEUERKOERPER", [&](HWND d) {
        clickButton(d, 110);
        foto("neuer_koerper_torus");
        clickButton(d, IDCANCEL);
    });
    TKoerper* k = nullptr;
    app->ExecDialog(new TNeuerKoerperDialog(nullptr, &szene, &k, 0, 0, 0));
}

TEST_F(GeneratorBildschirmfotos, MountainDialog) {
    onDialog("GEBIRGSKOERPER", [&](HWND d) {
        clickButton(d, 109);
        foto("gebirge_netz");
        clickButton(d, 108);
        // The fields are filled before 109 is clicked again, so the second picture shows the
        // dialog after that click and not the state of the first one.
        SetDlgItemText(d, 101, "6");
        SetDlgItemText(d, 102, "8");
        SetDlgItemText(d, 104, "3.0");
        clickButton(d, 109);
        foto("gebirge_painter");
        clickButton(d, IDCANCEL);
    });
    TKoerper* k = nullptr;
    app->ExecDialog(new TGebirgsDialog(nullptr, &k));
}

TEST_F(GeneratorBildschirmfotos, FunctionDialog) {
    onDialog("FUNKTIONSKOERPER3D", [&](HWND d) {
        HWND liste = GetDlgItem(d, 131);
        // CB_SETCURSEL counts from 0 and sends the parent no notification, so the next line
        // delivers CBN_SELCHANGE by hand.
        SendMessage(liste, CB_SETCURSEL, 20, 0);
        SendMessage(d, WM_COMMAND, 131, MAKELPARAM(liste, CBN_SELCHANGE));
        foto("funktionskoerper_bobo_knoten");
        clickButton(d, IDCANCEL);
    });
    TKoerper* k = nullptr;
    app->ExecDialog(new TFunktionskoerperDialog(nullptr, &k));
}

TEST_F(GeneratorBildschirmfotos, LabyrinthWalkThrough) {
    TLabyrinthKoerper k;
    k.xAnzahl = 8;
    k.yAnzahl = 8;
    ErzeugeLabyrinth(k, 99);
    onDialog("LABYRINTHPARAMETER", [&](HWND d) {
        foto("labyrinth_parameter");
        // The handler for the inner dialog is registered from within the outer one, ahead of the
        // click on 103 further down.
        onDialog("LABYRINTH", [&](HWND l) {
            foto("labyrinth_start");
            clickButton(l, 101);
            foto("labyrinth_3d");
            // Walk on a little where the maze allows, then look at the map.
            for (int i = 0; i < 12; ++i) {
                clickButton(l, 101);
                // Of the twelve rounds, i = 0, 3, 6 and 9 click 103 and the other eight click 104.
                clickButton(l, i % 3 ? 104 : 103);
            }
            clickButton(l, 101);
            foto("labyrinth_3d_weiter");
            // BM_SETCHECK changes only the marks and does not notify the dialog, so both buttons
            // are set by hand before the click on 109.
            SendMessage(GetDlgItem(l, 109), BM_SETCHECK, 1, 0);
            SendMessage(GetDlgItem(l, 108), BM_SETCHECK, 0, 0);
            clickButton(l, 109);
            foto("labyrinth_karte");
            SendMessage(l, WM_COMMAND, IDCANCEL, 0);
        });
        clickButton(d, 103);
        clickButton(d, IDCANCEL);
    });
    k.EditParameter(nullptr, app.get());
}

} // namespace
