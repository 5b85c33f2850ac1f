#pragma once
// What the mesh editor tests share: the frame with a scene, the editors' services connected,
// mesh bodies and mesh editors at a known size with the world origin at the centre.

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "editors/dienste.h"
#include "editors/netz_window.h"
#include "views/views_test_fixture.h"

namespace editors_test {

using Dreieck = std::array<TVektor, 3>;

class NetzTest : public views_test::ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        EditorsDiensteAnmelden();
        szenenFenster = neueSzene();
    }
    void TearDown() override {
        materialEditorAusfuehren = nullptr;
        ViewsTest::TearDown();
    }

    // A mesh editor on the body, made and sized to a 400 x 300 client area, origin centred.
    TNetzWindow* editor(TNetzKoerper* k) {
        auto* w = new TNetzWindow(rahmen, rahmen->Szene, k);
        EXPECT_NE(app->MakeWindow(w), nullptr);
        platform::testing::pump();
        RECT r, c;
        GetWindowRect(w->HWindow, &r);
        GetClientRect(w->HWindow, &c);
        MoveWindow(w->HWindow, 0, 0, 400 + (r.right - r.left) - c.right,
                   300 + (r.bottom - r.top) - c.bottom, TRUE);
        platform::testing::pump();
        SendMessage(w->HWindow, WMU_URSPRUNG, 0, 0);
        platform::testing::pump();
        return w;
    }
    // A body with one mesh holding the given triangles (points reused).
    TNetzKoerper* koerper(const std::vector<Dreieck>& dreiecke, const char* name = "Netz") {
        auto* k = new TNetzKoerper;
        auto* n = new TNetz;
        for (const Dreieck& d : dreiecke)
            n->AddDreieck(d[0], d[1], d[2], 1);
        k->AddNetz(n);
        k->SetName(name);
        rahmen->Szene->AddKoerper(k);
        return k;
    }
    void befehl(TNetzWindow* w, int id) {
        SendMessage(w->HWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
        platform::testing::pump();
    }
    static POINT bild(TNetzWindow* w, const TVektor& p) { return w->RaumZuBildschirm(p); }
    static std::vector<Dreieck> dreiecke(const TNetz* n) {
        std::vector<Dreieck> v;
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster())
            v.push_back({d->eckeA->position, d->eckeB->position, d->eckeC->position});
        return v;
    }
    static bool gleich(const TVektor& a, const TVektor& b, double eps = 1e-6) {
        return std::fabs(a.a - b.a) < eps && std::fabs(a.b - b.b) < eps &&
               std::fabs(a.c - b.c) < eps;
    }
    // True when the mesh holds the triangle with these corners in this cyclic order.
    static bool hat(const TNetz* n, const Dreieck& t, double eps = 1e-6) {
        for (const Dreieck& d : dreiecke(n))
            for (int r = 0; r < 3; ++r)
                if (gleich(d[r], t[0], eps) && gleich(d[(r + 1) % 3], t[1], eps) &&
                    gleich(d[(r + 2) % 3], t[2], eps))
                    return true;
        return false;
    }
    // Answers the next bounded number input with the value (Ok) or Cancel.
    static void antworteZahl(int wert, bool ok = true) {
        platform::testing::onDialog("SCROLLEDITDIALOG", [wert, ok](HWND d) {
            SetDlgItemText(d, 102, std::to_string(wert).c_str());
            SendMessage(d, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
        });
    }
    static void waehleDatei(const char* vorlage, const std::string& pfad) {
        platform::testing::onDialog(vorlage, [pfad](HWND d) {
            SetDlgItemText(d, ID_FNAME, pfad.c_str());
            SendMessage(d, WM_COMMAND, IDOK, 0);
        });
    }

    TSzenenWindow* szenenFenster = nullptr;
};

} // namespace editors_test
