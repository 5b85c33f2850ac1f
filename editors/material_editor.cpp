// The material editor: channels, chooser, shading, refraction index, mapping and preview.
// The library panel's members are in material_bibliothek_panel.cpp.
#include "editors/material_editor.h"

#include <cstdio>
#include <cstring>

#include "dialogs/bitmapviewer_start.h"
#include "dialogs/datei_dialog.h"
#include "dialogs/dialog_hilfen.h"
#include "dialogs/einstellungen.h"
#include "dialogs/farbwahl.h"
#include "dialogs/meldung_dialog.h"
#include "dialogs/warte_cursor.h"
#include "editors/mapping_parameter_dialog.h"
#include "model/materialbibliothek.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "platform/kernel/crt.h"
#include "raytrace/raytracer.h"
#include "raytrace/render_optionen.h"

namespace {

constexpr int kTxtNoname = 1237;
constexpr int kTxtPreviewKoerper = 1231;
constexpr int kTxtBakEndung = 1300;
constexpr int kTxtBmpEndung = 1301;
constexpr int kTxtFehler = 1480;
constexpr int kTxtDateizugriff = 1482;
constexpr int kTxtFehlerhaft = 1484;
constexpr int kTxtBrechungBereich = 1122;
constexpr int kTxtKeinePreviewszene = 1498;
constexpr int kTxtRgbWerte = 1650;
// Positions in kanaele, not in the material's own channel array: the constructor puts the texture
// at 6, and 5 stands for kanal[6].
constexpr int kKanalTexturing = 6;
constexpr int kKanalTransparent = 5;

// Turns a share from 0 to 1 into whole hundredths for the colour chooser. The added half rounds:
// 0.29 * 100 is slightly below 29 in binary and would be cut to 28 without it. This works for
// values that are not negative.
int ZuWahl(double c) {
    return static_cast<int>(c * 100.0 + 0.5);
}

// The size counts the terminator, so a caller passing 5 gets at most four characters, enough for a
// dot and three letters. It must not exceed the 256 of the local buffer.
std::string Text(TModule* module, int id, int groesse = 256) {
    char text[256] = "";
    if (module) LoadString(module->hInstance, static_cast<UINT>(id), text, groesse);
    return text;
}

bool An(TCheckBox* c) {
    return c->GetCheck() == TCheckBox::BF_CHECKED;
}

void Setze(TCheckBox* c, bool an) {
    c->SetCheck(an ? TCheckBox::BF_CHECKED : TCheckBox::BF_UNCHECKED);
}

} // namespace

// ---- Swatch -------------------------------------------------------------------------------

TFarbfeld::TFarbfeld(TWindowsObject* parent, int controlId, TModule* module)
    : TControl(parent, controlId, "", 0, 0, 0, 0, module) {
    Attr.Style = WS_CHILD | WS_VISIBLE;
}

BOOL TFarbfeld::Create() {
    // A swatch that already has its window keeps it; a second call must not create another.
    if (HWindow) return TRUE;
    // The constructor passes a zero position and size, so this has to run before TWindow::Create
    // makes the window.
    VorlagenPlatzEinnehmen(this);
    return TWindow::Create();
}

void TFarbfeld::SetFarbe(const TVektor& f) {
    farbe = f;
    // Before the window exists the colour is only stored, and the first Paint uses it.
    if (HWindow) InvalidateRect(HWindow, nullptr, TRUE);
}

void TFarbfeld::Paint(HDC dc, PAINTSTRUCT&) {
    RECT r;
    GetClientRect(HWindow, &r);
    r.right += 1;
    r.bottom += 1;
    // Limits a share to the range from 0 to 1 before scaling, since a material may hold values
    // outside it: -0.2 gives 0, 0.5 gives 127 and 1.5 gives 255.
    auto anteil = [](double c) {
        return static_cast<int>(c < 0.0 ? 0.0 : c > 1.0 ? 255.0 : c * 255.0);
    };
    HBRUSH pinsel = CreateSolidBrush(RGB(anteil(farbe.a), anteil(farbe.b), anteil(farbe.c)));
    FillRect(dc, &r, pinsel);
    // The brush is created anew at each Paint and has to be released here, or each repaint would
    // leave one behind.
    DeleteObject(pinsel);
}

// ---- Editor -------------------------------------------------------------------------------

