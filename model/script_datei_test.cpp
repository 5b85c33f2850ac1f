/*
 * Checks the reading and writing of script files and the moving of a scene between frames, working
 * on a small scene and on files in a test directory. The fixture builds the scene, hangs events on
 * its objects, takes its geometry as a flat list of numbers and saves it to get the bytes of a
 * script. Damaged and old scripts are put together byte by byte, written to disk and given to
 * ScriptLaden, after which the scene or a new save is compared with what was there before. The
 * hooks for messages, repainting and dialogs are global pointers, so the tests that replace them
 * put neutral ones in at their end.
 */
#include "model/script_datei.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ereignis.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "model/testverzeichnis_test.h"
#include "platform/core/messages.h"
#include "platform/testing/file_trials.h"

namespace {

using platform::testing::FileSizeLimit;

// A scene with a box "Kiste", a child box "Deckel", the light "Licht" and the camera "Kamera".
class ScriptTest : public ::testing::Test {
protected:
    // The names matter as much as the shapes, because ScriptLaden finds the object of a record by
    // its name. With 30 frames SetFrame accepts 0 to 29, and the longest event of VolleSzene ends
    // exactly at 29.
    void SetUp() override {
        kiste = NeueKiste("Kiste", {0, 0, 0}, {10, 20, 30});
        deckel = NeueKiste("Deckel", {0, 30, 0}, {10, 35, 30});
        szene.AddKoerper(deckel);
        szene.AddKoerper(kiste);
        // Makes the lid a child of the box, so that an event on the box moves both and the
        // messages for the box name the lid too.
        Hierarchie::Verknuepfe(&kiste->hierarchie, &deckel->hierarchie);
        licht = static_cast<TLichtquelle*>(szene.lichter);
        licht->SetName("Licht");
        szene.kamera.SetName("Kamera");
        szene.bildAnzahl = 30;
    }

    static TNetzKoerper* NeueKiste(const char* name, const TVektor& p, const TVektor& q) {
        auto* k = new TNetzKoerper;
        auto* netz = new TNetz;
        netz->AddQuader(q, p, 1);
        k->AddNetz(netz);
        k->SetName(name);
        return k;
    }

    // Every number that describes where the objects are: frames and mesh points.
    std::vector<double> Zustand() {
        // The order of the numbers is fixed, so two states of the same scene can be compared index
        // by index. Each frame gives 12 numbers, an origin and three axes of three coordinates.
        std::vector<double> z;
        auto rahmen = [&](const TKoordinatensystem& s) {
            for (const TVektor* v : {&s.ursprung, &s.xAchse, &s.yAchse, &s.zAchse})
                z.insert(z.end(), {v->a, v->b, v->c});
        };
        for (TKoerper* k = szene.koerper; k; k = k->Naechster()) {
            rahmen(k->pivot);
            // The cast holds because the fixture adds bodies of this mesh type only.
            for (TNetz* n = static_cast<TNetzKoerper*>(k)->netze; n; n = n->Naechstes())
                for (TNetzPunkt* p = n->punkte; p; p = p->Naechster())
                    z.insert(z.end(), {p->position.a, p->position.b, p->position.c});
        }
        rahmen(licht->blick);
        rahmen(licht->pivot);
        rahmen(szene.kamera.blick);
        rahmen(szene.kamera.pivot);
        return z;
    }

    static void ErwarteGleich(const std::vector<double>& a, const std::vector<double>& b,
                              double toleranz) {
        // A failed ASSERT leaves this helper, not the calling test. Comparing the sizes first
        // keeps the loop below from reading past the end of b, and the loop stops at the first
        // number that differs.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_NEAR(a[i], b[i], toleranz) << i;
    }

    template <class E> static E* Ereignis(TKoerper* o, int start, int ende, const TVektor& werte) {
        // The list is made with an object's first event. Objects without events keep a null
        // pointer, which SetFrame and ScriptSpeichern skip.
        if (!o->ereignisse) o->ereignisse = new TEreignisliste;
        auto* e = new E;
        e->start = static_cast<int16_t>(start);
        e->ende = static_cast<int16_t>(ende);
        e->Werte() = werte;
        // The tag of the event picks the chain of its kind. Events of one kind have to be added in
        // time order without overlap: Vorwaerts stops at the first event that starts at or after
        // the target frame, and Rueckwaerts at the first that ends at or before it.
        o->ereignisse->Kette(e->Tag())->Anhaengen(e);
        return e;
    }

