/*
 * Lets the user pick a kind of body with a radio button, builds it and puts it into the scene. A
 * change of kind clears the value and step controls and refills them from a row of kArten. On Ok
 * the values are checked first, and a bad one leaves the dialog open; then the body is built here,
 * by a further dialog or through a hook. A body whose name is accepted goes into the scene and is
 * moved to the given position, otherwise it is deleted. *Ergebnis is null when no body came about.
 */
#include "generators/neuer_koerper_dialog.h"

#include <cstring>

#include "dialogs/meldung_dialog.h"
#include "dialogs/warte_cursor.h"
#include "generators/funktionskoerper.h"
#include "generators/funktionskoerper_dialog.h"
#include "generators/gebirge_dialog.h"
#include "generators/grundkoerper.h"
#include "generators/kugel.h"
#include "generators/labyrinth.h"
#include "generators/polyeder.h"
#include "model/szene.h"
#include "shell/botschaften.h"
#include "shell/haupt_window.h"

// Stays null until other code installs it; choosing the text kind then yields no body.
int (*textKoerperDialogAusfuehren)(TWindowsObject* eltern, TKoerper** ergebnis) = nullptr;
// Returns the editor window for the given body, or null, in which case Ok deletes the body.
// Without the hook the mesh kind yields no body.
TWindowsObject* (*netzEditorFuerNeuenKoerper)(TWindowsObject* eltern, TSzene* szene,
                                              TKoerper* koerper) = nullptr;
void (*fensterZentrieren)(TWindowsObject* fenster, const TVektor& punkt) = nullptr;

