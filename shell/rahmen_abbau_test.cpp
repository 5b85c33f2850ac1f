// The frame's end: Alt+F4 and the close box close the program with children open, the
// frame's teardown survives children that switch the mode while they go, and the settings are
// written on the way out.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shell/modus_speedbars.h"
#include "shell/shell_test_fixture.h"
#include "shell/statuszeile.h"

namespace {

using namespace shell_test;
using platform::testing::pump;
using platform::testing::pumpUntil;

// A scene window that tells the frame its mode whenever it becomes active, as the real ones do.
class TModusAnsicht : public TProbeAnsicht {
public:
    using TProbeAnsicht::TProbeAnsicht;
    void WMMDIActivate(RTMessage msg) override {
        TProbeAnsicht::WMMDIActivate(msg);
        if (msg.WParam && Parent && Parent->HWindow)
            SendMessage(Parent->HWindow, WMU_MODUS, 0, MODUS_SZENE);
        ++aktiviert;
    }
    int aktiviert = 0;
};

class RahmenAbbauTest : public ShellTest {
protected:
    // Three scene windows on a new scene; each makes the frame switch its mode on activation.
    void dreiFenster() {
        rahmenDienste.szenenFenster = [](THauptWindow* r, TSzene*) -> TWindowsObject* {
            auto* p = new TModusAnsicht(r);
            gemachte().push_back(p);
            return p;
        };
        SendMessage(rahmen->HWindow, WM_COMMAND, 105, 0);
        SendMessage(rahmen->HWindow, WM_COMMAND, CM_CREATECHILD, 0);
        SendMessage(rahmen->HWindow, WM_COMMAND, CM_CREATECHILD, 0);
        pump();
        ASSERT_EQ(gemachte().size(), 3u);
        ASSERT_NE(rahmen->ActiveChild, nullptr);
    }
    std::string profil() const {
        std::ifstream f(profilePath());
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

TEST_F(RahmenAbbauTest, DeletingTheFrameWithChildrenThatSwitchTheModeLeavesNoBarBehind) {
    dreiFenster();
    // Each child that goes activates a sibling, whose mode message must not rebuild a bar.
    int bars = 0;
    rahmen->ForEachChild([&](TWindowsObject* c) {
        if (dynamic_cast<TSpeedBar*>(c)) ++bars;
    });
    EXPECT_EQ(bars, 1);
    HWND frame = rahmen->HWindow;
    delete rahmen;
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(hauptFenster, nullptr);
    EXPECT_EQ(app->MainWindow, nullptr);
    pump();
}

TEST_F(RahmenAbbauTest, ChildrenCanGoBeforeAndAfterTheBars) {
    dreiFenster();
    // A child closed on its own, then the status line, then the rest with the frame.
    gemachte()[1]->ShutDownWindow();
    pump();
    delete rahmen->Statuszeile;
    rahmen->Statuszeile = nullptr;
    SendMessage(rahmen->HWindow, WMU_MODUS, 0, MODUS_SZENE);
    EXPECT_NE(rahmen->SpeedBar, nullptr);
    delete rahmen;
    EXPECT_EQ(hauptFenster, nullptr);
}

TEST_F(RahmenAbbauTest, AltF4AndTheCloseBoxCloseTheProgramFromAnyFocus) {
    struct Fall {
        const char* name;
        bool altF4;
        bool fokusImClient;
    };
    const Fall faelle[] = {
        {"Alt+F4, focus in the client", true, true},
        {"Alt+F4, focus in a child", true, false},
        {"close box", false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        if (!rahmen) {
            // A new program run for each case.
            app = std::make_unique<TEditorApplication>(kProgrammName, rc::GetProgramInstance(), 0,
                                                       "", SW_SHOWNORMAL);
            app->InitMainWindow();
            rahmen = hauptFenster;
            ASSERT_NE(app->MakeWindow(rahmen), nullptr);
            rahmen->Show(SW_SHOW);
            pump();
        }
        gemachte().clear();
        dreiFenster();
        HWND frame = rahmen->HWindow;
        HWND client = rahmen->ClientWnd->HWindow;
        SetFocus(f.fokusImClient ? client : gemachte().back()->HWindow);
        if (f.altF4) {
            // F4 with Alt held, as the focus window gets it.
            PostMessage(GetFocus(), WM_SYSKEYDOWN, VK_F4, 1 | (1L << 29));
        } else {
            // What the window manager's close button sends.
            PostMessage(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        MSG quit{};
        bool beendet = pumpUntil([&] { return !IsWindow(frame); });
        EXPECT_TRUE(beendet);
        EXPECT_TRUE(IsWindow(client) == FALSE);
        EXPECT_EQ(hauptFenster, nullptr);
        EXPECT_EQ(app->MainWindow, nullptr);
        PeekMessage(&quit, 0, WM_QUIT, WM_QUIT, PM_REMOVE);
        // The settings are written when the program object goes.
        app.reset();
        rahmen = nullptr;
        EXPECT_NE(profil().find("Markierungsweise=Standard"), std::string::npos) << profil();
    }
}

} // namespace
