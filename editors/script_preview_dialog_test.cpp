/*
 * Drives the animation parameter dialog through its real controls and checks what it writes back.
 * Lauf registers a handler that fills the edits and presses Ok while ExecDialog runs, and the
 * tests then compare the return code, the collected messages and the output variables. These
 * outputs live in the fixture, so a second run in the same test starts with the values of the
 * first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/dialog_test_fixture.h"
#include "editors/script_preview_dialog.h"
#include "model/szene.h"
#include "platform/testing/testkit.h"

namespace {

class ScriptPreviewTest : public platform::testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        SetBitmapResourceLookup(rc::LookupBitmapBytes);
        app = std::make_unique<TApplication>("Quastrel", rc::GetProgramInstance(), 0, "",
                                             SW_SHOWNORMAL);
        // Gives the dialog a known start size, which the first test expects back as 161 and 120.
        szene.kamera.SetAufloesung(161, 120);
        dialogs_test::SammleMeldungen(meldungen);
    }
    void TearDown() override {
        // The handlers capture this fixture, so they are removed before the application and the
        // fixture go.
        platform::clearModalHandlers();
        app.reset();
        WindowTest::TearDown();
    }
    // Runs the dialog over frames 0..9; the handler fills it and presses Ok, then Cancel
    // when Ok was refused.
    int Lauf(const std::string& erstes, const std::string& letztes, const std::string& breite) {
        platform::testing::onDialog("SCRIPTPREVIEW", [=, this](HWND d) {
            char t[64] = "";
            GetDlgItemText(d, 131, t, sizeof t);
            gezeigt = t;
            GetWindowText(d, t, sizeof t);
            titel = t;
            SetDlgItemText(d, 102, erstes.c_str());
            SetDlgItemText(d, 112, letztes.c_str());
            SetDlgItemText(d, 131, breite.c_str());
            // A grown message list is the sign that Ok was refused. The dialog is then still open,
            // and without the Cancel below ExecDialog would not return.
            const std::size_t vorher = meldungen.size();
            SendMessage(d, WM_COMMAND, IDOK, 0);
            if (meldungen.size() != vorher) SendMessage(d, WM_COMMAND, IDCANCEL, 0);
        });
        return app->ExecDialog(new TScriptPreviewDialog("Animation", nullptr, 0, 9, &von, &bis,
                                                        &breiteAus, &hoeheAus, &szene));
    }

    std::unique_ptr<TApplication> app;
    TSzene szene;
    std::vector<std::string> meldungen;
    std::string gezeigt, titel;
    // No test enters -1, so a value that was not written stands out.
    int16_t von = -1, bis = -1;
    int32_t breiteAus = -1, hoeheAus = -1;
};

TEST_F(ScriptPreviewTest, ASingleFrameRangeAndTheCameraSizeAreAccepted) {
    EXPECT_EQ(Lauf("4", "4", "161"), IDOK);
    EXPECT_EQ(titel, "Animation");
    EXPECT_EQ(gezeigt, "161");
    EXPECT_EQ(von, 4);
    EXPECT_EQ(bis, 4);
    EXPECT_EQ(breiteAus, 161);
    EXPECT_EQ(hoeheAus, 120);
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(ScriptPreviewTest, BadInputKeepsTheDialogOpenAndCancelKeepsWhatOkWrote) {
    EXPECT_EQ(Lauf("2", "5", "abc"), IDCANCEL);
    EXPECT_EQ(meldungen, (std::vector<std::string>{"Fehlerhafte Eingabe!"}));
    EXPECT_EQ(von, 2);
    EXPECT_EQ(bis, 5);
    meldungen.clear();
    EXPECT_EQ(Lauf("6", "3", "100"), IDCANCEL);
    EXPECT_EQ(meldungen, (std::vector<std::string>{"Unzulässiger Framewert"}));
    // The range 6 to 3 is refused, yet the outputs already hold it because Ok writes first.
    EXPECT_EQ(von, 6);
    EXPECT_EQ(breiteAus, 100);
    // A size beyond 16 bits is read whole, not wrapped.
    EXPECT_EQ(Lauf("0", "9", "65540"), IDOK);
    EXPECT_EQ(breiteAus, 65540);
}

} // namespace
