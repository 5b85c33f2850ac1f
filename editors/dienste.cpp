#include "editors/dienste.h"

#include "editors/netz_window.h"
#include "generators/neuer_koerper_dialog.h"
#include "views/szenen_window.h"

void EditorsDiensteAnmelden() {
    netzEditorOeffnen = NetzEditorOeffnen;
    netzEditorFuerNeuenKoerper = NetzEditorOeffnen;
    fensterZentrieren = [](TWindowsObject* fenster, const TVektor& punkt) {
        if (auto* koo = dynamic_cast<TKooWindow*>(fenster)) koo->ZentriereRaumpunkt(punkt);
    };
}
