// The light sources dialog.
#include "views/lichtquellen_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dialogs/farbwahl.h"
#include "dialogs/meldung_dialog.h"
#include "dialogs/wert_regler.h"
#include "model/lichtquelle.h"
#include "model/szene.h"
#include "platform/kernel/crt.h"
#include "shell/botschaften.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"
#include "shell/statuszeile.h"

namespace {

// Edits the lights of a scene one at a time and writes straight into the scene while the dialog is
// open. The constructor notes the list and the state of each light; moving the slider, adding and
// deleting all lead to WMRegler, which stores the fields into the current light through
// speichere() and then shows the chosen one through fuelle(). Cancel rebuilds the list and the
// states from those notes. Lights taken out wait in entfernt_ until the destructor, because Cancel
// may still need them.
constexpr int TXT_LICHTQUELLE = 1469;
constexpr int TXT_FEHLER = 1480;
constexpr int TXT_LEER = 1486;
constexpr int TXT_VERGEBEN = 1488;
constexpr int TXT_RGB = 1650;

// Reads a number at the start of the text (blanks before it allowed), as single precision.
bool liesZahl(const char* text, double& wert) {
    char* ende = nullptr;
    const double w = crt_strtod(text, &ende);
    // Rejects text without a number, infinities, NaN and values too large for a float; wert then
    // keeps its old value. What follows the number is not looked at, so 12abc reads as 12.
    if (ende == text || !std::isfinite(w) || std::fabs(w) > 3.4e38) return false;
    wert = static_cast<float>(w);
    return true;
}

// Relinks the light list in the given order.
void setzeListe(TSzene* szene, const std::vector<TKoerper*>& liste) {
    szene->lichter = nullptr;
    for (TKoerper* k : liste)
        szene->AddLicht(k);
}

// Returns a snapshot, so callers can relink the list or drop entries while they walk the copy.
std::vector<TKoerper*> listeVon(TSzene* szene) {
    std::vector<TKoerper*> v;
    for (TKoerper* k = szene->lichter; k; k = k->Naechster())
        v.push_back(k);
    return v;
}

void lichterNeu() {
    if (hauptFenster) AnKinderSenden(hauptFenster, WMU_LICHTER_NEU, 0);
}

} // namespace

int FarbeZuWahl(double c) {
    // Clamped before rounding: 0.625 gives 63 and 1.7 gives 100.
    return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 100.0));
}

double WahlZuFarbe(int v) {
    return std::clamp(v / 100.0, 0.0, 1.0);
}

// Holds what the dialog can change in a light, and so what Cancel has to restore.
struct TLichtquellenDialog::TStand {
    TLichtquelle* licht;
    char name[256];
    TBlickSystem blick;
    TPivotSystem pivot;
    TVektor farbe;
    int16_t an;
};

DEFINE_RESPONSE_TABLE(TLichtquellenDialog, TDialog)
RESPONSE(WM_WERTREGLER, WMRegler), RESPONSE(ID_FIRST + 102, CmNeu),
    RESPONSE(ID_FIRST + 103, CmLoeschen), END_RESPONSE_TABLE;

TLichtquellenDialog::TLichtquellenDialog(TWindowsObject* parent, TSzene* s, TLichtquelle* l,
                                         TModule* module)
    : TDialog(parent, "LICHTQUELLEN", module), szene(s), gegeben(l) {
    // Noted before a scene without lights gets its first one below, so Cancel takes that light out
    // again.
    liste_ = listeVon(szene);
    for (TKoerper* k : liste_)
        if (k->GetTyp() == kTypLicht) {
            auto* licht = static_cast<TLichtquelle*>(k);
            auto* st = new TStand{licht, "", licht->blick, licht->pivot, licht->farbe, licht->an};
            std::strcpy(st->name, licht->name);
            staende_.push_back(st);
        }
    // At least one light must exist before the slider is made, as its range from 1 to
    // AnzahlLichter() would otherwise be empty.
    if (AnzahlLichter() == 0) {
        auto* neuesLicht = new TLichtquelle;
        szene->AddLicht(neuesLicht);
        neuerName(neuesLicht);
    }
    gruppe = new TGroupBox(this, 101);
    gruppe->NotifyParent = TRUE;
    regler = new TWertRegler(this, 121, 122, 123, 124, 1, AnzahlLichter());
    aktivKnopf = new TCheckBox(this, 107, gruppe);
    x = new TEdit(this, 108, 256);
    y = new TEdit(this, 109, 256);
    z = new TEdit(this, 110, 256);
    char titel[64] = "";
    LoadString(ShellInstanz(), TXT_RGB, titel, sizeof titel);
    farbe = new TFarbwahl(this, 111, titel);
    neu = new TButton(this, 102);
    loeschen = new TButton(this, 103);
    name = new TEdit(this, 131, 256);
}

