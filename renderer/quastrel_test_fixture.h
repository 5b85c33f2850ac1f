#pragma once
// What the renderer tests share: Quastrel's application with its main window made and shown,
// answers to its message boxes and file dialogs, and a viewer that writes down its arguments.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "dialogs/dialog_test_fixture.h"
#include "dialogs/einstellungen.h"
#include "dialogs/viewer_attrappe.h"
#include "platform/testing/testkit.h"
#include "raytrace/dienste.h"
#include "raytrace/render_optionen.h"
#include "renderer/render_application.h"
#include "renderer/render_window.h"
#include "shell/editor_application.h"
#include "shell/programm.h"

namespace quastrel_test {

namespace fs = std::filesystem;

inline fs::path Quelle(const std::string& relativ) {
    const char* wurzel = std::getenv("TESSARUND_SOURCE_DIR");
    return fs::path(wurzel ? wurzel : ".") / relativ;
}

class QuastrelTest : public platform::testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        app = std::make_unique<TRenderApplication>(kRendererName, rc::GetProgramInstance(), 0, "",
                                                   SW_SHOWNORMAL);
        app->InitMainWindow();
        fenster = dynamic_cast<TRenderWindow*>(app->MainWindow);
        ASSERT_NE(fenster, nullptr);
        fenster->Attr.X = 0;
        fenster->Attr.Y = 0;
        fenster->Attr.W = 480;
        fenster->Attr.H = 400;
        ASSERT_NE(app->MakeWindow(fenster), nullptr);
        fenster->Show(SW_SHOW);
        platform::testing::pump();
        // Every message box is answered with Ok; its text is kept.
        dialogs_test::SammleMeldungen(meldungen);
    }
    void TearDown() override {
        platform::clearModalHandlers();
        app.reset();
        RaytraceDiensteZuruecksetzen();
        WindowTest::TearDown();
    }

    void befehl(int id) {
        SendMessage(fenster->HWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
        platform::testing::pump();
    }
    // The next open dialog chooses this file.
    void waehle(const fs::path& pfad) {
        const std::string p = pfad.string();
        platform::testing::onDialog("#32512", [p](HWND d) {
            SetDlgItemText(d, ID_FNAME, p.c_str());
            SendMessage(d, WM_COMMAND, IDOK, 0);
        });
    }
    bool grau(UINT id) const {
        const UINT z = GetMenuState(GetMenu(fenster->HWindow), id, MF_BYCOMMAND);
        return z != static_cast<UINT>(-1) && (z & MF_GRAYED);
    }
    std::string titel() const {
        char text[512] = "";
        GetWindowText(fenster->HWindow, text, sizeof text);
        return text;
    }
    // A shipped sample copied into the test's folder under the name.
    fs::path Probe(const std::string& quelle, const fs::path& ziel) {
        fs::create_directories(ziel.parent_path());
        fs::copy_file(Quelle(quelle), ziel, fs::copy_options::overwrite_existing);
        return ziel;
    }
    void ladeSzene(const fs::path& pfad) {
        waehle(pfad);
        befehl(131);
    }
    // The viewer setting becomes a script that writes its arguments, one a line.
    fs::path viewerAttrappe() {
        std::string skript;
        const fs::path aus = dialogs_test::ViewerAttrappe(tempDir(), skript);
        TEinstellungen::SetzeText(einstellungen->Bitmapviewer, skript.c_str());
        return aus;
    }
    static std::vector<std::string> zeilen(const fs::path& datei, int warten = 500) {
        return dialogs_test::ViewerZeilen(datei, warten);
    }

    std::unique_ptr<TRenderApplication> app;
    TRenderWindow* fenster = nullptr;
    std::vector<std::string> meldungen;
};

// Frames of the first video stream as ffprobe counts them; -1 when ffprobe is missing.
inline int AviBilder(const fs::path& avi) {
    if (std::system("command -v ffprobe >/dev/null 2>&1") != 0) return -1;
    const std::string befehl = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                               "stream=nb_read_frames -of csv=p=0 '" +
                               avi.string() + "' 2>/dev/null";
    FILE* p = popen(befehl.c_str(), "r");
    if (!p) return -1;
    char zeile[64] = "";
    const bool gelesen = fgets(zeile, sizeof zeile, p) != nullptr;
    pclose(p);
    return gelesen ? std::atoi(zeile) : 0;
}

} // namespace quastrel_test
