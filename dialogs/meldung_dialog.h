#pragma once
// The programs' own message box on the template "MELDUNG1": caption and text from the string
// table (or a text handed in), one of four pictures on a bitmap button, Ok and Cancel. The
// window grows when the text needs more lines than the template has room for.

#include <cstdint>

#include "platform/owl/owl.h"

// Icon kinds: the values of the system's message-box icon flags.
constexpr int MELDUNG_KEIN_BILD = 0;
constexpr int MELDUNG_STOP = 16;
constexpr int MELDUNG_FRAGE = 32;
constexpr int MELDUNG_AUSRUFEZEICHEN = 48;
constexpr int MELDUNG_INFORMATION = 64;

// Lines the text needs in a static of the given width when lines break only at spaces,
// measured with dc's current font. An empty text is one line.
int ZaehleZeilen(HDC dc, const char* text, int breite);
// The same with the device context and font of the static control.
int ZaehleZeilenIn(HWND statisch, const char* text);

class TMeldungDialog : public TDialog {
public:
    TMeldungDialog(TWindowsObject* parent, int titelId, int textId, int bildArt,
                   TModule* module = nullptr);
    TMeldungDialog(TWindowsObject* parent, int titelId, const char* text, int bildArt,
                   TModule* module = nullptr);
    ~TMeldungDialog() override;

    void SetupWindow() override;

    int16_t TitelId;
    int16_t TextId; // -1: the text was handed in
    int16_t BildArt;
    char* EigenerText = nullptr; // owned copy of the handed-in text

    TButton* BildKnopf;
    TStatic* Text;
    TControl* Rahmen;
    TControl* Trenner;
    TButton* OkKnopf;
    TButton* CancelKnopf;

private:
    void erzeugeKontrollen();
    HBITMAP bild_ = 0;
};
