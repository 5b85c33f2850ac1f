/*
 * Drives the camera window and the camera dialog through the frame with real window messages, then
 * checks the camera, the camera display and the captured picture. Each test starts from a freshly
 * loaded box scene, opens the window with command 178 or the dialog with command 152, and pumps
 * the queue before looking at results. Dialogs are filled in by a handler that has to be
 * registered before the command is sent. The last test writes pictures and is skipped without a
 * target folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "model/kamera.h"
#include "model/szene.h"
#include "platform/testing/testkit.h"
#include "shell/shell_test_fixture.h"
#include "views/kamera_dienste.h"
#include "views/kamera_window.h"
#include "views/kamout.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::pump;

// Velorin's frame with the box scene loaded and the camera services connected.
class KameraFensterTest : public shell_test::ShellTest {
protected:
    // Loads a copy in the temporary folder, so nothing a test does can reach the scene file in the
    // source tree. Without the environment variable the path is taken relative to the current
    // directory.
    void SetUp() override {
        ShellTest::SetUp();
        KameraDiensteAnmelden();
        beantworteMeldungen(IDOK);
        const char* wurzel = std::getenv("TESSARUND_SOURCE_DIR");
        const fs::path szene = tempPath("kisten.szn");
        fs::copy_file(fs::path(wurzel ? wurzel : ".") / "data/demo_kisten.szn", szene);
        ASSERT_EQ(rahmen->LadeSzene(szene.c_str()), 1);
        pump();
    }
    // Gives nullptr when the frame has no camera window or one of another type, hence the
    // ASSERT_NE before the result is used.
    TKameraWindow* Oeffne() {
        SendMessage(rahmen->HWindow, WM_COMMAND, 178, 0);
        pump();
        return dynamic_cast<TKameraWindow*>(rahmen->Kamerafenster);
    }
    void Befehl(TKameraWindow* k, int id) {
        SendMessage(k->HWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
        pump();
    }
    // The scene's own camera, not a copy: the window holds the same address, so changes made here
    // are visible to it after a message.
    TKamera& kamera() { return rahmen->Szene->kamera; }
};

TEST_F(KameraFensterTest, TheKameraCommandOpensOneWindowThatDrawsTheSceneAndClosingItIsForgotten) {
    TKameraWindow* k = Oeffne();
    ASSERT_NE(k, nullptr);
    // A second command must give back the window already open instead of making another.
    EXPECT_EQ(Oeffne(), k);
    char titel[64] = "";
    GetWindowText(k->HWindow, titel, sizeof titel);
    EXPECT_STREQ(titel, "Kamera");
    EXPECT_EQ(k->Kamera, &kamera());
    EXPECT_EQ(k->KamOut->bildBreite, 320);
    auto bild = platform::testing::capture(k->HWindow);
    // The wire frame: dark lines on the white picture.
    EXPECT_GT(platform::testing::countColor(bild, RGB(0, 0, 0)), 500);
    // Closing runs the window's destructor, whose message makes the frame clear its pointer; only
    // then can the command open a new window.
    SendMessage(k->HWindow, WM_CLOSE, 0, 0);
    pump();
    EXPECT_EQ(rahmen->Kamerafenster, nullptr);
    EXPECT_NE(Oeffne(), nullptr);
}

// The expected positions use the x axis read at the start, so the test also relies on position
// steps leaving the view direction alone.
TEST_F(KameraFensterTest, StepsMoveTurnAndRollTheCameraAndThePictureAngleStaysInItsRange) {
    TKameraWindow* k = Oeffne();
    ASSERT_NE(k, nullptr);
    TVektor x = kamera().GetBlickSystem().xAchse;
    TVektor::Normiere(x);
    const TVektor p = kamera().GetKameraposition();
    // Left in fine steps: 5 units against the x axis. The coarse step to the right below then adds
    // 100 units, counted from q.
    Befehl(k, 179);
    const TVektor q = kamera().GetKameraposition();
    EXPECT_NEAR(q.a, p.a - 5 * x.a, 1e-9);
    EXPECT_NEAR(q.c, p.c - 5 * x.c, 1e-9);
    Befehl(k, 283); // coarse
    Befehl(k, 180);
    EXPECT_NEAR(kamera().GetKameraposition().a, q.a + 100 * x.a, 1e-9);
    // Rolls work in position mode too.
    const TVektor vorher = kamera().GetBlickSystem().xAchse;
    Befehl(k, 201);
    // A coarse roll is 45 degrees and shifts the tip of a unit axis by about 0.77; a fine one of 1
    // degree would give only 0.017 and fail.
    EXPECT_GT(TVektor::Laenge(kamera().GetBlickSystem().xAchse - vorher), 0.1);

    Befehl(k, 186); // view direction
    // Thirty steps of 10 degrees cover 300, more than the whole range of 178, so the limit is
    // reached from any starting angle. The clamp returns the constant itself, which allows the
    // exact comparison.
    for (int i = 0; i < 30; ++i)
        Befehl(k, 184);
    EXPECT_DOUBLE_EQ(kamera().GetBildwinkel(), kMinBildwinkel);
    for (int i = 0; i < 30; ++i)
        Befehl(k, 183);
    EXPECT_DOUBLE_EQ(kamera().GetBildwinkel(), kMaxBildwinkel);
    // The angle is now 179, the wide end. At 180 the half angle would be 90 degrees, whose tangent
    // has no finite value.
    EXPECT_TRUE(std::isfinite(kamera().pixelSchrittX.a));
}

TEST_F(KameraFensterTest, ACameraChangeForAnotherObjectChangesNothing) {
    TKameraWindow* k = Oeffne();
    ASSERT_NE(k, nullptr);
    const TVektor ursprung = k->KamOut->ebenenUrsprung;
    // Moving the camera directly sends no message, so the display keeps its old plane origin until
    // a message with the right address arrives.
    kamera().SetKameraposition(0, 500, 0);
    SendMessage(k->HWindow, WM_USER + 40, 0, 0);
    SendMessage(k->HWindow, WM_USER + 40, 0, reinterpret_cast<LPARAM>(rahmen->Szene->lichter));
    EXPECT_EQ(TVektor::Laenge(k->KamOut->ebenenUrsprung - ursprung), 0.0);
    SendMessage(k->HWindow, WM_USER + 40, 0, reinterpret_cast<LPARAM>(&kamera()));
    EXPECT_GT(TVektor::Laenge(k->KamOut->ebenenUrsprung - ursprung), 100.0);
}

// Every refused case must show exactly one message and leave position and picture angle as they
// were. The cases that also type 7 into field 101 show that a valid entry is not applied when a
// later field fails. 9 and 1001 lie just outside the focal length range; 65538 is 65536 + 2 and
// would pass as 2 if it were cut to 16 bits before the check.
TEST_F(KameraFensterTest, TheCameraDialogChecksEveryFieldBeforeItChangesTheCamera) {
    struct Fall {
        std::map<int, std::string> texte;
        const char* meldung;
    } faelle[] = {
        {{{107, "9"}}, "Brennweite muß im Bereich [10..1000] liegen!!"},
        {{{107, "1001"}}, "Brennweite muß im Bereich [10..1000] liegen!!"},
        {{{107, "abc"}}, "Fehlerhafte Eingabe!"},
        {{{101, ""}}, "Fehlerhafte Eingabe!"},
        {{{109, ""}}, "Fehlerhafte Eingabe!"},
        {{{101, "7"}, {108, "5000"}}, "Die Auflösung muß im Bereich von 2x2 bis 4096x4096 liegen!"},
        {{{101, "7"}, {108, "65538"}},
         "Die Auflösung muß im Bereich von 2x2 bis 4096x4096 liegen!"},
    };
    for (const Fall& f : faelle) {
        // Emptied for each case, since the count of exactly one message is checked below.
        meldungen.clear();
        const TVektor vorher = kamera().GetKameraposition();
        const double winkel = kamera().GetBildwinkel();
        platform::testing::onDialog("KAMERAPARAMETER", [&f, this](HWND d) {
            for (const auto& [id, text] : f.texte)
                SetDlgItemText(d, id, text.c_str());
            SendMessage(d, WM_COMMAND, IDOK, 0);
            // A message means that OK was refused; cancelling closes the dialog so that the
            // command sent to the frame can return.
            if (!meldungen.empty()) SendMessage(d, WM_COMMAND, IDCANCEL, 0);
        });
        SendMessage(rahmen->HWindow, WM_COMMAND, 152, 0);
        pump();
        ASSERT_EQ(meldungen.size(), 1u) << f.texte.begin()->second;
        if (meldungen.size() == 1 && std::string(f.meldung).find("Auflösung") == 0)
            EXPECT_NE(meldungen[0].find("Auflösung"), std::string::npos);
        else
            EXPECT_EQ(meldungen[0], f.meldung);
        EXPECT_EQ(TVektor::Laenge(kamera().GetKameraposition() - vorher), 0.0);
        EXPECT_EQ(kamera().GetBildwinkel(), winkel);
    }
    // Accepted: a fraction in the focal length is cut, the rest is taken as typed.
    std::map<std::string, std::string> gezeigt;
    // Field 101 is read before it is overwritten, which shows how the dialog presents the loaded
    // position: 160.00, with two decimals.
    platform::testing::onDialog("KAMERAPARAMETER", [&gezeigt](HWND d) {
        char t[64];
        GetDlgItemText(d, 101, t, sizeof t);
        gezeigt["x"] = t;
        SetDlgItemText(d, 101, "1");
        SetDlgItemText(d, 102, "2");
        SetDlgItemText(d, 103, "300");
        SetDlgItemText(d, 104, "0");
        SetDlgItemText(d, 105, "2");
        SetDlgItemText(d, 106, "0");
        SetDlgItemText(d, 107, "35.7");
        SetDlgItemText(d, 108, "1000");
        SetDlgItemText(d, 109, "10");
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    meldungen.clear();
    SendMessage(rahmen->HWindow, WM_COMMAND, 152, 0);
    pump();
    EXPECT_TRUE(meldungen.empty());
    EXPECT_EQ(gezeigt["x"], "160.00");
    const TVektor p = kamera().GetKameraposition();
    EXPECT_DOUBLE_EQ(p.c, 300.0);
    // 35.7 was typed; the fraction is dropped, not rounded, which would have given 36.
    EXPECT_NEAR(kamera().GetBrennweite(), 35.0, 1e-6);
    int16_t b, h;
    kamera().GetAufloesung(b, h);
    EXPECT_EQ(b, 1000);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(rahmen->Geaendert, 1);
}

// Only the two resolution fields are typed over. The new size must reach the display of the open
// window without any message from the test itself.
TEST_F(KameraFensterTest, AnOpenCameraWindowFollowsTheCameraDialog) {
    TKameraWindow* k = Oeffne();
    ASSERT_NE(k, nullptr);
    platform::testing::onDialog("KAMERAPARAMETER", [](HWND d) {
        SetDlgItemText(d, 108, "200");
        SetDlgItemText(d, 109, "100");
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    SendMessage(rahmen->HWindow, WM_COMMAND, 152, 0);
    pump();
    EXPECT_EQ(k->KamOut->bildBreite, 200);
    EXPECT_EQ(k->KamOut->bildHoehe, 100);
}

// A picture of the camera window on the box scene for a reviewer, written only when
// TESSARUND_SCREENSHOT_DIR names a folder; scripts/bildschirmfotos.sh runs it on Qt's "minimal"
// platform, which saves every window it draws as outputNNNN.png in the current directory.
TEST_F(KameraFensterTest, BildschirmfotoKamerafenster) {
    const char* ziel = std::getenv("TESSARUND_SCREENSHOT_DIR");
    if (!ziel || !*ziel) GTEST_SKIP() << "TESSARUND_SCREENSHOT_DIR is not set";
    TKameraWindow* k = Oeffne();
    ASSERT_NE(k, nullptr);
    ShowWindow(k->HWindow, SW_MAXIMIZE);
    pump();
    for (int modus : {175, 200}) {
        k->Darstellungsmodus = static_cast<int16_t>(modus);
        // Both windows are invalidated so that this mode produces new picture files rather than
        // leaving those of the previous round as the latest.
        InvalidateRect(rahmen->HWindow, nullptr, TRUE);
        InvalidateRect(k->HWindow, nullptr, TRUE);
        UpdateWindow(rahmen->HWindow);
        pump();
        // The numbers in the file names have a fixed width, so the greatest name in text order is
        // the latest picture.
        fs::path neuestes;
        for (const auto& e : fs::directory_iterator(fs::current_path())) {
            const std::string n = e.path().filename().string();
            if (n.rfind("output", 0) == 0 && e.path().extension() == ".png" &&
                (neuestes.empty() || n > neuestes.filename().string()))
                neuestes = e.path();
        }
        ASSERT_FALSE(neuestes.empty()) << "no picture saved: run through scripts/bildschirmfotos.sh";
        fs::create_directories(ziel);
        fs::copy_file(neuestes,
                      fs::path(ziel) / ("velorin_kamerafenster_" + std::to_string(modus) + ".png"),
                      fs::copy_options::overwrite_existing);
    }
}

} // namespace
