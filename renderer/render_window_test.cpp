#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include "dialogs/einstellungen.h"
#include "model/bitmap_datei.h"
#include "model/szene.h"
#include "platform/testing/file_trials.h"
#include "raytrace/raytracer.h"
#include "renderer/quastrel_test_fixture.h"
#include "views/kamout.h"

namespace {

using namespace quastrel_test;
using platform::testing::pump;

TEST_F(QuastrelTest, StartsWithoutASceneAndEveryRenderCommandGreyed) {
    EXPECT_EQ(titel(), "Quastrel");
    const UINT haken = GetMenuState(GetMenu(fenster->HWindow), 175, MF_BYCOMMAND);
    EXPECT_TRUE(haken & MF_CHECKED);
    for (UINT id : {104u, 105u, 197u, 107u})
        EXPECT_TRUE(grau(id)) << id;
    for (UINT id : {131u, 103u, 226u})
        EXPECT_FALSE(grau(id)) << id;
    EXPECT_TRUE(fenster->CanClose());
    // Nothing is drawn without a scene.
    auto bild = platform::testing::capture(fenster->HWindow);
    EXPECT_EQ(platform::testing::countColor(bild, bild.at(0, 0)), bild.width * bild.height);
}

TEST_F(QuastrelTest, LoadingASceneNamesTheOutputsAndAFailedLoadAfterItLeavesNoScene) {
    const fs::path szene = Probe("data/demo_kisten.szn", tempPath("A/B.szn"));
    ladeSzene(szene);
    ASSERT_NE(fenster->Szene, nullptr);
    EXPECT_EQ(titel(), "Quastrel [" + szene.string() + "]");
    EXPECT_EQ(std::string(fenster->bildName), tempPath("A/B.bmp").string());
    EXPECT_EQ(std::string(fenster->aviName), tempPath("A/B.avi").string());
    EXPECT_EQ(fenster->optionen->resolutionX, 320);
    EXPECT_EQ(fenster->optionen->resolutionY, 240);
    EXPECT_FALSE(grau(104));
    EXPECT_FALSE(grau(197));
    EXPECT_TRUE(grau(105));
    EXPECT_TRUE(grau(107));
    EXPECT_EQ(fenster->Kamera, &fenster->Szene->kamera);
    // The scene is drawn through its camera: more than the white picture frame.
    auto bild = platform::testing::capture(fenster->HWindow);
    EXPECT_LT(platform::testing::countColor(bild, RGB(255, 255, 255)),
              bild.width * bild.height - 500);

    const fs::path kaputt = tempPath("kaputt.szn");
    std::ofstream(kaputt) << "SZN 2.03 und dann nichts";
    ladeSzene(kaputt);
    EXPECT_EQ(fenster->Szene, nullptr);
    EXPECT_EQ(fenster->Kamera, nullptr);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0], "Fehler bei Dateizugriff!");
    EXPECT_EQ(titel(), "Quastrel [" + szene.string() + "]");
    for (UINT id : {104u, 105u, 197u, 107u})
        EXPECT_TRUE(grau(id)) << id;
}

TEST_F(QuastrelTest, EveryDisplayModeDrawsTheSceneAndChecksItsItem) {
    ladeSzene(Probe("data/demo_kisten.szn", tempPath("k.szn")));
    std::vector<platform::testing::Image> bilder;
    for (int modus : {200, 199, 175, 176, 177}) {
        befehl(modus);
        EXPECT_EQ(fenster->Darstellungsmodus, modus);
        EXPECT_TRUE(GetMenuState(GetMenu(fenster->HWindow), modus, MF_BYCOMMAND) & MF_CHECKED);
        bilder.push_back(platform::testing::capture(fenster->HWindow));
    }
    for (std::size_t i = 1; i < bilder.size(); ++i)
        EXPECT_GT(platform::testing::differingPixels(bilder[i - 1], bilder[i]), 100) << i;
}

