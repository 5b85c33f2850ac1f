/*
 * Lets the user describe a function body and builds it on Ok. Static tables supply the defaults of
 * the four surface types and the templates, and all entries share one index order across edits,
 * tables and remembered texts. Choosing a type or template only fills the edits; Ok reads them
 * back, validates them in a fixed sequence and reports the first failure while the dialog stays
 * open. When all pass, it stores the texts in gemerkt, constructs the body from temporary formula
 * compilers and hands it over through Ziel.
 */
#include "generators/funktionskoerper_dialog.h"

#include <climits>
#include <cstring>
#include <memory>

#include "dialogs/dialog_hilfen.h"
#include "dialogs/warte_cursor.h"
#include "generators/formel.h"
#include "generators/funktionskoerper.h"

namespace {

// Edit ids in the order of the entries.
constexpr int kEditIds[11] = {105, 106, 107, 108, 121, 122, 123, 124, 126, 127, 111};
// Indexes kEditIds, Edit and all the texte arrays. Both start values come before both end values,
// so the order must change in all of them together.
enum { kF, kX, kY, kZ, kStart1, kStart2, kEnde1, kEnde2, kSchritte1, kSchritte2, kSkala };
constexpr int kTxtVorlage = 1500;
constexpr int kVorlagenAnzahl = 22;

// name1 and name2 are the parameter labels shown in the dialog. namenF and namenXYZ are the four
// variable names, in argument order, for F and for x, y, z; namenXYZ is left empty where
// alleFormeln is false, because those formulas are then not compiled.
struct TypVorgabe {
    const char* texte[11];
    const char* name1;
    const char* name2;
    bool alleFormeln;
    const char* namenF[4];
    const char* namenXYZ[4];
};

const TypVorgabe kTypen[4] = {
    {{"0", "x", "F", "z", "-10", "-10", "10", "10", "20", "20", "10"},
     "x",
     "z",
     false,
     {"x", "z", "r", "w"},
     {}},
    {{"10", "F*cos(w2)*cos(w1)", "F*sin(w2)", "F*cos(w2)*sin(w1)", "0", "-pi/2", "2*pi", "pi/2",
      "20", "10", "10"},
     "w1",
     "w2",
     false,
     {"w1", "w2", "v3", "v4"},
     {}},
    {{"2", "s", "0", "0", "0", "0", "10", "2*pi", "20", "10", "10"},
     "s",
     "w",
     true,
     {"s", "w", "v3", "v4"},
     {"s", "w", "v3", "v4"}},
    {{"0", "v1", "v1", "v1", "0", "0", "10", "10", "10", "10", "10"},
     "v1",
     "v2",
     true,
     {"v1", "v2", "r", "w"},
     {"v1", "v2", "F", "v4"}},
};

struct Vorlage {
    int16_t typ;
    const char* texte[11]; // "" keeps the type's default
};

// Entry i belongs to the name in string kTxtVorlage + i, so reordering the table without the
// strings would attach names to the wrong templates.
const Vorlage kVorlagen[kVorlagenAnzahl] = {
    {0, {"cos(r)", "", "", "", "", "", "", "", "20", "20", "10"}},
    {0, {"10/(r+1)", "", "", "", "", "", "", "", "20", "20", "10"}},
    {0, {"cos(r)*10/(r+1)", "", "", "", "", "", "", "", "20", "20", "10"}},
    {0, {"sin(x)+sin(z)", "", "", "", "", "", "", "", "20", "20", "10"}},
    {0, {"cos(r)-1/3*cos(3*r)+1/5*cos(5*r)", "", "", "", "", "", "", "", "20", "20", "10"}},
    {0, {"sin(10/(x*z))", "", "", "", "", "", "", "", "20", "20", "10"}},
    {1, {"", "", "", "", "", "", "", "", "", "", ""}},
    {1, {"10*cos(w2)", "", "", "", "", "", "", "", "", "", ""}},
    {1, {"w1", "", "", "", "", "", "", "", "", "", ""}},
    {1, {"1+w1", "", "", "", "0", "-pi/2", "4*pi", "0", "80", "10", "7"}},
    {2, {"5", "20*sin(s)", "20*cos(s)", "0", "0", "", "2*pi", "", "30", "8", "10"}},
    {2, {"2", "10*sin(s)", "10*cos(s)", "2*s", "-3*pi", "", "3*pi", "", "80", "8", "10"}},
    {2, {"2", "(1+s)*sin(s)", "(1+s)*cos(s)", "0", "0", "", "6*pi", "", "60", "8", "10"}},
    {2, {"1", "sin(s)*10/(s+1)", "s", "0", "0", "", "6*pi", "", "60", "10", "10"}},
    {2,
     {"2", "10*sin(s)*cos(s)", "-10*sin(s)^2", "10*cos(s)", "0", "", "2*pi", "", "30", "8", "10"}},
    {3, {"5", "F*cos(v1)", "v2", "F*sin(v1)", "0", "0", "2*pi", "10", "10", "1", "10"}},
    {3,
     {"0", "(4+v1*cos(v2))*cos(v2)", "(4+v1*cos(v2))*sin(v2)", "v1*sin(v2)", "-1", "0", "1", "2*pi",
      "6", "30", "10"}},
    {3,
     {"0", "(3+v1*cos(20*v2))*cos(v2)", "(3+v1*cos(20*v2))*sin(v2)", "v1*sin(20*v2)", "0.3", "0",
      "1", "2*pi", "2", "300", "60"}},
    {2, {"2+s/3", "5*sin(s)", "5*cos(s)", "0", "-0.3", "", "6*pi", "", "60", "15", "7"}},
    {2, {"5", "5*sin(s)", "5*cos(s)", "5*s", "0", "", "6*pi", "", "60", "15", "7"}},
    {2,
     {"3.5", "10*(cos(s)+1.6*cos(4*s))", "10*(sin(s)+1.6*sin(4*s))", "10*sin(6*s)", "0", "0",
      "2*pi", "2*pi", "60", "10", "10"}},
    {0, {"cos(2*(w+r))*5/(r+2)-20/(r+1)", "", "", "", "-30", "-30", "30", "30", "40", "40", "7"}},
};

// Lives outside the dialog object so that the next dialog can start from the last accepted
// entries.
std::unique_ptr<TFunktionsParameter> gemerkt;

// A decimal integer as the old runtime reads it (blanks, a sign, digits up to the first other
// character, 0 without digits), saturated instead of overflowing and then kept in 16 bits.
long LiesGanzzahl(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negativ = *text == '-';
    if (*text == '+' || *text == '-') ++text;
    long long wert = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (wert < 1000000) wert = wert * 10 + (*text - '0');
    if (negativ) wert = -wert;
    return static_cast<long>(wert > SHRT_MAX ? SHRT_MAX : (wert < SHRT_MIN ? SHRT_MIN : wert));
}

// A start or end value: a constant expression over v1..v4, evaluated with all four 0.
bool LiesWert(const char* text, double& wert) {
    int16_t ok = 0;
    TFormelParser p(text, "v1", "v2", "v3", "v4", ok);
    if (!ok) return false;
    // A text can compile and still fail here, as "1/0" does, so ok is taken again from the
    // evaluation.
    wert = p.Auswerten(0, 0, 0, 0, ok);
    return ok != 0;
}

} // namespace

