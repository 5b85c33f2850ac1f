/*
 * Asks for a frame range and a picture size, starting from the full range and the camera's
 * resolution. SetupWindow fills the controls, and Ok copies them to the caller's variables before
 * it checks them. A failed check shows a message and leaves the dialog open, so callers may use
 * the values only when the dialog ended with Ok.
 */
#include "editors/script_preview_dialog.h"

#include "dialogs/dialog_hilfen.h"
#include "dialogs/meldung_dialog.h"
#include "dialogs/wert_regler.h"
#include "model/szene.h"
#include "platform/kernel/crt.h"

namespace {

constexpr int kTxtFehler = 1480;
constexpr int kTxtFehlerhafteEingabe = 1484;
constexpr int kTxtFramewert = 1130;

void meldung(TWindowsObject* eltern, int textId) {
    if (TApplication* app = GetApplicationObject())
        app->ExecDialog(new TMeldungDialog(eltern, kTxtFehler, textId, MELDUNG_AUSRUFEZEICHEN));
}

bool liesZahl(TEdit* edit, int32_t& wert) {
    char text[64] = "";
    edit->GetLine(text, sizeof text, 0);
    return LiesGanzzahl(text, wert);
}

} // namespace

TScriptPreviewDialog::TScriptPreviewDialog(const char* titel, TWindowsObject* parent,
                                           int16_t minimum, int16_t maximum, int16_t* erstesBild,
                                           int16_t* letztesBild, int32_t* breite, int32_t* hoehe,
                                           TSzene* szene)
    : TDialog(parent, "SCRIPTPREVIEW"), Titel(titel ? titel : ""), Minimum(minimum),
      Maximum(maximum), ErstesBild(erstesBild), LetztesBild(letztesBild), Breite(breite),
      Hoehe(hoehe), Szene(szene) {
    new TGroupBox(this, 101);
    Start = new TWertRegler(this, 102, 103, 104, 105, minimum, maximum);
    Ende = new TWertRegler(this, 112, 113, 114, 115, minimum, maximum);
    BreiteEdit = new TEdit(this, 131, 16);
    HoeheEdit = new TEdit(this, 132, 16);
}

// Start and Ende are freed here; the edits were created as children of the dialog and go with it.
TScriptPreviewDialog::~TScriptPreviewDialog() {
    delete Start;
    delete Ende;
}

void TScriptPreviewDialog::SetupWindow() {
    TDialog::SetupWindow();
    if (!Titel.empty()) SetWindowText(HWindow, Titel.c_str());
    Start->SetWert(Minimum);
    Ende->SetWert(Maximum);
    // Without a scene both sizes keep their initial 0, and that is what the edits show.
    if (Szene) Szene->kamera.GetAufloesung(KameraBreite, KameraHoehe);
    char text[16];
    crt_snprintf(text, sizeof text, "%d", KameraBreite);
    BreiteEdit->SetText(text);
    crt_snprintf(text, sizeof text, "%d", KameraHoehe);
    HoeheEdit->SetText(text);
}

void TScriptPreviewDialog::Ok(RTMessage msg) {
    const int erstes = Start->GetWert();
    const int letztes = Ende->GetWert();
    *ErstesBild = static_cast<int16_t>(erstes);
    *LetztesBild = static_cast<int16_t>(letztes);
    // The test stops at the first bad edit, so an unreadable width means the height is not read at
    // all.
    if (!liesZahl(BreiteEdit, *Breite) || !liesZahl(HoeheEdit, *Hoehe)) {
        meldung(this, kTxtFehlerhafteEingabe);
        return;
    }
    // Equal ends are a valid range of one frame: 4 to 4 passes, 6 to 3 is refused.
    if (erstes > letztes || erstes < Minimum || letztes > Maximum) {
        meldung(this, kTxtFramewert);
        return;
    }
    TDialog::Ok(msg);
}
