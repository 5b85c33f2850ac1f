/*
 * Owns the objects of a scene and moves them to and from scene files. Bodies and lights hang in
 * two linked lists, while camera and world are members; one running number goes over bodies,
 * lights and finally the camera, and the parent table of the file is built on it. Loading
 * therefore has to append objects in file order before the table can be resolved. The readers stop
 * at the first bad part, note the reason through Fehler and leave what was already attached to the
 * destructor.
 */
#include "model/szene.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/binaerdatei.h"
#include "model/dienste.h"
#include "model/material.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/script_datei.h"
#include "platform/kernel/crt.h"
#include "platform/kernel/save_file.h"

void (*octreeLoescher)(TOctree*) = nullptr;
TNetzKoerper* (*altKugelFabrik)() = nullptr;

namespace {

// Returning 0 counts as Cancel, so FrageName gives up until a real dialog is installed.
int16_t KeineEingabe(TWindowsObject*, int, int, char*, int) {
    return 0;
}

// Profile key of the air refraction index.
constexpr char kBrechungsSchluessel[] = "WorldRefractionConstant";

constexpr int kTxtKoerperbezeichnung = 1082;
constexpr int kTxtKoerperbezeichnungFrage = 1083;
constexpr int kTxtLeereEingabe = 1486;
constexpr int kTxtBezeichnungVergeben = 1488;

// Kinds of the entries of a scene file.
constexpr int kDateiTypNetzKoerper = 4;
constexpr int kDateiTypLicht = 6;
constexpr int kDateiTypWelt = 5;
constexpr int kDateiTypAltKugel = 1;

} // namespace

int16_t (*modellTextEingabe)(TWindowsObject*, int, int, char*, int) = KeineEingabe;

// ---- Construction ----------------------------------------------------------------------------

void TSzene::Init() {
    // Overwrites the list heads without freeing anything, so it may run only while a scene is
    // being constructed. The constructors that load a file do not call it and rely on the member
    // initialisers instead.
    applikation = nullptr;
    aktuellesBild = 0;
    std::strcpy(name, "NoName");
    koerper = nullptr;
    auto* licht = new TLichtquelle(90.0, 90.0, 90.0, 1.0, 1.0, 1.0);
    licht->an = 1;
    lichter = licht;
    ambient = TVektor(0.25, 0.25, 0.25);
    bildAnzahl = 15;
    sortModus = 1;
    octree = nullptr;
    scriptWindow = nullptr;
}

TSzene::TSzene() {
    Init();
}

TSzene::TSzene(TApplication* app) {
    Init();
    applikation = app;
    SetName(modellText(kTxtWelt));
    kamera.SetName(modellText(kTxtKamera));

    char wert[64];
    modellProfilLesen(kBrechungsSchluessel, "1.0", wert, sizeof(wert));
    // If the profile text is not a number, brechungsindex keeps the value it was constructed with.
    float f = 0.0f;
    if (crt_sscanf(wert, "%f", &f) == 1) brechungsindex.Set(f);

    for (TKoerper* l = lichter; l; l = l->Naechster())
        EindeutigerName(l, modellText(kTxtLichtquelle));
}

TSzene::TSzene(const char* pfad, int16_t& ok) {
    // Both lists start empty; a loaded scene has no application.
    lichter = nullptr;
    ok = 0;
    // A null path is reported like a file that cannot be opened.
    FILE* datei = pfad ? std::fopen(pfad, "rb") : nullptr;
    if (!datei) {
        Fehler("Die Datei kann nicht geöffnet werden.");
        return;
    }
    ok = LeseSzene(datei);
    // The stream is closed in either case, but a failed close is reported only after a successful
    // load; otherwise it would replace the message that explains the read error.
    if (std::fclose(datei) != 0 && ok) ok = Fehler("Die Datei kann nicht geschlossen werden.");
}

TSzene::TSzene(FILE* datei, int16_t& ok) {
    lichter = nullptr;
    ok = datei ? LeseSzene(datei) : Fehler("Die Datei kann nicht geöffnet werden.");
}

