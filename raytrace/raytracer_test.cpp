/*
 * Renders small scenes with known geometry and checks the results against values worked out by
 * hand, from the conversion of one colour channel to whole pictures read back from disk. Some
 * tests prepare a job and trace single rays; others run Vorbereiten and BildBerechnen in full and
 * then look at the file, the progress texts, the message boxes and the folder. The scene and the
 * options outlive a job, so a test resets the job before it changes them for the next one. That
 * reset also runs the destructor, which gives back the octree, the bitmaps and the temporary file
 * that later checks expect to be gone.
 */
#include "raytrace/raytracer.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <memory>
#include <set>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model/testverzeichnis_test.h"
#include "platform/kernel/crt.h"
#include "raytrace/octree.h"
#include "raytrace/render_optionen.h"
#include "raytrace/testszene_test.h"

namespace {

namespace fs = std::filesystem;

TEST(FarbByteTest, TruncatesAndLimits) {
    // The product with 255 is cut, not rounded: 0.999 gives 254.745 and so 254. NaN fails the
    // comparison with zero and becomes 0. One third is passed as a float because the grey
    // conversion in Pixel narrows its mean to float first; that value lies just above 1/3, so the
    // product does not fall below 85.
    const std::pair<double, int> faelle[] = {
        {0.0, 0},  {1.0, 255}, {0.999, 254}, {1.5, 255},
        {-0.2, 0}, {NAN, 0},   {1e300, 255}, {static_cast<float>(1.0 / 3.0), 85}};
    for (auto [wert, byte] : faelle)
        EXPECT_EQ(FarbByte(wert), byte) << wert;
}

// One hit point is lit by one light while shadows, range and spot are switched in turn, so that
// each rule is seen alone. The primary ray falls from (0, 0, 5) to (0, 0, 0). The light stands at
// (8.66, 0, 5), exactly 10 away, and the blocker at (4.33, 0, 2.5) on the line between them.
TEST_F(RaytracerTest, LitFaceLambertShadowRangeAndSpot) {
    const TVektor d(0.8, 0.6, 0.4);
    szene.ambient = TVektor(0.1, 0.1, 0.1);
    TNetz* boden = nullptr;
    BodenQuadrat(szene, 0, 0, 0, 10, &boden);
    Kanal(boden, kKanalDiffus, d);
    // A light at 60 degrees from the normal of the hit point (0, 0, 0).
    const TVektor lichtPos = TVektor(std::sqrt(3.0) / 2, 0, 0.5) * 10.0;
    TLichtquelle* licht = Licht(szene, lichtPos);
    // A blocker halfway on the way to the light, out of the primary ray's way.
    BodenQuadrat(szene, lichtPos.a / 2, 0, lichtPos.c / 2, 0.5);

    // The cosine of 60 degrees is 0.5, so the lit colour is d * 0.6 = (0.48, 0.36, 0.24). When the
    // light does not count, only the ambient part d * 0.1 = (0.08, 0.06, 0.04) remains.
    const TVektor lambert = d * 0.5 + d * 0.1, ambient = d * 0.1;
    struct Fall {
        int16_t schatten, reichweite;
        double weite;
        int16_t spot;
        TVektor erwartet;
    };
    // With shadows off the blocker has no effect, which is why the first case is lit. A range of
    // 10 equals the distance and still reaches the point, while 9.99 does not: the limit itself
    // belongs to the range.
    const Fall faelle[] = {
        {0, 0, 0, 0, lambert},    {1, 0, 0, 0, ambient}, {0, 1, 10.0, 0, lambert},
        {0, 1, 9.99, 0, ambient}, {0, 0, 0, 1, ambient},
    };
    for (const Fall& f : faelle) {
        optionen.shadows = f.schatten;
        licht->reichweiteAktiv = f.reichweite;
        licht->reichweite = f.weite;
        licht->spot = f.spot;
        licht->leuchtwinkel = 0.1; // aimed along (-40, -40, -40): away from the point
        Vorbereitet();
        ErwarteFarbe(Farbe({0, 0, 5}, {0, 0, -1}), f.erwartet, 1e-6);
        job.reset();
    }
}

// The green wall has its own colour and needs no light, so what the mirror shows does not depend
// on shading. The mirrored ray meets it at (10, 0, 5), the middle of the wall. With mirrors
// switched off the same ray gives black, which proves that the green came from the reflection and
// not from the floor.
TEST_F(RaytracerTest, MirrorShowsTheBodyInFrontOfIt) {
    TNetz* spiegel = nullptr;
    BodenQuadrat(szene, 0, 0, 0, 20, &spiegel);
    Kanal(spiegel, kKanalVerspiegelung, {1, 1, 1});
    TNetz* gruen = nullptr;
    Viereck(szene, {10, -2, 3}, {10, 2, 3}, {10, 2, 7}, {10, -2, 7}, &gruen);
    Kanal(gruen, kKanalEigenfarbe, {0, 1, 0});
    Licht(szene, {0, 0, 50});

    Vorbereitet();
    // From (0, 0, 5) down to (5, 0, 0), mirrored up to (10, 0, 5).
    ErwarteFarbe(Farbe({0, 0, 5}, {1, 0, -1}), {0, 1, 0});
    job.reset();
    optionen.mirrors = 0;
    Vorbereitet();
    ErwarteFarbe(Farbe({0, 0, 5}, {1, 0, -1}), {0, 0, 0});
}

TEST_F(RaytracerTest, GlassSlabShiftsWhatIsBehindIt) {
    // Behind the slab a wall that is red left of x = 19 and green right of it.
    TNetz* rot = nullptr;
    TNetz* gruen = nullptr;
    Viereck(szene, {-50, -50, -10}, {19, -50, -10}, {19, 50, -10}, {-50, 50, -10}, &rot);
    Viereck(szene, {19, -50, -10}, {80, -50, -10}, {80, 50, -10}, {19, 50, -10}, &gruen);
    Kanal(rot, kKanalEigenfarbe, {1, 0, 0});
    Kanal(gruen, kKanalEigenfarbe, {0, 1, 0});
    TNetz* glas = nullptr;
    Quader(szene, {-50, -50, -2}, {50, 50, 2}, &glas);
    Kanal(glas, kKanalTransparenz, {1, 1, 1});
    // The ray enters the slab at (8, 0, 2). Inside, the sine falls from 0.7071 to 0.7071 / 1.5 =
    // 0.4714, a tangent of 0.5345, so 4 units of glass move it by 2.14 to x = 10.14. Another 8
    // units down at 45 degrees lead to x = 18.14. The colour edge at 19 lies between this and the
    // unbent 20.
    glas->material->brechungszahl = 1.5;

    // Straight on, the ray from (0, 0, 10) along (1, 0, -1) meets the wall at x = 20 (green);
    // bent into the slab and back out at 45 degrees it meets it at x = 18.14 (red).
    Vorbereitet();
    ErwarteFarbe(Farbe({0, 0, 10}, {1, 0, -1}), {1, 0, 0});
    job.reset();
    glas->material->brechungszahl = 1.0;
    // Slab and surroundings now have the same index, so the ray goes straight through and must
    // reach the green part.
    szene.brechungsindex.Set(1.0);
    Vorbereitet();
    ErwarteFarbe(Farbe({0, 0, 10}, {1, 0, -1}), {0, 1, 0});
    job.reset();
    // Too little light passes: the slab is not looked through.
    glas->material->kanal[kKanalTransparenz].farbe = TVektor(0.005, 0.005, 0.005);
    // The transparency of 0.005 lies below this limit of 0.01, so the ray ends at the slab. The
    // slab adds no colour of its own here, hence black and not a faint red or green.
    optionen.SetLuminositylimit(0.01);
    Vorbereitet();
    ErwarteFarbe(Farbe({0, 0, 10}, {1, 0, -1}), {0, 0, 0});
}

// The pixel at (x, y) holds 40x and 40y, so a colour read back tells which pixel was taken. The
// square reaches from -1 to 1, which makes u = (x + 1) / 2. The expected pixels fit u times 3, the
// bitmap size less one, truncated: 0.75 gives 2.25 and so 2, 0.25 gives 0.75 and so 0.
TEST_F(RaytracerTest, TexturedPlaneShowsTheBitmapPixel) {
    const std::string bmp = dir.Datei("holz.bmp");
    ASSERT_TRUE(SchreibeBmp(bmp, 4, 4, [](int x, int y, uint8_t* p) {
        p[0] = static_cast<uint8_t>(40 * x);
        p[1] = static_cast<uint8_t>(40 * y);
        p[2] = 200;
    }));
    TNetz* n = nullptr;
    BodenQuadrat(szene, 0, 0, 0, 1, &n);
    n->material->textur.aktiv = 1;
    n->material->textur.farbe = TVektor(1, 1, 1);
    TMapping& m = n->material->texturMapping;
    m.SetBitmapName(bmp.c_str());
    m.projektion = 1;
    m.system.richtung = 1;
    m.verhaeltnistreu = 0;
    Licht(szene, {0, 0, 10});

    Vorbereitet();
    ASSERT_NE(m.bitmap, nullptr);
    // u = v = 0.75 gives pixel (2, 2), u = v = 0.25 pixel (0, 0).
    ErwarteFarbe(Farbe({0.5, 0.5, 5}, {0, 0, -1}), {80 / 255.0, 80 / 255.0, 200 / 255.0});
    ErwarteFarbe(Farbe({-0.5, -0.5, 5}, {0, 0, -1}), {0, 0, 200 / 255.0});
    job.reset();
    EXPECT_EQ(m.bitmap, nullptr); // released at the end

    // Tiling 2 shows the bitmap twice along each side.
    m.kachelungX = m.kachelungY = 2;
    Vorbereitet();
    ErwarteFarbe(Farbe({-0.9, -0.9, 5}, {0, 0, -1}), {0, 0, 200 / 255.0});
    ErwarteFarbe(Farbe({0.1, 0.1, 5}, {0, 0, -1}), {0, 0, 200 / 255.0});
    ErwarteFarbe(Farbe({-0.25, -0.25, 5}, {0, 0, -1}), {80 / 255.0, 80 / 255.0, 200 / 255.0});
    ErwarteFarbe(Farbe({0.75, 0.75, 5}, {0, 0, -1}), {80 / 255.0, 80 / 255.0, 200 / 255.0});
}

TEST_F(RaytracerTest, MissingMappingBitmapSwitchesItsChannelOff) {
    TNetz* n = nullptr;
    BodenQuadrat(szene, 0, 0, 0, 1, &n);
    n->material->bump.aktiv = 1;
    n->material->bumpMapping.SetBitmapName("C:\\BILDER\\fehlt.bmp");
    // The parent is a marker that points at no object, so nothing the job hands it to may
    // dereference it.
    job = std::make_unique<TRaytracer>(reinterpret_cast<TWindowsObject*>(1), &szene, &optionen, 1,
                                       0, Ziel().c_str(), "", -1);
    int16_t ok = 0;
    job->Vorbereiten(ok);
    // Vorbereiten drops the result of loading a mapping bitmap, so a missing file costs a message
    // and its channel but not the picture. The flag is passed by reference, which means the
    // channel is switched off in the scene's own material.
    EXPECT_EQ(ok, 1);
    ASSERT_EQ(protokoll.meldungen.size(), 1u);
    EXPECT_EQ(protokoll.meldungen[0], "Bitmap \"fehlt.bmp\" kann nicht geladen werden!");
    EXPECT_EQ(protokoll.icons[0], 48);
    EXPECT_EQ(n->material->bump.aktiv, 0);
}

// The first ray leaves upward, away from the square; the second goes down but passes beside it at
// x = 5. Both ways of missing must end in the plain background colour.
TEST_F(RaytracerTest, NothingHitGivesTheBackground) {
    szene.welt.SetHintergrundfarbe(0.2, 0.4, 0.6);
    BodenQuadrat(szene, 0, 0, 0, 1);
    Vorbereitet();
    ErwarteFarbe(Farbe({0, 0, 5}, {0, 0, 1}), {0.2, 0.4, 0.6});
    ErwarteFarbe(Farbe({5, 0, 5}, {0, 0, -1}), {0.2, 0.4, 0.6});
}

TEST_F(RaytracerTest, BackgroundBitmapIsLaidOverThePictureAndClamped) {
    const std::string bmp = dir.Datei("himmel.bmp");
    ASSERT_TRUE(SchreibeBmp(bmp, 8, 6, [](int x, int y, uint8_t* p) {
        p[0] = static_cast<uint8_t>(30 * x);
        p[1] = static_cast<uint8_t>(40 * y);
        p[2] = 250;
    }));
    szene.welt.SetHintergrundfarbe(0.1, 0.1, 0.1);
    szene.welt.mappingKanal.aktiv = 1;
    szene.welt.mapping.SetBitmapName(bmp.c_str());
    optionen.SetResolutionX(8);
    optionen.SetResolutionY(6);
    int16_t ok = 0, done = 0;
    Rendere(ok, done);
    ASSERT_EQ(done, 1);
    Bild b;
    ASSERT_TRUE(LiesBmp(Ziel(), b));
    // The bitmap is added to the background colour rather than replacing it. Red and green of this
    // bitmap pixel are 0, so 0.1 * 255 = 25.5 remains and is cut to 25.
    const uint8_t* p = b.Pixel(0, 0);
    EXPECT_EQ(p[0], 25);
    EXPECT_EQ(p[1], 25);
    EXPECT_EQ(p[2], 255); // 0.1 + 250 / 255 is above 1
    // Pixel (7, 5) shows bitmap pixel (6, 4).
    p = b.Pixel(7, 5);
    EXPECT_EQ(p[0], FarbByte(0.1 + 180 / 255.0));
    EXPECT_EQ(p[1], FarbByte(0.1 + 160 / 255.0));
}

TEST_F(RaytracerTest, BackgroundBitmapIsLaidOutForEachRender) {
    // A 3 x 1 bitmap red, green, blue, stretched once over the picture: the left half of the
    // picture takes column 0 (trunc(2 x / width) = 0), the right half column 1.
    const std::string bmp = dir.Datei("streifen.bmp");
    ASSERT_TRUE(SchreibeBmp(bmp, 3, 1, [](int x, int, uint8_t* p) {
        p[0] = x == 0 ? 255 : 0;
        p[1] = x == 1 ? 255 : 0;
        p[2] = x == 2 ? 255 : 0;
    }));
    szene.welt.mappingKanal.aktiv = 1;
    szene.welt.mapping.SetBitmapName(bmp.c_str());
    // The same loaded scene at two sizes, one after the other.
    for (int16_t breite : {4, 8}) {
        SCOPED_TRACE(breite);
        // The second pass would show a layout kept from the first. Scaled for a width of 4, column
        // 2 would take trunc(2 * 2 / 4) = 1, green, where a picture of width 8 needs red.
        optionen.SetResolutionX(breite);
        optionen.SetResolutionY(2);
        int16_t ok = 0, done = 0;
        Rendere(ok, done);
        ASSERT_EQ(done, 1);
        Bild b;
        ASSERT_TRUE(LiesBmp(Ziel(), b));
        for (int x = 0; x < breite; ++x) {
            const uint8_t* p = b.Pixel(x, 1);
            EXPECT_EQ(p[0], x < breite / 2 ? 255 : 0) << x;
            EXPECT_EQ(p[1], x < breite / 2 ? 0 : 255) << x;
        }
        job.reset();
    }
}

TEST_F(RaytracerTest, TwoJobsInOneFolderBothFinish) {
    // Both jobs are built and prepared before either renders: each takes a temporary file of
    // its own and both pictures come out whole and right.
    RoteWand();
    optionen.SetResolutionX(6);
    optionen.SetResolutionY(4);
    const std::string ziele[2] = {dir.Datei("eins.bmp"), dir.Datei("zwei.bmp")};
    std::unique_ptr<TRaytracer> jobs[2];
    for (int i = 0; i < 2; ++i) {
        jobs[i] = std::make_unique<TRaytracer>(nullptr, &szene, &optionen, 0, 0, ziele[i].c_str(),
                                               "", -1);
    }
    int16_t ok = 0, done = 0;
    jobs[0]->Vorbereiten(ok);
    ASSERT_EQ(ok, 1);
    // Vorbereiten deletes whatever tree the scene holds before it builds its own. Taking the first
    // tree off the scene keeps it alive through the second preparation.
    TOctree* erster = szene.octree;
    szene.octree = nullptr; // each job keeps its own tree on the scene while it renders
    jobs[1]->Vorbereiten(ok);
    ASSERT_EQ(ok, 1);
    EXPECT_STRNE(jobs[0]->Temporaerpfad(), jobs[1]->Temporaerpfad());
    jobs[1]->BildBerechnen(ok, done);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(done, 1);
    // The second job cleared the scene's pointer when it finished, so putting the first tree back
    // leaks nothing. It has to happen before the first job traces, and that job then gives the
    // tree back.
    szene.octree = erster;
    jobs[0]->BildBerechnen(ok, done);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(done, 1);
    for (const std::string& z : ziele) {
        Bild b;
        ASSERT_TRUE(LiesBmp(z, b)) << z;
        ASSERT_EQ(b.breite, 6);
        for (size_t i = 0; i < b.rgb.size(); i += 3)
            ASSERT_EQ((std::vector<uint8_t>(&b.rgb[i], &b.rgb[i] + 3)),
                      (std::vector<uint8_t>{255, 0, 0}));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Pfad()), fs::directory_iterator()), 2);
}

