#pragma once
// What the dialog tests of the generators share: the editor's application with its frame,
// the frame's scene, a child window of the frame that logs the messages the frame's children
// get, and the answers to the message box and the name question.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "model/szene.h"
#include "platform/testing/testkit.h"
#include "shell/editor_application.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"
#include "shell/shell_test_fixture.h"

namespace generators_test {

// A child of the frame that keeps every WM_USER message it gets.
class TLauscher : public TWindow {
public:
    explicit TLauscher(TWindowsObject* parent) : TWindow(parent, "Lauscher") {
        Attr.Style = WS_CHILD;
    }
    void DefWndProc(RTMessage msg) override {
        if (msg.Message >= WM_USER && msg.Message < WM_USER + 200)
            empfangen.push_back({msg.Message - WM_USER, msg.LParam});
        TWindow::DefWndProc(msg);
    }
    std::vector<std::pair<UINT, LPARAM>> empfangen;
};

class RahmenDialogTest : public shell_test::RahmenTestBasis {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        StarteRahmen(800, 600);
        lauscher = new TLauscher(rahmen);
        ASSERT_NE(app->MakeWindow(lauscher), nullptr);
        rahmen->Szene = new TSzene(app.get());
        szene = rahmen->Szene;
        platform::testing::pump();
    }
    // Answers the next message boxes with Ok and keeps their texts.
    void merkeMeldungen() { beantworteMeldungen(IDOK); }

    // When TESSARUND_SCREENSHOT_DIR is set and the tests run on an X server, the whole screen
    // into name.png there.
    static void bildschirmfoto(const std::string& name) {
        const char* ordner = std::getenv("TESSARUND_SCREENSHOT_DIR");
        if (!ordner || !*ordner || !std::getenv("DISPLAY")) return;
        for (int i = 0; i < 20; ++i)
            platform::testing::pump();
        std::string befehl = "import -window root '" + std::string(ordner) + "/" + name + ".png'";
        if (std::system(befehl.c_str()) != 0) ADD_FAILURE() << befehl;
    }

    TLauscher* lauscher = nullptr;
    TSzene* szene = nullptr;
};

inline std::string itemText(HWND dialog, int id) {
    char text[512] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

inline void klickeKnopf(HWND dialog, int id) {
    HWND knopf = GetDlgItem(dialog, id);
    RECT r;
    GetClientRect(knopf, &r);
    platform::testing::click(knopf, r.right / 2, r.bottom / 2);
}

} // namespace generators_test
