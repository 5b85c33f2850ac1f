#pragma once
// Material libraries: named categories holding named materials, kept in ".ofb" files
// ("OFB 1.02"). The library has a cursor that selects a current category and a current
// material; entries are added, renamed and deleted by name with numeric result codes. Names
// compare without regard to the case of letters.

#include <cstdint>

#include "model/liste.h"
#include "model/material.h"

inline constexpr char kOfbMagic[9] = "OFB 1.02";

// Record tags of the library file.
inline constexpr int kTagKategorie = 1;
inline constexpr int kTagMaterial = 2;
inline constexpr int kTagBibliothekEnde = 3;

// Result codes of the name operations.
inline constexpr int16_t kBibOk = 1;
inline constexpr int16_t kBibNameVorhanden = 2;
inline constexpr int16_t kBibNameFehlt = 3;          // no entry has that name
inline constexpr int16_t kBibKeineKategorie = 4;     // add and delete a material
inline constexpr int16_t kBibKeineKategorieUmb = 5;  // rename a material
inline constexpr int16_t kBibKeineKategorieWahl = 6; // select a material
inline constexpr int16_t kBibKeinName = 7;
inline constexpr int16_t kBibNameZuLang = 8; // 256 bytes or more

inline constexpr int kBibNameMax = 255;

class TMaterialEintrag : public TListenKnoten {
public:
    char name[256] = "";
    TMaterial material;

    TMaterialEintrag* Naechster() const { return static_cast<TMaterialEintrag*>(nachfolger); }
};

class TMaterialKategorie : public TListenKnoten {
public:
    char name[256] = "";
    TMaterialEintrag* erstes = nullptr;

    TMaterialKategorie() = default;
    ~TMaterialKategorie() override; // deletes its materials

    TMaterialKategorie* Naechste() const { return static_cast<TMaterialKategorie*>(nachfolger); }
    // The material of that name, or nullptr.
    TMaterialEintrag* Finde(const char* n) const;
};

class TMaterialBibliothek;

class TBibliotheksCursor {
public:
    explicit TBibliotheksCursor(TMaterialBibliothek* b) : bibliothek(b) {}

    void ErsteKategorie();
    // 7 for no name; otherwise the category of that name becomes current: 1, or 3 (none).
    int16_t WaehleKategorie(const char* n);
    TMaterialKategorie* GetKategorie() const { return kategorie; }
    TMaterialEintrag* GetMaterial() const { return material; }
    void NaechsteKategorie();
    void ErstesMaterial();
    void NaechstesMaterial();
    // 7 for no name, 6 without a current category, else 1 or 3 (current material none).
    int16_t WaehleMaterial(const char* n);

    TMaterialBibliothek* bibliothek;
    TMaterialKategorie* kategorie = nullptr;
    TMaterialEintrag* material = nullptr;
};

class TMaterialBibliothek {
public:
    TMaterialKategorie* erste = nullptr;
    TBibliotheksCursor* cursor;

    TMaterialBibliothek();
    // Reads the library from a file (ReadBibliothek); ok = 1 when the whole file was read.
    TMaterialBibliothek(const char* pfad, int16_t& ok);
    ~TMaterialBibliothek();
    TMaterialBibliothek(const TMaterialBibliothek&) = delete;
    TMaterialBibliothek& operator=(const TMaterialBibliothek&) = delete;

    // Replaces the contents by the library of an ".ofb" file; ok = 1 when it was read to its
    // end tag and closed. A damaged file (short record, unknown tag, name of 256 bytes or more,
    // a name twice on one level, a material before any category) gives ok = 0 and leaves what
    // was read before the fault; LadeFehler says why. The cursor selects nothing afterwards.
    void ReadBibliothek(const char* pfad, int16_t& ok);
    // 1 after the end tag was written and the file renamed over the target (a failed save
    // leaves the old file as it was).
    int16_t WriteBibliothek(const char* pfad) const;
    // The same, and once the new file is complete the old one is kept under the name
    // sicherung (an older file of that name is replaced).
    int16_t WriteBibliothek(const char* pfad, const char* sicherung) const;

    // Categories: 1, 2 (exists), 3 (no such name), 7 (no name), 8 (name too long). A rename
    // refuses a name another category already has with 2.
    int16_t AddKategorie(const char* n);
    int16_t RenameKategorie(const char* alt, const char* neu);
    int16_t DeleteKategorie(const char* n);
    // Materials in the cursor's current category: 1, 2, 3, 4/5 (no current category), 7, 8.
    int16_t AddMaterial(const char* n);
    int16_t RenameMaterial(const char* alt, const char* neu);
    int16_t DeleteMaterial(const char* n);

    int16_t IstLeer() const { return erste == nullptr; }
    TBibliotheksCursor* GetCursor() const { return cursor; }
    TMaterialKategorie* FindeKategorie(const char* n) const;
    // Deletes every category.
    void Leeren();

    const char* LadeFehler() const { return ladeFehler_; }

private:
    char ladeFehler_[96] = "";
};

// The name comparison of the libraries: letters without regard to case, otherwise by the
// characters' codes (<0, 0, >0).
int VergleicheNamen(const char* a, const char* b);
