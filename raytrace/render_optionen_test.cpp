/*
 * Checks how the rendering options are loaded, validated, copied and saved, using a temporary
 * profile file instead of the real one. The fixture points the profile functions at that file
 * through an environment variable, and the tests plant or inspect entries with its two helpers.
 * Tests that only look at loaded values clear the write-back flag, while the write-back tests end
 * the object's scope first, because saving happens in the destructor.
 */
#include "raytrace/render_optionen.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "model/testverzeichnis_test.h"
#include "platform/kernel/kernel.h"

namespace {

TModule* const kBesitzer = reinterpret_cast<TModule*>(0x1);

// Every test reads and writes a profile file of its own.
class RenderOptionenTest : public ::testing::Test {
protected:
    // Also called by hand inside the table loops to start each case with an empty profile. The
    // result of remove is ignored because the file may not exist yet.
    void SetUp() override {
        profil_ = dir_.Datei("win.ini");
        std::remove(profil_.c_str());
        setenv("TESSARUND_PROFILE", profil_.c_str(), 1);
    }
    void Setze(const char* key, const char* wert) { WriteProfileString("Tessarund", key, wert); }
    // Returns "<fehlt>" for an absent key, which tells "never written" apart from any value the
    // options write.
    std::string Wert(const char* key) {
        char puffer[256];
        GetProfileString("Tessarund", key, "<fehlt>", puffer, sizeof(puffer));
        return puffer;
    }

private:
    TestVerzeichnis dir_;
    std::string profil_;
};

TEST_F(RenderOptionenTest, ProfileWithoutKeysGivesTheProfileDefaults) {
    TRenderOptionen o(kBesitzer);
    // Keeps the destructor from saving the loaded values into the profile.
    o.zurueckschreiben = 0;
    EXPECT_EQ(o.colourDepth, kFarbtiefe24Bit);
    EXPECT_EQ(o.colour, 1);
    EXPECT_EQ(o.priority, kPrioritaetHoch);
    // Shadows, texturing, bumping and the octree depth differ here from the built-in defaults,
    // because the fallback texts of the profile reader replace them.
    EXPECT_EQ(o.shadows, 1);
    EXPECT_EQ(o.mirrors, 1);
    EXPECT_EQ(o.transparency, 1);
    EXPECT_EQ(o.texturing, 0);
    EXPECT_EQ(o.bumping, 0);
    EXPECT_EQ(o.maxRecDepth, 8);
    EXPECT_EQ(o.maxOctDepth, 6);
    EXPECT_EQ(o.maxIntersections, 3);
    // This is 0.01 rounded to float and widened to double, as the profile reader does.
    EXPECT_DOUBLE_EQ(o.luminosityLimit, 0.009999999776482582);
    EXPECT_EQ(o.resolutionX, 80);
    EXPECT_EQ(o.resolutionY, 60);
}

TEST_F(RenderOptionenTest, BuiltInDefaultsWriteNothing) {
    {
        // The inner block destroys the object before the profile is inspected. With no owner, its
        // destructor must leave the key absent.
        TRenderOptionen o;
        EXPECT_EQ(o.shadows, 0);
        EXPECT_EQ(o.texturing, 1);
        EXPECT_EQ(o.bumping, 1);
        EXPECT_EQ(o.maxOctDepth, 5);
        EXPECT_EQ(o.luminosityLimit, 0.01);
    }
    EXPECT_EQ(Wert("Shadows"), "<fehlt>");
}

TEST_F(RenderOptionenTest, ProfileValuesAreReadExactlyAndBadOnesKeepTheDefault) {
    struct Fall {
        const char* key;
        const char* wert;
        // A pointer to member lets one loop check a different int16_t field in each row.
        int16_t TRenderOptionen::*feld;
        int erwartet;
    };
    // Rows sit on both sides of the limits, such as 16 and 17 for the octree depth, and vary the
    // letter case to pin down the exact text matching.
    const Fall faelle[] = {
        {"Colordepth", "8Bit", &TRenderOptionen::colourDepth, kFarbtiefe8Bit},
        {"Colordepth", "24bit", &TRenderOptionen::colourDepth, kFarbtiefe24Bit},
        {"Priority", "Low", &TRenderOptionen::priority, kPrioritaetNiedrig},
        {"Priority", "Medium", &TRenderOptionen::priority, kPrioritaetMittel},
        {"Priority", "low", &TRenderOptionen::priority, kPrioritaetHoch},
        {"Color", "Off", &TRenderOptionen::colour, 0},
        {"Color", "OFF", &TRenderOptionen::colour, 1},
        {"Shadows", "Off", &TRenderOptionen::shadows, 0},
        {"Texturing", "On", &TRenderOptionen::texturing, 1},
        {"Texturing", "yes", &TRenderOptionen::texturing, 1},
        {"MaxRecDepth", "0", &TRenderOptionen::maxRecDepth, 8},
        {"MaxRecDepth", "abc", &TRenderOptionen::maxRecDepth, 8},
        {"MaxRecDepth", "12", &TRenderOptionen::maxRecDepth, 12},
        {"MaxRecDepth", "65", &TRenderOptionen::maxRecDepth, 8},
        {"MaxOctDepth", "16", &TRenderOptionen::maxOctDepth, 16},
        {"MaxOctDepth", "17", &TRenderOptionen::maxOctDepth, 5}, // the built-in default
        {"MaxIntersections", "-3", &TRenderOptionen::maxIntersections, 3},
        {"ResolutionX", "4097", &TRenderOptionen::resolutionX, 80},
        {"ResolutionX", "4096", &TRenderOptionen::resolutionX, 4096},
        {"ResolutionX", "1", &TRenderOptionen::resolutionX, 80},
        {"ResolutionY", "2", &TRenderOptionen::resolutionY, 2},
    };
    for (const Fall& f : faelle) {
        // Removes the previous row's entry, so each object sees just the one key under test.
        SetUp();
        Setze(f.key, f.wert);
        TRenderOptionen o(kBesitzer);
        o.zurueckschreiben = 0;
        EXPECT_EQ(o.*f.feld, f.erwartet) << f.key << " = " << f.wert;
    }
}

TEST_F(RenderOptionenTest, RejectedLuminosityLimitKeepsTheBuiltInDefault) {
    // The upper bound 1 is allowed and 0 is not. 0.5 and 1 are exact in float, so they come back
    // unchanged, and "nan" must leave the default in place.
    const std::pair<const char*, double> faelle[] = {
        {"1.5", 0.01}, {"1", 1.0}, {"0", 0.01}, {"0.5", 0.5}, {"nan", 0.01}};
    for (const auto& [wert, erwartet] : faelle) {
        SetUp();
        Setze("Luminositylimit", wert);
        TRenderOptionen o(kBesitzer);
        o.zurueckschreiben = 0;
        EXPECT_DOUBLE_EQ(o.luminosityLimit, erwartet) << wert;
    }
}

TEST_F(RenderOptionenTest, DestructorWritesEveryKeyBack) {
    {
        // The flag stays set here, so leaving the block triggers the save that the checks below
        // read.
        TRenderOptionen o(kBesitzer);
        o.colourDepth = kFarbtiefe8Bit;
        o.colour = 0;
        o.priority = kPrioritaetMittel;
        o.bumping = 7; // any non-zero flag is "On"
        o.SetMaxRecDepth(5);
        o.SetResolutionX(320);
        o.SetLuminositylimit(0.01);
    }
    EXPECT_EQ(Wert("Colordepth"), "8Bit");
    EXPECT_EQ(Wert("Color"), "Off");
    EXPECT_EQ(Wert("Priority"), "Medium");
    // Shadows, texturing, the octree depth and the vertical resolution were not touched above, so
    // these checks show that values loaded from fallbacks are saved as well.
    EXPECT_EQ(Wert("Shadows"), "On");
    EXPECT_EQ(Wert("Texturing"), "Off");
    EXPECT_EQ(Wert("Bumping"), "On");
    EXPECT_EQ(Wert("MaxRecDepth"), "5");
    EXPECT_EQ(Wert("MaxOctDepth"), "6");
    EXPECT_EQ(Wert("ResolutionX"), "320");
    EXPECT_EQ(Wert("ResolutionY"), "60");
    EXPECT_EQ(Wert("Luminositylimit"), "0.010000");

    // A second object reads the saved texts back, which proves that the written spellings are ones
    // the reader accepts.
    TRenderOptionen wieder(kBesitzer);
    wieder.zurueckschreiben = 0;
    EXPECT_EQ(wieder.colourDepth, kFarbtiefe8Bit);
    EXPECT_EQ(wieder.resolutionX, 320);
}

TEST_F(RenderOptionenTest, SettersRejectOutOfRangeValuesAndKeepTheOldOne) {
    TRenderOptionen o;
    EXPECT_EQ(o.SetMaxRecDepth(0), 0);
    EXPECT_EQ(o.SetMaxRecDepth(64), 1);
    EXPECT_EQ(o.SetMaxRecDepth(65), 0);
    // The accepted 64 must survive the rejected 65 that followed it.
    EXPECT_EQ(o.maxRecDepth, 64);
    EXPECT_EQ(o.SetMaxOctDepth(16), 1);
    EXPECT_EQ(o.SetMaxOctDepth(17), 0);
    EXPECT_EQ(o.maxOctDepth, 16);
    EXPECT_EQ(o.SetMaxIntersections(0), 0);
    EXPECT_EQ(o.SetMaxIntersections(1000), 1);
    EXPECT_EQ(o.SetLuminositylimit(0.0), 0);
    EXPECT_EQ(o.SetLuminositylimit(1.0), 1);
    EXPECT_EQ(o.SetResolutionY(1), 0);
    EXPECT_EQ(o.resolutionY, 60);

    // The copy is built without an owner and must still have none afterwards, so neither object
    // writes to the profile.
    TRenderOptionen kopie;
    kopie.Kopieren(o);
    EXPECT_EQ(kopie.maxRecDepth, 64);
    EXPECT_EQ(kopie.maxIntersections, 1000);
    EXPECT_EQ(kopie.besitzer, nullptr);
}

} // namespace