// clang-format off
DEFINE_RESPONSE_TABLE(TMaterialEditor, TDialog)
    RESPONSE(ID_FIRST + 150, KanaeleGeaendert),
    RESPONSE(ID_FIRST + 151, KanalGewechselt),
    RESPONSE(ID_FIRST + 152, KopplungGeaendert),
    RESPONSE(ID_FIRST + 153, SchattierungGeaendert),
    RESPONSE(ID_FIRST + 154, MappingGruppe),
    RESPONSE(WM_FARBWAHL, FarbeGeaendert),
    RESPONSE(ID_FIRST + 131, FarbeZuruecksetzen),
    RESPONSE(ID_FIRST + 174, MappingOptionen),
    RESPONSE(ID_FIRST + 173, BitmapWaehlen),
    RESPONSE(ID_FIRST + 180, PreViewKnopf),
    RESPONSE(ID_FIRST + 182, KategorieGewaehlt),
    RESPONSE(ID_FIRST + 190, MaterialGewaehlt),
    RESPONSE(ID_FIRST + 183, KategorieNeu),
    RESPONSE(ID_FIRST + 185, KategorieUmbenennen),
    RESPONSE(ID_FIRST + 184, KategorieLoeschen),
    RESPONSE(ID_FIRST + 189, MaterialNeu),
    RESPONSE(ID_FIRST + 187, MaterialUmbenennen),
    RESPONSE(ID_FIRST + 186, MaterialLoeschen),
    RESPONSE(ID_FIRST + 119, AusBibliothek),
    RESPONSE(ID_FIRST + 18, InBibliothek),
    RESPONSE(CM_FIRST + 101, CmNeu),
    RESPONSE(CM_FIRST + 102, CmLaden),
    RESPONSE(CM_FIRST + 103, CmSpeichern),
    RESPONSE(CM_FIRST + 104, CmSpeichernAls),
END_RESPONSE_TABLE;
// clang-format on

TMaterialEditor::TMaterialEditor(TWindowsObject* parent, TMaterial* m, const char* datei,
                                 const char* preview, const char* viewer, const char* pfad,
                                 TModule* module)
    : TDialog(parent, "MATERIALEDITOR", module), material(m) {
    // A null or an empty name both mean that no library is set; SetupWindow uses this flag to
    // decide whether there is a file to load.
    bibliothekGegeben = datei && datei[0];
    bibliotheksName = bibliothekGegeben ? datei : Text(GetModule(), kTxtNoname);
    // The texts are copied and null becomes an empty string, so the caller's pointers need not
    // outlive the constructor and later code tests only for empty.
    previewszene = preview ? preview : "";
    bitmapviewer = viewer ? viewer : "";
    mappingPfad = pfad ? pfad : "";

    // The boxes and buttons below are given their group, and the response table listens to the
    // groups' numbers 150 to 154. One handler thus serves a whole group.
    gruppeAktiv = new TGroupBox(this, 150);
    gruppeKanal = new TGroupBox(this, 151);
    gruppeKopplung = new TGroupBox(this, 152);
    gruppeSchattierung = new TGroupBox(this, 153);
    gruppeMapping = new TGroupBox(this, 154);
    // Swatch, check box and radio button of a channel share the index i with kanaele; their
    // control numbers start at 100, 110 and 120. A changed order has to be changed in all of them.
    for (int i = 0; i < kKanaele; ++i) {
        feld[i] = new TFarbfeld(this, 100 + i);
        aktiv[i] = new TCheckBox(this, 110 + i, gruppeAktiv);
        kanalKnopf[i] = new TRadioButton(this, 120 + i, gruppeKanal);
    }
    farbwahl = new TFarbwahl(this, 132, Text(GetModule(), kTxtRgbWerte).c_str());
    fixiert = new TCheckBox(this, 130, gruppeKopplung);
    gouraud = new TRadioButton(this, 160, gruppeSchattierung);
    phong = new TRadioButton(this, 161, gruppeSchattierung);
    optionen = new TButton(this, 174);
    kategorien = new TComboBox(this, 182, 256);
    materialien = new TComboBox(this, 190, 256);
    brechung = new TEdit(this, 118, 256);

    // Eigenfarbe to Transparenz, then the texture channel; the first channel stays hidden.
    for (int i = 0; i < 6; ++i)
        kanaele[i] = &arbeitsMaterial.kanal[i + 1];
    // The pointers lead into arbeitsMaterial, not into the caller's material. Assigning a whole
    // material to arbeitsMaterial, as below and in AusBibliothek, keeps them valid because the
    // object stays in place.
    kanaele[kKanalTexturing] = &arbeitsMaterial.textur;
    bibliothek = new TMaterialBibliothek;
    // Editing works on a copy; the caller's material is written only in Ok, so Cancel has nothing
    // to restore.
    if (material) arbeitsMaterial = *material;
}

