/*
 * Checks that a mesh body survives writing and reading, and that damaged input is refused. Several
 * tests turn a body into bytes through a temporary file, change, cut or keep those bytes and feed
 * them to the reading constructor; equal bytes stand for equal bodies. Long strips go beyond the
 * 16-bit counts to see how a mesh is split into several, and small limits test the same splitting
 * directly. The last test builds an older record by hand.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/binaerdatei.h"
#include "model/dreiecke_test.h"
#include "model/liste.h"
#include "model/material.h"
#include "model/netzkoerper.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The stream must stand at its end, because the position is taken as the length. An empty result
// skips the read, since data() of an empty vector may be null.
Bytes Inhalt(FILE* d) {
    std::fflush(d);
    long ende = std::ftell(d);
    Bytes b(static_cast<size_t>(ende));
    std::rewind(d);
    if (!b.empty()) {
        EXPECT_EQ(std::fread(b.data(), 1, b.size(), d), b.size());
    }
    return b;
}

Bytes Geschrieben(TNetzKoerper& k) {
    FILE* d = std::tmpfile();
    EXPECT_EQ(k.Write(d), 1);
    Bytes b = Inhalt(d);
    std::fclose(d);
    return b;
}

FILE* DateiAus(const Bytes& b) {
    FILE* d = std::tmpfile();
    if (!b.empty()) std::fwrite(b.data(), 1, b.size(), d);
    std::rewind(d);
    return d;
}

// A body of two meshes: a box and a 250-point fan (more than two index blocks).
std::unique_ptr<TNetzKoerper> Beispiel() {
    auto k = std::make_unique<TNetzKoerper>();
    k->SetName("Kiste");
    k->pivot.SetUrsprung(1, 2, 3);
    auto* box = new TNetz();
    box->AddQuader({0, 0, 0}, {1, 2, 3}, 1);
    k->AddNetz(box);
    auto* faecher = new TNetz();
    // 249 steps go once round the circle, so the end of the last triangle meets the first rim
    // point again: 1 centre and 249 rim points make 250.
    const double schritt = kZweiPi / 249;
    for (int i = 0; i < 249; ++i)
        EXPECT_EQ(faecher->AddDreieck({0, 0, 0}, {std::cos(i * schritt), std::sin(i * schritt), 0},
                                      {std::cos((i + 1) * schritt), std::sin((i + 1) * schritt), 0},
                                      1),
                  1);
    faecher->material->schattierung = 2;
    k->AddNetz(faecher);
    return k;
}

TEST(KoerperDatei, OhneNetzeUndEckenkodierung) {
    TNetzKoerper leer;
    leer.SetName("K");
    Bytes b = Geschrieben(leer);
    ASSERT_EQ(b.size(), 2u + 2u + 1u + 98u + 2u);
    EXPECT_EQ(b[b.size() - 2], 0);
    EXPECT_EQ(b[b.size() - 1], 0);
    FILE* d = DateiAus(b);
    int16_t ok = 0;
    TNetzKoerper gelesen(d, ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(gelesen.netze, nullptr);
    EXPECT_EQ(gelesen.flag, 1);
    EXPECT_EQ(gelesen.GetTypWert(), 4);
    std::fclose(d);

    // One triangle: points numbered in list order (c, b, a after AddDreieck).
    TNetzKoerper k;
    auto* n = new TNetz();
    n->AddDreieck({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0);
    k.AddNetz(n);
    Bytes e = Geschrieben(k);
    // The 7 is the length of the name a new body has, as SetName is not called here. The sum is
    // 185.
    size_t dreiecke = 2 + 2 + 7 + 98 + 2 + 2 + 3 * 24; // up to the triangle count
    ASSERT_GT(e.size(), dreiecke + 8);
    // One triangle, then a, b and c as 3, 2 and 1, low byte first.
    EXPECT_EQ(
        Bytes(e.begin() + static_cast<long>(dreiecke), e.begin() + static_cast<long>(dreiecke) + 8),
        (Bytes{1, 0, 3, 0, 2, 0, 1, 0}));
}

TEST(KoerperDatei, SchreibenLesenSchreibenIstBytegleich) {
    auto k = Beispiel();
    Bytes erst = Geschrieben(*k);
    // The same body, and a copy of it at other addresses, write the same bytes.
    EXPECT_EQ(Geschrieben(*k), erst);
    TNetzKoerper kopie;
    ASSERT_EQ(k->CopyTo(&kopie), 1);
    EXPECT_EQ(Geschrieben(kopie), erst);

    FILE* d = DateiAus(erst);
    int16_t ok = 0;
    TNetzKoerper gelesen(d, ok);
    ASSERT_EQ(ok, 1);
    // The reader must stop exactly at the end of the record, as more data could follow in the same
    // stream.
    EXPECT_EQ(std::ftell(d), static_cast<long>(erst.size()));
    std::fclose(d);
    EXPECT_STREQ(gelesen.name, "Kiste");
    EXPECT_EQ(gelesen.pivot.ursprung.b, 2.0);
    ASSERT_EQ(gelesen.AnzahlNetze(), 2);
    EXPECT_EQ(gelesen.netze->Naechstes()->AnzahlPunkte(), 250);
    EXPECT_EQ(MaterialSchattierung(*gelesen.netze->Naechstes()->material), 2);
    EXPECT_EQ(gelesen.IstGeaendert(), 1);
    // Points come back in file order, which is the list order of the source.
    TNetzPunkt* q = k->netze->Naechstes()->punkte;
    for (TNetzPunkt* p = gelesen.netze->Naechstes()->punkte; p;
         p = p->Naechster(), q = q->Naechster())
        EXPECT_EQ(TVektor::IstGleich(p->position, q->position), 1);
    EXPECT_EQ(Geschrieben(gelesen), erst);
}

TEST(KoerperDatei, BeschaedigteRecordsScheiternSauber) {
    auto k = Beispiel();
    Bytes gut = Geschrieben(*k);
    const size_t kopf = 2 + 2 + 5 + 98;
    const size_t netz1 = kopf + 2; // point count of the first mesh
    // The point count stands at 107 + 2 = 109; after it come 8 points of 24 bytes, so the triangle
    // count is at 303.
    const size_t dreiecke1 = netz1 + 2 + 8 * 24;
    // Gives a copy of the intact record with neu written over it at stelle. ASSERT_* cannot be
    // used in a function that returns a value, so a bad position is reported with ADD_FAILURE.
    auto mit = [&](size_t stelle, std::initializer_list<unsigned char> neu) {
        Bytes b = gut;
        if (stelle + neu.size() > b.size()) {
            ADD_FAILURE() << "change beyond the record at " << stelle;
            return b;
        }
        std::copy(neu.begin(), neu.end(), b.begin() + static_cast<long>(stelle));
        return b;
    };
    // The numbers are signed words, low byte first: {0xFE, 0xFF} is -2, {0x00, 0x80} is -32768 and
    // {0xFF, 0x7F} is 32767. Offsets 2, 4 and 6 from the triangle count hit the first, second and
    // third corner of the first triangle; the box has 8 points, so 9 is one past the last.
    struct Fall {
        const char* was;
        Bytes bytes;
    } faelle[] = {
        {"negative Netzanzahl", mit(kopf, {0xFF, 0xFF})},
        {"negative Punktanzahl", mit(netz1, {0x00, 0x80})},
        {"negative Dreiecksanzahl", mit(dreiecke1, {0xFE, 0xFF})},
        {"Punktnummer 0", mit(dreiecke1 + 2, {0, 0})},
        {"Punktnummer hinter dem Ende", mit(dreiecke1 + 4, {9, 0})},
        {"negative Punktnummer", mit(dreiecke1 + 6, {0xFF, 0xFF})},
        {"mehr Punkte als Daten", mit(netz1, {0xFF, 0x7F})},
        {"Namenslaenge zu gross", mit(2, {0x00, 0x01})},
    };
    for (const auto& f : faelle) {
        FILE* d = DateiAus(f.bytes);
        int16_t ok = 1;
        TNetzKoerper gelesen(d, ok);
        EXPECT_EQ(ok, 0) << f.was;
        std::fclose(d);
    }

    // Every proper prefix fails; what was read stays and the body can be destroyed.
    for (size_t laenge = 0; laenge < gut.size(); laenge += laenge < 400 ? 1 : 37) {
        FILE* d = DateiAus(Bytes(gut.begin(), gut.begin() + static_cast<long>(laenge)));
        int16_t ok = 1;
        TNetzKoerper gelesen(d, ok);
        EXPECT_EQ(ok, 0) << laenge;
        std::fclose(d);
    }
}

TEST(KoerperDatei, AbbruchImZweitenNetzBehaeltDasGeleseneBis) {
    auto k = Beispiel();
    Bytes gut = Geschrieben(*k);
    // Cut inside the triangles of the second mesh: after its 250 points and 10 triangles.
    FILE* m = std::tmpfile();
    TNetzKoerper nurErstes;
    k->CopyTo(&nurErstes);
    TNetz* zweites = nurErstes.netze->Naechstes();
    // Unlinked first, so the body no longer refers to the mesh when it is deleted here. What
    // remains is as long as the full record up to the start of the second mesh.
    Ausketten(nurErstes.netze, zweites);
    delete zweites;
    size_t ersterTeil = Geschrieben(nurErstes).size();
    std::fclose(m);
    // The last 3 bytes are half of the eleventh triangle, one corner and a half, so ten triangles
    // are complete.
    size_t schnitt = ersterTeil + 2 + 250 * 24 + 2 + 10 * 6 + 3;
    FILE* d = DateiAus(Bytes(gut.begin(), gut.begin() + static_cast<long>(schnitt)));
    int16_t ok = 1;
    TNetzKoerper gelesen(d, ok);
    std::fclose(d);
    EXPECT_EQ(ok, 0);
    ASSERT_EQ(gelesen.AnzahlNetze(), 2);
    EXPECT_EQ(gelesen.netze->AnzahlDreiecke(), 12);
    EXPECT_EQ(gelesen.netze->Naechstes()->AnzahlPunkte(), 250);
    EXPECT_EQ(gelesen.netze->Naechstes()->AnzahlDreiecke(), 10);
}

// A strip of n triangles over n + 2 points (none for n = 0) (with `doppelt` each triangle a second
// time, turned the other way), and `frei` points no triangle uses, built without point search; the
// first triangle is at the front of the list.
TNetz* Streifen(int n, bool doppelt, int frei) {
    auto* netz = new TNetz();
    std::vector<TNetzPunkt*> p;
    for (int i = 0; n > 0 && i < n + 2; ++i)
        p.push_back(new TNetzPunkt(TVektor(i / 2, i % 2, 0.25 * (i % 7))));
    for (int i = 0; i < frei; ++i)
        p.push_back(new TNetzPunkt(TVektor(-1 - i, -1, -1)));
    // Inserting at the front from last to first leaves the list in the order of p.
    for (auto it = p.rbegin(); it != p.rend(); ++it)
        VorneEinfuegen(netz->punkte, *it);
    for (int i = n - 1; i >= 0; --i) {
        // Odd triangles swap their first two corners so that the strip keeps one winding: 0 is
        // (p0, p1, p2), 1 is (p2, p1, p3).
        TNetzPunkt* a = p[i % 2 ? i + 1 : i];
        TNetzPunkt* b = p[i % 2 ? i : i + 1];
        // Inserted first, so the turned copy ends up right behind its original.
        if (doppelt) VorneEinfuegen(netz->dreiecke, new TNetzDreieck(b, a, p[i + 2]));
        VorneEinfuegen(netz->dreiecke, new TNetzDreieck(a, b, p[i + 2]));
    }
    return netz;
}

// Meshes beyond the format's counts are written as several meshes of the same body: the same
// triangles in the same order, every point kept, the material on every part.
TEST(KoerperDatei, GrosseNetzeWerdenAlsMehrereNetzeGeschrieben) {
    // With 70000 triangles, two parts take 32765 each; 70000 - 65530 = 4470 are left, with 4472
    // points plus the 5 free ones. Doubled, 20000 steps make 40000 triangles: 32767 go into the
    // first part, which ends between a triangle and its copy and so needs 16384 + 2 points. The
    // remaining 7233 start with that copy and touch 3617 + 2 points.
    struct Fall {
        int dreiecke;
        bool doppelt;
        int frei;
        std::vector<std::pair<int, int>> netze; // points and triangles of the parts read back
    } faelle[] = {
        {0, false, 32767, {{32767, 0}}},
        {0, false, 32768, {{32767, 0}, {1, 0}}},
        {32765, false, 0, {{32767, 32765}}},
        // The points of a triangle that do not fit start the next part.
        {32766, false, 0, {{32767, 32765}, {3, 1}}},
        {32767, false, 2, {{32767, 32765}, {6, 2}}},
        {70000, false, 5, {{32767, 32765}, {32767, 32765}, {4477, 4470}}},
        // The triangles' limit.
        {16383, true, 0, {{16385, 32766}}},
        {20000, true, 0, {{16386, 32767}, {3619, 7233}}},
    };
    for (const Fall& f : faelle) {
        TNetzKoerper k;
        k.SetName("Streifen");
        TNetz* n = Streifen(f.dreiecke, f.doppelt, f.frei);
        n->material->schattierung = 2;
        n->material->kanal[kKanalDiffus].farbe = TVektor(0.1, 0.2, 0.3);
        k.AddNetz(n);
        // A second mesh of 3 points and 1 triangle shows that split parts stay in front of the
        // next mesh and do not run into it.
        auto* klein = new TNetz();
        klein->AddDreieck({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1);
        k.AddNetz(klein);

        Bytes b = Geschrieben(k);
        FILE* d = DateiAus(b);
        int16_t ok = 0;
        TNetzKoerper gelesen(d, ok);
        std::fclose(d);
        ASSERT_EQ(ok, 1) << f.dreiecke;
        EXPECT_TRUE(Gleich(Dreiecke(gelesen), Dreiecke(k))) << f.dreiecke;
        std::vector<std::pair<int, int>> netze;
        for (TNetz* g = gelesen.netze; g; g = g->Naechstes()) {
            netze.emplace_back(g->AnzahlPunkte(), g->AnzahlDreiecke());
            // The last mesh is klein, with the default shading 1; the ones before it are parts of
            // n.
            EXPECT_EQ(MaterialSchattierung(*g->material), g->Naechstes() ? 2 : 1);
        }
        ASSERT_FALSE(netze.empty());
        EXPECT_EQ(netze.back(), std::make_pair(3, 1));
        netze.pop_back();
        EXPECT_EQ(netze, f.netze) << f.dreiecke;
        for (TNetz* g = gelesen.netze; g->Naechstes(); g = g->Naechstes())
            EXPECT_EQ(g->material->kanal[kKanalDiffus].farbe.b, 0.2);
        // What was read is within the counts: written again, it gives the same bytes.
        EXPECT_EQ(Geschrieben(gelesen), b) << f.dreiecke;
    }
}

// Splitting at a small limit: a fan around a centre and a closed octahedron, whose points fit
// but whose triangles do not.
TEST(KoerperDatei, ZerlegenFuelltJedenTeilBisZurGrenze) {
    // Six steps of 1 radian stay below a full turn, so the fan does not close: 1 centre and 7 rim
    // points.
    TNetz faecher;
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(faecher.AddDreieck({0, 0, 0}, {std::cos(i), std::sin(i), 0},
                                     {std::cos(i + 1), std::sin(i + 1), 0}, 1),
                  1);
    TNetz oktaeder;
    // The first four form the equator, e[4] and e[5] are the tips; the loop makes two triangles
    // per side, 8 in all.
    const TVektor e[6] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(oktaeder.AddDreieck(e[i], e[(i + 1) % 4], e[4], 1), 1);
        ASSERT_EQ(oktaeder.AddDreieck(e[(i + 1) % 4], e[i], e[5], 1), 1);
    }
    // teile holds points and triangles per piece. With limit 5 the fan's first triangle takes 3
    // points and the next two 1 more each, so it splits 3 and 3. The octahedron's 6 points fit
    // limit 6, but its last two triangles go to a second piece, where they need 4 points.
    struct Fall {
        const TNetz* netz;
        int32_t grenze;
        std::vector<std::pair<size_t, size_t>> teile;
    } faelle[] = {
        {&faecher, 8, {{8, 6}}},
        {&faecher, 7, {{7, 5}, {3, 1}}},
        {&faecher, 5, {{5, 3}, {5, 3}}},
        {&faecher, 4, {{4, 2}, {4, 2}, {4, 2}}},
        {&faecher, 3, std::vector(6, std::pair<size_t, size_t>(3, 1))},
        {&oktaeder, 8, {{6, 8}}},
        {&oktaeder, 6, {{6, 6}, {4, 2}}},
    };
    for (const Fall& f : faelle) {
        std::vector<TNetzStueck> stuecke;
        ASSERT_TRUE(ZerlegeNetz(*f.netz, stuecke, f.grenze));
        std::vector<std::pair<size_t, size_t>> teile;
        std::vector<std::array<TVektor, 3>> dreiecke;
        for (const TNetzStueck& s : stuecke) {
            teile.emplace_back(s.punkte.size(), s.ecken.size());
            for (const auto& ecken : s.ecken) {
                std::array<TVektor, 3> t;
                for (int k = 0; k < 3; ++k) {
                    ASSERT_GE(ecken[k], 1);
                    ASSERT_LE(ecken[k], static_cast<int32_t>(s.punkte.size()));
                    t[k] = s.punkte[ecken[k] - 1]->position;
                }
                dreiecke.push_back(t);
            }
        }
        EXPECT_EQ(teile, f.teile) << f.grenze;
        std::vector<std::array<TVektor, 3>> original;
        for (TNetzDreieck* d = f.netz->dreiecke; d; d = d->Naechster())
            original.push_back({d->eckeA->position, d->eckeB->position, d->eckeC->position});
        EXPECT_TRUE(Gleich(dreiecke, original)) << f.grenze;
    }

    // A corner that is not a point of the mesh cannot be numbered.
    TNetz fremd;
    TNetzPunkt aussen;
    fremd.AddDreieck({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1);
    fremd.dreiecke->eckeB = &aussen;
    std::vector<TNetzStueck> stuecke;
    EXPECT_FALSE(ZerlegeNetz(fremd, stuecke, 3));
    // Puts the mesh's own point b back (the list is c, b, a), because aussen is destroyed before
    // fremd.
    fremd.dreiecke->eckeB = fremd.punkte->Naechster();
}

struct KrpDatei : ::testing::Test {
    std::filesystem::path ordner;
    void SetUp() override {
        ordner = std::filesystem::temp_directory_path() /
                 ("krp_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(ordner);
    }
    void TearDown() override { std::filesystem::remove_all(ordner); }
    std::string Pfad(const char* n) const { return (ordner / n).string(); }
    void Schreibe(const char* n, const Bytes& b) const {
        FILE* d = std::fopen(Pfad(n).c_str(), "wb");
        std::fwrite(b.data(), 1, b.size(), d);
        std::fclose(d);
    }
    static Bytes Lies(const std::string& p) {
        FILE* d = std::fopen(p.c_str(), "rb");
        std::fseek(d, 0, SEEK_END);
        Bytes b = Inhalt(d);
        std::fclose(d);
        return b;
    }
};

TEST_F(KrpDatei, LadenErsetztNurBeiEinerGutenDatei) {
    auto k = Beispiel();
    ASSERT_EQ(k->SchreibeKoerperDatei(Pfad("kiste.krp").c_str()), 1);
    Bytes datei = Lies(Pfad("kiste.krp"));
    ASSERT_GT(datei.size(), 8u);
    EXPECT_EQ(std::memcmp(datei.data(), "KRP 2.00", 8), 0);

    TNetzKoerper bearbeitet;
    bearbeitet.SetName("Alt");
    bearbeitet.AddNetz(new TNetz());
    bearbeitet.netze->AddDreieck({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0);
    Bytes vorher = Geschrieben(bearbeitet);

    // Another magic in any character, a damaged record, a missing file: nothing changes.
    for (size_t i = 0; i < 8; ++i) {
        Bytes b = datei;
        // Flips one bit; for the letters that is a change of case, so the comparison must be
        // exact.
        b[i] ^= 0x20;
        Schreibe("falsch.krp", b);
        EXPECT_EQ(bearbeitet.LeseKoerperDatei(Pfad("falsch.krp").c_str()), 0) << i;
    }
    // The magic is intact here, so the failure comes late, within the last material, after meshes
    // have been read into the separate body.
    Schreibe("kurz.krp", Bytes(datei.begin(), datei.end() - 5));
    EXPECT_EQ(bearbeitet.LeseKoerperDatei(Pfad("kurz.krp").c_str()), 0);
    EXPECT_EQ(bearbeitet.LeseKoerperDatei(Pfad("fehlt.krp").c_str()), 0);
    EXPECT_EQ(Geschrieben(bearbeitet), vorher);
    EXPECT_EQ(bearbeitet.flag, 0);

    ASSERT_EQ(bearbeitet.LeseKoerperDatei(Pfad("kiste.krp").c_str()), 1);
    EXPECT_STREQ(bearbeitet.name, "Kiste");
    EXPECT_EQ(bearbeitet.flag, 1);
    EXPECT_EQ(bearbeitet.GetTypWert(), 4);
    EXPECT_EQ(Geschrieben(bearbeitet), Geschrieben(*k));
}

// The old record of "SZN 1.00" scenes: no frame, corners by number, the old material layout.
TEST(KoerperDatei, AlterRecord) {
    FILE* d = std::tmpfile();
    SchreibeKleineZahl(d, 1);
    SchreibeKleineZahl(d, 3);
    std::fwrite("Alt", 1, 3, d);
    SchreibeWort(d, 1); // one mesh
    SchreibeWort(d, 3);
    for (TVektor v : {TVektor(0, 0, 0), TVektor(1, 0, 0), TVektor(0, 1, 0)})
        SchreibeVektor(d, v);
    SchreibeWort(d, 1);
    // The first corner is point 3, (0, 1, 0), which is why eckeA has b = 1 below.
    for (int16_t n : {3, 1, 2})
        SchreibeWort(d, n);
    SchreibeWort(d, 5); // old shading flag: Phong
    // The shading word just written is the first 2 bytes of the material record, so 2 fewer
    // remain; they are zero except for the double copied in at offset 4 * 24 + 2 = 98.
    Bytes rest(kMaterialAltRecordGroesse - 2, 0);
    const double brechung = 1.0; // after four vectors and the transparency flag
    std::memcpy(rest.data() + 4 * 24 + 2, &brechung, 8);
    std::fwrite(rest.data(), 1, rest.size(), d);
    std::rewind(d);
    TNetzKoerper k;
    ASSERT_EQ(k.Read(d), 1);
    std::fclose(d);
    EXPECT_STREQ(k.name, "Alt");
    EXPECT_EQ(k.GetTypWert(), 4);
    EXPECT_EQ(k.flag, 1);
    ASSERT_NE(k.netze, nullptr);
    EXPECT_EQ(k.netze->dreiecke->eckeA->position.b, 1.0);
    EXPECT_EQ(MaterialSchattierung(*k.netze->material), 2);
}

} // namespace
