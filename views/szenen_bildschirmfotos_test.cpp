// Pictures of the light and camera handles and the scene dialogs on a real X display, for a
// reviewer: written only when TESSARUND_SCREENSHOT_DIR names a folder and DISPLAY is set
// (scripts/bildschirmfotos.sh with "szenen" runs it that way). Each picture is the whole screen
// taken with ImageMagick's import.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "model/lichtquelle.h"
#include "views/views_test_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace views_test;
using platform::testing::onDialog;
using platform::testing::pump;
namespace tk = platform::testing;

// Sets up one scene with two boxes, a spot light and a camera, which both tests photograph.
class SzenenBildschirmfotos : public SzenenFensterTest {
protected:
    void SetUp() override {
        SzenenFensterTest::SetUp();
        const char* ziel = std::getenv("TESSARUND_SCREENSHOT_DIR");
        // An empty folder name counts as none. The skip leaves SetUp at once, so neither the
        // folder nor the scene is made and the test body does not run.
        if (!ziel || !*ziel || !std::getenv("DISPLAY")) GTEST_SKIP() << "no screenshot folder";
        ordner = ziel;
        fs::create_directories(ordner);
        // The Dialogs test looks up both boxes by these names.
        quader(TVektor(-60, -30, -20), TVektor(-10, 20, 20), "Kiste");
        quader(TVektor(10, -40, -10), TVektor(50, 0, 30), "Sockel");
        auto* l = static_cast<TLichtquelle*>(szene->lichter);
        l->SetLichtposition(60, 70, 0);
        l->SetReferenzvektor(TVektor(-50, -60, 0));
        l->spot = 1;
        l->leuchtwinkel = 0.4;
        l->reichweiteAktiv = 1;
        l->reichweite = 60;
        szene->kamera.SetKameraposition(-120, 60, 0);
        szene->kamera.SetReferenzvektor(TVektor(90, -50, 0));
        // The light and the camera were changed directly on the model, so the window is told
        // afterwards.
        SendMessage(f->HWindow, WMU_LICHTER_NEU, 0, 0);
        // A larger view for the pictures.
        MoveWindow(f->HWindow, 10, 10, 560, 420, TRUE);
        SendMessage(f->HWindow, WMU_URSPRUNG, 0, 0);
        pump();
    }
    // Handles waiting messages five times with 100 ms after each, so the display has about half a
    // second to show the window before the picture is taken.
    void foto(const std::string& name) {
        for (int i = 0; i < 5; ++i) {
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // The quotes keep a path with spaces together as one shell argument.
        std::string befehl = "import -window root '" + (ordner / (name + ".png")).string() + "'";
        EXPECT_EQ(std::system(befehl.c_str()), 0) << befehl;
    }
    // Takes a point in space and clicks where the view shows it, so the point has to lie within
    // the window.
    void doppelklick(const TVektor& p) {
        const POINT s = f->RaumZuBildschirm(p);
        tk::doubleClick(f->HWindow, s.x, s.y);
        pump();
    }

    fs::path ordner;
};

TEST_F(SzenenBildschirmfotos, LightAndCameraHandles) {
    foto("szene_licht_und_kamera");
    // The light position from SetUp; the two must agree for the click to hit the handle.
    doppelklick(TVektor(60, 70, 0));
    foto("szene_licht_werkzeug");
    // Ends the editing of the light before the camera is opened, so that the last picture shows
    // the camera's tool alone.
    SendMessage(f->HWindow, WMU_EDITS_BEENDEN, 0, 0);
    pump();
    doppelklick(TVektor(-120, 60, 0));
    foto("szene_kamera_werkzeug");
}

TEST_F(SzenenBildschirmfotos, Dialogs) {
    // Each handler is registered before the command that opens its dialog. It takes the picture
    // and then closes the dialog with IDOK or IDCANCEL, so that the test can go on.
    onDialog("LICHTQUELLEN", [&](HWND d) {
        foto("lichtquellen_dialog");
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    SendMessage(rahmen->HWindow, WM_COMMAND, CM_LICHTQUELLEN, 0);

    TKoerper* kiste = szene->FindeObjekt("Kiste");
    TKoerper* sockel = szene->FindeObjekt("Sockel");
    // Links the two boxes so that the hierarchy dialog has a relation to show.
    Hierarchie::Verknuepfe(&kiste->hierarchie, &sockel->hierarchie);
    onDialog("KOERPERHIERARCHIE", [&](HWND d) {
        HWND l = GetDlgItem(d, 101);
        // Starting at -1 searches the list box from its first entry.
        const int i = static_cast<int>(SendMessage(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                   reinterpret_cast<LPARAM>("Kiste")));
        SendMessage(l, LB_SETCURSEL, i, 0);
        // LB_SETCURSEL sends no notification of its own, so the dialog is told of the new
        // selection by hand.
        SendMessage(d, WM_COMMAND, 101, MAKELONG(l, LBN_SELCHANGE));
        foto("hierarchie_dialog");
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    SendMessage(f->HWindow, WM_COMMAND, 101, 0);

    onDialog("AMBIENT", [&](HWND d) {
        foto("ambient_dialog");
        SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessage(rahmen->HWindow, WM_COMMAND, CM_AMBIENT, 0);

    onDialog("KOERPERWAHL", [&](HWND d) {
        foto("koerperwahl_dialog");
        SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessage(rahmen->HWindow, WM_COMMAND, CM_KOERPERWAHL, 0);
}

} // namespace