TSzene::~TSzene() {
    // Scenes loaded from a file have no application and therefore leave the profile alone.
    if (applikation) {
        char wert[64];
        crt_snprintf(wert, sizeof(wert), "%f", brechungsindex.Get());
        modellProfilSchreiben(kBrechungsSchluessel, wert);
    }
    if (octree && octreeLoescher) octreeLoescher(octree);
    octree = nullptr;
    // Each object is unlinked before it is deleted, so the loop never follows a link of a freed
    // object. Camera and world are members and go with the scene.
    while (koerper) {
        TKoerper* k = koerper;
        Ausketten(koerper, k);
        delete k;
    }
    while (lichter) {
        TKoerper* l = lichter;
        Ausketten(lichter, l);
        delete l;
    }
}

void TSzene::SetName(const char* n) {
    if (!n) n = "";
    // strncpy writes no terminator when the source fills the space, hence the explicit one; longer
    // names are cut to 255 bytes.
    std::strncpy(name, n, sizeof(name) - 1);
    name[sizeof(name) - 1] = '\0';
}

// ---- Objects ---------------------------------------------------------------------------------

void TSzene::AddKoerper(TKoerper* k) {
    // The scene takes ownership. The new body becomes number 1 and shifts the number of every
    // other object up by one.
    if (k) VorneEinfuegen(koerper, k);
}

// Used by both readers, because inserting at the front would reverse the file order and make the
// parent table point at the wrong bodies. k must not be null.
void TSzene::AddKoerperHinten(TKoerper* k) {
    auto* letzter = static_cast<TKoerper*>(LetzterKnoten(koerper));
    k->vorgaenger = letzter;
    k->nachfolger = nullptr;
    if (letzter)
        letzter->nachfolger = k;
    else
        koerper = k;
}

// Appending keeps the numbers of bodies and earlier lights; only the camera moves up by one.
void TSzene::AddLicht(TKoerper* l) {
    if (!l) return;
    auto* letzter = static_cast<TKoerper*>(LetzterKnoten(lichter));
    l->vorgaenger = letzter;
    l->nachfolger = nullptr;
    if (letzter)
        letzter->nachfolger = l;
    else
        lichter = l;
}

// k is only compared until it is found in the body list, so a light, the camera or a body of
// another scene is neither unlinked nor deleted.
void TSzene::EntferneKoerper(TKoerper* k) {
    if (!k) return;
    for (TKoerper* o = koerper; o; o = o->Naechster()) {
        if (o == k) {
            Ausketten(koerper, k);
            delete k;
            return;
        }
    }
}

TKoerper* TSzene::FindeKoerper(const char* n) const {
    if (!n) return nullptr;
    for (TKoerper* o = koerper; o; o = o->Naechster())
        if (std::strcmp(o->name, n) == 0) return o;
    return nullptr;
}

// With equal names a body wins over a light and a light over the camera. The world is not
// searched.
TKoerper* TSzene::FindeObjekt(const char* n) const {
    if (!n) return nullptr;
    if (TKoerper* k = FindeKoerper(n)) return k;
    for (TKoerper* o = lichter; o; o = o->Naechster())
        if (std::strcmp(o->name, n) == 0) return o;
    if (std::strcmp(kamera.name, n) == 0) return const_cast<TKamera*>(&kamera);
    return nullptr;
}

// The counter runs on from one list into the next: with two bodies and one light, 3 is the light,
// 4 the camera and 5 gives nullptr.
TKoerper* TSzene::GetObjekt(int n) {
    if (n < 1) return nullptr;
    int i = 1;
    for (TKoerper* o = koerper; o; o = o->Naechster(), ++i)
        if (i == n) return o;
    for (TKoerper* o = lichter; o; o = o->Naechster(), ++i)
        if (i == n) return o;
    return i == n ? &kamera : nullptr;
}

// Must walk in the same order as GetObjekt, so that each number leads back to its object.
int TSzene::NummerVon(const TKoerper* gesucht) {
    int i = 1;
    for (TKoerper* o = koerper; o; o = o->Naechster(), ++i)
        if (o == gesucht) return i;
    for (TKoerper* o = lichter; o; o = o->Naechster(), ++i)
        if (o == gesucht) return i;
    return gesucht == &kamera ? i : 0;
}

int TSzene::AnzahlKoerper() const {
    int n = 0;
    for (TKoerper* o = koerper; o; o = o->Naechster())
        ++n;
    return n;
}

int TSzene::AnzahlLichter() const {
    int n = 0;
    for (TKoerper* o = lichter; o; o = o->Naechster())
        ++n;
    return n;
}

