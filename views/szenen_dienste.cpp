/*
 * Fills the global hooks through which scene windows and the frame create interactors and open
 * dialogs. The lambdas capture nothing: each call takes its parent and scene as arguments, and the
 * dialog hooks look up the application afresh. Without an application no dialog opens.
 */
#include "views/szenen_dienste.h"

#include "dialogs/einstellungen.h"
#include "model/szene.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"
#include "views/ambient_dialog.h"
#include "views/hierarchie_dialog.h"
#include "views/kamera_interaktor.h"
#include "views/licht_interaktor.h"
#include "views/lichtquellen_dialog.h"
#include "views/szenen_window.h"

void SzenenDiensteAnmelden() {
    lichtInteraktorFabrik = NeuerLichtInteractor;
    kameraInteraktorFabrik = [](TSzene*, TKamera* kamera, TKooWindow* view) {
        return NeuerKameraInteract(kamera, view);
    };
    koerperHierarchieDialog = [](TWindowsObject* eltern, TSzene* szene) {
        // A null parent, or one without an application, yields IDCANCEL, so the caller sees the
        // same answer as after a cancelled dialog.
        TApplication* app = eltern ? eltern->GetApplication() : nullptr;
        return app ? app->ExecDialog(new TKoerperHierarchieDialog(eltern, szene)) : IDCANCEL;
    };
    rahmenDienste.koerperWahl = [](THauptWindow* rahmen, TSzene* szene) -> TKoerper* {
        TApplication* app = rahmen ? rahmen->GetApplication() : nullptr;
        // The dialog gets the address of this pointer. It stays null, meaning no body, when the
        // dialog cannot be shown.
        TKoerper* gewaehlt = nullptr;
        if (app && szene) app->ExecDialog(new TKoerperWahlDialog(rahmen, szene, &gewaehlt, 0));
        return gewaehlt;
    };
    rahmenDienste.lichtquellen = [](THauptWindow* rahmen, TSzene* szene) {
        TApplication* app = rahmen ? rahmen->GetApplication() : nullptr;
        return app ? app->ExecDialog(new TLichtquellenDialog(rahmen, szene, nullptr)) : IDCANCEL;
    };
    rahmenDienste.ambient = [](THauptWindow* rahmen, TSzene* szene) {
        TApplication* app = rahmen ? rahmen->GetApplication() : nullptr;
        if (!app || !szene) return IDCANCEL;
        const char* viewer = einstellungen ? einstellungen->Bitmapviewer : nullptr;
        const char* pfad = einstellungen ? einstellungen->MappingbitmapsPfad : nullptr;
        return app->ExecDialog(new TAmbientDialog(rahmen, viewer, pfad, szene));
    };
}
