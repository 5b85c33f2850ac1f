#pragma once
// The camera parameters dialog "KAMERAPARAMETER": position, reference point, focal length and
// resolution of the scene camera, typed in nine edits.

#include <string>

#include "platform/owl/owl.h"

class TKamera;

class TKameraDialog : public TDialog {
public:
    TKameraDialog(TWindowsObject* parent, LPCSTR name, TKamera* kamera, TModule* module = nullptr);

    void SetupWindow() override;
    // Reads the nine edits in order and stops at the first error; the camera changes only
    // when every field was accepted, and only in the fields whose text was changed (an
    // untouched field keeps its exact value, not the rounded one shown).
    void Ok(RTMessage msg) override;

    TKamera* Kamera;
    TEdit* Edits[9];
    std::string Anfang[9]; // the texts shown at set-up
};

// Opens the dialog modally on the camera; 1 for Ok.
int KameraParameterAusfuehren(TWindowsObject* eltern, TKamera* kamera);
