#include "editors/dienste.h"

#include "dialogs/einstellungen.h"
#include "dialogs/mapping_dienst.h"
#include "editors/mapping_parameter_dialog.h"
#include "editors/material_editor.h"
#include "editors/netz_window.h"
#include "generators/neuer_koerper_dialog.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "shell/programm.h"
#include "views/ambient_dialog.h"
#include "views/mapping_interaktor.h"
#include "views/szenen_window.h"

void EditorsDiensteAnmelden() {
    netzEditorOeffnen = NetzEditorOeffnen;
    netzEditorFuerNeuenKoerper = NetzEditorOeffnen;
    fensterZentrieren = [](TWindowsObject* fenster, const TVektor& punkt) {
        if (auto* koo = dynamic_cast<TKooWindow*>(fenster)) koo->ZentriereRaumpunkt(punkt);
    };
    materialEditorAusfuehren = [](TWindowsObject* eltern, TNetz* netz) {
        return netz ? MaterialEditorAusfuehren(eltern, netz->material, einstellungen) : 0;
    };
    // The mesh editor's command 156 places the current mesh's mapping in its view.
    mappingInteractorErzeugen = [](TNetz* netz, TKooWindow* fenster) -> TInteract* {
        auto* editor = dynamic_cast<TNetzWindow*>(fenster);
        if (!netz || !fenster) return nullptr;
        return new TMappingInteractor(netz, fenster, editor ? editor->koerper : nullptr);
    };
    mappingParameterDienst = MappingParameterAusfuehren;
    // The ambient dialog's "Optionen": the world's background mapping, its projection fixed.
    hintergrundMappingAusfuehren = [](TWindowsObject* eltern, TSzene* szene) {
        if (!szene) return 0;
        return MappingParameterAusfuehren(eltern, &szene->welt.mapping,
                                          einstellungen ? einstellungen->Bitmapviewer : nullptr,
                                          einstellungen ? einstellungen->MappingbitmapsPfad
                                                        : nullptr,
                                          0);
    };
}
