/*
 * Checks that a scene survives being written and read back, that damaged files are refused with a
 * message, and how objects are numbered, named and linked. VolleSzene and KleineSzene build scenes
 * in memory, SzenenBytes turns them into bytes and Lade reads them again, so a test can alter
 * bytes in between. Files in the older layout are put together by hand with Bytes. Some tests
 * replace global hooks such as modellMeldung and have to put the former ones back, because later
 * tests share them.
 */
#include "model/szene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "model/dienste.h"
#include "model/netzkoerper.h"
#include "model/testverzeichnis_test.h"

namespace {

// The corners lie groesse away from the centre (x, 0, 0) on each axis, so groesse is half an edge:
// size 5 at x = 30 spans 25 to 35 in x and -5 to 5 in y and z.
TNetzKoerper* Quader(const char* name, double groesse, double x = 0) {
    auto* k = new TNetzKoerper();
    k->SetName(name);
    auto* n = new TNetz();
    n->AddQuader(TVektor(x + groesse, groesse, groesse), TVektor(x - groesse, -groesse, -groesse),
                 1);
    k->AddNetz(n);
    return k;
}

// EXPECT is used because ASSERT needs a void function. After a failed write the bytes written so
// far still come back.
std::vector<uint8_t> SzenenBytes(TSzene& s) {
    char* puffer = nullptr;
    size_t groesse = 0;
    FILE* f = open_memstream(&puffer, &groesse);
    EXPECT_EQ(s.SchreibeSzene(f), 1);
    // open_memstream guarantees puffer and groesse only after a flush or close, so the stream is
    // closed before the copy. The buffer comes from malloc and has to be freed afterwards.
    std::fclose(f);
    std::vector<uint8_t> d(puffer, puffer + groesse);
    free(puffer);
    return d;
}

// Loads a scene from bytes; ok and the failure text come back.
struct Geladen {
    // Kept after a failed load too, so that LadeFehler can still be asked for the reason.
    std::unique_ptr<TSzene> szene;
    int16_t ok = 0;
};

// The stream lives only until this function returns, so the scene has to read everything it needs
// within its constructor. The Speicherdatei works on its own copy, so callers can reuse d.
Geladen Lade(const std::vector<uint8_t>& d) {
    Geladen g;
    Speicherdatei f(d);
    g.szene = std::make_unique<TSzene>(f.get(), g.ok);
    return g;
}

// A scene with bodies, a spot light, a range light, a hierarchy and a camera.
std::unique_ptr<TSzene> VolleSzene() {
    auto s = std::make_unique<TSzene>();
    s->SetName("Testszene");
    s->ambient = TVektor(0.1, 0.2, 0.3);
    s->brechungsindex.Set(1.2);
    auto* a = Quader("Quader A", 10);
    auto* b = Quader("Quader B", 5, 30);
    auto* c = Quader("Quader C", 2, -30);
    // AddKoerper inserts at the front, hence the reversed calls. AddLicht further down appends
    // instead.
    s->AddKoerper(c);
    s->AddKoerper(b);
    s->AddKoerper(a); // list order A, B, C

    // A fresh scene already holds one light. It is renamed here, and with the two added below the
    // scene has three.
    auto* erstes = static_cast<TLichtquelle*>(s->lichter);
    erstes->SetName("Lichtquelle 1");
    auto* spot = new TLichtquelle(0, 50, 0, 1, 0.9, 0.8);
    spot->SetName("Spot");
    spot->spot = 1;
    spot->leuchtwinkel = 0.4;
    spot->an = 1;
    spot->SetReferenzvektor(TVektor(0, -50, 0));
    auto* weit = new TLichtquelle(-40, 20, 10, 0.5, 0.5, 1);
    weit->SetName("Reichweite");
    weit->reichweiteAktiv = 1;
    weit->reichweite = 75.0;
    s->AddLicht(spot);
    s->AddLicht(weit);

    s->kamera.SetName("Kamera");
    s->kamera.SetKameraposition(0, 40, 200);
    s->kamera.SetReferenzvektor(TVektor(0, -40, -200));
    s->kamera.SetAufloesung(320, 240);
    s->welt.SetHintergrundfarbe(0, 0, 0.2);

    // B under A, C under the spot, the camera under C, A under the range light.
    Hierarchie::Verknuepfe(&a->hierarchie, &b->hierarchie);
    // Verknuepfe takes the parent first. The four calls give two chains, range light > A > B and
    // spot > C > camera, so links cross between bodies, lights and the camera.
    Hierarchie::Verknuepfe(&spot->hierarchie, &c->hierarchie);
    Hierarchie::Verknuepfe(&c->hierarchie, &s->kamera.hierarchie);
    Hierarchie::Verknuepfe(&weit->hierarchie, &a->hierarchie);
    return s;
}

TKoerper* ElternVon(TKoerper* o) {
    // A root has no parent node and gives null. Otherwise the node's koerper leads back to the
    // object itself, so tests can compare objects directly.
    return o->hierarchie.eltern ? o->hierarchie.eltern->koerper : nullptr;
}

TEST(Szene, SpeichernLadenSpeichernGibtDieselbenBytes) {
    TestVerzeichnis dir;
    auto s = VolleSzene();
    std::string pfad = dir.Datei("t.szn");
    ASSERT_EQ(s->SzeneSpeichern(pfad.c_str()), 1);
    auto erste = LiesDatei(pfad);
    // File and memory stream must agree byte for byte, which lets the later tests work on
    // SzenenBytes instead of a file.
    EXPECT_EQ(erste, SzenenBytes(*s));

    int16_t ok = 0;
    TSzene n(pfad.c_str(), ok);
    ASSERT_EQ(ok, 1) << n.LadeFehler();
    EXPECT_STREQ(n.name, "Testszene");
    EXPECT_EQ(n.AnzahlKoerper(), 3);
    EXPECT_EQ(n.AnzahlLichter(), 3);
    // Exact comparison is right here: a double is stored as its eight bytes, so nothing is rounded
    // on the way.
    EXPECT_EQ(n.ambient.b, 0.2);
    EXPECT_EQ(n.brechungsindex.Get(), 1.2);
    EXPECT_STREQ(n.GetObjekt(1)->name, "Quader A");
    EXPECT_STREQ(n.GetObjekt(3)->name, "Quader C");
    auto* spot = static_cast<TLichtquelle*>(n.FindeObjekt("Spot"));
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->IstSpot(), 1);
    EXPECT_EQ(spot->GetLeuchtwinkel(), 0.4);
    auto* weit = static_cast<TLichtquelle*>(n.FindeObjekt("Reichweite"));
    ASSERT_NE(weit, nullptr);
    EXPECT_EQ(weit->IstReichweiteAktiv(), 1);
    EXPECT_EQ(weit->GetReichweite(), 75.0);
    EXPECT_EQ(n.kamera.aufloesungX, 320);
    EXPECT_EQ(n.welt.hintergrundfarbe.c, 0.2);

