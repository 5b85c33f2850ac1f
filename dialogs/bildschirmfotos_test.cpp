// Pictures of the dialogs for a reviewer, written only when TESSARUND_SCREENSHOT_DIR names a
// folder. The Qt "minimal" platform with QT_DEBUG_BACKINGSTORE set saves every window it
// shows as outputNNNN.png in the current directory; each picture here is the newest such file
// after its dialog has been drawn, renamed. scripts/bildschirmfotos.sh ... dialogs runs it that way.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "dialogs/datei_dialog.h"
#include "dialogs/dialog_test_fixture.h"
#include "dialogs/eingabe_dialog.h"
#include "dialogs/einstellungen.h"
#include "dialogs/farbwahl.h"
#include "dialogs/meldung_dialog.h"
#include "dialogs/pfade_dialog.h"
#include "dialogs/scroll_edit_dialog.h"
#include "dialogs/status_dialog.h"

namespace {

namespace fs = std::filesystem;
using namespace dialogs_test;

// Each picture takes the same path: a dialog is shown and redrawn, the platform saves the window
// as a file in the current directory, and behalte moves the newest file to the target folder.
class Bildschirmfotos : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        const char* ziel = std::getenv("TESSARUND_SCREENSHOT_DIR");
        // An unset or empty variable skips the test body; the base fixture has been set up by
        // then.
        if (!ziel || !*ziel) GTEST_SKIP() << "TESSARUND_SCREENSHOT_DIR is not set";
        ordner = ziel;
        fs::create_directories(ordner);
    }

    // The newest picture the platform saved, renamed to name.png.
    void behalte(const std::string& name) {
        fs::path neuestes;
        fs::file_time_type zeit{};
        for (const auto& e : fs::directory_iterator(fs::current_path())) {
            std::string n = e.path().filename().string();
            // rfind with position 0 matches only at the start of the name, so it works as a prefix
            // test.
            if (n.rfind("output", 0) != 0 || e.path().extension() != ".png") continue;
            // Equal times are let through so that the next line can decide by name.
            if (neuestes.empty() || e.last_write_time() >= zeit) {
                // Files saved within one clock tick share a time; the padded number then decides,
                // so output0007.png wins over output0006.png.
                if (e.last_write_time() == zeit && n < neuestes.filename().string()) continue;
                neuestes = e.path();
                zeit = e.last_write_time();
            }
        }
        // A failed assertion leaves only this helper. The caller goes on, so fotografiere still
        // reaches EndDialog and the modal dialog does not hang.
        ASSERT_FALSE(neuestes.empty()) << "no picture saved: run through scripts/bildschirmfotos.sh";
        fs::rename(neuestes, ordner / (name + ".png"));
        // Clears the remaining pictures; otherwise a later dialog that saved nothing could be
        // given an old one.
        for (const auto& e : fs::directory_iterator(fs::current_path())) {
            std::string n = e.path().filename().string();
            if (n.rfind("output", 0) == 0 && e.path().extension() == ".png") fs::remove(e.path());
        }
    }

    // Runs the dialog, lets it draw, keeps its picture and closes it.
    void fotografiere(const std::string& vorlage, TDialog* dialog, const std::string& name,
                      const std::function<void(HWND)>& vorbereiten = {}) {
        // The callback may capture the parameters by reference because ExecDialog below keeps this
        // call alive until EndDialog.
        platform::testing::onDialog(vorlage, [&](HWND d) {
            // The default argument is an empty function, which tests as false.
            if (vorbereiten) vorbereiten(d);
            // Invalidating the whole window and pumping the messages forces a fresh drawing that
            // includes the changes made by vorbereiten.
            InvalidateRect(d, nullptr, TRUE);
            platform::testing::pump();
            behalte(name);
            EndDialog(d, IDCANCEL);
        });
        app->ExecDialog(dialog);
    }

    // Target folder, set in SetUp once the variable is known to be filled.
    fs::path ordner;
};

TEST_F(Bildschirmfotos, Dialoge) {
    // The second member completes the file name: MELDUNG_STOP ends up as meldung1_stop.png.
    const std::pair<int, const char*> bilder[] = {{MELDUNG_KEIN_BILD, "kein_bild"},
                                                  {MELDUNG_STOP, "stop"},
                                                  {MELDUNG_FRAGE, "frage"},
                                                  {MELDUNG_AUSRUFEZEICHEN, "ausrufezeichen"},
                                                  {MELDUNG_INFORMATION, "information"}};
    for (auto [art, name] : bilder)
        fotografiere("MELDUNG1", new TMeldungDialog(nullptr, 1480, 1578, art),
                     std::string("meldung1_") + name);
    fotografiere("MELDUNG1",
                 new TMeldungDialog(nullptr, 1480,
                                    "Eine lange Meldung braucht mehr Zeilen, als die Vorlage "
                                    "Platz hat: das Fenster, der Rahmen und die Knöpfe wachsen "
                                    "und rücken um ganze Zeilen nach unten, so dass der ganze "
                                    "Text zu lesen ist.",
                                    MELDUNG_AUSRUFEZEICHEN),
                 "meldung1_lang");

    char puffer[256] = "Kugel 1";
    fotografiere("EINGABE1", new TEingabeDialog(nullptr, 1082, 1083, puffer), "eingabe1");
    int16_t wert = 12;
    fotografiere("SCROLLEDITDIALOG", new TScrollEditDialog(nullptr, 1082, 1308, 2, 50, &wert),
                 "scrolleditdialog");

    // Two files that match the pattern and a folder give the file dialogs something to list. Each
    // temporary stream closes at the end of its statement, leaving the file on disk.
    std::ofstream(tempPath("szene.szn")) << "x";
    std::ofstream(tempPath("zweite.szn")) << "x";
    fs::create_directory(tempPath("bilder"));
    std::string muster = (tempDir() / "*.szn").string();
    char pfad[300];
    std::snprintf(pfad, sizeof pfad, "%s", muster.c_str());
    fotografiere("#32512", new TDateiDialog(nullptr, SD_FILEOPEN, pfad), "datei_oeffnen");
    // The buffer carries the pattern in and the chosen path out, so it is filled again before the
    // second dialog.
    std::snprintf(pfad, sizeof pfad, "%s", muster.c_str());
    fotografiere("#32513", new TDateiDialog(nullptr, SD_FILESAVE, pfad), "datei_speichern");

    TEditorEinstellungen einstellungen(app.get());
    einstellungen.SetSpeichern(0);
    fotografiere("PFADE", new TPfadeDialog(nullptr, &einstellungen), "pfade");

    // The colour chooser on the light sources dialog.
    auto* licht = new TDialog(nullptr, "LICHTQUELLEN");
    auto* wahl = new TFarbwahl(licht, 111, "RGB-Werte");
    // The colour is set from the callback, when the dialog is already running, and before the
    // redraw that gets photographed.
    fotografiere("LICHTQUELLEN", licht, "farbwahl", [wahl](HWND) { wahl->SetFarbe(80, 55, 20); });

    // This dialog is created with MakeWindow and not run modally, so the steps of fotografiere are
    // repeated by hand and the test deletes it itself.
    auto* status = new TStatusDialog(nullptr);
    ASSERT_TRUE(app->MakeWindow(status));
    status->SetTextId(1308);
    InvalidateRect(status->HWindow, nullptr, TRUE);
    platform::testing::pump();
    behalte("status");
    delete status;
}

} // namespace
