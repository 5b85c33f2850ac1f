#include "views/dienste.h"

#include "model/netzkoerper.h"
#include "shell/haupt_window.h"
#include "shell/speedbar.h"
#include "views/interact.h"
#include "views/netz_zeichner.h"
#include "views/szenen_dienste.h"
#include "views/szenen_window.h"
#include "views/szeneninfo_dialog.h"

void ViewsDiensteAnmelden() {
    SzenenDiensteAnmelden();
    netzKoerperZeichner = NetzKoerperZeichnen;
    interaktorBefehl = [](TInteract* i, int befehl) {
        if (i) i->Befehl(static_cast<int16_t>(befehl));
    };
    rahmenDienste.szenenFenster = [](THauptWindow* rahmen, TSzene* szene) -> TWindowsObject* {
        return new TSzenenWindow(rahmen, szene);
    };
    rahmenDienste.szeneninfo = [](THauptWindow* rahmen, TSzene* szene) {
        TApplication* app = rahmen ? rahmen->GetApplication() : nullptr;
        return app ? app->ExecDialog(new TSzeneninfoDialog(rahmen, szene)) : IDCANCEL;
    };
    rahmenDienste.mitteRaum = [](TWindowsObject* fenster, TVektor& punkt) {
        auto* koo = dynamic_cast<TKooWindow*>(fenster);
        if (!koo) return 0;
        punkt = koo->GetMitteRaum();
        return 1;
    };
}
