// Reading a real number from an edit.
#include "dialogs/real_edit.h"

#include "dialogs/dialog_hilfen.h"

// Passes an edit's first line to LiesRealZahl for the number.
TRealEdit::TRealEdit(TWindowsObject* dialog, int id, WORD textLen, TModule* module)
    : TEdit(dialog, id, textLen, module) {}

int TRealEdit::GetWert(double& wert) {
    char zeile[kTextMax + 1] = "";
    // A failed read counts as empty text and yields 0.
    if (!GetLine(zeile, sizeof zeile, 0)) zeile[0] = '\0';
    return LiesRealZahl(zeile, wert) ? 1 : 0;
}
