#pragma once
// The frame's status line along its bottom edge: three coordinates on the left, a separator,
// then one text (the hint of a speed-bar button or an editing handle).

#include "platform/owl/owl.h"

// The instance whose resources the shell loads: the application's, else the program's.
HINSTANCE ShellInstanz();

class TStatuszeile : public TWindow {
public:
    TStatuszeile(TWindowsObject* parent, LPCSTR title, TModule* module = nullptr);
    ~TStatuszeile() override;

    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    void WMSize(RTMessage msg) override;
    // Draws the whole line.
    virtual void Draw(HDC dc);

    // Copies the text (null: empty; at most 79 characters) and redraws the line at once.
    void SetText(const char* text);
    // Copies x, y, z and redraws only the coordinate area.
    void SetKoordinaten(const double* xyz);
    // Blanks the three columns and shows the text right-aligned in the coordinate area.
    void ZeigeKoordinatenText(const char* text);

    char Text[80] = "";
    HBITMAP Hintergrund = 0;
    HBITMAP Trennstrich = 0;
    double Koordinaten[3] = {0, 0, 0};
    int16_t W = 0;

    DECLARE_RESPONSE_TABLE(TStatuszeile);

private:
    int spaltenBreite(HDC dc) const; // q
    void leereSpalte(HDC dc, int x, int q);
    void zeichneKoordinaten(HDC dc);
    void baueHintergrund();
};
