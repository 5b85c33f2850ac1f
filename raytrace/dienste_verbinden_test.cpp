// The connected services reach the real dialogs, string table and profile.
#include <gtest/gtest.h>

#include <string>

#include "model/dienste.h"
#include "model/szene.h"
#include "platform/owl/owl.h"
#include "platform/testing/testkit.h"
#include "raytrace/dienste.h"
#include "raytrace/dienste_verbinden.h"

namespace {

// The buffer starts empty, so a window without this control gives an empty string. The progress
// test relies on that when it asks windows of other kinds.
std::string DialogText(HWND dialog, int id) {
    char text[512] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// Connects the real services for each test and undoes it afterwards. The model's hooks are saved
// by the member initialisers, which run before SetUp overwrites them; the ray tracer's have a
// reset function of their own. The application object is made first, because the modal dialogs and
// the progress window look it up.
class DiensteVerbindenTest : public platform::testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        app_ = std::make_unique<TApplication>("Velorin", rc::GetProgramInstance(), 0, "",
                                              SW_SHOWNORMAL);
        DiensteVerbinden("Velorin");
    }
    void TearDown() override {
        modellMeldung = alteMeldung_;
        modellText = alterText_;
        modellProfilLesen = altesLesen_;
        modellProfilSchreiben = altesSchreiben_;
        modellTextEingabe = alteEingabe_;
        RaytraceDiensteZuruecksetzen();
        app_.reset();
        WindowTest::TearDown();
    }

    std::unique_ptr<TApplication> app_;

private:
    decltype(modellMeldung) alteMeldung_ = modellMeldung;
    decltype(modellText) alterText_ = modellText;
    decltype(modellProfilLesen) altesLesen_ = modellProfilLesen;
    decltype(modellProfilSchreiben) altesSchreiben_ = modellProfilSchreiben;
    decltype(modellTextEingabe) alteEingabe_ = modellTextEingabe;
};

// The handler is registered before the call because modellMeldung returns only when the dialog has
// ended. It reads the title and the message, then posts IDOK to close the dialog; without that the
// test would hang.
TEST_F(DiensteVerbindenTest, MeldungZeigtDenTabellentextMitZusatz) {
    std::string titel, text;
    platform::testing::onDialog("MELDUNG1", [&](HWND dialog) {
        char puffer[256] = "";
        GetWindowText(dialog, puffer, sizeof puffer);
        titel = puffer;
        // The text static is the one that shows the message; find it among the children.
        for (HWND kind = GetWindow(dialog, GW_CHILD); kind; kind = GetWindow(kind, GW_HWNDNEXT)) {
            GetWindowText(kind, puffer, sizeof puffer);
            if (std::string(puffer).find("Bitmap") != std::string::npos) text = puffer;
        }
        PostMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    modellMeldung(nullptr, kTxtFehler, kTxtBitmapNichtLadbar, "holz.bmp", kMeldungAusruf);
    EXPECT_EQ(titel, "Fehler");
    EXPECT_EQ(text, "Bitmap \"holz.bmp\" kann nicht geladen werden!");
}

TEST_F(DiensteVerbindenTest, TexteKommenAusDerTabelle) {
    EXPECT_STREQ(modellText(kTxtFehler), "Fehler");
    // Both hooks look in the same cache by id, so the second call returns the string the first one
    // stored.
    EXPECT_STREQ(raytraceText(kTxtSchreibfehler), modellText(kTxtSchreibfehler));
}

TEST_F(DiensteVerbindenTest, ProfilwerteStehenInDerSektionDesProgramms) {
    modellProfilSchreiben("WorldRefractionConstant", "1.000293");
    char puffer[64] = "";
    GetProfileString("Velorin", "WorldRefractionConstant", "", puffer, sizeof puffer);
    EXPECT_STREQ(puffer, "1.000293");
    // The default differs from the stored value, so 1.000293 can only come from the profile and
    // not from the fallback 1.0.
    modellProfilLesen("WorldRefractionConstant", "1.0", puffer, sizeof puffer);
    EXPECT_STREQ(puffer, "1.000293");
}

// The handler plays the user: it types into control 111 and posts IDOK. The result must be 1 and
// the caller's buffer must hold the new text in place of the old.
TEST_F(DiensteVerbindenTest, TexteingabeGibtDieAntwortZurueck) {
    platform::testing::onDialog("EINGABE1", [](HWND dialog) {
        SetDlgItemText(dialog, 111, "Kugel 7");
        PostMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    char text[32] = "Kugel";
    const int16_t ergebnis = modellTextEingabe(nullptr, kTxtFehler, kTxtFehler, text, sizeof text);
    EXPECT_EQ(ergebnis, 1);
    EXPECT_STREQ(text, "Kugel 7");
}

// The progress window is modeless, so no handler is needed: the test finds it among the desktop's
// children by the text in control 102. Its handle is kept past the delete to check that the window
// went with the object.
TEST_F(DiensteVerbindenTest, FortschrittZeigtDenStatusDialog) {
    TFortschrittsAnzeige* anzeige = raytraceFortschrittOeffnen(nullptr);
    anzeige->Text("Generiere Bild: 50 %");
    HWND status = 0;
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (DialogText(w, 102) == "Generiere Bild: 50 %") status = w;
    EXPECT_NE(status, 0);
    delete anzeige;
    // EXPECT_NE does not end the test, so the check is skipped when no window was found.
    if (status) {
        EXPECT_FALSE(IsWindow(status));
    }
}

} // namespace