    EXPECT_EQ(ElternVon(n.FindeObjekt("Quader B")), n.FindeObjekt("Quader A"));
    EXPECT_EQ(ElternVon(n.FindeObjekt("Quader C")), spot);
    EXPECT_EQ(ElternVon(&n.kamera), n.FindeObjekt("Quader C"));
    EXPECT_EQ(ElternVon(n.FindeObjekt("Quader A")), weit);
    EXPECT_EQ(ElternVon(weit), nullptr);

    // Saves over the file the scene was loaded from. Equal bytes show that loading lost or
    // reordered nothing that gets written.
    EXPECT_EQ(n.SzeneSpeichern(pfad.c_str()), 1);
    EXPECT_EQ(LiesDatei(pfad), erste);
    EXPECT_EQ(n.bildAnzahl, 15);
    EXPECT_EQ(n.sortModus, 1);
}

TEST(Szene, EinKoerperInDerLichtlisteWirdAlsKoerperGelesen) {
    TSzene s;
    TKoerper* licht = s.lichter;
    licht->SetName("Licht");
    TNetzKoerper* lampe = Quader("Lampenschirm", 2, 40);
    s.AddLicht(lampe); // kind 4 in the light list
    s.AddKoerper(Quader("Tisch", 10));
    Hierarchie::Verknuepfe(&licht->hierarchie, &lampe->hierarchie);
    const std::vector<uint8_t> bytes = SzenenBytes(s);

    Geladen g = Lade(bytes);
    ASSERT_EQ(g.ok, 1) << g.szene->LadeFehler();
    TSzene& n = *g.szene;
    ASSERT_EQ(n.AnzahlLichter(), 2);
    EXPECT_EQ(n.AnzahlKoerper(), 1);
    // The scene's own light stays first and the lampshade follows it, since AddLicht appends.
    TKoerper* gelesen = n.lichter->Naechster();
    ASSERT_EQ(gelesen->GetTyp(), kTypNetzKoerper);
    EXPECT_STREQ(gelesen->name, "Lampenschirm");
    auto* netz = dynamic_cast<TNetzKoerper*>(gelesen);
    ASSERT_NE(netz, nullptr);
    EXPECT_EQ(netz->AnzahlNetze(), 1);
    // Six faces of two triangles each.
    EXPECT_EQ(netz->netze->AnzahlDreiecke(), 12);
    EXPECT_EQ(gelesen->IstLichtAn(), 0);
    EXPECT_EQ(ElternVon(gelesen), n.lichter);
    EXPECT_EQ(SzenenBytes(n), bytes);

    // Another kind there is still refused.
    std::vector<uint8_t> falsch = bytes;
    const std::vector<uint8_t> lampenName{'L', 'a', 'm', 'p', 'e', 'n'};
    // The name is searched for because its offset depends on the body written before it. stelle
    // then steps back six bytes to the low byte of the entry's kind, and that single byte changes
    // from 4 to 5.
    auto stelle = std::search(falsch.begin(), falsch.end(), lampenName.begin(), lampenName.end());
    ASSERT_NE(stelle, falsch.end());
    // Before the name: the entry's kind, the record's kind word and the name length.
    stelle -= 2 + 2 + 2;
    ASSERT_EQ(*stelle, kTypNetzKoerper);
    *stelle = 5;
    EXPECT_EQ(Lade(falsch).ok, 0);
}

