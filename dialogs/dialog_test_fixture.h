#pragma once
// What the dialog tests share: an application over the editor's resources, and small ways to
// look at a dialog while a test answers it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/owl/owl.h"
#include "platform/testing/testkit.h"

namespace dialogs_test {

class DialogTest : public platform::testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The programs connect the bitmap loader to their resources at start; so do we.
        SetBitmapResourceLookup(rc::LookupBitmapBytes);
        app = std::make_unique<TApplication>("Velorin", rc::GetProgramInstance(), 0, "",
                                             SW_SHOWNORMAL);
    }
    void TearDown() override {
        app.reset();
        WindowTest::TearDown();
    }
    std::unique_ptr<TApplication> app;
};

// Answers every message box "MELDUNG1" and keeps its text; the answer is Ok, or what antwort
// gives for the text.
inline void SammleMeldungen(std::vector<std::string>& texte,
                            std::function<int(const std::string&)> antwort = nullptr) {
    platform::testing::onDialog(
        "MELDUNG1",
        [&texte, antwort](HWND d) {
            char text[256] = "";
            GetDlgItemText(d, 101, text, sizeof text);
            texte.push_back(text);
            EndDialog(d, antwort ? antwort(text) : IDOK);
        },
        true);
}

inline std::string itemText(HWND dialog, int id) {
    char text[512] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

inline std::string windowText(HWND hwnd) {
    char text[512] = "";
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

inline std::string resourceString(UINT id) {
    char text[512] = "";
    LoadString(rc::GetProgramInstance(), id, text, sizeof text);
    return text;
}

// A control's rectangle in its dialog's client coordinates.
inline RECT itemRect(HWND dialog, int id) {
    RECT r{};
    HWND item = GetDlgItem(dialog, id);
    if (!item) return r;
    GetWindowRect(item, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(dialog, &a);
    ScreenToClient(dialog, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

inline SIZE clientSize(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// The template's size in pixels of the dialog's own units.
inline SIZE templateSize(HWND dialog, int width, int height) {
    RECT r{0, 0, width, height};
    MapDialogRect(dialog, &r);
    return SIZE{r.right, r.bottom};
}

// Presses a dialog button as a user would: a click in its middle.
inline void clickButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    RECT r;
    GetClientRect(button, &r);
    platform::testing::click(button, r.right / 2, r.bottom / 2);
}

// Focus on the edit with all its text selected, so that typing replaces it.
inline void selectAll(HWND edit) {
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

// A key press for the focus window, queued so that the dialog's own loop handles it as it
// handles the user's keys (Enter, Escape, Tab).
inline void postKey(int virtualKey) {
    HWND focus = GetFocus();
    PostMessage(focus, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1);
    PostMessage(focus, WM_KEYUP, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(0xC0000001));
}

} // namespace dialogs_test
