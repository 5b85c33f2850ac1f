// The scene window: picking, the rubber band, delete, the body clipboard, the object messages
// and the command states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "shell/speedbar.h"
#include "views/interact.h"
#include "views/views_test_fixture.h"

namespace {

using namespace views_test;
using platform::testing::MessageLog;
using platform::testing::onDialog;
using platform::testing::pump;

using SzenenTest = ViewsTest;

// Drives scene windows with messages, clicks and drags, and checks the selection, the scene, the
// menus and the painted pixels. The fixture supplies the pieces: neueSzene opens a first window,
// weiteresFenster another view of the same scene, quader adds a box and punkt turns a point in
// space into window coordinates. SendMessage returns after the command has run, whereas pump is
// needed for whatever was posted, such as the freeing of old handles, and comes before pixels are
// read. Answers to dialogs must be prepared before the command that opens them. The helper below
// takes the middle of a body's bounds for comparing positions.
TVektor mitte(TKoerper* k) {
    TVektor a, b;
    k->GetGrenzen(a, b);
    return 0.5 * (a + b);
}

TEST_F(SzenenTest, NewShowsTheSceneInAWindowAndEnablesAnotherOne) {
    TSzenenWindow* f = neueSzene();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->szene, rahmen->Szene);
    EXPECT_EQ(rahmen->Modus, MODUS_SZENE);
    // With one scene window open, the command for a further one must be enabled.
    EXPECT_FALSE(menuGrau(CM_CREATECHILD));
    char titel[256];
    GetWindowText(f->HWindow, titel, sizeof titel);
    EXPECT_STREQ(titel, "Welt / XY-Ansicht (Vorne)");
    TSzenenWindow* g = weiteresFenster();
    ASSERT_NE(g, nullptr);
    EXPECT_NE(g, f);
    // The second window is a view of the same scene object and not of a copy.
    EXPECT_EQ(g->szene, f->szene);
}

TEST_F(SzenenTest, AClickPicksTheLastInsertedBodyWithinTwoUnitsAtEveryZoom) {
    TSzenenWindow* f = neueSzene();
    TKoerper* a = quader(TVektor(-20, -20, -20), TVektor(20, 20, 20), "A");
    TKoerper* b = quader(TVektor(0, 0, -5), TVektor(30, 30, 5), "B");
    // The point (10, 10) lies inside both boxes, so the choice depends on the order of the bodies
    // alone, and B was added last.
    POINT p = punkt(f, TVektor(10, 10, 0));
    platform::testing::click(f->HWindow, p.x, p.y);
    EXPECT_EQ(f->selektion->Anzahl(), 1);
    EXPECT_EQ(f->selektion->Erster(), b);
    ASSERT_NE(f->markierungsRahmen, nullptr);
    // The first round keeps the starting zoom and the second applies command 116 twice. Positions
    // are computed again in each round, because the mapping to pixels changes with the zoom.
    for (int zoomSchritte : {0, 2}) {
        for (int i = 0; i < zoomSchritte; ++i)
            SendMessage(f->HWindow, WM_COMMAND, 116, 0);
        SendMessage(f->HWindow, WMU_URSPRUNG, 0, 0);
        pump();
        // Beside the left side of A, far from B.
        p = punkt(f, TVektor(-21.5, -10, 0));
        platform::testing::click(f->HWindow, p.x, p.y);
        EXPECT_EQ(f->selektion->Erster(), a) << f->zoom;
        // The left side of A is at -20, so this point is 2.5 units away and misses, while -21.5
        // above was 1.5 units away and hit. The reach is measured in scene units, hence the same
        // result at both zooms. A miss also clears the selection and its frame.
        p = punkt(f, TVektor(-22.5, -10, 0));
        platform::testing::click(f->HWindow, p.x, p.y);
        EXPECT_FALSE(f->selektion->HatSelektion()) << f->zoom;
        EXPECT_EQ(f->markierungsRahmen, nullptr);
    }
}

