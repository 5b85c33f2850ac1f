/*
 * Hooks the body generators into the frame and scene windows, so those reach the dialogs through
 * function hooks.
 */
#include "generators/dienste.h"

#include "generators/bool_dialog.h"
#include "generators/kugel.h"
#include "generators/neuer_koerper_dialog.h"
#include "generators/textkoerper_dialog.h"
#include "shell/haupt_window.h"
#include "views/szenen_window.h"

namespace {

// Runs the new-body dialog over the frame; the body it made and inserted, or null.
TKoerper* NeuerKoerper(THauptWindow* rahmen, TSzene* szene, const TVektor& ort) {
    // Without a frame, or with one that has no module, the application object runs the dialog.
    TModule* modul = rahmen && rahmen->GetModule() ? rahmen->GetModule() : GetApplicationObject();
    if (!modul || !szene) return nullptr;
    TKoerper* koerper = nullptr;
    // The dialog gets the address of koerper, which stays null unless it is written there.
    modul->ExecDialog(new TNeuerKoerperDialog(rahmen, szene, &koerper, ort.a, ort.b, ort.c));
    return koerper;
}

} // namespace

void GeneratorsDiensteAnmelden() {
    rahmenDienste.neuerKoerper = NeuerKoerper;
    textKoerperDialogAusfuehren = TextKoerperDialogAusfuehren;
    boolDialogAusfuehren = BoolDialogAusfuehren;
    RegistriereAltKugel();
}
