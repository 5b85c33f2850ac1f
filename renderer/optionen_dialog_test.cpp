/*
 * Drives the rendering-options dialog through window messages and checks what it shows, what it
 * refuses and what it leaves in the options record. A handler registered with onDialog plays the
 * user: it has to be in place before ExecDialog, then fills the controls and sends IDOK or
 * IDCANCEL. Refusals show up in two places, the collected message-box texts and a counter of
 * input-error dialogs. The last two tests go through commands of the main window instead, to see a
 * new resolution reach the scene's camera and to read the device-capabilities dialog.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "model/szene.h"
#include "renderer/devicecaps_dialog.h"
#include "renderer/optionen_dialog.h"
#include "renderer/quastrel_test_fixture.h"
#include "views/kamout.h"

namespace {

using namespace quastrel_test;

// Adds a handler for the EINGABEFEHLER1 dialog to the main-window fixture; it counts the dialog
// and closes it. That notice does not pass through the message boxes in meldungen, so it needs its
// own counter.
class OptionenTest : public QuastrelTest {
protected:
    // Runs the dialog on the record: the edits get the texts, Ok is pressed, and a dialog that
    // refused stays open until Cancel. Returns the dialog's result.
    int Bearbeite(TRenderOptionen& o, std::map<int, std::string> texte, int16_t laeuft = 0,
                  std::map<int, std::string>* gezeigt = nullptr) {
        platform::testing::onDialog("RENDERINGOPTIONEN", [&, texte](HWND d) {
            if (gezeigt)
                for (int id : {114, 115, 116, 117, 119, 120}) {
                    char t[64] = "";
                    GetDlgItemText(d, id, t, sizeof t);
                    (*gezeigt)[id] = t;
                }
            for (const auto& [id, text] : texte)
                SetDlgItemText(d, id, text.c_str());
            // A refused Ok either adds a message or raises eingabefehler. If neither moved, Ok has
            // closed the dialog and Cancel must not follow, as it would go to a dialog that has
            // already ended.
            const std::size_t vorher = meldungen.size();
            const int fehlerDialoge = eingabefehler;
            SendMessage(d, WM_COMMAND, IDOK, 0);
            if (meldungen.size() != vorher || eingabefehler != fehlerDialoge)
                SendMessage(d, WM_COMMAND, IDCANCEL, 0);
        });
        return app->ExecDialog(new TRenderingOptionenDialog(fenster, &o, laeuft));
    }
    void SetUp() override {
        QuastrelTest::SetUp();
        platform::testing::onDialog(
            "EINGABEFEHLER1",
            [this](HWND d) {
                ++eingabefehler;
                EndDialog(d, IDOK);
            },
            true);
    }
    int eingabefehler = 0;
};

// Each row overwrites just the fields it names; the others keep the texts of a fresh record. The
// rows come in pairs around the limits: 4096 and 2 pass as resolutions while 4097 and 1 fail.
// 65537 and 65538 would become the valid values 1 and 2 if they were cut to 16 bits before the
// check. "12abc" passes because the leading digits count.
TEST_F(OptionenTest, FieldsAreCheckedInOrderAgainstTheSettersRangesWithoutWrapping) {
    struct Fall {
        std::map<int, std::string> texte;
        const char* meldung; // nullptr: accepted
    } faelle[] = {
        {{{117, "0"}}, "Ungültige Grenzhelligkeit!"},
        {{{117, "1"}}, nullptr},
        {{{117, "1.5"}}, "Ungültige Grenzhelligkeit!"},
        {{{114, "12abc"}}, nullptr},
        {{{114, ""}}, "Ungültige Rekursionstiefe!"},
        {{{114, "65"}}, "Ungültige Rekursionstiefe!"},
        {{{114, "65537"}}, "Ungültige Rekursionstiefe!"}, // 1 in 16 bits
        {{{115, "0"}}, "Ungültige Octreetiefe!"},
        {{{115, "17"}}, "Ungültige Octreetiefe!"},
        {{{116, "x"}}, "Ungültige Schnittzahl!"},
        {{{116, "32768"}}, "Ungültige Schnittzahl!"},
        {{{119, "4096"}, {120, "2"}}, nullptr},
        {{{119, "4097"}}, "Die Auflösung muß im Bereich von 2 bis 4096 liegen!"},
        {{{120, "1"}}, "Die Auflösung muß im Bereich von 2 bis 4096 liegen!"},
        {{{119, "65538"}}, "Die Auflösung muß im Bereich von 2 bis 4096 liegen!"}, // 2 in 16 bits
        {{{119, ""}}, "Ungültige Auflösung!"},
        {{{114, ""}, {115, ""}}, "Ungültige Rekursionstiefe!"}, // only the first failure
    };
    for (const Fall& f : faelle) {
        // A new record and an empty message list for every row, so that values accepted in one
        // case cannot decide the next.
        TRenderOptionen o;
        meldungen.clear();
        const int ergebnis = Bearbeite(o, f.texte);
        // The first text in the map names the row when an expectation fails.
        const std::string was = f.texte.begin()->second;
        if (f.meldung) {
            EXPECT_EQ(meldungen, (std::vector<std::string>{f.meldung})) << was;
            EXPECT_EQ(ergebnis, IDCANCEL) << was;
        } else {
            EXPECT_TRUE(meldungen.empty()) << was;
            EXPECT_EQ(ergebnis, IDOK) << was;
        }
    }
    // The rows above only look at the answer; this run checks that the accepted texts arrive in
    // the record as numbers.
    TRenderOptionen o;
    Bearbeite(o, {{114, "12abc"}, {119, "4096"}, {120, "2"}, {117, "1"}});
    EXPECT_EQ(o.maxRecDepth, 12);
    EXPECT_EQ(o.resolutionX, 4096);
    EXPECT_EQ(o.resolutionY, 2);
    EXPECT_EQ(o.luminosityLimit, 1.0);
}

TEST_F(OptionenTest, TheLuminosityLimitIsShownWithTwoDecimalsAndLettersOpenTheNotice) {
    TRenderOptionen o;
    std::map<int, std::string> gezeigt;
    Bearbeite(o, {}, 0, &gezeigt);
    EXPECT_EQ(gezeigt[117], "0.01");
    EXPECT_EQ(gezeigt[114], "8");
    EXPECT_EQ(gezeigt[119], "80");
    // 0.001 shows as 0.00, which Ok then refuses.
    o.luminosityLimit = 0.001;
    // Ok reads the text in the field and not the record behind it: 0.001 is shown as 0.00, and 0
    // is not a valid limit. An untouched dialog can therefore be refused.
    meldungen.clear();
    EXPECT_EQ(Bearbeite(o, {}, 0, &gezeigt), IDCANCEL);
    EXPECT_EQ(gezeigt[117], "0.00");
    EXPECT_EQ(meldungen, (std::vector<std::string>{"Ungültige Grenzhelligkeit!"}));
    meldungen.clear();
    // Letters in this field take the other path: the input-error dialog opens once and no message
    // box appears.
    Bearbeite(o, {{117, "abc"}});
    EXPECT_EQ(eingabefehler, 1);
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(OptionenTest, ARefusedOkFollowedByCancelLeavesTheRecordAsItWas) {
    TRenderOptionen o;
    o.shadows = 0;
    o.colourDepth = kFarbtiefe24Bit;
    platform::testing::onDialog("RENDERINGOPTIONEN", [](HWND d) {
        CheckDlgButton(d, 110, 1);
        CheckDlgButton(d, 102, 1);
        CheckDlgButton(d, 103, 0);
        SetDlgItemText(d, 114, "20");
        // 9999 is above the limit of 4096 and makes Ok refuse, after field 114 with its valid 20
        // has been checked. The old depth of 8 must still be there after Cancel.
        SetDlgItemText(d, 119, "9999");
        SendMessage(d, WM_COMMAND, IDOK, 0);
        SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(app->ExecDialog(new TRenderingOptionenDialog(fenster, &o, 0)), IDCANCEL);
    EXPECT_EQ(o.shadows, 0);
    EXPECT_EQ(o.colourDepth, kFarbtiefe24Bit);
    EXPECT_EQ(o.maxRecDepth, 8);
    EXPECT_EQ(o.resolutionX, 80);
}

TEST_F(OptionenTest, WhileARenderRunsOnlyThePriorityCanBeChanged) {
    TRenderOptionen o;
    std::vector<int> gesperrt, frei;
    platform::testing::onDialog("RENDERINGOPTIONEN", [&](HWND d) {
        // Thirteen controls are expected to be locked; the three priority buttons, Ok and Cancel
        // stay free, which makes up the 18 ids listed.
        for (int id :
             {102, 103, 104, 110, 111, 112, 118, 114, 115, 116, 117, 119, 120, 106, 107, 108, 1, 2})
            (IsWindowEnabled(GetDlgItem(d, id)) ? frei : gesperrt).push_back(id);
        // CheckDlgButton does not clear the other buttons of a group, so the old choice is taken
        // away by hand.
        CheckDlgButton(d, 108, 0);
        CheckDlgButton(d, 106, 1);
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(app->ExecDialog(new TRenderingOptionenDialog(fenster, &o, 1)), IDOK);
    EXPECT_EQ(frei, (std::vector<int>{106, 107, 108, 1, 2}));
    EXPECT_EQ(gesperrt.size(), 13u);
    EXPECT_EQ(o.priority, kPrioritaetNiedrig);
    EXPECT_EQ(o.maxRecDepth, 8);
}

TEST_F(OptionenTest, TheParameterCommandGivesTheSceneCameraTheNewResolution) {
    ladeSzene(Probe("data/demo_kisten.szn", tempPath("p.szn")));
    platform::testing::onDialog("RENDERINGOPTIONEN", [](HWND d) {
        SetDlgItemText(d, 119, "200");
        SetDlgItemText(d, 120, "100");
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    // Command 103 opens the parameter dialog from the main window. With a scene loaded and no
    // render running, Ok copies the resolution to the camera and refreshes the display, whose
    // width is checked last.
    befehl(103);
    int16_t b, h;
    fenster->Szene->kamera.GetAufloesung(b, h);
    EXPECT_EQ(b, 200);
    EXPECT_EQ(h, 100);
    EXPECT_EQ(fenster->KamOut->bildBreite, 200);
}

// Device capabilities of a palette display and of a true-colour one.
TEST_F(QuastrelTest, DeviceCapabilitiesOfAPaletteAndATrueColourDisplay) {
    // Opens the dialog anew on each call, so the second call sees the replaced device query.
    auto felder = [this] {
        std::vector<std::string> f;
        platform::testing::onDialog("DEVICECAPS", [&f](HWND d) {
            for (int id = 101; id <= 105; ++id) {
                char t[96] = "";
                GetDlgItemText(d, id, t, sizeof t);
                f.push_back(t);
            }
            EndDialog(d, IDOK);
        });
        befehl(226);
        return f;
    };
    EXPECT_EQ(felder(), (std::vector<std::string>{"Rasterbildschirm", "24", "Nein", "-", "-"}));
    geraetFaehigkeit = [](HDC, int index) {
        switch (index) {
        case TECHNOLOGY:
            return static_cast<int>(DT_RASDISPLAY);
        case BITSPIXEL:
            return 8;
        case PLANES:
            return 1;
        case RASTERCAPS:
            return RC_PALETTE | RC_BITBLT;
        case SIZEPALETTE:
            return 256;
        case NUMRESERVED:
            return 20;
        default:
            return 0;
        }
    };
    const auto palette = felder();
    // Put back before the comparison, so that later queries ask the real function again.
    geraetFaehigkeit = GetDeviceCaps;
    EXPECT_EQ(palette, (std::vector<std::string>{"Rasterbildschirm", "8", "Ja", "256", "20"}));
}

} // namespace
