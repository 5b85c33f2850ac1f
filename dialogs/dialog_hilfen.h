#pragma once
// Small helpers the dialogs share: bounded text copies and moving template controls.

#include <cstddef>
#include <cstdint>

#include "platform/windows.h"

class TWindow;

// Texts of the dialogs hold at most this many characters (bytes) and a terminator.
inline constexpr int kTextMax = 255;

// Copies src into dst (size bytes, terminator included), cut so that no UTF-8 character is
// split. A null src gives an empty text.
void KopiereInPuffer(char* dst, std::size_t size, const char* src);
// A new copy of at most maxBytes bytes of text (cut as above); the caller frees it with delete[].
char* KopiereText(const char* text, std::size_t maxBytes);

// A control's rectangle in pixels, in its dialog's client coordinates.
RECT KontrollRechteck(HWND dialog, HWND control);
// A window made in the place of its parent dialog's template control of the same id takes
// that control's position and size, and the template control is destroyed.
void VorlagenPlatzEinnehmen(TWindow* fenster);
// Moves a control down by dy pixels, its size unchanged.
void VerschiebeKontrolle(HWND dialog, HWND control, int dy);

// Reads a whole number as "%d" does (leading blanks, a sign, digits; the rest ignored), but
// held at the 32-bit bounds instead of wrapping. false when the text holds no number.
bool LiesGanzzahl(const char* text, int32_t& wert);
