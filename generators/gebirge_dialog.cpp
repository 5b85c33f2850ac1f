/*
 * Lets the user enter the parameters of a mountain, look at it and take it over. Preview and Ok
 * follow the same path: the fields are checked and stored in the dialog's members, the old preview
 * body is deleted, and a parameter set made from the members goes to the generator. Since the
 * generator is seeded anew each time, unchanged fields give the same heights in both. The preview
 * window holds no body of its own but draws the one the dialog owns, in the dialog's current
 * display mode.
 */
#include "generators/gebirge_dialog.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dialogs/dialog_hilfen.h"
#include "dialogs/meldung_dialog.h"
#include "dialogs/speicher_fehler.h"
#include "generators/gebirge.h"
#include "model/material.h"
#include "platform/kernel/crt.h"

namespace {

constexpr int kTxtFehler = 1480;
constexpr int kTxtFehlerhafteEingabe = 1484;
constexpr int kTxtFehlerAusruf = 1430;
// Index 0 to 5 is the same field here, in kBereichsText, in Edits and in the control numbers 101
// to 106, so a new or moved field must change them all. The values also match the initial values
// of the dialog's members.
const char* const kVorgaben[6] = {"5", "0", "30", "5.0", "0.5", "42"};
constexpr int kBereichsText[6] = {1431, 1433, 1435, 1437, 1439, 1441};

} // namespace

// ---- The preview ------------------------------------------------------------------------------

TGebirgsVorschau::TGebirgsVorschau(TWindowsObject* parent, TGebirgsDialog* dialog)
    : TKooWindow(parent, 0), Dialog(dialog) {
    Attr.Style |= WS_VISIBLE;
}

void TGebirgsVorschau::SetupWindow() {
    TKooWindow::SetupWindow();
    // Sent after the base setup because the window handle is needed.
    SendMessage(HWindow, WM_COMMAND, 120, 0);
}

void TGebirgsVorschau::Paint(HDC dc, PAINTSTRUCT& ps) {
    // The grid is painted first so that the body lies on top of it. Before the first successful
    // preview there is no body and the grid stays alone.
    TKooWindow::Paint(dc, ps);
    if (Dialog && Dialog->vorschauKoerper) Dialog->vorschauKoerper->Draw(this, dc, Dialog->modus);
}

// ---- The dialog ------------------------------------------------------------------------------

// clang-format off
DEFINE_RESPONSE_TABLE(TGebirgsDialog, TDialog)
    RESPONSE(ID_FIRST + 109, Preview),
    RESPONSE(ID_FIRST + 110, DarstellungGeaendert),
END_RESPONSE_TABLE;
// clang-format on

TGebirgsDialog::TGebirgsDialog(TWindowsObject* parent, TKoerper** ziel, TModule* module)
    : TDialog(parent, "GEBIRGSKOERPER", module), Ziel(ziel), Darstellung(new TGroupBox(this, 110)),
      KnopfNetz(new TRadioButton(this, 107, Darstellung)),
      KnopfPainter(new TRadioButton(this, 108, Darstellung)), Rahmen(new TStatic(this, 121, 1)) {
    for (int i = 0; i < 6; ++i)
        Edits[i] = new TEdit(this, 101 + i, 256);
}

// Covers a dialog that is destroyed without passing through Ok or Cancel. After those the pointer
// is already null and nothing happens.
TGebirgsDialog::~TGebirgsDialog() {
    LoescheVorschau();
}

void TGebirgsDialog::LoescheVorschau() {
    delete vorschauKoerper;
    // Paint tests this pointer, so it must not keep pointing to the deleted body.
    vorschauKoerper = nullptr;
}

void TGebirgsDialog::SetupWindow() {
    TDialog::SetupWindow();
    // The preview is a child of the frame, 2 pixels in from its edges.
    RECT r;
    GetClientRect(Rahmen->HWindow, &r);
    Vorschau = new TGebirgsVorschau(Rahmen, this);
    Vorschau->Attr.X = 2;
    Vorschau->Attr.Y = 2;
    Vorschau->Attr.W = r.right - r.left - 4;
    Vorschau->Attr.H = r.bottom - r.top - 4;
    // Position and size must be in Attr by now, as the window is created from them.
    GetModule()->MakeWindow(Vorschau);
    for (int i = 0; i < 6; ++i)
        Edits[i]->SetText(kVorgaben[i]);
    (modus == 175 ? KnopfNetz : KnopfPainter)->Check();
}

void TGebirgsDialog::DarstellungGeaendert(RTMessage) {
    modus = KnopfNetz->GetCheck() == TCheckBox::BF_CHECKED ? 175 : 199;
}