TFunktionsParameter* FunktionsParameter() {
    return gemerkt.get();
}

void VergissFunktionsParameter() {
    gemerkt.reset();
}

// clang-format off
DEFINE_RESPONSE_TABLE(TFunktionskoerperDialog, TDialog)
    RESPONSE(ID_FIRST + 161, TypGeaendert),
    RESPONSE(ID_FIRST + 131, VorlageGewaehlt),
END_RESPONSE_TABLE;
// clang-format on

TFunktionskoerperDialog::TFunktionskoerperDialog(TWindowsObject* parent, TKoerper** ziel,
                                                 TModule* module)
    : TDialog(parent, "FUNKTIONSKOERPER3D", module), Ziel(ziel),
      TypGruppe(new TGroupBox(this, 161)), Name1(new TStatic(this, 151, 256)),
      Name2(new TStatic(this, 152, 256)), Vorlagen(new TComboBox(this, 131, 256)) {
    for (int i = 0; i < 4; ++i)
        TypKnopf[i] = new TRadioButton(this, 101 + i, TypGruppe);
    for (int i = 0; i < 11; ++i)
        Edit[i] = new TEdit(this, kEditIds[i], 256);
}

TFunktionskoerperDialog::~TFunktionskoerperDialog() {
    // The dialog keeps ownership of the bitmaps it gave to the buttons, so it deletes them itself.
    for (HBITMAP b : bilder_)
        if (b) DeleteObject(b);
}