TEST_F(QuastrelTest, RenderingASceneWritesThePictureAndStartsTheViewerWithItsPathWhole) {
    const fs::path ordner = tempPath("Mein \"Ordner\" mit 'Blanks'");
    ladeSzene(Probe("data/demo_kisten.szn", ordner / "kisten $x.szn"));
    ASSERT_NE(fenster->Szene, nullptr);
    fenster->optionen->resolutionX = 40;
    fenster->optionen->resolutionY = 30;
    const fs::path argumente = viewerAttrappe();
    befehl(104);
    EXPECT_EQ(fenster->raytracer, nullptr);
    ASSERT_EQ(meldungen, (std::vector<std::string>{"Bildberechnung fertig!"}));
    const fs::path bild = ordner / "kisten $x.bmp";
    EXPECT_TRUE(fs::exists(bild));
    EXPECT_EQ(zeilen(argumente), (std::vector<std::string>{bild.string()}));
    // The job gave the camera the options' resolution; the display has followed.
    EXPECT_EQ(fenster->KamOut->bildBreite, 40);
    EXPECT_EQ(fenster->KamOut->bildHoehe, 30);
    EXPECT_FALSE(grau(104));
    EXPECT_TRUE(grau(105));
}

// Sends Stop (answered Ok) from the job's own message pump once its pixel loop is past the
// given row of the given frame.
class StopImPixelloop {
public:
    StopImPixelloop(TRenderWindow* f, int16_t bild) {
        fenster_ = f;
        bild_ = bild;
        gesendet_ = false;
        alt_ = raytraceNachricht;
        raytraceNachricht = [] {
            TRaytracer* r = fenster_->raytracer;
            if (!gesendet_ && r && r->output && r->frame == bild_ && r->row > -r->halfHeight + 2) {
                gesendet_ = true;
                PostMessage(fenster_->HWindow, WM_COMMAND, 105, 0);
            }
            alt_();
        };
    }
    ~StopImPixelloop() { raytraceNachricht = alt_; }
    bool gesendet() const { return gesendet_; }

private:
    static inline TRenderWindow* fenster_;
    static inline int16_t bild_;
    static inline bool gesendet_;
    static inline void (*alt_)();
};

TEST_F(QuastrelTest, StopDuringThePixelLoopEndsTheRenderWithoutPictureOrViewer) {
    ladeSzene(Probe("data/demo_kisten.szn", tempPath("s.szn")));
    fenster->optionen->resolutionX = 80;
    fenster->optionen->resolutionY = 60;
    fenster->optionen->priority = kPrioritaetNiedrig;
    const fs::path argumente = viewerAttrappe();
    StopImPixelloop stop(fenster, -1);
    befehl(104);
    EXPECT_TRUE(stop.gesendet());
    EXPECT_EQ(meldungen, (std::vector<std::string>{"Wollen Sie die Bildgenerierung abbrechen?"}));
    EXPECT_EQ(fenster->raytracer, nullptr);
    EXPECT_EQ(fenster->gestoppt, 1);
    EXPECT_FALSE(fs::exists(tempPath("s.bmp")));
    EXPECT_FALSE(fs::exists(argumente));
    EXPECT_FALSE(grau(104));
    EXPECT_TRUE(grau(105));
    EXPECT_TRUE(fenster->CanClose());
}

TEST_F(QuastrelTest, AStopAnsweredWithCancelChangesNothing) {
    ladeSzene(Probe("data/demo_kisten.szn", tempPath("c.szn")));
    fenster->optionen->resolutionX = 40;
    fenster->optionen->resolutionY = 30;
    fenster->optionen->priority = kPrioritaetNiedrig;
    viewerAttrappe();
    platform::clearModalHandlers();
    dialogs_test::SammleMeldungen(meldungen, [](const std::string& text) {
        return text.find("abbrechen") != std::string::npos ? IDCANCEL : IDOK;
    });
    StopImPixelloop stop(fenster, -1);
    befehl(104);
    EXPECT_EQ(meldungen, (std::vector<std::string>{"Wollen Sie die Bildgenerierung abbrechen?",
                                                   "Bildberechnung fertig!"}));
    EXPECT_TRUE(fs::exists(tempPath("c.bmp")));
}

