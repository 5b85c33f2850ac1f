#pragma once
// TFileDialog: the open / save-as dialog on the templates 32512 (open) and 32513 (save as) of
// the program's resources, with the controls
//   4095 ID_FNAME  the name (combo box or edit)       4094 ID_FPATH  the current directory
//   4093 ID_FLIST  the files of the pattern (open)    4092 ID_DLIST  the directories
// The caller's path buffer holds the pattern on entry ("*.szn", "bilder/*.bmp") and the chosen
// path after Ok. CanClose accepts only a valid file name; a directory or a pattern in the name
// changes the lists instead and keeps the dialog open, as does a name that is not valid (or
// does not fit the caller's buffer). A name without extension gets Extension.

#include <string>

#include "platform/kernel/crt.h" // MAXPATH, MAXEXT
#include "platform/owl/dialog.h"

constexpr int SD_FILEOPEN = 32512;
constexpr int SD_FILESAVE = 32513;
constexpr int ID_FNAME = 4095;
constexpr int ID_FPATH = 4094;
constexpr int ID_FLIST = 4093;
constexpr int ID_DLIST = 4092;

class TFileDialog : public TDialog {
public:
    TFileDialog(TWindowsObject* parent, int resourceId, LPSTR filePath, TModule* module = nullptr,
                int filePathSize = MAXPATH);

    LPSTR FilePath;              // the caller's buffer
    int FilePathSize;            // its size including the terminating zero
    char Extension[MAXEXT] = {}; // default extension (".szn"); from the pattern when empty

    void SetupWindow() override;
    BOOL CanClose() override;

    // The directory the lists show and the pattern they are filtered with.
    const std::string& Directory() const { return directory_; }
    const std::string& Pattern() const { return pattern_; }

    virtual void HandleFName(RTMessage msg);
    virtual void HandleFList(RTMessage msg);
    virtual void HandleDList(RTMessage msg);

    DECLARE_RESPONSE_TABLE(TFileDialog);

protected:
    // Lists the directory into the controls; FALSE when it cannot be read.
    BOOL UpdateListBoxes();
    BOOL ChangeDirectory(const std::string& directory);

private:
    std::string selectedDirectory();
    std::string directory_;
    std::string pattern_ = "*";
};
using PTFileDialog = TFileDialog*;