void TFunktionskoerperDialog::SetupWindow() {
    TDialog::SetupWindow();
    static const char* const kBilder[3] = {"FUNKTION_KARTESISCH", "FUNKTION_POLAR",
                                           "FUNKTION_RAUMKURVE"};
    HINSTANCE modul = GetModule() ? GetModule()->hInstance : 0;
    for (int i = 0; i < 3; ++i) {
        HWND knopf = GetDlgItem(HWindow, 300 + i);
        if (!bilder_[i]) bilder_[i] = LoadBitmap(modul, kBilder[i]);
        if (!knopf || !bilder_[i]) continue;
        // The button takes one picture each for its normal, pressed and focused state; all three
        // are the same.
        HBITMAP zustaende[3] = {bilder_[i], bilder_[i], bilder_[i]};
        SendMessage(knopf, BBM_SETBITS, 0, reinterpret_cast<LPARAM>(zustaende));
    }
    if (gemerkt) {
        for (auto* k : TypKnopf)
            k->Uncheck();
        TypKnopf[gemerkt->typ]->Check();
        // Must precede the loop below, since FuelleTyp overwrites all eleven edits with the type's
        // defaults. It is still needed for the labels and for enabling x, y and z.
        FuelleTyp(gemerkt->typ);
        for (int i = 0; i < 11; ++i)
            Edit[i]->SetText(gemerkt->texte[i]);
    } else {
        TypKnopf[0]->Check();
        FuelleTyp(0);
    }
    HINSTANCE instanz = GetModule() ? GetModule()->hInstance : 0;
    for (int i = 0; i < kVorlagenAnzahl; ++i) {
        char name[256] = "";
        LoadString(instanz, static_cast<UINT>(kTxtVorlage + i), name, sizeof name);
        Vorlagen->AddString(name);
    }
    // Set last: until then TypGeaendert ignores notifications, so checking a button during setup
    // cannot replace remembered texts with defaults.
    Bereit = 1;
}

// For types without free formulas the x, y and z edits still show the type's formulas, but are
// disabled.
void TFunktionskoerperDialog::FuelleTyp(int16_t typ) {
    const TypVorgabe& v = kTypen[typ];
    for (int i = 0; i < 11; ++i)
        Edit[i]->SetText(v.texte[i]);
    Name1->SetText(v.name1);
    Name2->SetText(v.name2);
    for (int i = kX; i <= kZ; ++i)
        EnableWindow(Edit[i]->HWindow, v.alleFormeln);
}

int16_t TFunktionskoerperDialog::GewaehlterTyp() {
    for (int16_t i = 0; i < 4; ++i)
        if (TypKnopf[i]->GetCheck() == TCheckBox::BF_CHECKED) return i;
    return -1;
}

void TFunktionskoerperDialog::TypGeaendert(RTMessage) {
    if (!Bereit) return;
    int16_t typ = GewaehlterTyp();
    if (typ >= 0) FuelleTyp(typ);
}

void TFunktionskoerperDialog::SetzeWerte(int16_t typ, const char* const texte[11]) {
    for (auto* k : TypKnopf)
        k->Uncheck();
    TypKnopf[typ]->Check();
    FuelleTyp(typ);
    // Runs after the defaults are in place, so an empty template text leaves the default standing:
    // the template {1, "w1", "", ...} changes F alone.
    for (int i = 0; i < 11; ++i)
        if (texte[i] && *texte[i]) Edit[i]->SetText(texte[i]);
}