TLichtquellenDialog::~TLichtquellenDialog() {
    delete regler;
    for (TStand* st : staende_)
        delete st;
    // Lights deleted in the dialog go once it is over (Cancel has put them back).
    for (TKoerper* k : entfernt_)
        delete k;
}

int TLichtquellenDialog::AnzahlLichter() const {
    int n = 0;
    for (TKoerper* k = szene->lichter; k; k = k->Naechster())
        n += k->GetTyp() == kTypLicht;
    return n;
}

TLichtquelle* TLichtquellenDialog::Licht(int nr) const {
    int n = 0;
    // The number counts lights only: in a list of light, other entry, light, number 2 is the third
    // entry. A number out of range gives nullptr.
    for (TKoerper* k = szene->lichter; k; k = k->Naechster())
        if (k->GetTyp() == kTypLicht && ++n == nr) return static_cast<TLichtquelle*>(k);
    return nullptr;
}

void TLichtquellenDialog::neuerName(TLichtquelle* l) {
    char basis[64] = "";
    LoadString(ShellInstanz(), TXT_LICHTQUELLE, basis, sizeof basis);
    szene->EindeutigerName(l, basis);
}

void TLichtquellenDialog::SetupWindow() {
    TDialog::SetupWindow();
    nummer = static_cast<int16_t>(AnzahlLichter());
    if (gegeben)
        for (int i = 1; i <= AnzahlLichter(); ++i)
            if (Licht(i) == gegeben) nummer = static_cast<int16_t>(i);
    regler->SetWert(nummer);
    if (gegeben) {
        EnableWindow(neu->HWindow, FALSE);
        EnableWindow(loeschen->HWindow, FALSE);
        regler->Disable();
        aktuell = gegeben;
    } else {
        aktuell = Licht(nummer);
    }
    fuelle(aktuell);
    // Set last: WMRegler ignores slider messages until then, since it would store half-filled
    // fields into a light.
    bereit = 1;
}

void TLichtquellenDialog::fuelle(TLichtquelle* l) {
    if (!l) return;
    name->SetText(l->GetName());
    aktivKnopf->SetCheck(l->an ? TCheckBox::BF_CHECKED : TCheckBox::BF_UNCHECKED);
    const TVektor p = l->GetLichtposition();
    char text[64];
    TEdit* felder[3] = {x, y, z};
    const double werte[3] = {p.a, p.b, p.c};
    for (int i = 0; i < 3; ++i) {
        std::snprintf(text, sizeof text, "%.2f", werte[i]);
        felder[i]->SetText(text);
    }
    const TVektor f = l->GetLichtfarbe();
    farbe->SetFarbe(FarbeZuWahl(f.a), FarbeZuWahl(f.b), FarbeZuWahl(f.c));
}

