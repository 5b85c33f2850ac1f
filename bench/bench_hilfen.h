#pragma once
// What the window benchmarks share: a stopwatch in seconds and running the message queue dry.

#include <chrono>

#include "platform/core/window.h"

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

} // namespace bench
