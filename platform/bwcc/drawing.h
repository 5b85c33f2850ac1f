#pragma once
// Inside the control library: the bevels, faces and glyphs the controls share, and the state
// each control keeps per window.

#include "platform/bwcc/bwcc.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "platform/windows.h"

namespace bwcc {

constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kLight = RGB(255, 255, 255);
constexpr COLORREF kDark = RGB(0, 0, 0);
constexpr COLORREF kCheckGreen = RGB(0, 128, 0);
constexpr COLORREF kCrossRed = RGB(192, 0, 0);

HBRUSH faceBrush(); // shared, never deleted

void fillRect(HDC dc, const RECT& r, COLORREF color);
// A bevel of `width` pixels inside r: topLeft on the upper and left edges, bottomRight on the
// others.
void bevel(HDC dc, const RECT& r, int width, COLORREF topLeft, COLORREF bottomRight);
void frame(HDC dc, const RECT& r, COLORREF color);
void drawCheckMark(HDC dc, const RECT& box, COLORREF color);
void drawCross(HDC dc, const RECT& box, COLORREF color);

// The window's text, its font (WM_SETFONT) and whether it is enabled.
struct TextInfo {
    char text[256];
    HFONT font;
    bool enabled;
};
TextInfo textInfo(HWND hwnd, HFONT font);

void notifyParent(HWND hwnd, WORD code); // WM_COMMAND (id, MAKELONG(hwnd, code))

// What every pressable control (button, check box, radio button) keeps per window.
struct PressState {
    HFONT font = 0;
    bool highlighted = false; // drawn pushed in
    bool tracking = false;    // the mouse went down on the control
    bool spaceDown = false;
    bool focused = false;
};

// The messages pressable controls answer alike: their font, focus, text and enabling, and the
// press by mouse or space bar, which ends in clicked(hwnd) when released over the control.
// True when msg was one of them; result is then its answer.
bool pressMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, PressState& s,
                  void (*setHighlight)(HWND, bool), void (*clicked)(HWND), LRESULT& result);

void registerDialogClass();
void registerShadeClass();
void registerButtonClass();
void registerCheckClasses();

} // namespace bwcc
