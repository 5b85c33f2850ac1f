#pragma once
// Internal to the user layer's tests: a parent window that records what it is told, input
// helpers and the message pump.

#include <QCoreApplication>
#include <vector>

#include "platform/core/window_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/resource.h"
#include "platform/user/user.h"

namespace usertest {

struct Note {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Note>& notes() {
    static std::vector<Note> n;
    return n;
}

inline std::vector<Note> notesOf(UINT msg) {
    std::vector<Note> out;
    for (const Note& n : notes())
        if (n.msg == msg) out.push_back(n);
    return out;
}

// Runs what is queued (through the dialog's keyboard when a dialog is given).
inline void pump(HWND dialog = 0) {
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            if (dialog && IsDialogMessage(dialog, &m)) continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
}

// A key press and release, typing ch (0: none), to the focus window.
inline void key(int vk, unsigned ch = 0) {
    platform::core::keyInput(0, vk, true, ch);
    platform::core::keyInput(0, vk, false, 0);
}

inline void type(const char* text) {
    for (const char* p = text; *p; ++p) {
        char c = *p;
        int vk = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
        key(vk, static_cast<unsigned char>(c));
    }
}

inline LRESULT recordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_CTLCOLOR:
    case WM_SIZE:
        notes().push_back(Note{hwnd, msg, wParam, lParam});
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A top-level window of a recording class.
inline HWND makeParent(DWORD style = WS_OVERLAPPEDWINDOW, int width = 400, int height = 300) {
    platform::user::ensureUserClasses();
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc;
        wc.lpfnWndProc = recordingProc;
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "UserTestParent";
        RegisterClass(&wc);
        registered = true;
    }
    notes().clear();
    HWND h =
        CreateWindow("UserTestParent", "Eltern", style, 10, 10, width, height, 0, 0, 0, nullptr);
    ShowWindow(h, SW_SHOW);
    return h;
}

inline HINSTANCE testInstance() {
    return rc::GetProgramInstance();
}

} // namespace usertest
