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
const char* const kVorgaben[6] = {"5", "0", "30", "5.0", "0.5", "42"};
constexpr int kBereichsText[6] = {1431, 1433, 1435, 1437, 1439, 1441};

} // namespace

// ---- The preview ------------------------------------------------------------------------------

TGebirgsVorschau::TGebirgsVorschau(TWindowsObject* parent, TGebirgsDialog* dialog)
    : TWindow(parent, ""), Dialog(dialog) {
    Attr.Style = WS_CHILD | WS_VISIBLE;
}

void TGebirgsVorschau::BildschirmZuEbene(int x, int y, double& u, double& v) const {
    RECT r;
    GetClientRect(HWindow, &r);
    u = (x - r.right / 2) / zoom + mitteU;
    v = -(y - r.bottom / 2) / zoom + mitteV;
}

POINT TGebirgsVorschau::RaumZuBildschirm(const TVektor& p) const {
    RECT r;
    GetClientRect(HWindow, &r);
    double u = p.a - schraeg * p.c, v = p.b - schraeg * p.c;
    return POINT{static_cast<int>(std::lround(r.right / 2 + (u - mitteU) * zoom)),
                 static_cast<int>(std::lround(r.bottom / 2 - (v - mitteV) * zoom))};
}

void TGebirgsVorschau::Zentriere(double u, double v) {
    mitteU = u;
    mitteV = v;
    if (HWindow) InvalidateRect(HWindow, nullptr, TRUE);
}

void TGebirgsVorschau::Paint(HDC dc, PAINTSTRUCT&) {
    TNetzKoerper* k = Dialog->vorschauKoerper;
    if (!k) return;
    if (Dialog->modus == 175) {
        for (TNetz* n = k->netze; n; n = n->Naechstes())
            for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
                POINT a = RaumZuBildschirm(d->eckeA->position);
                POINT b = RaumZuBildschirm(d->eckeB->position);
                POINT c = RaumZuBildschirm(d->eckeC->position);
                MoveTo(dc, a.x, a.y);
                LineTo(dc, b.x, b.y);
                LineTo(dc, c.x, c.y);
                LineTo(dc, a.x, a.y);
            }
        return;
    }
    // Painter: far triangles (small z) first, each filled in its mesh's diffuse colour lit
    // from above and the front.
    struct Flaeche {
        double tiefe;
        TNetzDreieck* dreieck;
        const TMaterial* material;
    };
    std::vector<Flaeche> flaechen;
    for (TNetz* n = k->netze; n; n = n->Naechstes())
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster())
            flaechen.push_back({d->eckeA->position.c + d->eckeB->position.c + d->eckeC->position.c,
                                d, n->material});
    std::stable_sort(flaechen.begin(), flaechen.end(),
                     [](const Flaeche& a, const Flaeche& b) { return a.tiefe < b.tiefe; });
    TVektor licht(0.3, 1.0, 0.6);
    TVektor::Normiere(licht);
    HGDIOBJ alterStift = SelectObject(dc, GetStockObject(NULL_PEN));
    for (const Flaeche& f : flaechen) {
        TNetzDreieck* d = f.dreieck;
        TVektor n = Kreuzprodukt(d->eckeB->position - d->eckeA->position,
                                 d->eckeC->position - d->eckeA->position);
        TVektor::Normiere(n);
        double hell = 0.35 + 0.65 * std::fabs(Skalarprodukt(n, licht));
        TVektor farbe = MaterialKanalFarbe(*f.material, kKanalDiffus) * hell;
        auto kanal = [](double x) { return static_cast<int>(std::clamp(x, 0.0, 1.0) * 255); };
        HBRUSH pinsel = CreateSolidBrush(RGB(kanal(farbe.a), kanal(farbe.b), kanal(farbe.c)));
        HGDIOBJ alt = SelectObject(dc, pinsel);
        POINT p[3] = {RaumZuBildschirm(d->eckeA->position), RaumZuBildschirm(d->eckeB->position),
                      RaumZuBildschirm(d->eckeC->position)};
        Polygon(dc, p, 3);
        SelectObject(dc, alt);
        DeleteObject(pinsel);
    }
    SelectObject(dc, alterStift);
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

