#pragma once
// What the shell tests share: the editor's application with its frame made and shown, and a
// probe view that stands in for the scene windows of later subsystems.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/testkit.h"
#include "shell/ansicht_window.h"
#include "shell/botschaften.h"
#include "shell/editor_application.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"

namespace shell_test {

// The newest outputNNNN.png in the current directory: the windows that Qt's "minimal" platform
// saves when QT_DEBUG_BACKINGSTORE is set (empty when there is none).
inline std::filesystem::path NeuestesBildschirmfoto() {
    std::filesystem::path neuestes;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::current_path())) {
        std::string n = e.path().filename().string();
        if (n.rfind("output", 0) == 0 && e.path().extension() == ".png" &&
            (neuestes.empty() || n > neuestes.filename().string()))
            neuestes = e.path();
    }
    return neuestes;
}

// A view that counts the object messages it gets and may refuse to close.
class TProbeAnsicht : public TAnsichtWindow {
public:
    TProbeAnsicht(TWindowsObject* parent, int rundsenden = 1)
        : TAnsichtWindow(parent, "Probe", rundsenden) {}
    BOOL CanClose() override {
        ++gefragt;
        return erlaubt ? TRUE : FALSE;
    }
    void WMObjekt(RTMessage msg) {
        empfangen.push_back(msg.LParam);
        if (beimEmpfang) beimEmpfang();
    }
    bool erlaubt = true;
    int gefragt = 0;
    std::vector<LPARAM> empfangen;
    std::function<void()> beimEmpfang;
    DECLARE_RESPONSE_TABLE(TProbeAnsicht);
};

// Its response table is defined in haupt_window_test.cpp.

// The editor's application with its frame made and shown; what every frame test needs.
class RahmenTestBasis : public platform::testing::WindowTest {
protected:
    // Makes the application and shows its frame at (0, 0) with the given size.
    void StarteRahmen(int breite, int hoehe) {
        app = std::make_unique<TEditorApplication>(kProgrammName, rc::GetProgramInstance(), 0, "",
                                                   SW_SHOWNORMAL);
        app->InitMainWindow();
        rahmen = hauptFenster;
        rahmen->Attr.X = 0;
        rahmen->Attr.Y = 0;
        rahmen->Attr.W = breite;
        rahmen->Attr.H = hoehe;
        ASSERT_NE(app->MakeWindow(rahmen), nullptr);
        rahmen->Show(SW_SHOW);
    }
    void TearDown() override {
        platform::clearModalHandlers();
        app.reset();
        WindowTest::TearDown();
    }
    // Answers every message box of the dialog kit with antwort and keeps its text.
    void beantworteMeldungen(int antwort) {
        platform::testing::onDialog(
            "MELDUNG1",
            [this, antwort](HWND d) {
                char text[512] = "";
                GetDlgItemText(d, 101, text, sizeof text);
                meldungen.push_back(text);
                EndDialog(d, antwort);
            },
            true);
    }
    bool menuGrau(UINT befehl) const {
        UINT zustand = GetMenuState(GetMenu(rahmen->HWindow), befehl, MF_BYCOMMAND);
        return zustand != static_cast<UINT>(-1) && (zustand & MF_GRAYED);
    }

    std::unique_ptr<TEditorApplication> app;
    THauptWindow* rahmen = nullptr;
    std::vector<std::string> meldungen;
};

class ShellTest : public RahmenTestBasis {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        rahmenDienste = TRahmenDienste{};
        gemachte().clear();
        StarteRahmen(640, 480);
        platform::testing::pump();
    }
    void TearDown() override {
        RahmenTestBasis::TearDown();
        rahmenDienste = TRahmenDienste{};
    }

    // Scene windows of the frame are probe views from now on.
    static void mitSzenenfenstern() {
        rahmenDienste.szenenFenster = [](THauptWindow* r, TSzene*) -> TWindowsObject* {
            auto* p = new TProbeAnsicht(r);
            gemachte().push_back(p);
            return p;
        };
    }
    static std::vector<TProbeAnsicht*>& gemachte() {
        static std::vector<TProbeAnsicht*> liste;
        return liste;
    }
};

} // namespace shell_test
