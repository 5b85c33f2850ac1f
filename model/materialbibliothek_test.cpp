/*
 * Exercises the material library from the outside: editing names, a round trip through a file, and
 * a reader fed with damaged files. The library holds a chain of categories, each with its own
 * chain of materials, and a cursor whose current category is where material operations take
 * effect, so the tests select a category before touching materials. Name operations answer with
 * small result codes, where 1 is success and the other values tell the refusals apart. Loading
 * happens in the constructor, which reports through its ok argument.
 */
#include "model/materialbibliothek.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/testverzeichnis_test.h"
#include "platform/testing/file_trials.h"

namespace {

using platform::testing::FileSizeLimit;

// Follows the sibling links from the first category, so the result shows the stored order and not
// a sorted one.
std::vector<std::string> Kategorien(const TMaterialBibliothek& b) {
    std::vector<std::string> n;
    for (TMaterialKategorie* k = b.erste; k; k = k->Naechste())
        n.push_back(k->name);
    return n;
}

// A null category gives an empty list, so a failed lookup shows up as a mismatch of names instead
// of a crash.
std::vector<std::string> Materialien(const TMaterialKategorie* k) {
    std::vector<std::string> n;
    for (TMaterialEintrag* m = k ? k->erstes : nullptr; m; m = m->Naechster())
        n.push_back(m->name);
    return n;
}

using Namen = std::vector<std::string>;

// The blocks build on each other, so moving one changes what the later ones find. Codes seen here:
// 2 for a name already taken, 3 for a name not found, 8 for a name of 256 characters. A missing
// current category has a different code per operation: 4 for adding and deleting a material, 5 for
// renaming, 6 for selecting.
TEST(Materialbibliothek, NameOperationsAndCodes) {
    TMaterialBibliothek b;
    TBibliotheksCursor* c = b.GetCursor();
    EXPECT_EQ(b.IstLeer(), 1);

    // Without a current category.
    EXPECT_EQ(b.AddMaterial("Gold"), 4);
    EXPECT_EQ(b.DeleteMaterial("Gold"), 4);
    EXPECT_EQ(b.RenameMaterial("Gold", "Blei"), 5);
    EXPECT_EQ(c->WaehleMaterial("Gold"), 6);
    EXPECT_EQ(c->WaehleKategorie(""), 7);
    EXPECT_EQ(c->WaehleKategorie(nullptr), 7);

    // Categories in name order, case ignored.
    EXPECT_EQ(b.AddKategorie("Metalle"), 1);
    EXPECT_EQ(b.AddKategorie("Glas"), 1);
    EXPECT_EQ(b.AddKategorie("holz"), 1);
    EXPECT_EQ(b.AddKategorie("METALLE"), 2);
    EXPECT_EQ(b.AddKategorie(""), 7);
    EXPECT_EQ(b.AddKategorie(std::string(256, 'x').c_str()), 8);
    EXPECT_EQ(Kategorien(b), (Namen{"Glas", "holz", "Metalle"}));
    EXPECT_EQ(b.IstLeer(), 0);

    // Selecting ignores case as well, and this makes "Metalle" the target of the material calls
    // below.
    ASSERT_EQ(c->WaehleKategorie("metalle"), 1);
    EXPECT_EQ(b.AddMaterial("Gold"), 1);
    EXPECT_EQ(b.AddMaterial("Blei"), 1);
    EXPECT_EQ(b.AddMaterial("Gold"), 2);
    EXPECT_EQ(b.AddMaterial("GOLD"), 2);
    EXPECT_EQ(Materialien(c->GetKategorie()), (Namen{"Blei", "Gold"}));
    EXPECT_EQ(c->WaehleMaterial("gold"), 1);
    EXPECT_STREQ(c->GetMaterial()->name, "Gold");
    // A failed search does not leave the cursor on "Gold": the current material is cleared.
    EXPECT_EQ(c->WaehleMaterial("Zinn"), 3);
    EXPECT_EQ(c->GetMaterial(), nullptr);

    // Renames keep the place and refuse a name the level already has.
    EXPECT_EQ(b.RenameMaterial("Blei", "Zinn"), 1);
    // "Zinn" stays in front of "Gold" although it sorts after it, because sorting happens on
    // adding and not on renaming.
    EXPECT_EQ(Materialien(c->GetKategorie()), (Namen{"Zinn", "Gold"}));
    EXPECT_EQ(b.RenameMaterial("Zinn", "gold"), 2);
    EXPECT_EQ(b.RenameMaterial("Zinn", "ZINN"), 1); // its own name in other letters
    EXPECT_EQ(b.RenameMaterial("Blei", "Kupfer"), 3);
    EXPECT_EQ(b.RenameKategorie("Glas", "HOLZ"), 2);
    EXPECT_EQ(b.RenameKategorie("Glas", "Steine"), 1);
    EXPECT_EQ(b.RenameKategorie("Glas", "Sand"), 3);
    // "Steine" keeps the first place that "Glas" had, so the chain is no longer in name order.
    EXPECT_EQ(Kategorien(b), (Namen{"Steine", "holz", "Metalle"}));

    // Deleting what the cursor stands on clears the cursor.
    ASSERT_EQ(c->WaehleMaterial("Gold"), 1);
    EXPECT_EQ(b.DeleteMaterial("Gold"), 1);
    EXPECT_EQ(c->GetMaterial(), nullptr);
    EXPECT_EQ(b.DeleteMaterial("Gold"), 3);
    EXPECT_EQ(b.DeleteKategorie("METALLE"), 1);
    EXPECT_EQ(c->GetKategorie(), nullptr);
    EXPECT_EQ(b.DeleteKategorie("Metalle"), 3);

    // Cursor walk.
    c->ErsteKategorie();
    EXPECT_STREQ(c->GetKategorie()->name, "Steine");
    c->ErstesMaterial();
    EXPECT_EQ(c->GetMaterial(), nullptr);
    // "Steine" is followed by "holz", which was the last category left after "Metalle" was
    // deleted, so the second step runs off the end. A further step from there has to stay at null.
    c->NaechsteKategorie();
    c->NaechsteKategorie();
    EXPECT_EQ(c->GetKategorie(), nullptr);
    c->NaechsteKategorie();
    EXPECT_EQ(c->GetKategorie(), nullptr);
}

// The saved order must come from the chain itself: adding sorts to Gold, Kupfer, Silber, and the
// rename turns this into Zink, Kupfer, Silber, which a reader that sorts again would change.
TEST(Materialbibliothek, RoundTripKeepsOrderAndRecords) {
    TestVerzeichnis dir;
    TMaterialBibliothek b;
    TBibliotheksCursor* c = b.GetCursor();
    b.AddKategorie("Metalle");
    b.AddKategorie("Leer");
    c->WaehleKategorie("Metalle");
    for (const char* n : {"Silber", "Gold", "Kupfer"})
        b.AddMaterial(n);
    c->WaehleMaterial("Gold");
    c->GetMaterial()->material.schattierung = 2;
    c->GetMaterial()->material.brechungszahl = 1.7;
    c->GetMaterial()->material.texturMapping.SetBitmapName("holz.bmp");
    // A rename after adding keeps the place, so the order is not sorted any more.
    b.RenameMaterial("Gold", "Zink");

    const std::string pfad = dir.Datei("a.ofb");
    ASSERT_EQ(b.WriteBibliothek(pfad.c_str()), 1);
    int16_t ok = 0;
    TMaterialBibliothek gelesen(pfad.c_str(), ok);
    ASSERT_EQ(ok, 1) << gelesen.LadeFehler();
    EXPECT_EQ(Kategorien(gelesen), (Namen{"Leer", "Metalle"}));
    EXPECT_EQ(Materialien(gelesen.FindeKategorie("Metalle")), (Namen{"Zink", "Kupfer", "Silber"}));
    // The cursor position is not part of the file; a loaded library starts without a current
    // category.
    EXPECT_EQ(gelesen.GetCursor()->GetKategorie(), nullptr);
    const TMaterial& m = gelesen.FindeKategorie("Metalle")->Finde("zink")->material;
    EXPECT_EQ(m.schattierung, 2);
    EXPECT_DOUBLE_EQ(m.brechungszahl, 1.7);
    EXPECT_STREQ(m.texturMapping.bitmapName, "holz.bmp");

    const std::string zweite = dir.Datei("b.ofb");
    ASSERT_EQ(gelesen.WriteBibliothek(zweite.c_str()), 1);
    // Writing what was read must give the same bytes, which also covers record fields that are not
    // compared one by one above.
    EXPECT_EQ(LiesDatei(zweite), LiesDatei(pfad));

    // The empty category is tag 1 and its name, nothing else.
    const std::vector<uint8_t> bytes = LiesDatei(pfad);
    // The last word is already the tag of the next category, "Metalle": a category has no end mark
    // of its own.
    const std::vector<uint8_t> anfang = Bytes().Text("OFB 1.02").Wort(1).Name("Leer").Wort(1).v;
    EXPECT_TRUE(std::equal(anfang.begin(), anfang.end(), bytes.begin()));

    TMaterialBibliothek leer;
    ASSERT_EQ(leer.WriteBibliothek(pfad.c_str()), 1);
    // Tag 3 closes the file, so an empty library is the 8 bytes of the magic and one 2-byte word.
    EXPECT_EQ(LiesDatei(pfad), Bytes().Text("OFB 1.02").Wort(3).v);
    TMaterialBibliothek leerGelesen(pfad.c_str(), ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(leerGelesen.IstLeer(), 1);
    EXPECT_EQ(leer.WriteBibliothek(dir.Datei("fehlt/x.ofb").c_str()), 0);

    // A write that fails half-way leaves the old file as it was.
    {
        // The library b holds three material records and needs more than 100 bytes, while the file
        // at pfad has 10. The limit is confined to this block so that the comparisons after it run
        // without it.
        FileSizeLimit grenze(100);
        EXPECT_EQ(b.WriteBibliothek(pfad.c_str()), 0);
    }
    EXPECT_EQ(LiesDatei(pfad), Bytes().Text("OFB 1.02").Wort(3).v);
    // The failed writes must leave no additional file in the directory either.
    EXPECT_EQ(dir.Dateien(), (std::vector<std::string>{"a.ofb", "b.ofb"}));
}

// The damaged files are assembled by hand around one valid record, so that each case differs from
// a loadable file in the point its name states.
TEST(Materialbibliothek, BadFilesAreRefused) {
    TestVerzeichnis dir;
    // A good material record to splice into the cases.
    TMaterialBibliothek b;
    b.AddKategorie("K");
    b.GetCursor()->WaehleKategorie("K");
    b.AddMaterial("M");
    const std::string gutPfad = dir.Datei("gut.ofb");
    ASSERT_EQ(b.WriteBibliothek(gutPfad.c_str()), 1);
    const std::vector<uint8_t> gut = LiesDatei(gutPfad);
    // The sum is 18: 8 for the magic, then for K and for M a 2-byte tag, a 2-byte length and one
    // letter. It holds only while both names have one character.
    const size_t kopf = 8 + 2 + 2 + 1 + 2 + 2 + 1; // magic, category K, tag 2, name M
    // Cuts off the 2-byte closing tag, leaving the bare material record without its tag and name.
    const std::vector<uint8_t> record(gut.begin() + kopf, gut.end() - 2);

    // Takes the bytes by value and returns the extended copy, so calls can be nested and magic
    // stays unchanged for the next case.
    auto mit = [](Bytes b, const std::vector<uint8_t>& r) {
        b.v.insert(b.v.end(), r.begin(), r.end());
        return b;
    };
    const Bytes magic = Bytes().Text("OFB 1.02");
    // The duplicate cases use "K" with "k" and "M" with "m", so the reader has to compare without
    // case, as adding does. "Name kurz" announces 10 bytes and supplies 3.
    struct Fall {
        const char* name;
        std::vector<uint8_t> daten;
    } faelle[] = {
        {"leer", {}},
        {"falsche Version", Bytes().Text("OFB 1.01").Wort(3).v},
        {"Zeilenende", Bytes().Text("OFB 1.0\n").Wort(3).v},
        {"ohne Tag", magic.v},
        {"erstes Tag 2", Bytes(magic).Wort(2).Name("M").v},
        {"unbekanntes Tag", Bytes(magic).Wort(1).Name("K").Wort(9).v},
        {"ohne Ende", Bytes(magic).Wort(1).Name("K").v},
        {"Name zu lang", Bytes(magic).Wort(1).Wort(300).Text(std::string(300, 'a')).Wort(3).v},
        {"Name kurz", Bytes(magic).Wort(1).Wort(10).Text("Kat").v},
        {"Null im Namen", Bytes(magic).Wort(1).Wort(3).Text(std::string("a\0b", 3)).Wort(3).v},
        {"doppelte Kategorie", Bytes(magic).Wort(1).Name("K").Wort(1).Name("k").Wort(3).v},
        {"doppeltes Material",
         mit(mit(Bytes(magic).Wort(1).Name("K").Wort(2).Name("M"), record).Wort(2).Name("m"),
             record)
             .Wort(3)
             .v},
        {"Material kurz",
         Bytes(magic).Wort(1).Name("K").Wort(2).Name("M").Text(std::string(100, '\0')).v},
        {"Kategorie ohne Namen", Bytes(magic).Wort(1).Wort(0).Wort(3).v},
        {"Material ohne Namen",
         mit(Bytes(magic).Wort(1).Name("K").Wort(2).Wort(0), record).Wort(3).v},
    };
    for (const Fall& f : faelle) {
        const std::string pfad = dir.Datei("kaputt.ofb");
        SchreibeDatei(pfad, f.daten);
        // Starts at a value the constructor is not expected to report, so an ok left unwritten
        // fails the check.
        int16_t ok = -1;
        TMaterialBibliothek gelesen(pfad.c_str(), ok);
        EXPECT_EQ(ok, 0) << f.name;
        EXPECT_STRNE(gelesen.LadeFehler(), "") << f.name;
    }
    // Every shortened copy of a good library is refused.
    for (size_t n = 0; n < gut.size(); ++n) {
        // n runs from the empty file to one byte short of the whole, so even a closing tag cut in
        // half must be refused. ASSERT stops at the first length that gets through.
        const std::string pfad = dir.Datei("kurz.ofb");
        SchreibeDatei(pfad, std::vector<uint8_t>(gut.begin(), gut.begin() + n));
        int16_t ok = -1;
        TMaterialBibliothek gelesen(pfad.c_str(), ok);
        ASSERT_EQ(ok, 0) << n;
    }
    int16_t ok = -1;
    TMaterialBibliothek fehlt(dir.Datei("fehlt.ofb").c_str(), ok);
    EXPECT_EQ(ok, 0);
    // After a failed load the object must still be usable as an empty library.
    EXPECT_EQ(fehlt.IstLeer(), 1);

    // The spliced record itself is fine.
    SchreibeDatei(gutPfad, mit(Bytes(magic).Wort(1).Name("K").Wort(2).Name("M"), record).Wort(3).v);
    // Guards the cases above: if the spliced record were itself unreadable, those that contain it
    // would be refused for the wrong reason.
    TMaterialBibliothek wieder(gutPfad.c_str(), ok);
    EXPECT_EQ(ok, 1) << wieder.LadeFehler();
}

} // namespace
