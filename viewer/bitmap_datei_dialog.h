#pragma once
// Dolbana's open dialog: the file dialog on "*.bmp" that adds ".bmp" to a name typed without
// an extension.

#include <cstddef>

#include "dialogs/datei_dialog.h"

class TBitmapDateiDialog : public TDateiDialog {
public:
    // pfad holds the pattern on entry and the chosen path after Ok; groesse is its size,
    // terminator included.
    TBitmapDateiDialog(TWindowsObject* parent, int vorlageId, char* pfad, int groesse,
                       TModule* module = nullptr);
    template <std::size_t N>
    TBitmapDateiDialog(TWindowsObject* parent, int vorlageId, char (&pfad)[N],
                       TModule* module = nullptr)
        : TBitmapDateiDialog(parent, vorlageId, pfad, static_cast<int>(N), module) {}
};
