#pragma once
// The scene info dialog "SZENENINFO": the scene's name and air refraction index to edit, and
// the numbers of bodies, meshes, triangles and corner points.

#include "platform/owl/owl.h"

class TSzene;

class TSzeneninfoDialog : public TDialog {
public:
    TSzeneninfoDialog(TWindowsObject* parent, TSzene* szene, TModule* module = nullptr);

    void SetupWindow() override;
    // Both fields are checked before anything is stored: a refused OK changes nothing.
    void Ok(RTMessage msg) override;

    TSzene* szene;
    TEdit* name;
    TEdit* brechzahl;
};

// Reads the whole text as one finite number (blanks around allowed); false otherwise.
bool LiesEineZahl(const char* text, double& wert);
