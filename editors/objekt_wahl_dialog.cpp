/*
 * Hands out the choice through a local pointer that the dialog fills, so cancelling or a missing
 * application object leaves null.
 */
#include "editors/objekt_wahl_dialog.h"

#include "model/koerper.h"
#include "platform/owl/owl.h"
#include "views/hierarchie_dialog.h"

namespace {

TKoerper* DialogWahl(TWindowsObject* eltern, TSzene* szene) {
    TKoerper* objekt = nullptr;
    TApplication* app = GetApplicationObject();
    if (app) app->ExecDialog(new TKoerperWahlDialog(eltern, szene, &objekt, 1));
    return objekt;
}

} // namespace

TKoerper* (*WaehleObjekt)(TWindowsObject*, TSzene*) = DialogWahl;
