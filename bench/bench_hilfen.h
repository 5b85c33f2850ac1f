#pragma once
// What the window benchmarks share: a stopwatch in seconds, running the message queue dry and
// the editor's frame shown at a fixed size.

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "platform/core/window.h"
#include "shell/editor_application.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"

namespace bench {

using Uhr = std::chrono::steady_clock;

inline double sekunden(Uhr::time_point seit) {
    return std::chrono::duration<double>(Uhr::now() - seit).count();
}

inline void pumpe() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Makes and shows the frame of app at (0, 0), 1280 x 1000, with its queue run dry.
inline THauptWindow* ZeigeRahmen(TEditorApplication& app) {
    app.InitMainWindow();
    THauptWindow* rahmen = hauptFenster;
    rahmen->Attr.X = 0;
    rahmen->Attr.Y = 0;
    rahmen->Attr.W = 1280;
    rahmen->Attr.H = 1000;
    app.MakeWindow(rahmen);
    rahmen->Show(SW_SHOW);
    pumpe();
    return rahmen;
}

// With BENCH_PRUEFSUMME set in the environment the benchmarks print a checksum of each picture,
// to compare the pictures of two builds.
inline bool mitPruefsumme() {
    return std::getenv("BENCH_PRUEFSUMME") != nullptr;
}

// A checksum of the w x h pixels of the device context.
inline uint64_t pruefsumme(HDC dc, int w, int h) {
    uint64_t s = 1469598103934665603ull;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s ^= GetPixel(dc, x, y);
            s *= 1099511628211ull;
        }
    return s;
}

} // namespace bench
