#pragma once
// What the material editor tests share: the editor's resources, answers to message boxes
// (their texts kept), to text inputs and file dialogs, a viewer that writes down its
// arguments, and a way to run a dialog modally while the test works inside it.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "dialogs/dialog_test_fixture.h"
#include "dialogs/viewer_attrappe.h"
#include "model/material.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "platform/owl/file_dialog.h"
#include "platform/testing/testkit.h"

namespace editors_test {

namespace fs = std::filesystem;
using dialogs_test::clickButton;
using dialogs_test::itemText;
using dialogs_test::windowText;

inline fs::path Quelle(const std::string& relativ) {
    const char* wurzel = std::getenv("TESSARUND_SOURCE_DIR");
    return fs::path(wurzel ? wurzel : ".") / relativ;
}

class EditorTest : public dialogs_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Every message box is answered with antwort (Ok unless a test says otherwise).
        platform::testing::onDialog(
            "MELDUNG1",
            [this](HWND d) {
                meldungen.push_back(itemText(d, 101));
                int a = IDOK;
                if (!antworten.empty()) {
                    a = antworten.front();
                    antworten.erase(antworten.begin());
                }
                EndDialog(d, a);
            },
            true);
    }

    // The next text input gets this answer (IDCANCEL: closed with Cancel).
    void eingabe(const std::string& text, int antwort = IDOK) {
        platform::testing::onDialog("EINGABE1", [this, text, antwort](HWND d) {
            eingabeTitel.push_back(windowText(d));
            eingabeVorgabe.push_back(itemText(d, 111));
            SetDlgItemText(d, 111, text.c_str());
            SendMessage(d, WM_COMMAND, static_cast<WPARAM>(antwort), 0);
        });
    }
    // The next file dialog of that template (32512 open, 32513 save) chooses pfad; an empty
    // pfad cancels it. The text it opened with is kept.
    void datei(int vorlage, const std::string& pfad) {
        platform::testing::onDialog("#" + std::to_string(vorlage), [this, pfad](HWND d) {
            dateiVorgabe.push_back(itemText(d, ID_FNAME));
            dateiOrdner.push_back(itemText(d, ID_FPATH));
            if (pfad.empty()) {
                SendMessage(d, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            SetDlgItemText(d, ID_FNAME, pfad.c_str());
            SendMessage(d, WM_COMMAND, IDOK, 0);
        });
    }
    // Runs the dialog modally; inside runs once it is shown, then the dialog is ended with
    // ende (0: inside ends it itself). The dialog's end code.
    int ausfuehren(TDialog* dialog, const char* vorlage, std::function<void(HWND)> inside,
                   int ende = IDOK) {
        platform::testing::onDialog(vorlage, [inside, ende](HWND d) {
            inside(d);
            platform::testing::pump();
            if (ende && IsWindow(d)) SendMessage(d, WM_COMMAND, static_cast<WPARAM>(ende), 0);
        });
        return app->ExecDialog(dialog);
    }
    // A script standing for the viewer: writes its arguments, one a line, into the result.
    fs::path viewerAttrappe(std::string& skriptPfad) {
        return dialogs_test::ViewerAttrappe(tempDir(), skriptPfad);
    }
    static std::vector<std::string> zeilen(const fs::path& datei) {
        return dialogs_test::ViewerZeilen(datei);
    }
    static bool An(HWND d, int id) { return IsDlgButtonChecked(d, id) == BST_CHECKED; }
    static bool Frei(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }

    // A scene with one mesh body of that name and one mesh; the mesh's material.
    static TSzene* netzSzene(const char* name, TMaterial*& material) {
        auto* szene = new TSzene;
        auto* koerper = new TNetzKoerper;
        koerper->SetName(name);
        koerper->netze = new TNetz;
        szene->AddKoerper(koerper);
        material = koerper->netze->material;
        return szene;
    }
    // Saves the scene into the file, deletes it and reads the material of the body's mesh
    // back; false when that failed.
    bool ueberDatei(TSzene* szene, const std::string& datei, const char* name, TMaterial& gelesen) {
        const std::string pfad = tempPath(datei).string();
        const bool gespeichert = szene->SzeneSpeichern(pfad.c_str()) == 1;
        delete szene;
        int16_t ok = 0;
        TSzene geladen(pfad.c_str(), ok);
        auto* k = dynamic_cast<TNetzKoerper*>(geladen.FindeKoerper(name));
        if (!gespeichert || !ok || !k || !k->netze) return false;
        gelesen = *k->netze->material;
        return true;
    }

    std::vector<std::string> meldungen;
    std::vector<int> antworten;
    std::vector<std::string> eingabeTitel, eingabeVorgabe, dateiVorgabe, dateiOrdner;
};

} // namespace editors_test
