// The light sources dialog: the default light, switching, adding, deleting (the handles
// rebuilt before the light goes), the checks before storing, colours and Cancel.
#include <gtest/gtest.h>

#include "dialogs/farbwahl.h"
#include "dialogs/wert_regler.h"
#include "model/lichtquelle.h"
#include "views/licht_interaktor.h"
#include "views/lichtquellen_dialog.h"
#include "views/views_test_fixture.h"

namespace {

using namespace views_test;
using platform::testing::onDialog;
using platform::testing::pump;

// Handlers passed to fuehreAus run while the modal dialog is open. SendMessage acts at once, but
// posted messages are handled only in pump(), so the tests pump before reading fields that a
// posted message refreshes.
class LichtDialogTest : public SzenenFensterTest {
protected:
    // Runs the dialog with the handler and returns its result.
    int fuehreAus(std::function<void(TLichtquellenDialog*, HWND)> handler,
                  TLichtquelle* gegeben = nullptr) {
        // The handler is registered before ExecDialog, which returns only when the dialog has
        // closed. The handler must therefore end the dialog itself with IDOK or IDCANCEL.
        auto* d = new TLichtquellenDialog(rahmen, szene, gegeben);
        onDialog("LICHTQUELLEN", [d, handler](HWND h) { handler(d, h); });
        return app->ExecDialog(d);
    }
    // The light goes to the end of the scene's list. The view is not told, so a test that looks at
    // the handles sends WMU_LICHTER_NEU afterwards.
    TLichtquelle* neuesLicht(const char* name, double x) {
        auto* l = new TLichtquelle;
        l->SetName(name);
        l->SetLichtposition(x, 0, 0);
        szene->AddLicht(l);
        return l;
    }
    // Setting the slider alone does not switch the light; the posted WM_WERTREGLER does, once
    // pump() has delivered it. Numbers start at 1.
    static void waehle(TLichtquellenDialog* d, int nummer) {
        d->regler->SetWert(nummer);
        PostMessage(d->HWindow, WM_WERTREGLER, 0, 0);
        pump();
    }
    // The command goes straight to the dialog, so it arrives even if the button is disabled, and
    // it is handled before this returns.
    static void knopf(HWND d, int id) {
        SendMessage(d, WM_COMMAND, static_cast<WPARAM>(id),
                    MAKELONG(GetDlgItem(d, id), BN_CLICKED));
    }
    static std::string text(HWND d, int id) {
        char t[256] = "";
        GetDlgItemText(d, id, t, sizeof t);
        return t;
    }
};

TEST_F(LichtDialogTest, ASceneWithoutLightsGetsOneAndOkStoresTheFields) {
    // A mesh body read into the light list is no light source.
    auto* fremd = new TNetzKoerper;
    fremd->SetName("Kiste");
    // The old light is taken out of the list and the handles are rebuilt before it is deleted, so
    // no handle is left pointing at it.
    TKoerper* alt = szene->lichter;
    szene->lichter = nullptr;
    SendMessage(f->HWindow, WMU_LICHTER_NEU, 0, 0);
    delete alt;
    szene->AddLicht(fremd);
    const int r = fuehreAus([](TLichtquellenDialog* d, HWND h) {
        EXPECT_EQ(d->AnzahlLichter(), 1);
        EXPECT_EQ(text(h, 131), "Lichtquelle 1");
        EXPECT_EQ(text(h, 108), "90.00");
        // The list holds two entries here, but the slider counts light sources only, so its
        // maximum is 1.
        EXPECT_EQ(d->regler->Maximum, 1);
        // Leading blanks and the trailing letter are tolerated: the field is expected to store
        // 12.5.
        SetDlgItemText(h, 108, "  12.5x");
        SetDlgItemText(h, 131, "Sonne");
        // The colour control works in whole percent, so 50, 33 and 100 come back as 0.5, 0.33 and
        // 1.0 below.
        d->farbe->SetFarbe(50, 33, 100);
        SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(r, IDOK);
    TLichtquelle* l = nullptr;
    // The mesh body stays at the head of the list, so the new light has to be found by its type.
    for (TKoerper* k = szene->lichter; k; k = k->Naechster())
        if (k->GetTyp() == kTypLicht) l = static_cast<TLichtquelle*>(k);
    ASSERT_NE(l, nullptr);
    EXPECT_STREQ(l->GetName(), "Sonne");
    EXPECT_DOUBLE_EQ(l->GetLichtposition().a, 12.5);
    EXPECT_DOUBLE_EQ(l->farbe.a, 0.5);
    EXPECT_DOUBLE_EQ(l->farbe.b, 0.33);
    EXPECT_DOUBLE_EQ(l->farbe.c, 1.0);
    EXPECT_EQ(szene->lichter, fremd);
}

TEST_F(LichtDialogTest, ColoursRoundTripWithoutDrift) {
    auto* l = static_cast<TLichtquelle*>(szene->lichter);
    l->farbe = TVektor(0.5, 0.333, 0.0);
    // The first round shows 0.333 as 33 percent and stores 0.33. The next two start from 0.33 and
    // must show 33 again; a conversion that lost a step on each pass would fail there.
    for (int runde = 0; runde < 3; ++runde)
        fuehreAus([](TLichtquellenDialog* d, HWND h) {
            int r, g, b;
            d->farbe->GetFarbe(r, g, b);
            EXPECT_EQ(r, 50);
            EXPECT_EQ(g, 33);
            EXPECT_EQ(b, 0);
            SendMessage(h, WM_COMMAND, IDOK, 0);
        });
    EXPECT_DOUBLE_EQ(l->farbe.a, 0.5);
    EXPECT_DOUBLE_EQ(l->farbe.b, 0.33);
    EXPECT_DOUBLE_EQ(l->farbe.c, 0.0);
}

TEST_F(LichtDialogTest, DeletingRebuildsTheHandlesFirstAndAddingNamesUniquely) {
    neuesLicht("Lichtquelle 2", 10);
    neuesLicht("Lichtquelle 3", 20);
    SendMessage(f->HWindow, WMU_LICHTER_NEU, 0, 0);
    TKoerper* erstes = szene->lichter;
    // Starts as true so that the test also fails if the handler never runs.
    bool handleAufGeloeschtem = true;
    fuehreAus([&](TLichtquellenDialog* d, HWND h) {
        EXPECT_EQ(text(h, 131), "Lichtquelle 3"); // the last light first
        waehle(d, 1);
        EXPECT_EQ(text(h, 131), "Lichtquelle 1");
        knopf(h, 103);
        handleAufGeloeschtem = false;
        // Checked before pump(), because the handles must already be rebuilt when the delete
        // command returns. The deleted light is compared by address only and not read.
        for (TInteract* i : f->lichtInteraktoren)
            if (static_cast<TLichtInteractor*>(i)->GetLicht() == erstes)
                handleAufGeloeschtem = true;
        EXPECT_EQ(f->lichtInteraktoren.size(), 2u);
        pump();
        EXPECT_EQ(text(h, 131), "Lichtquelle 2");
        // The slider stays on 1, which now means the former second light, and its maximum drops
        // from 3 to 2.
        EXPECT_EQ(d->regler->GetWert(), 1);
        EXPECT_EQ(d->regler->Maximum, 2);
        knopf(h, 102);
        pump();
        // The deletion freed the name "Lichtquelle 1", so the new light takes it although it
        // stands third in the list.
        EXPECT_EQ(text(h, 131), "Lichtquelle 1");
        EXPECT_EQ(d->regler->GetWert(), 3);
        SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_FALSE(handleAufGeloeschtem);
    EXPECT_EQ(szene->AnzahlLichter(), 3);
    EXPECT_STREQ(szene->lichter->GetName(), "Lichtquelle 2");

    // A single light cannot be deleted.
    while (szene->lichter->Naechster()) {
        // Unlinks the entry behind the head until the head is alone. That entry has a predecessor
        // in any case, but its successor may be null.
        TKoerper* k = szene->lichter->Naechster();
        k->vorgaenger->nachfolger = k->nachfolger;
        if (k->nachfolger) k->nachfolger->vorgaenger = k->vorgaenger;
        delete k;
    }
    SendMessage(f->HWindow, WMU_LICHTER_NEU, 0, 0);
    fuehreAus([](TLichtquellenDialog*, HWND h) {
        knopf(h, 103);
        pump();
        SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(szene->AnzahlLichter(), 1);
}

// Each case edits one field of the second light, tries to switch to the first and then presses OK.
// The name "Lichtquelle" is accepted although other names begin with it, so whole names are
// compared.
TEST_F(LichtDialogTest, BadFieldsKeepTheDialogOnTheLightAndNamesAreCheckedAgainstEveryObject) {
    neuesLicht("Lichtquelle 2", 10);
    quader(TVektor(0, 0, 0), TVektor(1, 1, 1), "Kiste");
    struct Fall {
        int feld;
        const char* text;
        const char* meldung; // the notice shown; "" the input-error dialog
        bool angenommen;
    } const faelle[] = {
        {109, "abc", "", false},
        {110, "", "", false},
        {131, "", "Leere Eingabe!", false},
        {131, "Lichtquelle 1", "Bezeichnung existiert bereits!", false},
        {131, "Kiste", "Bezeichnung existiert bereits!", false},
        {131, "Kamera", "Bezeichnung existiert bereits!", false},
        {131, "Lichtquelle", "", true},
        {108, " -3.25", "", true},
    };
    for (const Fall& fall : faelle) {
        meldungen.clear();
        bool eingabeFehler = false;
        const char* vorher = szene->lichter->Naechster()->GetName();
        // A copy of the text, since the pointer from GetName need not survive a rename in the
        // dialog.
        std::string alterName = vorher;
        beantworteMeldungen(IDOK);
        // Only some cases bring up this dialog. A handler that was not used is removed by
        // clearModalHandlers below, so it cannot answer in the next case.
        onDialog(
            "EINGABEFEHLER1",
            [&](HWND m) {
                eingabeFehler = true;
                EndDialog(m, IDOK);
            },
            true);
        const int r = fuehreAus([&](TLichtquellenDialog* d, HWND h) {
            SetDlgItemText(h, fall.feld, fall.text);
            // Switching to the other light stores first; a refusal springs the slider back.
            waehle(d, 1);
            EXPECT_EQ(d->regler->GetWert(), fall.angenommen ? 1 : 2) << fall.text;
            waehle(d, 2);
            // A refused field blocks OK as well, so the dialog is still open and needs Cancel to
            // end. An accepted one has closed by now.
            SendMessage(h, WM_COMMAND, IDOK, 0);
            if (!fall.angenommen) SendMessage(h, WM_COMMAND, IDCANCEL, 0);
        });
        platform::clearModalHandlers();
        EXPECT_EQ(r, fall.angenommen ? IDOK : IDCANCEL) << fall.text;
        if (fall.meldung[0]) {
            ASSERT_FALSE(meldungen.empty()) << fall.text;
            // The switch and OK may both report the same refusal, so only the first notice is
            // compared.
            EXPECT_EQ(meldungen[0], fall.meldung);
        } else {
            EXPECT_EQ(eingabeFehler, !fall.angenommen) << fall.text;
        }
        if (!fall.angenommen) {
            EXPECT_EQ(std::string(szene->lichter->Naechster()->GetName()), alterName);
        }
        // An accepted name stays in the scene; the next case needs the second light under its
        // usual name again.
        szene->lichter->Naechster()->SetName("Lichtquelle 2");
    }
}

// Edits the second light, deletes the first and adds a third before cancelling. The pointer
// comparisons require the same light objects in their old order, not equal copies.
TEST_F(LichtDialogTest, CancelPutsBackDeletedLightsRemovesAddedOnesAndRestoresFields) {
    TLichtquelle* zweites = neuesLicht("Lichtquelle 2", 10);
    TKoerper* erstes = szene->lichter;
    const TVektor p = zweites->GetLichtposition();
    fuehreAus([&](TLichtquellenDialog* d, HWND h) {
        SetDlgItemText(h, 108, "77");
        SetDlgItemText(h, 131, "Anders");
        waehle(d, 1); // stores into the second light
        knopf(h, 103);
        pump();
        knopf(h, 102);
        pump();
        SendMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(szene->lichter, erstes);
    EXPECT_EQ(szene->lichter->Naechster(), zweites);
    EXPECT_EQ(zweites->Naechster(), nullptr);
    EXPECT_STREQ(zweites->GetName(), "Lichtquelle 2");
    EXPECT_DOUBLE_EQ(zweites->GetLichtposition().a, p.a);
}

// Opening the dialog from a handle fixes it to that handle's light, so adding and deleting are
// disabled and the second light must keep its name.
TEST_F(LichtDialogTest, FromTheHandlesOnlyThatLightIsEditedAndTheHandlesAreRebuilt) {
    TLichtquelle* zweites = neuesLicht("Lichtquelle 2", 10);
    SendMessage(f->HWindow, WMU_LICHTER_NEU, 0, 0);
    ASSERT_EQ(f->lichtInteraktoren.size(), 2u);
    TInteract* alt = f->lichtInteraktoren[0];
    // Both start as true so that the checks fail if the dialog never opens.
    bool neuFrei = true, loeschenFrei = true;
    onDialog("LICHTQUELLEN", [&](HWND h) {
        EXPECT_EQ(text(h, 131), "Lichtquelle 1");
        neuFrei = IsWindowEnabled(GetDlgItem(h, 102));
        loeschenFrei = IsWindowEnabled(GetDlgItem(h, 103));
        SetDlgItemText(h, 131, "Spot");
        SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    // The handles are rebuilt as a result of this command, so alt is not used again afterwards.
    alt->Befehl(256);
    pump();
    EXPECT_FALSE(neuFrei);
    EXPECT_FALSE(loeschenFrei);
    EXPECT_STREQ(szene->lichter->GetName(), "Spot");
    EXPECT_STREQ(zweites->GetName(), "Lichtquelle 2");
    ASSERT_EQ(f->lichtInteraktoren.size(), 2u);
    EXPECT_EQ(rahmen->Geaendert, 1);
}

TEST_F(LichtDialogTest, TheFrameMenuOpensTheDialog) {
    bool offen = false;
    // Registered before the menu command is sent, since the dialog opens and closes inside that
    // SendMessage.
    onDialog("LICHTQUELLEN", [&](HWND h) {
        offen = true;
        SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    SendMessage(rahmen->HWindow, WM_COMMAND, CM_LICHTQUELLEN, 0);
    EXPECT_TRUE(offen);
    EXPECT_FALSE(menuGrau(CM_LICHTQUELLEN));
}

} // namespace
