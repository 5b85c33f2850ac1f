// The file dialog's refusal message.
#include "dialogs/datei_dialog.h"

#include "dialogs/meldung_dialog.h"

TDateiDialog::TDateiDialog(TWindowsObject* parent, int vorlageId, char* pfad, int groesse,
                           TModule* module)
    : TFileDialog(parent, vorlageId, pfad, module, groesse) {}

// The base class decides. Without a module to run the message the refusal is silent, but FALSE
// still keeps the dialog open.
BOOL TDateiDialog::CanClose() {
    if (TFileDialog::CanClose()) return TRUE;
    if (TModule* modul = GetModule())
        modul->ExecDialog(new TMeldungDialog(this, 1480, 1578, MELDUNG_FRAGE, modul));
    return FALSE;
}