TEST(Szene, SpeichernScheitertOhneDieAlteDateiZuZerstoeren) {
    // Writes a complete record and then reports failure, so the save fails after output has begun.
    // Writing straight into the target would have destroyed the old content by that point.
    struct Kaputt : TNetzKoerper {
        int16_t Write(FILE* f) override {
            TNetzKoerper::Write(f);
            return 0;
        }
    };
    TestVerzeichnis dir;
    std::string pfad = dir.Datei("alt.szn");
    SchreibeDatei(pfad, {'a', 'l', 't'});

    TSzene s;
    s.AddKoerper(new Kaputt());
    EXPECT_EQ(s.SzeneSpeichern(pfad.c_str()), 0);
    EXPECT_EQ(LiesDatei(pfad), (std::vector<uint8_t>{'a', 'l', 't'}));
    // Nothing but the old file is left in the directory.
    int dateien = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Pfad()))
        (void)e, ++dateien;
    EXPECT_EQ(dateien, 1);

    // A missing directory and an empty path are both reported through the return value.
    EXPECT_EQ(s.SzeneSpeichern(dir.Datei("fehlt/neu.szn").c_str()), 0);
    EXPECT_EQ(s.SzeneSpeichern(""), 0);
}

TEST(Szene, NeueSzeneDesEditors) {
    // The value 1 is just a non-null marker, not an object. The test works only as long as the
    // scene never dereferences it.
    TSzene s(reinterpret_cast<TApplication*>(1));
    EXPECT_STREQ(s.name, "Welt");
    EXPECT_STREQ(s.kamera.name, "Kamera");
    ASSERT_NE(s.lichter, nullptr);
    EXPECT_STREQ(s.lichter->name, "Lichtquelle 1");
    EXPECT_EQ(s.lichter->IstLichtAn(), 1);
    EXPECT_EQ(s.koerper, nullptr);
    EXPECT_EQ(s.ambient.a, 0.25);
    EXPECT_EQ(s.bildAnzahl, 15);
    EXPECT_EQ(s.aktuellesBild, 0);
    // The profile's default text "1.0" is a valid index.
    EXPECT_EQ(s.brechungsindex.Get(), 1.0);

    TSzene leer;
    EXPECT_STREQ(leer.name, "NoName");
    // One default light plus the camera, which counts as an object as well.
    EXPECT_EQ(leer.AnzahlObjekte(), 2);
}

