// The message box: picture, text, and the growth rule for long texts.
#include "dialogs/meldung_dialog.h"

#include "dialogs/dialog_hilfen.h"

int ZaehleZeilen(HDC dc, const char* text, int breite) {
    // Walk the breaks (spaces and the end); the stretch from the line's start to a break that does
    // not fit starts a new line after the last break that did.
    int zeilen = 1;
    const char* zeilenAnfang = text;
    const char* letzterBruch = nullptr;
    for (const char* p = text;; ++p) {
        if (*p != ' ' && *p != '\0') continue;
        SIZE groesse{0, 0};
        GetTextExtentPoint(dc, zeilenAnfang, static_cast<int>(p - zeilenAnfang), &groesse);
        if (groesse.cx >= breite) {
            // A first word wider than the static takes a line of its own.
            ++zeilen;
            zeilenAnfang = (letzterBruch ? letzterBruch : p) + 1;
        }
        letzterBruch = p;
        if (*p == '\0') break;
    }
    return zeilen;
}

int ZaehleZeilenIn(HWND statisch, const char* text) {
    RECT r;
    GetClientRect(statisch, &r);
    HDC dc = GetDC(statisch);
    HGDIOBJ alt = 0;
    if (auto font = static_cast<HFONT>(SendMessage(statisch, WM_GETFONT, 0, 0)))
        alt = SelectObject(dc, font);
    int zeilen = ZaehleZeilen(dc, text, r.right - r.left);
    if (alt) SelectObject(dc, alt);
    ReleaseDC(statisch, dc);
    return zeilen;
}

TMeldungDialog::TMeldungDialog(TWindowsObject* parent, int titelId, int textId, int bildArt,
                               TModule* module)
    : TDialog(parent, "MELDUNG1", module), TitelId(static_cast<int16_t>(titelId)),
      TextId(static_cast<int16_t>(textId)), BildArt(static_cast<int16_t>(bildArt)) {
    erzeugeKontrollen();
}

TMeldungDialog::TMeldungDialog(TWindowsObject* parent, int titelId, const char* text, int bildArt,
                               TModule* module)
    : TDialog(parent, "MELDUNG1", module), TitelId(static_cast<int16_t>(titelId)), TextId(-1),
      BildArt(static_cast<int16_t>(bildArt)) {
    // The static holds 255 characters: longer texts are cut there.
    EigenerText = KopiereText(text ? text : "", kTextMax);
    erzeugeKontrollen();
}

void TMeldungDialog::erzeugeKontrollen() {
    BildKnopf = new TButton(this, 103);
    Text = new TStatic(this, 101, kTextMax + 1);
    Rahmen = new TControl(this, 102);
    Trenner = new TControl(this, 104);
    OkKnopf = new TButton(this, IDOK);
    CancelKnopf = new TButton(this, IDCANCEL);
}

TMeldungDialog::~TMeldungDialog() {
    delete[] EigenerText;
    if (bild_) DeleteObject(bild_);
}

void TMeldungDialog::SetupWindow() {
    TDialog::SetupWindow();
    HINSTANCE instanz = GetModule() ? GetModule()->hInstance : 0;

    // Caption and text
    char titel[kTextMax + 1];
    LoadString(instanz, static_cast<UINT>(static_cast<uint16_t>(TitelId)), titel, sizeof titel);
    SetWindowText(HWindow, titel);
    char text[kTextMax + 1];
    if (TextId < 0)
        KopiereInPuffer(text, sizeof text, EigenerText);
    else
        LoadString(instanz, static_cast<UINT>(TextId), text, sizeof text);

    // The picture, or none and the text where the picture was
    RECT bildRechteck = KontrollRechteck(HWindow, BildKnopf->HWindow);
    RECT textRechteck = KontrollRechteck(HWindow, Text->HWindow);
    const char* bildName = nullptr;
    switch (BildArt) {
    case MELDUNG_STOP:
        bildName = "BMP_STOP";
        break;
    case MELDUNG_FRAGE:
        bildName = "BMP_QUESTION";
        break;
    case MELDUNG_AUSRUFEZEICHEN:
        bildName = "BMP_EXCLAMATION";
        break;
    case MELDUNG_INFORMATION:
        bildName = "BMP_INFORMATION";
        break;
    default:
        break;
    }
    if (BildArt == MELDUNG_KEIN_BILD) {
        textRechteck.left = bildRechteck.left;
        MoveWindow(Text->HWindow, textRechteck.left, textRechteck.top,
                   textRechteck.right - textRechteck.left, textRechteck.bottom - textRechteck.top,
                   TRUE);
        DestroyWindow(BildKnopf->HWindow);
    } else if (bildName) {
        bild_ = LoadBitmap(instanz, bildName);
        if (bild_) {
            HBITMAP bilder[3] = {bild_, bild_, bild_};
            // Normal, focused and pressed state; highlight on and off to repaint.
            SendMessage(BildKnopf->HWindow, BBM_SETBITS, 0, reinterpret_cast<LPARAM>(bilder));
            SendMessage(BildKnopf->HWindow, BM_SETSTATE, 1, 0);
            SendMessage(BildKnopf->HWindow, BM_SETSTATE, 0, 0);
        }
    }

    // Growth by whole lines, unless the frame already holds the text
    int textHoehe = textRechteck.bottom - textRechteck.top;
    int zeilen = ZaehleZeilenIn(Text->HWindow, text);
    int wachstum = (zeilen - 1) * textHoehe;
    if (wachstum > 0) {
        textRechteck.top = bildRechteck.top;
        textRechteck.bottom = textRechteck.top + textHoehe + wachstum;
        MoveWindow(Text->HWindow, textRechteck.left, textRechteck.top,
                   textRechteck.right - textRechteck.left, textHoehe + wachstum, TRUE);
    }
    RECT rahmen = KontrollRechteck(HWindow, Rahmen->HWindow);
    if (textRechteck.bottom - textRechteck.top <= rahmen.bottom - rahmen.top) wachstum = 0;

    // Grow the window and the frame, move what lies below
    if (wachstum > 0) {
        RECT fenster;
        GetWindowRect(HWindow, &fenster);
        MoveWindow(HWindow, fenster.left, fenster.top, fenster.right - fenster.left,
                   fenster.bottom - fenster.top + wachstum, TRUE);
        MoveWindow(Rahmen->HWindow, rahmen.left, rahmen.top, rahmen.right - rahmen.left,
                   rahmen.bottom - rahmen.top + wachstum, TRUE);
        for (TControl* c :
             {Trenner, static_cast<TControl*>(OkKnopf), static_cast<TControl*>(CancelKnopf)})
            VerschiebeKontrolle(HWindow, c->HWindow, wachstum);
    }

    Text->SetText(text);
}