TEST_F(SzenenTest, TheRubberBandSelectsWholeBodiesAllInStandardAndOneInPivotMode) {
    TSzenenWindow* f = neueSzene();
    TKoerper* a = quader(TVektor(-60, -10, -10), TVektor(-40, 10, 10), "A");
    TKoerper* b = quader(TVektor(40, -10, -10), TVektor(60, 10, 10), "B");
    quader(TVektor(70, -10, -10), TVektor(90, 10, 10), "C"); // half inside
    auto zieh = [&] {
        // The band runs from x = -70 to 80. A ends at -40 and B at 60, so both lie wholly inside,
        // while C reaches from 70 to 90 and sticks out.
        POINT von = punkt(f, TVektor(-70, 30, 0)), bis = punkt(f, TVektor(80, -30, 0));
        platform::testing::drag(f->HWindow, von, bis);
    };
    zieh();
    EXPECT_EQ(f->selektion->Anzahl(), 2);
    EXPECT_TRUE(f->selektion->Enthaelt(a));
    EXPECT_TRUE(f->selektion->Enthaelt(b));
    EXPECT_FALSE(menuGrau(130));
    einstellungen->Markierungsweise = CM_MARKIERUNG_PIVOT;
    // The selection is emptied between the two drags, so the second count owes nothing to the
    // first. The delete command must grey with it.
    SendMessage(f->HWindow, WMU_AUSWAHL_LOESCHEN, 0, 0);
    EXPECT_TRUE(menuGrau(130));
    zieh();
    // The same band encloses the same two bodies, yet pivot mode keeps a single one.
    EXPECT_EQ(f->selektion->Anzahl(), 1);
}

TEST_F(SzenenTest, DeleteAnnouncesEveryBodyToAllViewsAndLeavesNoSelectionAnywhere) {
    TSzenenWindow* f = neueSzene();
    TKoerper* a = quader(TVektor(-60, -10, -10), TVektor(-40, 10, 10), "A");
    TKoerper* b = quader(TVektor(40, -10, -10), TVektor(60, 10, 10), "B");
    TSzenenWindow* g = weiteresFenster();
    SendMessage(g->HWindow, WMU_KOERPER_WAEHLEN, 0, reinterpret_cast<LPARAM>(a));
    SendMessage(f->HWindow, WMU_KOERPER_WAEHLEN, 0, reinterpret_cast<LPARAM>(a));
    SendMessage(f->HWindow, WMU_KOERPER_WAEHLEN, 0, reinterpret_cast<LPARAM>(b));
    // Opening g took the activation away from f, so f is made the active child again before its
    // command is sent.
    SendMessage(rahmen->ClientWnd->HWindow, WM_MDIACTIVATE, f->HWindow, 0);
    pump();
    ASSERT_EQ(rahmen->ActiveChild, f);
    beantworteMeldungen(IDOK);
    // Logging starts after the bodies were selected, so the counts below concern the delete
    // command alone.
    MessageLog log({f->HWindow, g->HWindow});
    SendMessage(f->HWindow, WM_COMMAND, 130, 0);
    pump();
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0], "Körper löschen?");
    auto zaehle = [&](HWND h, UINT m, TKoerper* k) {
        // The bodies are already gone when this runs, so k is compared as an address and not read.
        // WParam 0 picks the original announcement, since messages passed on to descendants carry
        // 1.
        return std::count_if(log.entries().begin(), log.entries().end(), [&](const auto& e) {
            return e.hwnd == h && e.message == m && e.lParam == reinterpret_cast<LPARAM>(k) &&
                   e.wParam == 0;
        });
    };
    for (TKoerper* k : {a, b}) {
        EXPECT_EQ(zaehle(f->HWindow, WMU_OBJEKT_VORHER, k), 1);
        EXPECT_EQ(zaehle(g->HWindow, WMU_OBJEKT_VORHER, k), 1);
        // The request to close mesh editors goes to the other views, so it is looked for at g and
        // not at f.
        EXPECT_EQ(zaehle(g->HWindow, WMU_NETZEDITOR_ZU, k), 1);
    }
    // Two bodies are deleted, but the other view is told to drop its selection once, before the
    // first of them goes.
    EXPECT_EQ(log.count(WMU_AUSWAHL_LOESCHEN, g->HWindow), 1);
    EXPECT_EQ(rahmen->Szene->koerper, nullptr);
    EXPECT_FALSE(f->selektion->HatSelektion());
    EXPECT_FALSE(g->selektion->HatSelektion());
    EXPECT_EQ(g->markierungsRahmen, nullptr);
    EXPECT_EQ(rahmen->Geaendert, 1);
    // Commands 265 and 266 depend on the frame, which disappears together with the selection.
    for (UINT c : {130u, 110u, 111u, 112u, 265u, 266u})
        EXPECT_TRUE(menuGrau(c)) << c;
}