TEST_F(RaytracerTest, PictureKeepsTheModeOfTheFileItReplacesAndLeavesNoFileOpen) {
    RoteWand();
    optionen.SetResolutionX(4);
    optionen.SetResolutionY(2);
    // Iterating the folder opens a descriptor that is counted too. It is there in both counts, so
    // comparing them stays exact.
    auto offen = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const auto vorher = offen();
    for (int16_t tiefe : {kFarbtiefe24Bit, kFarbtiefe8Bit}) {
        SCOPED_TRACE(tiefe);
        optionen.colourDepth = tiefe;
        SchreibeDatei(Ziel(), {'a', 'l', 't'});
        // Only the owner may read and write. Under a common umask a new file would be readable by
        // others, so a picture that did not take over the mode would be noticed.
        fs::permissions(Ziel(), fs::perms::owner_read | fs::perms::owner_write);
        int16_t ok = 0, done = 0;
        Rendere(ok, done);
        ASSERT_EQ(done, 1);
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(fs::status(Ziel()).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_GT(fs::file_size(Ziel()), 54u);
        // A second job replaces the first one's picture.
        Rendere(ok, done);
        EXPECT_EQ(done, 1);
        // The destructor waits for the after-work thread, which closes the replaced picture in the
        // 24-bit case. Counting before this reset could still find that descriptor open.
        job.reset();
        // The replaced pictures were held open for a while, and are closed with the job.
        EXPECT_EQ(offen(), vorher);
    }
}

// The same 320 triangles are rendered with a tree limited to depth 1 and with a finely divided
// one, and the files must match byte for byte. Shadows and one mirroring body send secondary rays
// through the tree as well, so a triangle lost at a cell border has several ways to show.
TEST_F(RaytracerTest, OctreeAndBruteForceGiveTheSamePicture) {
    crt_srand(7);
    auto zufall = [] { return crt_rand() / 32767.0 * 20.0 - 10.0; };
    for (int k = 0; k < 8; ++k) {
        auto* body = new TNetzKoerper;
        TNetz* n = NeuesNetz(body);
        Kanal(n, kKanalDiffus, {0.2 + 0.1 * k, 0.9 - 0.1 * k, 0.5});
        Kanal(n, kKanalSpecular, {0.5, 0.5, 0.5});
        Kanal(n, kKanalFokus, {0.5, 0.5, 0.5});
        if (k == 3) Kanal(n, kKanalVerspiegelung, {0.5, 0.5, 0.5});
        for (int i = 0; i < 40; ++i) {
            // The language leaves open in which order the three calls are evaluated, so the scene
            // may differ between compilers. That does no harm, because both pictures come from one
            // scene; fixed expected colours could not be used here.
            TVektor a(zufall(), zufall(), zufall());
            n->AddDreieck(a, a + TVektor(zufall(), zufall(), zufall()) * 0.3,
                          a + TVektor(zufall(), zufall(), zufall()) * 0.3, 0);
        }
        szene.AddKoerper(body);
    }
    Licht(szene, {30, 20, 40});
    Kamera(szene, {25, 25, 25}, {0, 0, 0});
    optionen.shadows = 1;
    optionen.SetResolutionX(64);
    optionen.SetResolutionY(48);

    int16_t ok = 0, done = 0;
    optionen.SetMaxOctDepth(1);
    Rendere(ok, done);
    ASSERT_EQ(done, 1);
    const auto einBlatt = LiesDatei(Ziel());
    optionen.SetMaxOctDepth(7);
    optionen.SetMaxIntersections(2);
    Rendere(ok, done);
    ASSERT_EQ(done, 1);
    const auto baum = LiesDatei(Ziel());
    EXPECT_EQ(einBlatt, baum);
    std::set<std::vector<uint8_t>> farben;
    Bild b;
    ASSERT_TRUE(LiesBmp(Ziel(), b));
    for (size_t i = 0; i < b.rgb.size(); i += 3)
        farben.insert({b.rgb[i], b.rgb[i + 1], b.rgb[i + 2]});
    // Two empty pictures would also be equal, so the comparison counts only if the picture has
    // enough different colours.
    EXPECT_GT(farben.size(), 20u); // the scene shows something
}

TEST_F(RaytracerTest, ResolutionsProgressAndGrey) {
    RoteWand();
    struct Fall {
        int16_t x, y;
        const char* vorletzter;
        const char* letzter;
    };
    // The percentage is the row index / 2 / halfHeight * 100, truncated, and halfHeight is itself
    // a truncated half. With 60 rows the last index 59 gives 98.3 and so 98; with 61 rows index 60
    // over the same half of 30 gives 100; with 2 rows index 1 gives 50. Even heights therefore end
    // below 100.
    const Fall faelle[] = {{80, 60, "Generiere Bild: 96%", "Generiere Bild: 98%"},
                           {81, 61, "Generiere Bild: 98%", "Generiere Bild: 100%"},
                           {3, 2, "Generiere Bild: 0%", "Generiere Bild: 50%"}};
    for (const Fall& f : faelle) {
        optionen.SetResolutionX(f.x);
        optionen.SetResolutionY(f.y);
        optionen.colour = 0;
        protokoll.texte.clear();
        int16_t ok = 0, done = 0;
        Rendere(ok, done);
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(done, 1);
        Bild b;
        ASSERT_TRUE(LiesBmp(Ziel(), b));
        EXPECT_EQ(b.breite, f.x);
        EXPECT_EQ(b.hoehe, f.y);
        // Every pixel was written: red in grey is 85.
        for (uint8_t v : b.rgb)
            ASSERT_EQ(v, 85);
        std::vector<std::string> bild;
        for (auto& t : protokoll.texte)
            if (t.rfind("Generiere Bild", 0) == 0) bild.push_back(t);
        // There is one text for each row and one more from the end of Vorbereiten, which shows 0%
        // before any row is traced. Entry 2 thus belongs to row 1: 1 / 2 / 30 * 100 = 1.67, shown
        // as 1%.
        ASSERT_EQ(bild.size(), static_cast<size_t>(f.y) + 1);
        EXPECT_EQ(bild[0], "Generiere Bild: 0%");
        EXPECT_EQ(bild[bild.size() - 2], f.vorletzter);
        EXPECT_EQ(bild.back(), f.letzter);
        if (f.y == 60) {
            EXPECT_EQ(bild[2], "Generiere Bild: 1%");
            EXPECT_EQ(bild[3], "Generiere Bild: 3%");
        }
        job.reset();
    }
    // The constructor puts this name into tempPath, but Vorbereiten replaces it with the path of
    // the nameless temporary file. A file with this name must never appear.
    EXPECT_FALSE(fs::exists(dir.Datei("tmp00001.bmp")));
}

TEST_F(RaytracerTest, AnimationFrameForces24BitAndRestoresTheDepth) {
    RoteWand();
    optionen.colourDepth = kFarbtiefe8Bit;
    int16_t ok = 0, done = 0;
    Rendere(ok, done, 3);
    EXPECT_EQ(done, 1);
    // The job changes the shared options and puts them back only in its destructor. Until the
    // reset below, other users of these options see 24 bit as well.
    EXPECT_EQ(optionen.colourDepth, kFarbtiefe24Bit);
    EXPECT_NE(std::find(protokoll.texte.begin(), protokoll.texte.end(), "Generiere Bild 3: 0%"),
              protokoll.texte.end());
    Bild b;
    ASSERT_TRUE(LiesBmp(Ziel(), b));
    EXPECT_EQ(b.tiefe, 24);
    EXPECT_EQ(b.Pixel(0, 0)[0], 255);
    job.reset();
    EXPECT_EQ(optionen.colourDepth, kFarbtiefe8Bit);
}

// The names in the folder, sorted.
std::vector<std::string> Namen(const std::string& ordner) {
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(ordner))
        namen.push_back(e.path().filename().string());
    // A directory iterator promises no order, so two lists of the same folder could differ without
    // this sort.
    std::sort(namen.begin(), namen.end());
    return namen;
}

