/*
 * Keeps a library as linked lists on two levels: categories own materials, and the cursor points
 * at one of each without owning them. Loading empties the library, then appends entries in file
 * order while it checks names and duplicates; adding by name puts an entry at its sorted place
 * instead. Material operations work in the cursor's category, so a category has to be selected
 * before them. Name searches and sorting go through VergleicheNamen. Saving walks the same two
 * levels and writes a tag before each entry.
 */
#include "model/materialbibliothek.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "model/binaerdatei.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/save_file.h"

namespace {

// 7 for no name, 8 for a name that does not fit, else 1.
int16_t PruefeName(const char* n) {
    if (!n || !*n) return kBibKeinName;
    // The limit leaves room for the closing zero in the 256-byte name fields: 255 bytes pass, 256
    // give 8. The strcpy calls below rely on this check having run first.
    if (std::strlen(n) > kBibNameMax) return kBibNameZuLang;
    return kBibOk;
}

template <class T> T* FindeIn(T* erster, const char* n) {
    for (T* e = erster; e; e = static_cast<T*>(e->nachfolger))
        if (VergleicheNamen(e->name, n) == 0) return e;
    return nullptr;
}

// Inserts before the first entry whose name sorts after the new one, or at the end.
template <class T> void SortiertEinfuegen(T*& erster, T* neu) {
    // The head is passed by reference, as a new first entry changes it. With Erde and Holz in the
    // list, Glas stops the loop at Holz with vorher at Erde and goes between them.
    T* vorher = nullptr;
    T* e = erster;
    while (e && VergleicheNamen(e->name, neu->name) <= 0) {
        vorher = e;
        e = static_cast<T*>(e->nachfolger);
    }
    neu->vorgaenger = vorher;
    neu->nachfolger = e;
    if (e) e->vorgaenger = neu;
    if (vorher)
        vorher->nachfolger = neu;
    else
        erster = neu;
}

template <class T> void HintenAnhaengen(T*& erster, T*& letzter, T* neu) {
    // The new entry's nachfolger isn't set here, so it must come in empty. A null letzter means
    // the list has no entry yet and the new one becomes its head.
    neu->vorgaenger = letzter;
    if (letzter)
        letzter->nachfolger = neu;
    else
        erster = neu;
    letzter = neu;
}

// Renames an entry of one level unless another entry there has the new name.
template <class T> int16_t Umbenennen(T* erster, const char* alt, const char* neu) {
    if (const int16_t r = PruefeName(neu); r != kBibOk) return r;
    T* e = FindeIn(erster, alt);
    if (!e) return kBibNameFehlt;
    // Finding the entry itself under the new name is allowed, so holz can become Holz. Only the
    // text changes; the entry keeps its place, even if the list is then out of name order.
    T* andere = FindeIn(erster, neu);
    if (andere && andere != e) return kBibNameVorhanden;
    std::strcpy(e->name, neu);
    return kBibOk;
}

// A name of a library file: its small-integer length and its characters, no zero among them.
template <size_t N> int16_t LeseName(FILE* datei, char (&name)[N]) {
    return LeseNamenText(datei, name, N, kBibNameMax, true);
}

int16_t SchreibeName(FILE* datei, const char* name) {
    return SchreibeNamenText(datei, name, kBibNameMax);
}

} // namespace

int VergleicheNamen(const char* a, const char* b) {
    return lstrcmpi(a, b);
}

// Category

TMaterialKategorie::~TMaterialKategorie() {
    while (erstes) {
        TMaterialEintrag* n = erstes->Naechster();
        delete erstes;
        erstes = n;
    }
}

TMaterialEintrag* TMaterialKategorie::Finde(const char* n) const {
    return n ? FindeIn(erstes, n) : nullptr;
}

// Cursor

void TBibliotheksCursor::ErsteKategorie() {
    kategorie = bibliothek->erste;
}

int16_t TBibliotheksCursor::WaehleKategorie(const char* n) {
    if (!n || !*n) return kBibKeinName;
    // An unknown name clears the current category, while an empty one has returned above and left
    // it alone.
    kategorie = bibliothek->FindeKategorie(n);
    return kategorie ? kBibOk : kBibNameFehlt;
}