TMaterialEditor::~TMaterialEditor() {
    // The constructor, or neueBibliothek later on, created the library with new, and the editor is
    // its owner.
    delete bibliothek;
}

// Without an application no message can be shown and the result is IDCANCEL. The discard and
// delete questions take that as a refusal, so nothing is lost unasked.
int TMaterialEditor::meldung(int titelId, int textId, int bildArt) {
    TApplication* app = GetApplicationObject();
    return app ? app->ExecDialog(new TMeldungDialog(this, titelId, textId, bildArt)) : IDCANCEL;
}

void TMaterialEditor::SetupWindow() {
    // The base class sets up the controls first; filling lists and setting buttons needs their
    // windows.
    TDialog::SetupWindow();
    ListenFuellen();
    Aktualisieren();
    // Without a library setting there is no file to read, and nothing to report.
    if (bibliothekGegeben)
        BibliothekLaden(bibliotheksName.c_str());
    else
        TitelSetzen();
    // Set last, so notifications that the controls send while they are being filled do not write
    // back into the material.
    bereit = 1;
}

// Shows the current channel's colour in the chooser; kanal must already be chosen, as it is used
// as an index. The chooser holds whole hundredths, so 0.333 appears as 33.
void TMaterialEditor::kanalZeigen() {
    const TVektor& f = kanaele[kanal]->farbe;
    farbwahl->SetFarbe(ZuWahl(f.a), ZuWahl(f.b), ZuWahl(f.c));
    // The colour just shown is not an edit. With the flag cleared, a change of channel leaves the
    // exact stored value alone.
    farbeGeaendert = 0;
}

// The mapping options belong to the texture channel, the shading buttons to the other channels,
// and the refraction index to the transparency channel alone. Call it after each change of kanal.
void TMaterialEditor::freigaben() {
    EnableWindow(optionen->HWindow, kanal == kKanalTexturing ? TRUE : FALSE);
    EnableWindow(gouraud->HWindow, kanal != kKanalTexturing ? TRUE : FALSE);
    EnableWindow(phong->HWindow, kanal != kKanalTexturing ? TRUE : FALSE);
    EnableWindow(brechung->HWindow, kanal == kKanalTransparent ? TRUE : FALSE);
}

void TMaterialEditor::Aktualisieren() {
    // Setting the boxes and buttons may notify the group handlers; while this flag is set they
    // return at once, so a half-filled dialog is not read back.
    imAufbau = 1;
    char text[64];
    crt_snprintf(text, sizeof text, "%.2f",
                 static_cast<double>(static_cast<float>(arbeitsMaterial.brechungszahl)));
    brechung->SetText(text);
    // Remembered so that BrechungszahlPruefen can tell an untouched field from an edited one. A
    // stored 1.517 shows as "1.52" and stays 1.517 as long as nobody types.
    brechungGezeigt = text;
    // -1 means that no channel has been chosen yet, and the third entry becomes the start. Later
    // calls, for instance after fetching a material, keep the user's channel.
    if (kanal == -1) {
        kanal = 2;
        for (int i = 0; i < kKanaele; ++i)
            Setze(kanalKnopf[i], i == kanal);
    }
    for (int i = 0; i < kKanaele; ++i) {
        Setze(aktiv[i], kanaele[i]->aktiv != 0);
        feld[i]->SetFarbe(kanaele[i]->farbe);
    }
    kanalZeigen();
    freigaben();
    // Any value other than 1 or 2 leaves both buttons as they are.
    if (arbeitsMaterial.schattierung == 1) {
        Setze(gouraud, true);
        Setze(phong, false);
    } else if (arbeitsMaterial.schattierung == 2) {
        Setze(phong, true);
        Setze(gouraud, false);
    }
    imAufbau = 0;
}

