/*
 * Views and bars built on this base share one frame menu, so a view writes its own display mode
 * into the check marks when it is set up, activated or given a new mode. Commands arrive as
 * WM_COMMAND, pass through LeiteBefehl and come back through the response table under CM_FIRST +
 * id. Messages to siblings go from SendeAnAndereAnsichten to SendeAnFenster, which walks a list
 * made beforehand so that receivers may close windows. The menu and the siblings are found through
 * the application's main window; while that is missing, neither is touched.
 */
#include "shell/ansicht_window.h"

#include <utility>
#include <vector>

#include "shell/haupt_window.h"

// clang-format off
DEFINE_RESPONSE_TABLE(TAnsichtWindow, TWindow)
    RESPONSE(WM_MDIACTIVATE, WMMDIActivate),
    RESPONSE(WM_COMMAND, WMCommand),
    RESPONSE(WM_SIZE, WMSize),
    RESPONSE(CM_FIRST + 193, CmNeuzeichnen),
    RESPONSE(CM_FIRST + 175, CmDarstellung),
    RESPONSE(CM_FIRST + 176, CmDarstellung),
    RESPONSE(CM_FIRST + 177, CmDarstellung),
    RESPONSE(CM_FIRST + 199, CmDarstellung),
    RESPONSE(CM_FIRST + 200, CmDarstellung),
END_RESPONSE_TABLE;
// clang-format on

namespace {

// These ids double as the values of Darstellungsmodus; a mode missing here would keep its old
// check mark when another is chosen.
constexpr UINT kDarstellungen[] = {177, 176, 175, 199, 200};

TWindowsObject* hauptfensterObjekt() {
    TApplication* app = GetApplicationObject();
    return app ? app->MainWindow : nullptr;
}

} // namespace

TWindowsObject* HandleZuFenster(HWND hwnd) {
    if (!hwnd || !IsWindow(hwnd)) return nullptr;
    return GetObjectPtr(hwnd);
}

void LeiteBefehl(TWindowsObject* fenster, RTMessage msg) {
    // The keyboard handling can report a button press without a control handle, which looks like a
    // menu command. If the id belongs to a push button, its handle is filled in and the
    // notification code becomes 0, so the press takes the control branch below.
    if (fenster->IsFlagSet(WB_KBHANDLER) && msg.LParam == 0) {
        HWND ctl = GetDlgItem(fenster->HWindow, msg.WParam);
        if (ctl &&
            (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            msg.LParam = MAKELPARAM(ctl, 0);
    }
    if (fenster->IsFlagSet(WB_ALIAS) || msg.LParam != 0) {
        TWindowsObject* control = HandleZuFenster(msg.LP.Lo);
        if (control && control != fenster && msg.LP.Hi < ID_RESERVED)
            control->DispatchAMessage(NF_FIRST + msg.LP.Hi, msg,
                                      &TWindowsObject::DefNotificationProc);
        else if (fenster->IsFlagSet(WB_ALIAS))
            fenster->DefWndProc(msg);
        else if (msg.WParam >= ID_RESERVED)
            fenster->DefChildProc(msg);
        else
            fenster->DispatchAMessage(ID_FIRST + msg.WParam, msg, &TWindowsObject::DefChildProc);
        return;
    }
    if (msg.WParam >= CM_RESERVED) {
        fenster->DefWndProc(msg);
        return;
    }
    // Menu id 175 with no LParam gets here and is dispatched as CM_FIRST + 175, which is
    // CmDarstellung in a view.
    TWindowsObject* ziel = HandleZuFenster(fenster->HWindow);
    if (!ziel) ziel = fenster;
    ziel->DispatchAMessage(CM_FIRST + msg.WParam, msg, &TWindowsObject::DefCommandProc);
}

void SendeAnFenster(const std::vector<TWindowsObject*>& fenster, const TWindowsObject* ausser,
                    UINT message, WPARAM wParam, LPARAM lParam) {
    // Receivers may destroy windows while the walk runs: remember each window's handle and
    // send only while that handle still belongs to the same object.
    std::vector<std::pair<TWindowsObject*, HWND>> liste;
    liste.reserve(fenster.size());
    for (TWindowsObject* f : fenster)
        if (f != ausser) liste.emplace_back(f, f->HWindow);
    for (auto [objekt, hwnd] : liste) {
        // objekt may already be deleted, so its address is compared but not dereferenced.
        if (!hwnd || !IsWindow(hwnd) || GetObjectPtr(hwnd) != objekt) continue;
        SendMessage(hwnd, message, wParam, lParam);
    }
}

TAnsichtWindow::TAnsichtWindow(TWindowsObject* parent, LPCSTR title, int rundsenden,
                               TModule* module)
    : TWindow(parent, title, module), Rundsenden(static_cast<int16_t>(rundsenden)) {}

void TAnsichtWindow::SetupWindow() {
    TWindow::SetupWindow();
    SetzeDarstellungsHaken();
}

void TAnsichtWindow::SetzeDarstellungsHaken() {
    TWindowsObject* haupt = hauptfensterObjekt();
    HMENU menu = haupt && haupt->HWindow ? GetMenu(haupt->HWindow) : 0;
    if (!menu) return;
    for (UINT id : kDarstellungen)
        CheckMenuItem(menu, id, MF_BYCOMMAND | MF_UNCHECKED);
    CheckMenuItem(menu, static_cast<UINT>(Darstellungsmodus), MF_BYCOMMAND | MF_CHECKED);
}

void TAnsichtWindow::WMMDIActivate(RTMessage msg) {
    // A nonzero WParam means that this window becomes active; the shared menu must then show its
    // mode instead of the previous view's.
    if (msg.WParam) SetzeDarstellungsHaken();
    TWindow::WMMDIActivate(msg);
}

void TAnsichtWindow::WMCommand(RTMessage msg) {
    LeiteBefehl(this, msg);
}

void TAnsichtWindow::WMSize(RTMessage msg) {
    TWindow::WMSize(msg);
    if (HWindow) GetWindowRect(HWindow, &FensterRechteck);
}

void TAnsichtWindow::CmNeuzeichnen(RTMessage) {
    InvalidateRect(HWindow, nullptr, TRUE);
}

void TAnsichtWindow::CmDarstellung(RTMessage msg) {
    // The command id is stored as the mode itself, so choosing 176 checks item 176 after the five
    // are unchecked.
    Darstellungsmodus = static_cast<int16_t>(msg.WParam);
    SetzeDarstellungsHaken();
    InvalidateRect(HWindow, nullptr, TRUE);
}

TSpeedBar* TAnsichtWindow::SetSpeedBar(TSpeedBar* bar) {
    return std::exchange(EigeneSpeedBar, bar);
}

TSpeedBar* TAnsichtWindow::GetSpeedBar() {
    if (IsFlagSet(WB_MDICHILD)) {
        // The cast gives null when the main window is of another class, and the caller then gets
        // no bar.
        auto* haupt = dynamic_cast<THauptWindow*>(hauptfensterObjekt());
        return haupt ? haupt->SpeedBar : nullptr;
    }
    return EigeneSpeedBar;
}

void TAnsichtWindow::SendeAnAndereAnsichten(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Rundsenden) return;
    TWindowsObject* haupt = hauptfensterObjekt();
    if (!haupt) return;
    std::vector<TWindowsObject*> kinder = haupt->ChildList();
    SendeAnFenster(kinder, this, message, wParam, lParam);
}