TEST(Szene, BrechungsindexAusDemProfil) {
    // The lambdas capture nothing, so whatever they share with the test has to be static. That is
    // also why geschrieben is cleared before each case.
    static std::string profilWert, geschrieben;
    auto lesenVorher = modellProfilLesen;
    auto schreibenVorher = modellProfilSchreiben;
    modellProfilLesen = [](const char* schluessel, const char*, char* puffer, int groesse) {
        EXPECT_STREQ(schluessel, "WorldRefractionConstant");
        std::snprintf(puffer, static_cast<size_t>(groesse), "%s", profilWert.c_str());
    };
    modellProfilSchreiben = [](const char* schluessel, const char* wert) {
        EXPECT_STREQ(schluessel, "WorldRefractionConstant");
        geschrieben = wert;
    };
    // Text that is not a number, and the values 12.5 and 0.5, fall back to 1.000293. 1.33 passes
    // through a float, so the expected value is that of 1.33f and not the double 1.33. The text
    // written back has six decimals.
    const struct {
        const char* profil;
        double erwartet;
        const char* zurueck;
    } faelle[] = {
        {"12.5", 1.000293, "1.000293"},
        {"1.33", static_cast<double>(1.33f), "1.330000"},
        {"kaputt", 1.000293, "1.000293"},
        {"0.5", 1.000293, "1.000293"},
    };
    for (const auto& f : faelle) {
        profilWert = f.profil;
        geschrieben.clear();
        {
            // The inner block ends the scene's life before geschrieben is compared, so a write
            // made in the destructor is caught too.
            TSzene s(reinterpret_cast<TApplication*>(1));
            EXPECT_EQ(s.brechungsindex.Get(), f.erwartet) << f.profil;
        }
        EXPECT_EQ(geschrieben, f.zurueck) << f.profil;
    }
    // A scene without an application does not touch the profile.
    geschrieben.clear();
    { TSzene s; }
    EXPECT_EQ(geschrieben, "");
    modellProfilLesen = lesenVorher;
    modellProfilSchreiben = schreibenVorher;
}

TEST(Szene, NummernUndNamen) {
    TSzene s;
    // Without the default light the camera is the only object. Numbers start at 1; 0 and one past
    // the end give null.
    delete s.lichter;
    s.lichter = nullptr;
    EXPECT_EQ(s.AnzahlObjekte(), 1);
    EXPECT_EQ(s.GetObjekt(1), &s.kamera);
    EXPECT_EQ(s.GetObjekt(0), nullptr);
    EXPECT_EQ(s.GetObjekt(2), nullptr);

    auto* l1 = new TLichtquelle();
    auto* l3 = new TLichtquelle();
    auto* neu = new TLichtquelle();
    l1->SetName("Lichtquelle 1");
    l3->SetName("Lichtquelle 3");
    s.AddLicht(l1);
    s.AddLicht(l3);
    s.AddLicht(neu);
    // Numbers 1 and 3 are taken, so the first free one, 2, is appended to the base.
    s.EindeutigerName(neu, "Lichtquelle");
    EXPECT_STREQ(neu->name, "Lichtquelle 2");
    // The base is always extended, and the object's own name does not count.
    s.EindeutigerName(neu, "Lichtquelle 2");
    EXPECT_STREQ(neu->name, "Lichtquelle 2 1");

    auto* k = Quader("Kiste", 1);
    s.AddKoerper(k);
    EXPECT_EQ(s.AnzahlObjekte(), 5);
    // Numbers run through the bodies, then the lights, then the camera: here body 1, lights 2 to
    // 4, camera 5.
    EXPECT_EQ(s.GetObjekt(1), k);
    EXPECT_EQ(s.GetObjekt(4), neu);
    EXPECT_EQ(s.GetObjekt(5), &s.kamera);
    // FindeKoerper looks at bodies only, while FindeObjekt finds lights as well. Upper and lower
    // case are told apart.
    EXPECT_EQ(s.FindeKoerper("Kiste"), k);
    EXPECT_EQ(s.FindeKoerper("Lichtquelle 1"), nullptr);
    EXPECT_EQ(s.FindeObjekt("Lichtquelle 1"), l1);
    EXPECT_EQ(s.FindeObjekt("kiste"), nullptr);

    // The stops here are k, the first light l1, the camera and then null; l3 and neu are not stops
    // of their own.
    TSzenenIterator it(&s);
    EXPECT_EQ(it.Current(), k);
    it.Next();
    EXPECT_EQ(it.Current(), l1);
    it.Next();
    EXPECT_EQ(it.Current(), &s.kamera);
    it.Next();
    EXPECT_EQ(it.Current(), nullptr);

    s.EntferneKoerper(k);
    EXPECT_EQ(s.koerper, nullptr);
    // With an empty body list the iterator starts at the first light instead of at null.
    TSzenenIterator nurLichter(&s);
    EXPECT_EQ(nurLichter.Current(), l1);
}

