/*
 * Assigns the editors' functions to the hooks their callers use, adapting arguments where a hook's
 * signature differs from the editor's.
 */
#include "editors/dienste.h"

#include "dialogs/einstellungen.h"
#include "dialogs/mapping_dienst.h"
#include "editors/mapping_parameter_dialog.h"
#include "editors/material_editor.h"
#include "editors/netz_window.h"
#include "generators/neuer_koerper_dialog.h"
#include "model/netz.h"
#include "shell/programm.h"
#include "views/szenen_window.h"

void EditorsDiensteAnmelden() {
    netzEditorOeffnen = NetzEditorOeffnen;
    netzEditorFuerNeuenKoerper = NetzEditorOeffnen;
    fensterZentrieren = [](TWindowsObject* fenster, const TVektor& punkt) {
        // A window that is not a TKooWindow is left as it is.
        if (auto* koo = dynamic_cast<TKooWindow*>(fenster)) koo->ZentriereRaumpunkt(punkt);
    };
    materialEditorAusfuehren = [](TWindowsObject* eltern, TNetz* netz) {
        // Passes on the mesh's own material and the shared settings; without a mesh it returns 0
        // and opens nothing.
        return netz ? MaterialEditorAusfuehren(eltern, netz->material, einstellungen) : 0;
    };
    mappingParameterDienst = MappingParameterAusfuehren;
}
