// The text body dialog and its preview.
#include "generators/textkoerper_dialog.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dialogs/meldung_dialog.h"
#include "generators/textkoerper.h"
#include "shell/programm.h"

namespace {

// The dialog's Text buffer holds 257 bytes, one more than this limit handed to the edit.
constexpr int kTextLaenge = 256;

} // namespace

DEFINE_RESPONSE_TABLE(TTextEdit, TEdit)
RESPONSE(NF_FIRST + EN_CHANGE, ENChange), END_RESPONSE_TABLE;

TTextEdit::TTextEdit(TTextKoerperDialog* dialog, int id, WORD textLen)
    : TEdit(dialog, id, textLen), Dialog(dialog) {}

void TTextEdit::ENChange(RTMessage) {
    Dialog->TextGeaendert();
}

TVorschauWindow::TVorschauWindow(TWindowsObject* parent, TTextKoerperDialog* dialog)
    : TWindow(parent, ""), Dialog(dialog) {
    Attr.Style = WS_CHILD | WS_VISIBLE;
}

void TVorschauWindow::GetWindowClass(WNDCLASS& wndClass) {
    TWindow::GetWindowClass(wndClass);
    wndClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

void TVorschauWindow::Paint(HDC dc, PAINTSTRUCT&) {
    // Until a font has been accepted in Schriftart the window shows only its white background.
    if (!Dialog->FontGewaehlt) return;
    RECT r;
    GetClientRect(HWindow, &r);
    SetBkMode(dc, TRANSPARENT);
    HFONT font = CreateFontIndirect(&Dialog->Logfont);
    HGDIOBJ alt = SelectObject(dc, font);
    SIZE ausdehnung{0, 0};
    int laenge = static_cast<int>(std::strlen(Dialog->Text));
    GetTextExtentPoint(dc, Dialog->Text, laenge, &ausdehnung);
    // The text starts at the left edge and is centred by its measured height: in a window 100
    // high, text 60 high starts at 50 - 30 = 20. Text higher than the window gets a negative start
    // and is cut at both ends.
    TextOut(dc, 0, (r.bottom - r.top) / 2 - ausdehnung.cy / 2, Dialog->Text, laenge);
    // The old font must be back in the context before the new one is deleted, since GDI objects
    // may not be deleted while selected.
    SelectObject(dc, alt);
    DeleteObject(font);
}

// The button's notification and the command 103 posted by SetupWindow both end in Schriftart.
DEFINE_RESPONSE_TABLE(TTextKoerperDialog, TDialog)
RESPONSE(ID_FIRST + 103, Schriftart), RESPONSE(CM_FIRST + 103, Schriftart), END_RESPONSE_TABLE;

TTextKoerperDialog::TTextKoerperDialog(TWindowsObject* parent, TKoerper** ergebnis, TModule* module)
    : TDialog(parent, "TEXTKOERPER", module), Ergebnis(ergebnis),
      TextEdit(new TTextEdit(this, 101, kTextLaenge)), FontName(new TStatic(this, 102, 32)),
      Regler(this, 121, 123, 124, 125, 1, 5), TiefeEdit(new TRealEdit(this, 131, 32)),
      Platzhalter(new TStatic(this, 141, 2)) {}

// Depth and subdivision are stored however the dialog ends, so after Cancel the members' current
// values are written back.
TTextKoerperDialog::~TTextKoerperDialog() {
    char wert[64];
    std::snprintf(wert, sizeof wert, "%.2f", static_cast<double>(Tiefe));
    WriteProfileString(kProgrammName, "LastFontDepth", wert);
    std::snprintf(wert, sizeof wert, "%d", Unterteilung);
    WriteProfileString(kProgrammName, "LastFontPrecision", wert);
    if (Font) DeleteObject(Font);
    // Ok releases the context itself and sets Dc to 0, which keeps it from being released twice.
    if (Dc) ReleaseDC(DcFenster, Dc);
}

void TTextKoerperDialog::SetupWindow() {
    TDialog::SetupWindow();
    // The preview covers the placeholder, 2 pixels inside it.
    Vorschau = new TVorschauWindow(Platzhalter, this);
    if (GetModule() && GetModule()->MakeWindow(Vorschau)) {
        RECT r;
        GetClientRect(Platzhalter->HWindow, &r);
        // The offset of 2 and the size reduced by 4 leave an equal margin on all sides: a
        // placeholder of 200 x 50 gives a preview of 196 x 46.
        SetWindowPos(Vorschau->HWindow, 0, 2, 2, r.right - 4, r.bottom - 4, SWP_SHOWWINDOW);
    } else {
        // The other methods test this pointer before redrawing, so the dialog also works without a
        // preview.
        Vorschau = nullptr;
    }
    TextEdit->SetText("Text");
    FontName->SetText("-----");

    char wert[64];
    Unterteilung = 2;
    GetProfileString(kProgrammName, "LastFontPrecision", "2", wert, sizeof wert);
    int u = 0;
    if (std::sscanf(wert, "%d", &u) == 1) Unterteilung = static_cast<int16_t>(u);
    Regler.SetWert(Unterteilung);
    // The value is read back so that the member matches what the control made of the profile's
    // number.
    Unterteilung = static_cast<int16_t>(Regler.GetWert());

    Tiefe = 20.0f;
    GetProfileString(kProgrammName, "LastFontDepth", "20.00", wert, sizeof wert);
    float t = 0;
    // "%f" also accepts "inf" and "nan"; such an entry leaves the default of 20.
    if (std::sscanf(wert, "%f", &t) == 1 && std::isfinite(t)) Tiefe = t;
    std::snprintf(wert, sizeof wert, "%.2f", static_cast<double>(Tiefe));
    TiefeEdit->SetText(wert);

    Dc = GetDC(HWindow);
    DcFenster = HWindow;
    SetupFertig = 1;
    // Posted, not sent: the font dialog opens from the message loop once SetupWindow has returned.
    PostMessage(HWindow, WM_COMMAND, 103, 0);
}

void TTextKoerperDialog::TextGeaendert() {
    TextEdit->GetText(Text, sizeof Text);
    if (Vorschau && Vorschau->HWindow) InvalidateRect(Vorschau->HWindow, nullptr, TRUE);
}

// The first call fills Logfont from the profile. As long as no font has been accepted, each
// further call does so again; afterwards the dialog starts from the font chosen last.
void TTextKoerperDialog::Schriftart(RTMessage) {
    if (!SetupFertig) return;
    if (!FontGewaehlt) {
        Logfont = LOGFONT{};
        Logfont.lfHeight = 60;
        Logfont.lfWeight = 900;
        Logfont.lfQuality = PROOF_QUALITY;
        Logfont.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
        std::strcpy(Logfont.lfFaceName, "Arial");
        char wert[256];
        GetProfileString(kProgrammName, "LastFontData", "60,0,900,Arial", wert, sizeof wert);
        int h = 0, b = 0, g = 0, n = 0;
        // "%n" is not counted in the result, so 3 means three numbers were read, and n stays 0 if
        // the comma after the third is missing. For "48,0,700,Times New Roman" n is 9 and the rest
        // is the face name, blanks included.
        if (std::sscanf(wert, "%d,%d,%d,%n", &h, &b, &g, &n) == 3 && n > 0 && wert[n] != '\0') {
            Logfont.lfHeight = h;
            Logfont.lfWidth = b;
            Logfont.lfWeight = g;
            std::snprintf(Logfont.lfFaceName, sizeof Logfont.lfFaceName, "%s", wert + n);
        }
        Choosefont = CHOOSEFONT{};
        Choosefont.lStructSize = 46;
        Choosefont.hwndOwner = HWindow;
        Choosefont.lpLogFont = &Logfont;
        Choosefont.Flags =
            CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_APPLY | CF_FORCEFONTEXIST | CF_TTONLY;
        Choosefont.nFontType = SCREEN_FONTTYPE;
    } else {
        Choosefont.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
    Choosefont.rgbColors = Farbe;
    if (ChooseFont(&Choosefont)) {
        if (Font) DeleteObject(Font);
        Farbe = Choosefont.rgbColors;
        Font = CreateFontIndirect(&Logfont);
        FontGewaehlt = 1;
        // Ok reads the glyph outlines from this context, so the chosen font has to be selected
        // here.
        SelectObject(Dc, Font);
        FontName->SetText(Logfont.lfFaceName);
        if (Vorschau && Vorschau->HWindow) InvalidateRect(Vorschau->HWindow, nullptr, TRUE);
        char wert[256];
        std::snprintf(wert, sizeof wert, "%d,%d,%d,%s", Logfont.lfHeight, Logfont.lfWidth,
                      Logfont.lfWeight, Logfont.lfFaceName);
        WriteProfileString(kProgrammName, "LastFontData", wert);
    }
    InvalidateRect(HWindow, nullptr, TRUE);
}

int TTextKoerperDialog::meldung(int textId) {
    TApplication* app = GetApplication();
    if (!app) return IDOK;
    return app->ExecDialog(new TMeldungDialog(this, 1480, textId, MELDUNG_AUSRUFEZEICHEN));
}

// Each refused input returns before TDialog::Ok and so leaves the dialog open with the result slot
// untouched.
void TTextKoerperDialog::Ok(RTMessage msg) {
    if (!FontGewaehlt) {
        meldung(1491);
        return;
    }
    Unterteilung = static_cast<int16_t>(Regler.GetWert());
    double tiefe = 0;
    // The depth is read as double but kept as float: 1e39 is finite as a double and would
    // overflow, hence the comparison with FLT_MAX.
    if (!TiefeEdit->GetWert(tiefe) || !std::isfinite(tiefe) || std::fabs(tiefe) > FLT_MAX) {
        meldung(1484);
        return;
    }
    Tiefe = static_cast<float>(tiefe);
    TextGeaendert();
    TRohUmriss roh = LeseGlyphUmrisse(Dc, Text);
    ReleaseDC(DcFenster, Dc);
    Dc = 0;
    TTextKoerper* k = ErzeugeTextkoerper(this, roh, Unterteilung, Tiefe);
    // Through the slot the body passes to the caller, who has to delete it.
    if (Ergebnis)
        *Ergebnis = k;
    else
        delete k;
    TDialog::Ok(msg);
}

// Without a parent or its application no dialog is run, and the result reads like a Cancel.
int TextKoerperDialogAusfuehren(TWindowsObject* eltern, TKoerper** ergebnis) {
    TApplication* app = eltern ? eltern->GetApplication() : nullptr;
    if (!app) return IDCANCEL;
    return app->ExecDialog(new TTextKoerperDialog(eltern, ergebnis));
}