// Checks the index field and moves an accepted value into arbeitsMaterial; 0 means refused, after
// a message. Ok and InBibliothek must call it before they copy the material, as the field has no
// handler of its own.
int16_t TMaterialEditor::BrechungszahlPruefen() {
    char text[256] = "";
    brechung->GetText(text, sizeof text);
    // The text as shown is the stored index rounded to two places; untouched, it keeps the
    // stored value whole.
    if (brechungGezeigt == text) return 1;
    float wert = 0.0f;
    if (crt_sscanf(text, "%f", &wert) != 1) {
        meldung(kTxtFehler, kTxtFehlerhaft, MELDUNG_AUSRUFEZEICHEN);
        brechung->SetText("1.0");
        return 0;
    }
    // The number was read as a float, so "1.3" is stored as about 1.29999995, which still shows as
    // "1.30".
    const double zahl = wert;
    // 10 itself is accepted, 11 and 0 are not. Zero and negative values must stay out, because
    // they are no usable refraction index.
    if (zahl > 1e-5 && zahl <= 10.0) {
        arbeitsMaterial.brechungszahl = zahl;
        brechungGezeigt = text;
        return 1;
    }
    // The message names the range that is accepted.
    meldung(kTxtFehler, kTxtBrechungBereich, MELDUNG_AUSRUFEZEICHEN);
    // Only the field is reset; arbeitsMaterial keeps its former index. The next check reads this
    // "1.0" like typed text and then stores it.
    brechung->SetText("1.0");
    return 0;
}

// Takes over the state of all the boxes, since the group's message is not examined for the one
// that changed.
void TMaterialEditor::KanaeleGeaendert(RTMessage) {
    if (!bereit || imAufbau) return;
    for (int i = 0; i < kKanaele; ++i)
        kanaele[i]->aktiv = An(aktiv[i]) ? 1 : 0;
}

void TMaterialEditor::KanalGewechselt(RTMessage msg) {
    if (!bereit || imAufbau) return;
    // Only a colour the user changed goes back: an untouched one keeps its full precision.
    if (farbeGeaendert) FarbeGeaendert(msg);
    for (int i = 0; i < kKanaele; ++i)
        if (An(kanalKnopf[i])) {
            kanal = static_cast<int16_t>(i);
            break;
        }
    kanalZeigen();
    freigaben();
}

void TMaterialEditor::KopplungGeaendert(RTMessage) {
    if (!bereit || imAufbau) return;
    farbwahl->SetKopplung(An(fixiert) ? 1 : 0);
}

void TMaterialEditor::SchattierungGeaendert(RTMessage) {
    if (!bereit || imAufbau) return;
    // If neither button is set, the stored shading stays as it is.
    if (An(gouraud))
        arbeitsMaterial.schattierung = 1;
    else if (An(phong))
        arbeitsMaterial.schattierung = 2;
}

void TMaterialEditor::FarbeGeaendert(RTMessage) {
    // A negative kanal would index in front of the array, so nothing happens before a channel is
    // chosen.
    if (!bereit || kanal < 0) return;
    int r = 0, g = 0, b = 0;
    farbwahl->GetFarbe(r, g, b);
    // The chooser's hundredths become shares again: 33 gives 0.33. The pointer leads into
    // arbeitsMaterial, so the material changes at once and the swatch follows.
    kanaele[kanal]->farbe = TVektor(r / 100.0, g / 100.0, b / 100.0);
    feld[kanal]->SetFarbe(kanaele[kanal]->farbe);
    farbeGeaendert = 1;
}

void TMaterialEditor::FarbeZuruecksetzen(RTMessage) {
    farbwahl->Reset();
}

void TMaterialEditor::MappingOptionen(RTMessage) {
    // The dialog receives a pointer to the working material's mapping, and unset paths are passed
    // as null instead of as empty strings.
    MappingParameterAusfuehren(this, &arbeitsMaterial.texturMapping,
                               bitmapviewer.empty() ? nullptr : bitmapviewer.c_str(),
                               mappingPfad.empty() ? nullptr : mappingPfad.c_str(), 1);
}

void TMaterialEditor::BitmapWaehlen(RTMessage) {
    char pfad[MAXPATH] = "*.bmp";
    TApplication* app = GetApplicationObject();
    if (!app || app->ExecDialog(new TDateiDialog(this, SD_FILEOPEN, pfad)) != IDOK) return;
    AnsiToOem(pfad, pfad);
    // The chosen file is taken over only while the texture channel is current; in any other
    // channel the choice has no effect.
    if (kanal == kKanalTexturing) arbeitsMaterial.texturMapping.SetBitmapName(pfad);
}

void TMaterialEditor::PreViewKnopf(RTMessage) {
    PreView();
}

