/*
 * Edits a set of render options in place. The constructor takes a snapshot, SetupWindow shows the
 * current values, and Ok writes the controls back into the live options as it goes. A rejected
 * entry shows a message and leaves the dialog open, with whatever was stored before it still in
 * force. Cancel copies the snapshot back and so undoes such partial changes as well.
 */
#include "renderer/optionen_dialog.h"

#include <cmath>

#include "dialogs/dialog_hilfen.h"
#include "dialogs/meldung_dialog.h"
#include "platform/kernel/crt.h"

namespace {

constexpr int kTxtFehler = 1480;
constexpr int kTxtAufloesung = 1001;
constexpr int kTxtRekursion = 1002;
constexpr int kTxtOctree = 1003;
constexpr int kTxtSchnitte = 1004;
constexpr int kTxtHelligkeit = 1005;
constexpr int kTxtAufloesungsBereich = 1556;
constexpr int kEditLaenge = 256;

// The order matters: the edit fields are addressed by index in SetupWindow and Ok, and index 3 is
// the luminosity limit, the only fractional value.
constexpr int kEditIds[6] = {114, 115, 116, 117, 119, 120};
constexpr int kSchalterIds[4] = {110, 111, 112, 118};

// Runs before the cast to int16_t: 65538 would otherwise become 2 and pass as a valid resolution.
bool imBereich(int32_t wert, int32_t minimum, int32_t maximum) {
    return wert >= minimum && wert <= maximum;
}

} // namespace

TRenderingOptionenDialog::TRenderingOptionenDialog(TWindowsObject* parent,
                                                   TRenderOptionen* optionenInit,
                                                   int16_t laeuftInit, TModule* module)
    : TDialog(parent, "RENDERINGOPTIONEN", module), optionen(optionenInit), laeuft(laeuftInit) {
    // Taken before any control can change the options; Cancel depends on it.
    if (optionen) kopie.Kopieren(*optionen);
    kopie.zurueckschreiben = 0;
    auto* bitmap = new TGroupBox(this, 101);
    Bit8 = new TRadioButton(this, 102, bitmap);
    Bit24 = new TRadioButton(this, 103, bitmap);
    Farbig = new TCheckBox(this, 104, bitmap);
    auto* prioritaet = new TGroupBox(this, 105);
    for (int i = 0; i < 3; ++i)
        Prioritaet[i] = new TRadioButton(this, 106 + i, prioritaet);
    auto* komplex = new TGroupBox(this, 109);
    for (int i = 0; i < 4; ++i)
        Schalter[i] = new TCheckBox(this, kSchalterIds[i], komplex);
    for (int i = 0; i < 6; ++i)
        Edits[i] = new TEdit(this, kEditIds[i], kEditLaenge);
}

void TRenderingOptionenDialog::SetupWindow() {
    TDialog::SetupWindow();
    if (!optionen) return;
    TRenderOptionen& o = *optionen;
    (o.colourDepth == kFarbtiefe8Bit ? Bit8 : Bit24)->Check();
    if (o.colour) Farbig->Check();
    // The stored priority is itself the control id, 106 to 108, so changing these ids changes the
    // meaning of stored values.
    for (int i = 0; i < 3; ++i) {
        Prioritaet[i]->Uncheck();
        if (o.priority == 106 + i) Prioritaet[i]->Check();
    }
    const int16_t schalter[4] = {o.shadows, o.mirrors, o.transparency, o.texturing};
    for (int i = 0; i < 4; ++i)
        Schalter[i]->SetCheck(schalter[i] ? TCheckBox::BF_CHECKED : TCheckBox::BF_UNCHECKED);
    char text[64];
    // Slot 3 is a placeholder; the loop prints the luminosity limit there with two decimals.
    const int ganz[6] = {o.maxRecDepth, o.maxOctDepth, o.maxIntersections, 0,
                         o.resolutionX, o.resolutionY};
    for (int i = 0; i < 6; ++i) {
        if (i == 3)
            crt_snprintf(text, sizeof text, "%.2f", o.luminosityLimit);
        else
            crt_snprintf(text, sizeof text, "%d", ganz[i]);
        Edits[i]->Insert(text);
    }
    if (laeuft) {
        // Only the priority while a render job runs.
        for (int id : {102, 103, 104, 110, 111, 112, 118, 114, 115, 116, 117, 119, 120})
            EnableWindow(GetItemHandle(id), FALSE);
    }
}

