// The ambient light and background dialog.
#include "views/ambient_dialog.h"

#include <cstring>

#include "dialogs/farbwahl.h"
#include "model/szene.h"
#include "shell/statuszeile.h"
#include "views/lichtquellen_dialog.h"

// Edits a scene's ambient light, background colour and background mapping directly in the scene.
// The constructor builds the controls and saves the starting values, SetupWindow fills the
// controls from the scene, and Ok reads the three colours back. The switch and the options button
// write to the scene while the dialog is still open, so Cancel has to restore from the saved
// copies.
int (*hintergrundMappingAusfuehren)(TWindowsObject*, TSzene*) = nullptr;

namespace {

constexpr int TXT_AMBIENT = 1654;
constexpr int TXT_HINTERGRUND = 1655;
constexpr int TXT_MAPPING = 1656;

TFarbwahl* wahl(TWindowsObject* dialog, int id, int textId) {
    char titel[64] = "";
    LoadString(ShellInstanz(), textId, titel, sizeof titel);
    return new TFarbwahl(dialog, id, titel);
}

void zeige(TFarbwahl* w, const TVektor& c) {
    w->SetFarbe(FarbeZuWahl(c.a), FarbeZuWahl(c.b), FarbeZuWahl(c.c));
}

// A colour comes back in the control's whole steps: 0.333 is shown as 33 and stored as 0.33, even
// if nobody touched it.
TVektor lies(TFarbwahl* w) {
    int r, g, b;
    w->GetFarbe(r, g, b);
    return TVektor(WahlZuFarbe(r), WahlZuFarbe(g), WahlZuFarbe(b));
}

} // namespace

DEFINE_RESPONSE_TABLE(TAmbientDialog, TDialog)
RESPONSE(ID_FIRST + 103, MappingAktiv), RESPONSE(ID_FIRST + 105, MappingAktiv),
    RESPONSE(ID_FIRST + 104, CmOptionen), END_RESPONSE_TABLE;

TAmbientDialog::TAmbientDialog(TWindowsObject* parent, const char* viewer, const char* pfad,
                               TSzene* s, TModule* module)
    : TDialog(parent, "AMBIENT", module), bildbetrachter(viewer ? viewer : ""),
      mappingPfad(pfad ? pfad : ""), szene(s) {
    ambient = wahl(this, 101, TXT_AMBIENT);
    hintergrund = wahl(this, 102, TXT_HINTERGRUND);
    mapping = wahl(this, 106, TXT_MAPPING);
    gruppe = new TGroupBox(this, 103);
    // Lets the group report a changed check box to the dialog, where id 103 leads to MappingAktiv.
    gruppe->NotifyParent = TRUE;
    aktiv = new TCheckBox(this, 105, gruppe);
    // Saved before a control can change anything; szene must not be null here.
    altesAmbient = szene->ambient;
    alterHintergrund = szene->welt.GetHintergrundfarbe();
    alterKanal = szene->welt.mappingKanal;
    altesMapping = szene->welt.mapping;
}

void TAmbientDialog::SetupWindow() {
    TDialog::SetupWindow();
    zeige(ambient, szene->ambient);
    zeige(hintergrund, szene->welt.GetHintergrundfarbe());
    zeige(mapping, szene->welt.mappingKanal.farbe);
    aktiv->SetCheck(szene->welt.mappingKanal.aktiv == 1 ? TCheckBox::BF_CHECKED
                                                        : TCheckBox::BF_UNCHECKED);
    if (HWND knopf = GetDlgItem(HWindow, 104))
        EnableWindow(knopf, hintergrundMappingAusfuehren != nullptr);
    // Set last: until then MappingAktiv and CmOptionen return at once, so filling the controls
    // cannot write to the scene.
    eingerichtet = 1;
}

void TAmbientDialog::MappingAktiv(RTMessage) {
    if (!eingerichtet) return;
    szene->welt.mappingKanal.aktiv = aktiv->GetCheck() == TCheckBox::BF_CHECKED ? 1 : 0;
}

void TAmbientDialog::CmOptionen(RTMessage) {
    if (!eingerichtet || !hintergrundMappingAusfuehren) return;
    hintergrundMappingAusfuehren(this, szene);
}

void TAmbientDialog::Ok(RTMessage msg) {
    szene->ambient = lies(ambient);
    const TVektor h = lies(hintergrund);
    szene->welt.SetHintergrundfarbe(h.a, h.b, h.c);
    szene->welt.mappingKanal.farbe = lies(mapping);
    TDialog::Ok(msg);
}

void TAmbientDialog::Cancel(RTMessage msg) {
    szene->ambient = altesAmbient;
    szene->welt.SetHintergrundfarbe(alterHintergrund.a, alterHintergrund.b, alterHintergrund.c);
    szene->welt.mappingKanal = alterKanal;
    // A bitmap loaded meanwhile belongs to the world's current record, not to the saved one.
    TMapping& m = szene->welt.mapping;
    // Pointer and name comparison are taken before the assignment below overwrites both.
    TBitmapDatei* geladen = m.bitmap;
    const bool andererName = std::strcmp(m.bitmapName, altesMapping.bitmapName) != 0;
    m = altesMapping;
    m.bitmap = geladen;
    // A bitmap loaded under another name does not fit the restored name; under the same name it is
    // kept.
    if (andererName) m.SchliesseBitmap();
    TDialog::Cancel(msg);
}