int16_t TSzene::AnzahlObjekte() const {
    // The extra one is the camera; the world does not count as an object here.
    return static_cast<int16_t>(AnzahlKoerper() + AnzahlLichter() + 1);
}

// ---- Names -----------------------------------------------------------------------------------

int16_t TSzene::NameVergeben(const char* n, const TKoerper* ausser) const {
    // Passing the object itself as ausser lets it keep its present name. The name of the world is
    // not compared.
    for (TKoerper* o = koerper; o; o = o->Naechster())
        if (o != ausser && std::strcmp(o->name, n) == 0) return 1;
    for (TKoerper* o = lichter; o; o = o->Naechster())
        if (o != ausser && std::strcmp(o->name, n) == 0) return 1;
    return &kamera != ausser && std::strcmp(kamera.name, n) == 0;
}

void TSzene::EindeutigerName(TKoerper* o, const char* basis) {
    if (!o) return;
    // The base may be the object's own name; keep room for " 32767" inside the name field.
    char b[256];
    // 249 bytes, a blank, five digits and the terminator make exactly 256.
    std::strncpy(b, basis ? basis : "", 249);
    b[249] = '\0';
    // The names taken, gathered once (old scene files name every object on loading).
    std::unordered_set<std::string> vergeben;
    // The object's own name is left out, so it cannot block a candidate. The world can be named
    // here as well, although it belongs to neither list.
    for (TKoerper* k = koerper; k; k = k->Naechster())
        if (k != o) vergeben.insert(k->name);
    for (TKoerper* k = lichter; k; k = k->Naechster())
        if (k != o) vergeben.insert(k->name);
    if (&kamera != o) vergeben.insert(kamera.name);
    char kandidat[256] = "";
    // With "Kugel 1" and "Kugel 2" taken, the base "Kugel" gives "Kugel 3". A number is appended
    // even when the base itself is free, so "Kugel 1" as base becomes "Kugel 1 1".
    for (int n = 1; n <= 32767; ++n) {
        crt_snprintf(kandidat, sizeof(kandidat), "%s %d", b, n);
        if (!vergeben.count(kandidat)) break;
    }
    o->SetName(kandidat);
}

int16_t TSzene::FrageName(TWindowsObject* eltern, TKoerper* o) {
    if (!o) return 0;
    // This default is set before the dialog opens and stays even if the user cancels.
    if (o->name[0] == '\0') o->SetName(modellText(kTxtKoerper));
    char text[256];
    std::strcpy(text, o->name);
    // Repeats until the name is accepted or the user cancels. An empty answer brings back the
    // current name, while a name already taken stays in the field for editing. Confirming the
    // unchanged name passes, because the object itself is excluded from the search.
    for (;;) {
        if (!modellTextEingabe(eltern, kTxtKoerperbezeichnung, kTxtKoerperbezeichnungFrage, text,
                               sizeof(text)))
            return 0;
        if (text[0] == '\0') {
            modellMeldung(eltern, kTxtFehler, kTxtLeereEingabe, nullptr, kMeldungStopp);
            std::strcpy(text, o->name);
            continue;
        }
        if (NameVergeben(text, o)) {
            modellMeldung(eltern, kTxtFehler, kTxtBezeichnungVergeben, nullptr, kMeldungStopp);
            continue;
        }
        o->SetName(text);
        return 1;
    }
}

// ---- Writing ---------------------------------------------------------------------------------

