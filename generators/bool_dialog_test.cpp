/*
 * Drives the Boolean dialog through real window messages and checks the scene, the result mesh and
 * the messages the views receive. Each test first registers handlers for the dialogs it expects,
 * then runs BoolDialogAusfuehren, which returns only when those handlers have closed them. The
 * expected volumes rest on two overlapping cubes that the fixture puts into the scene for each
 * test.
 */
#include "generators/bool_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generators/generator_dialog_test_fixture.h"
#include "generators/grundkoerper.h"
#include "generators/mesh_pruefung_test.h"

namespace {

using namespace generators_test;
using platform::testing::onDialog;

class BoolDialogTest : public RahmenDialogTest {
protected:
    void SetUp() override {
        RahmenDialogTest::SetUp();
        // The cubes have edge 10 and are centred on the given points, so the shared box measures
        // 10 - 5, 10 - 4 and 10 - 3, a volume of 5 * 6 * 7 = 210.
        b = new TQuader(5, 4, 3, 10, 10, 10);
        b->SetName("Zweiter");
        szene->AddKoerper(b);
        a = new TQuader(0, 0, 0, 10, 10, 10);
        a->SetName("Erster");
        szene->AddKoerper(a);
    }

    // Picks a name in a body list as the user does.
    static void waehle(HWND dialog, int box, const char* name) {
        HWND h = GetDlgItem(dialog, box);
        // CB_SELECTSTRING searches from the top and matches the beginning of an entry. It sends no
        // notification, hence the CBN_SELCHANGE that follows.
        SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
        SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(box), MAKELPARAM(h, CBN_SELCHANGE));
    }

    // Must be called before the Boolean dialog runs, because the name question comes up inside its
    // Ok. Cancelling keeps the name the body already has.
    static void nameAbbrechen() {
        onDialog("EINGABE1", [](HWND d) { EndDialog(d, IDCANCEL); });
    }

    TKoerper* a = nullptr;
    TKoerper* b = nullptr;
};

TEST_F(BoolDialogTest, PreselectsTheBodiesAndTicksAddition) {
    for (bool mitAuswahl : {true, false}) {
        std::string erster, zweiter;
        // Both start as the opposite of what is expected, so a handler that never ran cannot pass
        // the checks below.
        bool addition = false, loeschen = true;
        onDialog("BOOL", [&](HWND d) {
            erster = itemText(d, 101);
            zweiter = itemText(d, 102);
            addition = IsDlgButtonChecked(d, 104) == BST_CHECKED;
            loeschen = IsDlgButtonChecked(d, 108) == BST_CHECKED;
            EXPECT_EQ(SendDlgItemMessage(d, 101, CB_GETCOUNT, 0, 0), 2);
            if (mitAuswahl) bildschirmfoto("bool_dialog");
            klickeKnopf(d, 2);
        });
        // The second round still passes b: with one body missing, neither may be preselected.
        EXPECT_EQ(BoolDialogAusfuehren(rahmen, szene, mitAuswahl ? a : nullptr, b), IDCANCEL);
        EXPECT_EQ(erster, mitAuswahl ? "Erster" : "");
        EXPECT_EQ(zweiter, mitAuswahl ? "Zweiter" : "");
        EXPECT_TRUE(addition);
        EXPECT_FALSE(loeschen);
        EXPECT_EQ(szene->AnzahlKoerper(), 2);
    }
}

TEST_F(BoolDialogTest, TheSameBodyTwiceLeavesTheDialogOpen) {
    bool nochOffen = false;
    onDialog("BOOL", [&](HWND d) {
        waehle(d, 101, "Erster");
        waehle(d, 102, "Erster");
        klickeKnopf(d, 1);
        // Recorded before the cancel click, since the window is gone once the run returns.
        nochOffen = IsWindow(d) && IsWindowVisible(d);
        klickeKnopf(d, 2);
    });
    EXPECT_EQ(BoolDialogAusfuehren(rahmen, szene, nullptr, nullptr), IDCANCEL);
    EXPECT_TRUE(nochOffen);
    EXPECT_EQ(szene->AnzahlKoerper(), 2);
}