bool TLichtquellenDialog::speichere() {
    // After a deletion there is no current light, so the fields still showing the deleted one are
    // dropped and the switch goes ahead.
    if (!aktuell) return true;
    TModule* modul = GetModule();
    double p[3];
    TEdit* felder[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        char text[256] = "";
        felder[i]->GetText(text, sizeof text);
        if (!liesZahl(text, p[i])) {
            if (modul) modul->ExecDialog(new TDialog(this, "EINGABEFEHLER1"));
            // The slider may already stand on another light; it goes back to the one whose fields
            // are still shown.
            regler->SetWert(nummer);
            return false;
        }
    }
    char neuerText[256] = "";
    name->GetText(neuerText, sizeof neuerText);
    int fehler = 0;
    if (!neuerText[0])
        fehler = TXT_LEER;
    else if (szene->NameVergeben(neuerText, aktuell))
        fehler = TXT_VERGEBEN;
    if (fehler) {
        if (modul) modul->ExecDialog(new TMeldungDialog(this, TXT_FEHLER, fehler, MELDUNG_STOP));
        regler->SetWert(nummer);
        return false;
    }
    // Every check has passed by now, so a bad field cannot leave the light half written.
    aktuell->SetName(neuerText);
    aktuell->SetLichtposition(p[0], p[1], p[2]);
    int r, g, b;
    farbe->GetFarbe(r, g, b);
    aktuell->SetLichtfarbe(WahlZuFarbe(r), WahlZuFarbe(g), WahlZuFarbe(b));
    aktuell->an = aktivKnopf->GetCheck() == TCheckBox::BF_CHECKED;
    return true;
}

void TLichtquellenDialog::WMRegler(RTMessage) {
    if (!bereit || !speichere()) return;
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs its bounds in order.
    nummer = static_cast<int16_t>(std::clamp(regler->GetWert(), 1, std::max(1, AnzahlLichter())));
    aktuell = Licht(nummer);
    fuelle(aktuell);
}

void TLichtquellenDialog::CmNeu(RTMessage) {
    if (gegeben) return;
    auto* l = new TLichtquelle;
    szene->AddLicht(l);
    neuerName(l);
    const int n = AnzahlLichter();
    regler->SetBereich(1, n);
    regler->SetWert(n);
    // Posted so that WMRegler first stores the fields of the previous light and then shows the new
    // one.
    PostMessage(HWindow, WM_WERTREGLER, 0, 0);
}

void TLichtquellenDialog::CmLoeschen(RTMessage) {
    if (gegeben || AnzahlLichter() < 2 || !aktuell) return;
    TLichtquelle* weg = aktuell;
    std::vector<TKoerper*> liste = listeVon(szene);
    liste.erase(std::find(liste.begin(), liste.end(), weg));
    setzeListe(szene, liste);
    weg->vorgaenger = weg->nachfolger = nullptr;
    // No handle may keep pointing at the light: rebuild them before it goes.
    lichterNeu();
    entfernt_.push_back(weg);
    aktuell = nullptr;
    // Deleting number 3 shows number 2 next; deleting number 1 stays at 1, which is now the former
    // second light.
    nummer = static_cast<int16_t>(std::max(1, nummer - 1));
    regler->SetBereich(1, AnzahlLichter());
    regler->SetWert(nummer);
    PostMessage(HWindow, WM_WERTREGLER, 0, 0);
}

void TLichtquellenDialog::Ok(RTMessage msg) {
    if (!speichere()) return;
    TDialog::Ok(msg);
}

void TLichtquellenDialog::Cancel(RTMessage msg) {
    // Lights added here go, lights deleted come back, every light gets its old state.
    for (TKoerper* k : listeVon(szene))
        if (std::find(liste_.begin(), liste_.end(), k) == liste_.end()) entfernt_.push_back(k);
    // The destructor deletes what is in entfernt_, so the original lights must leave it before
    // they return to the scene; what remains are the lights added here.
    for (TKoerper* k : liste_)
        entfernt_.erase(std::remove(entfernt_.begin(), entfernt_.end(), k), entfernt_.end());
    setzeListe(szene, liste_);
    for (TStand* st : staende_) {
        const TVektor p = st->blick.ursprung;
        // The saved origin of blick is the position of the light. The move goes through the setter
        // first; blick and pivot are then overwritten with the saved values.
        st->licht->SetLichtposition(p.a, p.b, p.c);
        st->licht->SetName(st->name);
        st->licht->blick = st->blick;
        st->licht->pivot = st->pivot;
        st->licht->farbe = st->farbe;
        st->licht->an = st->an;
    }
    // Comes after the relinking and before the destructor deletes the added lights, so the handles
    // are rebuilt from the restored list while those lights still exist.
    lichterNeu();
    TDialog::Cancel(msg);
}
