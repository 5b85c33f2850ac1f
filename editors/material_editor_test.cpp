// The material editor: what it shows, each channel edited and carried through a scene file,
// the refraction index, the channel switch, Reset, Cancel and the preview render with the
// viewer start.
#include "editors/material_editor.h"

#include <gtest/gtest.h>

#include "dialogs/einstellungen.h"
#include "dialogs/farbwahl.h"
#include "editors/editors_test_fixture.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "platform/testing/testkit.h"

namespace {

using namespace editors_test;
using dialogs_test::resourceString;

// The fixture holds one TMaterial as the caller's material. oeffnen runs the editor modally on it:
// the callback works on the open dialog, and what a test reads from material afterwards is what Ok
// wrote back or Cancel left alone. GoogleTest builds a new fixture for each test, so changes do
// not carry over.
class MaterialEditorTest : public EditorTest {
protected:
    // Runs the editor on the material; inside gets the dialog and the editor object.
    int oeffnen(std::function<void(HWND, TMaterialEditor*)> inside, int ende = IDOK,
                const char* bibliothekDatei = nullptr, const char* preview = nullptr,
                const char* viewer = nullptr) {
        // The editor gets the address of the fixture's material, so the write-back on Ok lands
        // where the test can compare it.
        auto* ed =
            new TMaterialEditor(nullptr, &material, bibliothekDatei, preview, viewer, nullptr);
        // Tests that close the dialog themselves, by a sent command or the Escape key, pass 0 for
        // ende.
        return ausfuehren(
            ed, "MATERIALEDITOR", [&, ed](HWND d) { inside(d, ed); }, ende);
    }
    // A user move of the chooser to r, g, b.
    static void waehle(TMaterialEditor* ed, int r, int g, int b) {
        // All three bars are set before the one call of Geaendert, so the editor hears of a single
        // change that already has the final colour. The pump lets queued messages arrive before
        // the test goes on.
        ed->farbwahl->Rot->Setze(r);
        ed->farbwahl->Gruen->Setze(g);
        ed->farbwahl->Blau->Setze(b);
        ed->farbwahl->Geaendert(ed->farbwahl->Rot, 0);
        platform::testing::pump();
    }
    // Whole hundredths, as the chooser counts them: 50 stands for 0.50 in the material.
    static std::vector<int> farbe(TMaterialEditor* ed) {
        int r, g, b;
        ed->farbwahl->GetFarbe(r, g, b);
        return {r, g, b};
    }
    TMaterial material;
};

// The editor numbers its channels from 0 but starts at the material's kanal[1], so its channel 2
// is kanal[3]. 0.504 is shown as 50 and the index 1.333 as 1.33; the material keeps the finer
// values.
TEST_F(MaterialEditorTest, OpensOnSpecularWithTheChooserInHundredths) {
    material.kanal[3].farbe = TVektor(0.25, 0.504, 1.0);
    material.brechungszahl = 1.333;
    oeffnen([](HWND d, TMaterialEditor* ed) {
        EXPECT_TRUE(An(d, 122));
        EXPECT_EQ(ed->kanal, 2);
        EXPECT_EQ(farbe(ed), (std::vector<int>{25, 50, 100}));
        EXPECT_EQ(itemText(d, 118), "1.33");
        EXPECT_TRUE(An(d, 160));
        // The mapping options (174) and the refraction index (118) each belong to other channels,
        // so both are locked on Specular.
        EXPECT_FALSE(Frei(d, 174));
        EXPECT_FALSE(Frei(d, 118));
        EXPECT_EQ(windowText(d), "[noname.ofb]");
        // The swatch of Specular is painted in its colour.
        platform::testing::pump();
        const COLORREF c = platform::testing::pixel(GetDlgItem(d, 102), 3, 3);
        // The swatch takes the full value, not the chooser's hundredths, and cuts off the
        // fraction: 0.25 * 255 = 63.75 gives 63, and 0.504 * 255 = 128.52 gives 128.
        EXPECT_EQ(c, RGB(63, 128, 255));
    });
}

// Each of the seven channels is edited in a scene of its own and read back from a saved file, so
// this covers the editor's write-back as well as the storing of every channel.
TEST_F(MaterialEditorTest, EachChannelEditedRoundTripsThroughTheSceneFile) {
    for (int i = 0; i < TMaterialEditor::kKanaele; ++i) {
        TMaterial* m = nullptr;
        TSzene* szene = netzSzene("Kugel", m);
        const TMaterial vorher = *m;
        auto* ed = new TMaterialEditor(nullptr, m, nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(ausfuehren(ed, "MATERIALEDITOR",
                             [&](HWND d) {
                                 // The channel must be picked first, because the chooser works on
                                 // the current one. Controls go by channel number: 120 + i picks
                                 // it, 110 + i switches it on or off.
                                 clickButton(d, 120 + i);
                                 EXPECT_EQ(ed->kanal, i);
                                 clickButton(d, 110 + i);
                                 // The values differ per channel and per component, so a mix-up of
                                 // channels or of red, green and blue would show.
                                 waehle(ed, 10 + i, 20 + i, 30 + i);
                                 clickButton(d, 161);
                             }),
                  IDOK);
        TMaterial g;
        ASSERT_TRUE(ueberDatei(szene, "k" + std::to_string(i) + ".szn", "Kugel", g));
        // Channels 0 to 5 lie in kanal[1] to kanal[6]; channel 6, Texturing, is the separate
        // member textur.
        const TFarbKanal& kanal = i < 6 ? g.kanal[i + 1] : g.textur;
        const TFarbKanal& alt = i < 6 ? vorher.kanal[i + 1] : vorher.textur;
        EXPECT_EQ(kanal.aktiv, alt.aktiv ? 0 : 1) << i;
        EXPECT_DOUBLE_EQ(kanal.farbe.a, (10 + i) / 100.0) << i;
        EXPECT_DOUBLE_EQ(kanal.farbe.b, (20 + i) / 100.0) << i;
        EXPECT_DOUBLE_EQ(kanal.farbe.c, (30 + i) / 100.0) << i;
        // Button 161 sets shading 2, but it is locked while Texturing is the channel, so there the
        // click has no effect and the 1 stays.
        EXPECT_EQ(g.schattierung, i == 6 ? 1 : 2) << "shading radios are locked on Texturing";
        // The channels not edited come back as they were.
        for (int j = 0; j < 7; ++j)
            if (j != i + 1) {
                // The edited entry i + 1 is left out. For Texturing i + 1 is 7, which no j
                // reaches, so all seven entries of kanal are compared.
                EXPECT_DOUBLE_EQ(g.kanal[j].farbe.a, vorher.kanal[j].farbe.a);
            }
    }
}

// The cases sit on both sides of the limits: 10.0 is still accepted and 10.5 is not, 0.5 passes
// while 0 and 1e-5 are too small.
TEST_F(MaterialEditorTest, RefractionIndexIsAcceptedOrRefusedWithTheRange) {
    struct Fall {
        const char* text;
        bool angenommen;
        double wert;
    };
    for (const Fall& f : {Fall{"0.5", true, 0.5}, Fall{"1.0", true, 1.0}, Fall{"10.0", true, 10.0},
                          Fall{"0", false, 0}, Fall{"1e-5", false, 0}, Fall{"10.5", false, 0},
                          Fall{"", false, 0}}) {
        material = TMaterial{};
        material.brechungszahl = 2.0;
        meldungen.clear();
        std::string danach;
        const int ende = oeffnen(
            [&](HWND d, TMaterialEditor*) {
                // Edit 118 is enabled on this channel, so it has to be chosen before a text can be
                // typed in.
                clickButton(d, 125);
                EXPECT_TRUE(Frei(d, 118));
                SetDlgItemText(d, 118, f.text);
                // Ok is sent from inside the callback. A refused index keeps the dialog open, so
                // its edit can be read next and Cancel has to end the run.
                SendMessage(d, WM_COMMAND, IDOK, 0);
                danach = itemText(d, 118);
                if (!f.angenommen) SendMessage(d, WM_COMMAND, IDCANCEL, 0);
            },
            0);
        if (f.angenommen) {
            EXPECT_EQ(ende, IDOK) << f.text;
            EXPECT_NEAR(material.brechungszahl, f.wert, 1e-6) << f.text;
            EXPECT_TRUE(meldungen.empty());
        } else {
            EXPECT_EQ(ende, IDCANCEL) << f.text;
            // A refused text does not stay in the edit but is replaced by 1.0.
            EXPECT_EQ(danach, "1.0") << f.text;
            ASSERT_EQ(meldungen.size(), 1u) << f.text;
            // An empty text gets message 1484, a number outside the range 1122.
            EXPECT_EQ(meldungen[0], resourceString(f.text[0] ? 1122 : 1484)) << f.text;
            // The 1.0 put in the edit does not reach the caller's material, since the run ended
            // with Cancel.
            EXPECT_EQ(material.brechungszahl, 2.0);
        }
    }
}

// The edit shows two places, so reading it back would turn 1.517 into 1.52, and 0.001 would appear
// as zero, which is refused. An edit nobody touched must therefore neither be stored nor checked
// on Ok.
TEST_F(MaterialEditorTest, AnUntouchedRefractionIndexKeepsAllItsPlaces) {
    for (double wert : {1.517, 0.001}) {
        material.brechungszahl = wert;
        EXPECT_EQ(oeffnen([](HWND, TMaterialEditor*) {}), IDOK);
        EXPECT_EQ(material.brechungszahl, wert);
    }
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(MaterialEditorTest, SwitchingChannelsStoresOnlyAChangedColourAndSetsTheControls) {
    material.kanal[2].farbe = TVektor(0.333, 0.777, 0.121);
    material.kanal[4].farbe = TVektor(0.111, 0.222, 0.999);
    oeffnen([](HWND d, TMaterialEditor* ed) {
        clickButton(d, 121); // Diffus, untouched
        // 0.333, 0.777 and 0.121 round to 33, 78 and 12. Storing these on the next switch would
        // change the material to 0.33, 0.78 and 0.12, though the user moved nothing.
        EXPECT_EQ(farbe(ed), (std::vector<int>{33, 78, 12}));
        clickButton(d, 126); // Texturing
        EXPECT_TRUE(Frei(d, 174));
        EXPECT_FALSE(Frei(d, 160));
        EXPECT_FALSE(Frei(d, 161));
        EXPECT_FALSE(Frei(d, 118));
        clickButton(d, 123); // Fokus, changed
        // This colour was moved by the user, so leaving the channel by the next click has to store
        // it in kanal[4] as 0.40, 0.50 and 0.60.
        waehle(ed, 40, 50, 60);
        clickButton(d, 125);
        EXPECT_TRUE(Frei(d, 118));
        EXPECT_TRUE(Frei(d, 160));
    });
    EXPECT_DOUBLE_EQ(material.kanal[2].farbe.a, 0.333) << "no rounding of an untouched colour";
    EXPECT_DOUBLE_EQ(material.kanal[2].farbe.b, 0.777);
    EXPECT_DOUBLE_EQ(material.kanal[4].farbe.a, 0.40);
    EXPECT_DOUBLE_EQ(material.kanal[4].farbe.c, 0.60);
}

// Button 131 sets all three components to 0.5, whatever the colour was; box 130 switches on the
// chooser's coupling.
TEST_F(MaterialEditorTest, ResetMakesTheChannelGreyAndFixedCouplesTheBars) {
    material.kanal[3].farbe = TVektor(0.9, 0.1, 0.2);
    oeffnen([](HWND d, TMaterialEditor* ed) {
        clickButton(d, 131);
        platform::testing::pump();
        clickButton(d, 130);
        EXPECT_EQ(ed->farbwahl->Kopplung, 1);
    });
    EXPECT_DOUBLE_EQ(material.kanal[3].farbe.a, 0.5);
    EXPECT_DOUBLE_EQ(material.kanal[3].farbe.b, 0.5);
    EXPECT_DOUBLE_EQ(material.kanal[3].farbe.c, 0.5);
}

TEST_F(MaterialEditorTest, EscapeAfterChangesLeavesTheMaterial) {
    material.kanal[3].farbe = TVektor(0.9, 0.1, 0.2);
    const TMaterial vorher = material;
    EXPECT_EQ(oeffnen(
                  [](HWND d, TMaterialEditor* ed) {
                      waehle(ed, 1, 2, 3);
                      clickButton(d, 112);
                      clickButton(d, 161);
                      SetFocus(GetDlgItem(d, 118));
                      // Escape is posted as a key, so it runs through the dialog's own keyboard
                      // handling instead of being sent as a finished Cancel command.
                      dialogs_test::postKey(VK_ESCAPE);
                      platform::testing::pump();
                  },
                  0),
              IDCANCEL);
    EXPECT_EQ(material.kanal[3].farbe.a, vorher.kanal[3].farbe.a);
    EXPECT_EQ(material.kanal[3].aktiv, vorher.kanal[3].aktiv);
    EXPECT_EQ(material.schattierung, 1);
}

TEST_F(MaterialEditorTest, TheOptionsButtonEditsTheTextureMappingOfTheWorkingCopy) {
    // The handler is registered before the click on 174, because that click opens a second modal
    // dialog and does not return until it is closed.
    platform::testing::onDialog("MAPPINGPARAMETER", [](HWND d) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 121)));
        clickButton(d, 122);
        clickButton(d, 134);
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    oeffnen(
        [](HWND d, TMaterialEditor* ed) {
            // Button 174 is enabled on Texturing, so the channel is switched first.
            clickButton(d, 126);
            clickButton(d, 174);
            // Ok in the inner dialog changes the working copy at once; the caller's material still
            // depends on how the outer editor ends.
            EXPECT_EQ(ed->arbeitsMaterial.texturMapping.projektion, 2);
        },
        IDCANCEL);
    EXPECT_EQ(material.texturMapping.projektion, 1) << "Cancel keeps the caller's material";
    EXPECT_EQ(material.texturMapping.kachelungX, 1.0);
}

TEST_F(MaterialEditorTest, TheMeshEditorsEntryTakesTheFourSettings) {
    const std::string bibliothek = tempPath("standard.ofb").string();
    // The test works on a copy of the library in the temporary folder and leaves the source data
    // alone.
    fs::copy_file(Quelle("data/standard.ofb"), bibliothek);
    TEinstellungen e;
    TEinstellungen::SetzeText(e.Materialbibliothek, bibliothek.c_str());
    // No such scene exists, and yet no message is expected: opening and closing the editor does
    // not need the preview scene.
    TEinstellungen::SetzeText(e.Previewszene, "/keine/preview.szn");
    TEinstellungen::SetzeText(e.Bitmapviewer, "dolbana");
    TEinstellungen::SetzeText(e.MappingbitmapsPfad, "/bitmaps/");
    material.kanal[3].farbe = TVektor(0.1, 0.2, 0.3);
    // This entry creates the editor itself and runs it modally, so the test reaches it through the
    // window handle in a handler set up beforehand.
    platform::testing::onDialog("MATERIALEDITOR", [&](HWND d) {
        EXPECT_EQ(windowText(d), "[" + bibliothek + "]");
        clickButton(d, 131);
        platform::testing::pump();
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(MaterialEditorAusfuehren(nullptr, &material, &e), IDOK);
    EXPECT_DOUBLE_EQ(material.kanal[3].farbe.a, 0.5);
    EXPECT_TRUE(meldungen.empty());
}

class PreviewTest : public MaterialEditorTest {
protected:
    void SetUp() override {
        MaterialEditorTest::SetUp();
        szene = tempPath("preview.szn");
        fs::copy_file(Quelle("data/preview.szn"), szene);
        aus = viewerAttrappe(viewer);
    }
    fs::path szene, aus;
    std::string viewer;
};

TEST_F(PreviewTest, RendersThePreviewSceneAndStartsTheViewerOnThePicture) {
    // An older picture with known content stands under the target name, to show that it is moved
    // to the backup and not overwritten.
    std::ofstream(tempPath("preview.bmp")) << "alt";
    material.kanal[2].farbe = TVektor(1.0, 0.0, 0.0);
    int16_t gezeigt = 0;
    oeffnen([&](HWND, TMaterialEditor* ed) { gezeigt = ed->PreView(); }, IDCANCEL, nullptr,
            szene.c_str(), viewer.c_str());
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(zeilen(aus), std::vector<std::string>{tempPath("preview.bmp").string()});
    // An 80 by 60 picture with 3 bytes per pixel takes 14400 bytes without its header, so a larger
    // file holds real picture data.
    EXPECT_GT(fs::file_size(tempPath("preview.bmp")), 80u * 60u * 3u);
    std::ifstream bak(tempPath("preview.bak"));
    std::string inhalt;
    bak >> inhalt;
    EXPECT_EQ(inhalt, "alt") << "the previous picture is kept as .bak";
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(PreviewTest, TheButtonRendersToo) {
    oeffnen([](HWND d, TMaterialEditor*) { clickButton(d, 180); }, IDCANCEL, nullptr, szene.c_str(),
            viewer.c_str());
    EXPECT_EQ(zeilen(aus).size(), 1u);
}

TEST_F(PreviewTest, NoSceneOrAnUnreadableOneIsReportedAndNothingStarts) {
    oeffnen([](HWND d, TMaterialEditor*) { clickButton(d, 180); }, IDCANCEL, nullptr, nullptr,
            viewer.c_str());
    std::ofstream(tempPath("kaputt.szn")) << "kein Szenenformat";
    const std::string kaputt = tempPath("kaputt.szn").string();
    oeffnen([](HWND d, TMaterialEditor*) { clickButton(d, 180); }, IDCANCEL, nullptr,
            kaputt.c_str(), viewer.c_str());
    // The two runs report in this order: no scene given is 1498, a file that is no scene is 1482.
    EXPECT_EQ(meldungen, (std::vector<std::string>{resourceString(1498), resourceString(1482)}));
    EXPECT_FALSE(fs::exists(aus));
}

TEST_F(PreviewTest, AFailedRenderStartsNoViewer) {
    // The picture cannot take its name: a folder stands there, and another one holds the
    // backup name.
    fs::create_directories(tempPath("preview.bmp"));
    // The backup folder has content because an empty folder could be replaced by a rename; this
    // way the old picture cannot be moved aside.
    fs::create_directories(tempPath("preview.bak/voll"));
    // The start value 1 makes the test fail if PreView is not reached at all.
    int16_t gezeigt = 1;
    oeffnen([&](HWND, TMaterialEditor* ed) { gezeigt = ed->PreView(); }, IDCANCEL, nullptr,
            szene.c_str(), viewer.c_str());
    EXPECT_EQ(gezeigt, 0);
    // A viewer runs as a process of its own, so one started by mistake gets time to write its file
    // before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(aus));
}

} // namespace
