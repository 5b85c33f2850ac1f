#pragma once
// What the views tests share: the editor's application with its frame, the views' services
// connected, a scene of boxes and scene windows on it at a known size.

#include <memory>
#include <string>
#include <vector>

#include "dialogs/einstellungen.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "platform/testing/testkit.h"
#include "shell/botschaften.h"
#include "shell/editor_application.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"
#include "shell/shell_test_fixture.h"
#include "views/dienste.h"
#include "views/markierung.h"
#include "views/selektion.h"
#include "views/szenen_window.h"
#include "views/zwischenablage.h"

namespace views_test {

class ViewsTest : public shell_test::RahmenTestBasis {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        rahmenDienste = TRahmenDienste{};
        ViewsDiensteAnmelden();
        StarteRahmen(900, 700);
        platform::testing::pump();
        if (einstellungen) einstellungen->Markierungsweise = CM_MARKIERUNG_STANDARD;
        Zwischenablage().Clear();
    }
    void TearDown() override {
        platform::clearModalHandlers();
        offenesScriptfenster = nullptr;
        app.reset();
        rahmenDienste = TRahmenDienste{};
        boolDialogAusfuehren = nullptr;
        netzEditorOeffnen = nullptr;
        koerperHierarchieDialog = nullptr;
        lichtInteraktorFabrik = nullptr;
        kameraInteraktorFabrik = nullptr;
        aufzeichnung = TAufzeichnung{};
        Zwischenablage().Clear();
        WindowTest::TearDown();
    }

    // A new scene in the frame (command New) with its first scene window.
    TSzenenWindow* neueSzene() {
        SendMessage(rahmen->HWindow, WM_COMMAND, CM_NEUES_PROJEKT, 0);
        platform::testing::pump();
        auto* f = dynamic_cast<TSzenenWindow*>(rahmen->ActiveChild);
        if (f) setzeGroesse(f);
        return f;
    }
    // Another scene window on the frame's scene.
    TSzenenWindow* weiteresFenster() {
        SendMessage(rahmen->HWindow, WM_COMMAND, CM_CREATECHILD, 0);
        platform::testing::pump();
        auto* f = dynamic_cast<TSzenenWindow*>(rahmen->ActiveChild);
        if (f) setzeGroesse(f);
        return f;
    }
    // The client area is 400 x 300 pixels; the world origin at its centre.
    void setzeGroesse(TSzenenWindow* f) {
        RECT w, c;
        GetWindowRect(f->HWindow, &w);
        GetClientRect(f->HWindow, &c);
        int dx = (w.right - w.left) - c.right, dy = (w.bottom - w.top) - c.bottom;
        MoveWindow(f->HWindow, 0, 0, 400 + dx, 300 + dy, TRUE);
        platform::testing::pump();
        SendMessage(f->HWindow, WMU_URSPRUNG, 0, 0);
        platform::testing::pump();
    }
    // A box body from p to q inserted into the scene.
    TNetzKoerper* quader(const TVektor& p, const TVektor& q, const char* name) {
        auto* k = new TNetzKoerper;
        auto* n = new TNetz;
        n->AddQuader(p, q, 0);
        k->AddNetz(n);
        k->SetName(name);
        rahmen->Szene->AddKoerper(k);
        return k;
    }
    // The client point of a world point in the window.
    static POINT punkt(TSzenenWindow* f, const TVektor& p) { return f->RaumZuBildschirm(p); }
    // Answers the text input dialog with the text (Ok) or Cancel.
    static void antworteEingabe(const std::string& text, bool ok = true, bool immer = false) {
        platform::testing::onDialog(
            "EINGABE1",
            [text, ok](HWND d) {
                SetDlgItemText(d, 111, text.c_str());
                SendMessage(d, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
            },
            immer);
    }
};

// A new scene with its first scene window, made before each test.
class SzenenFensterTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        f = neueSzene();
        ASSERT_NE(f, nullptr);
        szene = f->szene;
    }
    TSzenenWindow* f = nullptr;
    TSzene* szene = nullptr;
};

} // namespace views_test
