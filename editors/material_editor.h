#pragma once
// The material editor "MATERIALEDITOR": the colour channels of one mesh's material with the
// RGB chooser, shading, refraction index, the texture mapping's parameters and a ray-traced
// preview shown in the bitmap viewer. Its right half and its menu manage a material library
// (an ".ofb" file) from which materials are fetched and into which the edited one is stored.
// The editor works on a copy and writes the caller's material back on Ok only.

#include <cstdint>
#include <string>

#include "model/material.h"
#include "model/vektor.h"
#include "platform/owl/owl.h"

class TEinstellungen;
class TFarbwahl;
class TMaterialBibliothek;

// A colour swatch in the place of a dialog control: its whole rectangle in the colour.
class TFarbfeld : public TControl {
public:
    TFarbfeld(TWindowsObject* parent, int controlId, TModule* module = nullptr);
    void SetFarbe(const TVektor& f);
    const TVektor& GetFarbe() const { return farbe; }

    // Takes the place, size and id of the template control.
    BOOL Create() override;
    BOOL Register() override { return TWindowsObject::Register(); }
    LPCSTR GetClassName() override { return "TFarbfeld"; }
    void WMCreate(RTMessage msg) override { TWindow::WMCreate(msg); }
    void WMPaint(RTMessage msg) override { TWindow::WMPaint(msg); }
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    TVektor farbe{0.0, 0.0, 0.0};
};

class TMaterialEditor : public TDialog {
public:
    static constexpr int kKanaele = 7;

    // Null or empty strings stand for settings that are not given; an empty library name
    // becomes "noname.ofb".
    TMaterialEditor(TWindowsObject* parent, TMaterial* material, const char* bibliothekDatei,
                    const char* previewszene, const char* bitmapviewer, const char* mappingPfad,
                    TModule* module = nullptr);
    ~TMaterialEditor() override;

    void SetupWindow() override;
    void Ok(RTMessage msg) override;
    void Cancel(RTMessage msg) override;

    // Shows the working copy in the controls.
    void Aktualisieren();
    // 1 when the text of edit 118 is an accepted refraction index (then stored).
    int16_t BrechungszahlPruefen();

    void KanaeleGeaendert(RTMessage msg);
    void KanalGewechselt(RTMessage msg);
    void KopplungGeaendert(RTMessage msg);
    void SchattierungGeaendert(RTMessage msg);
    void MappingGruppe(RTMessage) {}
    void FarbeGeaendert(RTMessage msg);
    void FarbeZuruecksetzen(RTMessage msg);
    void MappingOptionen(RTMessage msg);
    void BitmapWaehlen(RTMessage msg);
    void PreViewKnopf(RTMessage msg);
    // Renders the preview scene with the working copy; 1 when a picture was finished (the
    // viewer is then started on it).
    int16_t PreView();

    // The library panel.
    void TitelSetzen();
    void ListenFuellen();
    void BibliothekLaden(const char* name);
    // The discard question: 1 when the library may be replaced (or closed).
    int16_t VerwerfenErlaubt();
    void KategorieGewaehlt(RTMessage msg);
    void MaterialGewaehlt(RTMessage msg);
    void AusBibliothek(RTMessage msg);
    void InBibliothek(RTMessage msg);
    void KategorieNeu(RTMessage msg);
    void KategorieUmbenennen(RTMessage msg);
    void KategorieLoeschen(RTMessage msg);
    void MaterialNeu(RTMessage msg);
    void MaterialUmbenennen(RTMessage msg);
    void MaterialLoeschen(RTMessage msg);
    void CmNeu(RTMessage msg);
    void CmLaden(RTMessage msg);
    void CmSpeichern(RTMessage msg);
    void CmSpeichernAls(RTMessage msg);
    // Writes the library to bibliotheksName, the old file kept as ".bak"; 1 on success.
    int16_t Speichern();

    TMaterial* material;
    TMaterial arbeitsMaterial;
    int16_t kanal = -1;
    TFarbKanal* kanaele[kKanaele];
    TMaterialBibliothek* bibliothek;
    int16_t bibliothekGeaendert = 0;
    std::string bibliotheksName;
    bool bibliothekGegeben = false; // the constructor got a library name
    std::string previewszene;       // empty: none given
    std::string bitmapviewer;
    std::string mappingPfad;
    int16_t bereit = 0;
    int16_t imAufbau = 0;
    // The text edit 118 got from Aktualisieren or the last accepted check.
    std::string brechungGezeigt;
    // The user moved the chooser since it last showed a channel.
    int16_t farbeGeaendert = 0;

    TGroupBox* gruppeAktiv;
    TGroupBox* gruppeKanal;
    TGroupBox* gruppeKopplung;
    TGroupBox* gruppeSchattierung;
    TGroupBox* gruppeMapping;
    TFarbfeld* feld[kKanaele];
    TCheckBox* aktiv[kKanaele];
    TRadioButton* kanalKnopf[kKanaele];
    TFarbwahl* farbwahl;
    TCheckBox* fixiert;
    TRadioButton* gouraud;
    TRadioButton* phong;
    TButton* optionen;
    TComboBox* kategorien;
    TComboBox* materialien;
    TEdit* brechung;

    DECLARE_RESPONSE_TABLE(TMaterialEditor);

private:
    int meldung(int titelId, int textId, int bildArt);
    void kanalZeigen();
    void freigaben();
    // Text input on EINGABE1; false unless Ok with a non-empty answer (empty: message 1486).
    bool frageName(int titelId, int frageId, char* puffer);
    void neueBibliothek();
};

// Runs the editor modally over eltern on the material, with the library, preview scene,
// bitmap viewer and mapping-bitmap settings. The editor's end code (1 Ok, 2 Cancel).
int MaterialEditorAusfuehren(TWindowsObject* eltern, TMaterial* material,
                             const char* bibliothekDatei, const char* previewszene,
                             const char* bitmapviewer, const char* mappingPfad);
// The mesh editor's command 147: the editor on the material with the settings'
// "StandardMaterialbibliothek", "Previewszene", "Bitmapviewer" and "MappingbitmapsPfad"
// (none given without settings).
int MaterialEditorAusfuehren(TWindowsObject* eltern, TMaterial* material,
                             const TEinstellungen* einstellungen);
