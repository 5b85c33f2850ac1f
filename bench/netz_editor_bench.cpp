// Times the mesh editor on a large mesh body in Velorin's frame (offscreen): opening the
// window with its first picture, a full redraw, and saving and loading the body file.
//
//     netz_editor_bench [triangles, default 200000] [folder for the file, default /tmp]

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_hilfen.h"
#include "editors/dienste.h"
#include "editors/netz_window.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "shell/botschaften.h"
#include "shell/editor_application.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"
#include "views/dienste.h"

namespace {

using bench::pumpe;
using bench::sekunden;
using bench::Uhr;

// A wavy sheet of about n triangles in meshes of at most 25,000 (the file's counts are 16-bit).
TNetzKoerper* gross(long n) {
    auto* k = new TNetzKoerper;
    k->SetName("Gross");
    long gemacht = 0;
    for (long b = 0; gemacht < n; ++b) {
        auto* netz = new TNetz;
        // Cells of this block: rows of 125 x 100 cells make 25,000 triangles.
        for (int i = 0; i < 125 && gemacht < n; ++i)
            for (int j = 0; j < 100 && gemacht < n; ++j) {
                auto h = [](double x, double y) {
                    return 10 * std::sin(x / 20) * std::cos(y / 25);
                };
                const double x = i * 4.0, y = b * 400.0 + j * 4.0;
                TVektor p(x, y, h(x, y)), q(x + 4, y, h(x + 4, y)),
                    r(x + 4, y + 4, h(x + 4, y + 4)), s(x, y + 4, h(x, y + 4));
                netz->AddDreieck(p, q, r, 1);
                netz->AddDreieck(p, r, s, 1);
                gemacht += 2;
            }
        k->AddNetz(netz);
    }
    return k;
}

} // namespace

int main(int argc, char** argv) {
    const long dreiecke = argc > 1 ? std::max(2L, std::atol(argv[1])) : 200000;
    const std::string ordner = argc > 2 ? argv[2] : "/tmp";
    ViewsDiensteAnmelden();
    EditorsDiensteAnmelden();
    TEditorApplication app(kProgrammName, rc::GetProgramInstance(), 0, "", SW_SHOWNORMAL);
    THauptWindow* rahmen = bench::ZeigeRahmen(app);
    SendMessage(rahmen->HWindow, WM_COMMAND, CM_NEUES_PROJEKT, 0);
    pumpe();

    Uhr::time_point t = Uhr::now();
    TNetzKoerper* k = gross(dreiecke);
    rahmen->Szene->AddKoerper(k);
    long anzahl = 0;
    for (TNetz* n = k->netze; n; n = n->Naechstes())
        anzahl += n->AnzahlDreiecke();
    std::printf("body: %ld triangles in %d meshes, built in %.3f s\n", anzahl,
                static_cast<int>(k->AnzahlNetze()), sekunden(t));

    t = Uhr::now();
    TWindowsObject* w = NetzEditorOeffnen(rahmen, rahmen->Szene, k);
    app.MakeWindow(w);
    auto* editor = static_cast<TNetzWindow*>(w);
    ShowWindow(editor->HWindow, SW_MAXIMIZE);
    UpdateWindow(editor->HWindow);
    pumpe();
    std::printf("open with first picture: %.3f s\n", sekunden(t));

    for (int i = 0; i < 3; ++i) {
        t = Uhr::now();
        InvalidateRect(editor->HWindow, nullptr, TRUE);
        UpdateWindow(editor->HWindow);
        pumpe();
        std::printf("redraw: %.3f s\n", sekunden(t));
    }
    // The zoomed-out view draws every edge inside the window.
    SendMessage(editor->HWindow, WM_COMMAND, 118, 0);
    SendMessage(editor->HWindow, WM_COMMAND, 118, 0);
    pumpe();
    t = Uhr::now();
    InvalidateRect(editor->HWindow, nullptr, TRUE);
    UpdateWindow(editor->HWindow);
    pumpe();
    std::printf("redraw, whole body in view: %.3f s\n", sekunden(t));

    const std::string pfad = ordner + "/netz_editor_bench.krp";
    t = Uhr::now();
    const int ok = k->SchreibeKoerperDatei(pfad.c_str());
    std::printf("save %s: %s, %.3f s\n", pfad.c_str(), ok ? "ok" : "FAILED", sekunden(t));
    t = Uhr::now();
    TNetzKoerper wieder;
    const int gelesen = wieder.LeseKoerperDatei(pfad.c_str());
    std::printf("load: %s, %.3f s\n", gelesen ? "ok" : "FAILED", sekunden(t));
    std::remove(pfad.c_str());
    return ok && gelesen ? 0 : 1;
}