TEST(Szene, FrageName) {
    // A queue of replies: each prompt takes the front one, and an empty queue acts as a cancelled
    // dialog.
    static std::vector<std::string> antworten;
    static std::vector<int> meldungen;
    auto eingabeVorher = modellTextEingabe;
    auto meldungVorher = modellMeldung;
    modellTextEingabe = [](TWindowsObject*, int titel, int prompt, char* text, int) -> int16_t {
        EXPECT_EQ(titel, 1082);
        EXPECT_EQ(prompt, 1083);
        if (antworten.empty()) return 0;
        std::strcpy(text, antworten.front().c_str());
        antworten.erase(antworten.begin());
        return 1;
    };
    modellMeldung = [](TWindowsObject*, int titel, int text, const char*, unsigned stil) {
        EXPECT_EQ(titel, 1480);
        EXPECT_EQ(stil, kMeldungStopp);
        meldungen.push_back(text);
    };

    TSzene s;
    s.kamera.SetName("Kamera");
    auto* k = Quader("", 1);
    s.AddKoerper(k);
    antworten = {"", "Kamera", "Neu"};
    EXPECT_EQ(s.FrageName(nullptr, k), 1);
    EXPECT_STREQ(k->name, "Neu");
    // The empty reply causes 1486 and the name already held by the camera 1488. After each refusal
    // the prompt comes again, until "Neu" is accepted.
    EXPECT_EQ(meldungen, (std::vector<int>{1486, 1488}));

    k->SetName("");
    // The replies are used up, so the first prompt is cancelled. The unnamed body then gets a
    // default name instead of staying empty.
    EXPECT_EQ(s.FrageName(nullptr, k), 0); // cancelled
    EXPECT_STREQ(k->name, "Körper");

    modellTextEingabe = eingabeVorher;
    modellMeldung = meldungVorher;
}

// ---- Damaged files ----------------------------------------------------------------------------

// Offsets in the file of a scene named "T" whose camera is named "Kamera".
constexpr size_t kNameLaenge = 8;
// Signature 8 and length word 2 make 10, then come one name byte and three doubles: 10 + 1 + 24 =
// 35.
constexpr size_t kBrechung = 10 + 1 + 24;
constexpr size_t kKamera = kBrechung + 8;
// 43 + 2 + 2 + 6 + 98 + 98 = 249: a leading word, the name length, the six letters of "Kamera" and
// two frame records of 98 bytes.
constexpr size_t kKameraWerte = kKamera + 2 + 2 + 6 + 98 + 98; // plane distance
constexpr size_t kPixelSkalaX = kKameraWerte + 8;
constexpr size_t kBildwinkel = kKameraWerte + 24;
constexpr size_t kAufloesung = kKameraWerte + 32;
// 249 + 54 = 303. Counted from here, +2 is the first body's kind, +4 the kind word of its record
// and +6 its name length.
constexpr size_t kKoerperAnzahl = kKameraWerte + 8 + 16 + 8 + 4 + 18;

