/*
 * Sets the extension after the base constructor has run, replacing whatever that left in
 * Extension.
 */
#include "viewer/bitmap_datei_dialog.h"

#include <cstring>

TBitmapDateiDialog::TBitmapDateiDialog(TWindowsObject* parent, int vorlageId, char* pfad,
                                       int groesse, TModule* module)
    : TDateiDialog(parent, vorlageId, pfad, groesse, module) {
    std::strcpy(Extension, ".bmp");
}