TEST_F(RaytracerTest, AbortKeepsAnOlderPictureAndRemovesTheTemporaryFile) {
    RoteWand();
    SchreibeDatei(Ziel(), {'a', 'l', 't'});
    // Files of the user with the temporary names of earlier versions stay untouched.
    SchreibeDatei(dir.Datei("tmp00001.bmp"), {'u', 's', 'e', 'r'});
    SchreibeDatei(dir.Datei("tmp00002.bmp"), {'u', 's', 'e', 'r'});
    const std::vector<std::string> vorher = Namen(dir.Datei(""));

    // Before the pixel loop. The temporary file is reached through its path but has no name
    // in the folder.
    TRaytracer& j = Job();
    int16_t ok = 0, done = 0;
    j.Vorbereiten(ok);
    ASSERT_EQ(ok, 1);
    EXPECT_TRUE(fs::exists(j.Temporaerpfad()));
    EXPECT_EQ(Namen(dir.Datei("")), vorher);
    // With the flag already set BildBerechnen returns at once, with ok 1 and done 0, and cleans up
    // nothing. The temporary file is given back by the destructor, after which the folder is
    // compared again.
    j.Abbrechen();
    j.BildBerechnen(ok, done);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(done, 0);
    job.reset();
    EXPECT_EQ(Namen(dir.Datei("")), vorher);

    // In the middle of the picture, from a dispatched message.
    static TRaytracer* laufend = nullptr;
    protokoll.beiNachricht = [](int n) {
        if (n == 20) laufend->Abbrechen();
    };
    // At medium priority a message is handed on every tenth pixel. The pump looks at the abort
    // flag before it hands on another one, so the count below stays at the 20th message, the one
    // that called Abbrechen.
    optionen.priority = kPrioritaetMittel;
    laufend = &Job(-1, 1);
    laufend->Vorbereiten(ok);
    ASSERT_EQ(ok, 1);
    laufend->BildBerechnen(ok, done);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(protokoll.nachrichten, 20);
    // From here laufend points at a destroyed job. The message hook that uses it has to be cleared
    // before another job hands on messages.
    job.reset();
    EXPECT_EQ(Namen(dir.Datei("")), vorher);
    EXPECT_EQ(LiesDatei(Ziel()), (std::vector<uint8_t>{'a', 'l', 't'}));
    EXPECT_EQ(LiesDatei(dir.Datei("tmp00001.bmp")), (std::vector<uint8_t>{'u', 's', 'e', 'r'}));
    EXPECT_TRUE(protokoll.meldungen.empty());

    // Finished, the picture replaces the old one and the folder holds nothing new.
    protokoll.beiNachricht = nullptr;
    Rendere(ok, done);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(ok, 1);
    EXPECT_GT(LiesDatei(Ziel()).size(), 54u);
    EXPECT_EQ(Namen(dir.Datei("")), vorher);
}

