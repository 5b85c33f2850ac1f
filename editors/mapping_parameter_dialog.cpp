// The mapping parameter dialog.
#include "editors/mapping_parameter_dialog.h"

#include <cstdio>
#include <cstring>

#include "dialogs/bitmapviewer_start.h"
#include "dialogs/datei_dialog.h"
#include "dialogs/dialog_hilfen.h"
#include "dialogs/file_helpers.h"
#include "dialogs/meldung_dialog.h"
#include "platform/kernel/crt.h"

namespace {

constexpr int kTxtKeinEintrag = 1135;
constexpr int kTxtKachelungNull = 1136;
constexpr int kTxtKachelungGross = 1151;
constexpr int kTxtBmpEndung = 1301;
constexpr int kTxtFehler = 1480;
constexpr int kTxtFehlerhaft = 1484;
constexpr int kTxtKeinViewer = 1496;

bool Gewaehlt(TRadioButton* r) {
    return r->GetCheck() == TCheckBox::BF_CHECKED;
}

// Takes radio buttons too, since TRadioButton derives from TCheckBox.
void Setze(TCheckBox* c, bool an) {
    c->SetCheck(an ? TCheckBox::BF_CHECKED : TCheckBox::BF_UNCHECKED);
}

// Rounds halves up and clamps before the cast, because casting a double outside the int range is
// undefined: 2.4 gives 2 and 2.5 gives 3. The negated comparison also catches NaN, which gives 0
// like a value that is too small.
int Gerundet(double wert) {
    if (!(wert > -2147483648.0)) return 0;
    if (wert >= 2147483647.0) return 2147483647;
    return static_cast<int>(wert + 0.5);
}

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE(TMappingParameterDialog, TDialog)
    RESPONSE(ID_FIRST + 102, BitmapSuchen),
    RESPONSE(ID_FIRST + 103, BitmapAnzeigen),
    RESPONSE(ID_FIRST + 111, ProjektionGewechselt),
    RESPONSE(ID_FIRST + 113, KachelungGewechselt),
END_RESPONSE_TABLE;
// clang-format on

TMappingParameterDialog::TMappingParameterDialog(TWindowsObject* parent, TMapping* mapping,
                                                 const char* viewer, const char* pfad,
                                                 int16_t aenderbar, TModule* module)
    : TDialog(parent, "MAPPINGPARAMETER", module), ziel(mapping),
      bitmapviewer(viewer ? viewer : ""), mappingVerzeichnis(pfad ? pfad : ""),
      projektionAenderbar(aenderbar) {
    // Without a record the dialog works on a default TMapping, and Ok has nowhere to write it.
    if (ziel) arbeitsMapping = *ziel;
    bitmapName = new TStatic(this, 101, 256);
    // Changes are handled per group, which is why the response table names 111 and 113 and no
    // single radio. Group 112 has no entry there; its direction is read in Ok.
    projektionGruppe = new TGroupBox(this, 111);
    richtungGruppe = new TGroupBox(this, 112);
    kachelungGruppe = new TGroupBox(this, 113);
    for (int i = 0; i < 3; ++i) {
        projektion[i] = new TRadioButton(this, 121 + i, projektionGruppe);
        richtung[i] = new TRadioButton(this, 124 + i, richtungGruppe);
    }
    for (int i = 0; i < 5; ++i)
        kachelung[i] = new TRadioButton(this, 131 + i, kachelungGruppe);
    kachelX = new TEdit(this, 136, 256);
    kachelY = new TEdit(this, 137, 256);
    verhaeltnis = new TCheckBox(this, 138, nullptr);
}

// An empty first character means no bitmap. The placeholder text goes to the label and not into
// the record, so Ok cannot store it as a file name.
void TMappingParameterDialog::zeigeBitmapName() {
    if (arbeitsMapping.bitmapName[0]) {
        bitmapName->SetText(arbeitsMapping.bitmapName);
    } else {
        char text[256] = "";
        LoadString(GetModule() ? GetModule()->hInstance : 0, kTxtKeinEintrag, text, sizeof text);
        bitmapName->SetText(text);
    }
}

// Directions 1 to 3 belong to radios 124 to 126, so 2 checks 125. Any other number leaves all
// three unchecked.
void TMappingParameterDialog::waehleRichtung() {
    const int r = arbeitsMapping.system.richtung;
    for (int i = 0; i < 3; ++i)
        Setze(richtung[i], r == i + 1);
}

void TMappingParameterDialog::SetupWindow() {
    TDialog::SetupWindow();
    zeigeBitmapName();
    // ProjektionGewechselt returns at once until this is set.
    bereit = 1;

    const int p = arbeitsMapping.projektion;
    for (int i = 0; i < 3; ++i)
        Setze(projektion[i], p == i + 1);
    if (p == 1) waehleRichtung();
    // The lock follows the selection because ProjektionGewechselt enables the direction radios for
    // a plane projection and would undo the lock if it ran afterwards.
    if (!projektionAenderbar)
        for (int i = 0; i < 3; ++i) {
            EnableWindow(projektion[i]->HWindow, FALSE);
            EnableWindow(richtung[i]->HWindow, FALSE);
        }

    const int nx = Gerundet(arbeitsMapping.kachelungX);
    const int ny = Gerundet(arbeitsMapping.kachelungY);
    // The first four radios stand for equal tilings of 1 to 4, the fifth for anything else. So 3
    // and 3 give index 2, while 2 and 3 or 7 and 7 give index 4. The rounded numbers are compared,
    // so 2.5 and 2.5 open as 3.
    const int vorgabe = nx == ny && nx >= 1 && nx <= 4 ? nx - 1 : 4;
    for (int i = 0; i < 5; ++i)
        Setze(kachelung[i], i == vorgabe);
    char text[16];
    std::snprintf(text, sizeof text, "%d", nx);
    kachelX->SetText(text);
    std::snprintf(text, sizeof text, "%d", ny);
    kachelY->SetText(text);
    Setze(verhaeltnis, arbeitsMapping.verhaeltnistreu != 0);
}

void TMappingParameterDialog::meldung(int textId, int bildArt) {
    if (TApplication* app = GetApplicationObject())
        app->ExecDialog(new TMeldungDialog(this, kTxtFehler, textId, bildArt));
}

void TMappingParameterDialog::BitmapSuchen(RTMessage) {
    char endung[16] = "";
    LoadString(GetModule() ? GetModule()->hInstance : 0, kTxtBmpEndung, endung, 10);
    // The setting names a folder, with or without a separator at its end.
    std::string ordner = mappingVerzeichnis;
    // Without the separator, "bitmaps" would become the pattern "bitmaps*.bmp" in the parent
    // folder. An empty setting stays empty and gives a pattern without a folder.
    if (!ordner.empty() && ordner.back() != '/' && ordner.back() != '\\') ordner += '/';
    char pfad[MAXPATH] = "";
    std::snprintf(pfad, sizeof pfad, "%s*%s", ordner.c_str(), endung);
    TApplication* app = GetApplicationObject();
    // The buffer goes in as the search pattern and comes back as the chosen path, so it is used
    // only after IDOK.
    if (!app || app->ExecDialog(new TDateiDialog(this, SD_FILEOPEN, pfad)) != IDOK) return;
    KopiereInPuffer(arbeitsMapping.bitmapName, sizeof arbeitsMapping.bitmapName, pfad);
    zeigeBitmapName();
}

void TMappingParameterDialog::BitmapAnzeigen(RTMessage) {
    if (bitmapviewer.empty()) {
        meldung(kTxtKeinViewer, MELDUNG_AUSRUFEZEICHEN);
        return;
    }
    if (!arbeitsMapping.bitmapName[0]) return;

    // The setting names a directory; the bitmap's own name and extension are looked up in it.
    char laufwerk[MAXDRIVE], verzeichnis[MAXDIR], name[MAXFILE], endung[MAXEXT];
    // fnsplit takes the last part of a path without a closing separator for a file name:
    // "/x/bitmaps" splits into "/x/" and "bitmaps". The pieces are therefore joined again and
    // closed with a separator before the bitmap's name is added.
    fnsplit(mappingVerzeichnis.c_str(), laufwerk, verzeichnis, name, endung);
    std::string ganz = std::string(verzeichnis) + name + endung;
    if (!ganz.empty() && ganz.back() != '/' && ganz.back() != '\\') ganz += '/';
    char bName[MAXFILE], bEndung[MAXEXT];
    fnsplit(arbeitsMapping.bitmapName, nullptr, nullptr, bName, bEndung);
    char kandidat[MAXPATH];
    fnmerge(kandidat, laufwerk, ganz.c_str(), bName, bEndung);

    // A file of that name in the mapping directory wins over the stored path, which is used when
    // there is none.
    BitmapviewerStarten(this, bitmapviewer.c_str(),
                        DateiExistiert(kandidat) ? kandidat : arbeitsMapping.bitmapName);
}

void TMappingParameterDialog::ProjektionGewechselt(RTMessage) {
    if (!bereit) return;
    const bool ebene = Gewaehlt(projektion[0]);
    for (int i = 0; i < 3; ++i)
        EnableWindow(richtung[i]->HWindow, ebene ? TRUE : FALSE);
    // A clicked direction does not reach arbeitsMapping before Ok, so going back to the plane
    // shows the stored direction and not one clicked in between.
    if (ebene) waehleRichtung();
}

void TMappingParameterDialog::KachelungGewechselt(RTMessage) {
    // A preset goes into both tilings of the working copy at once, which is why Ok need not read
    // the edits for it. Choosing the fifth radio after preset 3 then starts the edits at 3 and 3.
    for (int i = 0; i < 4; ++i)
        if (Gewaehlt(kachelung[i])) arbeitsMapping.kachelungX = arbeitsMapping.kachelungY = i + 1;
    const bool frei = Gewaehlt(kachelung[4]);
    if (frei) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", Gerundet(arbeitsMapping.kachelungX));
        kachelX->SetText(text);
        std::snprintf(text, sizeof text, "%d", Gerundet(arbeitsMapping.kachelungY));
        kachelY->SetText(text);
    }
    EnableWindow(kachelX->HWindow, frei ? TRUE : FALSE);
    EnableWindow(kachelY->HWindow, frei ? TRUE : FALSE);
}