    // Translation, scaling and rotation events on both boxes, the light and the camera, the
    // kinds overlapping in time; one speed spline is reshaped.
    void VolleSzene() {
        Ereignis<TTranslationsereignis>(kiste, 0, 10, {10, -5, 3});
        // Between frames 10 and 12 no translation runs. A step from 10 to 11 skips the first
        // event, which has ended, and stops before this one, as 12 is not below 11.
        Ereignis<TTranslationsereignis>(kiste, 12, 20, {0, 7, 0});
        Ereignis<TSkalierungsereignis>(kiste, 4, 16, {2, 0.5, 1.5});
        auto* r = Ereignis<TRotationsereignis>(kiste, 2, 25, {0.7, -0.4, 1.1});
        // Three points replace the straight default, the middle one at 40 in time and 70 in
        // progress. This makes HatNurStandardSplines false for the box, so the whole script is
        // saved as "SCR 1.01".
        r->spline->LoeschePunkte();
        r->spline->AddPunkt(0, 0);
        r->spline->AddPunkt(40, 70)->SetBezierpunkt(2, 60, 80);
        r->spline->AddPunkt(100, 100);
        Ereignis<TRotationsereignis>(deckel, 5, 15, {0, 0, 0.5});
        // Ends at frame 29, the last one SetFrame accepts here, so the walk to the end applies
        // this event in full.
        Ereignis<TTranslationsereignis>(licht, 1, 29, {-50, 20, 5});
        Ereignis<TRotationsereignis>(licht, 0, 10, {0.3, 0.2, 0.1});
        Ereignis<TTranslationsereignis>(&szene.kamera, 3, 8, {1, 2, 3});
        Ereignis<TRotationsereignis>(&szene.kamera, 3, 18, {0.2, 0.5, -0.3});
        Ereignis<TSkalierungsereignis>(&szene.kamera, 0, 5, {2, 2, 2});
    }

    std::vector<uint8_t> Gespeichert(const std::string& name) {
        const std::string pfad = dir.Datei(name);
        // Saving moves the scene to frame 0 and back, but the bytes depend only on the frame
        // count, the names and the events. Two saves at different frames can therefore be compared
        // directly.
        EXPECT_EQ(ScriptSpeichern(szene, pfad.c_str()), 1);
        return LiesDatei(pfad);
    }