std::unique_ptr<TSzene> KleineSzene(int koerper, bool mitLicht) {
    auto s = std::make_unique<TSzene>();
    s->SetName("T");
    s->kamera.SetName("Kamera");
    // Counts down because AddKoerper inserts at the front. The list then reads K1, K2 and so on,
    // which fixes the object numbers used in the parent table.
    for (int i = koerper; i > 0; --i)
        s->AddKoerper(Quader(("K" + std::to_string(i)).c_str(), i));
    if (!mitLicht) {
        delete s->lichter;
        s->lichter = nullptr;
    }
    return s;
}

// Little-endian, like the file. Going through uint16_t gives negative values their two's
// complement bytes: -3 is 0xFFFD and is stored as FD FF.
void Setze16(std::vector<uint8_t>& d, size_t o, int16_t w) {
    d[o] = static_cast<uint8_t>(w & 0xFF);
    d[o + 1] = static_cast<uint8_t>((static_cast<uint16_t>(w) >> 8) & 0xFF);
}

TEST(Szene, BeschaedigteDateienScheiternMitKlarerMeldung) {
    auto gut = SzenenBytes(*KleineSzene(2, true));
    ASSERT_EQ(Lade(gut).ok, 1);
    const size_t ende = gut.size();
    // Parent table: K1, K2, light, camera.
    const size_t eltern = ende - 8;

    // Each entry overwrites bytes in place, so the file length stays the same. Words are
    // little-endian: 2C 01 is 300, FF FF is -1, 00 10 is 4096. The doubles ending in F0 BF and F8
    // 7F are -1.0 and NaN. Parent numbers count from 1 as in GetObjekt, and 0 means none: 2, 1
    // makes K1 and K2 each other's parent, and 4, 0, 0, 1 closes a ring of K1 and the camera.
    const struct {
        const char* was;
        size_t offset;
        std::vector<uint8_t> bytes;
    } faelle[] = {
        {"Szenenname zu lang", kNameLaenge, {0x2C, 0x01}},
        {"Szenenname negativ", kNameLaenge, {0xFF, 0xFF}},
        {"Brechungsindex 0", kBrechung, std::vector<uint8_t>(8, 0)},
        {"Brechungsindex negativ", kBrechung, {0, 0, 0, 0, 0, 0, 0xF0, 0xBF}},
        {"Brechungsindex NaN", kBrechung, {0, 0, 0, 0, 0, 0, 0xF8, 0x7F}},
        {"Kameraname zu lang", kKamera + 2, {0x00, 0x01}},
        {"Pixelskala 0", kPixelSkalaX, std::vector<uint8_t>(8, 0)},
        {"Bildwinkel 0", kBildwinkel, std::vector<uint8_t>(8, 0)},
        {"Aufloesung 0", kAufloesung, {0, 0}},
        {"Aufloesung 1", kAufloesung + 2, {1, 0}},
        {"Koerperart 5", kKoerperAnzahl + 2, {5, 0}},
        {"Koerperanzahl zu gross", kKoerperAnzahl, {3, 0}},
        {"Koerpername zu lang", kKoerperAnzahl + 6, {0x00, 0x10}},
        {"Zyklus K1 <-> K2", eltern, {2, 0, 1, 0}},
        {"eigener Elternteil", eltern + 2, {2, 0}},
        {"Zyklus ueber die Kamera", eltern, {4, 0, 0, 0, 0, 0, 1, 0}},
    };
    // With a body count of 3, the light count 1 that follows K2 is read as the kind of a third
    // body.
    for (const auto& f : faelle) {
        auto d = gut;
        std::copy(f.bytes.begin(), f.bytes.end(), d.begin() + static_cast<long>(f.offset));
        auto g = Lade(d);
        EXPECT_EQ(g.ok, 0) << f.was;
        EXPECT_STRNE(g.szene->LadeFehler(), "") << f.was;
    }

    // Every magic that differs in one character.
    for (size_t i = 0; i < 8; ++i) {
        auto d = gut;
        // Flipping this bit changes a letter only in its case, so the signature has to be compared
        // case-sensitively.
        d[i] ^= 0x20;
        auto g = Lade(d);
        EXPECT_EQ(g.ok, 0) << i;
        EXPECT_STREQ(g.szene->LadeFehler(), "Die Datei ist keine Szenendatei.");
    }
    // Every truncation, the parent table included.
    for (size_t n = 0; n < ende; ++n) {
        // n = 0 is an empty file; n = ende - 1 lacks just one byte of the camera's parent number.
        auto g = Lade(std::vector<uint8_t>(gut.begin(), gut.begin() + static_cast<long>(n)));
        EXPECT_EQ(g.ok, 0) << n;
    }
    // A parent number out of range gives no parent.
    auto d = gut;
    // Unlike the cycles above, numbers that name no object do not make the load fail.
    Setze16(d, eltern, 99);
    Setze16(d, eltern + 2, -3);
    EXPECT_EQ(Lade(d).ok, 1);
}

