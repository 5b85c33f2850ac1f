// The scene info dialog.
#include "views/szeneninfo_dialog.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "dialogs/meldung_dialog.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "platform/kernel/crt.h"

namespace {

// Shows a scene's name, refraction index and mesh statistics, and writes the two editable values
// back on OK. SetupWindow reads the scene once, when the window is created; Ok parses and checks
// both texts before it touches the scene. With a null scene the fields stay unfilled and OK stores
// nothing.
constexpr int TXT_BRECHZAHL_BEREICH = 1128;
constexpr int TXT_FEHLER = 1480;
constexpr int TXT_LEER = 1486;

} // namespace

bool LiesEineZahl(const char* text, double& wert) {
    char* ende = nullptr;
    // An ERANGE left over from an earlier call would otherwise make a good number fail below.
    errno = 0;
    const double w = crt_strtod(text, &ende);
    if (ende == text || errno == ERANGE || !std::isfinite(w)) return false;
    // Trailing blanks are skipped, so "1.5 " passes, while "2 3" stops at the 3 and is refused.
    // The caller's wert is written only on success.
    while (*ende == ' ' || *ende == '\t')
        ++ende;
    if (*ende) return false;
    wert = w;
    return true;
}

TSzeneninfoDialog::TSzeneninfoDialog(TWindowsObject* parent, TSzene* s, TModule* module)
    : TDialog(parent, "SZENENINFO", module), szene(s) {
    name = new TEdit(this, 101, 256);
    brechzahl = new TEdit(this, 102, 256);
}

void TSzeneninfoDialog::SetupWindow() {
    TDialog::SetupWindow();
    if (!szene) return;
    name->SetText(szene->name);
    char text[64];
    std::snprintf(text, sizeof text, "%f", szene->brechungsindex.Get());
    brechzahl->SetText(text);
    long koerper = 0, netze = 0, dreiecke = 0, ecken = 0;
    for (TKoerper* k = szene->koerper; k; k = k->Naechster()) {
        ++koerper;
        // A body of another kind gives null here: it counts as a body but adds no meshes.
        auto* nk = dynamic_cast<TNetzKoerper*>(k);
        for (TNetz* n = nk ? nk->netze : nullptr; n; n = n->Naechstes()) {
            ++netze;
            dreiecke += n->AnzahlDreiecke();
            ecken += n->AnzahlPunkte();
        }
    }
    const long werte[4] = {koerper, netze, dreiecke, ecken};
    // The controls 111 to 114 take the counts in the order of werte.
    for (int i = 0; i < 4; ++i) {
        std::snprintf(text, sizeof text, "%ld", werte[i]);
        SetDlgItemText(HWindow, 111 + i, text);
    }
}

void TSzeneninfoDialog::Ok(RTMessage msg) {
    TModule* modul = GetModule();
    char neuerName[256] = "", zahl[256] = "";
    name->GetText(neuerName, sizeof neuerName);
    brechzahl->GetText(zahl, sizeof zahl);
    if (!neuerName[0]) {
        if (modul) modul->ExecDialog(new TMeldungDialog(this, TXT_FEHLER, TXT_LEER, MELDUNG_STOP));
        return;
    }
    double wert = 0;
    if (!LiesEineZahl(zahl, wert)) {
        if (modul) modul->ExecDialog(new TDialog(this, "EINGABEFEHLER1"));
        return;
    }
    // Both limits are themselves accepted. NaN would slip through these comparisons, but
    // LiesEineZahl has already refused it.
    if (wert < 1.0 || wert > 10.0) {
        if (modul)
            modul->ExecDialog(
                new TMeldungDialog(this, TXT_FEHLER, TXT_BRECHZAHL_BEREICH, MELDUNG_FRAGE));
        return;
    }
    if (szene) {
        szene->SetName(neuerName);
        szene->brechungsindex.Set(wert);
    }
    // Reached only with valid input; the refusals return earlier, which keeps the dialog open for
    // correction.
    TDialog::Ok(msg);
}
