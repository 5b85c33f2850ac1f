/*
 * Shows the position, reference point, focal length and resolution of a camera as text and writes
 * back what the user changed. SetupWindow fills the nine edits and keeps their texts in Anfang. Ok
 * first parses and checks the input, then compares it with Anfang and calls the camera's setters
 * for changed values only. An error shows a message and leaves the dialog open.
 */
#include "views/kamera_dialog.h"

#include <cmath>
#include <cstdio>

#include "dialogs/dialog_hilfen.h"
#include "dialogs/meldung_dialog.h"
#include "model/kamera.h"
#include "platform/kernel/crt.h"

namespace {

constexpr int kTxtFehler = 1480;
constexpr int kTxtFehlerhafteEingabe = 1484;
constexpr int kTxtBrennweite = 1200;
constexpr int kEditLaenge = 80;

void meldung(TWindowsObject* eltern, int textId) {
    if (TApplication* app = GetApplicationObject())
        app->ExecDialog(new TMeldungDialog(eltern, kTxtFehler, textId, MELDUNG_AUSRUFEZEICHEN));
}

void zeigeZahl(TEdit* edit, double wert) {
    if (wert == 0.0) wert = 0.0; // no minus sign on a zero
    char text[64];
    crt_snprintf(text, sizeof text, "%.2f", wert);
    edit->SetText(text);
}

} // namespace

TKameraDialog::TKameraDialog(TWindowsObject* parent, LPCSTR name, TKamera* kamera, TModule* module)
    : TDialog(parent, name, module), Kamera(kamera) {
    // The index fixes the meaning everywhere below: 0 to 2 position, 3 to 5 reference point, 6
    // focal length, 7 and 8 resolution.
    for (int i = 0; i < 9; ++i)
        Edits[i] = new TEdit(this, 101 + i, kEditLaenge + 1);
}

void TKameraDialog::SetupWindow() {
    TDialog::SetupWindow();
    if (!Kamera) return;
    const TVektor p = Kamera->GetKameraposition();
    // The camera keeps a vector from its position, while the dialog shows the point it leads to:
    // position (1, 0, 0) and vector (0, 0, 5) show (1, 0, 5).
    const TVektor r = p + Kamera->GetReferenzvektor();
    const double werte[6] = {p.a, p.b, p.c, r.a, r.b, r.c};
    for (int i = 0; i < 6; ++i)
        zeigeZahl(Edits[i], werte[i]);
    char text[32];
    // Adding 0.5 before the cast rounds to the nearest whole number, so 49.6 shows as 50.
    crt_snprintf(text, sizeof text, "%d", static_cast<int>(Kamera->GetBrennweite() + 0.5));
    Edits[6]->SetText(text);
    int16_t breite, hoehe;
    Kamera->GetAufloesung(breite, hoehe);
    crt_snprintf(text, sizeof text, "%d", breite);
    Edits[7]->SetText(text);
    crt_snprintf(text, sizeof text, "%d", hoehe);
    Edits[8]->SetText(text);
    // The texts are read back from the edits, so Ok compares like with like.
    for (int i = 0; i < 9; ++i) {
        char gezeigt[kEditLaenge + 2] = "";
        Edits[i]->GetLine(gezeigt, sizeof gezeigt, 0);
        Anfang[i] = gezeigt;
    }
}

void TKameraDialog::Ok(RTMessage msg) {
    if (!Kamera) {
        TDialog::Ok(msg);
        return;
    }
    float reell[6];
    int32_t ganz[3];
    bool geaendert[9];
    char text[kEditLaenge + 2];
    for (int i = 0; i < 9; ++i) {
        text[0] = '\0';
        Edits[i]->GetLine(text, sizeof text, 0);
        geaendert[i] = Anfang[i] != text;
        const bool gelesen =
            i < 6 ? crt_sscanf(text, "%f", &reell[i]) == 1 : LiesGanzzahl(text, ganz[i - 6]);
        // Scanning may accept "inf" or "nan", which must not reach the camera.
        if (!gelesen || (i < 6 && !std::isfinite(reell[i]))) {
            meldung(this, kTxtFehlerhafteEingabe);
            return;
        }
        if (i == 6 && (ganz[0] < 10 || ganz[0] > 1000)) {
            meldung(this, kTxtBrennweite);
            return;
        }
    }
    // Sides beyond 16 bits are refused like any other size outside 2..4096.
    auto seite = [](int32_t v) {
        // Turning a large side into 0 gets it refused; a plain cast would wrap 65636 to a
        // valid-looking 100.
        return static_cast<int16_t>(v < 0 || v > kMaxAufloesung ? 0 : v);
    };
    int16_t breite, hoehe;
    Kamera->GetAufloesung(breite, hoehe);
    // Comes before the other setters because it can refuse, and the camera must then be unchanged.
    if ((geaendert[7] || geaendert[8]) &&
        !Kamera->SetAufloesungMeldung(this, geaendert[7] ? seite(ganz[1]) : breite,
                                      geaendert[8] ? seite(ganz[2]) : hoehe))
        return;
    // Untouched fields keep their exact values; a moved camera keeps aiming at its point.
    const TVektor alt = Kamera->GetKameraposition();
    const TVektor altRef = alt + Kamera->GetReferenzvektor();
    double p[3] = {alt.a, alt.b, alt.c}, r[3] = {altRef.a, altRef.b, altRef.c};
    bool ort = false, ziel = false;
    for (int i = 0; i < 3; ++i) {
        if (geaendert[i]) p[i] = reell[i], ort = true;
        if (geaendert[3 + i]) r[i] = reell[3 + i], ziel = true;
    }
    if (ort) Kamera->SetKameraposition(p[0], p[1], p[2]);
    // The vector is relative, so a move alone changes it too: going from x = 0 to 2 with the point
    // at x = 10 shortens it from 10 to 8.
    if (ort || ziel)
        Kamera->SetReferenzvektor(TVektor(r[0], r[1], r[2]) - Kamera->GetKameraposition());
    if (geaendert[6]) Kamera->SetBrennweite(static_cast<double>(ganz[0]));
    TDialog::Ok(msg);
}

int KameraParameterAusfuehren(TWindowsObject* eltern, TKamera* kamera) {
    TApplication* app = GetApplicationObject();
    if (!app || !kamera) return IDCANCEL;
    return app->ExecDialog(new TKameraDialog(eltern, "KAMERAPARAMETER", kamera));
}
