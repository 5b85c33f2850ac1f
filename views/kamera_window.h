#pragma once
// The camera window: shows the scene through its camera (drawn by the camera display) and
// steers the camera with the step commands. In the editor it is the one MDI child of mode 6;
// the renderer's main window derives from it.

#include <cstdint>

#include "shell/ansicht_window.h"

class TKamera;
class TKamOut;
class TSzene;

// Picture angles the step commands keep to (degrees).
inline constexpr double kMinBildwinkel = 1.0;
inline constexpr double kMaxBildwinkel = 179.0;

class TKameraWindow : public TAnsichtWindow {
public:
    TKameraWindow(TWindowsObject* parent, TSzene* szene, TKamera* kamera,
                  TModule* module = nullptr);
    // Deletes the camera display; an editor's camera window tells the frame it is gone.
    ~TKameraWindow() override;

    LPCSTR GetClassName() override { return "TKameraWindow"; }
    void GetWindowClass(WNDCLASS& wndClass) override;
    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    void WMMDIActivate(RTMessage msg) override;
    void WMImmerFolgen(RTMessage msg);
    void WMNurAktivFolgen(RTMessage msg);
    void WMKameraSchnell(RTMessage msg);
    void WMKameraEditEnde(RTMessage msg);
    void KameraGeaendert(RTMessage msg);
    // WM_USER+41, and WM_USER+94 after the camera dialog: a new picture when it follows.
    void WMKameraAnfrage(RTMessage msg);
    void WMKoerperErsetzen(RTMessage msg);
    void WMObjektVorher(RTMessage msg);
    void WMObjektNachher(RTMessage msg);
    void CmPosition(RTMessage msg);
    void CmBlickrichtung(RTMessage msg);
    void CmFein(RTMessage msg);
    void CmGrob(RTMessage msg);
    void CmSchritt(RTMessage msg);

    // One camera step of command 179-184, 201 or 202 (announced before and after).
    void KameraSchritt(int befehl);
    // 1 while the window follows changes: active or live update.
    bool Folgt() const { return Aktiv || LiveUpdate; }

    TSzene* Szene;
    TKamera* Kamera;
    int16_t Aktiv = 0;
    int16_t LiveUpdate = 1;
    int16_t KameraEditieren = 0;
    int16_t Navigationsmodus = 1; // 1 position, 2 view direction
    int16_t GrobeSchritte = 0;
    TKamOut* KamOut; // owned

    DECLARE_RESPONSE_TABLE(TKameraWindow);

private:
    void neuZeichnen();
};