// Without an application object the message is skipped, but the caller still refuses the input.
void TRenderingOptionenDialog::fehler(int textId) {
    if (TApplication* app = GetApplicationObject())
        app->ExecDialog(new TMeldungDialog(this, kTxtFehler, textId, MELDUNG_FRAGE));
}

// Only the base class's Ok closes the dialog, so each early return after an error keeps it open
// for correction.
void TRenderingOptionenDialog::Ok(RTMessage msg) {
    if (!optionen) {
        TDialog::Ok(msg);
        return;
    }
    TRenderOptionen& o = *optionen;
    if (Bit8->GetCheck() == TCheckBox::BF_CHECKED)
        o.colourDepth = kFarbtiefe8Bit;
    else if (Bit24->GetCheck() == TCheckBox::BF_CHECKED)
        o.colourDepth = kFarbtiefe24Bit;
    o.colour = Farbig->GetCheck() == TCheckBox::BF_CHECKED ? 1 : 0;
    // If no button is checked, the priority stays as it was.
    for (int i = 0; i < 3; ++i)
        if (Prioritaet[i]->GetCheck() == TCheckBox::BF_CHECKED) {
            o.priority = static_cast<int16_t>(106 + i);
            break;
        }
    int16_t* schalter[4] = {&o.shadows, &o.mirrors, &o.transparency, &o.texturing};
    for (int i = 0; i < 4; ++i)
        *schalter[i] = Schalter[i]->GetCheck() == TCheckBox::BF_CHECKED ? 1 : 0;

    // Numbers are read wide, so that no typed value wraps into the range.
    char text[kEditLaenge + 1];
    int32_t ganz[6] = {};
    float helligkeit = 0.0f;
    static constexpr int kLesefehler[6] = {kTxtRekursion,  kTxtOctree,    kTxtSchnitte, 0,
                                           kTxtAufloesung, kTxtAufloesung};
    // All six fields are parsed before the first number is stored. An unreadable last field
    // therefore leaves the old numbers in place, though the colour settings, priority and switches
    // are already written.
    for (int i = 0; i < 6; ++i) {
        text[0] = '\0';
        Edits[i]->GetLine(text, sizeof text, 0);
        const bool gelesen =
            i == 3 ? crt_sscanf(text, "%f", &helligkeit) == 1 : LiesGanzzahl(text, ganz[i]);
        // A failed read ends the method at the first bad field, so one message appears at a time.
        if (gelesen) continue;
        if (i == 3) {
            if (TApplication* app = GetApplicationObject())
                app->ExecDialog(new TDialog(this, "EINGABEFEHLER1"));
        } else {
            fehler(kLesefehler[i]);
        }
        return;
    }

    // The setters' ranges, checked on the wide values first.
    if (!imBereich(ganz[0], 1, kMaxRekursionstiefe) ||
        !o.SetMaxRecDepth(static_cast<int16_t>(ganz[0])))
        return fehler(kTxtRekursion);
    // The setter runs only after the range check passes. If this depth is refused, the recursion
    // depth accepted above remains stored.
    if (!imBereich(ganz[1], 1, kMaxOctreeTiefe) || !o.SetMaxOctDepth(static_cast<int16_t>(ganz[1])))
        return fehler(kTxtOctree);
    if (!imBereich(ganz[2], 1, INT16_MAX) || !o.SetMaxIntersections(static_cast<int16_t>(ganz[2])))
        return fehler(kTxtSchnitte);
    // Keeps infinity and NaN away from the setter, which makes the final decision on the range.
    if (!std::isfinite(helligkeit) || !o.SetLuminositylimit(static_cast<double>(helligkeit)))
        return fehler(kTxtHelligkeit);
    // The chain stops at the first failure: a width of 640 with a height of 1 stores the width and
    // then reports the range error.
    if (!imBereich(ganz[4], 2, 4096) || !o.SetResolutionX(static_cast<int16_t>(ganz[4])) ||
        !imBereich(ganz[5], 2, 4096) || !o.SetResolutionY(static_cast<int16_t>(ganz[5])))
        return fehler(kTxtAufloesungsBereich);
    TDialog::Ok(msg);
}

// Restores the options even after a failed Ok has changed some of them.
void TRenderingOptionenDialog::Cancel(RTMessage msg) {
    if (optionen) optionen->Kopieren(kopie);
    TDialog::Cancel(msg);
}