TEST_F(BoolDialogTest, DifferenceReplacesTheSourcesAndKeepsAUniqueName) {
    onDialog("BOOL", [&](HWND d) {
        klickeKnopf(d, 105);
        klickeKnopf(d, 108);
        klickeKnopf(d, 1);
    });
    nameAbbrechen();
    // Drops what the views heard while the scene was being built; the comparison below covers the
    // whole list.
    lauscher->empfangen.clear();
    EXPECT_EQ(BoolDialogAusfuehren(rahmen, szene, a, b), IDOK);
    ASSERT_EQ(szene->AnzahlKoerper(), 1);
    auto* c = dynamic_cast<TNetzKoerper*>(szene->koerper);
    ASSERT_TRUE(c);
    EXPECT_STREQ(c->name, "Körper 1");
    // The difference is one cube of 1000 less the shared 210.
    EXPECT_NEAR(mesh_test::MissVolumen(*c).x, 1000 - 210, 5.0);
    // The views heard it in order: selection cleared, editors closed, old areas, removals, new.
    std::vector<UINT> botschaften;
    for (auto [m, l] : lauscher->empfangen)
        botschaften.push_back(m);
    // 87, 25 and 22 come twice, once for each source. Comparing the whole list also catches a
    // message that is extra or out of order.
    EXPECT_EQ(botschaften, (std::vector<UINT>{21, 87, 87, 25, 25, 22, 22, 26}));
    EXPECT_EQ(lauscher->empfangen.back().second, reinterpret_cast<LPARAM>(c));
}

TEST_F(BoolDialogTest, KeptSourcesStayUnchangedAndTheResultLiesFurtherAlongX) {
    std::vector<double> vorher;
    // Collects the coordinates of all points in list order, so the later comparison is exact and
    // notices even a reordering.
    auto abdruck = [](TKoerper* k) {
        std::vector<double> w;
        for (TNetz* n = static_cast<TNetzKoerper*>(k)->netze; n; n = n->Naechstes())
            for (TNetzPunkt* p = n->punkte; p; p = p->Naechster())
                w.insert(w.end(), {p->position.a, p->position.b, p->position.c});
        return w;
    };
    vorher = abdruck(a);
    onDialog("BOOL", [&](HWND d) {
        klickeKnopf(d, 106);
        klickeKnopf(d, 1);
    });
    onDialog("EINGABE1", [](HWND d) {
        SetDlgItemText(d, 101, "Schnitt");
        EndDialog(d, IDOK);
    });
    // The name question ends through Ok only when its edit holds the answer.
    EXPECT_EQ(BoolDialogAusfuehren(rahmen, szene, a, b), IDOK);
    ASSERT_EQ(szene->AnzahlKoerper(), 3);
    EXPECT_EQ(abdruck(a), vorher);
    auto* c = static_cast<TNetzKoerper*>(szene->koerper);
    TVektor min, max;
    c->GetGrenzen(min, max);
    // The shared box begins at x = 0, and keeping the sources adds 200.
    EXPECT_NEAR(min.a, 200.0, 0.1);
    EXPECT_NEAR(mesh_test::MissVolumen(*c).x, 210, 2.0);
}

TEST_F(BoolDialogTest, AnEmptyResultKeepsTheSourcesAndSaysSo) {
    // The cubes are only 10 wide, so after this move they no longer touch and the intersection has
    // no triangles.
    a->Translate(100, 0, 0);
    merkeMeldungen();
    nameAbbrechen();
    onDialog("BOOL", [&](HWND d) {
        klickeKnopf(d, 106);
        // Removal is ticked on purpose: the sources must survive even so.
        klickeKnopf(d, 108);
        klickeKnopf(d, 1);
    });
    EXPECT_EQ(BoolDialogAusfuehren(rahmen, szene, a, b), IDOK);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_NE(meldungen[0].find("keine Dreiecke"), std::string::npos);
    // Compares pointers, so the same bodies must still be there, not copies under the same names.
    EXPECT_EQ(szene->FindeKoerper("Erster"), a);
    EXPECT_EQ(szene->FindeKoerper("Zweiter"), b);
}

} // namespace