int16_t TSzene::SchreibeSzene(FILE* datei) {
    // The order of the parts is the file format: magic, name, ambient light, refraction index,
    // camera, bodies, lights, world, parent table. Lese203 reads them in the same sequence, so a
    // change here needs the same change there.
    if (std::fwrite(kSznMagic, 1, 8, datei) != 8) return 0;
    if (!SchreibeNamenText(datei, name)) return 0;
    if (!SchreibeVektor(datei, ambient) || !SchreibeDouble(datei, brechungsindex.Get())) return 0;
    if (!kamera.Write(datei)) return 0;

    // Every record counts: a scene with a body that could not be written is not saved.
    if (!SchreibeKleineZahl(datei, AnzahlKoerper())) return 0;
    // The type goes ahead of each record because the reader must know which class to create before
    // it can read on.
    for (TKoerper* o = koerper; o; o = o->Naechster())
        if (!SchreibeKleineZahl(datei, o->GetTyp()) || !o->Write(datei)) return 0;
    if (!SchreibeKleineZahl(datei, AnzahlLichter())) return 0;
    for (TKoerper* o = lichter; o; o = o->Naechster())
        if (!SchreibeKleineZahl(datei, o->GetTyp()) || !o->Write(datei)) return 0;
    if (!SchreibeKleineZahl(datei, welt.GetTyp()) || !welt.Write(datei)) return 0;

    // Parent table in the numbering of the file.
    std::unordered_map<const Hierarchie*, int> nummer;
    std::vector<TKoerper*> objekte;
    for (TKoerper* o = koerper; o; o = o->Naechster())
        objekte.push_back(o);
    for (TKoerper* o = lichter; o; o = o->Naechster())
        objekte.push_back(o);
    objekte.push_back(&kamera);
    // The parent link points to a Hierarchie and not to its object, so the map is keyed by that
    // address. Numbers start at 1, which leaves 0 for "no parent".
    for (size_t i = 0; i < objekte.size(); ++i)
        nummer[&objekte[i]->hierarchie] = static_cast<int>(i + 1);
    // With two bodies, one light and the camera, where the second body hangs on the first, the
    // words are 0, 1, 0, 0. A parent that is not among these objects is written as 0.
    for (TKoerper* o : objekte) {
        int eltern = 0;
        if (o->hierarchie.eltern) {
            auto it = nummer.find(o->hierarchie.eltern);
            if (it != nummer.end()) eltern = it->second;
        }
        // A word holds at most 32767; a larger parent number fails the save instead of wrapping to
        // a wrong one.
        if (eltern > 32767 || !SchreibeWort(datei, static_cast<int16_t>(eltern))) return 0;
    }
    return 1;
}

int16_t TSzene::SzeneSpeichern(const char* pfad) {
    return SaveFileReplacing(pfad, [this](FILE* datei) { return SchreibeSzene(datei) != 0; });
}

// ---- Reading ---------------------------------------------------------------------------------

int16_t TSzene::Fehler(const char* text) {
    // The result is constantly 0, so a reader can record the reason and fail in one return
    // statement. Text beyond the buffer is cut.
    crt_snprintf(ladeFehler_, sizeof(ladeFehler_), "%s", text);
    return 0;
}

void TSzene::SetzeBildzustand() {
    // None of these values is read from the scene file, so a loaded scene starts with the same
    // ones as a new scene.
    bildAnzahl = 15;
    sortModus = 1;
    aktuellesBild = 0;
    scriptWindow = nullptr;
}

int16_t TSzene::LeseSzene(FILE* datei) {
    // Cleared first, so that the text stays empty if no part fails.
    ladeFehler_[0] = '\0';
    char magic[9] = {};
    if (std::fread(magic, 1, 8, datei) != 8) return Fehler("Die Datei ist keine Szenendatei.");
    int16_t ok;
    if (std::memcmp(magic, kSznMagicAlt, 8) == 0)
        ok = Lese100(datei);
    else if (std::memcmp(magic, kSznMagic, 8) == 0)
        ok = Lese203(datei);
    else
        return Fehler("Die Datei ist keine Szenendatei.");
    if (ok) SetzeBildzustand();
    return ok;
}

int16_t TSzene::LeseNameUndUmgebung(FILE* datei, bool alt) {
    // Both formats share this head; the old one merely has 48 more bytes, two vectors of three
    // 8-byte doubles, which are skipped.
    if (!LeseNamenText(datei, name, sizeof(name)))
        return Fehler("Szenendatei beschädigt: Szenenname.");
    // The old header holds two unused vectors between the name and the ambient light.
    if (alt && !UeberspringeBytes(datei, 2 * 24)) return Fehler("Szenendatei beschädigt: Kopf.");
    if (!LeseVektor(datei, ambient)) return Fehler("Szenendatei beschädigt: Umgebungslicht.");
    double index = 0.0;
    // Zero, negative values and NaN fail the comparison with 0, and infinity fails isfinite.
    if (!LeseDouble(datei, index)) return Fehler("Szenendatei beschädigt: Brechungsindex.");
    // The ray tracer divides by it.
    if (!(index > 0.0) || !std::isfinite(index))
        return Fehler("Szenendatei beschädigt: Brechungsindex nicht positiv.");
    brechungsindex.wert = index;
    return 1;
}

