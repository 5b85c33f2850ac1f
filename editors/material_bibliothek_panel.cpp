// The material editor's library panel: categories and materials of a library, fetching and
// storing the edited material, and loading and saving ".ofb" files.
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/datei_dialog.h"
#include "dialogs/eingabe_dialog.h"
#include "dialogs/meldung_dialog.h"
#include "editors/material_editor.h"
#include "model/materialbibliothek.h"
#include "platform/kernel/crt.h"

namespace {

// String resource numbers: titles, questions and errors go to the dialogs as numbers, while the
// default name and the file endings are loaded through Text.
constexpr int kTxtNameEingeben = 1220;
constexpr int kTxtKategorieVorhanden = 1221;
constexpr int kTxtKategorieLoeschenTitel = 1223;
constexpr int kTxtKategorieLoeschenFrage = 1224;
constexpr int kTxtMaterialLoeschenTitel = 1225;
constexpr int kTxtMaterialLoeschenFrage = 1226;
constexpr int kTxtMaterialUmbenennenTitel = 1227;
constexpr int kTxtMaterialUmbenennenFrage = 1228;
constexpr int kTxtMaterialNichtErzeugt = 1230;
constexpr int kTxtMaterialVorhanden = 1232;
constexpr int kTxtMaterialNeuTitel = 1233;
constexpr int kTxtMaterialNeuFrage = 1234;
constexpr int kTxtKategorieUmbenennenFrage = 1236;
constexpr int kTxtNoname = 1237;
constexpr int kTxtVerwerfenTitel = 1238;
constexpr int kTxtKategorieNeuTitel = 1239;
constexpr int kTxtVerwerfenFrage = 1240;
constexpr int kTxtKategorieUmbenennenTitel = 1152;
constexpr int kTxtBakEndung = 1300;
// The loaded ending must carry its dot, because CmSpeichernAls appends it straight to a path:
// "kopie" becomes "kopie.ofb".
constexpr int kTxtOfbEndung = 1311;
constexpr int kTxtFehler = 1480;
constexpr int kTxtDateizugriff = 1482;
constexpr int kTxtLeereEingabe = 1486;
constexpr int kTxtSchreibfehler = 1577;

// Gives an empty string when there is no module or the resource is not found, as the buffer starts
// empty. The size passed must not exceed 256, the length of the local buffer.
std::string Text(TModule* module, int id, int groesse = 256) {
    char text[256] = "";
    if (module) LoadString(module->hInstance, static_cast<UINT>(id), text, groesse);
    return text;
}

// The selected entry of a list, or false when none is selected.
bool Auswahl(TComboBox* liste, char* text) {
    // The buffer is emptied first, so a caller finds a terminated string even when nothing is
    // selected. It has to hold the longest list entry; the callers here pass 256 characters.
    text[0] = '\0';
    const int index = liste->GetSelIndex();
    if (index < 0) return false;
    return liste->GetString(text, index) >= 0;
}

} // namespace

// Asks only when a library exists and has unsaved changes; otherwise the answer is yes without a
// message. Any reply other than IDCANCEL counts as consent. Callers must stop at 0 before they
// touch the library or close the dialog.
int16_t TMaterialEditor::VerwerfenErlaubt() {
    if (!bibliothek || !bibliothekGeaendert) return 1;
    return meldung(kTxtVerwerfenTitel, kTxtVerwerfenFrage, MELDUNG_STOP) == IDCANCEL ? 0 : 1;
}

void TMaterialEditor::TitelSetzen() {
    SetCaption(("[" + bibliotheksName + "]").c_str());
}

// Rebuilds both drop-down lists from the library and selects what its cursor points to. A cursor
// without a category or material is first moved to the first one. Both lists are cleared before
// the early returns, so an empty library leaves both empty and an empty category leaves only the
// material list empty.
void TMaterialEditor::ListenFuellen() {
    kategorien->ClearList();
    materialien->ClearList();
    TBibliotheksCursor* cursor = bibliothek->GetCursor();
    if (!cursor->GetKategorie()) cursor->ErsteKategorie();
    if (!cursor->GetKategorie()) return;

    // A second cursor walks the names, so the library's own one stays where it is.
    TBibliotheksCursor lauf(bibliothek);
    for (lauf.ErsteKategorie(); lauf.GetKategorie(); lauf.NaechsteKategorie())
        kategorien->AddString(lauf.GetKategorie()->name);
    // The selection is looked up by name, because a sorted list need not hold the entries in the
    // order in which the library yields them.
    kategorien->SetSelIndex(kategorien->FindExactString(cursor->GetKategorie()->name, -1));

    if (!cursor->GetMaterial()) cursor->ErstesMaterial();
    if (!cursor->GetMaterial()) return;
    // The walking cursor ran past the last category in the loop above, so it is set to the
    // selected one before it can list that category's materials.
    lauf.kategorie = cursor->GetKategorie();
    for (lauf.ErstesMaterial(); lauf.GetMaterial(); lauf.NaechstesMaterial())
        materialien->AddString(lauf.GetMaterial()->name);
    materialien->SetSelIndex(materialien->FindExactString(cursor->GetMaterial()->name, -1));
}

