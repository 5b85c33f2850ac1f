// Opens a scene file in Velorin's frame and times the first scene window and its redraw in
// each view and display mode (offscreen, no screen output).
//
//     views_bench <scene.szn> [repeats, default 3] [view XY|YZ|XZ] [mode]
//
// With a view and a mode only that one is timed (for profiling).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench_hilfen.h"
#include "model/szene.h"
#include "shell/botschaften.h"
#include "shell/editor_application.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"
#include "views/dienste.h"
#include "views/szenen_window.h"

namespace {

using bench::pumpe;
using bench::sekunden;
using bench::Uhr;

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "views_bench <scene.szn> [repeats]\n");
        return 2;
    }
    // At least one pass is forced, so best below is always a measured time.
    const int wiederholungen = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    ViewsDiensteAnmelden();
    TEditorApplication app(kProgrammName, rc::GetProgramInstance(), 0, "", SW_SHOWNORMAL);
    THauptWindow* rahmen = bench::ZeigeRahmen(app);

    Uhr::time_point t = Uhr::now();
    if (!rahmen->LadeSzene(argv[1])) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const double laden = sekunden(t);
    // The measurements need a scene window as the active child; with another kind, or none, the
    // program ends with 1.
    auto* f = dynamic_cast<TSzenenWindow*>(rahmen->ActiveChild);
    if (!f) return 1;
    ShowWindow(f->HWindow, SW_MAXIMIZE);
    // The clock restarts after maximizing, so the figure covers the messages still waiting then,
    // not the ShowWindow call itself.
    t = Uhr::now();
    pumpe();
    const double erstesBild = sekunden(t);
    RECT c;
    GetClientRect(f->HWindow, &c);
    std::printf("scene %s: %d bodies; read %.3f s, first window picture %.3f s (%d x %d)\n",
                argv[1], rahmen->Szene->AnzahlKoerper(), laden, erstesBild, c.right, c.bottom);

    const struct {
        WPARAM befehl;
        const char* name;
    } ansichten[] = {{102, "XY"}, {103, "YZ"}, {104, "XZ"}};
    const int16_t modi[] = {175, 176, 177, 199, 200};
    const char* nurAnsicht = argc > 3 ? argv[3] : nullptr;
    // 0 stands for every mode, which is also what atoi gives for text that is not a number. A mode
    // or view outside the tables matches nothing, and no redraw is timed.
    const int nurModus = argc > 4 ? std::atoi(argv[4]) : 0;
    for (const auto& a : ansichten) {
        if (nurAnsicht && std::strcmp(nurAnsicht, a.name) != 0) continue;
        SendMessage(f->HWindow, WM_COMMAND, a.befehl, 0);
        SendMessage(f->HWindow, WMU_URSPRUNG, 0, 0);
        // Handles what the change of view has queued before the clock starts, so that work is not
        // counted in the first mode.
        pumpe();
        for (int16_t m : modi) {
            if (nurModus && m != nurModus) continue;
            f->Darstellungsmodus = m;
            double best = 1e9;
            for (int i = 0; i < wiederholungen; ++i) {
                // Neuzeichnen runs before the clock is read; the measured part is UpdateWindow,
                // which sends a pending WM_PAINT straight to the window and returns once it is
                // handled.
                f->Neuzeichnen();
                t = Uhr::now();
                UpdateWindow(f->HWindow);
                best = std::min(best, sekunden(t));
            }
            std::printf("  %s view, mode %d: redraw %.3f s\n", a.name, m, best);
            if (bench::mitPruefsumme()) {
                // The checksum is taken from the window after the timed loop, so reading the
                // pixels does not enter best. The client area starts at 0, 0, so right and bottom
                // are its width and height.
                HDC dc = GetDC(f->HWindow);
                std::printf("    picture %016llx\n", static_cast<unsigned long long>(
                                                         bench::pruefsumme(dc, c.right, c.bottom)));
                ReleaseDC(f->HWindow, dc);
            }
        }
    }
    return 0;
}
