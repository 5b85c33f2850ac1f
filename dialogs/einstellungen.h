#pragma once
// The user settings in the profile section "Tessarund", which Velorin and Quastrel share: four
// file and directory settings and the views' display mode; the editor kind adds the marking
// mode. Read when the object is made, written back when it is deleted (unless write-back is
// off). Only keys whose value changed since they were read, or that were missing, are written,
// so that two programs running side by side do not undo each other's settings; an object that
// read nothing (the default one) writes nothing.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class TModule;

inline constexpr const char* kProfilSektion = "Tessarund";

// Display modes (command ids) and marking modes.
constexpr int16_t DARSTELLUNG_VOLLSTAENDIG = 175;
constexpr int16_t DARSTELLUNG_DRITTEL = 176;
constexpr int16_t DARSTELLUNG_UMGEBUNGSRAHMEN = 177;
constexpr int16_t DARSTELLUNG_PAINTER_WEISS = 199;
constexpr int16_t DARSTELLUNG_PAINTER_SCHATTIERT = 200;
constexpr int16_t MARKIERUNG_STANDARD = 171;
constexpr int16_t MARKIERUNG_PIVOT = 191;

class TEinstellungen {
public:
    // Paths unset, display mode 175, write-back on; the base of working copies.
    TEinstellungen();
    // Reads the five keys; the default material library comes from string 1235.
    explicit TEinstellungen(TModule* modul);
    virtual ~TEinstellungen();
    TEinstellungen(const TEinstellungen&) = delete;
    TEinstellungen& operator=(const TEinstellungen&) = delete;

    void SetSpeichern(int flag) { Speichern = static_cast<int16_t>(flag ? 1 : 0); }
    // Replaces one of the owned texts by a copy of text (at most 255 characters).
    static void SetzeText(char*& feld, const char* text);

    int16_t Speichern = 1;
    TModule* Modul = nullptr;
    char* Previewszene = nullptr;
    char* Materialbibliothek = nullptr;
    char* MappingbitmapsPfad = nullptr;
    char* Bitmapviewer = nullptr;
    int16_t Darstellungsmodus = DARSTELLUNG_VOLLSTAENDIG;

protected:
    // The key's value with its default; remembers what the profile held (none when missing).
    std::string lies(const char* schluessel, const char* vorgabe);
    // Writes the value unless the profile already held exactly it or the key was never read.
    // A null value is skipped.
    void schreibe(const char* schluessel, const char* wert);

private:
    std::map<std::string, std::optional<std::string>> gelesen_;
};

class TEditorEinstellungen : public TEinstellungen {
public:
    explicit TEditorEinstellungen(TModule* modul);
    ~TEditorEinstellungen() override;

    int16_t Markierungsweise = MARKIERUNG_STANDARD;
};
