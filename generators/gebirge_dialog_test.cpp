// The mountain dialog: the field checks and their messages, the preview, Ok and Cancel.
#include "generators/gebirge_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "generators/generator_test_fixture.h"
#include "generators/pull_parameter_dialog.h"
#include "model/netzkoerper.h"
#include "views/netz_zeichner.h"

namespace {

using namespace generators_test;
using platform::testing::onDialog;
using platform::testing::pump;

// The preview draws the body through the mesh body's drawing of the views.
class GebirgsDialogTest : public GeneratorDialogTest {
protected:
    void SetUp() override {
        GeneratorDialogTest::SetUp();
        // The drawing function is a global pointer, so the previous one is kept and put back for
        // the tests that follow.
        alterZeichner = netzKoerperZeichner;
        netzKoerperZeichner = NetzKoerperZeichnen;
    }
    void TearDown() override {
        // Restored before the base class clears up, the reverse of the order in SetUp.
        netzKoerperZeichner = alterZeichner;
        GeneratorDialogTest::TearDown();
    }
    decltype(netzKoerperZeichner) alterZeichner = nullptr;
};

// Each case opens a fresh dialog, changes one field and presses the preview button, which runs the
// check over all six fields. The other five hold valid defaults, so a message can only stem from
// the changed field.
TEST_F(GebirgsDialogTest, EachFieldIsCheckedAndResetToItsDefault) {
    struct Fall {
        int edit;
        const char* text;
        int titel;
        int meldung; // 0: accepted
        const char* danach;
    };
    // The accepted cases show the limits of the check: "3.7" in the whole-number field 101 is read
    // as 3 and keeps its text, and the steepness in 104 has no upper bound. A rejected field shows
    // its default afterwards.
    const Fall faelle[] = {
        {101, "7", 1430, 1431, "5"},     {101, "0", 1430, 1431, "5"},
        {101, "3.7", 0, 0, "3.7"},       {101, "", 1480, 1484, "5"},
        {102, "-129", 1430, 1433, "0"},  {103, "128", 1430, 1435, "30"},
        {104, "0.0", 0, 0, "0.0"},       {104, "-0.1", 1430, 1437, "5.0"},
        {104, "1e9", 0, 0, "1e9"},       {104, "1e308", 0, 0, "1e308"},
        {104, "abc", 1480, 1484, "5.0"}, {105, "1.5", 1430, 1439, "0.5"},
        {106, "65535", 0, 0, "65535"},   {106, "65536", 1430, 1441, "42"},
        {106, "x", 1480, 1484, "42"},
    };
    for (const Fall& f : faelle) {
        std::string titel, text, danach;
        // Arranged before the dialog opens, because the message appears while the button click is
        // still being handled.
        if (f.meldung) merkeMeldung(titel, text);
        TGebirgsDialog* dialog = nullptr;
        // The callback runs inside ExecDialog below. It captures dialog by reference, so it sees
        // the pointer assigned after this call.
        onDialog("GEBIRGSKOERPER", [&](HWND d) {
            SetDlgItemText(d, f.edit, f.text);
            clickButton(d, 109);
            pump();
            danach = itemText(d, f.edit);
            // A preview body must exist exactly when the input was accepted.
            EXPECT_EQ(dialog->vorschauKoerper != nullptr, f.meldung == 0) << f.text;
            clickButton(d, IDCANCEL);
        });
        TKoerper* k = nullptr;
        dialog = new TGebirgsDialog(nullptr, &k);
        EXPECT_EQ(app->ExecDialog(dialog), IDCANCEL);
        // Cancel must leave the caller's variable as it was, even after a successful preview.
        EXPECT_EQ(k, nullptr);
        EXPECT_EQ(danach, f.danach) << f.edit << " " << f.text;
        if (f.meldung) {
            EXPECT_EQ(titel, resourceString(static_cast<UINT>(f.titel))) << f.text;
            EXPECT_EQ(text, resourceString(static_cast<UINT>(f.meldung))) << f.text;
        }
    }
    EXPECT_EQ(resourceString(1441), "Startzahl muß zwischen 0 und 65535 liegen!");
    EXPECT_EQ(resourceString(1437), "Steilheit muß größer 0.0 sein!");
}

// Preview and Ok generate separately, so equal extremes show that the seed and the parameters
// reach the generator unchanged both times. The numbers are collected in the callback and compared
// after the dialog has closed, when the preview body no longer exists.
TEST_F(GebirgsDialogTest, PreviewDrawsAndOkBuildsTheSameHeights) {
    TGebirgsDialog* dialog = nullptr;
    double vorschauMax = 0, vorschauMin = 0;
    int gezeichnet = 0, painter = 0;
    onDialog("GEBIRGSKOERPER", [&](HWND d) {
        EXPECT_EQ(itemText(d, 101), "5");
        EXPECT_EQ(itemText(d, 106), "42");
        EXPECT_EQ(IsDlgButtonChecked(d, 107), 1u);
        // The preview is a coordinate window in the oblique view inside the frame 121.
        TKooWindow* koo = dialog->Vorschau;
        ASSERT_TRUE(koo && koo->HWindow);
        EXPECT_EQ(GetParent(koo->HWindow), GetDlgItem(d, 121));
        EXPECT_EQ(koo->ist3D, 1);
        EXPECT_EQ(koo->schraegFaktor, 0.5);
        EXPECT_EQ(koo->Rundsenden, 0);
        clickButton(d, 109);
        pump();
        ASSERT_TRUE(dialog->vorschauKoerper);
        vorschauMax = dialog->vorschauKoerper->GetMaximum().b;
        vorschauMin = dialog->vorschauKoerper->GetMinimum().b;
        auto bild = platform::testing::capture(dialog->Vorschau->HWindow);
        // The body's edges are drawn in black, so black pixels stand for the picture.
        gezeichnet = platform::testing::countColor(bild, RGB(0, 0, 0));
        // The fitted picture lies inside the window with room on every side.
        int links = bild.width, rechts = -1, oben = bild.height, unten = -1;
        // Finds the box around the black pixels. The bounds start inverted, at the width and -1,
        // so the first hit sets them. Without any hit rechts - links is negative and the width
        // check below fails.
        for (int y = 0; y < bild.height; ++y)
            for (int x = 0; x < bild.width; ++x)
                if (bild.at(x, y) == RGB(0, 0, 0)) {
                    links = std::min(links, x), rechts = std::max(rechts, x);
                    oben = std::min(oben, y), unten = std::max(unten, y);
                }
        EXPECT_GT(links, 0);
        EXPECT_GT(oben, 0);
        EXPECT_LT(rechts, bild.width - 1);
        EXPECT_LT(unten, bild.height - 1);
        // Guards against a zoom that is too small, which the four border checks alone would
        // accept.
        EXPECT_GT(rechts - links, bild.width / 2);
        clickButton(d, 108);
        pump();
        EXPECT_EQ(dialog->modus, 199);
        // Requests a new painting, since the click stores the mode and the window uses it when it
        // paints.
        InvalidateRect(dialog->Vorschau->HWindow, nullptr, TRUE);
        pump();
        auto bunt = platform::testing::capture(dialog->Vorschau->HWindow);
        // The painter mode fills areas, so everything that is not white is counted instead of one
        // colour.
        painter =
            bunt.width * bunt.height - platform::testing::countColor(bunt, RGB(255, 255, 255));
        clickButton(d, IDOK);
    });
    TKoerper* k = nullptr;
    dialog = new TGebirgsDialog(nullptr, &k);
    EXPECT_EQ(app->ExecDialog(dialog), IDOK);
    // The body made by Ok belongs to the caller and is released here.
    std::unique_ptr<TKoerper> koerper(k);
    ASSERT_TRUE(k);
    // Exact equality is right: both bodies take their heights from the same 16-bit grid values.
    EXPECT_EQ(k->GetMaximum().b, vorschauMax);
    EXPECT_EQ(k->GetMinimum().b, vorschauMin);
    EXPECT_GT(gezeichnet, 500);
    EXPECT_GT(painter, 2000);
}

TEST_F(GebirgsDialogTest, OneValueDialogRefusesZeroAndUnreadableText) {
    float wert = 0.0f;
    bool fehler = false, falsch = false;
    // The handlers for both error dialogs are set up before the parameter dialog runs, because
    // they open on top of it during the clicks. Each notes that it was reached and closes its
    // dialog.
    onDialog("EINGABEFEHLER1", [&](HWND d) {
        fehler = true;
        clickButton(d, IDOK);
    });
    onDialog("FALSCHERPARAMETER", [&](HWND d) {
        falsch = true;
        clickButton(d, IDOK);
    });
    onDialog("PULLPARAMETER", [&](HWND d) {
        // The field starts at 10.00 although the variable passed in holds 0.
        EXPECT_EQ(itemText(d, 213), "10.00");
        SetDlgItemText(d, 213, "abc");
        clickButton(d, IDOK);
        SetDlgItemText(d, 213, "0.000001");
        clickButton(d, IDOK);
        SetDlgItemText(d, 213, "2.5");
        clickButton(d, IDOK);
    });
    EXPECT_EQ(app->ExecDialog(new TPullParameterDialog(nullptr, &wert)), IDOK);
    EXPECT_TRUE(fehler);
    EXPECT_TRUE(falsch);
    EXPECT_FLOAT_EQ(wert, 2.5f);
}

} // namespace