namespace {

constexpr int kTxtFehler = 1480;
constexpr int kTxtFehlerhafteEingabe = 1484;
constexpr int kTxtWertBereich = 1139;
constexpr int kTxtWindungen = 1141;
constexpr int kTxtDodekaederHoehe = 1495;
constexpr int kTxtRadius = 1137;
constexpr int kTxtSchrittweite = 1138;
constexpr int kTxtHoehe = 1140;
constexpr int kTxtWindungszahl = 1142;
constexpr int kTxtNetzkoerper = 1464;

// These are the ids of the radio buttons as well. They must stay contiguous from 102, because
// Gewaehlt subtracts 102 to get an index, and Ok takes kTetraeder to kSchnecke as the range with
// input fields in this dialog.
constexpr int kTetraeder = 102, kQuader = 103, kOktaeder = 104, kDodekaeder = 105, kIkosaeder = 106,
              kKegel = 107, kKugel = 108, kZylinder = 109, kTorus = 110, kPyramide = 111,
              kSchnecke = 112, kFunktion = 113, kText = 114, kNetz = 115, kLabyrinth = 116,
              kGebirge = 117;

// What a kind shows: label string and " 1"/" 2" suffix, default text; 0 = not used.
struct Feld {
    int label;
    const char* zusatz;
    const char* vorgabe;
};
struct Regler {
    int label;
    const char* zusatz;
    int vorgabe;
};
struct Art {
    int id;
    Feld wert1, wert2;
    Regler schritte1, schritte2;
    bool zweiterTitelStrich; // the cone's second step caption "-"
    int name;
};

// One row for each kind whose values are entered in this dialog; rows are found by id, so their
// order is free. An empty {} has label 0, and its null strings are not read, as the label is
// tested first.
const Art kArten[] = {
    {kTetraeder, {kTxtHoehe, "", "100.0"}, {}, {}, {}, false, 1450},
    {kQuader, {kTxtHoehe, "", "100.0"}, {}, {}, {}, false, 1451},
    {kOktaeder, {kTxtRadius, "", "100.0"}, {}, {}, {}, false, 1452},
    {kDodekaeder, {kTxtRadius, "", "100.0"}, {kTxtHoehe, "", "0.0"}, {}, {}, false, 1454},
    {kIkosaeder, {kTxtRadius, "", "100.0"}, {}, {}, {}, false, 1453},
    {kKegel,
     {kTxtHoehe, "", "200.0"},
     {kTxtRadius, "", "100.0"},
     {kTxtSchrittweite, "", 10},
     {},
     true,
     1457},
    {kPyramide, {kTxtHoehe, "", "200.0"}, {kTxtRadius, "", "100.0"}, {}, {}, false, 1471},
    {kKugel, {kTxtRadius, "", "50.0"}, {}, {kTxtSchrittweite, "", 10}, {}, false, 1455},
    {kZylinder,
     {kTxtHoehe, "", "120.0"},
     {kTxtRadius, "", "40.0"},
     {kTxtSchrittweite, "", 12},
     {},
     false,
     1456},
    {kTorus,
     {kTxtRadius, " 1", "60.0"},
     {kTxtRadius, " 2", "20.0"},
     {kTxtSchrittweite, " 1", 24},
     {kTxtSchrittweite, " 2", 12},
     false,
     1458},
    {kSchnecke,
     {kTxtWindungszahl, "", "3.0"},
     {},
     {kTxtSchrittweite, " 1", 70},
     {kTxtSchrittweite, " 2", 10},
     false,
     1459},
};

int NamensText(int id) {
    switch (id) {
    case kFunktion:
        return 1460;
    case kText:
        return 1466;
    case kNetz:
        return kTxtNetzkoerper;
    case kLabyrinth:
        return 1462;
    case kGebirge:
        return 1467;
    default:
        // The kinds filled in here keep their name string in kArten; 1465 is left for an id
        // without a row, such as 0.
        for (const Art& a : kArten)
            if (a.id == id) return a.name;
        return 1465;
    }
}

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE(TNeuerKoerperDialog, TDialog)
    RESPONSE(ID_FIRST + 101, TypGeaendert),
END_RESPONSE_TABLE;
// clang-format on

TNeuerKoerperDialog::TNeuerKoerperDialog(TWindowsObject* parent, TSzene* szene, TKoerper** ergebnis,
                                         double x, double y, double z, TModule* module)
    : TDialog(parent, "NEUERKOERPER", module), Szene(szene), Position(x, y, z), Ergebnis(ergebnis),
      Gruppe(new TGroupBox(this, 101)), Wert1(new TRealEdit(this, 182, 256)),
      Wert2(new TRealEdit(this, 186, 256)), Schritte1(this, 141, 144, 142, 143, 3, 100),
      Schritte2(this, 151, 154, 152, 153, 3, 100) {
    *Ergebnis = nullptr;
    for (int i = 0; i < 16; ++i)
        Knopf[i] = new TRadioButton(this, 102 + i, Gruppe);
    // Entries 0 and 1 caption the values, 2 and 3 the steps; TypGeaendert relies on this order.
    const int titel[4] = {181, 185, 145, 155};
    for (int i = 0; i < 4; ++i)
        Titel[i] = new TStatic(this, titel[i], 256);
}

void TNeuerKoerperDialog::Grundstellung() {
    for (TStatic* t : Titel) {
        t->SetText(" ---");
        EnableWindow(t->HWindow, FALSE);
    }
    for (TRealEdit* e : {Wert1, Wert2}) {
        EnableWindow(e->HWindow, FALSE);
        e->SetText(" ---");
    }
    Schritte1.Disable();
    Schritte2.Disable();
    Schritte1.SetWert(0);
    Schritte2.SetWert(0);
}

void TNeuerKoerperDialog::SetupWindow() {
    // The base class creates the control windows that Grundstellung disables, so it goes first.
    TDialog::SetupWindow();
    Grundstellung();
}

bool TNeuerKoerperDialog::Gewaehlt(int id) {
    return Knopf[id - 102]->GetCheck() == TCheckBox::BF_CHECKED;
}

void TNeuerKoerperDialog::TypGeaendert(RTMessage) {
    // Clearing first leaves the controls that the new kind does not use disabled, without values
    // from the previous kind.
    Grundstellung();
    HINSTANCE instanz = GetModule() ? GetModule()->hInstance : 0;
    auto beschrifte = [&](TStatic* titel, int label, const char* zusatz) {
        char text[300] = "";
        // LoadString writes at most 256 characters including the terminator, so a suffix of two
        // characters still fits into the 300.
        LoadString(instanz, static_cast<UINT>(label), text, 256);
        std::strcat(text, zusatz);
        titel->SetText(text);
        EnableWindow(titel->HWindow, TRUE);
    };
    // Kinds 113 to 117 are not in the list: they get their input elsewhere, and the controls stay
    // cleared.
    for (int id : {102, 103, 104, 105, 106, 107, 111, 108, 109, 110, 112}) {
        if (!Gewaehlt(id)) continue;
        for (const Art& a : kArten) {
            if (a.id != id) continue;
            TRealEdit* edits[2] = {Wert1, Wert2};
            const Feld* felder[2] = {&a.wert1, &a.wert2};
            for (int i = 0; i < 2; ++i) {
                if (!felder[i]->label) continue;
                beschrifte(Titel[i], felder[i]->label, felder[i]->zusatz);
                EnableWindow(edits[i]->HWindow, TRUE);
                edits[i]->SetText(felder[i]->vorgabe);
            }
            TWertRegler* regler[2] = {&Schritte1, &Schritte2};
            const Regler* werte[2] = {&a.schritte1, &a.schritte2};
            for (int i = 0; i < 2; ++i) {
                if (!werte[i]->label) continue;
                beschrifte(Titel[2 + i], werte[i]->label, werte[i]->zusatz);
                regler[i]->Enable();
                regler[i]->SetWert(werte[i]->vorgabe);
            }
            // Only the caption changes here; the second step control stays disabled.
            if (a.zweiterTitelStrich) Titel[3]->SetText("-");
        }
        break;
    }
    for (TStatic* t : Titel)
        InvalidateRect(t->HWindow, nullptr, TRUE);
}

bool TNeuerKoerperDialog::Fehler(int textId) {
    GetModule()->ExecDialog(new TMeldungDialog(this, kTxtFehler, textId, MELDUNG_STOP));
    return false;
}

void TNeuerKoerperDialog::Ok(RTMessage msg) {
    *Ergebnis = nullptr;
    int art = 0;
    // The buttons form one group, so the order does not matter. With none checked art stays 0,
    // nothing is built and the dialog closes with a null result.
    for (int id : {102, 103, 104, 106, 105, 108, 109, 107, 110, 111, 112, 113, 116, 115, 114, 117})
        if (Gewaehlt(id)) {
            art = id;
            break;
        }
    TModule* modul = GetModule();

    // Check the values of the kind.
    double e1 = 0, e2 = 0;
    // Must match the rows of kArten that give wert2 a label. Otherwise a shown field would go
    // unchecked, or a disabled one holding " ---" would be read.
    const bool zweiWerte = art == kDodekaeder || art == kKegel || art == kZylinder ||
                           art == kTorus || art == kPyramide;
    if (art >= kTetraeder && art <= kSchnecke) {
        if (!Wert1->GetWert(e1)) return (void)Fehler(kTxtFehlerhafteEingabe);
        if (art == kSchnecke) {
            // The negated range also refuses a NaN, for which both comparisons are false.
            if (!(e1 > 1e-5 && e1 <= 5.0)) return (void)Fehler(kTxtWindungen);
        } else if (!(e1 > 1e-5 && e1 <= 1000.0))
            return (void)Fehler(kTxtWertBereich);
        if (zweiWerte) {
            if (!Wert2->GetWert(e2)) return (void)Fehler(kTxtFehlerhafteEingabe);
            if (art == kDodekaeder) {
                // The height may be negative but must stay above minus the radius: with radius
                // 100, -50 passes and -100 is refused.
                if (!(e2 > -e1 && e2 <= 1000.0)) return (void)Fehler(kTxtDodekaederHoehe);
            } else if (!(e2 > 1e-5 && e2 <= 1000.0))
                return (void)Fehler(kTxtWertBereich);
        }
    }
    const auto s1 = static_cast<int16_t>(Schritte1.GetWert());
    const auto s2 = static_cast<int16_t>(Schritte2.GetWert());

    // Build the body.
    TKoerper* koerper = nullptr;
    TWindowsObject* editor = nullptr;
    switch (art) {
    case kTetraeder:
        koerper = new TTetraeder(e1);
        break;
    case kQuader:
        koerper = new TQuader(0, 0, 0, e1, e1, e1);
        break;
    case kOktaeder:
        koerper = new TOktaeder(e1);
        break;
    case kDodekaeder:
        koerper = new TDodekaeder(e1, e2);
        break;
    case kIkosaeder:
        koerper = new TIkosaeder(e1);
        break;
    case kKegel:
        koerper = new TKegel(e1, e2, e2, s1);
        break;
    case kKugel:
        koerper = new TKugelKoerper(e1, s1);
        break;
    case kZylinder:
        koerper = new TZylinder(e1, e2, s1);
        break;
    case kPyramide:
        koerper = new TPyramide(e1, e2);
        break;
    case kTorus:
        WarteCursorEin();
        koerper = new TTorus(e1, e2, s1, s2);
        WarteCursorAus();
        break;
    case kSchnecke:
        WarteCursorEin();
        // The first range ends at 2 pi for each winding: the default 3.0 gives about 18.85.
        koerper =
            new TFunktionsKoerper(0.1, 2 * kKreiszahl * e1, -kKreiszahl / 2, kKreiszahl / 2, s1, s2,
                                  1.0, kFlaecheSchnecke, nullptr, nullptr, nullptr, nullptr);
        WarteCursorAus();
        break;
    case kFunktion:
    case kText:
    case kGebirge: {
        int rc = 0;
        if (art == kFunktion)
            rc = modul->ExecDialog(new TFunktionskoerperDialog(this, Ergebnis));
        else if (art == kGebirge)
            rc = modul->ExecDialog(new TGebirgsDialog(this, Ergebnis));
        else if (textKoerperDialogAusfuehren)
            rc = textKoerperDialogAusfuehren(this, Ergebnis);
        // The called dialogs hand over their body through Ergebnis, and it counts only with a
        // nonzero result. IDCANCEL is not zero either, so it needs the test that follows.
        koerper = rc != 0 ? *Ergebnis : nullptr;
        if (rc == 0 || rc == IDCANCEL) koerper = nullptr;
        break;
    }
    case kLabyrinth: {
        auto* labyrinth = new TLabyrinthKoerper();
        // A zero return means the size dialog was cancelled; the maze is still owned here and has
        // to be deleted.
        if (labyrinth->EditParameter(nullptr, modul))
            koerper = labyrinth;
        else
            delete labyrinth;
        break;
    }
    case kNetz: {
        if (!netzEditorFuerNeuenKoerper) break;
        auto* netz = new TNetzKoerper();
        // The editor gets the main window as its parent, not this dialog, which closes while the
        // editor stays open.
        TWindowsObject* hauptfenster =
            GetApplicationObject() ? GetApplicationObject()->MainWindow : nullptr;
        editor = netzEditorFuerNeuenKoerper(hauptfenster, Szene, netz);
        if (!editor) {
            delete netz;
            break;
        }
        if (!editor->HWindow) modul->MakeWindow(editor);
        if (fensterZentrieren) fensterZentrieren(editor, Position);
        koerper = netz;
        break;
    }
    default:
        break;
    }
    *Ergebnis = koerper;

    // Name it, ask for a unique name, insert it and move its centre to the position.
    if (koerper) {
        char name[256] = "";
        LoadString(modul ? modul->hInstance : 0, static_cast<UINT>(NamensText(art)), name,
                   sizeof name);
        koerper->SetName(name);
        Szene->EindeutigerName(koerper, koerper->GetName());
        if (!Szene->FrageName(Parent, koerper)) {
            // An open editor still refers to the body, so it is told to close before the body is
            // deleted; the pointer in the LPARAM tells which body is meant. The body is not in the
            // scene yet, so deleting it falls to this method.
            if (editor) {
                if (TWindowsObject* haupt = GetApplicationObject()->MainWindow)
                    AnKinderSenden(haupt, WMU_NETZEDITOR_ZU, reinterpret_cast<LPARAM>(koerper));
            }
            delete koerper;
            *Ergebnis = nullptr;
        } else {
            Szene->AddKoerper(koerper);
            // The shift is target minus centre: centre (0, 50, 0) and position (10, 0, 0) give
            // (10, -50, 0).
            TVektor c = koerper->GetMitte();
            koerper->TranslateHierarchie(Position.a - c.a, Position.b - c.b, Position.c - c.c, 0);
        }
    }
    // Runs without a body too; the caller tells the cases apart by *Ergebnis.
    TDialog::Ok(msg);
}