// Values are stored field by field, so those before a failing field have already been taken over,
// while the failing one and those after it keep their earlier values.
int16_t TGebirgsDialog::PruefeEingaben() {
    for (int feld = 0; feld < 6; ++feld) {
        char text[257] = "";
        GetDlgItemText(HWindow, 101 + feld, text, sizeof text);
        long ganz = 0;
        double real = 0.0;
        // Fields 3 and 4 are read as real numbers, the others as whole ones. Reading stops at the
        // first character that does not fit, so "3.7" in a whole field counts as 3 while the text
        // stays as typed. An empty field counts as unreadable.
        bool gelesen = *text && (feld == 3 || feld == 4 ? crt_sscanf(text, "%lf", &real) == 1
                                                        : crt_sscanf(text, "%ld", &ganz) == 1);
        bool imBereich = false;
        if (gelesen) {
            switch (feld) {
            case 0:
                imBereich = ganz >= 1 && ganz <= kGebirgeUnterteilungenMax;
                if (imBereich) unterteilungen = static_cast<int16_t>(ganz);
                break;
            case 1:
            case 2:
                imBereich = ganz >= -128 && ganz <= 127;
                if (imBereich)
                    (feld == 1 ? meereshoehe : schneegrenze) = static_cast<int16_t>(ganz);
                break;
            case 3:
                // There is no upper limit. 1e308 times a step of 2 or more is already infinite,
                // and the generator turns such midpoints into 0.
                imBereich = real >= 0.0;
                if (imBereich) steilheit = real;
                break;
            case 4:
                imBereich = real >= 0.0 && real <= 1.0;
                if (imBereich) hoehenverteilung = real;
                break;
            default:
                // The range fits 16 bits, so the parameter set loses nothing when it cuts the seed
                // to its low word.
                imBereich = ganz >= 0 && ganz <= kGebirgeStartzahlMax;
                if (imBereich) startzahl = ganz;
                break;
            }
        }
        if (gelesen && imBereich) continue;
        // A readable number outside its range gets the field's own text, unreadable input a common
        // one.
        auto* meldung = gelesen ? new TMeldungDialog(this, kTxtFehlerAusruf, kBereichsText[feld],
                                                     MELDUNG_AUSRUFEZEICHEN)
                                : new TMeldungDialog(this, kTxtFehler, kTxtFehlerhafteEingabe,
                                                     MELDUNG_AUSRUFEZEICHEN);
        GetModule()->ExecDialog(meldung);
        Edits[feld]->SetText(kVorgaben[feld]);
        return 0;
    }
    return 1;
}

void TGebirgsDialog::Preview(RTMessage) {
    if (!PruefeEingaben()) return;
    LoescheVorschau();
    TGebirgsParameter p(this, unterteilungen, meereshoehe, schneegrenze, steilheit,
                        hoehenverteilung, startzahl);
    // The preview adds its triangles without point reuse, Ok with it. The heights do not depend on
    // this.
    vorschauKoerper = GenerateMountain(p, 0);
    if (!vorschauKoerper || !Vorschau) return;

    // Fit the body into the preview and centre its oblique picture.
    Vorschau->zoom = 1.0f;
    // Zoom 1 and a centred origin come first because the window corner is converted to plane
    // coordinates with these settings.
    Vorschau->ZentriereRaumpunkt(TVektor(0, 0, 0));
    RECT r;
    GetWindowRect(Vorschau->HWindow, &r);
    const int w = r.right - r.left - GetSystemMetrics(SM_CXVSCROLL);
    const int h = r.bottom - r.top - GetSystemMetrics(SM_CYHSCROLL);
    const TVektor2D ebene = Vorschau->BildschirmZuEbene(POINT{w, h});
    TVektor min, max;
    vorschauKoerper->GetGrenzen(min, max);
    TVektor d = max - min, e = d / 2.0;
    const double k = Vorschau->schraegFaktor;
    // The corner lies about half a window from the centre, so the factor 1.25 makes the body about
    // 62.5% of the window wide. The depth, equal to the width, adds half of that again at an
    // oblique factor of 0.5, together about 94%.
    double zx = d.a != 0 ? std::fabs(ebene.a / d.a) * 1.25 : 1.0;
    // A flat mountain has no height to divide by. Twice zx then makes the minimum below choose zx.
    double zy = d.b == 0 ? zx * 2 : std::fabs(ebene.b / d.b) * 1.25;
    Vorschau->zoom = static_cast<float>(std::min(zx, zy));
    // The grid is square, so e.a equals e.c and the point is shifted by k times half the depth in
    // x as well as in y.
    Vorschau->ZentriereRaumpunkt(TVektor((1 + k) * e.a, e.b + k * e.c, e.c));
}

void TGebirgsDialog::Ok(RTMessage msg) {
    // The fields are read again, as they may have changed since the last preview. On a failure the
    // dialog stays open and the caller's variable is untouched.
    if (!PruefeEingaben()) return;
    LoescheVorschau();
    TGebirgsParameter p(this, unterteilungen, meereshoehe, schneegrenze, steilheit,
                        hoehenverteilung, startzahl);
    *Ziel = GenerateMountain(p, 1);
    // Closes the dialog after the body has been handed over. The caller then owns it, and must
    // expect null if the grid could not be allocated.
    TDialog::Ok(msg);
}

void TGebirgsDialog::Cancel(RTMessage msg) {
    // The caller's variable is not written on this way out.
    LoescheVorschau();
    TDialog::Cancel(msg);
}
