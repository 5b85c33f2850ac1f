#pragma once
// The open / save-as file dialog: the class library's file dialog, which also tells the user
// when it refuses to close.

#include <cstddef>

#include "platform/owl/file_dialog.h"

class TDateiDialog : public TFileDialog {
public:
    // vorlageId SD_FILEOPEN (32512) or SD_FILESAVE (32513). pfad holds the pattern on entry
    // ("*.szn") and the chosen path after Ok; groesse is its size, terminator included.
    TDateiDialog(TWindowsObject* parent, int vorlageId, char* pfad, int groesse,
                 TModule* module = nullptr);
    // The same for a character array, whose size is taken from its type.
    template <std::size_t N>
    TDateiDialog(TWindowsObject* parent, int vorlageId, char (&pfad)[N], TModule* module = nullptr)
        : TDateiDialog(parent, vorlageId, pfad, static_cast<int>(N), module) {}

    // The platform's acceptance check; when it declines, message 1578 and the dialog stays.
    BOOL CanClose() override;
};
