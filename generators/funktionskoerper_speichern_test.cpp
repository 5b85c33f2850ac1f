// A function body of the largest grid is saved in a scene, read back and rendered like the
// body that was saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "generators/formel.h"
#include "generators/funktionskoerper.h"
#include "model/dreiecke_test.h"
#include "raytrace/testszene_test.h"

namespace {

// Each call renders one scene to its own file and hands the decoded picture back, so two scenes
// can be compared pixel by pixel. Both renders share the options of the fixture, which the test
// must set before the first call.
struct FunktionskoerperSpeichern : RaytracerTest {
    // Renders the scene into the file and reads the picture.
    Bild Gerendert(TSzene& s, const std::string& pfad) {
        job = std::make_unique<TRaytracer>(nullptr, &s, &optionen, 1, 0, pfad.c_str(), "", -1);
        int16_t ok = 0, fertig = 0;
        job->Vorbereiten(ok);
        EXPECT_EQ(ok, 1);
        job->Zwischenschritt();
        job->BildBerechnen(ok, fertig);
        EXPECT_EQ(ok, 1);
        // The job is destroyed before the file is opened for reading, so the picture includes
        // whatever the job writes up to its end.
        job.reset();
        Bild b;
        EXPECT_TRUE(LiesBmp(pfad, b));
        return b;
    }
};

TEST_F(FunktionskoerperSpeichern, The249StepBodySavesReadsBackAndRendersTheSame) {
    int16_t ok = 0;
    TFormelParser f("cos(r)*3", "x", "z", "r", "w", ok);
    ASSERT_EQ(ok, 1);
    // 249 steps give 250 x 250 = 62500 points and 2 * 249 * 249 = 124002 triangles.
    auto* k = new TFunktionsKoerper(-10, 10, -10, 10, 249, 249, 1.0, kFlaecheKartesisch, &f,
                                    nullptr, nullptr, nullptr);
    k->SetName("Welle");
    k->netze->material->kanal[kKanalDiffus].aktiv = 1;
    k->netze->material->kanal[kKanalDiffus].farbe = TVektor(0.9, 0.6, 0.2);
    szene.AddKoerper(k);
    Licht(szene, {20, 40, 30});
    Kamera(szene, {18, 16, 18}, {0, 0, 0});
    ASSERT_EQ(szene.kamera.SetAufloesung(64, 48), 1);
    // Taken before saving, so the comparison would also notice if saving altered the body.
    const auto original = Dreiecke(*k);
    ASSERT_EQ(original.size(), 2u * 249 * 249);

    const std::string pfad = dir.Datei("welle.szn");
    ASSERT_EQ(szene.SzeneSpeichern(pfad.c_str()), 1);
    int16_t gelesenOk = 0;
    TSzene gelesen(pfad.c_str(), gelesenOk);
    ASSERT_EQ(gelesenOk, 1);
    auto* g = static_cast<TNetzKoerper*>(gelesen.FindeKoerper("Welle"));
    ASSERT_NE(g, nullptr);
    // The body comes back in more than one mesh, so the test compares triangles of the whole body
    // and not its mesh structure.
    EXPECT_GT(g->AnzahlNetze(), 1);
    EXPECT_TRUE(Gleich(Dreiecke(*g), original));

    // The same 64 x 48 as the camera was given before the scene was saved.
    optionen.resolutionX = 64;
    optionen.resolutionY = 48;
    const Bild vorher = Gerendert(szene, dir.Datei("vorher.bmp"));
    const Bild nachher = Gerendert(gelesen, dir.Datei("nachher.bmp"));
    ASSERT_EQ(vorher.breite, 64);
    EXPECT_EQ(vorher.rgb, nachher.rgb);
    // The body shows: the picture is not one colour.
    EXPECT_NE(std::count(vorher.rgb.begin(), vorher.rgb.end(), vorher.rgb[0]),
              static_cast<long>(vorher.rgb.size()));
}

} // namespace