TGebirgsDialog::~TGebirgsDialog() {
    LoescheVorschau();
}

void TGebirgsDialog::LoescheVorschau() {
    delete vorschauKoerper;
    vorschauKoerper = nullptr;
}

void TGebirgsDialog::SetupWindow() {
    TDialog::SetupWindow();
    // The preview lies inside the frame, 2 pixels in from its edges.
    RECT r = KontrollRechteck(HWindow, Rahmen->HWindow);
    Vorschau = new TGebirgsVorschau(this, this);
    Vorschau->Attr.X = r.left + 2;
    Vorschau->Attr.Y = r.top + 2;
    Vorschau->Attr.W = r.right - r.left - 4;
    Vorschau->Attr.H = r.bottom - r.top - 4;
    GetModule()->MakeWindow(Vorschau);
    for (int i = 0; i < 6; ++i)
        Edits[i]->SetText(kVorgaben[i]);
    (modus == 175 ? KnopfNetz : KnopfPainter)->Check();
}

void TGebirgsDialog::DarstellungGeaendert(RTMessage) {
    modus = KnopfNetz->GetCheck() == TCheckBox::BF_CHECKED ? 175 : 199;
}

int16_t TGebirgsDialog::PruefeEingaben() {
    for (int feld = 0; feld < 6; ++feld) {
        char text[257] = "";
        GetDlgItemText(HWindow, 101 + feld, text, sizeof text);
        long ganz = 0;
        double real = 0.0;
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
                imBereich = real >= 0.0 && real <= kGebirgeSteilheitMax;
                if (imBereich) steilheit = real;
                break;
            case 4:
                imBereich = real >= 0.0 && real <= 1.0;
                if (imBereich) hoehenverteilung = real;
                break;
            default:
                imBereich = ganz >= 0 && ganz <= kGebirgeStartzahlMax;
                if (imBereich) startzahl = ganz;
                break;
            }
        }
        if (gelesen && imBereich) continue;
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
    vorschauKoerper = GenerateMountain(p, 0);
    if (!vorschauKoerper || !Vorschau) return;

    // Fit the body into the preview and centre its oblique picture.
    Vorschau->zoom = 1.0f;
    Vorschau->Zentriere(0, 0);
    RECT r;
    GetClientRect(Vorschau->HWindow, &r);
    int w = r.right - GetSystemMetrics(SM_CXVSCROLL);
    int h = r.bottom - GetSystemMetrics(SM_CYHSCROLL);
    double u = 0, v = 0;
    Vorschau->BildschirmZuEbene(w, h, u, v);
    TVektor min, max;
    vorschauKoerper->GetGrenzen(min, max);
    TVektor d = max - min, e = d / 2.0;
    const double k = Vorschau->schraeg;
    double zx = d.a != 0 ? std::fabs(u / d.a) * 1.25 : 1.0;
    double zy = d.b == 0 ? zx * 2 : std::fabs(v / d.b) * 1.25;
    Vorschau->zoom = static_cast<float>(std::min(zx, zy));
    Vorschau->Zentriere((1 + k) * e.a, e.b + k * e.c);
}

void TGebirgsDialog::Ok(RTMessage msg) {
    if (!PruefeEingaben()) return;
    LoescheVorschau();
    TGebirgsParameter p(this, unterteilungen, meereshoehe, schneegrenze, steilheit,
                        hoehenverteilung, startzahl);
    *Ziel = GenerateMountain(p, 1);
    TDialog::Ok(msg);
}

void TGebirgsDialog::Cancel(RTMessage msg) {
    LoescheVorschau();
    TDialog::Cancel(msg);
}
