#pragma once
// Dolbana's window: shows one BMP file stretched to the client area (through DrawDib, or
// through a device-dependent bitmap for 16-colour pictures), fitted to the picture's size,
// with the file name and the picture's dimensions in the caption.

#include <cstdint>
#include <string>

#include "platform/owl/owl.h"
#include "platform/vfw/drawdib.h"
#include "viewer/bitmap_datei_leser.h"

// The state of the shown picture.
struct TBitmapZustand {
    HWND fenster = 0;
    HDRAWDIB drawDib = 0;
    TGelesenesBild bild; // empty dib: no picture
    RECT ziel{0, 0, 0, 0};
    RECT quelle{0, 0, 0, 0};
    std::string dateiname;
    bool HatBild() const { return !bild.dib.empty(); }
};

class TBitmapWindow : public TWindow {
public:
    TBitmapWindow(const char* dateiname, LPCSTR title, TModule* module = nullptr);
    ~TBitmapWindow() override;

    LPCSTR GetClassName() override { return "Dolbana"; }
    void GetWindowClass(WNDCLASS& wndClass) override;
    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    void CmOeffnen(RTMessage msg);
    void CmBeenden(RTMessage msg);
    void CmOriginalgroesse(RTMessage msg);
    void CmAusgabegeraet(RTMessage msg);
    void CmUeber(RTMessage msg);
    void WMPalette(RTMessage msg);

    // Loads the file as the shown picture; on failure a message and the old picture stays.
    int16_t BitmapLaden(const std::string& pfad);
    // Caption and window size from the picture; enables 101.
    void FensterAnpassen();
    // The client area including the areas of any scroll bars.
    RECT ClientBereich() const;

    TBitmapZustand* zustand;
    DWORD rasterOp = SRCCOPY;

    DECLARE_RESPONSE_TABLE(TBitmapWindow);

private:
    void meldung(int textId);
    void befehl101(bool aktiv);
};
