#include "dxf/dienste.h"

#include "dxf/dxf_export.h"
#include "dxf/dxf_import.h"
#include "dxf/dxf_lade_dialog.h"
#include "shell/haupt_window.h"

namespace {

void Importiere(THauptWindow* rahmen, TSzene*& szene, const char* pfad) {
    auto* dialog = new TDxfLadeDialog(rahmen);
    TApplication* app = rahmen ? rahmen->GetApplication() : nullptr;
    if (app) app->MakeWindow(dialog);
    {
        TDxfImport import(rahmen, dialog);
        import.Import(szene, pfad);
    }
    delete dialog;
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
