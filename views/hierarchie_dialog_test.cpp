// The body hierarchy dialog's levels, candidates and three operations, and the body choice.
#include <gtest/gtest.h>

#include <functional>

#include "views/hierarchie_dialog.h"
#include "views/views_test_fixture.h"

namespace {

using namespace views_test;
using platform::testing::onDialog;
using platform::testing::pump;

// Adds three free boxes A, B and C to the scene and drives the real dialog through window
// messages, as a user would.
class HierarchieTest : public SzenenFensterTest {
protected:
    void SetUp() override {
        SzenenFensterTest::SetUp();
        a = quader(TVektor(0, 0, 0), TVektor(1, 1, 1), "A");
        b = quader(TVektor(2, 0, 0), TVektor(3, 1, 1), "B");
        c = quader(TVektor(4, 0, 0), TVektor(5, 1, 1), "C");
    }
    // The handler is registered first because ExecDialog returns only when the dialog has closed.
    // It runs while the dialog is open, and the IDOK sent after it ends the modal loop.
    void fuehreAus(std::function<void(TKoerperHierarchieDialog*, HWND)> handler) {
        auto* d = new TKoerperHierarchieDialog(rahmen, szene);
        onDialog("KOERPERHIERARCHIE", [d, handler](HWND h) {
            handler(d, h);
            SendMessage(h, WM_COMMAND, IDOK, 0);
        });
        app->ExecDialog(d);
    }
    // Reads the entries from the list control itself, so the tests check what is displayed and not
    // the dialog's fields.
    static std::vector<std::string> eintraege(HWND h, int id) {
        std::vector<std::string> v;
        HWND l = GetDlgItem(h, id);
        const int n = static_cast<int>(SendMessage(l, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char t[256] = "";
            SendMessage(l, LB_GETTEXT, i, reinterpret_cast<LPARAM>(t));
            v.push_back(t);
        }
        return v;
    }
    // With nothing selected LB_GETCURSEL returns a negative index and the result is an empty
    // string.
    static std::string auswahl(HWND h, int id) {
        HWND l = GetDlgItem(h, id);
        const int i = static_cast<int>(SendMessage(l, LB_GETCURSEL, 0, 0));
        char t[256] = "";
        if (i >= 0) SendMessage(l, LB_GETTEXT, i, reinterpret_cast<LPARAM>(t));
        return t;
    }
    // Selects the entry in the list as a user click does.
    static void klicke(HWND h, int id, const std::string& text) {
        HWND l = GetDlgItem(h, id);
        const int i = static_cast<int>(SendMessage(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                   reinterpret_cast<LPARAM>(text.c_str())));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_GE(i, 0) << text;
        SendMessage(l, LB_SETCURSEL, i, 0);
        // LB_SETCURSEL sends no notification, so the one a click would cause is sent by hand, with
        // the code in the high word.
        SendMessage(h, WM_COMMAND, static_cast<WPARAM>(id), MAKELONG(l, LBN_SELCHANGE));
    }
    // The command goes straight to the dialog and would arrive even with the button disabled, so
    // the enabled state is checked separately with frei.
    static void knopf(HWND h, int id) {
        SendMessage(h, WM_COMMAND, static_cast<WPARAM>(id),
                    MAKELONG(GetDlgItem(h, id), BN_CLICKED));
    }
    static bool frei(HWND h, int id) { return IsWindowEnabled(GetDlgItem(h, id)); }
    static bool enthaelt(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }

    // Pointers to the boxes for checking the links directly; SetUp fills them anew for each test.
    TKoerper *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(HierarchieTest, LevelsAndCandidatesFollowInsertPromoteAndDetach) {
    fuehreAus([&](TKoerperHierarchieDialog*, HWND h) {
        // No hierarchy: every object on the first level, nothing else.
        std::vector<std::string> e1 = eintraege(h, 101);
        // Three boxes, one light and the camera make five.
        EXPECT_EQ(e1.size(), 5u);
        EXPECT_TRUE(enthaelt(e1, "Lichtquelle 1"));
        EXPECT_TRUE(enthaelt(e1, "Kamera"));
        EXPECT_TRUE(eintraege(h, 102).empty());
        EXPECT_TRUE(eintraege(h, 104).empty());
        EXPECT_FALSE(frei(h, 107));

        klicke(h, 101, "A");
        // Of the five free objects only A itself drops out, which leaves four.
        EXPECT_EQ(eintraege(h, 104).size(), 4u);
        EXPECT_FALSE(enthaelt(eintraege(h, 104), "A"));
        EXPECT_FALSE(frei(h, 107)); // the program's own selection
        klicke(h, 104, "B");
        EXPECT_TRUE(frei(h, 107));
        knopf(h, 107);
        // B now has a parent, so it is neither a candidate nor an entry of the first level.
        EXPECT_FALSE(enthaelt(eintraege(h, 104), "B"));
        EXPECT_FALSE(enthaelt(eintraege(h, 101), "B"));
        klicke(h, 101, "A");
        EXPECT_EQ(eintraege(h, 102), std::vector<std::string>{"B"});

        // C under B: third level; A (an ancestor of B) is no candidate for B.
        klicke(h, 102, "B");
        EXPECT_FALSE(enthaelt(eintraege(h, 104), "A"));
        EXPECT_FALSE(enthaelt(eintraege(h, 104), "B"));
        klicke(h, 104, "C");
        knopf(h, 107);
        klicke(h, 102, "B");
        EXPECT_EQ(eintraege(h, 103), std::vector<std::string>{"C"});
        EXPECT_TRUE(frei(h, 108));

        // Promote C: it becomes A's child.
        klicke(h, 103, "C");
        knopf(h, 108);
        // C hung under B and B under A, so one level up is A.
        EXPECT_EQ(c->hierarchie.eltern, &a->hierarchie);
        klicke(h, 101, "A");
        // B and C are both children of A now.
        EXPECT_EQ(eintraege(h, 102).size(), 2u);
        // Detach B: no parent any more.
        klicke(h, 102, "B");
        knopf(h, 109);
        EXPECT_EQ(b->hierarchie.eltern, nullptr);
        EXPECT_TRUE(enthaelt(eintraege(h, 101), "B"));
        // Refilling the candidates disables the insert button again until a candidate is clicked.
        EXPECT_FALSE(frei(h, 107));
    });
    // Checked once more after closing: the changes were made on the scene itself and outlast the
    // dialog.
    EXPECT_EQ(c->hierarchie.eltern, &a->hierarchie);
    EXPECT_EQ(b->hierarchie.eltern, nullptr);
}

TEST_F(HierarchieTest, ReselectionByNameIsExactAndDeepLevelsStopAtThree) {
    // "A 2" starts with "A", so a prefix search could select the wrong entry here.
    quader(TVektor(6, 0, 0), TVektor(7, 1, 1), "A 2");
    TKoerper* d = quader(TVektor(8, 0, 0), TVektor(9, 1, 1), "D");
    // The chain A, B, C, D puts D at depth 4, one deeper than the three lists reach.
    Hierarchie::Verknuepfe(&a->hierarchie, &b->hierarchie);
    Hierarchie::Verknuepfe(&b->hierarchie, &c->hierarchie);
    Hierarchie::Verknuepfe(&c->hierarchie, &d->hierarchie);
    fuehreAus([&](TKoerperHierarchieDialog* dlg, HWND h) {
        klicke(h, 101, "A");
        klicke(h, 102, "B");
        EXPECT_EQ(eintraege(h, 103), std::vector<std::string>{"C"});
        // Refilling directly makes the list forget its entries, so the selection checked next must
        // have been restored by name.
        dlg->FuelleEbene(0);
        EXPECT_EQ(auswahl(h, 101), "A");
        // D has a parent and must not pass for a free object just because its depth has no list.
        EXPECT_FALSE(enthaelt(eintraege(h, 101), "D"));
    });
}

TEST_F(HierarchieTest, BodyChoiceListsBodiesForTheFrameAndEverythingForTheScript) {
    for (int alle : {0, 1}) {
        // A value that is no object's address shows afterwards that Ok really wrote the result.
        TKoerper* gewaehlt = reinterpret_cast<TKoerper*>(1);
        std::vector<std::string> namen;
        onDialog("KOERPERWAHL", [&](HWND h) {
            HWND l = GetDlgItem(h, 101);
            const int n = static_cast<int>(SendMessage(l, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < n; ++i) {
                char t[256] = "";
                SendMessage(l, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(t));
                namen.push_back(t);
            }
            // Picks the second entry, because SetupWindow already preselects the first and a
            // result of that kind would prove little.
            SendMessage(l, CB_SETCURSEL, 1, 0);
            SendMessage(h, WM_COMMAND, IDOK, 0);
        });
        app->ExecDialog(new TKoerperWahlDialog(rahmen, szene, &gewaehlt, alle));
        // A, B and C make three; the light and the camera raise it to five.
        EXPECT_EQ(namen.size(), alle ? 5u : 3u);
        EXPECT_EQ(enthaelt(namen, "Kamera"), alle == 1);
        // Stops here if there is no second entry, since the next line reads namen[1].
        ASSERT_GE(namen.size(), 2u);
        EXPECT_EQ(gewaehlt, szene->FindeObjekt(namen[1].c_str()));
    }
    // Cancel must not write, so the pointer set beforehand has to survive.
    TKoerper* unberuehrt = a;
    onDialog("KOERPERWAHL", [](HWND h) { SendMessage(h, WM_COMMAND, IDCANCEL, 0); });
    app->ExecDialog(new TKoerperWahlDialog(rahmen, szene, &unberuehrt, 0));
    EXPECT_EQ(unberuehrt, a);
}

TEST_F(HierarchieTest, TheMenusReachBothDialogs) {
    // The flags are set inside the callbacks, so they stay false if a command opens no dialog.
    bool wahl = false, hierarchie = false;
    onDialog("KOERPERWAHL", [&](HWND h) {
        wahl = true;
        SendMessage(GetDlgItem(h, 101), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                    reinterpret_cast<LPARAM>("B"));
        SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    SendMessage(rahmen->HWindow, WM_COMMAND, CM_KOERPERWAHL, 0);
    // Lets waiting messages run before the result is checked.
    pump();
    EXPECT_TRUE(wahl);
    // The object chosen in the dialog ends up in the view's selection.
    EXPECT_TRUE(f->selektion->Enthaelt(b));
    onDialog("KOERPERHIERARCHIE", [&](HWND h) {
        hierarchie = true;
        SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    SendMessage(f->HWindow, WM_COMMAND, 101, 0);
    pump();
    EXPECT_TRUE(hierarchie);
}

} // namespace
