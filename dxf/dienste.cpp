/*
 * Puts a DXF import and a DXF export function into the frame's service table once
 * DxfDiensteAnmelden is called; the import runs with a progress window and afterwards announces
 * each new body to the frame's child windows.
 */
#include "dxf/dienste.h"

#include <vector>

#include "dxf/dxf_export.h"
#include "dxf/dxf_import.h"
#include "dxf/dxf_lade_dialog.h"
#include "model/netzkoerper.h"
#include "shell/botschaften.h"
#include "shell/haupt_window.h"

namespace {

void Importiere(THauptWindow* rahmen, TSzene*& szene, const char* pfad) {
    auto* dialog = new TDxfLadeDialog(rahmen);
    TApplication* app = rahmen ? rahmen->GetApplication() : nullptr;
    if (app) app->MakeWindow(dialog);
    std::vector<TNetzKoerper*> neue;
    {
        // The importer is given the progress window, so this scope ends it before the window is
        // deleted; the list of bodies is kept outside to outlive it.
        TDxfImport import(rahmen, dialog);
        if (import.Import(szene, pfad)) neue = import.NeueKoerper();
    }
    delete dialog;
    // The views draw the new bodies as they draw a body made by the new-body command.
    for (TNetzKoerper* k : neue)
        AnKinderSenden(rahmen, WMU_OBJEKT_VORHER, reinterpret_cast<LPARAM>(k));
}

void Exportiere(THauptWindow* rahmen, TSzene* szene, const char* pfad) {
    TDxfExport exporter;
    exporter.Export(rahmen, szene, pfad);
}

} // namespace

void DxfDiensteAnmelden() {
    rahmenDienste.dxfImport = Importiere;
    rahmenDienste.dxfExport = Exportiere;
}
