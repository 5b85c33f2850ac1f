#include "views/szenen_dienste.h"

#include "model/szene.h"
#include "shell/haupt_window.h"
#include "views/kamera_interaktor.h"
#include "views/licht_interaktor.h"
#include "views/lichtquellen_dialog.h"
#include "views/szenen_window.h"

void SzenenDiensteAnmelden() {
    lichtInteraktorFabrik = NeuerLichtInteractor;
    kameraInteraktorFabrik = [](TSzene*, TKamera* kamera, TKooWindow* view) {
        return NeuerKameraInteract(kamera, view);
    };
    rahmenDienste.lichtquellen = [](THauptWindow* rahmen, TSzene* szene) {
        TApplication* app = rahmen ? rahmen->GetApplication() : nullptr;
        return app ? app->ExecDialog(new TLichtquellenDialog(rahmen, szene, nullptr)) : IDCANCEL;
    };
}