int16_t TSzene::Lese203(FILE* datei) {
    if (!LeseNameUndUmgebung(datei, false)) return 0;
    if (!kamera.LeseDatensatz(datei)) return Fehler("Szenendatei beschädigt: Kamera.");

    // A negative number signals a failed read. For the type of an entry no separate test is
    // needed, since a negative value matches no known kind.
    int anzahl = LeseKleineZahl(datei);
    if (anzahl < 0) return Fehler("Szenendatei beschädigt: Körperanzahl.");
    for (int i = 0; i < anzahl; ++i) {
        if (LeseKleineZahl(datei) != kDateiTypNetzKoerper)
            return Fehler("Szenendatei beschädigt: unbekannte Körperart.");
        int16_t gelesen = 0;
        // The constructor reports through gelesen, but the object exists even after a failure. It
        // is not in a list yet, so it must be deleted here; bodies appended earlier are freed with
        // the scene.
        auto* k = new TNetzKoerper(datei, gelesen);
        if (!gelesen) {
            delete k;
            return Fehler("Szenendatei beschädigt: Körper.");
        }
        AddKoerperHinten(k);
    }

    anzahl = LeseKleineZahl(datei);
    if (anzahl < 0) return Fehler("Szenendatei beschädigt: Lichtanzahl.");
    for (int i = 0; i < anzahl; ++i) {
        // A light source, or a mesh body that the file keeps in the light list.
        const int art = LeseKleineZahl(datei);
        // An unknown kind returns before anything is allocated, so only a failed record needs the
        // delete below.
        int16_t gelesen = 0;
        TKoerper* l = nullptr;
        if (art == kDateiTypLicht)
            l = new TLichtquelle(datei, gelesen);
        else if (art == kDateiTypNetzKoerper)
            l = new TNetzKoerper(datei, gelesen);
        else
            return Fehler("Szenendatei beschädigt: ein Eintrag der Lichtliste ist weder "
                          "Lichtquelle noch Körper.");
        if (!gelesen) {
            delete l;
            return Fehler(art == kDateiTypLicht ? "Szenendatei beschädigt: Lichtquelle."
                                                : "Szenendatei beschädigt: Körper.");
        }
        AddLicht(l);
    }

    // Only the world type is followed by a record; after any other non-negative type the parent
    // table begins at once.
    int weltTyp = LeseKleineZahl(datei);
    if (weltTyp < 0) return Fehler("Szenendatei beschädigt: Welt.");
    if (weltTyp == kDateiTypWelt && !welt.ReadFull(datei))
        return Fehler("Szenendatei beschädigt: Welt.");

    // Parent table: one word per object in the numbering of the file.
    std::vector<TKoerper*> objekte;
    // Has to collect in the order SchreibeSzene uses, since the table consists of bare positions.
    for (TKoerper* o = koerper; o; o = o->Naechster())
        objekte.push_back(o);
    for (TKoerper* o = lichter; o; o = o->Naechster())
        objekte.push_back(o);
    objekte.push_back(&kamera);
    const int n = static_cast<int>(objekte.size());
    for (int i = 1; i <= n; ++i) {
        // A word is taken for every object even if it has no parent, or the following ones would
        // be assigned to the wrong objects. Values outside 1 to n leave the object without a
        // parent.
        int16_t p = 0;
        if (!LeseWort(datei, p)) return Fehler("Szenendatei beschädigt: Hierarchie.");
        if (p < 1 || p > n) continue;
        // The parent comes first, the child second. If object 1 names 2 as its parent and object 2
        // names 1, the second link is refused and the load fails.
        if (!Hierarchie::Verknuepfe(&objekte[p - 1]->hierarchie, &objekte[i - 1]->hierarchie))
            return Fehler("Szenendatei beschädigt: die Hierarchie enthält einen Zyklus.");
    }
    return 1;
}

