#pragma once
// The paths dialog on "PFADE": edits the four paths of a settings object after checking that
// the files and the directory exist. 1 = the paths were changed, 2 = nothing changed.

#include "platform/owl/owl.h"

class TEinstellungen;

class TPfadeDialog : public TDialog {
public:
    TPfadeDialog(TWindowsObject* parent, TEinstellungen* einstellungen, TModule* module = nullptr);

    void SetupWindow() override;
    void Ok(RTMessage msg) override;

    TEinstellungen* Einstellungen;
    TEdit* Previewszene;       // 101
    TEdit* Materialbibliothek; // 102
    TEdit* MappingbitmapsPfad; // 103
    TEdit* Bitmapviewer;       // 104

private:
    void fehler(int textId);
};