// Leaves wert alone when it refuses. Text that is no number, a number below 1 and one above the
// limit each have their own message.
bool TMappingParameterDialog::liesKachelung(TEdit* edit, double& wert) {
    char text[256] = "";
    edit->GetText(text, sizeof text);
    int32_t zahl = 0;
    if (!LiesGanzzahl(text, zahl)) {
        meldung(kTxtFehlerhaft, MELDUNG_STOP);
        return false;
    }
    if (zahl <= 0) {
        meldung(kTxtKachelungNull, MELDUNG_STOP);
        return false;
    }
    // The files keep a tiling as a 16-bit word; a larger one would not come back as typed.
    if (zahl > kKachelungMax) {
        meldung(kTxtKachelungGross, MELDUNG_STOP);
        return false;
    }
    wert = zahl;
    return true;
}

void TMappingParameterDialog::Ok(RTMessage msg) {
    // A second copy takes the changes, so a refused tiling leaves arbeitsMapping as it was and the
    // dialog open.
    TMapping neu = arbeitsMapping;
    // The direction is read for a plane only; the other projections keep the stored one. If no
    // projection radio is checked, the stored projection stays as well.
    if (Gewaehlt(projektion[0])) {
        neu.projektion = 1;
        for (int i = 0; i < 3; ++i)
            if (Gewaehlt(richtung[i])) {
                neu.system.richtung = static_cast<int16_t>(i + 1);
                break;
            }
    } else if (Gewaehlt(projektion[1])) {
        neu.projektion = 2;
    } else if (Gewaehlt(projektion[2])) {
        neu.projektion = 3;
    }
    // The first refused edit ends the evaluation, so two bad edits still give one message.
    if (Gewaehlt(kachelung[4]) &&
        (!liesKachelung(kachelX, neu.kachelungX) || !liesKachelung(kachelY, neu.kachelungY)))
        return;
    neu.verhaeltnistreu = verhaeltnis->GetCheck() == TCheckBox::BF_CHECKED ? 1 : 0;
    arbeitsMapping = neu;
    if (ziel) *ziel = arbeitsMapping;
    TDialog::Ok(msg);
}

int MappingParameterAusfuehren(TWindowsObject* eltern, TMapping* mapping, const char* viewer,
                               const char* pfad, int16_t projektionAenderbar) {
    TApplication* app = GetApplicationObject();
    // Without an application the dialog does not run, and 0 is neither IDOK nor IDCANCEL.
    if (!app) return 0;
    return app->ExecDialog(
        new TMappingParameterDialog(eltern, mapping, viewer, pfad, projektionAenderbar));
}
