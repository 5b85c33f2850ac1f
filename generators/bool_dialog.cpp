// The Boolean dialog.
#include "generators/bool_dialog.h"

#include "dialogs/meldung_dialog.h"
#include "dialogs/warte_cursor.h"
#include "generators/bool_operation.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "shell/botschaften.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"

namespace {

// Does nothing while there is no main window. The body travels as a bare pointer in the LPARAM, so
// a receiver may use it only as long as the body exists.
void AnRahmenKinder(UINT message, TKoerper* k) {
    if (hauptFenster) AnKinderSenden(hauptFenster, message, reinterpret_cast<LPARAM>(k));
}

// The list entries carry only names, so the body is looked up again by its text. The result is
// null without a scene, for an unknown or empty choice, and for a body that is not a mesh body.
TNetzKoerper* NetzKoerper(TSzene* szene, TComboBox* box) {
    char name[257] = "";
    box->GetText(name, sizeof name);
    return dynamic_cast<TNetzKoerper*>(szene ? szene->FindeKoerper(name) : nullptr);
}

} // namespace

TBoolDialog::TBoolDialog(TWindowsObject* parent, TSzene* szene, TKoerper* koerper1,
                         TKoerper* koerper2, TModule* module)
    : TDialog(parent, "BOOL", module), Szene(szene), Koerper1(koerper1), Koerper2(koerper2),
      auswahl1(new TComboBox(this, 101, 256)), auswahl2(new TComboBox(this, 102, 256)),
      gruppe(new TGroupBox(this, 109)), addition(new TRadioButton(this, 104, gruppe)),
      subtraktion(new TRadioButton(this, 105, gruppe)),
      schnittmenge(new TRadioButton(this, 106, gruppe)),
      loeschen(new TCheckBox(this, 108, nullptr)) {}

void TBoolDialog::SetupWindow() {
    TDialog::SetupWindow();
    // Bodies of other kinds are listed too; Ok turns them down through the cast in NetzKoerper.
    for (TKoerper* k = Szene ? Szene->koerper : nullptr; k;
         k = static_cast<TKoerper*>(k->nachfolger)) {
        auswahl1->AddString(k->name);
        auswahl2->AddString(k->name);
    }
    // The lists must be filled before this search can find anything; -1 makes it start at the
    // first entry.
    if (Koerper1) auswahl1->SetSelIndex(auswahl1->FindExactString(Koerper1->name, -1));
    if (Koerper2) auswahl2->SetSelIndex(auswahl2->FindExactString(Koerper2->name, -1));
    addition->Check();
}

// Each early return skips TDialog::Ok, so the dialog stays open and the user can choose again.
// Nothing in the scene has changed by then.
void TBoolDialog::Ok(RTMessage msg) {
    TNetzKoerper* a = NetzKoerper(Szene, auswahl1);
    if (!a) return;
    TNetzKoerper* b = NetzKoerper(Szene, auswahl2);
    if (!b || b == a) return;

    WarteCursorEin();
    bool quellenWeg = loeschen->GetCheck() == TCheckBox::BF_CHECKED;
    // Addition is the fallback when neither of the other two buttons is checked.
    int16_t typ = subtraktion->GetCheck() == TCheckBox::BF_CHECKED    ? kBoolSubtraktion
                  : schnittmenge->GetCheck() == TCheckBox::BF_CHECKED ? kBoolSchnittmenge
                                                                      : kBoolAddition;
    // The last argument is 1 when the sources stay, which shifts the result by 200 along x so that
    // it does not lie on top of them. With 0 it takes their place unshifted.
    TNetzKoerper* c = BoolscheOperation(this, a, b, typ, quellenWeg ? 0 : 1);
    WarteCursorAus();

    // Without triangles nothing replaces the sources: they stay, and the user hears why.
    if (ZaehleDreiecke(*c) == 0) {
        quellenWeg = false;
        if (GetApplication())
            GetApplication()->ExecDialog(
                new TMeldungDialog(this, 1480, 1429, MELDUNG_AUSRUFEZEICHEN));
    }
    if (quellenWeg) {
        // The views are told while both bodies are still in the scene: they drop the selection,
        // close the editors and note the old areas. Each body is then announced as replaced just
        // before it is removed, so no view is handed a body that has already gone.
        AnRahmenKinder(WMU_AUSWAHL_LOESCHEN, nullptr);
        AnRahmenKinder(WMU_NETZEDITOR_ZU, a);
        AnRahmenKinder(WMU_NETZEDITOR_ZU, b);
        AnRahmenKinder(WMU_OBJEKT_VORHER, a);
        AnRahmenKinder(WMU_OBJEKT_VORHER, b);
        AnRahmenKinder(WMU_KOERPER_ERSETZEN, a);
        Szene->EntferneKoerper(a);
        AnRahmenKinder(WMU_KOERPER_ERSETZEN, b);
        Szene->EntferneKoerper(b);
    }
    Szene->AddKoerper(c);
    // A unique name first, so that cancelling the question keeps one.
    char basis[256] = "Körper";
    if (GetModule()) LoadString(GetModule()->hInstance, 1465, basis, sizeof basis);
    Szene->EindeutigerName(c, basis);
    Szene->FrageName(Parent, c);
    // Sent once the body is in the scene and the name question is over, so the views meet it under
    // its final name.
    AnRahmenKinder(WMU_OBJEKT_NACHHER, c);
    TDialog::Ok(msg);
}

int BoolDialogAusfuehren(TWindowsObject* eltern, TSzene* szene, TKoerper* a, TKoerper* b) {
    TApplication* app = eltern ? eltern->GetApplication() : nullptr;
    // Checked before the dialog is created, so nothing is left over when there is no application
    // to run it.
    if (!app) return IDCANCEL;
    auto* dialog = (a && b) ? new TBoolDialog(eltern, szene, a, b)
                            : new TBoolDialog(eltern, szene, nullptr, nullptr);
    return app->ExecDialog(dialog);
}