// Replaces the library object, so a cursor pointer taken from the old one must not be used
// afterwards. Callers have to refill the lists themselves.
void TMaterialEditor::neueBibliothek() {
    delete bibliothek;
    bibliothek = new TMaterialBibliothek;
}

void TMaterialEditor::BibliothekLaden(const char* name) {
    if (!VerwerfenErlaubt()) return;
    // The name is copied at once: SetupWindow passes the characters of bibliotheksName itself,
    // which is reassigned further down.
    const std::string datei = name ? name : "";
    int16_t ok = 0;
    bibliothek->ReadBibliothek(datei.c_str(), ok);
    std::string neuerName = datei;
    // A failed read may have left the library partly filled, so it is replaced by an empty one and
    // the panel goes on under the default name. The message appears once, and no path to the
    // unreadable file is kept for a later save.
    if (!ok) {
        meldung(kTxtFehler, kTxtDateizugriff, MELDUNG_STOP);
        neueBibliothek();
        neuerName = Text(GetModule(), kTxtNoname);
    }
    // The cursor is fetched only now, because the failure branch above may have replaced the
    // library it belongs to.
    TBibliotheksCursor* cursor = bibliothek->GetCursor();
    cursor->ErsteKategorie();
    cursor->ErstesMaterial();
    ListenFuellen();
    bibliotheksName = neuerName;
    TitelSetzen();
    // Cleared last, since the lists now show exactly what was read, or an empty new library.
    bibliothekGeaendert = 0;
}

void TMaterialEditor::KategorieGewaehlt(RTMessage msg) {
    // The high word carries the notification code; opening or closing the list also sends
    // messages, and those are ignored.
    if (msg.LP.Hi != CBN_SELCHANGE || bibliothek->IstLeer()) return;
    char name[256];
    if (!Auswahl(kategorien, name)) return;
    TBibliotheksCursor* cursor = bibliothek->GetCursor();
    // The cursor must stand on the new category before ErstesMaterial, which picks that category's
    // first entry; ListenFuellen then shows both.
    cursor->WaehleKategorie(name);
    cursor->ErstesMaterial();
    ListenFuellen();
}

// Moves only the library's cursor. The edited material stays as it is until AusBibliothek copies
// the chosen entry.
void TMaterialEditor::MaterialGewaehlt(RTMessage msg) {
    if (msg.LP.Hi != CBN_SELCHANGE || bibliothek->IstLeer()) return;
    TBibliotheksCursor* cursor = bibliothek->GetCursor();
    char name[256];
    if (!cursor->GetKategorie() || !Auswahl(materialien, name)) return;
    cursor->WaehleMaterial(name);
}

void TMaterialEditor::AusBibliothek(RTMessage) {
    if (TMaterialEintrag* m = bibliothek->GetCursor()->GetMaterial()) {
        // The entry is copied, so later edits leave the library alone until InBibliothek writes
        // them back.
        arbeitsMaterial = m->material;
        Aktualisieren();
    }
}

void TMaterialEditor::InBibliothek(RTMessage) {
    // The check comes first because it also moves a typed refraction index into arbeitsMaterial;
    // storing before it would save the old index.
    if (!BrechungszahlPruefen()) return;
    if (TMaterialEintrag* m = bibliothek->GetCursor()->GetMaterial()) m->material = arbeitsMaterial;
    bibliothekGeaendert = 1;
}

// The buffer goes in as the proposal and comes back as the answer, and needs the 256 characters
// the callers provide. False means that there was no application, the dialog was cancelled or the
// name was empty; only the empty name brings a message.
bool TMaterialEditor::frageName(int titelId, int frageId, char* puffer) {
    TApplication* app = GetApplicationObject();
    if (!app || app->ExecDialog(new TEingabeDialog(this, titelId, frageId, puffer)) != IDOK)
        return false;
    if (!puffer[0]) {
        meldung(kTxtFehler, kTxtLeereEingabe, MELDUNG_AUSRUFEZEICHEN);
        return false;
    }
    return true;
}