TEST_F(RaytracerTest, AJobKilledMidwayLeavesNoFileBehind) {
    RoteWand();
    SchreibeDatei(Ziel(), {'a', 'l', 't'});
    {
        static int bereit = -1;
        int rohr[2];
        ASSERT_EQ(::pipe(rohr), 0);
        // The message hook captures nothing, so it reaches the write end of the pipe through this
        // static variable. It is set before the fork, so the child inherits it.
        bereit = rohr[1];
        const pid_t kind = ::fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            // The job stops in its message pump halfway through the picture.
            protokoll.beiNachricht = [](int n) {
                // The byte tells the parent that the child is inside the job; the endless pause
                // then keeps it there. The kill thus hits a known state and does not depend on
                // timing.
                if (n == 10) {
                    (void)::write(bereit, "x", 1);
                    for (;;)
                        ::pause();
                }
            };
            optionen.priority = kPrioritaetMittel;
            TRaytracer& j = Job(-1, 1);
            // A fork copies only the calling thread, so workers that a pool started earlier do not
            // exist in the child. With one thread the job traces the rows itself and needs none of
            // them.
            j.SetFaeden(1);
            int16_t ok = 0, done = 0;
            j.Vorbereiten(ok);
            j.BildBerechnen(ok, done);
            ::_exit(3);
        }
        char c = 0;
        EXPECT_EQ(::read(rohr[0], &c, 1), 1);
        ::kill(kind, SIGKILL);
        ::waitpid(kind, nullptr, 0);
        ::close(rohr[0]);
        ::close(rohr[1]);
        // SIGKILL lets no destructor run, so the job cannot tidy up. The folder is still unchanged
        // because the temporary file never had a name there, and the old picture is touched only
        // by the final replacement.
        EXPECT_EQ(Namen(dir.Datei("")), std::vector<std::string>{"bild.bmp"});
        EXPECT_EQ(LiesDatei(Ziel()), (std::vector<uint8_t>{'a', 'l', 't'}));
    }
}