int16_t TSzene::Lese100(FILE* datei) {
    if (!LeseNameUndUmgebung(datei, true)) return 0;
    if (!kamera.Read(datei)) return Fehler("Szenendatei beschädigt: Kamera.");
    // Both lists are still empty at this point, so a camera named "Kamera" becomes "Kamera 1".
    EindeutigerName(&kamera, kamera.name);

    int anzahl = LeseKleineZahl(datei);
    if (anzahl < 0) return Fehler("Szenendatei beschädigt: Körperanzahl.");
    for (int i = 0; i < anzahl; ++i) {
        int art = LeseKleineZahl(datei);
        TNetzKoerper* k = nullptr;
        // Old files have a sphere record of their own; the factory supplies the object whose Read
        // understands it, and without a factory the load stops here.
        if (art == kDateiTypAltKugel) {
            if (!altKugelFabrik)
                return Fehler("Kugeln älterer Szenendateien sind nicht verfügbar.");
            k = altKugelFabrik();
        } else if (art == kDateiTypNetzKoerper) {
            k = new TNetzKoerper();
        } else {
            return Fehler("Szenendatei beschädigt: unbekannte Körperart.");
        }
        // The factory may return null, and deleting null does nothing.
        if (!k || !k->Read(datei)) {
            delete k;
            return Fehler("Szenendatei beschädigt: Körper.");
        }
        // Applied only to converted spheres, and only when the first mesh exists and has a
        // material.
        if (art == kDateiTypAltKugel && k->netze && k->netze->material)
            k->netze->material->schattierung = 2;
        AddKoerperHinten(k);
        // The body is already in the list, but EindeutigerName leaves out the object being named,
        // so its old name does not count as taken.
        EindeutigerName(k, k->name);
        // The centre comes from the geometry just read, so this cannot move ahead of Read.
        k->pivot.SetUrsprung(k->GetMitte());
    }

    anzahl = LeseKleineZahl(datei);
    if (anzahl < 0) return Fehler("Szenendatei beschädigt: Lichtanzahl.");
    for (int i = 0; i < anzahl; ++i) {
        // Unlike in the newer format, a mesh body in the light list is an error here.
        if (LeseKleineZahl(datei) != kDateiTypLicht)
            return Fehler("Szenendatei beschädigt: ein Eintrag der Lichtliste ist keine "
                          "Lichtquelle.");
        auto* l = new TLichtquelle();
        if (!l->Read(datei)) {
            delete l;
            return Fehler("Szenendatei beschädigt: Lichtquelle.");
        }
        AddLicht(l);
        EindeutigerName(l, l->name);
    }

    int weltTyp = LeseKleineZahl(datei);
    if (weltTyp < 0) return Fehler("Szenendatei beschädigt: Welt.");
    if (weltTyp == kDateiTypWelt && !welt.Read(datei))
        return Fehler("Szenendatei beschädigt: Welt.");
    // Comes last so that the name is checked against all loaded objects. The old format ends
    // without a parent table, so no links are made here.
    EindeutigerName(&welt, welt.name);
    return 1;
}

// ---- Iterator --------------------------------------------------------------------------------

TSzenenIterator::TSzenenIterator(TSzene* s) : szene_(s), liste_(nullptr) {
    // Starts at the first list that is not empty; the camera always exists, so only a null scene
    // yields nothing at all.
    if (!s) return;
    if (s->koerper)
        liste_ = s->koerper;
    else if (s->lichter)
        liste_ = s->lichter;
    else
        liste_ = &s->kamera;
}

void TSzenenIterator::Next() {
    if (!szene_ || !liste_) return;
    // The position is recognised by comparing with the current list heads. If the head changes
    // during the walk, for example through AddKoerper, the comparison fails and the walk ends
    // early. Without lights the bodies are followed directly by the camera.
    if (liste_ == szene_->koerper)
        liste_ = szene_->lichter ? szene_->lichter : &szene_->kamera;
    else if (liste_ == szene_->lichter)
        liste_ = &szene_->kamera;
    else
        liste_ = nullptr;
}

int16_t TSzene::ScriptLaden(const char* pfad) {
    // The leading :: selects the free function; without it the name would resolve to this member.
    return ::ScriptLaden(*this, pfad);
}
int16_t TSzene::ScriptSpeichern(const char* pfad) {
    return ::ScriptSpeichern(*this, pfad);
}
void TSzene::LoescheTracks() {
    ::LoescheTracks(*this);
}
void TSzene::SetFrame(int16_t n) {
    ::SetFrame(*this, n);
}