void TMaterialEditor::KategorieNeu(RTMessage) {
    char name[256] = "";
    if (!frageName(kTxtKategorieNeuTitel, kTxtNameEingeben, name)) return;
    if (bibliothek->AddKategorie(name) == kBibOk) {
        TBibliotheksCursor* cursor = bibliothek->GetCursor();
        // The new category becomes the current one before the refill, so ListenFuellen selects it
        // and shows its empty material list.
        cursor->WaehleKategorie(name);
        cursor->ErstesMaterial();
        ListenFuellen();
    } else {
        meldung(kTxtFehler, kTxtKategorieVorhanden, MELDUNG_AUSRUFEZEICHEN);
    }
    bibliothekGeaendert = 1;
}

void TMaterialEditor::KategorieUmbenennen(RTMessage) {
    char alt[256];
    if (bibliothek->IstLeer() || !Auswahl(kategorien, alt)) return;
    char neu[256];
    // The old name is kept apart from the edited copy, since RenameKategorie needs both.
    std::strcpy(neu, alt);
    if (!frageName(kTxtKategorieUmbenennenTitel, kTxtKategorieUmbenennenFrage, neu)) return;
    if (bibliothek->RenameKategorie(alt, neu) == kBibOk) {
        // The entry is removed and added again instead of changed in place, so a sorted list moves
        // it to its new position: "Steine" renamed to "Mineralien" lands behind "Metalle".
        kategorien->DeleteString(kategorien->GetSelIndex());
        kategorien->SetSelIndex(kategorien->AddString(neu));
    } else {
        meldung(kTxtFehler, kTxtKategorieVorhanden, MELDUNG_AUSRUFEZEICHEN);
    }
    bibliothekGeaendert = 1;
}

void TMaterialEditor::KategorieLoeschen(RTMessage) {
    char name[256];
    if (bibliothek->IstLeer() || !Auswahl(kategorien, name)) return;
    if (meldung(kTxtKategorieLoeschenTitel, kTxtKategorieLoeschenFrage, MELDUNG_FRAGE) != IDOK)
        return;
    bibliothek->DeleteKategorie(name);
    TBibliotheksCursor* cursor = bibliothek->GetCursor();
    // The category the cursor stood on is gone, so it is moved to the first remaining one before
    // the lists are read through it.
    cursor->ErsteKategorie();
    cursor->ErstesMaterial();
    ListenFuellen();
    bibliothekGeaendert = 1;
}

void TMaterialEditor::MaterialNeu(RTMessage) {
    TBibliotheksCursor* cursor = bibliothek->GetCursor();
    // A material needs a category to go into, so without a current one the name is not even asked
    // for.
    if (!cursor->GetKategorie()) return;
    char name[256] = "";
    if (!frageName(kTxtMaterialNeuTitel, kTxtMaterialNeuFrage, name)) return;
    const int16_t ergebnis = bibliothek->AddMaterial(name);
    cursor->WaehleMaterial(name);
    // On success the name is added to the list directly, without a refill. Otherwise the result
    // code picks the message: a name already in use, or a material that could not be created.
    if (ergebnis == kBibOk)
        materialien->SetSelIndex(materialien->AddString(name));
    else
        meldung(kTxtFehler,
                ergebnis == kBibNameVorhanden ? kTxtMaterialVorhanden : kTxtMaterialNichtErzeugt,
                MELDUNG_AUSRUFEZEICHEN);
    bibliothekGeaendert = 1;
}

void TMaterialEditor::MaterialUmbenennen(RTMessage) {
    char alt[256];
    if (bibliothek->IstLeer() || !Auswahl(materialien, alt)) return;
    char neu[256];
    std::strcpy(neu, alt);
    if (!frageName(kTxtMaterialUmbenennenTitel, kTxtMaterialUmbenennenFrage, neu)) return;
    const int16_t ergebnis = bibliothek->RenameMaterial(alt, neu);
    if (ergebnis == kBibOk) {
        materialien->DeleteString(materialien->GetSelIndex());
        materialien->SetSelIndex(materialien->AddString(neu));
    } else {
        meldung(kTxtFehler,
                ergebnis == kBibNameVorhanden ? kTxtMaterialVorhanden : kTxtMaterialNichtErzeugt,
                MELDUNG_AUSRUFEZEICHEN);
    }
    bibliothekGeaendert = 1;
}

