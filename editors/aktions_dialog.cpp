/*
 * Runs the modal dialogs that edit one animation event. AktionsDialogAusfuehren picks the dialog
 * class by name, and the shared base class fills the edits from the event and a working copy of
 * its values. On Ok the subclass first reads its three edits into that copy; the base then checks
 * the frame range against the neighbouring events and the scene, and writes range and values to
 * the event last.
 */
#include "editors/aktions_dialog.h"

#include <cmath>
#include <cstring>

#include "dialogs/dialog_hilfen.h"
#include "dialogs/meldung_dialog.h"
#include "editors/spline_window.h"
#include "model/szene.h"
#include "platform/kernel/crt.h"

namespace {

constexpr int kTxtFehler = 1480;
constexpr int kTxtUeberschneidung = 1129;
constexpr int kTxtFramewert = 1130;
constexpr int kTxtFaktoren = 1481;
constexpr int kTxtEingabe = 1484;
constexpr int kTxtWinkel = 1489;
constexpr double kPi = 3.141592653589793;

void Meldung(TWindowsObject* eltern, int text, int bild) {
    if (TApplication* app = GetApplicationObject())
        app->ExecDialog(new TMeldungDialog(eltern, kTxtFehler, text, bild));
}

// Changes wert only on success. The isfinite test refuses infinity and NaN, which would otherwise
// pass the later range checks or end up in the event.
bool LiesEdit(TEdit* edit, double& wert) {
    char text[kTextMax + 1] = "";
    edit->GetLine(text, sizeof text, 0);
    double zahl = 0.0;
    if (crt_sscanf(text, "%lf", &zahl) != 1 || !std::isfinite(zahl)) return false;
    wert = zahl;
    return true;
}

// The edits carry two decimals and Ok reads their text back, so a value of 1.234 is stored as
// 1.23.
void SchreibeEdit(TEdit* edit, double wert) {
    char text[64];
    crt_snprintf(text, sizeof text, "%.2f", wert);
    edit->SetText(text);
}

} // namespace

DEFINE_RESPONSE_TABLE(TAktionsDialog, TDialog)
RESPONSE(ID_FIRST + 103, CmSplineeditor), END_RESPONSE_TABLE;

TAktionsDialog::TAktionsDialog(TWindowsObject* parent, LPCSTR name, TAnimationsereignis* ereignis,
                               TSzene* szene)
    : TDialog(parent, name), Szene(szene), Ereignis(ereignis) {
    StartEdit = new TEdit(this, 101, kTextMax + 1);
    EndeEdit = new TEdit(this, 102, kTextMax + 1);
    for (int i = 0; i < 3; ++i)
        WertEdit[i] = new TEdit(this, 111 + i, kTextMax + 1);
    Werte = ereignis->Werte();
}

void TAktionsDialog::SetupWindow() {
    TDialog::SetupWindow();
    char text[16];
    crt_snprintf(text, sizeof text, "%d", Ereignis->start);
    StartEdit->SetText(text);
    crt_snprintf(text, sizeof text, "%d", Ereignis->ende);
    EndeEdit->SetText(text);
    ZeigeWerte();
}

void TAktionsDialog::ZeigeWerte() {
    SchreibeEdit(WertEdit[0], Werte.a);
    SchreibeEdit(WertEdit[1], Werte.b);
    SchreibeEdit(WertEdit[2], Werte.c);
}

// The speed spline is edited in place: its changes stay however this dialog is left.
void TAktionsDialog::CmSplineeditor(RTMessage) {
    TApplication* app = GetApplication();
    if (app && Ereignis->spline)
        app->ExecDialog(new TAnimationssplineDialog(this, Ereignis->spline));
}

// Each refusal returns before TDialog::Ok, so the dialog stays open with the typed text. Werte may
// already hold the new values by then, but the event is still unchanged.
void TAktionsDialog::Ok(RTMessage msg) {
    if (!LiesWerte()) return;
    char text[kTextMax + 1] = "";
    int32_t start = 0, ende = 0;
    StartEdit->GetLine(text, sizeof text, 0);
    const bool s = LiesGanzzahl(text, start);
    EndeEdit->GetLine(text, sizeof text, 0);
    const bool e = LiesGanzzahl(text, ende);
    if (!s || !e) {
        Meldung(this, kTxtEingabe, MELDUNG_AUSRUFEZEICHEN);
        return;
    }
    const TAnimationsereignis* vor = Ereignis->Voriges();
    const TAnimationsereignis* nach = Ereignis->Naechstes();
    // Neighbouring events may touch but not overlap: if the previous one ends at 20, a start of 20
    // passes and 19 is refused. The same holds for this end against the next start.
    if ((vor && vor->ende > start) || (nach && nach->start < ende)) {
        Meldung(this, kTxtUeberschneidung, MELDUNG_STOP);
        return;
    }
    const int anzahl = Szene ? Szene->bildAnzahl : 0;
    // Frames count from 0, so with 100 frames 0 to 99 is the widest range, and equal start and end
    // are refused. Without a scene the count is 0 and no range passes.
    if (!(start >= 0 && start < anzahl && ende >= 0 && ende < anzahl && start < ende)) {
        Meldung(this, kTxtFramewert, MELDUNG_STOP);
        return;
    }
    Ereignis->start = static_cast<int16_t>(start);
    Ereignis->ende = static_cast<int16_t>(ende);
    Ereignis->Werte() = Werte;
    TDialog::Ok(msg);
}