void TBibliotheksCursor::NaechsteKategorie() {
    if (kategorie) kategorie = kategorie->Naechste();
}

void TBibliotheksCursor::ErstesMaterial() {
    material = kategorie ? kategorie->erstes : nullptr;
}

void TBibliotheksCursor::NaechstesMaterial() {
    if (material) material = material->Naechster();
}

int16_t TBibliotheksCursor::WaehleMaterial(const char* n) {
    if (!n || !*n) return kBibKeinName;
    if (!kategorie) {
        material = nullptr;
        return kBibKeineKategorieWahl;
    }
    material = kategorie->Finde(n);
    return material ? kBibOk : kBibNameFehlt;
}

// Library

TMaterialBibliothek::TMaterialBibliothek() : cursor(new TBibliotheksCursor(this)) {}

TMaterialBibliothek::TMaterialBibliothek(const char* pfad, int16_t& ok) : TMaterialBibliothek() {
    ReadBibliothek(pfad, ok);
}

TMaterialBibliothek::~TMaterialBibliothek() {
    Leeren();
    delete cursor;
}

void TMaterialBibliothek::Leeren() {
    while (erste) {
        TMaterialKategorie* n = erste->Naechste();
        delete erste;
        erste = n;
    }
    cursor->kategorie = nullptr;
    cursor->material = nullptr;
}

TMaterialKategorie* TMaterialBibliothek::FindeKategorie(const char* n) const {
    return n ? FindeIn(erste, n) : nullptr;
}

void TMaterialBibliothek::ReadBibliothek(const char* pfad, int16_t& ok) {
    ok = 0;
    // The old contents go before the file is opened, so even a missing file leaves an empty
    // library. ok stays 0 until the end, which makes each early return a failure.
    Leeren();
    ladeFehler_[0] = '\0';
    auto fehler = [&](FILE* datei, const char* text) {
        if (datei) std::fclose(datei);
        std::snprintf(ladeFehler_, sizeof ladeFehler_, "%s", text);
    };

    FILE* datei = pfad ? std::fopen(pfad, "rb") : nullptr;
    if (!datei) return fehler(nullptr, "Die Datei kann nicht geöffnet werden.");
    char magic[8];
    if (std::fread(magic, 1, 8, datei) != 8 || std::memcmp(magic, kOfbMagic, 8) != 0)
        return fehler(datei, "Keine Materialbibliothek.");

    TMaterialKategorie* letzte = nullptr;
    TMaterialEintrag* letztes = nullptr;
    for (;;) {
        const int tag = LeseKleineZahl(datei);
        if (tag == kTagBibliothekEnde) break;
        if (tag == kTagKategorie) {
            // The new entry is linked in only after its checks, so a fault deletes just this one
            // and leaves the earlier entries in place.
            auto* k = new TMaterialKategorie;
            if (!LeseName(datei, k->name)) {
                delete k;
                return fehler(datei, "Ein Kategoriename ist beschädigt.");
            }
            if (!k->name[0]) {
                delete k;
                return fehler(datei, "Eine Kategorie hat keinen Namen.");
            }
            if (FindeKategorie(k->name)) {
                delete k;
                return fehler(datei, "Eine Kategorie steht zweimal in der Bibliothek.");
            }
            HintenAnhaengen(erste, letzte, k);
            // The next material starts the list of the new category; without the reset it would be
            // chained behind the last material of the previous one.
            letztes = nullptr;
        } else if (tag == kTagMaterial && letzte) {
            auto* m = new TMaterialEintrag;
            if (!LeseName(datei, m->name) || !m->material.Read(datei)) {
                delete m;
                return fehler(datei, "Ein Material ist beschädigt.");
            }
            if (!m->name[0]) {
                delete m;
                return fehler(datei, "Ein Material hat keinen Namen.");
            }
            if (letzte->Finde(m->name)) {
                delete m;
                return fehler(datei, "Ein Material steht zweimal in einer Kategorie.");
            }
            HintenAnhaengen(letzte->erstes, letztes, m);
        } else {
            return fehler(datei, "Die Materialbibliothek ist beschädigt.");
        }
    }
    // The stream is gone after fclose even when that fails, so fehler gets nullptr and doesn't
    // close it twice.
    if (std::fclose(datei) != 0) return fehler(nullptr, "Die Datei kann nicht gelesen werden.");
    ok = 1;
}

