// The paths dialog: the four checks in order, the first failure keeps the dialog open.
#include "dialogs/pfade_dialog.h"

#include "dialogs/dialog_hilfen.h"
#include "dialogs/einstellungen.h"
#include "dialogs/file_helpers.h"
#include "dialogs/meldung_dialog.h"

// Lets the user edit four paths and takes them over only when all four have passed their checks.
// The constructor ties the edits to controls 101 to 104, SetupWindow fills them from the settings
// object, and Ok reads them into local buffers, checks those and stores them. With a null settings
// object the edits stay unfilled and nothing is stored, but the checks still run.
TPfadeDialog::TPfadeDialog(TWindowsObject* parent, TEinstellungen* einstellungen, TModule* module)
    : TDialog(parent, "PFADE", module), Einstellungen(einstellungen) {
    Previewszene = new TEdit(this, 101, kTextMax + 1);
    Materialbibliothek = new TEdit(this, 102, kTextMax + 1);
    MappingbitmapsPfad = new TEdit(this, 103, kTextMax + 1);
    Bitmapviewer = new TEdit(this, 104, kTextMax + 1);
}

void TPfadeDialog::SetupWindow() {
    // The base class connects the edit objects to their controls, so the texts can be set only
    // after it.
    TDialog::SetupWindow();
    if (!Einstellungen) return;
    // A path that is null is shown as an empty edit.
    auto zeige = [](TEdit* edit, const char* text) { edit->SetText(text ? text : ""); };
    zeige(Previewszene, Einstellungen->Previewszene);
    zeige(Materialbibliothek, Einstellungen->Materialbibliothek);
    zeige(MappingbitmapsPfad, Einstellungen->MappingbitmapsPfad);
    zeige(Bitmapviewer, Einstellungen->Bitmapviewer);
}

void TPfadeDialog::fehler(int textId) {
    // Without a module no message appears, yet Ok still returns early and the dialog stays open.
    if (TModule* modul = GetModule())
        modul->ExecDialog(new TMeldungDialog(this, 1480, textId, MELDUNG_AUSRUFEZEICHEN, modul));
}

void TPfadeDialog::Ok(RTMessage msg) {
    char szene[kTextMax + 1], bibliothek[kTextMax + 1], mapping[kTextMax + 1], viewer[kTextMax + 1];
    Previewszene->GetText(szene, sizeof szene);
    Materialbibliothek->GetText(bibliothek, sizeof bibliothek);
    MappingbitmapsPfad->GetText(mapping, sizeof mapping);
    Bitmapviewer->GetText(viewer, sizeof viewer);

    // Relative names are taken against the current directory; the viewer is not looked for
    // on the search path.
    if (!DateiExistiert(szene)) return fehler(1600);
    if (!DateiExistiert(bibliothek)) return fehler(1601);
    if (!VerzeichnisExistiert(mapping)) return fehler(1602);
    if (!DateiExistiert(viewer)) return fehler(1603);

    // Reached only after the fourth check, so a refused entry never leaves the settings half
    // changed.
    if (Einstellungen) {
        TEinstellungen::SetzeText(Einstellungen->Previewszene, szene);
        TEinstellungen::SetzeText(Einstellungen->Materialbibliothek, bibliothek);
        TEinstellungen::SetzeText(Einstellungen->MappingbitmapsPfad, mapping);
        TEinstellungen::SetzeText(Einstellungen->Bitmapviewer, viewer);
    }
    TDialog::Ok(msg);
}