TEST(Szene, NetzKoerperInDerLichtlisteWirdGelesen) {
    // One body and no light, then the body moved behind a light count of 1.
    auto d = SzenenBytes(*KleineSzene(1, false));
    std::vector<uint8_t> f(d.begin(), d.begin() + static_cast<long>(kKoerperAnzahl));
    f.insert(f.end(), {0, 0, 1, 0});                                     // 0 bodies, 1 "light"
    // The range ends before the light count, the world kind, the 296-byte world record and two
    // parent words: 2 + 2 + 296 + 4 = 304 bytes.
    f.insert(f.end(), d.begin() + static_cast<long>(kKoerperAnzahl) + 2, // kind 4 and record
             d.end() - 2 - 2 - (24 + 26 + 188 + 10 + 48) - 4);
    // Starts one word after the previous range ended, which drops the old light count of 0. The
    // two parent words still fit: one for the body, one for the camera.
    f.insert(f.end(), d.end() - 2 - (24 + 26 + 188 + 10 + 48) - 4, d.end()); // world, parents
    auto g = Lade(f);
    ASSERT_EQ(g.ok, 1) << g.szene->LadeFehler();
    EXPECT_EQ(g.szene->koerper, nullptr);
    ASSERT_NE(g.szene->lichter, nullptr);
    EXPECT_EQ(g.szene->lichter->GetTyp(), kTypNetzKoerper);
    EXPECT_EQ(g.szene->lichter->Naechster(), nullptr);
}

TEST(Szene, AndereWeltartLiestKeinenWeltdatensatz) {
    auto s = KleineSzene(0, true);
    Hierarchie::Verknuepfe(&s->lichter->hierarchie, &s->kamera.hierarchie);
    auto d = SzenenBytes(*s);
    // Light and camera need two parent words, 4 bytes. Stepping back over them, the world record
    // and its kind word gives the offset of that kind word.
    const size_t welt = d.size() - 4 - (24 + 26 + 188 + 10 + 48) - 2;
    std::vector<uint8_t> f(d.begin(), d.begin() + static_cast<long>(welt));
    // Kind 7 stands without a record and the parent table follows at once. A reader expecting 296
    // more bytes would hit the end of the file; the camera's parent below shows that the table was
    // read from the right place.
    f.insert(f.end(), {7, 0});
    f.insert(f.end(), d.end() - 4, d.end());
    auto g = Lade(f);
    ASSERT_EQ(g.ok, 1) << g.szene->LadeFehler();
    EXPECT_EQ(ElternVon(&g.szene->kamera), g.szene->lichter);
}

// ---- "SZN 1.00" ------------------------------------------------------------------------------

Bytes AlteSzene(int koerperArt) {
    Bytes b;
    b.Text("SZN 1.00").Name("Alt").Vektor(1, 2, 3).Vektor(4, 5, 6);
    b.Vektor(0.3, 0.3, 0.3).Double(1.1);
    // Camera: position, plane centre, reference, distance, angle, steps, resolution, scales.
    b.Vektor(0, 0, 100).Vektor(0, 0, 0).Vektor(0, 0, -100).Double(1.0).Double(50.0);
    b.Vektor(0, 0, 0).Vektor(0, 0, 0).Wort(200).Wort(150).Double(1.0).Double(1.0);
    // A negative kind writes body count 0. Otherwise one body is announced and the bytes end right
    // after its kind, with no record.
    if (koerperArt < 0) {
        b.Wort(0);
    } else {
        b.Wort(1).Wort(static_cast<int16_t>(koerperArt));
    }
    return b;
}