TEST_F(SzenenTest, DeleteCutPasteAndHierarchyRefuseWhileAScriptWindowIsOpen) {
    TSzenenWindow* f = neueSzene();
    TKoerper* a = quader(TVektor(-10, -10, -10), TVektor(10, 10, 10), "A");
    SendMessage(f->HWindow, WMU_KOERPER_WAEHLEN, 0, reinterpret_cast<LPARAM>(a));
    // The clipboard is filled before scripting begins, so that the paste below is refused because
    // of the script window and not because there is nothing to paste.
    SendMessage(f->HWindow, WM_COMMAND, 266, 0); // copy works while scripting as well
    // Any non-null pointer will do, because IstScripting compares it with null and nothing more.
    offenesScriptfenster = rahmen;
    beantworteMeldungen(IDOK);
    // Answers are prepared although no dialog should open: if a command did go through, it would
    // complete and show up in the checks below.
    antworteEingabe("Kopie", true, true);
    for (WPARAM c : {130, 265, 267, 101})
        PostMessage(f->HWindow, WM_COMMAND, c, 0);
    pump();
    // The pointer is global, so it is cleared before the checks and does not reach into later
    // tests.
    offenesScriptfenster = nullptr;
    EXPECT_TRUE(meldungen.empty());
    EXPECT_EQ(rahmen->Szene->AnzahlKoerper(), 1);
    EXPECT_EQ(rahmen->Szene->koerper, a);
}

TEST_F(SzenenTest, ABodyAboutToBeReplacedLeavesTheSelectionFirst) {
    TSzenenWindow* f = neueSzene();
    TKoerper* a = quader(TVektor(-60, -10, -10), TVektor(-40, 10, 10), "A");
    TKoerper* b = quader(TVektor(40, -10, -10), TVektor(60, 10, 10), "B");
    SendMessage(f->HWindow, WMU_KOERPER_WAEHLEN, 0, reinterpret_cast<LPARAM>(a));
    SendMessage(f->HWindow, WMU_KOERPER_WAEHLEN, 0, reinterpret_cast<LPARAM>(b));
    // The message comes before b is removed, while its area can still be measured.
    SendMessage(f->HWindow, WMU_KOERPER_ERSETZEN, 0, reinterpret_cast<LPARAM>(b));
    EXPECT_EQ(f->selektion->Anzahl(), 1);
    EXPECT_FALSE(f->selektion->Enthaelt(b));
    ASSERT_NE(f->markierungsRahmen, nullptr);
    // The frame has shrunk to A, whose right side is at -40. With B still included it would reach
    // to 60.
    EXPECT_NEAR(f->markierungsRahmen->rahmenMax.a, -40, 1e-9);
    rahmen->Szene->EntferneKoerper(b);
    // b is gone by now, so this refresh of the selection works only if b had really left it.
    SendMessage(f->HWindow, WMU_OBJEKT_NACHHER, 0, reinterpret_cast<LPARAM>(a));
    SendMessage(f->HWindow, WMU_KOERPER_ERSETZEN, 0, reinterpret_cast<LPARAM>(a));
    // Taking the last body out of the selection removes the frame as well.
    EXPECT_EQ(f->markierungsRahmen, nullptr);
}

TEST(ZwischenablageTest, AtWalksFromTheCachedPositionAndStartsAgainAfterClear) {
    TZwischenablage ablage;
    TKoerper* k[5];
    for (auto*& p : k) {
        p = new TNetzKoerper;
        ablage.Add(p);
    }
    // Positions count from 1, so with five bodies 0 and 6 lie just outside and give null.
    EXPECT_EQ(ablage.At(0), nullptr);
    EXPECT_EQ(ablage.At(6), nullptr);
    EXPECT_EQ(ablage.At(5), k[4]);
    // Going from 5 down to 3 and then to 1 asks for positions before the cached one, which a
    // purely forward walk from there would miss.
    EXPECT_EQ(ablage.At(3), k[2]);
    EXPECT_EQ(ablage.zeigerIndex, 3u);
    EXPECT_EQ(ablage.At(1), k[0]);
    ablage.Clear();
    // The cached position must not outlive Clear, or this would return a body that has been
    // removed. The body added next has to be found at 1 again.
    EXPECT_EQ(ablage.At(1), nullptr);
    auto* neu = new TNetzKoerper;
    ablage.Add(neu);
    EXPECT_EQ(ablage.At(1), neu);
}

