#include "editors/objekt_wahl_dialog.h"

#include <vector>

#include "model/koerper.h"
#include "model/szene.h"

namespace {

std::vector<TKoerper*> Objekte(TSzene* szene) {
    std::vector<TKoerper*> liste;
    if (!szene) return liste;
    for (TKoerper* k = szene->koerper; k; k = k->Naechster())
        liste.push_back(k);
    liste.push_back(&szene->kamera);
    for (TKoerper* l = szene->lichter; l; l = l->Naechster())
        liste.push_back(l);
    return liste;
}

TKoerper* DialogWahl(TWindowsObject* eltern, TSzene* szene) {
    TKoerper* objekt = nullptr;
    TApplication* app = GetApplicationObject();
    if (app) app->ExecDialog(new TObjektWahlDialog(eltern, szene, &objekt));
    return objekt;
}

} // namespace

TKoerper* (*WaehleObjekt)(TWindowsObject*, TSzene*) = DialogWahl;

TObjektWahlDialog::TObjektWahlDialog(TWindowsObject* parent, TSzene* szene, TKoerper** objekt)
    : TDialog(parent, "OBJEKTWAHL"), Szene(szene), Objekt(objekt) {
    Liste = new TListBox(this, 101);
}

void TObjektWahlDialog::SetupWindow() {
    TDialog::SetupWindow();
    for (TKoerper* o : Objekte(Szene))
        Liste->AddString(o->name);
    Liste->SetSelIndex(0);
}

void TObjektWahlDialog::Ok(RTMessage msg) {
    const int i = Liste->GetSelIndex();
    const std::vector<TKoerper*> objekte = Objekte(Szene);
    if (i >= 0 && i < static_cast<int>(objekte.size())) *Objekt = objekte[static_cast<size_t>(i)];
    TDialog::Ok(msg);
}
