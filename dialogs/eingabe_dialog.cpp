// The text input dialog: the prompt grows the window by the lines it needs.
#include "dialogs/eingabe_dialog.h"

#include "dialogs/dialog_hilfen.h"
#include "dialogs/meldung_dialog.h"

// Asks for one line of text and hands it back in the caller's buffer. The constructor ties objects
// to the template's controls; SetupWindow loads title and prompt, stretches the window when the
// prompt needs more than one line, and then fills the edit from Puffer. Ok copies the edit back.
// Puffer is borrowed, so it must stay valid until the dialog has ended and must hold kTextMax + 1
// bytes.
TEingabeDialog::TEingabeDialog(TWindowsObject* parent, int titelId, int frageId, char* puffer,
                               TModule* module)
    : TDialog(parent, "EINGABE1", module), TitelId(static_cast<int16_t>(titelId)),
      FrageId(static_cast<int16_t>(frageId)), Puffer(puffer) {
    Frage = new TStatic(this, 101, kTextMax + 1);
    Eingabe = new TEdit(this, 111, kTextMax + 1);
    Rahmen = new TControl(this, 102);
    Linie = new TControl(this, 103);
    Trenner = new TControl(this, 104);
    OkKnopf = new TButton(this, IDOK);
    CancelKnopf = new TButton(this, IDCANCEL);
}

void TEingabeDialog::SetupWindow() {
    TDialog::SetupWindow();
    HINSTANCE instanz = GetModule() ? GetModule()->hInstance : 0;
    char text[kTextMax + 1];
    // The id is stored as int16_t; going through uint16_t undoes the sign, so that 40000, held as
    // -25536, is 40000 again.
    LoadString(instanz, static_cast<UINT>(static_cast<uint16_t>(TitelId)), text, sizeof text);
    SetWindowText(HWindow, text);
    LoadString(instanz, static_cast<UINT>(static_cast<uint16_t>(FrageId)), text, sizeof text);

    RECT frage = KontrollRechteck(HWindow, Frage->HWindow);
    // The template has room for one line. Three lines at 16 pixels give (3 - 1) * 16 = 32 more.
    int wachstum = (ZaehleZeilenIn(Frage->HWindow, text) - 1) * (frage.bottom - frage.top);
    if (wachstum > 0) {
        RECT fenster;
        GetWindowRect(HWindow, &fenster);
        MoveWindow(HWindow, fenster.left, fenster.top, fenster.right - fenster.left,
                   fenster.bottom - fenster.top + wachstum, TRUE);
        RECT rahmen = KontrollRechteck(HWindow, Rahmen->HWindow);
        MoveWindow(Rahmen->HWindow, rahmen.left, rahmen.top, rahmen.right - rahmen.left,
                   rahmen.bottom - rahmen.top + wachstum, TRUE);
        MoveWindow(Frage->HWindow, frage.left, frage.top, frage.right - frage.left,
                   frage.bottom - frage.top + wachstum, TRUE);
        for (TWindowsObject* c :
             {static_cast<TWindowsObject*>(Linie), static_cast<TWindowsObject*>(Eingabe),
              static_cast<TWindowsObject*>(Trenner), static_cast<TWindowsObject*>(OkKnopf),
              static_cast<TWindowsObject*>(CancelKnopf)})
            VerschiebeKontrolle(HWindow, c->HWindow, wachstum);
    }
    Frage->SetText(text);
    char vorgabe[kTextMax + 1];
    KopiereInPuffer(vorgabe, sizeof vorgabe, Puffer);
    Eingabe->SetText(vorgabe);
}

void TEingabeDialog::Ok(RTMessage msg) {
    if (!CanClose()) return;
    // Read before TDialog::Ok ends the dialog; when CanClose refuses, Puffer keeps its old text.
    Eingabe->GetText(Puffer, kTextMax + 1);
    TDialog::Ok(msg);
}