TEST_F(SzenenTest, PasteMovesTheCopiesToTheViewCentreAndAsksForEachName) {
    TSzenenWindow* f = neueSzene();
    for (int i = 0; i < 3; ++i) {
        // The centres lie at x = 0, 10 and 20, so their mean is 10.
        const double x = 10.0 * i;
        TKoerper* k = quader(TVektor(x - 2, -2, -2), TVektor(x + 2, 2, 2), "Q");
        SendMessage(f->HWindow, WMU_KOERPER_WAEHLEN, 0, reinterpret_cast<LPARAM>(k));
    }
    SendMessage(f->HWindow, WM_COMMAND, 266, 0);
    ASSERT_EQ(Zwischenablage().Anzahl(), 3u);
    std::vector<std::string> vorschlaege;
    // One handler serves the three name dialogs of the first paste. It records the proposed name
    // and accepts it unchanged.
    onDialog(
        "EINGABE1",
        [&](HWND d) {
            char t[256];
            GetDlgItemText(d, 111, t, sizeof t);
            vorschlaege.push_back(t);
            EndDialog(d, IDOK);
        },
        true);
    // The view centre is read before pasting, as it is the point the copies are moved to.
    const TVektor ziel = f->GetMitteRaum();
    SendMessage(f->HWindow, WM_COMMAND, 267, 0);
    ASSERT_EQ(vorschlaege.size(), 3u);
    EXPECT_EQ(vorschlaege[0], "Netzkörper 1");
    EXPECT_EQ(vorschlaege[1], "Netzkörper 2");
    EXPECT_EQ(vorschlaege[2], "Netzkörper 3");
    EXPECT_EQ(rahmen->Szene->AnzahlKoerper(), 6);
    // The clipboard holds the selection, most recently selected first: "Netzkörper 1" is the
    // copy of the body at x = 20.
    TKoerper* k = rahmen->Szene->FindeKoerper("Netzkörper 1");
    ASSERT_NE(k, nullptr);
    // The shift is the view centre minus 10, which puts the body from x = 20 ten units to the
    // right of the centre.
    EXPECT_NEAR(mitte(k).a, 20 + ziel.a - 10, 1e-9);
    EXPECT_NEAR(mitte(k).b, ziel.b, 1e-9);
    // Pasting again makes independent copies; a cancelled name drops that copy alone.
    platform::clearModalHandlers();
    // The answers are used in order, one for each copy. The second is a cancel, so two of three
    // copies arrive and six bodies become eight.
    antworteEingabe("Eins");
    antworteEingabe("", false);
    antworteEingabe("Drei");
    SendMessage(f->HWindow, WM_COMMAND, 267, 0);
    EXPECT_EQ(rahmen->Szene->AnzahlKoerper(), 8);
    EXPECT_NE(rahmen->Szene->FindeKoerper("Drei"), nullptr);
    EXPECT_EQ(Zwischenablage().Anzahl(), 3u);
}

// A body whose copy always fails.
class TSperrigerKoerper : public TNetzKoerper {
public:
    // Zero is the failure result that the cut and copy commands test for, and the target stays as
    // it was.
    int16_t CopyTo(TKoerper*) override { return 0; }
};

