// The settings in the profile section "Tessarund".
#include "dialogs/einstellungen.h"

#include <string>

#include "dialogs/dialog_test_fixture.h"

namespace {

using namespace dialogs_test;

// Checks the settings objects against the profile itself: setze prepares keys, an object reads
// them in its constructor, and profil looks at what its destructor left behind. The inner braces
// and the explicit deletes therefore matter, since they decide when the writing happens. profil
// returns "<fehlt>" for a missing key, which keeps it apart from one with a value.
class EinstellungenTest : public DialogTest {
protected:
    static std::string profil(const char* schluessel) {
        char text[300];
        GetProfileString(kProfilSektion, schluessel, "<fehlt>", text, sizeof text);
        return text;
    }
    static void setze(const char* schluessel, const char* wert) {
        WriteProfileString(kProfilSektion, schluessel, wert);
    }
};

TEST_F(EinstellungenTest, AnEmptyProfileGivesTheDefaultsAndGetsThemWrittenBack) {
    {
        TEditorEinstellungen e(app.get());
        EXPECT_STREQ(e.Previewszene, "preview.szn");
        EXPECT_STREQ(e.Materialbibliothek, "standard.ofb");
        EXPECT_STREQ(e.MappingbitmapsPfad, "\\");
        EXPECT_STREQ(e.Bitmapviewer, "dolbana.exe");
        EXPECT_EQ(e.Darstellungsmodus, 175);
        EXPECT_EQ(e.Markierungsweise, 171);
        EXPECT_EQ(profil("Previewszene"), "<fehlt>"); // nothing before the end
    }
    EXPECT_EQ(profil("Previewszene"), "preview.szn");
    EXPECT_EQ(profil("StandardMaterialbibliothek"), "standard.ofb");
    EXPECT_EQ(profil("MappingbitmapsPfad"), "\\");
    EXPECT_EQ(profil("Bitmapviewer"), "dolbana.exe");
    EXPECT_EQ(profil("Cameramode"), "175");
    EXPECT_EQ(profil("Markierungsweise"), "Standard");
}

TEST_F(EinstellungenTest, ProfileValuesAreReadAndBadOnesCorrected) {
    struct Fall {
        const char* modus;
        const char* markierung;
        int16_t darstellung;
        int16_t markierungsweise;
        const char* modusDanach;
        const char* markierungDanach;
    };
    // "178" is a number but no display mode, and "kein" is no number, so both become 175 and are
    // written back as such. The marking mode must match "Pivot" exactly: "pivot" and "PIVOTX" turn
    // into "Standard".
    const Fall faelle[] = {
        {"199", "Pivot", 199, 191, "199", "Pivot"},
        {"200", "Standard", 200, 171, "200", "Standard"},
        {"178", "pivot", 175, 171, "175", "Standard"},
        {"kein", " Pivot ", 175, 191, "175", "Pivot"}, // the profile drops blanks around values
        {"176", "PIVOTX", 176, 171, "176", "Standard"},
    };
    for (const Fall& f : faelle) {
        setze("Cameramode", f.modus);
        setze("Markierungsweise", f.markierung);
        setze("Previewszene", "szenen/vorschau.szn");
        {
            TEditorEinstellungen e(app.get());
            EXPECT_EQ(e.Darstellungsmodus, f.darstellung) << f.modus;
            EXPECT_EQ(e.Markierungsweise, f.markierungsweise) << f.markierung;
            EXPECT_STREQ(e.Previewszene, "szenen/vorschau.szn");
        }
        EXPECT_EQ(profil("Cameramode"), f.modusDanach) << f.modus;
        EXPECT_EQ(profil("Markierungsweise"), f.markierungDanach) << f.markierung;
    }
}

TEST_F(EinstellungenTest, TwoProgramsDoNotUndoEachOthersSettings) {
    setze("Cameramode", "176");
    setze("Bitmapviewer", "dolbana.exe");
    // Both objects read "176" and "dolbana.exe" before either writes. They are made with new so
    // that the test can choose the order in which they end.
    auto* velorin = new TEditorEinstellungen(app.get());
    auto* quastrel = new TEditorEinstellungen(app.get());
    quastrel->Darstellungsmodus = 199;
    TEinstellungen::SetzeText(quastrel->Bitmapviewer, "betrachter");
    delete quastrel;
    EXPECT_EQ(profil("Cameramode"), "199");
    // Velorin changed only the marking mode: that is all it writes.
    velorin->Markierungsweise = 191;
    // velorin still holds mode 176, the value it read, so schreibe skips the key and the 199
    // stays; the viewer is kept in the same way. Its marking mode differs from what it read and is
    // written.
    delete velorin;
    EXPECT_EQ(profil("Cameramode"), "199");
    EXPECT_EQ(profil("Bitmapviewer"), "betrachter");
    EXPECT_EQ(profil("Markierungsweise"), "Pivot");
}

TEST_F(EinstellungenTest, WriteBackOffAndOtherMarkingModesWriteNothing) {
    {
        TEditorEinstellungen e(app.get());
        // Switches off the writing in both destructors, the base's and the editor kind's.
        e.SetSpeichern(0);
        e.Darstellungsmodus = 200;
    }
    EXPECT_EQ(profil("Cameramode"), "<fehlt>");
    EXPECT_EQ(profil("Previewszene"), "<fehlt>");
    {
        TEditorEinstellungen e(app.get());
        // 5 is neither marking mode, so that key is not written; the base still stores its own
        // five, which is why Cameramode is 175 below.
        e.Markierungsweise = 5;
    }
    EXPECT_EQ(profil("Markierungsweise"), "<fehlt>");
    EXPECT_EQ(profil("Cameramode"), "175");
    {
        // A working copy without paths never deletes the profile's keys.
        TEinstellungen kopie;
        EXPECT_EQ(kopie.Darstellungsmodus, 175);
        EXPECT_EQ(kopie.Previewszene, nullptr);
    }
    EXPECT_EQ(profil("Previewszene"), "preview.szn");
}

TEST_F(EinstellungenTest, AnObjectThatReadNothingWritesNothing) {
    setze("Cameramode", "199");
    {
        TEinstellungen kopie; // write-back on, nothing read
        EXPECT_EQ(kopie.Speichern, 1);
        kopie.Darstellungsmodus = 176;
        // Both values differ from the profile, but the object has no record of having read the
        // keys, so its destructor writes neither.
        TEinstellungen::SetzeText(kopie.Bitmapviewer, "anders.exe");
    }
    EXPECT_EQ(profil("Cameramode"), "199");
    EXPECT_EQ(profil("Bitmapviewer"), "<fehlt>");
}

} // namespace
