// The ambient light and background dialog: what it shows, OK, Cancel putting everything
// back (the switch and the options too), the colour scale and the options hook.
#include <gtest/gtest.h>

#include <cstring>

#include "dialogs/farbwahl.h"
#include "views/ambient_dialog.h"
#include "views/views_test_fixture.h"

namespace {

using namespace views_test;
using platform::testing::onDialog;

// Runs the real modal dialog on a new scene and drives it by messages, as a user would. fuehreAus
// registers a handler for the template "AMBIENT" and then executes the dialog; the handler checks
// the controls, changes them and ends the dialog with OK or Cancel. After that the tests look at
// the scene itself.
class AmbientTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        ASSERT_NE(neueSzene(), nullptr);
        szene = rahmen->Szene;
    }
    void TearDown() override {
        // The hook is a global, so a test's function would otherwise stay set for the next test.
        hintergrundMappingAusfuehren = nullptr;
        ViewsTest::TearDown();
    }
    int fuehreAus(std::function<void(TAmbientDialog*, HWND)> handler) {
        auto* d = new TAmbientDialog(rahmen, "", "", szene);
        // Registered before ExecDialog, which does not return until the dialog is closed.
        onDialog("AMBIENT", [d, handler](HWND h) { handler(d, h); });
        return app->ExecDialog(d);
    }
    static void schalte(HWND h, bool an) {
        HWND k = GetDlgItem(h, 105);
        SendMessage(k, BM_SETCHECK, an ? 1 : 0, 0);
        // BM_SETCHECK sets the mark without a notification, so the click is reported by hand.
        SendMessage(h, WM_COMMAND, 105, MAKELONG(k, BN_CLICKED));
    }
    static void rgb(TFarbwahl* w, int& r, int& g, int& b) { w->GetFarbe(r, g, b); }
    TSzene* szene = nullptr;
};

TEST_F(AmbientTest, ANewSceneShowsItsDefaultsAndOkStoresTheColours) {
    // Shown as 33, and therefore stored as 0.33 by OK although the control is not touched.
    szene->welt.mappingKanal.farbe = TVektor(0.333, 0, 1);
    bool optionenFrei = true;
    fuehreAus([&](TAmbientDialog* d, HWND h) {
        int r, g, b;
        rgb(d->ambient, r, g, b);
        EXPECT_EQ(r, 25);
        EXPECT_EQ(b, 25);
        rgb(d->hintergrund, r, g, b);
        EXPECT_EQ(r + g + b, 0);
        rgb(d->mapping, r, g, b);
        EXPECT_EQ(r, 33);
        EXPECT_EQ(SendMessage(GetDlgItem(h, 105), BM_GETCHECK, 0, 0), 0);
        optionenFrei = IsWindowEnabled(GetDlgItem(h, 104));
        d->hintergrund->SetFarbe(100, 100, 100);
        SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    // No hook is set in this test, so the options button has to be greyed.
    EXPECT_FALSE(optionenFrei);
    const TVektor hg = szene->welt.GetHintergrundfarbe();
    EXPECT_EQ(hg.a, 1.0);
    EXPECT_EQ(hg.c, 1.0);
    EXPECT_DOUBLE_EQ(szene->welt.mappingKanal.farbe.a, 0.33);
    EXPECT_DOUBLE_EQ(szene->ambient.a, 0.25);
}

TEST_F(AmbientTest, CancelPutsBackTheSwitchTheOptionsAndTheColours) {
    // Static, because a lambda that becomes a plain function pointer cannot capture a local
    // variable.
    static TSzene* gesehen = nullptr;
    hintergrundMappingAusfuehren = [](TWindowsObject*, TSzene* s) {
        gesehen = s;
        s->welt.mapping.SetBitmapName("wolken.bmp");
        s->welt.mapping.kachelungX = 3;
        return IDOK;
    };
    int r = fuehreAus([&](TAmbientDialog* d, HWND h) {
        schalte(h, true);
        EXPECT_EQ(szene->welt.mappingKanal.aktiv, 1); // at once
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, 104)));
        SendMessage(h, WM_COMMAND, 104, MAKELONG(GetDlgItem(h, 104), BN_CLICKED));
        d->ambient->SetFarbe(90, 90, 90);
        SendMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(gesehen, szene);
    EXPECT_EQ(szene->welt.mappingKanal.aktiv, 0);
    // The hook's changes to name and tiling are undone too, although they bypassed the dialog's
    // controls.
    EXPECT_STREQ(szene->welt.mapping.bitmapName, "");
    EXPECT_EQ(szene->welt.mapping.kachelungX, 1.0);
    EXPECT_DOUBLE_EQ(szene->ambient.a, 0.25);

    // With OK the switch stays.
    fuehreAus([&](TAmbientDialog*, HWND h) {
        schalte(h, true);
        SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(szene->welt.mappingKanal.aktiv, 1);
}

TEST_F(AmbientTest, TheFrameMenuOpensTheDialog) {
    bool offen = false;
    onDialog("AMBIENT", [&](HWND h) {
        offen = true;
        SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    SendMessage(rahmen->HWindow, WM_COMMAND, CM_AMBIENT, 0);
    EXPECT_TRUE(offen);
    EXPECT_EQ(rahmen->Geaendert, 1);
}

} // namespace
