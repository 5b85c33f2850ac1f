/*
 * Runs the editor's frame: it owns the scene, the status line and the speed bar, and carries out
 * the file, scene and window commands. A command is posted to the active child and the bar, then
 * dispatched to the frame's own Cm method. The scene dialogs and the DXF work go through the
 * functions in rahmenDienste, and a missing function keeps its command greyed. A mode message
 * swaps menu and speed bar together. Geaendert marks unsaved changes; commands that replace the
 * scene ask first, then close the children, then delete it, because the windows refer to the
 * scene.
 */
#include "shell/haupt_window.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/datei_dialog.h"
#include "dialogs/dialog_hilfen.h"
#include "dialogs/einstellungen.h"
#include "dialogs/meldung_dialog.h"
#include "dialogs/pfade_dialog.h"
#include "dialogs/warte_cursor.h"
#include "model/szene.h"
#include "platform/kernel/save_file.h"
#include "shell/ansicht_window.h"
#include "shell/botschaften.h"
#include "shell/modus_speedbars.h"
#include "shell/programm.h"
#include "shell/statuszeile.h"

// Entries may be empty, which means that the subsystem is missing; test each one before calling
// it.
TRahmenDienste rahmenDienste;

namespace {

constexpr int TXT_ACHTUNG = 1134;
constexpr int TXT_ZUERST_SPEICHERN = 1261;
constexpr int TXT_VERWERFEN = 1262;
constexpr int TXT_BAK = 1300;
constexpr int TXT_SZN = 1312;
constexpr int TXT_DXF = 1315;
constexpr int TXT_FEHLER = 1480;
constexpr int TXT_DATEIZUGRIFF = 1482;
constexpr int TXT_SCHREIBFEHLER = 1577;
constexpr int VORLAGE_OEFFNEN = 32512;
constexpr int VORLAGE_SPEICHERN = 32513;

// Ties a mode to its menu resource and to the function that makes its speed bar, so a new mode
// needs a row in kModi rather than a new branch.
struct TModusEintrag {
    int modus;
    const char* menu;
    TSpeedBar* (*bar)(TWindowsObject* eltern);
};

template <class T> TSpeedBar* neueBar(TWindowsObject* eltern) {
    return new T(eltern, "Tools", 1);
}

const TModusEintrag kModi[] = {
    {MODUS_KEIN_DOKUMENT, "MENU_NOWINDOW", neueBar<TStartSpeedBar>},
    {MODUS_SZENE, "MENU_SZNWINDOW", neueBar<TSzeneSpeedBar>},
    {MODUS_NETZ, "MENU_NTZWINDOW", neueBar<TNetzSpeedBar>},
    {MODUS_SPLINE2D, "MENU_SPL2DWINDOW", neueBar<TSpline2DSpeedBar>},
    {MODUS_SPLINE3D, "MENU_SPL3DWINDOW", neueBar<TSpline3DSpeedBar>},
    {MODUS_KAMERA, "MENU_KAMWINDOW", neueBar<TKameraSpeedBar>},
    {MODUS_SCRIPT, "MENU_SCRWINDOW", neueBar<TScriptSpeedBar>},
    {MODUS_SZENE_SCRIPT, "MENU_SZN_SCR_WINDOW", neueBar<TSzeneScriptSpeedBar>},
};

// A missing string gives an empty result, because the buffer starts empty; longer texts are cut at
// 255 characters.
std::string text(int id) {
    char puffer[256] = "";
    LoadString(ShellInstanz(), static_cast<UINT>(id), puffer, sizeof puffer);
    return puffer;
}

} // namespace

void AnKinderSenden(TWindowsObject* fenster, UINT message, LPARAM lParam) {
    if (!fenster) return;
    std::vector<TWindowsObject*> kinder = fenster->ChildList();
    SendeAnFenster(kinder, nullptr, message, 0, lParam);
}

// ---- THauptFrame -----------------------------------------------------------------------------

THauptFrame::THauptFrame(LPCSTR title, TModule* module)
    : TMDIFrame(title, "MENU_NOWINDOW", module) {}

void THauptFrame::WMCommand(RTMessage msg) {
    LeiteBefehl(this, msg);
}

void THauptFrame::DefCommandProc(RTMessage msg) {
    // A command that found no table entry ends here. One received by this window itself goes to
    // DefWndProc; one that came in through another window climbs to the parent or to the
    // receiver's object.
    if (msg.Receiver == HWindow) {
        DefWndProc(msg);
        return;
    }
    TWindowsObject* ziel = Parent ? Parent : HandleZuFenster(msg.Receiver);
    if (!ziel || ziel == this) {
        DefWndProc(msg);
        return;
    }
    ziel->DispatchAMessage(CM_FIRST + msg.WParam, msg, &TWindowsObject::DefCommandProc);
}

