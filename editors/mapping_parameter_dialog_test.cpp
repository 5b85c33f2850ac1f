// The mapping parameter dialog: what it shows, what Ok writes and refuses, the locked
// projection, the viewer start and a round trip of an edited mapping through a scene file.
#include "editors/mapping_parameter_dialog.h"

#include <cstring>

#include <gtest/gtest.h>

#include "dialogs/mapping_dienst.h"
#include "editors/dienste.h"
#include "editors/editors_test_fixture.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"

namespace {

using namespace editors_test;
using dialogs_test::resourceString;

class MappingTest : public EditorTest {
protected:
    // Runs the dialog on the fixture's mapping, which the test can inspect after it has closed.
    // With ende 0 the callback has to close the dialog itself, otherwise the modal loop goes on.
    int oeffnen(std::function<void(HWND)> inside, int ende = IDOK, int16_t aenderbar = 1,
                const char* viewer = nullptr, const char* pfad = nullptr) {
        return ausfuehren(new TMappingParameterDialog(nullptr, &mapping, viewer, pfad, aenderbar),
                          "MAPPINGPARAMETER", inside, ende);
    }
    // Googletest builds a new fixture for each test, so each starts from a default record; loops
    // inside a test share this one.
    TMapping mapping;
};

// The cancel and refusal tests lean on these defaults when they expect projection 1, a tiling of 1
// and the aspect flag set.
TEST_F(MappingTest, AFreshRecordShowsItsDefaults) {
    oeffnen([](HWND d) {
        EXPECT_EQ(windowText(d), "Mappingparameter");
        EXPECT_EQ(itemText(d, 101), "<Kein Eintrag>");
        EXPECT_TRUE(An(d, 121));
        EXPECT_TRUE(An(d, 124));
        EXPECT_TRUE(An(d, 131));
        EXPECT_EQ(itemText(d, 136), "1");
        EXPECT_EQ(itemText(d, 137), "1");
        EXPECT_TRUE(An(d, 138));
    });
}

TEST_F(MappingTest, TilingOpensOnItsPresetOrUserDefined) {
    struct Fall {
        double x, y;
        int radio;
        const char *ex, *ey;
    };
    // The rows cover unequal values, a fraction that rounds onto a preset, the highest preset, and
    // equal values above it. 2.5 rounds to 3 and so checks 133, while 7 and 7 has no preset and
    // checks 135.
    for (const Fall& f : {Fall{2, 3, 135, "2", "3"}, Fall{2.5, 2.5, 133, "3", "3"},
                          Fall{4, 4, 134, "4", "4"}, Fall{7, 7, 135, "7", "7"}}) {
        mapping.kachelungX = f.x;
        mapping.kachelungY = f.y;
        oeffnen(
            [&](HWND d) {
                EXPECT_TRUE(An(d, f.radio)) << f.x;
                EXPECT_EQ(itemText(d, 136), f.ex);
                EXPECT_EQ(itemText(d, 137), f.ey);
            },
            IDCANCEL);
    }
}

// The record opens as user defined because 2 and 3 differ. The click on 133 puts 3 into both
// tilings and disables the edits.
TEST_F(MappingTest, APresetClickedIsWhatOkWritesWhateverTheEdits) {
    mapping.kachelungX = 2;
    mapping.kachelungY = 3;
    EXPECT_EQ(oeffnen([](HWND d) {
                  clickButton(d, 133);
                  EXPECT_FALSE(Frei(d, 136));
                  // Setting the text from code works on a disabled edit too, so the 9 would show
                  // up in the record if Ok read the edits for a preset.
                  SetDlgItemText(d, 136, "9");
              }),
              IDOK);
    EXPECT_EQ(mapping.kachelungX, 3.0);
    EXPECT_EQ(mapping.kachelungY, 3.0);
}

TEST_F(MappingTest, UserTilingIsReadOrRefusedWithItsMessage) {
    // The rows cover zero, a negative number, text without a number, digits followed by letters,
    // the largest accepted tiling and one above it. "5abc" counts as 5.
    struct Fall {
        const char* text;
        int meldung; // 0: accepted
        double wert;
    };
    // 40000 would wrap to a negative word in the file; it is refused with the range.
    for (const Fall& f : {Fall{"0", 1136, 0}, Fall{"abc", 1484, 0}, Fall{"5abc", 0, 5},
                          Fall{"-2", 1136, 0}, Fall{"32767", 0, 32767}, Fall{"40000", 1151, 0}}) {
        // The passes share one fixture, so the record and the collected messages are reset;
        // otherwise an accepted 5 would still be there when -2 is checked.
        mapping = TMapping{};
        meldungen.clear();
        const int ende = oeffnen(
            [&](HWND d) {
                clickButton(d, 135);
                EXPECT_TRUE(Frei(d, 136));
                SetDlgItemText(d, 136, f.text);
                SetDlgItemText(d, 137, "2");
                // A refused Ok leaves the dialog open, so the Cancel after it is what ends the
                // modal loop. In the accepted rows this Ok has already closed it.
                SendMessage(d, WM_COMMAND, IDOK, 0);
                if (f.meldung) SendMessage(d, WM_COMMAND, IDCANCEL, 0);
            },
            0);
        if (f.meldung) {
            // Exactly one message is expected, because the second edit holds a valid 2 and is not
            // read once the first is refused.
            ASSERT_EQ(meldungen.size(), 1u) << f.text;
            EXPECT_EQ(meldungen[0], resourceString(f.meldung)) << f.text;
            EXPECT_EQ(ende, IDCANCEL);
            EXPECT_EQ(mapping.kachelungX, 1.0) << "nothing written";
        } else {
            EXPECT_TRUE(meldungen.empty()) << f.text;
            EXPECT_EQ(ende, IDOK);
            EXPECT_EQ(mapping.kachelungX, f.wert);
            EXPECT_EQ(mapping.kachelungY, 2.0);
        }
    }
}

// Ok still reads the disabled radios: 122 is checked, so projection 2 is written back, and the
// direction is not read because the projection is no plane. The cleared aspect box shows that Ok
// did write the record.
TEST_F(MappingTest, LockedProjectionKeepsProjectionAndDirection) {
    mapping.projektion = 2;
    mapping.system.richtung = 3;
    oeffnen(
        [](HWND d) {
            for (int id = 121; id <= 126; ++id)
                EXPECT_FALSE(Frei(d, id)) << id;
            EXPECT_TRUE(An(d, 122));
            CheckDlgButton(d, 138, BST_UNCHECKED);
        },
        IDOK, 0);
    EXPECT_EQ(mapping.projektion, 2);
    EXPECT_EQ(mapping.system.richtung, 3);
    EXPECT_EQ(mapping.verhaeltnistreu, 0);
}

// Direction 2 opens as 125. Choosing 122 disables the directions, and after the click on 126 the
// return to the plane selects 125 again from the working copy. The last click makes the projection
// 3, for which Ok leaves direction 2 alone.
TEST_F(MappingTest, SphereLocksTheDirectionsAndPlaneBringsBackTheStoredOne) {
    mapping.system.richtung = 2;
    oeffnen([](HWND d) {
        EXPECT_TRUE(An(d, 125));
        clickButton(d, 122);
        for (int id = 124; id <= 126; ++id)
            EXPECT_FALSE(Frei(d, id));
        clickButton(d, 126);
        clickButton(d, 121);
        for (int id = 124; id <= 126; ++id)
            EXPECT_TRUE(Frei(d, id));
        EXPECT_TRUE(An(d, 125));
        clickButton(d, 123);
    });
    EXPECT_EQ(mapping.projektion, 3);
    EXPECT_EQ(mapping.system.richtung, 2);
}

TEST_F(MappingTest, CancelAfterChangesLeavesTheRecord) {
    std::strcpy(mapping.bitmapName, "alt.bmp");
    // The answer is registered beforehand because the click on 102 opens the file dialog inside
    // the running one.
    datei(32512, tempPath("neu.bmp").string());
    oeffnen(
        [](HWND d) {
            // Search and preset change the working copy at once, projection and aspect only on Ok.
            // Clicking all four checks that neither way reaches the caller's record.
            clickButton(d, 102);
            clickButton(d, 122);
            clickButton(d, 134);
            CheckDlgButton(d, 138, BST_UNCHECKED);
        },
        IDCANCEL);
    EXPECT_STREQ(mapping.bitmapName, "alt.bmp");
    EXPECT_EQ(mapping.projektion, 1);
    EXPECT_EQ(mapping.kachelungX, 1.0);
    EXPECT_EQ(mapping.verhaeltnistreu, 1);
}

TEST_F(MappingTest, SearchStartsInTheMappingDirectoryAndTakesThePath) {
    // The setting with or without a separator at its end names the same folder.
    fs::create_directories(tempPath("bitmaps"));
    const std::string bitmaps = tempPath("bitmaps").string();
    for (const std::string& verzeichnis : {bitmaps + "/", bitmaps}) {
        // The fixture collects these texts across dialogs; without clearing, the second pass would
        // find two entries and compare the first pass's.
        dateiVorgabe.clear();
        dateiOrdner.clear();
        const std::string gewaehlt = tempPath("bitmaps/holz.bmp").string();
        datei(32512, gewaehlt);
        oeffnen(
            [&](HWND d) {
                clickButton(d, 102);
                // The label shows the path as soon as the file is chosen, before Ok writes it to
                // the record.
                EXPECT_EQ(itemText(d, 101), gewaehlt);
            },
            IDOK, 1, nullptr, verzeichnis.c_str());
        ASSERT_EQ(dateiVorgabe.size(), 1u) << verzeichnis;
        EXPECT_EQ(dateiVorgabe[0], "*.bmp") << verzeichnis;
        EXPECT_EQ(fs::path(dateiOrdner[0]), fs::path(bitmaps)) << verzeichnis;
        EXPECT_EQ(std::string(mapping.bitmapName), gewaehlt);
    }
}

TEST_F(MappingTest, ShowStartsTheViewerOnTheFileInTheDirectoryOrOnTheStoredName) {
    std::string viewer;
    const fs::path aus = viewerAttrappe(viewer);
    fs::create_directories(tempPath("bitmaps"));
    std::ofstream(tempPath("bitmaps/holz.bmp")) << "x";
    const std::string verzeichnis = tempPath("bitmaps").string(); // no trailing separator

    // The stored folder differs from the mapping directory, so the expected path can come only
    // from looking up the bare file name there.
    std::strcpy(mapping.bitmapName, "/anderswo/holz.bmp");
    oeffnen([](HWND d) { clickButton(d, 103); }, IDCANCEL, 1, viewer.c_str(), verzeichnis.c_str());
    EXPECT_EQ(zeilen(aus), std::vector<std::string>{tempPath("bitmaps/holz.bmp").string()});

    // The first run's result is removed so that the next comparison cannot pass or fail on old
    // output.
    fs::remove(aus);
    // No such file was put into the mapping directory, so the viewer must get the stored path
    // unchanged.
    std::strcpy(mapping.bitmapName, "/anderswo/fehlt.bmp");
    oeffnen([](HWND d) { clickButton(d, 103); }, IDCANCEL, 1, viewer.c_str(), verzeichnis.c_str());
    EXPECT_EQ(zeilen(aus), std::vector<std::string>{"/anderswo/fehlt.bmp"});

    // The null viewer is reported before the bitmap name is looked at, and no viewer is started.
    oeffnen([](HWND d) { clickButton(d, 103); }, IDCANCEL, 1, nullptr, verzeichnis.c_str());
    EXPECT_EQ(meldungen, std::vector<std::string>{resourceString(1496)});
}

TEST_F(MappingTest, AnEditedMappingRoundTripsThroughTheSceneFile) {
    TMaterial* material = nullptr;
    TSzene* szene = netzSzene("Kiste", material);
    // This refers into the scene's own material. ueberDatei deletes the scene, so m must not be
    // used after that call; the checks go through gelesen instead.
    TMapping& m = material->texturMapping;
    const std::string bild = tempPath("holz.bmp").string();
    datei(32512, bild);
    ausfuehren(new TMappingParameterDialog(nullptr, &m, nullptr, nullptr, 1), "MAPPINGPARAMETER",
               [](HWND d) {
                   clickButton(d, 102);
                   // The plane is clicked before the direction because its handler may select the
                   // stored direction again and would replace a click on 126 made earlier.
                   clickButton(d, 121);
                   clickButton(d, 126);
                   clickButton(d, 135);
                   // 32767 is kKachelungMax, so this checks that the largest accepted tiling
                   // survives the file.
                   SetDlgItemText(d, 136, "32767");
                   SetDlgItemText(d, 137, "12");
                   CheckDlgButton(d, 138, BST_UNCHECKED);
               });
    TMaterial gelesen;
    ASSERT_TRUE(ueberDatei(szene, "m.szn", "Kiste", gelesen));
    const TMapping& g = gelesen.texturMapping;
    EXPECT_EQ(std::string(g.bitmapName), bild);
    EXPECT_EQ(g.projektion, 1);
    EXPECT_EQ(g.system.richtung, 3);
    EXPECT_EQ(g.kachelungX, 32767.0);
    EXPECT_EQ(g.kachelungY, 12.0);
    EXPECT_EQ(g.verhaeltnistreu, 0);
}

TEST_F(MappingTest, TheServiceRunsTheDialogOnceTheEditorsFilledIt) {
    // The hook is global and an earlier test may have filled it; clearing it makes the check below
    // depend on this registration.
    mappingParameterDienst = nullptr;
    EditorsDiensteAnmelden();
    ASSERT_NE(mappingParameterDienst, nullptr);
    platform::testing::onDialog("MAPPINGPARAMETER", [](HWND d) {
        // The 0 passed as the last argument must reach the dialog through the hook and lock the
        // projection radios.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 121)));
        clickButton(d, 132);
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(mappingParameterDienst(nullptr, &mapping, nullptr, nullptr, 0), IDOK);
    EXPECT_EQ(mapping.kachelungX, 2.0);
}

} // namespace