// Renders the preview scene with the edited material and starts the viewer. The scene is read from
// its file each time, so the material is put into a private copy. Returns 1 only when the picture
// was finished.
int16_t TMaterialEditor::PreView() {
    if (previewszene.empty()) {
        meldung(kTxtFehler, kTxtKeinePreviewszene, MELDUNG_STOP);
        return 0;
    }
    WarteCursorEin();
    int16_t ok = 0;
    auto* szene = new TSzene(previewszene.c_str(), ok);
    if (!ok) {
        // The wait cursor is switched off before the message, so the user does not answer it under
        // an hourglass.
        WarteCursorAus();
        meldung(kTxtFehler, kTxtDateizugriff, MELDUNG_STOP);
        delete szene;
        return 0;
    }

    // The material goes into every mesh of each body named "PREVIEW".
    const std::string ziel = Text(GetModule(), kTxtPreviewKoerper);
    for (TKoerper* k = szene->koerper; k; k = k->Naechster())
        if (auto* nk = dynamic_cast<TNetzKoerper*>(k); nk && ziel == k->GetName())
            for (TNetz* n = nk->netze; n; n = n->Naechstes())
                *n->material = arbeitsMaterial;

    auto* optionenSatz = new TRenderOptionen;
    optionenSatz->zurueckschreiben = 0;

    // The picture goes beside the scene; the previous one is kept as ".bak".
    char laufwerk[MAXDRIVE], verzeichnis[MAXDIR], name[MAXFILE], endung[MAXEXT];
    fnsplit(previewszene.c_str(), laufwerk, verzeichnis, name, endung);
    const std::string bak = Text(GetModule(), kTxtBakEndung, 5);
    const std::string bmp = Text(GetModule(), kTxtBmpEndung, 5);
    char bakPfad[MAXPATH], bmpPfad[MAXPATH];
    fnmerge(bakPfad, laufwerk, verzeichnis, name, bak.c_str());
    fnmerge(bmpPfad, laufwerk, verzeichnis, name, bmp.c_str());
    // The old backup has to go first, because renaming onto an existing file fails on Windows. On
    // the first run neither file exists; both calls then fail and their results are ignored.
    std::remove(bakPfad);
    crt_rename(bmpPfad, bakPfad);

    auto* job = new TRaytracer(Parent, szene, optionenSatz, 0, 0, bmpPfad,
                               mappingPfad.empty() ? nullptr : mappingPfad.c_str(), -1);
    int16_t fertig = 0;
    job->Vorbereiten(ok);
    // Rendering starts only after a successful preparation; otherwise fertig stays 0 and no
    // picture is shown.
    if (ok) {
        job->Zwischenschritt();
        job->BildBerechnen(ok, fertig);
    }
    // The job goes first, because it was given the scene and the options and must not outlive
    // them.
    delete job;
    delete optionenSatz;
    delete szene;

    MessageBeep(1);
    // Only a finished picture is shown: after a failure the file is missing or old.
    const int16_t gezeigt = ok && fertig ? 1 : 0;
    if (gezeigt) BitmapviewerStarten(this, bitmapviewer.c_str(), bmpPfad);
    WarteCursorAus();
    return gezeigt;
}

// Three steps in a fixed order: the typed index is checked and taken over, the discard question is
// put, and only then is the caller's material overwritten. If either of the first two refuses, the
// dialog stays open and the caller's material is untouched.
void TMaterialEditor::Ok(RTMessage msg) {
    if (!BrechungszahlPruefen()) return;
    if (!VerwerfenErlaubt()) return;
    if (material) *material = arbeitsMaterial;
    TDialog::Ok(msg);
}

void TMaterialEditor::Cancel(RTMessage msg) {
    // Changed library entries are never lost without the question Ok asks as well.
    if (!VerwerfenErlaubt()) return;
    TDialog::Cancel(msg);
}

// Returns the dialog's result, or 0 when there is no application. The material is changed only if
// the dialog was closed through Ok.
int MaterialEditorAusfuehren(TWindowsObject* eltern, TMaterial* material,
                             const char* bibliothekDatei, const char* previewszene,
                             const char* bitmapviewer, const char* mappingPfad) {
    TApplication* app = GetApplicationObject();
    if (!app) return 0;
    return app->ExecDialog(new TMaterialEditor(eltern, material, bibliothekDatei, previewszene,
                                               bitmapviewer, mappingPfad));
}

int MaterialEditorAusfuehren(TWindowsObject* eltern, TMaterial* material, const TEinstellungen* e) {
    // Without settings the editor opens with an empty library under the default name, and the
    // preview reports that no scene is set.
    if (!e) return MaterialEditorAusfuehren(eltern, material, nullptr, nullptr, nullptr, nullptr);
    return MaterialEditorAusfuehren(eltern, material, e->Materialbibliothek, e->Previewszene,
                                    e->Bitmapviewer, e->MappingbitmapsPfad);
}