TEST_F(SzenenTest, CutMovesBodiesIntoTheClipboardAndKeepsOneWhoseCopyFailed) {
    TSzenenWindow* f = neueSzene();
    TKoerper* a = quader(TVektor(-60, -10, -10), TVektor(-40, 10, 10), "A");
    auto* s = new TSperrigerKoerper;
    s->SetName("S");
    rahmen->Szene->AddKoerper(s);
    TSzenenWindow* g = weiteresFenster();
    SendMessage(g->HWindow, WMU_KOERPER_WAEHLEN, 0, reinterpret_cast<LPARAM>(a));
    SendMessage(f->HWindow, WMU_KOERPER_WAEHLEN, 0, reinterpret_cast<LPARAM>(a));
    // s is selected last and therefore comes first in the selection. Its failed copy must not keep
    // A, which follows, from being cut.
    SendMessage(f->HWindow, WMU_KOERPER_WAEHLEN, 0, reinterpret_cast<LPARAM>(s));
    beantworteMeldungen(IDOK);
    SendMessage(f->HWindow, WM_COMMAND, 265, 0);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0], "Körper konnte nicht kopiert werden und bleibt in der Szene!");
    EXPECT_EQ(rahmen->Szene->AnzahlKoerper(), 1);
    EXPECT_EQ(rahmen->Szene->koerper, s);
    ASSERT_EQ(Zwischenablage().Anzahl(), 1u);
    EXPECT_STREQ(Zwischenablage().At(1)->name, "A");
    // The selection is dropped before the copying starts, so it is empty even though s stays in
    // the scene.
    EXPECT_FALSE(f->selektion->HatSelektion());
    EXPECT_FALSE(g->selektion->HatSelektion());
    EXPECT_EQ(rahmen->Geaendert, 1);
}

TEST_F(SzenenTest, ChangeMessagesInvalidateTheBodyAreaAndRedrawItThere) {
    TSzenenWindow* f = neueSzene();
    pump();
    const auto leer = platform::testing::capture(f->HWindow);
    TKoerper* a = quader(TVektor(-20, -20, -20), TVektor(20, 20, 20), "A");
    // The box was added without a repaint request, so this message is what makes the window draw
    // it.
    SendMessage(f->HWindow, WMU_OBJEKT_VORHER, 0, reinterpret_cast<LPARAM>(a));
    pump();
    const auto mitA = platform::testing::capture(f->HWindow);
    EXPECT_GT(platform::testing::differingPixels(leer, mitA), 100);
    // Lines of the box lie on its outline.
    POINT p = punkt(f, TVektor(-20, 0, 0));
    EXPECT_EQ(platform::testing::pixel(f->HWindow, p.x, p.y), RGB(0, 0, 0));
    a->Translate(200, 0, 0);
    // The box now reaches from x = 180 to 220, and that is the area invalidated here. Nothing is
    // checked yet about the old place.
    SendMessage(f->HWindow, WMU_OBJEKT_NACHHER, 0, reinterpret_cast<LPARAM>(a));
    pump();
    // The old area is not repainted by the change message alone: WM_USER+25 before the change.
    a->Translate(-200, 0, 0);
    // The first message invalidates the old place while the box is still there, the second the new
    // place after the move.
    SendMessage(f->HWindow, WMU_OBJEKT_VORHER, 0, reinterpret_cast<LPARAM>(a));
    a->Translate(200, 0, 0);
    SendMessage(f->HWindow, WMU_OBJEKT_NACHHER, 0, reinterpret_cast<LPARAM>(a));
    pump();
    // The left side of the box was drawn here in black. White shows that the background has been
    // restored.
    EXPECT_EQ(platform::testing::pixel(f->HWindow, p.x, p.y), RGB(255, 255, 255));
}

} // namespace

