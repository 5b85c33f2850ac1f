#pragma once
// The mesh body info dialog "NETZKOERPERINFO": the body's name with its numbers of meshes,
// triangles and corners; Ok renames the body.

#include "platform/owl/owl.h"

class TSzene;
class TNetzKoerper;

class TNetzKoerperInfoDialog : public TDialog {
public:
    TNetzKoerperInfoDialog(TWindowsObject* parent, TSzene* szene, TNetzKoerper* koerper,
                           TModule* module = nullptr);

    void SetupWindow() override;
    // Refuses an empty name and one that another object of the scene bears.
    void Ok(RTMessage msg) override;

    TSzene* szene;
    TNetzKoerper* koerper;
    TEdit* name;
    TStatic* netze;
    TStatic* dreiecke;
    TStatic* ecken;
};