    TestVerzeichnis dir;
    TSzene szene;
    TNetzKoerper* kiste = nullptr;
    TNetzKoerper* deckel = nullptr;
    TLichtquelle* licht = nullptr;
};

TEST_F(ScriptTest, EventListRecords) {
    TEreignisliste liste;
    auto* t = new TTranslationsereignis;
    t->start = 2;
    t->ende = 8;
    t->verschiebung = {1, 2, 3};
    liste.translationen.Anhaengen(t);

    const std::string pfad = dir.Datei("liste.bin");
    FILE* f = fopen(pfad.c_str(), "wb");
    ASSERT_EQ(liste.Write(f), 1);
    // Closing flushes the buffered bytes, which the next line reads back from disk.
    fclose(f);
    // One record is the tag 3, the frames 2 and 8 and three doubles; the tag 1 closes the list.
    // Write without its second argument stores no speed spline.
    EXPECT_EQ(LiesDatei(pfad), Bytes().Wort(3).Wort(2).Wort(8).Vektor(1, 2, 3).Wort(1).v);

    // Tags in any order go to their lists; tag 6 or a short record fail.
    struct Fall {
        const char* name;
        std::vector<uint8_t> daten;
        int16_t ok;
        // The events expected in each chain, also after a failure. What was read before the damage
        // stays in the list: "tag 6" fails with one translation, while the scaling cut off after
        // one of its three doubles is not counted. ScriptLaden therefore reads into a list of its
        // own before it touches an object.
        int32_t t, s, r;
    } faelle[] = {
        {"leer", Bytes().Wort(1).v, 1, 0, 0, 0},
        {"gemischt",
         Bytes()
             .Wort(5)
             .Wort(0)
             .Wort(1)
             .Vektor(0, 0, 1)
             .Wort(3)
             .Wort(0)
             .Wort(4)
             .Vektor(1, 1, 1)
             .Wort(4)
             .Wort(2)
             .Wort(3)
             .Vektor(2, 2, 2)
             .Wort(1)
             .v,
         1, 1, 1, 1},
        {"tag 6", Bytes().Wort(3).Wort(0).Wort(1).Vektor(0, 0, 0).Wort(6).Wort(1).v, 0, 1, 0, 0},
        {"kurz", Bytes().Wort(4).Wort(0).Wort(1).Double(2).v, 0, 0, 0, 0},
        {"ohne Ende", Bytes().Wort(3).Wort(0).Wort(1).Vektor(0, 0, 0).v, 0, 1, 0, 0},
    };
    for (const Fall& fall : faelle) {
        Speicherdatei datei(fall.daten);
        // Starts with a value no case expects, so the constructor has to set the result for good
        // and bad data alike.
        int16_t ok = -1;
        TEreignisliste gelesen(datei.get(), ok);
        EXPECT_EQ(ok, fall.ok) << fall.name;
        EXPECT_EQ(gelesen.translationen.anzahl, fall.t) << fall.name;
        EXPECT_EQ(gelesen.skalierungen.anzahl, fall.s) << fall.name;
        EXPECT_EQ(gelesen.rotationen.anzahl, fall.r) << fall.name;
    }

    // An event read from a record has the straight default spline.
    TSkalierungsereignis s;
    // Bends the spline first, to show that Read puts the default back instead of keeping what the
    // event had.
    s.spline->erster->Naechster()->SetPosition(100, 30);
    // The record of an event begins with its frames; the tag in front of it belongs to the list.
    Speicherdatei datei(Bytes().Wort(1).Wort(9).Vektor(2, 3, 4).v);
    ASSERT_EQ(s.Read(datei.get()), 1);
    EXPECT_EQ(s.ende, 9);
    EXPECT_DOUBLE_EQ(s.faktor.c, 4.0);
    EXPECT_EQ(s.spline->AnzahlPunkte(), 2);
    EXPECT_DOUBLE_EQ(s.spline->Fortschritt(1.0), 1.0);
}

TEST_F(ScriptTest, TranslationAndScalingFollowTheFrames) {
    const TVektor start = kiste->GetMitte();
    // With the straight default spline progress equals the share of time: at frame 5 it is (5 - 0)
    // / 10 = 0.5, a shift of 5.
    Ereignis<TTranslationsereignis>(kiste, 0, 10, {10, 0, 0});
    Ereignis<TSkalierungsereignis>(kiste, 10, 20, {2, 1, 1});

    SetFrame(szene, 5);
    EXPECT_NEAR(kiste->GetMitte().a - start.a, 5.0, 1e-9);
    EXPECT_NEAR(deckel->GetMitte().a - 5.0, 5.0, 1e-9); // the child moves along
    SetFrame(szene, 10);
    EXPECT_NEAR(kiste->GetMitte().a - start.a, 10.0, 1e-9);

    auto breite = [&] { return kiste->GetMaximum().a - kiste->GetMinimum().a; };
    SetFrame(szene, 15);
    EXPECT_NEAR(breite(), 15.0, 1e-9); // progress 0.5: state 1.5
    // Only the quotient of the two states is applied: from 1.5 to 2 the factor is 2 / 1.5, which
    // takes the width from 15 to 20.
    SetFrame(szene, 20);
    EXPECT_NEAR(breite(), 20.0, 1e-9);
    // Both events are undone in one jump: the scaling with the factor 1 / 2, the translation with
    // progress from 1 to 0, a shift of -10.
    SetFrame(szene, 0);
    EXPECT_NEAR(breite(), 10.0, 1e-9);
    EXPECT_NEAR(kiste->GetMitte().a, start.a, 1e-9);

    // Jumping over both events applies them whole; invalid frames do nothing.
    SetFrame(szene, 25);
    EXPECT_NEAR(breite(), 20.0, 1e-9);
    EXPECT_EQ(szene.aktuellesBild, 25);
    // The current frame, one below 0, the frame count itself and one far above it. SetFrame
    // returns before it changes anything in all four cases.
    for (int n : {25, -1, 30, 31000}) {
        SetFrame(szene, static_cast<int16_t>(n));
        EXPECT_EQ(szene.aktuellesBild, 25) << n;
    }
}

TEST_F(ScriptTest, FramesForwardAndBackReturnToTheStart) {
    // Events of all three kinds overlap in time, so the way back only works if objects, kinds and
    // the axes of a turn are undone in the reverse order.
    VolleSzene();
    const std::vector<double> start = Zustand();

    // Step by step to the last frame and back.
    for (int n = 1; n < szene.bildAnzahl; ++n)
        SetFrame(szene, static_cast<int16_t>(n));
    const std::vector<double> ende = Zustand();
    for (int n = szene.bildAnzahl - 2; n >= 0; --n)
        SetFrame(szene, static_cast<int16_t>(n));
    // The parts of an event cancel: shifts add up to zero and scaling quotients multiply to 1.
    // Only rounding is left, hence the tolerance.
    ErwarteGleich(Zustand(), start, 1e-9);

    // In jumps, back along the same frames.
    for (int n : {7, 19, 29, 19, 7, 0})
        SetFrame(szene, static_cast<int16_t>(n));
    // The way back uses the same stops because a jump turns about one axis after the other. The
    // same rotation cut at other frames gives another orientation, so 0 to 29 in one jump need not
    // match the single steps.
    ErwarteGleich(Zustand(), start, 1e-9);

    // Stepping forward again reaches the same state as the first time.
    for (int n = 1; n < szene.bildAnzahl; ++n)
        SetFrame(szene, static_cast<int16_t>(n));
    ErwarteGleich(Zustand(), ende, 1e-9);
}

TEST_F(ScriptTest, ScriptRoundTripKeepsBytesAndSplines) {
    VolleSzene();
    // Saves from the middle of the events, so that ScriptSpeichern has to go to frame 0 and return
    // to 7.
    SetFrame(szene, 7);
    const std::vector<double> bei7 = Zustand();
    const std::vector<uint8_t> erste = Gespeichert("a.scr");
    EXPECT_EQ(szene.aktuellesBild, 7);
    ErwarteGleich(Zustand(), bei7, 1e-9);
    ASSERT_GT(erste.size(), 10u);
    EXPECT_EQ(std::string(erste.begin(), erste.begin() + 8), "SCR 1.01");

    // Has to come before the clearing. LoescheTracks leaves the objects where they stand, and
    // without events SetFrame has nothing with which to bring them back.
    SetFrame(szene, 0);
    LoescheTracks(szene);
    EXPECT_EQ(szene.bildAnzahl, 15);
    EXPECT_EQ(kiste->ereignisse, nullptr);
    ASSERT_EQ(ScriptLaden(szene, dir.Datei("a.scr").c_str()), 1) << ScriptLadeFehler();
    EXPECT_EQ(szene.bildAnzahl, 30);
    // Equal bytes show that frame count, names, events and spline points all survived the reading.
    // The records come in scene order, whatever their order in the file read.
    EXPECT_EQ(Gespeichert("b.scr"), erste);

    // The reshaped speed spline came back.
    TAnimationsereignis* r = kiste->ereignisse->rotationen.erstes;
    ASSERT_EQ(r->spline->AnzahlPunkte(), 3);
    EXPECT_DOUBLE_EQ(r->spline->erster->Naechster()->position.b, 70.0);
}

TEST_F(ScriptTest, OldScriptsAreReadWithDefaultSplines) {
    // Two object records, each opened by the tag 2. The tag 1 closes a list and also the file,
    // depending on where it stands, so the last two are the end of the camera's empty list and of
    // the script.
    const std::vector<uint8_t> alt = Bytes()
                                         .Text("SCR 1.00")
                                         .Wort(12)
                                         .Wort(2)
                                         .Name("Kiste")
                                         .Wort(3)
                                         .Wort(0)
                                         .Wort(10)
                                         .Vektor(10, 0, 0)
                                         .Wort(1)
                                         .Wort(2)
                                         .Name("Kamera")
                                         .Wort(1)
                                         .Wort(1)
                                         .v;
    SchreibeDatei(dir.Datei("alt.scr"), alt);
    ASSERT_EQ(ScriptLaden(szene, dir.Datei("alt.scr").c_str()), 1) << ScriptLadeFehler();
    EXPECT_EQ(szene.bildAnzahl, 12);
    // A record with an empty list still gives the object a list, one without events, rather than a
    // null pointer.
    ASSERT_NE(szene.kamera.ereignisse, nullptr);
    EXPECT_TRUE(szene.kamera.ereignisse->IstLeer());
    ASSERT_EQ(kiste->ereignisse->translationen.anzahl, 1);
    EXPECT_EQ(kiste->ereignisse->translationen.erstes->spline->AnzahlPunkte(), 2);
    SetFrame(szene, 10);
    // The middle of the box starts at 5, and the event from frame 0 to 10 has been applied whole.
    EXPECT_NEAR(kiste->GetMitte().a, 15.0, 1e-9);
}

TEST_F(ScriptTest, BadScriptsAreRefusedAndTheEventsKept) {
    VolleSzene();
    // Serves twice: as the state the events must still have at the end, and as the good script
    // that is cut short below.
    const std::vector<uint8_t> vorher = Gespeichert("vorher.scr");

    // The default of 20 frames differs from the 30 of the scene, so a header applied too early
    // would show in bildAnzahl.
    auto kopf = [](int16_t bilder = 20) { return Bytes().Text("SCR 1.00").Wort(bilder); };
    // Takes the bytes by value, so each case can extend the same beginning without changing it for
    // the next one.
    auto ereignis = [](Bytes b, int tag, int s, int e, double x, double y, double z) {
        return b.Wort(static_cast<int16_t>(tag))
            .Wort(static_cast<int16_t>(s))
            .Wort(static_cast<int16_t>(e))
            .Vektor(x, y, z);
    };
    // An unfinished beginning: header, object tag and name. The cases add the events, and most of
    // those with a bad event also close list and file properly, so that the event is the only
    // reason to refuse them.
    Bytes gut = kopf().Wort(2).Name("Kiste");
    struct Fall {
        const char* name;
        // Some cases depend on the order of the checks. A name length of 300 is refused before
        // anything goes into the buffer of 256 bytes. "Kiste", a zero byte and "x" have length 7
        // but strlen gives 5, so the name does not pass as "Kiste". The list of "Truhe" is read
        // and checked although the scene lacks that object. An event from 8 to 8 fails, because
        // only one from 0 to 0 may have no length.
        std::vector<uint8_t> daten;
    } faelle[] = {
        {"leer", {}},
        {"Zeilenende im Kopf", Bytes().Text("SCR 1.0\n").Wort(20).Wort(1).v},
        {"falsche Version", Bytes().Text("SCR 1.09").Wort(20).Wort(1).v},
        {"ohne Bildanzahl", Bytes().Text("SCR 1.00").v},
        {"Bildanzahl 0", kopf(0).Wort(1).v},
        {"Bildanzahl negativ", kopf(-4).Wort(1).v},
        {"unbekanntes Tag", kopf().Wort(7).v},
        {"ohne Ende", kopf().v},
        {"Name zu lang", kopf().Wort(2).Wort(300).Text(std::string(300, 'x')).Wort(1).Wort(1).v},
        {"Name leer", kopf().Wort(2).Wort(0).Wort(1).Wort(1).v},
        {"Null im Namen",
         kopf().Wort(2).Wort(7).Text(std::string("Kiste\0x", 7)).Wort(1).Wort(1).v},
        {"Name abgeschnitten", kopf().Wort(2).Wort(20).Text("Kis").v},
        {"unbekanntes Objekt, Liste kaputt", kopf().Wort(2).Name("Truhe").Wort(9).v},
        {"Ende vor Beginn", ereignis(gut, 3, 8, 8, 1, 0, 0).Wort(1).Wort(1).v},
        {"Ende vor Beginn rueckwaerts", ereignis(gut, 5, 9, 2, 1, 0, 0).Wort(1).Wort(1).v},
        {"negativer Beginn", ereignis(gut, 3, -2, 5, 1, 0, 0).Wort(1).Wort(1).v},
        {"Faktor 0", ereignis(gut, 4, 0, 5, 1, 0, 1).Wort(1).Wort(1).v},
        {"Faktor negativ", ereignis(gut, 4, 0, 5, 1, 1, -2).Wort(1).Wort(1).v},
        {"nicht endlich", ereignis(gut, 3, 0, 5, NAN, 0, 0).Wort(1).Wort(1).v},
        {"Ueberlappung",
         ereignis(ereignis(gut, 3, 0, 6, 1, 0, 0), 3, 5, 9, 1, 0, 0).Wort(1).Wort(1).v},
        {"Tag 6 in der Liste", Bytes(gut).Wort(6).v},
        {"Ereignis kurz", Bytes(gut).Wort(3).Wort(0).Wort(4).Double(1).v},
        {"Spline ohne Punkte",
         ereignis(Bytes().Text("SCR 1.01").Wort(20).Wort(2).Name("Kiste"), 3, 0, 5, 1, 0, 0)
             .Wort(0)
             .Wort(1)
             .Wort(1)
             .v},
        {"Spline zu viele Punkte",
         ereignis(Bytes().Text("SCR 1.01").Wort(20).Wort(2).Name("Kiste"), 3, 0, 5, 1, 0, 0)
             .Wort(30000)
             .v},
        {"Spline kurz",
         ereignis(Bytes().Text("SCR 1.01").Wort(20).Wort(2).Name("Kiste"), 3, 0, 5, 1, 0, 0)
             .Wort(2)
             .Vektor(0, 0, 1)
             .v},
        // A good record for the camera before the damaged one must not be applied either.
        {"gut, dann kaputt", kopf().Wort(2).Name("Kamera").Wort(1).Wort(2).Name("Kiste").Wort(9).v},
    };
    for (const Fall& fall : faelle) {
        const std::string pfad = dir.Datei("kaputt.scr");
        SchreibeDatei(pfad, fall.daten);
        EXPECT_EQ(ScriptLaden(szene, pfad.c_str()), 0) << fall.name;
        // ScriptLaden clears the reason when it starts, so the text belongs to this case and not
        // to the one before.
        EXPECT_STRNE(ScriptLadeFehler(), "") << fall.name;
        EXPECT_EQ(szene.bildAnzahl, 30) << fall.name;
    }
    EXPECT_EQ(ScriptLaden(szene, dir.Datei("fehlt.scr").c_str()), 0);

    // Every shortened copy of a good script is refused.
    for (size_t n = 0; n < vorher.size(); ++n) {
        // The lengths run from 0 to one byte less than the whole. Even the copy that lacks only
        // part of the closing tag has to fail, since the end is recognised by that tag and not by
        // the end of the file.
        const std::string pfad = dir.Datei("kurz.scr");
        SchreibeDatei(pfad, std::vector<uint8_t>(vorher.begin(), vorher.begin() + n));
        ASSERT_EQ(ScriptLaden(szene, pfad.c_str()), 0) << n;
    }
    // One save after all the refused files covers every event and spline at once.
    EXPECT_EQ(Gespeichert("nachher.scr"), vorher);
}

TEST_F(ScriptTest, ScriptsWithDefaultSplinesAreWrittenAsVersion100) {
    // Only the box and the camera get events. The lid and the light have no list and so leave no
    // record in the expected bytes.
    Ereignis<TTranslationsereignis>(kiste, 0, 10, {10, 0, 0});
    Ereignis<TRotationsereignis>(&szene.kamera, 2, 5, {0, 1, 0});
    // The records of "SCR 1.00" and nothing else: no speed splines.
    const std::vector<uint8_t> erwartet = Bytes()
                                              .Text("SCR 1.00")
                                              .Wort(30)
                                              .Wort(2)
                                              .Name("Kiste")
                                              .Wort(3)
                                              .Wort(0)
                                              .Wort(10)
                                              .Vektor(10, 0, 0)
                                              .Wort(1)
                                              .Wort(2)
                                              .Name("Kamera")
                                              .Wort(5)
                                              .Wort(2)
                                              .Wort(5)
                                              .Vektor(0, 1, 0)
                                              .Wort(1)
                                              .Wort(1)
                                              .v;
    EXPECT_EQ(Gespeichert("a.scr"), erwartet);
    LoescheTracks(szene);
    ASSERT_EQ(ScriptLaden(szene, dir.Datei("a.scr").c_str()), 1) << ScriptLadeFehler();
    EXPECT_EQ(Gespeichert("b.scr"), erwartet);

    // One spline off the default line makes it "SCR 1.01".
    kiste->ereignisse->translationen.erstes->spline->erster->Naechster()->position.b = 80;
    // A single bent spline decides for the whole file: every list is then written with its spline
    // points, the straight ones included.
    const std::vector<uint8_t> neu = Gespeichert("c.scr");
    EXPECT_EQ(std::string(neu.begin(), neu.begin() + 8), "SCR 1.01");
}

TEST_F(ScriptTest, UnknownObjectsAreIgnoredAndALaterListReplacesAnEarlier) {
    auto ereignis = [](Bytes b, int tag, int s, int e, double x, double y, double z) {
        return b.Wort(static_cast<int16_t>(tag))
            .Wort(static_cast<int16_t>(s))
            .Wort(static_cast<int16_t>(e))
            .Vektor(x, y, z);
    };
    for (const char* magic : {"SCR 1.00", "SCR 1.01"}) {
        // The last digit of the mark tells the versions apart. Only "SCR 1.01" has spline points
        // behind an event, so for the other one the helper below returns the bytes as they are.
        const bool splines = magic[7] == '1';
        auto spline = [&](Bytes b) {
            if (!splines) return b;
            b.Wort(2);
            for (double x : {0.0, 100.0})
                b.Vektor(x, x, -1).Double(0).Vektor(0, 1, 0).Double(0).Double(M_PI);
            return b;
        };
        Bytes b = Bytes().Text(magic).Wort(12);
        // The scene has no "Truhe". Its list has to be read to the end all the same, or the next
        // record would not start at its tag.
        b = spline(ereignis(b.Wort(2).Name("Truhe"), 3, 0, 4, 1, 1, 1)).Wort(1);
        b = spline(ereignis(b.Wort(2).Name("Kiste"), 3, 0, 4, 1, 0, 0)).Wort(1);
        // Stands between the two records of the box, so the list to be replaced is not the one
        // read last.
        b = spline(ereignis(b.Wort(2).Name("Licht"), 5, 1, 3, 0, 0, 1)).Wort(1);
        b = spline(ereignis(b.Wort(2).Name("Kiste"), 4, 2, 6, 2, 2, 2)).Wort(1);
        b = b.Wort(1);
        SchreibeDatei(dir.Datei("a.scr"), b.v);
        // Removes the lists of the previous round. ScriptLaden leaves objects without a record
        // alone, so the null checks at the end of the loop depend on this.
        LoescheTracks(szene);
        ASSERT_EQ(ScriptLaden(szene, dir.Datei("a.scr").c_str()), 1) << ScriptLadeFehler();
        EXPECT_STREQ(ScriptLadeFehler(), "");
        EXPECT_EQ(szene.bildAnzahl, 12);
        // Kiste's second list replaced its first: one scaling, no translation.
        ASSERT_NE(kiste->ereignisse, nullptr);
        EXPECT_EQ(kiste->ereignisse->translationen.anzahl, 0);
        ASSERT_EQ(kiste->ereignisse->skalierungen.anzahl, 1);
        EXPECT_EQ(kiste->ereignisse->skalierungen.erstes->start, 2);
        ASSERT_NE(licht->ereignisse, nullptr);
        EXPECT_EQ(licht->ereignisse->rotationen.anzahl, 1);
        EXPECT_EQ(deckel->ereignisse, nullptr);
        EXPECT_EQ(szene.kamera.ereignisse, nullptr);
    }
}

TEST_F(ScriptTest, FailedSaveKeepsTheFrameTheOldFileAndClearingKeepsTheFrame) {
    // Saved before any event exists, so the old file differs from what the failing saves would
    // write.
    const std::vector<uint8_t> alt = Gespeichert("a.scr");
    VolleSzene();
    SetFrame(szene, 7);
    const std::vector<double> bei7 = Zustand();
    // The directory does not exist, so the save fails, yet the scene has to be taken from frame 0
    // back to 7.
    EXPECT_EQ(ScriptSpeichern(szene, dir.Datei("fehlt/x.scr").c_str()), 0);
    EXPECT_EQ(szene.aktuellesBild, 7);
    ErwarteGleich(Zustand(), bei7, 1e-9);
    {
        // The ten events of VolleSzene need 240 bytes for their values alone, so the writing
        // breaks off partway. The block ends the limit before the files are read.
        FileSizeLimit grenze(64);
        EXPECT_EQ(ScriptSpeichern(szene, dir.Datei("a.scr").c_str()), 0);
    }
    EXPECT_EQ(LiesDatei(dir.Datei("a.scr")), alt);
    // The failed save leaves no half-written file beside the old one.
    EXPECT_EQ(dir.Dateien(), std::vector<std::string>{"a.scr"});
    EXPECT_EQ(szene.aktuellesBild, 7);
    ErwarteGleich(Zustand(), bei7, 1e-9);

    // Only the events and the frame count go; the current frame 7 is still valid with 15 frames.
    LoescheTracks(szene);
    EXPECT_EQ(szene.aktuellesBild, 7);
    EXPECT_EQ(szene.bildAnzahl, 15);
    EXPECT_EQ(szene.kamera.ereignisse, nullptr);
}

TEST_F(ScriptTest, FrameChangeIsAnnouncedThroughTheScriptWindow) {
    struct Meldung {
        UINT nachricht;
        LPARAM objekt;
    };
    // Static because the hooks are plain function pointers: a lambda converts to one only without
    // captures, so it cannot reach local variables. Statics outlive a run of the test, hence the
    // clearing below.
    static std::vector<Meldung> meldungen;
    static int neuGezeichnet;
    meldungen.clear();
    neuGezeichnet = 0;
    scriptAnsichtenMelden = [](TWindowsObject*, UINT n, WPARAM, LPARAM l) {
        meldungen.push_back({n, l});
    };
    scriptFensterZeichnen = [](TWindowsObject*) { ++neuGezeichnet; };

    Ereignis<TTranslationsereignis>(kiste, 0, 10, {1, 0, 0});
    SetFrame(szene, 3); // no script window: silent
    EXPECT_TRUE(meldungen.empty());

    // Any address that is not null will do as a window here: SetFrame only tests the pointer and
    // hands it to the hooks, which ignore it.
    int fenster = 0;
    szene.SetScriptWindow(reinterpret_cast<TWindowsObject*>(&fenster));
    SetFrame(szene, 4);
    const LPARAM k = reinterpret_cast<LPARAM>(kiste);
    const LPARAM d = reinterpret_cast<LPARAM>(deckel);
    // The box and its child are reported before the move and again after it, for the old and the
    // new place, and one message for the changed frame follows. The lid has no events of its own
    // and appears only as a descendant of the box.
    ASSERT_EQ(meldungen.size(), 5u);
    const Meldung erwartet[] = {{WM_USER + 25, k},
                                {WM_USER + 25, d},
                                {WM_USER + 25, k},
                                {WM_USER + 25, d},
                                {WM_USER + 85, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(meldungen[i].nachricht, erwartet[i].nachricht) << i;
        EXPECT_EQ(meldungen[i].objekt, erwartet[i].objekt) << i;
    }
    EXPECT_EQ(neuGezeichnet, 1);

    // The window is the address of a local variable, so the scene must let go of it before the
    // test ends.
    szene.SetScriptWindow(nullptr);
    scriptAnsichtenMelden = [](TWindowsObject*, UINT, WPARAM, LPARAM) {};
    scriptFensterZeichnen = [](TWindowsObject*) {};
}

TEST(Ereignis, EditRunsTheKindsDialogThroughTheHook) {
    static std::string dialog;
    TTranslationsereignis t;
    // Has to run before the hook is set, as it checks the result without a dialog.
    EXPECT_EQ(t.Edit(nullptr, nullptr), 2); // no dialog installed: cancelled
    animationsDialog = [](TAnimationsereignis*, const char* name, TWindowsObject*, TSzene*) {
        dialog = name;
        return int16_t{1};
    };
    TSkalierungsereignis s;
    TRotationsereignis r;
    EXPECT_EQ(s.Edit(nullptr, nullptr), 1);
    EXPECT_EQ(dialog, "AP_SKALIERUNG");
    r.Edit(nullptr, nullptr);
    EXPECT_EQ(dialog, "AP_ROTATION");
    t.Edit(nullptr, nullptr);
    EXPECT_EQ(dialog, "AP_TRANSLATION");
    // The hook stays set after this test, so it is left with one that returns 2, the same result
    // as with no dialog.
    animationsDialog = [](TAnimationsereignis*, const char*, TWindowsObject*, TSzene*) {
        return int16_t{2};
    };
}

} // namespace
