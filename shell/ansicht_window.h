#pragma once
// The base of every window that shows the scene or works on it (coordinate windows, camera
// window, script window) and of the speed bars: the view's display mode with its check marks
// in the frame's menu, the broadcast to the sibling windows, and the speed bar the view drives.

#include <cstdint>
#include <vector>

#include "platform/owl/owl.h"

class TSpeedBar;

class TAnsichtWindow : public TWindow {
public:
    TAnsichtWindow(TWindowsObject* parent, LPCSTR title, int rundsenden, TModule* module = nullptr);

    void SetupWindow() override;

    void WMMDIActivate(RTMessage msg) override;
    void WMCommand(RTMessage msg) override;
    void WMSize(RTMessage msg) override;
    void CmNeuzeichnen(RTMessage msg);
    void CmDarstellung(RTMessage msg);

    // Sets the bar a view outside the MDI frame drives; returns the previous one.
    TSpeedBar* SetSpeedBar(TSpeedBar* bar);
    // For an MDI child the frame's current mode bar, else the own bar; null when none.
    TSpeedBar* GetSpeedBar();

    // Sends the message synchronously to every child window of the main window except this
    // view, only when the broadcast flag is set.
    void SendeAnAndereAnsichten(UINT message, WPARAM wParam, LPARAM lParam);

    // Unchecks the five display-mode items of the main window's menu, checks the own one.
    void SetzeDarstellungsHaken();

    int16_t Rundsenden;
    int16_t Darstellungsmodus = 175;
    TSpeedBar* EigeneSpeedBar = nullptr; // not owned
    RECT FensterRechteck{0, 0, 0, 0};    // screen coordinates, refreshed at every size change

    DECLARE_RESPONSE_TABLE(TAnsichtWindow);
};

// The program's window object of a window handle; null for a handle that is no window or a
// window that belongs to no object.
TWindowsObject* HandleZuFenster(HWND hwnd);

// The command routing of the frame and the views: control notifications to the control's
// object under NF_FIRST + code or to the window under ID_FIRST + id, menu commands below
// CM_RESERVED to the window's own table under CM_FIRST + id.
void LeiteBefehl(TWindowsObject* fenster, RTMessage msg);

// Sends a message to each object of the list whose window still belongs to it when its turn
// comes (a window destroyed by an earlier receiver is skipped). ausser receives nothing.
void SendeAnFenster(const std::vector<TWindowsObject*>& fenster, const TWindowsObject* ausser,
                    UINT message, WPARAM wParam, LPARAM lParam);
