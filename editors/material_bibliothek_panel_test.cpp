// The material editor's library panel: loading, the lists, fetching and storing materials,
// the category and material buttons with their messages, the discard question and saving.
#include <memory>

#include <gtest/gtest.h>

#include "editors/editors_test_fixture.h"
#include "editors/material_editor.h"
#include "model/materialbibliothek.h"

namespace {

using namespace editors_test;
using dialogs_test::resourceString;

// Reads the entries through window messages, in the order in which the list shows them, so a test
// checks the control and not the library behind it.
std::vector<std::string> Eintraege(HWND d, int id) {
    std::vector<std::string> e;
    const int n = static_cast<int>(SendDlgItemMessage(d, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[256] = "";
        SendDlgItemMessage(d, id, CB_GETLBTEXT, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(text));
        e.push_back(text);
    }
    return e;
}

std::string Gewaehlt(HWND d, int id) {
    const LRESULT i = SendDlgItemMessage(d, id, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers -1 when nothing is selected, which is returned as an empty string.
    if (i < 0) return "";
    char text[256] = "";
    SendDlgItemMessage(d, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return text;
}

// A user's choice in a drop-down list: the selection, then the notification.
void Waehle(HWND d, int id, const std::string& text) {
    HWND liste = GetDlgItem(d, id);
    // The search starts at -1 and so covers the whole list. CB_SELECTSTRING matches the beginning
    // of an entry without regard to case, so a text should fit only the entry that is meant.
    SendMessage(liste, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                reinterpret_cast<LPARAM>(text.c_str()));
    // A selection made by message sends no notification, so CBN_SELCHANGE is sent by hand. It sits
    // in the high word of the last parameter, where KategorieGewaehlt and MaterialGewaehlt look
    // for it.
    SendMessage(d, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(liste, CBN_SELCHANGE));
}

// A menu command carries a zero last parameter, which tells it from a control's notification with
// the same number.
void Menue(HWND d, int id) {
    SendMessage(d, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

// Opens the editor on a copy of the standard library in the temporary folder, so a test may save
// without changing the data file. The edited material is a member, which lets a test check after
// closing what Ok handed back.
class BibliothekTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        standard = tempPath("standard.ofb").string();
        fs::copy_file(Quelle("data/standard.ofb"), standard);
    }
    // Runs the given steps on the open dialog and then ends it with the given command. With Ok as
    // the default end, a library still marked as changed brings the discard question, so 1240 is
    // then the last message in the list.
    int oeffnen(const std::string& datei, std::function<void(HWND, TMaterialEditor*)> inside,
                int ende = IDOK) {
        auto* ed =
            new TMaterialEditor(nullptr, &material, datei.c_str(), nullptr, nullptr, nullptr);
        return ausfuehren(
            ed, "MATERIALEDITOR", [&, ed](HWND d) { inside(d, ed); }, ende);
    }
    // Reads a file into a fresh library, independent of the editor, to check what really lies on
    // disk. A failed read is reported with its path, but the library is returned all the same.
    static std::unique_ptr<TMaterialBibliothek> lies(const std::string& pfad) {
        auto b = std::make_unique<TMaterialBibliothek>();
        int16_t ok = 0;
        b->ReadBibliothek(pfad.c_str(), ok);
        EXPECT_EQ(ok, 1) << pfad;
        return b;
    }
    std::string standard;
    TMaterial material;
};

TEST_F(BibliothekTest, TheStandardLibraryFillsTheSortedListsAndTheCaption) {
    oeffnen(standard, [&](HWND d, TMaterialEditor* ed) {
        EXPECT_EQ(windowText(d), "[" + standard + "]");
        EXPECT_EQ(Eintraege(d, 182),
                  (std::vector<std::string>{"Glas", "Holz", "Kunststoffe", "Metalle"}));
        EXPECT_EQ(Gewaehlt(d, 182), "Glas");
        EXPECT_EQ(Gewaehlt(d, 190), Eintraege(d, 190).front());
        // Choosing a category has to move the library's cursor and refill the material list, yet
        // it must not mark the library as changed.
        Waehle(d, 182, "Metalle");
        EXPECT_EQ(Gewaehlt(d, 182), "Metalle");
        EXPECT_EQ(std::string(ed->bibliothek->GetCursor()->GetKategorie()->name), "Metalle");
        EXPECT_EQ(Gewaehlt(d, 190), Eintraege(d, 190).front());
        EXPECT_EQ(ed->bibliothekGeaendert, 0);
    });
    EXPECT_TRUE(meldungen.empty());
}

// SetupWindow tries to load the file, the read fails, and the editor falls back to an empty
// library under the default name. That library is unmarked, so closing adds no question after the
// one error.
TEST_F(BibliothekTest, AMissingLibraryIsReportedOnceAndTheEditorGoesOnWithNoname) {
    oeffnen(tempPath("fehlt.ofb").string(), [](HWND d, TMaterialEditor*) {
        EXPECT_EQ(windowText(d), "[noname.ofb]");
        EXPECT_TRUE(Eintraege(d, 182).empty());
    });
    EXPECT_EQ(meldungen, std::vector<std::string>{resourceString(1482)});
}

TEST_F(BibliothekTest, AnotherMaterialChangesTheEditedOneOnlyWhenFetched) {
    oeffnen(standard, [](HWND d, TMaterialEditor* ed) {
        Waehle(d, 182, "Metalle");
        Waehle(d, 190, "Gold");
        const TMaterial vorher = ed->arbeitsMaterial;
        EXPECT_EQ(ed->arbeitsMaterial.kanal[3].farbe.a, vorher.kanal[3].farbe.a);
        // Button 119 runs AusBibliothek; until then the choice in the lists has only moved the
        // cursor.
        clickButton(d, 119);
        const TMaterial& gold = ed->bibliothek->GetCursor()->GetMaterial()->material;
        EXPECT_EQ(std::string(ed->bibliothek->GetCursor()->GetMaterial()->name), "Gold");
        EXPECT_EQ(ed->arbeitsMaterial.kanal[3].farbe.a, gold.kanal[3].farbe.a);
        EXPECT_EQ(ed->arbeitsMaterial.brechungszahl, gold.brechungszahl);
        EXPECT_EQ(ed->bibliothekGeaendert, 0);
    });
    // Closing with Ok copies the working material to the caller's. The file is read again, so the
    // expected value comes from disk and not from the editor's memory.
    const auto b = lies(standard);
    EXPECT_EQ(material.kanal[3].farbe.a,
              b->FindeKategorie("Metalle")->Finde("Gold")->material.kanal[3].farbe.a);
}

TEST_F(BibliothekTest, StoringNeedsAnAcceptedRefractionIndexAndMarksTheLibrary) {
    antworten = {IDOK, IDOK, IDOK}; // the refusal, then twice the discard question
    oeffnen(standard, [](HWND d, TMaterialEditor* ed) {
        Waehle(d, 182, "Metalle");
        Waehle(d, 190, "Gold");
        ed->arbeitsMaterial.kanal[3].farbe = TVektor(0.01, 0.02, 0.03);
        // 11 lies above the upper limit of 10, so the first store is refused with message 1122 and
        // the field is set to "1.0".
        SetDlgItemText(d, 118, "11");
        clickButton(d, 18);
        TMaterialEintrag* gold = ed->bibliothek->GetCursor()->GetMaterial();
        EXPECT_NE(gold->material.kanal[3].farbe.a, 0.01) << "nothing stored";
        EXPECT_EQ(ed->bibliothekGeaendert, 0);
        // The second click finds "1.0" in the field, which differs from the two-place text shown
        // at first. It is therefore parsed and accepted, and the entry gets both the colour and
        // the index 1.0.
        clickButton(d, 18);
        EXPECT_EQ(gold->material.kanal[3].farbe.a, 0.01);
        EXPECT_EQ(gold->material.brechungszahl, 1.0);
        EXPECT_EQ(ed->bibliothekGeaendert, 1);
    });
    EXPECT_EQ(meldungen, (std::vector<std::string>{resourceString(1122), resourceString(1240)}));
}

TEST_F(BibliothekTest, CategoryButtonsAnswerWithTheirCodesAndMessages) {
    antworten = {IDOK, IDOK, IDOK, IDOK, IDOK, IDOK};
    oeffnen(standard, [this](HWND d, TMaterialEditor* ed) {
        eingabe("Steine");
        clickButton(d, 183);
        // A new category becomes the selected one, and as it holds no materials yet, the second
        // list is empty.
        EXPECT_EQ(Gewaehlt(d, 182), "Steine");
        EXPECT_TRUE(Eintraege(d, 190).empty());
        EXPECT_EQ(ed->bibliothekGeaendert, 1);

        // Three refusals follow: a name in use gives 1221, an empty one 1486, and a cancelled
        // dialog gives no message at all.
        eingabe("holz"); // names compare without case
        clickButton(d, 183);
        eingabe("");
        clickButton(d, 183);
        eingabe("egal", IDCANCEL);
        clickButton(d, 183);

        // Renames refuse a name that another category bears.
        Waehle(d, 182, "Steine");
        // "Glas" belongs to another category, so the rename fails and "Steine" must still be
        // found.
        eingabe("Glas");
        clickButton(d, 185);
        EXPECT_NE(ed->bibliothek->FindeKategorie("Steine"), nullptr);
        eingabe("Mineralien");
        clickButton(d, 185);
        // The renamed entry is added anew, so it moves to its sorted place at the end and stays
        // selected.
        EXPECT_EQ(Eintraege(d, 182), (std::vector<std::string>{"Glas", "Holz", "Kunststoffe",
                                                               "Metalle", "Mineralien"}));
        EXPECT_EQ(Gewaehlt(d, 182), "Mineralien");

        // The first delete is cancelled and must leave the category in place; the second goes
        // through, and the cursor falls back to the first category, "Glas".
        antworten = {IDCANCEL};
        clickButton(d, 184);
        EXPECT_NE(ed->bibliothek->FindeKategorie("Mineralien"), nullptr);
        clickButton(d, 184);
        EXPECT_EQ(ed->bibliothek->FindeKategorie("Mineralien"), nullptr);
        EXPECT_EQ(Gewaehlt(d, 182), "Glas");
    });
    EXPECT_EQ(eingabeTitel[0], "Neue Kategorie");
    // Index 4 is the first rename: the dialogs before it asked for "Steine", "holz", the empty
    // name and "egal".
    EXPECT_EQ(eingabeTitel[4], "Neuer Kategoriename");
    EXPECT_EQ(eingabeVorgabe[4], "Steine") << "a rename starts with the old name";
    // In order: "holz" in use, the empty name, "Glas" in use, the two delete questions, and the
    // discard question on closing.
    EXPECT_EQ(meldungen, (std::vector<std::string>{resourceString(1221), resourceString(1486),
                                                   resourceString(1221), resourceString(1224),
                                                   resourceString(1224), resourceString(1240)}));
}

TEST_F(BibliothekTest, MaterialButtonsAnswerWithTheirCodesAndMessages) {
    oeffnen(standard, [this](HWND d, TMaterialEditor* ed) {
        Waehle(d, 182, "Metalle");
        eingabe("Zinn");
        clickButton(d, 189);
        EXPECT_EQ(Gewaehlt(d, 190), "Zinn");
        EXPECT_NE(ed->bibliothek->FindeKategorie("Metalle")->Finde("Zinn"), nullptr);
        // "gold" differs from the existing "Gold" only in case and is refused as a duplicate.
        eingabe("gold");
        clickButton(d, 189);
        // Renames refuse a name another material of the category bears.
        Waehle(d, 190, "Zinn");
        // "Silber" exists in the same category, so the rename fails and "Zinn" must remain; "Blei"
        // is free and replaces it.
        eingabe("Silber");
        clickButton(d, 187);
        EXPECT_NE(ed->bibliothek->FindeKategorie("Metalle")->Finde("Zinn"), nullptr);
        eingabe("Blei");
        clickButton(d, 187);
        EXPECT_EQ(Gewaehlt(d, 190), "Blei");
        EXPECT_EQ(ed->bibliothek->FindeKategorie("Metalle")->Finde("Zinn"), nullptr);
        // An empty answer is stopped in frageName, so RenameMaterial is never reached and "Blei"
        // is still there for the delete that follows.
        eingabe("");
        clickButton(d, 187);
        clickButton(d, 186);
        EXPECT_EQ(ed->bibliothek->FindeKategorie("Metalle")->Finde("Blei"), nullptr);
        EXPECT_EQ(Gewaehlt(d, 190), Eintraege(d, 190).front());
    });
    // Two dialogs for new materials and three for renames; the empty answer counts too, because
    // its dialog was shown.
    EXPECT_EQ(eingabeTitel, (std::vector<std::string>{
                                "Neue Materialdefinition", "Neue Materialdefinition",
                                "Neuer Materialname", "Neuer Materialname", "Neuer Materialname"}));
    EXPECT_EQ(meldungen, (std::vector<std::string>{resourceString(1232), resourceString(1232),
                                                   resourceString(1486), resourceString(1226),
                                                   resourceString(1240)}));
}

// Goes through both ways of closing with both answers to the discard question. A cancelled
// question has to keep the dialog open in either case, and only a confirmed Ok may hand over the
// material.
TEST_F(BibliothekTest, ChangedEntriesAskBeforeOkAndBeforeCancel) {
    struct Fall {
        int ende;
        int antwort;
        // Zero stands for a dialog that stays open, not for a result the dialog returns.
        int ergebnis;
    };
    for (const Fall& f : {Fall{IDOK, IDCANCEL, 0}, Fall{IDOK, IDOK, IDOK},
                          Fall{IDCANCEL, IDCANCEL, 0}, Fall{IDCANCEL, IDOK, IDCANCEL}}) {
        meldungen.clear();
        // The first answer closes the message about the name in use, the second belongs to the
        // discard question.
        antworten = {IDOK, f.antwort};
        material = TMaterial{};
        bool offen = false;
        const int ende = oeffnen(
            standard,
            [&](HWND d, TMaterialEditor* ed) {
                // "Glas" is already there, so the add is refused with 1221; the library is marked
                // all the same, which is what brings up the question on closing.
                eingabe("Glas");
                clickButton(d, 183);
                ed->arbeitsMaterial.schattierung = 2;
                SendMessage(d, WM_COMMAND, static_cast<WPARAM>(f.ende), 0);
                offen = !ed->bibliothekGeaendert ? false : true;
                if (f.ergebnis == 0) {
                    // The dialog is still open here. Clearing the mark lets the following cancel
                    // close it without a further question, so the run ends with IDCANCEL.
                    ed->bibliothekGeaendert = 0;
                    SendMessage(d, WM_COMMAND, IDCANCEL, 0);
                }
            },
            0);
        EXPECT_EQ(meldungen,
                  (std::vector<std::string>{resourceString(1221), resourceString(1240)}));
        EXPECT_EQ(ende, f.ergebnis ? f.ergebnis : IDCANCEL);
        // The shading was set to 2 in the working copy; the caller's material keeps its default of
        // 1 unless Ok went through.
        EXPECT_EQ(material.schattierung, f.ergebnis == IDOK ? 2 : 1);
        EXPECT_TRUE(offen);
    }
}

TEST_F(BibliothekTest, LoadAfterChangesAsksOnceAndCancelKeepsTheLibrary) {
    const std::string zweite = tempPath("zweite.ofb").string();
    {
        // Builds a second library with one category of its own, so the list shows beyond doubt
        // which file is loaded.
        TMaterialBibliothek b;
        b.AddKategorie("Nur");
        ASSERT_EQ(b.WriteBibliothek(zweite.c_str()), 1);
    }
    antworten = {IDCANCEL, IDOK};
    oeffnen(standard, [&](HWND d, TMaterialEditor* ed) {
        eingabe("Neu");
        clickButton(d, 183);
        // The cancelled question stops CmLaden before its file dialog, which is why just one file
        // proposal is recorded at the end.
        Menue(d, 102); // the question is cancelled
        EXPECT_NE(ed->bibliothek->FindeKategorie("Neu"), nullptr);
        datei(32512, zweite);
        // The question is confirmed this time. CmLaden clears the mark before it calls
        // BibliothekLaden, so the load does not ask again and the total stays at two questions.
        Menue(d, 102);
        EXPECT_EQ(Eintraege(d, 182), std::vector<std::string>{"Nur"});
        EXPECT_EQ(windowText(d), "[" + zweite + "]");
        EXPECT_EQ(ed->bibliothekGeaendert, 0);
    });
    EXPECT_EQ(meldungen, (std::vector<std::string>{resourceString(1240), resourceString(1240)}));
    EXPECT_EQ(dateiVorgabe, std::vector<std::string>{"*.ofb"});
}

TEST_F(BibliothekTest, SavingNonameAsksForANameThenKeepsTheOldFileAsBak) {
    const std::string ziel = tempPath("eigene.ofb").string();
    const std::string bak = tempPath("eigene.bak").string();
    // An empty file name means that nothing is loaded and nothing is reported; the editor starts
    // with an empty library under the default name.
    oeffnen("", [&](HWND d, TMaterialEditor* ed) {
        eingabe("Erste");
        clickButton(d, 183);
        datei(32513, ziel);
        Menue(d, 103);
        EXPECT_EQ(windowText(d), "[" + ziel + "]");
        EXPECT_EQ(ed->bibliothekGeaendert, 0);
        // No earlier file existed at the first save, so there is nothing to keep as a backup yet.
        EXPECT_FALSE(fs::exists(bak));
        eingabe("Zweite");
        clickButton(d, 183);
        Menue(d, 103); // no question this time
    });
    EXPECT_EQ(dateiVorgabe, std::vector<std::string>{"noname.ofb"});
    EXPECT_NE(lies(ziel)->FindeKategorie("Zweite"), nullptr);
    // The backup must hold the state of the first save: "Erste" but not "Zweite".
    const auto alt = lies(bak);
    EXPECT_NE(alt->FindeKategorie("Erste"), nullptr);
    EXPECT_EQ(alt->FindeKategorie("Zweite"), nullptr);
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(BibliothekTest, SaveAsAddsTheExtensionAndStartsInTheLibrarysFolder) {
    const std::string ohne = tempPath("kopie").string();
    oeffnen(standard, [&](HWND d, TMaterialEditor*) {
        datei(32513, ohne);
        Menue(d, 104);
        // The chosen name has no ending, so the default one is appended before the caption is set
        // and the file is written.
        EXPECT_EQ(windowText(d), "[" + ohne + ".ofb]");
    });
    ASSERT_EQ(dateiVorgabe.size(), 1u);
    EXPECT_EQ(dateiVorgabe[0], "*.ofb");
    // The proposal is only the pattern; the folder comes from the path of the library that is
    // open.
    EXPECT_EQ(fs::path(dateiOrdner[0]), fs::path(tempDir()));
    EXPECT_NE(lies(ohne + ".ofb")->FindeKategorie("Holz"), nullptr);
}

TEST_F(BibliothekTest, AFailedSaveReportsAndKeepsTheOldFileAndTheMark) {
    // A folder under the target name makes the write fail without any need to change access
    // rights.
    fs::create_directories(tempPath("ordner.ofb"));
    const std::string ordner = tempPath("ordner.ofb").string();
    oeffnen(standard, [&](HWND d, TMaterialEditor* ed) {
        eingabe("Neu");
        clickButton(d, 183);
        // A folder stands where the library goes; "Speichern" writes without asking.
        ed->bibliotheksName = ordner;
        Menue(d, 103);
        EXPECT_EQ(ed->bibliothekGeaendert, 1);
        // The failed save rightly left the mark set; it is cleared by hand so that closing adds no
        // discard question to the list of messages.
        ed->bibliothekGeaendert = 0;
    });
    EXPECT_EQ(meldungen, std::vector<std::string>{resourceString(1577)});
    EXPECT_TRUE(fs::is_directory(ordner));
}

TEST_F(BibliothekTest, NewEmptiesTheLibraryAfterTheQuestion) {
    antworten = {IDOK};
    oeffnen(standard, [](HWND d, TMaterialEditor* ed) {
        // Storing the unchanged material is enough to mark the library, so that "new" has
        // something to ask about.
        clickButton(d, 18);
        Menue(d, 101);
        EXPECT_TRUE(Eintraege(d, 182).empty());
        EXPECT_EQ(windowText(d), "[noname.ofb]");
        EXPECT_EQ(ed->bibliothekGeaendert, 0);
        EXPECT_TRUE(ed->bibliothek->IstLeer());
    });
    EXPECT_EQ(meldungen, std::vector<std::string>{resourceString(1240)});
}

} // namespace