// ---- THauptWindow ----------------------------------------------------------------------------

// clang-format off
DEFINE_RESPONSE_TABLE(THauptWindow, THauptFrame)
    RESPONSE(WM_COMMAND, WMCommand),
    RESPONSE(WM_SIZE, WMSize),
    RESPONSE(WMU_MODUS, MenuModusWechseln),
    RESPONSE(WMU_BEFEHL_GRAU, WMBefehlGrau),
    RESPONSE(WMU_BEFEHL_AKTIV, WMBefehlAktiv),
    RESPONSE(WMU_RASTKNOPF_GELOEST, WMRastknopfGeloest),
    RESPONSE(WMU_KAMERAFENSTER_ZU, WMKamerafensterZu),
    RESPONSE(WMU_KOORDINATENTEXT, WMKoordinatenText),
    RESPONSE(WMU_KOORDINATEN, WMKoordinaten),
    RESPONSE(CM_FIRST + CM_NEUES_PROJEKT, CmNeu),
    RESPONSE(CM_FIRST + CM_OEFFNEN, CmOeffnen),
    RESPONSE(CM_FIRST + CM_SPEICHERN, CmSpeichern),
    RESPONSE(CM_FIRST + CM_SPEICHERN_UNTER, CmSpeichernUnter),
    RESPONSE(CM_FIRST + CM_SCHLIESSEN, CmSchliessen),
    RESPONSE(CM_FIRST + CM_DXF_IMPORT, CmDxfImport),
    RESPONSE(CM_FIRST + CM_DXF_EXPORT, CmDxfExport),
    RESPONSE(CM_FIRST + CM_SZENENPARAMETER, CmSzeneninfo),
    RESPONSE(CM_FIRST + CM_KOERPERWAHL, CmKoerperwahl),
    RESPONSE(CM_FIRST + CM_NEUER_KOERPER, CmNeuerKoerper),
    RESPONSE(CM_FIRST + CM_EDITIEREN, CmEditieren),
    RESPONSE(CM_FIRST + CM_LICHTQUELLEN, CmLichtquellen),
    RESPONSE(CM_FIRST + CM_AMBIENT, CmAmbient),
    RESPONSE(CM_FIRST + CM_KAMERAPARAMETER, CmKameraParameter),
    RESPONSE(CM_FIRST + CM_KAMERAFENSTER, CmKamerafenster),
    RESPONSE(CM_FIRST + CM_PAINTER_SCHATTIERT, CmDarstellung),
    RESPONSE(CM_FIRST + CM_PAINTER_WEISS, CmDarstellung),
    RESPONSE(CM_FIRST + CM_VOLLSTAENDIG, CmDarstellung),
    RESPONSE(CM_FIRST + CM_DRITTEL, CmDarstellung),
    RESPONSE(CM_FIRST + CM_UMGEBUNGSRAHMEN, CmDarstellung),
    RESPONSE(CM_FIRST + CM_MARKIERUNG_STANDARD, CmMarkierung),
    RESPONSE(CM_FIRST + CM_MARKIERUNG_PIVOT, CmMarkierung),
    RESPONSE(CM_FIRST + CM_VERZEICHNISSE, CmVerzeichnisse),
    RESPONSE(CM_FIRST + CM_URSPRUNG, CmUrsprung),
    RESPONSE(CM_FIRST + CM_ANIMATIONSMODUS, CmAnimationsmodus),
    RESPONSE(CM_FIRST + CM_UEBER, CmUeber),
    RESPONSE(CM_FIRST + CM_NICHT_IMPLEMENTIERT, CmNichtImplementiert),
END_RESPONSE_TABLE;
// clang-format on

THauptWindow::THauptWindow(LPCSTR title, TModule* module) : THauptFrame(title, module) {
    ChildMenuPos = 1;
    offenesScriptfenster = nullptr;
}

THauptWindow::~THauptWindow() {
    // From here on no mode switch makes a new bar: deleting a child may activate a sibling,
    // whose mode message would otherwise replace (and delete) the bar while it goes.
    abbau = true;
    // The bars go before the other children, and their pointers with them.
    TWindowsObject* bar = SpeedBar;
    // The pointer is cleared before the delete because handlers that run while the bar goes, such
    // as WMBefehlGrau, test it.
    SpeedBar = nullptr;
    delete bar;
    TWindowsObject* zeile = Statuszeile;
    Statuszeile = nullptr;
    delete zeile;
    // The children refer to the scene: they go next.
    while (TWindowsObject* c = GetLastChild())
        delete c;
    Kamerafenster = nullptr;
    delete Szene;
    Szene = nullptr;
    if (hauptFenster == this) hauptFenster = nullptr;
}

