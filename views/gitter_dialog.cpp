// The grid dialog.
#include "views/gitter_dialog.h"

#include "dialogs/wert_regler.h"
#include "views/koo_window.h"

// clang-format off
DEFINE_RESPONSE_TABLE(TGitterDialog, TDialog)
    RESPONSE(ID_FIRST + 143, GruppeGeaendert),
    RESPONSE(ID_FIRST + 141, GruppeGeaendert),
END_RESPONSE_TABLE;
// clang-format on

TGitterDialog::TGitterDialog(TWindowsObject* parent, TGitter* g, TModule* module)
    : TDialog(parent, "GITTEROPTIONEN", module), gitter(g) {
    groesseX = new TWertRegler(this, 101, 102, 103, 104, 4, 99);
    groesseY = new TWertRegler(this, 111, 112, 113, 114, 4, 99);
    teilungX = new TWertRegler(this, 121, 122, 123, 124, 0, 99);
    teilungY = new TWertRegler(this, 131, 132, 133, 134, 0, 99);
    gruppe = new TGroupBox(this, 143);
    aktiv = new TCheckBox(this, 141, gruppe);
    anzeigen = new TCheckBox(this, 142, nullptr);
}

TGitterDialog::~TGitterDialog() {
    delete groesseX;
    delete groesseY;
    delete teilungX;
    delete teilungY;
}

void TGitterDialog::SetupWindow() {
    TDialog::SetupWindow();
    if (gitter) {
        groesseX->SetWert(gitter->groesseX);
        groesseY->SetWert(gitter->groesseY);
        teilungX->SetWert(gitter->teilungX);
        teilungY->SetWert(gitter->teilungY);
        anzeigen->SetCheck(gitter->gitterAnzeigen ? TCheckBox::BF_CHECKED
                                                  : TCheckBox::BF_UNCHECKED);
        aktiv->SetCheck(gitter->gitterAktiv ? TCheckBox::BF_CHECKED : TCheckBox::BF_UNCHECKED);
        EnableWindow(anzeigen->HWindow, gitter->gitterAktiv ? TRUE : FALSE);
    }
    eingerichtet = 1;
}

void TGitterDialog::GruppeGeaendert(RTMessage) {
    if (eingerichtet && anzeigen->HWindow)
        EnableWindow(anzeigen->HWindow, aktiv->GetCheck() == TCheckBox::BF_CHECKED ? TRUE : FALSE);
}

void TGitterDialog::Ok(RTMessage msg) {
    if (gitter) {
        gitter->groesseX = static_cast<int16_t>(groesseX->GetWert());
        gitter->groesseY = static_cast<int16_t>(groesseY->GetWert());
        gitter->teilungX = static_cast<int16_t>(teilungX->GetWert());
        gitter->teilungY = static_cast<int16_t>(teilungY->GetWert());
        gitter->gitterAktiv = aktiv->GetCheck() == TCheckBox::BF_CHECKED ? 1 : 0;
        gitter->gitterAnzeigen = anzeigen->GetCheck() == TCheckBox::BF_CHECKED ? 1 : 0;
    }
    TDialog::Ok(msg);
}
