/*
 * Keeps a window showing what one camera sees and turns step commands into changes of that camera.
 * Nearly all refreshes pass through KameraGeaendert, which renews the picture plane, sets up the
 * camera display and invalidates the window; Paint then draws from that state. Folgt, built from
 * Aktiv and LiveUpdate, decides whether a change is taken up at once or left until the next
 * activation. A step tells the other views before and after it alters the camera, which they share
 * through the same pointer.
 */
#include "views/kamera_window.h"

#include <algorithm>
#include <numbers>

#include "dialogs/einstellungen.h"
#include "dialogs/warte_cursor.h"
#include "model/kamera.h"
#include "model/szene.h"
#include "shell/botschaften.h"
#include "shell/speedbar.h"
#include "shell/statuszeile.h"
#include "views/kamout.h"

namespace {

constexpr int kTxtKamera = 1468;

// Bare command numbers: the response table adds CM_FIRST to them, while KameraSchritt compares
// them directly with the WParam that CmSchritt hands on.
constexpr int CM_LINKS = 179;
constexpr int CM_RECHTS = 180;
constexpr int CM_OBEN = 181;
constexpr int CM_UNTEN = 182;
constexpr int CM_ZURUECK = 183;
constexpr int CM_VOR = 184;
constexpr int CM_POSITION = 159;
constexpr int CM_BLICKRICHTUNG = 186;
constexpr int CM_FEIN = 282;
constexpr int CM_GROB = 283;
constexpr int CM_ROLL_LINKS = 201;
constexpr int CM_ROLL_RECHTS = 202;

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE(TKameraWindow, TAnsichtWindow)
    RESPONSE(WM_MDIACTIVATE, WMMDIActivate),
    RESPONSE(WMU_KAMERA_IMMER, WMImmerFolgen),
    RESPONSE(WMU_KAMERA_NUR_AKTIV, WMNurAktivFolgen),
    RESPONSE(WMU_KAMERA_SCHNELL, WMKameraSchnell),
    RESPONSE(WMU_KAMERA_EDIT_ENDE, WMKameraEditEnde),
    RESPONSE(WMU_KAMERA_GEAENDERT, KameraGeaendert),
    RESPONSE(WMU_KAMERA_ANFRAGE, WMKameraAnfrage),
    RESPONSE(WMU_KAMERAPARAMETER, WMKameraAnfrage),
    RESPONSE(WMU_KOERPER_ERSETZEN, WMKoerperErsetzen),
    RESPONSE(WMU_OBJEKT_VORHER, WMObjektVorher),
    RESPONSE(WMU_OBJEKT_NACHHER, WMObjektNachher),
    RESPONSE(CM_FIRST + CM_POSITION, CmPosition),
    RESPONSE(CM_FIRST + CM_BLICKRICHTUNG, CmBlickrichtung),
    RESPONSE(CM_FIRST + CM_FEIN, CmFein),
    RESPONSE(CM_FIRST + CM_GROB, CmGrob),
    RESPONSE(CM_FIRST + CM_LINKS, CmSchritt),
    RESPONSE(CM_FIRST + CM_RECHTS, CmSchritt),
    RESPONSE(CM_FIRST + CM_OBEN, CmSchritt),
    RESPONSE(CM_FIRST + CM_UNTEN, CmSchritt),
    RESPONSE(CM_FIRST + CM_ZURUECK, CmSchritt),
    RESPONSE(CM_FIRST + CM_VOR, CmSchritt),
    RESPONSE(CM_FIRST + CM_ROLL_LINKS, CmSchritt),
    RESPONSE(CM_FIRST + CM_ROLL_RECHTS, CmSchritt),
END_RESPONSE_TABLE;
// clang-format on

TKameraWindow::TKameraWindow(TWindowsObject* parent, TSzene* szene, TKamera* kamera,
                             TModule* module)
    : TAnsichtWindow(parent, "", 1, module), Szene(szene), Kamera(kamera),
      KamOut(new TKamOut(szene, kamera)) {}

// The frame gets the camera pointer in LParam. Application, main window and handle are checked one
// by one because the frame may already be gone at shutdown.
TKameraWindow::~TKameraWindow() {
    delete KamOut;
    KamOut = nullptr;
    // The editor's frame forgets its camera window; the renderer's window has no frame.
    if (Parent) {
        TApplication* app = GetApplicationObject();
        if (app && app->MainWindow && app->MainWindow->HWindow)
            SendMessage(app->MainWindow->HWindow, WMU_KAMERAFENSTER_ZU, 0,
                        reinterpret_cast<LPARAM>(Kamera));
    }
}

void TKameraWindow::GetWindowClass(WNDCLASS& wndClass) {
    TAnsichtWindow::GetWindowClass(wndClass);
    wndClass.hIcon = LoadIcon(ShellInstanz(), "KAMERA");
}

// The message sent to the own window builds the first picture. It gets through before any
// activation because LiveUpdate starts at 1, so Folgt is already true.
void TKameraWindow::SetupWindow() {
    TAnsichtWindow::SetupWindow();
    char titel[64] = "";
    LoadString(ShellInstanz(), kTxtKamera, titel, sizeof titel);
    SetWindowText(HWindow, titel);
    SendMessage(HWindow, WMU_KAMERA_GEAENDERT, 0, reinterpret_cast<LPARAM>(Kamera));
    // An editor's camera window announces itself to the other views.
    if (Parent) SendeAnAndereAnsichten(WMU_KAMERAFENSTER_AUF, 0, reinterpret_cast<LPARAM>(Kamera));
}

void TKameraWindow::Paint(HDC dc, PAINTSTRUCT& ps) {
    if (!Szene || !Kamera || !KamOut) return;
    WarteCursorEin();
    RECT rechteck;
    GetClientRect(HWindow, &rechteck);
    // While the camera is being edited the frame mode replaces the chosen one for this drawing
    // only. Darstellungsmodus stays untouched, so the chosen mode returns by itself once
    // KameraEditieren is 0.
    KamOut->SetModus(KameraEditieren ? DARSTELLUNG_UMGEBUNGSRAHMEN : Darstellungsmodus);
    KamOut->Draw(dc, &ps, rechteck);
    WarteCursorAus();
}

void TKameraWindow::neuZeichnen() {
    // The handle check matters: InvalidateRect with a null window would invalidate every window on
    // the screen. Drawing waits for WM_PAINT, so several calls in a row cost one picture.
    if (HWindow) InvalidateRect(HWindow, nullptr, TRUE);
}

// Aktiv has to be set before the message to the own window, since KameraGeaendert returns early
// while Folgt is false. Without live update the window may have missed changes while inactive and
// catches up here; with it the picture is already current.
void TKameraWindow::WMMDIActivate(RTMessage msg) {
    TApplication* app = GetApplicationObject();
    HWND rahmen = app && app->MainWindow ? app->MainWindow->HWindow : 0;
    if (msg.WParam) {
        Aktiv = 1;
        if (rahmen) SendMessage(rahmen, WMU_MODUS, 0, MODUS_KAMERA);
        if (!LiveUpdate)
            SendMessage(HWindow, WMU_KAMERA_GEAENDERT, 0, reinterpret_cast<LPARAM>(Kamera));
        // Posted, not sent, so the speed bar handles it after this activation; it receives the
        // command that matches the window's own Navigationsmodus.
        if (TSpeedBar* bar = GetSpeedBar(); bar && bar->HWindow)
            PostMessage(bar->HWindow, WM_COMMAND,
                        Navigationsmodus == 1 ? CM_POSITION : CM_BLICKRICHTUNG, 0);
    } else {
        Aktiv = 0;
        if (rahmen) SendMessage(rahmen, WMU_MODUS, 0, MODUS_KEIN_DOKUMENT);
    }
    TAnsichtWindow::WMMDIActivate(msg);
}

// The flag comes first so that Folgt lets the message through; an inactive window thereby catches
// up at once.
void TKameraWindow::WMImmerFolgen(RTMessage) {
    LiveUpdate = 1;
    SendMessage(HWindow, WMU_KAMERA_GEAENDERT, 0, reinterpret_cast<LPARAM>(Kamera));
}

void TKameraWindow::WMNurAktivFolgen(RTMessage) {
    LiveUpdate = 0;
}

// In frame mode the edit picture equals the normal one, so a repaint is needed only in the other
// modes.
void TKameraWindow::WMKameraSchnell(RTMessage) {
    KameraEditieren = 1;
    if (Darstellungsmodus != DARSTELLUNG_UMGEBUNGSRAHMEN) neuZeichnen();
}

void TKameraWindow::WMKameraEditEnde(RTMessage) {
    KameraEditieren = 0;
    if (Darstellungsmodus != DARSTELLUNG_UMGEBUNGSRAHMEN) neuZeichnen();
}

void TKameraWindow::KameraGeaendert(RTMessage msg) {
    // LParam names the changed object by address; null or any object other than the own camera is
    // ignored.
    if (!Folgt() || !Kamera || msg.LParam != reinterpret_cast<LPARAM>(Kamera)) return;
    WarteCursorEin();
    Kamera->InitBildebene();
    KamOut->Setup();
    neuZeichnen();
    WarteCursorAus();
}

// Puts the own camera into LParam, because the request need not carry it and KameraGeaendert would
// otherwise drop the message.
void TKameraWindow::WMKameraAnfrage(RTMessage) {
    if (Folgt()) SendMessage(HWindow, WMU_KAMERA_GEAENDERT, 0, reinterpret_cast<LPARAM>(Kamera));
}

void TKameraWindow::WMKoerperErsetzen(RTMessage msg) {
    if (Folgt()) SendMessage(HWindow, WMU_OBJEKT_VORHER, msg.WParam, msg.LParam);
}

void TKameraWindow::WMObjektVorher(RTMessage msg) {
    if (!Folgt()) return;
    WarteCursorEin();
    double x0, x1, y0, y1;
    auto* objekt = reinterpret_cast<TKoerper*>(msg.LParam);
    // Only the result counts, not the four bounds: if the object has bounds on the screen, the
    // whole window is repainted.
    if (objekt && KamOut->BildschirmGrenzen(objekt, x0, x1, y0, y1)) neuZeichnen();
    WarteCursorAus();
}

// No bounds test here, as the change may have brought an object into the picture that was outside
// it before.
void TKameraWindow::WMObjektNachher(RTMessage) {
    if (Folgt()) neuZeichnen();
}

void TKameraWindow::CmPosition(RTMessage) {
    Navigationsmodus = 1;
}

void TKameraWindow::CmBlickrichtung(RTMessage) {
    Navigationsmodus = 2;
}

void TKameraWindow::CmFein(RTMessage) {
    GrobeSchritte = 0;
}

void TKameraWindow::CmGrob(RTMessage) {
    GrobeSchritte = 1;
}

void TKameraWindow::CmSchritt(RTMessage msg) {
    KameraSchritt(msg.WParam);
}

void TKameraWindow::KameraSchritt(int befehl) {
    if (!Kamera) return;
    const LPARAM kamera = reinterpret_cast<LPARAM>(Kamera);
    // Must go out before the camera changes, while the other views can still find the area of the
    // old state.
    SendeAnAndereAnsichten(WMU_OBJEKT_VORHER, 0, kamera);

    const double pi = std::numbers::pi;
    // Lengths in scene units, angles in radians. Fine: 5 units, turn pi/72 = 2.5 degrees, roll
    // pi/180 = 1 degree. Coarse: 100 units, 30 degrees, 45 degrees.
    const double s = GrobeSchritte ? 100.0 : 5.0;
    const double a = GrobeSchritte ? pi / 6.0 : pi / 72.0;
    const double b = GrobeSchritte ? pi / 4.0 : pi / 180.0;
    TBlickSystem blick = Kamera->GetBlickSystem();
    // Normalised copies make a step exactly s units long, whatever length the axes of the view
    // system have.
    TVektor x = blick.xAchse, y = blick.yAchse;
    TVektor::Normiere(x);
    TVektor::Normiere(y);
    const TVektor r = Kamera->GetReferenzvektor();
    const TVektor p = Kamera->GetKameraposition();
    auto setzePosition = [this](const TVektor& q) { Kamera->SetKameraposition(q.a, q.b, q.c); };
    // The picture angle stays inside a range the picture plane can be made of.
    auto setzeWinkel = [this](double w) {
        // Example: 5 - 10 gives -5 and is held at 1; 175 + 10 gives 185 and is held at 179.
        Kamera->SetBildwinkel(std::clamp(w, kMinBildwinkel, kMaxBildwinkel));
    };
    const bool position = Navigationsmodus != 2;
    switch (befehl) {
    case CM_LINKS:
        position ? setzePosition(p - x * s) : Kamera->Turn(0.0, a, 0.0);
        break;
    case CM_RECHTS:
        position ? setzePosition(p + x * s) : Kamera->Turn(0.0, -a, 0.0);
        break;
    case CM_OBEN:
        position ? setzePosition(p + y * s) : Kamera->Turn(a, 0.0, 0.0);
        break;
    case CM_UNTEN:
        position ? setzePosition(p - y * s) : Kamera->Turn(-a, 0.0, 0.0);
        break;
    case CM_ZURUECK:
        // Back and forward ignore the step size: a tenth of the reference vector, so 20 units at a
        // distance of 200, or 10 degrees of picture angle.
        position ? setzePosition(p - r / 10.0) : setzeWinkel(Kamera->GetBildwinkel() + 10.0);
        break;
    case CM_VOR:
        position ? setzePosition(p + r / 10.0) : setzeWinkel(Kamera->GetBildwinkel() - 10.0);
        break;
    case CM_ROLL_LINKS:
        Kamera->Roll(b);
        break;
    case CM_ROLL_RECHTS:
        Kamera->Roll(-b);
        break;
    default:
        break;
    }

    // The own window comes first: if it follows, the shared camera's picture plane is renewed
    // before the other views hear of the change. An unknown command also ends here, with the
    // camera unchanged.
    SendMessage(HWindow, WMU_KAMERA_GEAENDERT, 0, kamera);
    SendeAnAndereAnsichten(WMU_KAMERA_GEAENDERT, 0, kamera);
}
