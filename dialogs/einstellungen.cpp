// Reading and writing the settings.
#include "dialogs/einstellungen.h"

#include <cstdio>
#include <cstring>

#include "dialogs/dialog_hilfen.h"
#include "platform/owl/application.h"

namespace {

// Stands for a missing key: a value no profile line can hold.
constexpr const char* kFehlt = "\x01\x02";

// Takes a long so that the check comes before the narrowing to int16_t: 65711 is refused here,
// though its low 16 bits are 175.
bool gueltigerModus(long modus) {
    return modus == DARSTELLUNG_VOLLSTAENDIG || modus == DARSTELLUNG_DRITTEL ||
           modus == DARSTELLUNG_UMGEBUNGSRAHMEN || modus == DARSTELLUNG_PAINTER_WEISS ||
           modus == DARSTELLUNG_PAINTER_SCHATTIERT;
}

} // namespace

TEinstellungen::TEinstellungen() = default;

TEinstellungen::TEinstellungen(TModule* modul) : Modul(modul) {
    SetzeText(Previewszene, lies("Previewszene", "preview.szn").c_str());
    char bibliothek[kTextMax + 1];
    LoadString(modul ? modul->hInstance : 0, 1235, bibliothek, sizeof bibliothek);
    SetzeText(Materialbibliothek, lies("StandardMaterialbibliothek", bibliothek).c_str());
    SetzeText(MappingbitmapsPfad, lies("MappingbitmapsPfad", "\\").c_str());
    SetzeText(Bitmapviewer, lies("Bitmapviewer", "dolbana.exe").c_str());

    // A decimal number that is one of the five modes; anything else is the full display.
    std::string modus = lies("Cameramode", "175");
    char* ende = nullptr;
    long zahl = std::strtol(modus.c_str(), &ende, 10);
    // ende still at the start means that no digits were read. Both "kein" and "178" therefore give
    // 175.
    Darstellungsmodus = (ende != modus.c_str() && gueltigerModus(zahl)) ? static_cast<int16_t>(zahl)
                                                                        : DARSTELLUNG_VOLLSTAENDIG;
}

TEinstellungen::~TEinstellungen() {
    // A corrected value also counts as changed: "178" was read, the mode became 175, so "175" is
    // written.
    if (Speichern) {
        schreibe("Previewszene", Previewszene);
        schreibe("StandardMaterialbibliothek", Materialbibliothek);
        schreibe("MappingbitmapsPfad", MappingbitmapsPfad);
        schreibe("Bitmapviewer", Bitmapviewer);
        char modus[16];
        std::snprintf(modus, sizeof modus, "%d", Darstellungsmodus);
        schreibe("Cameramode", modus);
    }
    delete[] Previewszene;
    delete[] Materialbibliothek;
    delete[] MappingbitmapsPfad;
    delete[] Bitmapviewer;
}

void TEinstellungen::SetzeText(char*& feld, const char* text) {
    // Copied before the old text is freed, so text may point into feld itself.
    char* neu = KopiereText(text, kTextMax);
    delete[] feld;
    feld = neu;
}

std::string TEinstellungen::lies(const char* schluessel, const char* vorgabe) {
    char puffer[kTextMax + 1];
    GetProfileString(kProfilSektion, schluessel, kFehlt, puffer, sizeof puffer);
    if (std::strcmp(puffer, kFehlt) == 0) {
        // An entry without a value means "looked up and missing", which lets schreibe store the
        // default later. No entry at all means "never read" and blocks writing.
        gelesen_[schluessel] = std::nullopt;
        return vorgabe ? vorgabe : "";
    }
    gelesen_[schluessel] = std::string(puffer);
    return puffer;
}

void TEinstellungen::schreibe(const char* schluessel, const char* wert) {
    // A null value would make WriteProfileString delete the key.
    if (!wert) return;
    // A key this object never read is not its to write (the default object reads nothing).
    auto it = gelesen_.find(schluessel);
    if (it == gelesen_.end() || (it->second && *it->second == wert)) return;
    WriteProfileString(kProfilSektion, schluessel, wert);
}

TEditorEinstellungen::TEditorEinstellungen(TModule* modul) : TEinstellungen(modul) {
    // The comparison is exact, so "pivot" gives the standard mode.
    Markierungsweise =
        lies("Markierungsweise", "Standard") == "Pivot" ? MARKIERUNG_PIVOT : MARKIERUNG_STANDARD;
}

// Runs before the base destructor, while the record of read values that schreibe needs still
// exists. The base's check of Speichern covers only its own keys, hence the one here. A mode that
// is neither of the two leaves the key as it is.
TEditorEinstellungen::~TEditorEinstellungen() {
    if (!Speichern) return;
    if (Markierungsweise == MARKIERUNG_PIVOT)
        schreibe("Markierungsweise", "Pivot");
    else if (Markierungsweise == MARKIERUNG_STANDARD)
        schreibe("Markierungsweise", "Standard");
}
