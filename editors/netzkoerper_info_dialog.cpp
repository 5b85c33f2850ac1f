// The mesh body info dialog.
#include "editors/netzkoerper_info_dialog.h"

#include <cstdio>

#include "dialogs/meldung_dialog.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"

namespace {

constexpr int TXT_FEHLER = 1480;
constexpr int TXT_LEER = 1486;
constexpr int TXT_BEZEICHNUNG_VERGEBEN = 1488;

} // namespace

// Scene and body are held as plain pointers and freed by neither this class nor its methods;
// SetupWindow and Ok both test the body for null.
TNetzKoerperInfoDialog::TNetzKoerperInfoDialog(TWindowsObject* parent, TSzene* s, TNetzKoerper* k,
                                               TModule* module)
    : TDialog(parent, "NETZKOERPERINFO", module), szene(s), koerper(k) {
    name = new TEdit(this, 101, 256);
    netze = new TStatic(this, 102, 256);
    dreiecke = new TStatic(this, 103, 256);
    ecken = new TStatic(this, 104, 256);
}

void TNetzKoerperInfoDialog::SetupWindow() {
    TDialog::SetupWindow();
    if (!koerper) return;
    name->SetText(koerper->name);
    long anzahl[3] = {0, 0, 0};
    // Sums over the chain of meshes: the first counter takes the meshes themselves, the others add
    // up per mesh, so two meshes of 12 triangles give 2 and 24.
    for (TNetz* n = koerper->netze; n; n = n->Naechstes()) {
        ++anzahl[0];
        anzahl[1] += n->AnzahlDreiecke();
        anzahl[2] += n->AnzahlPunkte();
    }
    TStatic* felder[3] = {netze, dreiecke, ecken};
    for (int i = 0; i < 3; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%ld", anzahl[i]);
        felder[i]->SetText(text);
    }
}

void TNetzKoerperInfoDialog::Ok(RTMessage msg) {
    TModule* modul = GetModule();
    char neu[256] = "";
    name->GetText(neu, sizeof neu);
    // Zero means the name is accepted. The body is handed to the name test as the exception, so Ok
    // on an unchanged name passes.
    int fehler = 0;
    if (!neu[0])
        fehler = TXT_LEER;
    else if (szene && szene->NameVergeben(neu, koerper))
        fehler = TXT_BEZEICHNUNG_VERGEBEN;
    // Returning before TDialog::Ok keeps the dialog open, and the body has not been renamed yet.
    if (fehler) {
        if (modul) modul->ExecDialog(new TMeldungDialog(this, TXT_FEHLER, fehler, MELDUNG_STOP));
        return;
    }
    if (koerper) koerper->SetName(neu);
    TDialog::Ok(msg);
}