TEST_F(RaytracerTest, AbortDuringTheOctreeBuildFailsThePreparationQuietly) {
    for (int i = 0; i < 300; ++i)
        BodenQuadrat(szene, 3.0 * (i % 20), 3.0 * (i / 20), i % 3, 1);
    // The 300 squares lie on a grid of 20 by 15, 3 units apart. Allowing one intersection for a
    // cell and a depth of 8 makes the build split far enough to hand on messages while it runs,
    // which is where the abort has to arrive.
    optionen.SetMaxOctDepth(8);
    optionen.SetMaxIntersections(1);
    static TRaytracer* laufend = nullptr;
    // Vorbereiten puts the tree on the scene before it builds it, so Abbrechen can reach the
    // running build. After the build returns, the flag leads to the clean-up with ok 0 and without
    // a message box, since the user asked for the stop.
    protokoll.beiNachricht = [](int) { laufend->Abbrechen(); };
    laufend = &Job(-1, 1);
    int16_t ok = 1;
    laufend->Vorbereiten(ok);
    EXPECT_EQ(ok, 0);
    EXPECT_GE(protokoll.nachrichten, 1);
    EXPECT_TRUE(protokoll.meldungen.empty());
    EXPECT_EQ(szene.octree, nullptr);
    EXPECT_FALSE(fs::exists(dir.Datei("tmp00001.bmp")));
}