int16_t TMaterialBibliothek::WriteBibliothek(const char* pfad) const {
    return WriteBibliothek(pfad, nullptr);
}

int16_t TMaterialBibliothek::WriteBibliothek(const char* pfad, const char* sicherung) const {
    SaveFileOptions optionen;
    optionen.backup = sicherung;
    return SaveFileReplacing(
        pfad,
        [this](FILE* datei) {
            // The first failed write ends both loops through ok and makes the callback return
            // false. No counts are stored: a material belongs to the last category tag before it,
            // so each category's materials must follow it directly.
            bool ok = std::fwrite(kOfbMagic, 1, 8, datei) == 8;
            for (const TMaterialKategorie* k = erste; ok && k; k = k->Naechste()) {
                ok = SchreibeKleineZahl(datei, kTagKategorie) && SchreibeName(datei, k->name);
                for (const TMaterialEintrag* m = k->erstes; ok && m; m = m->Naechster())
                    ok = SchreibeKleineZahl(datei, kTagMaterial) && SchreibeName(datei, m->name) &&
                         m->material.Write(datei);
            }
            return ok && SchreibeKleineZahl(datei, kTagBibliothekEnde);
        },
        optionen);
}

int16_t TMaterialBibliothek::AddKategorie(const char* n) {
    // The new category doesn't become current; WaehleKategorie has to select it before AddMaterial
    // can fill it.
    if (const int16_t r = PruefeName(n); r != kBibOk) return r;
    if (FindeKategorie(n)) return kBibNameVorhanden;
    auto* k = new TMaterialKategorie;
    std::strcpy(k->name, n);
    SortiertEinfuegen(erste, k);
    return kBibOk;
}

int16_t TMaterialBibliothek::RenameKategorie(const char* alt, const char* neu) {
    return Umbenennen(erste, alt, neu);
}

int16_t TMaterialBibliothek::DeleteKategorie(const char* n) {
    TMaterialKategorie* k = FindeKategorie(n);
    if (!k) return kBibNameFehlt;
    Ausketten(erste, k);
    if (cursor->kategorie == k) {
        cursor->kategorie = nullptr;
        cursor->material = nullptr;
    }
    delete k;
    return kBibOk;
}

int16_t TMaterialBibliothek::AddMaterial(const char* n) {
    TMaterialKategorie* k = cursor->kategorie;
    // The missing category is reported before a fault of the name, so a bad name without a
    // category gives 4 and not 7 or 8.
    if (!k) return kBibKeineKategorie;
    if (const int16_t r = PruefeName(n); r != kBibOk) return r;
    if (k->Finde(n)) return kBibNameVorhanden;
    auto* m = new TMaterialEintrag;
    std::strcpy(m->name, n);
    SortiertEinfuegen(k->erstes, m);
    return kBibOk;
}

int16_t TMaterialBibliothek::RenameMaterial(const char* alt, const char* neu) {
    TMaterialKategorie* k = cursor->kategorie;
    if (!k) return kBibKeineKategorieUmb;
    return Umbenennen(k->erstes, alt, neu);
}

int16_t TMaterialBibliothek::DeleteMaterial(const char* n) {
    TMaterialKategorie* k = cursor->kategorie;
    if (!k) return kBibKeineKategorie;
    // No PruefeName here, as nothing gets copied: null, or a name no entry has, gives 3.
    TMaterialEintrag* m = k->Finde(n);
    if (!m) return kBibNameFehlt;
    Ausketten(k->erstes, m);
    if (cursor->material == m) cursor->material = nullptr;
    delete m;
    return kBibOk;
}