void TFunktionskoerperDialog::VorlageGewaehlt(RTMessage msg) {
    // Only a new selection applies a template, so that other notifications of the list
    // never overwrite what the user typed.
    if (msg.LP.Hi != CBN_SELCHANGE) return;
    char text[256] = "";
    int index = Vorlagen->GetSelIndex();
    if (index < 0) return;
    Vorlagen->GetString(text, index);
    HINSTANCE instanz = GetModule() ? GetModule()->hInstance : 0;
    for (int i = 0; i < kVorlagenAnzahl; ++i) {
        char name[256] = "";
        LoadString(instanz, static_cast<UINT>(kTxtVorlage + i), name, sizeof name);
        // Found by name, not by list position, so the choice stays right even if the list shows
        // the names in another order.
        if (std::strcmp(name, text) == 0) {
            SetzeWerte(kVorlagen[i].typ, kVorlagen[i].texte);
            return;
        }
    }
}

void TFunktionskoerperDialog::Fehler(const char* text) {
    MessageBox(0, text, "Fehler!", MB_OK);
}

void TFunktionskoerperDialog::Ok(RTMessage msg) {
    char texte[11][256];
    for (int i = 0; i < 11; ++i)
        GetDlgItemText(HWindow, kEditIds[i], texte[i], sizeof texte[i]);

    const long skala = LiesGanzzahl(texte[kSkala]);
    // Returning before TDialog::Ok keeps the dialog open with the entries untouched, and neither
    // gemerkt nor *Ziel has been changed. All the checks below rely on this.
    if (skala <= 0) return Fehler("bei Skalierung");
    const long schritte1 = LiesGanzzahl(texte[kSchritte1]);
    if (schritte1 <= 0) return Fehler("bei Schritte v1");
    const long schritte2 = LiesGanzzahl(texte[kSchritte2]);
    if (schritte2 <= 0) return Fehler("bei Schritte v2");
    double start1 = 0, start2 = 0, ende1 = 0, ende2 = 0;
    if (!LiesWert(texte[kStart1], start1) || !LiesWert(texte[kStart2], start2))
        return Fehler("bei Startwerte");
    if (!LiesWert(texte[kEnde1], ende1) || !LiesWert(texte[kEnde2], ende2))
        return Fehler("bei Endwerte");

    int16_t typ = GewaehlterTyp();
    if (typ < 0) typ = 0;
    const TypVorgabe& v = kTypen[typ];
    // Compilers that are not needed stay null and reach the body as null pointers, which Werte
    // reads as 0.
    std::unique_ptr<TFormelParser> formel[4];
    static const char* const kFehlertext[4] = {"bei F", "bei x", "bei y", "bei z"};
    for (int i = 0; i < (v.alleFormeln ? 4 : 1); ++i) {
        // The same position can carry different names: for the free type the third variable is r
        // inside F, but F inside x, y and z.
        const char* const* n = i == 0 ? v.namenF : v.namenXYZ;
        int16_t ok = 0;
        formel[i] = std::make_unique<TFormelParser>(texte[i], n[0], n[1], n[2], n[3], ok);
        if (!ok) return Fehler(kFehlertext[i]);
    }

    // Reached only after every check has passed, so a refused Ok never alters the remembered
    // entries.
    if (!gemerkt) gemerkt = std::make_unique<TFunktionsParameter>();
    for (int i = 0; i < 11; ++i)
        KopiereInPuffer(gemerkt->texte[i], sizeof gemerkt->texte[i], texte[i]);
    gemerkt->typ = typ;

    WarteCursorEin();
    // The narrowing casts lose nothing, because LiesGanzzahl already limits its result to 16 bits;
    // the body then limits the steps further to 249.
    auto* koerper =
        new TFunktionsKoerper(start1, ende1, start2, ende2, static_cast<int16_t>(schritte1),
                              static_cast<int16_t>(schritte2), static_cast<double>(skala), typ,
                              formel[0].get(), formel[1].get(), formel[2].get(), formel[3].get());
    *Ziel = koerper;
    koerper->pivot.Reset();
    TVektor mitte = koerper->GetMitte();
    // Moves the pivot to the body's centre and leaves the mesh points where they are.
    koerper->pivot.SetUrsprung(mitte.a, mitte.b, mitte.c);
    // The body cleared its formula pointers at the end of its constructor, so the compilers can go
    // now.
    for (auto& f : formel)
        f.reset();
    WarteCursorAus();
    TDialog::Ok(msg);
}

// Tells the caller that no body was made, whatever *Ziel held before; gemerkt is left alone.
void TFunktionskoerperDialog::Cancel(RTMessage msg) {
    *Ziel = nullptr;
    TDialog::Cancel(msg);
}