void THauptWindow::GetWindowClass(WNDCLASS& wndClass) {
    THauptFrame::GetWindowClass(wndClass);
    // Windows deletes a class background brush when the class is unregistered, so nothing here
    // frees it.
    wndClass.hbrBackground = CreateSolidBrush(RGB(192, 192, 192));
    wndClass.hIcon = LoadIcon(ShellInstanz(), "VELORIN");
}

void THauptWindow::SetupWindow() {
    THauptFrame::SetupWindow();
    Statuszeile = new TStatuszeile(this, nullptr);
    Statuszeile->Attr.Style = WS_CHILD;
    Statuszeile->Attr.X = 0;
    Statuszeile->Attr.Y = 0;
    Statuszeile->Attr.W = 1;
    Statuszeile->Attr.H = 22;
    TApplication* app = GetApplication();
    if (app ? app->MakeWindow(Statuszeile) : (Statuszeile->Create() ? Statuszeile : nullptr))
        Statuszeile->Show(SW_SHOW);
    SendMessage(HWindow, WMU_MODUS, 0, MODUS_KEIN_DOKUMENT);
    RECT r;
    GetClientRect(HWindow, &r);
    // A size message handled before the status line existed could not place it, so the current
    // client size is sent once more.
    SendMessage(HWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
}

void THauptWindow::WMSize(RTMessage msg) {
    THauptFrame::WMSize(msg);
    int w = static_cast<int16_t>(msg.LP.Lo), h = static_cast<int16_t>(msg.LP.Hi);
    // With a client area 400 high, the MDI client starts at 24 and is 355 high, and the status
    // line starts where it ends, at 379. Change these numbers together, and with them row 23 in
    // Paint, where the line between speed bar and MDI client is drawn.
    if (Statuszeile && Statuszeile->HWindow)
        MoveWindow(Statuszeile->HWindow, 0, h - 21, w, 22, TRUE);
    if (ClientWnd && ClientWnd->HWindow) MoveWindow(ClientWnd->HWindow, 0, 24, w, h - 45, TRUE);
}

void THauptWindow::Paint(HDC dc, PAINTSTRUCT&) {
    RECT r;
    GetClientRect(HWindow, &r);
    MoveTo(dc, 0, r.top + 23);
    LineTo(dc, r.right, r.top + 23);
}

void THauptWindow::DefWndProc(RTMessage msg) {
    THauptFrame::DefWndProc(msg);
    // The number of a registered message is known at run time, so it cannot stand in the response
    // table and is caught here. It is 0 until InitMainWindow registers it, and 0 must not match.
    if (wmShowHint && msg.Message == wmShowHint)
        SetStatusText(reinterpret_cast<const char*>(msg.LParam));
}

void THauptWindow::SetStatusText(const char* text) {
    if (Statuszeile) Statuszeile->SetText(text);
}

TWindowsObject* THauptWindow::InitChild() {
    // CreateChild comes here for the new window, so Szene must be set before that call; null means
    // that no window is opened.
    if (!Szene || !rahmenDienste.szenenFenster) return nullptr;
    return rahmenDienste.szenenFenster(this, Szene);
}

void THauptWindow::WMCommand(RTMessage msg) {
    // Posted, not sent: child and bar take the command from the message queue, after the frame's
    // handler has returned or while it runs a dialog. A command without an entry in the frame's
    // table, such as CM_NEUZEICHNEN, reaches the view this way.
    if (ActiveChild && ActiveChild->HWindow)
        PostMessage(ActiveChild->HWindow, WM_COMMAND, msg.WParam, 0);
    if (SpeedBar && SpeedBar->HWindow) PostMessage(SpeedBar->HWindow, WM_COMMAND, msg.WParam, 0);
    THauptFrame::WMCommand(msg);
}

void THauptWindow::MenuModusWechseln(RTMessage msg) {
    if (abbau) return;
    const TModusEintrag* eintrag = nullptr;
    for (const TModusEintrag& e : kModi)
        if (e.modus == static_cast<int>(msg.LParam)) eintrag = &e;
    if (!eintrag) {
        MessageBox(HWindow, "Undefinierter Zustandsmodus!", "Fehler!", MB_OK | MB_ICONSTOP);
        SetzeMarkierungsHaken();
        return;
    }
    Modus = static_cast<int16_t>(eintrag->modus);
    HMENU menu = LoadMenu(ShellInstanz(), eintrag->menu);
    if (menu && ClientWnd && ClientWnd->HWindow) {
        // The second menu from the right receives the list of MDI children: with 6 top-level items
        // this is position 4.
        HMENU fensterliste = GetSubMenu(menu, GetMenuItemCount(menu) - 2);
        auto alt = static_cast<HMENU>(
            SendMessage(ClientWnd->HWindow, WM_MDISETMENU, 0, MAKELPARAM(menu, fensterliste)));
        // The client hands back the menu it replaces. The frame no longer uses it, so it is
        // destroyed here; otherwise menus would pile up with each mode switch.
        if (alt && alt != menu) DestroyMenu(alt);
        DrawMenuBar(HWindow);
    }
    delete SpeedBar;
    SpeedBar = eintrag->bar(this);
    TApplication* app = GetApplication();
    if (app ? app->MakeWindow(SpeedBar) : (SpeedBar->Create() ? SpeedBar : nullptr))
        SpeedBar->Show(SW_SHOW);
    // A fresh menu and bar know nothing of earlier greying, so the states are set again now that
    // both exist. Without a scene frei is the grey message; with one, saving and closing stay
    // possible although no document window is active.
    if (eintrag->modus == MODUS_KEIN_DOKUMENT) {
        UINT frei = Szene ? WMU_BEFEHL_AKTIV : WMU_BEFEHL_GRAU;
        SendMessage(HWindow, frei, 0, CM_CREATECHILD);
        SendMessage(HWindow, frei, 0, CM_SPEICHERN);
        SendMessage(HWindow, frei, 0, CM_SPEICHERN_UNTER);
        SendMessage(HWindow, WMU_BEFEHL_GRAU, 0, CM_DXF_EXPORT);
        SendMessage(HWindow, frei, 0, CM_SCHLIESSEN);
    }
    graueFehlendeDienste();
    // The script window works on a scene.
    if (!Szene) SendMessage(HWindow, WMU_BEFEHL_GRAU, 0, CM_ANIMATIONSMODUS);
    SetzeMarkierungsHaken();
}

namespace {

// The commands of the frame's services, each with whether its service is missing.
std::array<std::pair<bool, int>, 11> dienstBefehle(const TRahmenDienste& d) {
    return {{
        {!d.szenenFenster, CM_CREATECHILD},
        {!d.kameraFenster, CM_KAMERAFENSTER},
        {!d.szeneninfo, CM_SZENENPARAMETER},
        {!d.koerperWahl, CM_KOERPERWAHL},
        {!d.neuerKoerper, CM_NEUER_KOERPER},
        {!d.lichtquellen, CM_LICHTQUELLEN},
        {!d.ambient, CM_AMBIENT},
        {!d.kameraParameter, CM_KAMERAPARAMETER},
        {!d.dxfImport, CM_DXF_IMPORT},
        {!d.dxfExport, CM_DXF_EXPORT},
        {!d.scriptFenster, CM_ANIMATIONSMODUS},
    }};
}

} // namespace

bool THauptWindow::dienstFehlt(int befehl) const {
    for (auto [fehlt, b] : dienstBefehle(rahmenDienste))
        if (fehlt && b == befehl) return true;
    return false;
}

void THauptWindow::graueFehlendeDienste() {
    for (auto [fehlt, befehl] : dienstBefehle(rahmenDienste))
        if (fehlt) SendMessage(HWindow, WMU_BEFEHL_GRAU, 0, befehl);
}

void THauptWindow::SetzeMarkierungsHaken() {
    // The menu is fetched anew at each call, since a mode switch replaces it and the check marks
    // go with the old one.
    if (!Szene || !einstellungen || !hauptFenster || !hauptFenster->HWindow) return;
    HMENU menu = GetMenu(hauptFenster->HWindow);
    if (!menu) return;
    if (einstellungen->Markierungsweise == CM_MARKIERUNG_STANDARD) {
        CheckMenuItem(menu, CM_MARKIERUNG_STANDARD, MF_BYCOMMAND | MF_CHECKED);
        CheckMenuItem(menu, CM_MARKIERUNG_PIVOT, MF_BYCOMMAND | MF_UNCHECKED);
    } else if (einstellungen->Markierungsweise == CM_MARKIERUNG_PIVOT) {
        CheckMenuItem(menu, CM_MARKIERUNG_STANDARD, MF_BYCOMMAND | MF_UNCHECKED);
        CheckMenuItem(menu, CM_MARKIERUNG_PIVOT, MF_BYCOMMAND | MF_CHECKED);
    }
}

void THauptWindow::WMBefehlGrau(RTMessage msg) {
    if (HMENU menu = GetMenu(HWindow))
        EnableMenuItem(menu, static_cast<UINT>(msg.LParam), MF_BYCOMMAND | MF_GRAYED);
    if (SpeedBar && SpeedBar->HWindow)
        SendMessage(SpeedBar->HWindow, WMU_BEFEHL_GRAU, 0, msg.LParam);
}

void THauptWindow::WMBefehlAktiv(RTMessage msg) {
    // A command whose subsystem is missing stays greyed, whoever asks to enable it.
    if (dienstFehlt(static_cast<int>(msg.LParam))) return;
    if (HMENU menu = GetMenu(HWindow))
        EnableMenuItem(menu, static_cast<UINT>(msg.LParam), MF_BYCOMMAND | MF_ENABLED);
    if (SpeedBar && SpeedBar->HWindow)
        SendMessage(SpeedBar->HWindow, WMU_BEFEHL_AKTIV, 0, msg.LParam);
}

void THauptWindow::WMRastknopfGeloest(RTMessage msg) {
    if (ActiveChild && ActiveChild->HWindow)
        SendMessage(ActiveChild->HWindow, WMU_RASTKNOPF_GELOEST, msg.WParam, msg.LParam);
}

void THauptWindow::WMKamerafensterZu(RTMessage) {
    // The camera window announces its own end; with the pointer cleared, CmKamerafenster can open
    // another.
    Kamerafenster = nullptr;
}

void THauptWindow::WMKoordinatenText(RTMessage msg) {
    if (Statuszeile) Statuszeile->ZeigeKoordinatenText(reinterpret_cast<const char*>(msg.LParam));
}

void THauptWindow::WMKoordinaten(RTMessage msg) {
    // The pointer refers to the sender's memory, so this message must be sent, not posted.
    if (Statuszeile && msg.LParam)
        Statuszeile->SetKoordinaten(reinterpret_cast<const double*>(msg.LParam));
}

BOOL THauptWindow::CanClose() {
    // While a script window is open the frame's own question is left out, and the decision rests
    // with the children asked below.
    if (Szene && Geaendert && !offenesScriptfenster &&
        meldung(TXT_ACHTUNG, TXT_VERWERFEN, MELDUNG_FRAGE) == IDCANCEL)
        return FALSE;
    // Every child is asked as well: a changed script must not be dropped without its question.
    return THauptFrame::CanClose();
}

// ---- Commands --------------------------------------------------------------------------------

int THauptWindow::meldung(int titelId, int textId, int bild) {
    TApplication* app = GetApplication();
    auto* dialog = new TMeldungDialog(this, titelId, textId, bild);
    // ExecDialog takes over the dialog, so just this branch deletes it. IDOK lets the askers carry
    // on without an answer.
    if (!app) {
        delete dialog;
        return IDOK;
    }
    return app->ExecDialog(dialog);
}

int THauptWindow::szeneVerwerfen() {
    // An unchanged scene raises no question. The result 1 means go on and 0 means that the user
    // cancelled; the scene itself is not touched here.
    if (Szene && Geaendert && meldung(TXT_ACHTUNG, TXT_VERWERFEN, MELDUNG_FRAGE) == IDCANCEL)
        return 0;
    return 1;
}

int THauptWindow::szeneSchliessen() {
    // The children refer to the scene, so they close first. If one refuses, the scene stays and
    // the caller must stop.
    if (!CloseChildren()) return 0;
    delete Szene;
    Szene = nullptr;
    return 1;
}

void THauptWindow::titelSetzen() {
    std::string titel = kProgrammName;
    if (Dateiname[0]) titel += std::string(" / ") + Dateiname;
    SetCaption(titel.c_str());
    if (HWindow) SetWindowText(HWindow, titel.c_str());
}

void THauptWindow::CmNeu(RTMessage) {
    if (!szeneVerwerfen() || !szeneSchliessen()) return;
    Szene = new TSzene(GetApplication());
    CreateChild();
    Dateiname[0] = '\0';
    titelSetzen();
    Geaendert = 0;
    // A scene window announces its own mode. With no active child, this message is what enables
    // saving and closing for the new scene.
    if (!ActiveChild) SendMessage(HWindow, WMU_MODUS, 0, MODUS_KEIN_DOKUMENT);
}

void THauptWindow::CmOeffnen(RTMessage) {
    if (!szeneVerwerfen()) return;
    char pfad[256];
    // The dialog starts with a wildcard, a star and at most four characters of the extension text,
    // and puts the chosen name into the same buffer.
    std::snprintf(pfad, sizeof pfad, "*%.4s", text(TXT_SZN).c_str());
    TApplication* app = GetApplication();
    if (!app || app->ExecDialog(new TDateiDialog(this, VORLAGE_OEFFNEN, pfad)) != IDOK) return;
    AnsiToOem(pfad, pfad);
    LadeSzene(pfad);
}

int THauptWindow::LadeSzene(const char* pfad) {
    WarteCursorEin();
    // Asking about unsaved changes is the caller's task. Past this point the old scene is gone,
    // even when the new file cannot be read.
    if (Szene && !szeneSchliessen()) {
        WarteCursorAus();
        return 0;
    }
    KopiereInPuffer(Dateiname, sizeof Dateiname, pfad);
    int16_t ok = 0;
    // The constructor reports through ok whether the file could be read; on failure the new object
    // is deleted and Szene remains null.
    auto* szene = new TSzene(Dateiname, ok);
    if (!ok) {
        delete szene;
        Dateiname[0] = '\0';
        meldung(TXT_FEHLER, TXT_DATEIZUGRIFF, MELDUNG_AUSRUFEZEICHEN);
        titelSetzen();
        SendMessage(HWindow, WMU_MODUS, 0, MODUS_KEIN_DOKUMENT);
    } else {
        Szene = szene;
        szene->applikation = GetApplication();
        CreateChild();
        titelSetzen();
        Geaendert = 0;
        // Without a scene window no child announces a mode: the frame's commands follow the
        // new scene all the same.
        if (!ActiveChild) SendMessage(HWindow, WMU_MODUS, 0, MODUS_KEIN_DOKUMENT);
    }
    WarteCursorAus();
    return ok ? 1 : 0;
}

// Szene must not be null; both save commands test it first. The result is 1 after a complete write
// and 0 after a failure, when name, title and Geaendert stay as they were.
int THauptWindow::SchreibeSzene(const char* pfad, bool alteSicherungBehalten) {
    char laufwerk[MAXDRIVE], verzeichnis[MAXDIR], name[MAXFILE], endung[MAXEXT];
    fnsplit(pfad, laufwerk, verzeichnis, name, endung);
    char ziel[MAXPATH];
    // A name without an extension gets the one for scenes: with ".SZN" as the resource text,
    // "TEIL" becomes "TEIL.SZN". The backup keeps drive, folder and name and differs in the
    // extension alone.
    if (endung[0])
        KopiereInPuffer(ziel, sizeof ziel, pfad);
    else
        fnmerge(ziel, laufwerk, verzeichnis, name, text(TXT_SZN).c_str());
    char sicherung[MAXPATH];
    fnmerge(sicherung, laufwerk, verzeichnis, name, text(TXT_BAK).c_str());
    // The old file becomes the backup only once the new content is complete, so a failed
    // write leaves it untouched; Save as keeps an older backup.
    WarteCursorEin();
    TSzene* szene = Szene;
    const bool geschrieben =
        SaveFileReplacing(ziel, [szene](FILE* datei) { return szene->SchreibeSzene(datei) != 0; },
                          {sicherung, alteSicherungBehalten});
    WarteCursorAus();
    if (!geschrieben) {
        meldung(TXT_FEHLER, TXT_SCHREIBFEHLER, MELDUNG_STOP);
        return 0;
    }
    KopiereInPuffer(Dateiname, sizeof Dateiname, ziel);
    titelSetzen();
    Geaendert = 0;
    return 1;
}

void THauptWindow::CmSpeichern(RTMessage) {
    if (!Szene) return;
    char pfad[256];
    // A scene that has a name is written without a dialog; the conversion to OEM characters below
    // applies to a name fresh from the dialog.
    if (Dateiname[0]) {
        KopiereInPuffer(pfad, sizeof pfad, Dateiname);
    } else {
        std::snprintf(pfad, sizeof pfad, "*%.4s", text(TXT_SZN).c_str());
        TApplication* app = GetApplication();
        if (!app || app->ExecDialog(new TDateiDialog(this, VORLAGE_SPEICHERN, pfad)) != IDOK)
            return;
        AnsiToOem(pfad, pfad);
    }
    SchreibeSzene(pfad, false);
}

void THauptWindow::CmSpeichernUnter(RTMessage) {
    if (!Szene) return;
    char pfad[256];
    if (Dateiname[0])
        KopiereInPuffer(pfad, sizeof pfad, Dateiname);
    else
        std::snprintf(pfad, sizeof pfad, "*%.4s", text(TXT_SZN).c_str());
    TApplication* app = GetApplication();
    if (!app || app->ExecDialog(new TDateiDialog(this, VORLAGE_SPEICHERN, pfad)) != IDOK) return;
    AnsiToOem(pfad, pfad);
    SchreibeSzene(pfad, true);
}

void THauptWindow::CmSchliessen(RTMessage) {
    if (!szeneVerwerfen() || !szeneSchliessen()) return;
    Dateiname[0] = '\0';
    titelSetzen();
    Geaendert = 0;
    SendMessage(HWindow, WMU_MODUS, 0, MODUS_KEIN_DOKUMENT);
}

void THauptWindow::CmDxfImport(RTMessage) {
    // A command can still arrive as a message while its menu item is greyed, hence this test, as
    // in the other service commands.
    if (!rahmenDienste.dxfImport) return;
    char pfad[256] = "*.DXF";
    TApplication* app = GetApplication();
    if (!app || app->ExecDialog(new TDateiDialog(this, VORLAGE_OEFFNEN, pfad)) != IDOK) return;
    AnsiToOem(pfad, pfad);
    rahmenDienste.dxfImport(this, Szene, pfad);
    Geaendert = 1;
}

void THauptWindow::CmDxfExport(RTMessage) {
    if (!rahmenDienste.dxfExport) return;
    char pfad[256];
    std::snprintf(pfad, sizeof pfad, "*%.4s", text(TXT_DXF).c_str());
    TApplication* app = GetApplication();
    if (!app || app->ExecDialog(new TDateiDialog(this, VORLAGE_SPEICHERN, pfad)) != IDOK) return;
    AnsiToOem(pfad, pfad);
    rahmenDienste.dxfExport(this, Szene, pfad);
    Geaendert = 1;
}

void THauptWindow::CmSzeneninfo(RTMessage) {
    if (!Szene || !rahmenDienste.szeneninfo) return;
    // A cancelled dialog does not mark the scene as changed. After OK the views make their titles
    // again, as these draw on the scene.
    if (rahmenDienste.szeneninfo(this, Szene) == IDOK) {
        Geaendert = 1;
        AnKinderSenden(this, WMU_TITEL_SETZEN, 0);
    }
}

void THauptWindow::CmKoerperwahl(RTMessage) {
    if (!ActiveChild || !rahmenDienste.koerperWahl) return;
    TKoerper* k = rahmenDienste.koerperWahl(this, Szene);
    // The active child may have gone while the service ran, so the pointer is tested again. The
    // body is selected first, then centred.
    if (k && ActiveChild) {
        SendMessage(ActiveChild->HWindow, WMU_KOERPER_WAEHLEN, 0, reinterpret_cast<LPARAM>(k));
        SendMessage(ActiveChild->HWindow, WMU_ZENTRIEREN, 0, reinterpret_cast<LPARAM>(k));
    }
}

void THauptWindow::CmNeuerKoerper(RTMessage) {
    if (!Szene || !rahmenDienste.neuerKoerper) return;
    TVektor ort{0, 0, 0};
    // The middle of the active view is offered as the place for the new body. With the camera
    // window active, or with no child at all, the origin serves instead.
    if (ActiveChild && ActiveChild != Kamerafenster && rahmenDienste.mitteRaum)
        rahmenDienste.mitteRaum(ActiveChild, ort);
    if (TKoerper* k = rahmenDienste.neuerKoerper(this, Szene, ort)) {
        AnKinderSenden(this, WMU_OBJEKT_VORHER, reinterpret_cast<LPARAM>(k));
        Geaendert = 1;
    }
}

void THauptWindow::CmEditieren(RTMessage) {
    // Just the menu's check mark is set here; WMCommand has also posted the command to the active
    // child and the bar.
    if (HMENU menu = GetMenu(HWindow)) CheckMenuItem(menu, CM_EDITIEREN, MF_BYCOMMAND | MF_CHECKED);
}

void THauptWindow::CmLichtquellen(RTMessage) {
    if (!Szene || !rahmenDienste.lichtquellen) return;
    // No result is read from the service, so the light handles are rebuilt and the scene counts as
    // changed after every call.
    rahmenDienste.lichtquellen(this, Szene);
    AnKinderSenden(this, WMU_LICHTER_NEU, 0);
    Geaendert = 1;
}

void THauptWindow::CmAmbient(RTMessage) {
    if (!Szene || !rahmenDienste.ambient) return;
    rahmenDienste.ambient(this, Szene);
    // Ambient light has no message of its own; the children are told through the one for a changed
    // camera.
    AnKinderSenden(this, WMU_KAMERA_GEAENDERT, reinterpret_cast<LPARAM>(&Szene->kamera));
    Geaendert = 1;
}

void THauptWindow::CmKameraParameter(RTMessage) {
    if (!Szene || !rahmenDienste.kameraParameter) return;
    if (rahmenDienste.kameraParameter(this, &Szene->kamera) == IDOK) {
        AnKinderSenden(this, WMU_KAMERAPARAMETER, reinterpret_cast<LPARAM>(&Szene->kamera));
        Geaendert = 1;
    }
}

void THauptWindow::CmKamerafenster(RTMessage) {
    if (Kamerafenster || !Szene || !rahmenDienste.kameraFenster) return;
    TAnsichtWindow* fenster = rahmenDienste.kameraFenster(this, Szene);
    if (!fenster) return;
    // Set before MakeWindow, so that code run during creation already finds the camera window
    // here; a failure takes it back. The display mode must be in place as well, because the view's
    // SetupWindow checks it in the menu.
    Kamerafenster = fenster;
    if (einstellungen) fenster->Darstellungsmodus = einstellungen->Darstellungsmodus;
    TApplication* app = GetApplication();
    if (!app || !app->MakeWindow(fenster)) {
        Kamerafenster = nullptr;
        delete fenster;
    }
}

void THauptWindow::CmDarstellung(RTMessage msg) {
    auto* aktiv = dynamic_cast<TAnsichtWindow*>(ActiveChild);
    if (!aktiv) return;
    aktiv->Darstellungsmodus = static_cast<int16_t>(msg.WParam);
    AnKinderSenden(this, WMU_DARSTELLUNG_GEAENDERT, 0);
    // If 176 is chosen in the camera window, 176 is stored and used the next time CmKamerafenster
    // opens one. For other views the mode is kept in the window alone.
    if (aktiv == Kamerafenster && einstellungen)
        einstellungen->Darstellungsmodus = static_cast<int16_t>(msg.WParam);
}

void THauptWindow::CmMarkierung(RTMessage msg) {
    // The setting is stored before the message goes out, so that a receiver asking for it gets the
    // new value.
    if (einstellungen) einstellungen->Markierungsweise = static_cast<int16_t>(msg.WParam);
    AnKinderSenden(this, WMU_MARKIERUNG_GEAENDERT, 0);
    SetzeMarkierungsHaken();
}

void THauptWindow::CmVerzeichnisse(RTMessage) {
    TApplication* app = GetApplication();
    if (app && einstellungen) app->ExecDialog(new TPfadeDialog(this, einstellungen));
}

void THauptWindow::CmUrsprung(RTMessage) {
    if (ActiveChild && ActiveChild->HWindow) SendMessage(ActiveChild->HWindow, WMU_URSPRUNG, 0, 0);
}

void THauptWindow::CmAnimationsmodus(RTMessage) {
    if (!Szene || !rahmenDienste.scriptFenster) return;
    // Unsaved changes stop the command with a message to save first; nothing is closed or opened
    // in that case.
    if (Geaendert) {
        meldung(TXT_ACHTUNG, TXT_ZUERST_SPEICHERN, MELDUNG_AUSRUFEZEICHEN);
        return;
    }
    // With lParam 0 the mesh editors of all bodies are meant. Both messages go out before the
    // script window is made, so that edits end first.
    AnKinderSenden(this, WMU_NETZEDITOR_ZU, 0);
    AnKinderSenden(this, WMU_EDITS_BEENDEN, 0);
    TWindowsObject* fenster = rahmenDienste.scriptFenster(this, Szene);
    if (!fenster) return;
    // Set before creation, since CanClose leaves out its own question while this is set; taken
    // back if the window cannot be made.
    offenesScriptfenster = fenster;
    TApplication* app = GetApplication();
    if (app && app->MakeWindow(fenster)) {
        fenster->Show(SW_SHOW);
    } else {
        offenesScriptfenster = nullptr;
        delete fenster;
    }
}

void THauptWindow::CmUeber(RTMessage) {
    // ExecDialog takes over the dialog object, so nothing deletes it here.
    if (TApplication* app = GetApplication()) app->ExecDialog(new TDialog(this, "ABOUT"));
}

void THauptWindow::CmNichtImplementiert(RTMessage) {
    MessageBox(HWindow, "Nicht Implementiert!", "Sorry", MB_OK | MB_ICONINFORMATION);
}
