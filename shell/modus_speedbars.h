#pragma once
// The speed bars of the frame's modes and of the interactive editing modes: each fills its
// button table; choosers open when the command of their button comes back to the bar, and
// follow rules make a button show the alternative in force.

#include <vector>

#include "shell/speedbar.h"

// A bar with choosers and follow rules.
class TModusSpeedBar : public TSpeedBar {
public:
    struct TAuswahl {
        int knopf; // command of the button that opens it
        std::vector<TKnopfDef> alternativen;
    };
    struct TFolge {
        int knopf;  // command of the button that follows
        int befehl; // the command that reaches the bar
        int bitmap; // the picture the button then shows
    };

    TModusSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt, bool titelRegel);

    void DefCommandProc(RTMessage msg) override;

    std::vector<TAuswahl> Auswahlen;
    std::vector<TFolge> Folgen;

protected:
    void sichtAuswahlen(bool ansicht, bool dimension); // view, zoom and dimension choosers
};

class TStartSpeedBar : public TModusSpeedBar {
public:
    TStartSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt);
};
class TSzeneSpeedBar : public TModusSpeedBar {
public:
    TSzeneSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt);
};
class TSzeneScriptSpeedBar : public TModusSpeedBar {
public:
    TSzeneScriptSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt);
};
class TNetzSpeedBar : public TModusSpeedBar {
public:
    TNetzSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt);
};
class TSplineSpeedBar : public TModusSpeedBar {
public:
    TSplineSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt, int dimensionen);
};
class TSpline2DSpeedBar : public TSplineSpeedBar {
public:
    TSpline2DSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt)
        : TSplineSpeedBar(parent, title, angedockt, 2) {}
};
class TSpline3DSpeedBar : public TSplineSpeedBar {
public:
    TSpline3DSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt)
        : TSplineSpeedBar(parent, title, angedockt, 3) {}
};
class TKameraSpeedBar : public TModusSpeedBar {
public:
    TKameraSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt);
};
class TScriptSpeedBar : public TModusSpeedBar {
public:
    TScriptSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt);
};
class TKameraEditorSpeedBar : public TModusSpeedBar {
public:
    TKameraEditorSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt);
};
class TLichtSpeedBar : public TModusSpeedBar {
public:
    TLichtSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt);
};
class TTransformSpeedBar : public TModusSpeedBar {
public:
    TTransformSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt);
};
class TAnimationssplineSpeedBar : public TModusSpeedBar {
public:
    TAnimationssplineSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt);
};
