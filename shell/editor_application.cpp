/*
 * Connects the model and the ray tracer, which reach the user through function pointers, to the
 * dialogs, string resources and profile of the running program. The constructor sets those
 * pointers and then creates the global settings; the destructor deletes the settings and clears
 * their pointer. In between, VelorinMain runs the application, whose InitMainWindow makes the
 * frame and registers the message numbers. The dialog helpers look up the application at each call
 * and show nothing when there is none.
 */
#include "shell/editor_application.h"

#include <cstdio>
#include <cstring>

#include "dialogs/dialog_hilfen.h"
#include "dialogs/eingabe_dialog.h"
#include "dialogs/einstellungen.h"
#include "dialogs/meldung_dialog.h"
#include "dialogs/speicher_fehler.h"
#include "dialogs/warte_cursor.h"
#include "model/dienste.h"
#include "model/szene.h"
#include "raytrace/dienste.h"
#include "shell/botschaften.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"
#include "shell/statuszeile.h"

namespace {

// ---- The model's and the ray tracer's services, connected to the dialog kit ----------------

void meldung(TWindowsObject* eltern, int titelId, int textId, const char* zusatz, unsigned stil) {
    TApplication* app = GetApplicationObject();
    if (!app) return;
    char vorlage[256] = "";
    LoadString(ShellInstanz(), static_cast<UINT>(textId), vorlage, sizeof vorlage);
    char text[512];
    // The template serves as a format when there is something to insert: "Datei %s" with "A.SZN"
    // gives "Datei A.SZN". Otherwise it is copied as it stands, so a percent sign in it is not
    // interpreted.
    if (zusatz && std::strstr(vorlage, "%s"))
        std::snprintf(text, sizeof text, vorlage, zusatz);
    else
        KopiereInPuffer(text, sizeof text, vorlage);
    app->ExecDialog(new TMeldungDialog(eltern, titelId, text, static_cast<int>(stil)));
}

const char* textLaden(int id) {
    // The buffer is shared by all calls: a returned text is good until the next call, so a caller
    // that needs two texts must copy the first.
    static char puffer[256];
    if (LoadString(ShellInstanz(), static_cast<UINT>(id), puffer, sizeof puffer) > 0) return puffer;
    return StandardModellText(id);
}

// The per-program keys live in the section named after the running program.
const char* eigeneSektion() {
    TApplication* app = GetApplicationObject();
    return app && app->Name ? app->Name : kProgrammName;
}

void profilLesen(const char* schluessel, const char* standard, char* puffer, int groesse) {
    GetProfileString(eigeneSektion(), schluessel, standard, puffer, groesse);
}

void profilSchreiben(const char* schluessel, const char* wert) {
    WriteProfileString(eigeneSektion(), schluessel, wert);
}

int16_t markierungPivot() {
    return einstellungen && einstellungen->Markierungsweise == MARKIERUNG_PIVOT ? 1 : 0;
}

int16_t textEingabe(TWindowsObject* eltern, int titelId, int promptId, char* text, int groesse) {
    TApplication* app = GetApplicationObject();
    if (!app) return 0;
    // The dialog edits a copy, so cancelling leaves the caller's text as it was; at most 255
    // characters can pass through.
    char puffer[256];
    KopiereInPuffer(puffer, sizeof puffer, text);
    if (app->ExecDialog(new TEingabeDialog(eltern, titelId, promptId, puffer)) != IDOK) return 0;
    KopiereInPuffer(text, static_cast<std::size_t>(groesse), puffer);
    return 1;
}

void raytraceMeldungAnzeigen(TWindowsObject* eltern, int titelId, const char* text, int bild) {
    if (TApplication* app = GetApplicationObject())
        app->ExecDialog(new TMeldungDialog(eltern, titelId, text, bild));
}

void warteCursor(int16_t an) {
    if (an)
        WarteCursorEin();
    else
        WarteCursorAus();
}

} // namespace

TEditorApplication::TEditorApplication(LPCSTR name, HINSTANCE instance, HINSTANCE prevInstance,
                                       LPCSTR cmdLine, int cmdShow)
    : TApplication(name, instance, prevInstance, cmdLine, cmdShow) {
    SetBitmapResourceLookup(rc::LookupBitmapBytes);
    SetCursorResourceLookup(rc::LookupCursorBytes);
    modellMeldung = meldung;
    modellText = textLaden;
    modellProfilLesen = profilLesen;
    modellProfilSchreiben = profilSchreiben;
    modellMarkierungPivot = markierungPivot;
    modellTextEingabe = textEingabe;
    raytraceMeldung = raytraceMeldungAnzeigen;
    raytraceWarteCursor = warteCursor;
    einstellungen = new TEditorEinstellungen(this);
}

TEditorApplication::~TEditorApplication() {
    if (Bibliothek >= 32) FreeLibrary(Bibliothek);
    delete einstellungen;
    einstellungen = nullptr;
}

void TEditorApplication::InitMainWindow() {
    // The old mode is kept and put back right after the load, so the changed error handling covers
    // this one call.
    UINT vorher = SetErrorMode(0x8000);
    Bibliothek = LoadLibrary("BWCC.DLL");
    SetErrorMode(vorher);
    auto* rahmen = new THauptWindow(kProgrammName);
    MainWindow = rahmen;
    hauptFenster = rahmen;
    // Windows gives the same number for the same name throughout a session, so a sender elsewhere
    // needs just the name.
    wmShowHint = RegisterWindowMessage(kShowHint);
    wmShowLineNo = RegisterWindowMessage(kShowLineNo);
    wmShowSel = RegisterWindowMessage(kShowSel);
}

int VelorinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int cmdShow) {
    // Installed before the application object, so that allocations in its constructor are covered
    // too.
    InstalliereSpeicherFehler();
    TEditorApplication app(kProgrammName, instance, prevInstance, cmdLine, cmdShow);
    app.Run();
    return app.Status;
}