namespace {

// A light handle that asks its window to rebuild the handles from its own command.
class TProbeLicht : public TInteract {
public:
    // Counting living handles in a static shows whether old ones were freed without looking into
    // them.
    explicit TProbeLicht(TKooWindow* v) : TInteract(v) { ++lebend; }
    ~TProbeLicht() override { --lebend; }
    void Befehl(int16_t) override {
        // The message is sent, so the window has rebuilt its handles before this returns, while
        // this handle's own method is still running.
        SendMessage(kooWin->HWindow, WMU_LICHTER_NEU, 0, 0);
        nochDa = lebend; // this handle is still alive here
    }
    static int lebend;
    static int nochDa;
};
int TProbeLicht::lebend = 0;
int TProbeLicht::nochDa = 0;

TEST_F(SzenenTest, LightHandlesRebuiltFromTheirOwnCommandAreFreedAfterIt) {
    // The factory must be set before the window is opened, since the handles are built while the
    // window is set up.
    lichtInteraktorFabrik = [](TSzene*, TLichtquelle*, TKooWindow* v) -> TInteract* {
        return new TProbeLicht(v);
    };
    TSzenenWindow* f = neueSzene();
    const int lichter = rahmen->Szene->AnzahlLichter();
    ASSERT_GE(lichter, 1);
    ASSERT_EQ(static_cast<int>(f->lichtInteraktoren.size()), lichter);
    TInteract* alt = f->lichtInteraktoren[0];
    interaktorBefehl(alt, 166);
    // During the command the old and the new handles exist together: three lights would give six.
    EXPECT_EQ(TProbeLicht::nochDa, 2 * lichter);
    // The old handles are freed by a posted message, so the count falls back to one per light once
    // the queue has been emptied.
    pump();
    EXPECT_EQ(TProbeLicht::lebend, lichter);
    lichtInteraktorFabrik = nullptr;
}

TEST_F(SzenenTest, DoubleClickOpensTheMeshEditorAndBooleanGetsTwoBodiesOrNone) {
    // The vectors are static because the services are plain function pointers, and a lambda with
    // captures does not convert to one. They are cleared as they outlive a single run.
    static std::vector<TKoerper*> editiert, boolesch;
    editiert.clear();
    boolesch.clear();
    netzEditorOeffnen = [](TWindowsObject*, TSzene*, TKoerper* k) -> TWindowsObject* {
        editiert.push_back(k);
        // Null is a permitted result: the body is recorded and the command goes on without making
        // a window.
        return nullptr;
    };
    boolDialogAusfuehren = [](TWindowsObject*, TSzene*, TKoerper* a, TKoerper* b) {
        boolesch.push_back(a);
        boolesch.push_back(b);
        return 1;
    };
    TSzenenWindow* f = neueSzene();
    TKoerper* a = quader(TVektor(-60, -10, -10), TVektor(-40, 10, 10), "A");
    TKoerper* b = quader(TVektor(40, -10, -10), TVektor(60, 10, 10), "B");
    POINT p = punkt(f, TVektor(-50, 0, 0));
    // The pivot mark lies at the centre: click beside it.
    p.y += 8;
    platform::testing::doubleClick(f->HWindow, p.x, p.y);
    pump();
    ASSERT_EQ(editiert.size(), 1u);
    EXPECT_EQ(editiert[0], a);
    // The edit command drops the selection before it opens the editors.
    EXPECT_FALSE(f->selektion->HatSelektion());
    SendMessage(f->HWindow, WMU_KOERPER_WAEHLEN, 0, reinterpret_cast<LPARAM>(a));
    // One selected body is not enough for a pair, so the dialog is called with two nulls. The
    // second call below has both bodies, which makes four entries in total.
    SendMessage(f->HWindow, WM_COMMAND, 192, 0);
    SendMessage(f->HWindow, WMU_KOERPER_WAEHLEN, 0, reinterpret_cast<LPARAM>(b));
    SendMessage(f->HWindow, WM_COMMAND, 192, 0);
    ASSERT_EQ(boolesch.size(), 4u);
    EXPECT_EQ(boolesch[0], nullptr);
    EXPECT_EQ(boolesch[1], nullptr);
    EXPECT_EQ(boolesch[2], b); // the most recently selected first
    EXPECT_EQ(boolesch[3], a);
    // A change of the marking mode drops the frame and the selection.
    SendMessage(f->HWindow, WMU_MARKIERUNG_GEAENDERT, 0, 0);
    EXPECT_FALSE(f->selektion->HatSelektion());
    EXPECT_EQ(f->markierungsRahmen, nullptr);
}

TEST_F(SzenenTest, HierarchyAndBooleanAreOfferedOnlyWithTheirDialogs) {
    koerperHierarchieDialog = nullptr;
    boolDialogAusfuehren = nullptr;
    TSzenenWindow* f = neueSzene();
    // Neither command depends on the selection, so both must be grey as soon as the window has
    // sent its states.
    for (UINT c : {101u, 192u})
        EXPECT_TRUE(menuGrau(c)) << c;
    koerperHierarchieDialog = [](TWindowsObject*, TSzene*) { return 1; };
    boolDialogAusfuehren = [](TWindowsObject*, TSzene*, TKoerper*, TKoerper*) { return 1; };
    weiteresFenster();
    // Installing the dialogs changes no menu by itself. This message makes the window send its
    // command states again, although nothing was selected.
    SendMessage(f->HWindow, WMU_AUSWAHL_LOESCHEN, 0, 0);
    for (UINT c : {101u, 192u})
        EXPECT_FALSE(menuGrau(c)) << c;
}

} // namespace
