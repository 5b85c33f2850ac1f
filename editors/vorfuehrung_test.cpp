// Holds the material editor, its preview in the bitmap viewer, the mapping parameter dialog
// and the library panel open on a real display, so that they can be looked at and
// photographed. Runs only when TESSARUND_VORFUEHRUNG gives the seconds to wait per window
// (the bitmap viewer is taken from TESSARUND_VIEWER); otherwise it is skipped.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "editors/editors_test_fixture.h"
#include "editors/mapping_parameter_dialog.h"
#include "editors/material_editor.h"

namespace {

using namespace editors_test;

class Vorfuehrung : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        const char* s = std::getenv("TESSARUND_VORFUEHRUNG");
        if (!s || !*s) GTEST_SKIP() << "TESSARUND_VORFUEHRUNG is not set";
        sekunden = std::atoi(s);
    }
    // Lets the windows draw and be looked at; says so on stdout for a script that waits.
    void warte(const char* was) {
        std::printf("VORFUEHRUNG %s\n", was);
        std::fflush(stdout);
        const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(sekunden);
        while (std::chrono::steady_clock::now() < ende) {
            platform::testing::pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    int sekunden = 5;
};

TEST_F(Vorfuehrung, MaterialEditorPreviewMappingAndLibrary) {
    const std::string bibliothek = tempPath("standard.ofb").string();
    fs::copy_file(Quelle("data/standard.ofb"), bibliothek);
    const std::string szene = tempPath("preview.szn").string();
    fs::copy_file(Quelle("data/preview.szn"), szene);
    const char* viewer = std::getenv("TESSARUND_VIEWER");

    TMaterial material;
    material.kanal[2].farbe = TVektor(0.8, 0.3, 0.1);
    material.kanal[3].farbe = TVektor(0.9, 0.9, 0.9);
    material.schattierung = 2;
    auto* ed = new TMaterialEditor(nullptr, &material, bibliothek.c_str(), szene.c_str(),
                                   viewer ? viewer : "dolbana", Quelle("data").c_str());
    platform::testing::onDialog("MAPPINGPARAMETER", [this](HWND d) {
        clickButton(d, 135);
        SetDlgItemText(d, 136, "2");
        SetDlgItemText(d, 137, "3");
        warte("mapping");
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    ausfuehren(
        ed, "MATERIALEDITOR",
        [&](HWND d) {
            SetWindowPos(d, 0, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            HWND liste = GetDlgItem(d, 182);
            SendMessage(liste, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>("Metalle"));
            SendMessage(d, WM_COMMAND, 182, MAKELPARAM(liste, CBN_SELCHANGE));
            warte("bibliothek");
            clickButton(d, 180);
            warte("preview");
            clickButton(d, 126);
            clickButton(d, 174);
        },
        IDCANCEL);
}

} // namespace