int16_t TAPTranslationDialog::LiesWerte() {
    double w[3];
    for (int i = 0; i < 3; ++i) {
        if (!LiesEdit(WertEdit[i], w[i])) {
            Meldung(this, kTxtEingabe, MELDUNG_AUSRUFEZEICHEN);
            return 0;
        }
    }
    // Assigned after all three edits were read, so a bad third edit does not leave a half-changed
    // vector.
    Werte = TVektor(w[0], w[1], w[2]);
    return 1;
}

int16_t TAPSkalierungDialog::LiesWerte() {
    double w[3];
    for (int i = 0; i < 3; ++i) {
        if (!LiesEdit(WertEdit[i], w[i])) {
            Meldung(this, kTxtEingabe, MELDUNG_AUSRUFEZEICHEN);
            return 0;
        }
        // Refuses zero and negative factors as well: 0.01 passes, 0 and -1 do not.
        if (!(w[i] > 1e-5)) {
            Meldung(this, kTxtFaktoren, MELDUNG_STOP);
            return 0;
        }
    }
    Werte = TVektor(w[0], w[1], w[2]);
    return 1;
}

DEFINE_RESPONSE_TABLE(TAPRotationDialog, TAktionsDialog)
RESPONSE(ID_FIRST + 131, Invertieren), RESPONSE(ID_FIRST + 132, Invertieren),
    RESPONSE(ID_FIRST + 133, Invertieren), END_RESPONSE_TABLE;

int16_t TAPRotationDialog::LiesWinkel() {
    double w[3];
    for (int i = 0; i < 3; ++i) {
        if (!LiesEdit(WertEdit[i], w[i])) {
            Meldung(this, kTxtEingabe, MELDUNG_AUSRUFEZEICHEN);
            return 0;
        }
        if (w[i] < -360.0 || w[i] > 360.0) {
            Meldung(this, kTxtWinkel, MELDUNG_AUSRUFEZEICHEN);
            return 0;
        }
    }
    // The edits show degrees while Werte holds radians: 90 / 180 * pi gives about 1.5708.
    // ZeigeWinkel does the reverse, so both must change together.
    Werte = TVektor(w[0] / 180.0 * kPi, w[1] / 180.0 * kPi, w[2] / 180.0 * kPi);
    return 1;
}

void TAPRotationDialog::ZeigeWinkel() {
    const double w[3] = {Werte.a, Werte.b, Werte.c};
    for (int i = 0; i < 3; ++i) {
        WertEdit[i]->SetText("");
        SchreibeEdit(WertEdit[i], w[i] / kPi * 180.0);
    }
}

// Reads the edits first so that angles typed since the last read are kept. The button's id then
// gives the axis: 132 - 131 = 1 negates b, and a typed 45 reappears as -45.00. A refused angle
// leaves Werte and the edits alone.
void TAPRotationDialog::Invertieren(RTMessage msg) {
    if (!LiesWinkel()) return;
    const int achse = static_cast<int>(msg.WParam) - 131;
    if (achse == 0) Werte.a *= -1.0;
    if (achse == 1) Werte.b *= -1.0;
    if (achse == 2) Werte.c *= -1.0;
    ZeigeWinkel();
}

int16_t AktionsDialogAusfuehren(TAnimationsereignis* e, const char* name, TWindowsObject* eltern,
                                TSzene* szene) {
    TApplication* app = GetApplicationObject();
    if (!app || !e || !name) return IDCANCEL;
    TDialog* d = nullptr;
    if (std::strcmp(name, "AP_TRANSLATION") == 0)
        d = new TAPTranslationDialog(eltern, e, szene);
    else if (std::strcmp(name, "AP_SKALIERUNG") == 0)
        d = new TAPSkalierungDialog(eltern, e, szene);
    else if (std::strcmp(name, "AP_ROTATION") == 0)
        d = new TAPRotationDialog(eltern, e, szene);
    // An unknown name ends like a Cancel, and so does any end code other than IDOK.
    if (!d) return IDCANCEL;
    return app->ExecDialog(d) == IDOK ? IDOK : IDCANCEL;
}