TEST_F(RaytracerTest, FailedRenameIsAWriteFailure) {
    RoteWand();
    const std::string ziel = dir.Datei("ordner.bmp");
    fs::create_directory(ziel);
    // The target is a folder with something in it, which a rename cannot replace with a file.
    // Creating the temporary file beside it still works, so the failure comes only at the very
    // end.
    SchreibeDatei(ziel + "/drin", {'x'});
    TRaytracer& j = Job(-1, 0, ziel);
    int16_t ok = 0, done = 0;
    j.Vorbereiten(ok);
    ASSERT_EQ(ok, 1);
    j.BildBerechnen(ok, done);
    // BildBerechnen sets done before it puts the file in place, so done is 1 even here. Only ok
    // tells that the picture did not reach its target.
    EXPECT_EQ(ok, 0);
    ASSERT_EQ(protokoll.meldungen.size(), 1u);
    EXPECT_EQ(protokoll.meldungen[0], "Fehler beim Schreiben (evtl. voller Datenträger)!");
    job.reset();
    EXPECT_FALSE(fs::exists(dir.Datei("tmp00001.bmp")));
}

TEST_F(RaytracerTest, TooManyMappingBitmapsFailBeforeLoading) {
    auto* k = new TNetzKoerper;
    // Vorbereiten adds 10 to the number of bitmaps and refuses 256 or more, so 246 is the smallest
    // count that fails. It does so before it asks for more handles, which is why the list of
    // requests stays empty.
    for (int i = 0; i < 246; ++i) {
        TNetz* n = NeuesNetz(k);
        n->AddDreieck({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0);
        n->material->textur.aktiv = 1;
        n->material->texturMapping.SetBitmapName("fehlt.bmp");
    }
    szene.AddKoerper(k);
    EXPECT_EQ(TRaytracer::ZaehleMappingBitmaps(&szene, optionen), 246);
    job = std::make_unique<TRaytracer>(reinterpret_cast<TWindowsObject*>(1), &szene, &optionen, 1,
                                       0, Ziel().c_str(), "", -1);
    int16_t ok = 1;
    job->Vorbereiten(ok);
    EXPECT_EQ(ok, 0);
    ASSERT_EQ(protokoll.meldungen.size(), 1u);
    EXPECT_EQ(protokoll.meldungen[0], "Nicht genügend Filehandles!");
    EXPECT_TRUE(protokoll.handleWuensche.empty());
    job.reset();

    // 20 of them raise the handle count and lower it again at the end; bump bitmaps count only
    // with Texturing on, as they are loaded.
    k->LoescheNetze();
    for (int i = 0; i < 20; ++i) {
        TNetz* n = NeuesNetz(k);
        n->AddDreieck({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0);
        n->material->textur.aktiv = 1;
        n->material->bump.aktiv = 1;
    }
    optionen.texturing = 0;
    EXPECT_EQ(TRaytracer::ZaehleMappingBitmaps(&szene, optionen), 0);
    optionen.texturing = 1;
    EXPECT_EQ(TRaytracer::ZaehleMappingBitmaps(&szene, optionen), 40);
    Vorbereitet();
    job.reset();
    // The 20 meshes with two bitmaps each give 40 + 10 = 50 handles. Aufraeumen sets the count
    // back to 20, and only because this job had raised it.
    EXPECT_EQ(protokoll.handleWuensche, (std::vector<unsigned>{50, 20}));
}

TEST_F(RaytracerTest, EightBitPictureKeepsAtMost255ColoursAndStaysClose) {
    // Smoothly shaded coloured spheres of quads: many colours.
    for (int k = 0; k < 3; ++k) {
        auto* body = new TNetzKoerper;
        TNetz* n = NeuesNetz(body);
        n->material->schattierung = 2;
        Kanal(n, kKanalDiffus, {k == 0 ? 0.9 : 0.2, k == 1 ? 0.9 : 0.3, k == 2 ? 0.9 : 0.4});
        Kanal(n, kKanalSpecular, {0.6, 0.6, 0.6});
        Kanal(n, kKanalFokus, {0.5, 0.5, 0.5});
        const int m = 24;
        // A point of sphere k, with radius 2.5 and its centre at x = 6k - 6, so the three stand at
        // -6, 0 and 6 without touching. The index i runs from pole to pole and j around the axis.
        // In the first and last ring two corners of a quad fall together at the pole.
        auto p = [&](int i, int j) {
            double th = 3.14159265358979 * i / m, ph = 2 * 3.14159265358979 * j / m;
            return TVektor(6.0 * k - 6 + 2.5 * std::sin(th) * std::cos(ph),
                           2.5 * std::sin(th) * std::sin(ph), 2.5 * std::cos(th));
        };
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j)
                n->AddViereck(p(i, j), p(i + 1, j), p(i + 1, j + 1), p(i, j + 1), 1);
        szene.AddKoerper(body);
    }
    Licht(szene, {10, -10, 20});
    Kamera(szene, {0, -20, 8}, {0, 0, 0});
    optionen.SetResolutionX(160);
    optionen.SetResolutionY(120);
    int16_t ok = 0, done = 0;
    Rendere(ok, done);
    ASSERT_EQ(done, 1);
    Bild voll;
    ASSERT_TRUE(LiesBmp(Ziel(), voll));
    job.reset();

    optionen.colourDepth = kFarbtiefe8Bit;
    protokoll.texte.clear();
    Rendere(ok, done);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(done, 1);
    EXPECT_NE(std::find(protokoll.texte.begin(), protokoll.texte.end(), "Erzeuge 8Bit-Bitmap"),
              protokoll.texte.end());
    Bild acht;
    ASSERT_TRUE(LiesBmp(Ziel(), acht));
    ASSERT_EQ(acht.tiefe, 8);
    std::set<int> indizes(acht.index.begin(), acht.index.end());
    EXPECT_LE(indizes.size(), 255u);
    std::set<std::vector<uint8_t>> farben;
    for (size_t i = 0; i < voll.rgb.size(); i += 3)
        farben.insert({voll.rgb[i], voll.rgb[i + 1], voll.rgb[i + 2]});
    // Without more than 255 colours in the full picture, the limit on the indices above would hold
    // even if nothing had been reduced.
    EXPECT_GT(farben.size(), 255u); // a reduction was needed
    double mse = 0;
    for (size_t i = 0; i < voll.rgb.size(); ++i) {
        double d = double(voll.rgb[i]) - acht.rgb[i];
        mse += d * d;
    }
    mse /= voll.rgb.size();
    // The lower bound on the mean squared error avoids a division by zero for identical pictures.
    // The 30 dB asked for below correspond to an error of about 65, or roughly 8 steps of 255 in a
    // channel.
    const double psnr = 10.0 * std::log10(255.0 * 255.0 / std::max(mse, 1e-9));
    std::printf("8-bit reduction: %zu colours -> %zu, PSNR %.1f dB\n", farben.size(),
                indizes.size(), psnr);
    EXPECT_GT(psnr, 30.0);
    job.reset();
    // The 8-bit way uses two temporary files, the 24-bit picture and the reduced one. Only the
    // finished picture may remain in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Pfad()), fs::directory_iterator()), 1);
}

} // namespace