TEST_F(QuastrelTest, TheShippedScriptRendersIntoAnAviOfItsFrameCount) {
    ladeSzene(Probe("data/demo_kisten.szn", tempPath("anim/kisten.szn")));
    waehle(Probe("data/demo_kisten.scr", tempPath("anim/kisten.scr")));
    befehl(197);
    ASSERT_FALSE(grau(107));
    // The options ask for 8 bits; the frames are rendered in 24 bits all the same.
    fenster->optionen->colourDepth = kFarbtiefe8Bit;
    int dialoge = 0;
    platform::testing::onDialog("SCRIPTPREVIEW", [&dialoge](HWND d) {
        ++dialoge;
        char titel[64] = "";
        GetWindowText(d, titel, sizeof titel);
        EXPECT_STREQ(titel, "Animation");
        SetDlgItemText(d, 131, "37");
        SetDlgItemText(d, 132, "30");
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    befehl(107);
    EXPECT_EQ(dialoge, 1);
    EXPECT_EQ(meldungen, (std::vector<std::string>{"Bildberechnung fertig!"}));
    EXPECT_EQ(fenster->optionen->resolutionX, 40);
    EXPECT_EQ(fenster->optionen->resolutionY, 32);
    EXPECT_EQ(fenster->Szene->aktuellesBild, 0);
    const fs::path avi = tempPath("anim/kisten.avi");
    ASSERT_TRUE(fs::exists(avi));
    // The still picture is not touched and no frame file stays behind.
    EXPECT_FALSE(fs::exists(tempPath("anim/kisten.bmp")));
    for (const auto& e : fs::directory_iterator(tempPath("anim")))
        EXPECT_EQ(e.path().string().find(".frame"), std::string::npos) << e.path();
    EXPECT_FALSE(grau(107));
    const int bilder = AviBilder(avi);
    // A still picture afterwards leaves the animation command usable.
    fenster->optionen->resolutionX = 20;
    fenster->optionen->resolutionY = 16;
    viewerAttrappe();
    befehl(104);
    EXPECT_TRUE(fs::exists(tempPath("anim/kisten.bmp")));
    EXPECT_FALSE(grau(107));
    if (bilder < 0) GTEST_SKIP() << "ffprobe is not installed";
    EXPECT_EQ(bilder, 8);
}

TEST_F(QuastrelTest, StopDuringAnAnimationEndsItBeforeTheStoppedFrame) {
    ladeSzene(Probe("data/demo_kisten.szn", tempPath("stop/kisten.szn")));
    waehle(Probe("data/demo_kisten.scr", tempPath("stop/kisten.scr")));
    befehl(197);
    fenster->optionen->priority = kPrioritaetNiedrig;
    platform::testing::onDialog("SCRIPTPREVIEW", [](HWND d) {
        SetDlgItemText(d, 131, "40");
        SetDlgItemText(d, 132, "32");
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    StopImPixelloop stop(fenster, 2);
    befehl(107);
    EXPECT_TRUE(stop.gesendet());
    EXPECT_EQ(meldungen, (std::vector<std::string>{"Wollen Sie die Bildgenerierung abbrechen?"}));
    EXPECT_EQ(fenster->raytracer, nullptr);
    EXPECT_FALSE(grau(104));
    EXPECT_TRUE(grau(105));
    EXPECT_FALSE(grau(107));
    const int bilder = AviBilder(tempPath("stop/kisten.avi"));
    // At the end the options, with the animation's size, go back to the profile.
    app.reset();
    char wert[32] = "";
    GetProfileString("Tessarund", "ResolutionX", "", wert, sizeof wert);
    EXPECT_STREQ(wert, "40");
    if (bilder < 0) GTEST_SKIP() << "ffprobe is not installed";
    EXPECT_EQ(bilder, 2);
}

TEST_F(QuastrelTest, AnAnimationThatCannotBeWrittenWholeSaysSoAndKeepsTheOldOne) {
    ladeSzene(Probe("data/demo_kisten.szn", tempPath("voll/kisten.szn")));
    waehle(Probe("data/demo_kisten.scr", tempPath("voll/kisten.scr")));
    befehl(197);
    const fs::path avi = tempPath("voll/kisten.avi");
    const auto animation = [this] {
        platform::testing::onDialog("SCRIPTPREVIEW", [](HWND d) {
            SetDlgItemText(d, 131, "40");
            SetDlgItemText(d, 132, "32");
            SendMessage(d, WM_COMMAND, IDOK, 0);
        });
        befehl(107);
    };
    animation();
    ASSERT_EQ(meldungen, (std::vector<std::string>{"Bildberechnung fertig!"}));
    const auto groesse = static_cast<rlim_t>(fs::file_size(avi));
    // Room for every frame's picture but not for the animation: the disk fills up at its
    // start, or only at its index at the very end.
    for (rlim_t grenze : {rlim_t{4096}, groesse - 16}) {
        SCOPED_TRACE(grenze);
        meldungen.clear();
        std::ofstream(avi, std::ios::binary) << "der alte Film";
        {
            platform::testing::FileSizeLimit voll(grenze);
            animation();
        }
        EXPECT_EQ(meldungen, (std::vector<std::string>{"Fehler beim Schreiben des Frames!"}));
        std::ifstream alt(avi, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(alt), {}), "der alte Film");
        std::vector<std::string> namen;
        for (const auto& e : fs::directory_iterator(tempPath("voll")))
            namen.push_back(e.path().filename().string());
        std::sort(namen.begin(), namen.end());
        EXPECT_EQ(namen, (std::vector<std::string>{"kisten.avi", "kisten.scr", "kisten.szn"}));
    }
    EXPECT_FALSE(grau(104));
    EXPECT_TRUE(grau(105));
}

TEST_F(QuastrelTest, AnAnimationKilledMidwayLeavesTheOldOneAndNoOtherFile) {
    // The child runs this test again in a process of its own, up to the animation; the folder
    // is the parent's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fs::path ordner = tempPath("tot");
    if (const char* geerbt = std::getenv("TESSARUND_TEST_TOT")) ordner = geerbt;
    ::setenv("TESSARUND_TEST_TOT", ordner.c_str(), 1);
    fs::create_directories(ordner);
    std::ofstream(ordner / "kisten.avi", std::ios::binary) << "der alte Film";
    EXPECT_EXIT(
        {
            ladeSzene(Probe("data/demo_kisten.szn", ordner / "kisten.szn"));
            waehle(Probe("data/demo_kisten.scr", ordner / "kisten.scr"));
            befehl(197);
            platform::testing::onDialog("SCRIPTPREVIEW", [](HWND d) {
                SetDlgItemText(d, 131, "40");
                SetDlgItemText(d, 132, "32");
                SendMessage(d, WM_COMMAND, IDOK, 0);
            });
            // Killed in the middle of the third frame.
            static TRenderWindow* laufend = fenster;
            raytraceNachricht = [] {
                const TRaytracer* r = laufend->raytracer;
                if (r && r->output && r->frame == 2 && r->row > 0) ::raise(SIGKILL);
            };
            befehl(107);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    ::unsetenv("TESSARUND_TEST_TOT");
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(ordner))
        namen.push_back(e.path().filename().string());
    std::sort(namen.begin(), namen.end());
    EXPECT_EQ(namen, (std::vector<std::string>{"kisten.avi", "kisten.scr", "kisten.szn"}));
    std::ifstream alt(ordner / "kisten.avi", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(alt), {}), "der alte Film");
}

TEST_F(QuastrelTest, LeftoversOfEarlierRunsBlockNoAnimation) {
    ladeSzene(Probe("data/demo_kisten.szn", tempPath("rest/kisten.szn")));
    waehle(Probe("data/demo_kisten.scr", tempPath("rest/kisten.scr")));
    befehl(197);
    // What killed renders of earlier versions left: every frame name and temporary name.
    for (int n = 1; n < 1000; ++n)
        std::ofstream(tempPath("rest/kisten.avi.frame" + std::to_string(n) + ".bmp")) << "x";
    for (int n = 1; n < 10; ++n)
        std::ofstream(tempPath("rest/tmp0000" + std::to_string(n) + ".bmp")) << "x";
    platform::testing::onDialog("SCRIPTPREVIEW", [](HWND d) {
        SetDlgItemText(d, 131, "20");
        SetDlgItemText(d, 132, "16");
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    befehl(107);
    EXPECT_EQ(meldungen, (std::vector<std::string>{"Bildberechnung fertig!"}));
    EXPECT_TRUE(fs::exists(tempPath("rest/kisten.avi")));
    int dateien = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(tempPath("rest")))
        ++dateien;
    EXPECT_EQ(dateien, 999 + 9 + 3);
}

TEST_F(QuastrelTest, AnimationSizesOutsideTheRangeNeverReachTheJob) {
    ladeSzene(Probe("data/demo_kisten.szn", tempPath("g/kisten.szn")));
    waehle(Probe("data/demo_kisten.scr", tempPath("g/kisten.scr")));
    befehl(197);
    for (const char* breite : {"4097", "0", "70000", "-8"}) {
        meldungen.clear();
        platform::testing::onDialog("SCRIPTPREVIEW", [breite](HWND d) {
            SetDlgItemText(d, 131, breite);
            SendMessage(d, WM_COMMAND, IDOK, 0);
        });
        befehl(107);
        EXPECT_EQ(meldungen,
                  (std::vector<std::string>{"Die Auflösung muß zwischen 2 und 4096 liegen!"}))
            << breite;
        EXPECT_EQ(fenster->optionen->resolutionX, 320) << breite;
        EXPECT_FALSE(fs::exists(tempPath("g/kisten.avi"))) << breite;
    }
}

TEST_F(QuastrelTest, AScriptThatFailsToLoadClearsTheOldOneAndKeepsTheAnimationGreyed) {
    ladeSzene(Probe("data/demo_kisten.szn", tempPath("f/kisten.szn")));
    waehle(Probe("data/demo_kisten.scr", tempPath("f/kisten.scr")));
    befehl(197);
    ASSERT_FALSE(grau(107));
    TKoerper* kugel = fenster->Szene->FindeObjekt("Kugel 2");
    ASSERT_NE(kugel, nullptr);
    EXPECT_NE(kugel->ereignisse, nullptr);
    const fs::path kaputt = tempPath("f/kaputt.scr");
    std::ofstream(kaputt) << "SCR 1.00";
    waehle(kaputt);
    befehl(197);
    EXPECT_EQ(meldungen, (std::vector<std::string>{"Fehler bei Dateizugriff!"}));
    EXPECT_EQ(kugel->ereignisse, nullptr);
    EXPECT_TRUE(grau(107));
}

TEST_F(QuastrelTest, CommandsThatWouldReplaceTheSceneAreGreyedWhileARenderRuns) {
    ladeSzene(Probe("data/demo_kisten.szn", tempPath("l.szn")));
    fenster->optionen->resolutionX = 40;
    fenster->optionen->resolutionY = 30;
    fenster->optionen->priority = kPrioritaetNiedrig;
    viewerAttrappe();
    static TRenderWindow* f;
    static std::vector<bool> beobachtet;
    static TSzene* szene;
    f = fenster;
    szene = fenster->Szene;
    beobachtet.clear();
    static void (*alt)() = raytraceNachricht;
    alt = raytraceNachricht;
    raytraceNachricht = [] {
        if (beobachtet.empty() && f->raytracer && f->raytracer->output) {
            HMENU m = GetMenu(f->HWindow);
            for (UINT id : {131u, 197u, 104u})
                beobachtet.push_back(GetMenuState(m, id, MF_BYCOMMAND) & MF_GRAYED);
            beobachtet.push_back(f->CanClose() == FALSE);
            // A load command that arrives anyway is refused.
            SendMessage(f->HWindow, WM_COMMAND, 131, 0);
            beobachtet.push_back(f->Szene == szene);
        }
        alt();
    };
    befehl(104);
    raytraceNachricht = alt;
    EXPECT_EQ(beobachtet, (std::vector<bool>{true, true, true, true, true}));
    EXPECT_FALSE(grau(131));
    EXPECT_FALSE(grau(197));
}

TEST_F(QuastrelTest, TheRenderApplicationHoldsTheSettingsAndWritesThemBackAtItsEnd) {
    ASSERT_NE(einstellungen, nullptr);
    EXPECT_STREQ(app->Name, "Quastrel");
    EXPECT_NE(dynamic_cast<TRenderWindow*>(app->MainWindow), nullptr);
    ASSERT_NE(einstellungen->Markierungsweise, MARKIERUNG_PIVOT);
    einstellungen->Markierungsweise = MARKIERUNG_PIVOT;
    app.reset();
    EXPECT_EQ(einstellungen, nullptr);
    char wert[32] = "";
    GetProfileString(kProfilSektion, "Markierungsweise", "", wert, sizeof wert);
    EXPECT_STREQ(wert, "Pivot");
}

} // namespace