void TMaterialEditor::MaterialLoeschen(RTMessage) {
    TBibliotheksCursor* cursor = bibliothek->GetCursor();
    char name[256];
    if (bibliothek->IstLeer() || !cursor->GetKategorie() || !cursor->GetKategorie()->erstes ||
        !Auswahl(materialien, name))
        return;
    if (meldung(kTxtMaterialLoeschenTitel, kTxtMaterialLoeschenFrage, MELDUNG_FRAGE) != IDOK)
        return;
    bibliothek->DeleteMaterial(name);
    // The cursor must leave the deleted entry before ListenFuellen asks it for a material.
    cursor->ErstesMaterial();
    ListenFuellen();
    bibliothekGeaendert = 1;
}

void TMaterialEditor::CmNeu(RTMessage) {
    if (!VerwerfenErlaubt()) return;
    neueBibliothek();
    // With this name set, CmSpeichern asks for a file name at the next save.
    bibliotheksName = Text(GetModule(), kTxtNoname);
    bibliothekGeaendert = 0;
    ListenFuellen();
    TitelSetzen();
}

void TMaterialEditor::CmLaden(RTMessage) {
    if (!VerwerfenErlaubt()) return;
    char pfad[MAXPATH] = "*.ofb";
    TApplication* app = GetApplicationObject();
    if (!app || app->ExecDialog(new TDateiDialog(this, SD_FILEOPEN, pfad)) != IDOK) return;
    AnsiToOem(pfad, pfad);
    // The question was asked above; the load does not ask again.
    bibliothekGeaendert = 0;
    BibliothekLaden(pfad);
}

// Returns 1 and clears the mark only when the file was written; after a failure the mark stays, so
// the discard question still comes.
int16_t TMaterialEditor::Speichern() {
    char laufwerk[MAXDRIVE], verzeichnis[MAXDIR], name[MAXFILE];
    fnsplit(bibliotheksName.c_str(), laufwerk, verzeichnis, name, nullptr);
    char bak[MAXPATH];
    // The backup keeps drive, folder and base name and changes just the ending: "eigene.ofb" gets
    // "eigene.bak" beside it.
    fnmerge(bak, laufwerk, verzeichnis, name, Text(GetModule(), kTxtBakEndung).c_str());
    // The new library goes to a temporary file first; the old one becomes ".bak" only when
    // the new one is complete, so a failed save leaves the old file in place.
    if (bibliothek->WriteBibliothek(bibliotheksName.c_str(), bak)) {
        bibliothekGeaendert = 0;
        return 1;
    }
    meldung(kTxtFehler, kTxtSchreibfehler, MELDUNG_STOP);
    return 0;
}

void TMaterialEditor::CmSpeichern(RTMessage) {
    const std::string noname = Text(GetModule(), kTxtNoname);
    // An empty or default name means that no file was chosen yet. Any other name is written
    // straight away without a dialog.
    if (bibliotheksName.empty() || bibliotheksName == noname) {
        char pfad[MAXPATH];
        std::snprintf(pfad, sizeof pfad, "%s", noname.c_str());
        TApplication* app = GetApplicationObject();
        if (!app || app->ExecDialog(new TDateiDialog(this, SD_FILESAVE, pfad)) != IDOK) return;
        AnsiToOem(pfad, pfad);
        bibliotheksName = pfad;
        TitelSetzen();
    }
    Speichern();
}

void TMaterialEditor::CmSpeichernAls(RTMessage) {
    if (bibliotheksName.empty()) bibliotheksName = Text(GetModule(), kTxtNoname);
    const std::string ofb = Text(GetModule(), kTxtOfbEndung);
    char laufwerk[MAXDRIVE], verzeichnis[MAXDIR];
    // Drive and folder are taken from the present name, so the dialog starts where the library
    // lies, with "*" and the ending as its pattern.
    fnsplit(bibliotheksName.c_str(), laufwerk, verzeichnis, nullptr, nullptr);
    char pfad[MAXPATH];
    fnmerge(pfad, laufwerk, verzeichnis, "*", ofb.c_str());
    TApplication* app = GetApplicationObject();
    if (!app || app->ExecDialog(new TDateiDialog(this, SD_FILESAVE, pfad)) != IDOK) return;
    AnsiToOem(pfad, pfad);
    // An ending the user typed is kept; only a name without one gets the default. The limit passed
    // to strncat leaves room for the terminator.
    if (!(fnsplit(pfad, nullptr, nullptr, nullptr, nullptr) & EXTENSION))
        std::strncat(pfad, ofb.c_str(), sizeof pfad - std::strlen(pfad) - 1);
    bibliotheksName = pfad;
    TitelSetzen();
    Speichern();
}
