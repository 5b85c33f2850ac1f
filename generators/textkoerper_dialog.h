#pragma once
// The dialog "TEXTKOERPER": text, TrueType font (through the system's font dialog), spline
// subdivision and depth, with a preview of the text in the chosen font. Ok reads the glyph
// outlines and builds the text body into the caller's slot. The last font, subdivision and
// depth are kept in the program's profile section.

#include <cstdint>

#include "dialogs/real_edit.h"
#include "dialogs/wert_regler.h"
#include "platform/owl/owl.h"

class TKoerper;
class TTextKoerperDialog;

// The text edit: every change of its text (typed, deleted, pasted) goes to the dialog's text
// buffer and redraws the preview.
class TTextEdit : public TEdit {
public:
    TTextEdit(TTextKoerperDialog* dialog, int id, WORD textLen);
    void ENChange(RTMessage msg);

    TTextKoerperDialog* Dialog;

    DECLARE_RESPONSE_TABLE(TTextEdit);
};

// The preview: the dialog's text in its chosen font, vertically centred.
class TVorschauWindow : public TWindow {
public:
    TVorschauWindow(TWindowsObject* parent, TTextKoerperDialog* dialog);
    LPCSTR GetClassName() override { return "TVorschauWindow"; }
    void GetWindowClass(WNDCLASS& wndClass) override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    TTextKoerperDialog* Dialog;
};

class TTextKoerperDialog : public TDialog {
public:
    TTextKoerperDialog(TWindowsObject* parent, TKoerper** ergebnis, TModule* module = nullptr);
    ~TTextKoerperDialog() override;

    void SetupWindow() override;
    void Schriftart(RTMessage msg);
    void Ok(RTMessage msg) override;
    // Takes the edit's text into the buffer and redraws the preview.
    void TextGeaendert();

    TKoerper** Ergebnis;
    int16_t SetupFertig = 0;
    char Text[257] = "Text";
    int16_t Unterteilung = 2;
    float Tiefe = 20.0f;
    LOGFONT Logfont;
    CHOOSEFONT Choosefont;
    COLORREF Farbe = 0;
    HFONT Font = 0;
    int16_t FontGewaehlt = 0;
    HDC Dc = 0;
    HWND DcFenster = 0;

    TTextEdit* TextEdit;
    TStatic* FontName;
    TWertRegler Regler;
    TRealEdit* TiefeEdit;
    TStatic* Platzhalter;
    TVorschauWindow* Vorschau = nullptr;

    DECLARE_RESPONSE_TABLE(TTextKoerperDialog);

private:
    int meldung(int textId);
};

// Runs the dialog modally with the parent and the result slot; the dialog's result.
int TextKoerperDialogAusfuehren(TWindowsObject* eltern, TKoerper** ergebnis);
