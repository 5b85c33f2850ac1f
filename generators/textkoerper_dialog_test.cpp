/*
 * Runs the text body dialog modally and checks its refusals, the body it builds and the profile
 * entries it leaves behind. ExecDialog returns only when the dialog is closed, so handlers
 * registered beforehand under the dialog's name do the typing and clicking and copy what they see
 * into locals for the checks afterwards. The font dialog is opened by a posted message, so the
 * handlers pump messages before they look at the controls. Profile entries are the state shared
 * between test and dialog: they are written before the dialog opens and read after its destructor
 * has run.
 */
#include "generators/textkoerper_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "generators/generator_dialog_test_fixture.h"
#include "generators/mesh_pruefung_test.h"
#include "generators/textkoerper.h"

namespace {

using namespace generators_test;
using platform::testing::onDialog;
using platform::testing::pump;

std::string Profil(const char* schluessel) {
    char wert[256] = "";
    GetProfileString(kProgrammName, schluessel, "", wert, sizeof wert);
    return wert;
}

class TextKoerperDialogTest : public RahmenDialogTest {
protected:
    // The font dialog answered with Ok (it opens by itself right after the dialog).
    static void schriftOk() {
        onDialog("ChooseFont", [](HWND d) { SendMessage(d, WM_COMMAND, IDOK, 0); });
    }
    static void tiefe(HWND d, const char* text) { SetDlgItemText(d, 131, text); }
};

TEST_F(TextKoerperDialogTest, WithoutAFontOkIsRefusedAndCancelStoresTheDefaults) {
    bool schriftGefragt = false;
    onDialog("ChooseFont", [&](HWND d) {
        schriftGefragt = true;
        SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    merkeMeldungen();
    std::string text, tiefeText, schrift, unterteilung;
    onDialog("TEXTKOERPER", [&](HWND d) {
        // Without this the font question would still be in the queue and the clicks below would
        // come before it.
        pump(); // the posted font command
        text = itemText(d, 101);
        schrift = itemText(d, 102);
        unterteilung = itemText(d, 121);
        tiefeText = itemText(d, 131);
        // Button 1 is Ok, which is refused without a font and leaves the dialog open; button 2
        // cancels and ends it.
        klickeKnopf(d, 1);
        klickeKnopf(d, 2);
    });
    TKoerper* koerper = nullptr;
    EXPECT_EQ(TextKoerperDialogAusfuehren(rahmen, &koerper), IDCANCEL);
    EXPECT_TRUE(schriftGefragt);
    EXPECT_EQ(koerper, nullptr);
    EXPECT_EQ(text, "Text");
    EXPECT_EQ(schrift, "-----");
    EXPECT_EQ(unterteilung, "2");
    EXPECT_EQ(tiefeText, "20.00");
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0], "Kein Font geladen!");
    // Nothing was accepted, so these are the values SetupWindow had put into the members.
    EXPECT_EQ(Profil("LastFontDepth"), "20.00");
    EXPECT_EQ(Profil("LastFontPrecision"), "2");
}

TEST_F(TextKoerperDialogTest, BuildsTheBodyFromTheTextAsItStandsAtOk) {
    WriteProfileString(kProgrammName, "LastFontData", "48,0,700,Times New Roman");
    WriteProfileString(kProgrammName, "LastFontPrecision", "3");
    schriftOk();
    merkeMeldungen();
    TKoerper* koerper = nullptr;
    // Created here and not through TextKoerperDialogAusfuehren, so that the handlers can look into
    // its members.
    auto* dialog = new TTextKoerperDialog(rahmen, &koerper);
    int vorschauPixel = -1;
    std::string schrift;
    int zweiteFrage = 0;
    onDialog("TEXTKOERPER", [&](HWND d) {
        pump();
        schrift = itemText(d, 102);
        // The button opens the font dialog again, on the chosen font.
        onDialog("ChooseFont", [&](HWND f) {
            // 1 means the flag was set, -1 that it was missing; 0 remains if the dialog never
            // opened a second time.
            zweiteFrage = (dialog->Choosefont.Flags & CF_INITTOLOGFONTSTRUCT) ? 1 : -1;
            SendMessage(f, WM_COMMAND, IDCANCEL, 0);
        });
        klickeKnopf(d, 103);
        EXPECT_EQ(itemText(d, 102), "Times New Roman");
        // Typed, then replaced as a paste would: the buffer follows every change.
        HWND edit = GetDlgItem(d, 101);
        // The range 0 to 0xFFFF selects the whole text, so the typing replaces it instead of
        // adding to it.
        SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        platform::testing::typeText(edit, "Ab");
        SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("Öl 8"));
        EXPECT_STREQ(dialog->Text, "Öl 8");
        pump();
        auto bild = platform::testing::capture(dialog->Vorschau->HWindow);
        // All pixels less the white ones, which leaves those the text has drawn.
        vorschauPixel = static_cast<int>(bild.pixels.size()) -
                        platform::testing::countColor(bild, RGB(255, 255, 255));
        bildschirmfoto("textkoerper_dialog");
        // Both entries are refused and keep the dialog open, which gives the two messages counted
        // below.
        for (const char* falsch : {"abc", "inf"}) {
            tiefe(d, falsch);
            klickeKnopf(d, 1);
        }
        // A negative depth builds the body on the other side of the text plane.
        tiefe(d, "-7.5");
        klickeKnopf(d, 1);
    });
    EXPECT_EQ(app->ExecDialog(dialog), IDOK);
    EXPECT_EQ(schrift, "Times New Roman");
    EXPECT_EQ(zweiteFrage, 1);
    EXPECT_GT(vorschauPixel, 100);
    ASSERT_EQ(meldungen.size(), 2u);
    for (const std::string& m : meldungen)
        EXPECT_EQ(m, "Fehlerhafte Eingabe!");
    // The slot hands over ownership, so the body is freed even if a later assertion ends the test.
    std::unique_ptr<TKoerper> besitz(koerper);
    auto* k = dynamic_cast<TTextKoerper*>(koerper);
    ASSERT_TRUE(k);
    EXPECT_TRUE(mesh_test::KantenPaarig(*k));
    TVektor min, max;
    k->GetGrenzen(min, max);
    EXPECT_NEAR(min.c, 0.0, 1e-9);
    // The extrusion is (0, 0, -depth): a depth of -7.5 moves the top to z = +7.5 while the base
    // stays at 0.
    EXPECT_NEAR(max.c, 7.5, 1e-6);
    EXPECT_GT(mesh_test::MissVolumen(*k).x, 0);
    EXPECT_GT(max.a - min.a, 2 * (max.b - min.b)); // four characters side by side
    EXPECT_EQ(Profil("LastFontData"), "48,0,700,Times New Roman");
    // The destructor writes the depth with two decimals, so the typed "-7.5" comes back as
    // "-7.50".
    EXPECT_EQ(Profil("LastFontDepth"), "-7.50");
    EXPECT_EQ(Profil("LastFontPrecision"), "3");
}

} // namespace