void LichtUndWelt(Bytes& b) {
    // Two lights with the same name, the last word of each being its on state, then a world of
    // kind 5 with just a background colour. No parent table follows in this layout.
    b.Wort(2);
    b.Wort(6).Wort(0).Name("Lampe").Vektor(10, 20, 30).Vektor(1, 1, 0.5).Wort(1);
    b.Wort(6).Wort(0).Name("Lampe").Vektor(-10, 20, 30).Vektor(0.5, 1, 1).Wort(0);
    b.Wort(5).Vektor(0.1, 0.2, 0.3);
}

TEST(Szene, AlteSzeneOhneKoerper) {
    Bytes b = AlteSzene(-1);
    LichtUndWelt(b);
    auto g = Lade(b.v);
    ASSERT_EQ(g.ok, 1) << g.szene->LadeFehler();
    TSzene& s = *g.szene;
    EXPECT_STREQ(s.name, "Alt");
    EXPECT_EQ(s.ambient.a, 0.3);
    EXPECT_EQ(s.brechungsindex.Get(), 1.1);
    EXPECT_EQ(s.kamera.bildwinkel, 50.0);
    EXPECT_EQ(s.kamera.aufloesungY, 150);
    // Position and direction get a tolerance, whereas values such as the resolution are compared
    // exactly.
    EXPECT_NEAR(s.kamera.GetKameraposition().c, 100.0, 1e-9);
    EXPECT_NEAR(s.kamera.GetReferenzvektor().c, -100.0, 1e-9);
    // The older layout stores no camera name, so the reader supplies one. The equal light names
    // are told apart by an added number.
    EXPECT_STREQ(s.kamera.name, "Koerper 1");
    ASSERT_EQ(s.AnzahlLichter(), 2);
    EXPECT_STREQ(s.lichter->name, "Lampe 1");
    EXPECT_STREQ(s.lichter->Naechster()->name, "Lampe 2");
    ASSERT_EQ(s.lichter->GetTyp(), kTypLicht);
    EXPECT_EQ(static_cast<TLichtquelle*>(s.lichter)->an, 1);
    EXPECT_EQ(static_cast<TLichtquelle*>(s.lichter)->GetLichtposition().b, 20.0);
    EXPECT_EQ(s.welt.hintergrundfarbe.b, 0.2);
    EXPECT_EQ(s.bildAnzahl, 15);

    // Any truncation fails, and so does a light entry of another kind.
    for (size_t n = 8; n < b.v.size(); ++n)
        EXPECT_EQ(Lade(std::vector<uint8_t>(b.v.begin(), b.v.begin() + static_cast<long>(n))).ok, 0)
            << n;
}

TEST(Szene, AlteKugelOhneGeneratorScheitertKlar) {
    // With a null hook nothing can build a body of kind 1. The load has to fail with a message and
    // must not call through the null hook.
    auto vorher = altKugelFabrik;
    altKugelFabrik = nullptr;
    Bytes b = AlteSzene(1);
    auto g = Lade(b.v);
    EXPECT_EQ(g.ok, 0);
    EXPECT_STRNE(g.szene->LadeFehler(), "");
    altKugelFabrik = vorher;

    Bytes c = AlteSzene(2); // neither a sphere nor a mesh body
    EXPECT_EQ(Lade(c.v).ok, 0);
}

TEST(Szene, FehlendeDatei) {
    TestVerzeichnis dir;
    // Starts at 1, so the check shows that the constructor itself stores the 0.
    int16_t ok = 1;
    TSzene s(dir.Datei("gibtsnicht.szn").c_str(), ok);
    EXPECT_EQ(ok, 0);
    EXPECT_STREQ(s.LadeFehler(), "Die Datei kann nicht geöffnet werden.");
}

} // namespace
