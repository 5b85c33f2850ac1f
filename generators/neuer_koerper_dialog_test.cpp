// The new-body dialog: every kind into a scene with the name question, the value checks, the
// kinds' own dialogs, placement at the position, and the frame's hook.
#include "generators/neuer_koerper_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "generators/dienste.h"
#include "generators/generator_test_fixture.h"
#include "generators/labyrinth.h"
#include "shell/botschaften.h"
#include "shell/haupt_window.h"

namespace {

using namespace generators_test;
using platform::testing::onDialog;
using platform::testing::pump;

// The scene lives as long as one test, so bodies made by earlier Erzeuge calls stay in it and
// influence the numbers offered to later ones. Each call scripts the modal dialogs beforehand and
// then runs the new-body dialog, which blocks until its handlers have closed it.
class NeuerKoerperTest : public GeneratorDialogTest {
protected:
    // Runs the dialog: picks the kind, lets `werte` fill or check fields, presses Ok; the name
    // question is answered with `antwort` ("" accepts the offered name, "\x1b" cancels).
    TKoerper* Erzeuge(int art, const std::function<void(HWND)>& werte = {},
                      const std::string& antwort = "") {
        // Cleared so that a run without a name question leaves an empty string and not the name
        // offered in the run before.
        angeboten.clear();
        onDialog("NEUERKOERPER", [&, art](HWND d) {
            // Kind 0 presses no radio button, so Ok meets a dialog without a choice.
            if (art) clickButton(d, art);
            // The click has to be worked off before werte touches the fields, because a change of
            // kind overwrites what they hold.
            pump();
            if (werte) werte(d);
            clickButton(d, IDOK);
        });
        // The name question does not come in each run: without a kind, or after a cancelled dialog
        // of the kind itself, it stays away. The handler is therefore removed by its number below.
        // It refers to locals of this call and must not outlive it.
        int eingabe = onDialog("EINGABE1", [&](HWND e) {
            angeboten = itemText(e, 111);
            if (antwort == "\x1b") {
                clickButton(e, IDCANCEL);
                return;
            }
            if (!antwort.empty()) SetDlgItemText(e, 111, antwort.c_str());
            clickButton(e, IDOK);
        });
        // A pointer that is neither null nor a real body. A test that expects null thereby proves
        // that the dialog wrote the null itself; starting from null, an untouched result would
        // look the same. It must never be dereferenced.
        TKoerper* k = reinterpret_cast<TKoerper*>(1);
        // Three different coordinates, so that swapped axes show up when the centre is compared.
        app->ExecDialog(new TNeuerKoerperDialog(nullptr, &szene, &k, 10, 20, 30));
        platform::removeModalHandler(eingabe);
        return k;
    }

    static void setze(HWND d, int id, const char* text) { SetDlgItemText(d, id, text); }

    TSzene szene;
    std::string angeboten;
};

// Sums the triangles over the body's whole mesh list. The cast is unchecked: k has to be a mesh
// body and not null, which is why the callers assert the pointer first.
int Dreiecke(TKoerper* k) {
    int n = 0;
    for (TNetz* netz = static_cast<TNetzKoerper*>(k)->netze; netz; netz = netz->Naechstes())
        n += netz->AnzahlDreiecke();
    return n;
}

// Builds the kinds one after the other into the same scene. Each is offered number 1 although
// other bodies are already there, so the number is counted per name and not per scene.
TEST_F(NeuerKoerperTest, EachParameterKindIsBuiltNamedInsertedAndPlaced) {
    struct Fall {
        int art;
        const char* name;
        int dreiecke;
    };
    // The counts hold for the dialog's default values, as no field is filled in here; for kinds
    // with step counts a changed default changes the number. The fixed solids follow from their
    // faces: 6 sides of a box at 2 triangles give 12, while 60 triangles over the dodecahedron's
    // 12 faces are 5 per face.
    const Fall faelle[] = {
        {102, "Tetraeder 1", 4},   {103, "Quader 1", 12},     {104, "Oktaeder 1", 8},
        {105, "Dodekaeder 1", 60}, {106, "Ikosaeder 1", 20},  {107, "Kegel 1", 20},
        {108, "Kugel 1", 200},     {109, "Zylinder 1", 48},   {110, "Torus 1", 576},
        {111, "Pyramide 1", 8},    {112, "Schnecke 1", 1400},
    };
    for (const Fall& f : faelle) {
        TKoerper* k = Erzeuge(f.art);
        ASSERT_TRUE(k) << f.name;
        EXPECT_EQ(angeboten, f.name);
        EXPECT_STREQ(k->GetName(), f.name);
        EXPECT_EQ(szene.koerper, k) << f.name; // at the front of the list
        EXPECT_EQ(Dreiecke(k), f.dreiecke) << f.name;
        TVektor c = k->GetMitte();
        EXPECT_NEAR(c.a, 10, 1e-9) << f.name;
        EXPECT_NEAR(c.b, 20, 1e-9) << f.name;
        EXPECT_NEAR(c.c, 30, 1e-9) << f.name;
    }
    // One body from each of the eleven rows; nothing is taken out between them.
    EXPECT_EQ(szene.AnzahlKoerper(), 11);
    // The next tetrahedron is offered with the next number.
    ASSERT_TRUE(Erzeuge(102));
    // "Tetraeder 1" from the first row is still in the scene, so 2 is the first free number.
    EXPECT_EQ(angeboten, "Tetraeder 2");
}

// Walks through several kinds in a single run of the dialog. Texts that are compared after it has
// closed are copied out first, because the controls no longer exist by then.
TEST_F(NeuerKoerperTest, FieldsFollowTheKindAndSwitchingDiscardsTypedValues) {
    std::string text1, text2, titel1, titel3, titel4, schritte;
    // Starts as true, the opposite of the expected value, so that a handler that never ran fails
    // the test.
    bool edit2An = true;
    onDialog("NEUERKOERPER", [&](HWND d) {
        // State before any choice: the value field shows dashes and is locked, while the step
        // field already holds a number.
        EXPECT_EQ(itemText(d, 182), " ---");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 182)));
        EXPECT_EQ(itemText(d, 141), "3");
        clickButton(d, 102);
        pump();
        EXPECT_EQ(itemText(d, 182), "100.0");
        EXPECT_EQ(itemText(d, 181), "Höhe");
        // 77 is the default of neither kind. The 50.0 read after switching to the sphere shows
        // that the typed value was replaced and not carried over.
        setze(d, 182, "77");
        clickButton(d, 108);
        pump();
        text1 = itemText(d, 182);
        titel1 = itemText(d, 181);
        edit2An = IsWindowEnabled(GetDlgItem(d, 186)) != FALSE;
        schritte = itemText(d, 141);
        clickButton(d, 110);
        pump();
        titel3 = itemText(d, 145);
        titel4 = itemText(d, 155);
        text2 = itemText(d, 186);
        clickButton(d, 107);
        pump();
        // The cone comes straight after the torus, which had a second step count. The dash and the
        // locked field therefore show that the switch takes back what the previous kind had
        // enabled.
        EXPECT_EQ(itemText(d, 155), "-");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 151)));
        clickButton(d, IDCANCEL);
    });
    TKoerper* k = nullptr;
    app->ExecDialog(new TNeuerKoerperDialog(nullptr, &szene, &k, 0, 0, 0));
    EXPECT_EQ(text1, "50.0");
    EXPECT_EQ(titel1, "Radius");
    EXPECT_FALSE(edit2An);
    EXPECT_EQ(schritte, "10");
    EXPECT_EQ(titel3, "Schrittweite 1");
    EXPECT_EQ(titel4, "Schrittweite 2");
    EXPECT_EQ(text2, "20.0");
    EXPECT_EQ(k, nullptr);
}

// Each row opens a fresh dialog, so no typed value leaks from one case into the next.
TEST_F(NeuerKoerperTest, ValueChecksShowTheirMessageAndKeepTheDialogOpen) {
    struct Fall {
        int art;
        const char* e1;
        const char* e2;
        int meldung; // 0: accepted
    };
    // The rows sit at the edges of the ranges. 1000.0 passes and 1000.01 does not; 0.0 and even
    // 0.000001 count as too small. Kind 112 has its own range, with 0.5 and 5.0 accepted and 5.1
    // refused by its own message. For kind 105 the second value may be negative: beside 100, -99.9
    // passes and -100 fails. An empty field and letters give the same message, 1484.
    const Fall faelle[] = {
        {102, "1000.0", nullptr, 0}, {102, "1000.01", nullptr, 1139},
        {103, "0.0", nullptr, 1139}, {104, "0.000001", nullptr, 1139},
        {106, "", nullptr, 1484},    {106, "abc", nullptr, 1484},
        {112, "0.5", nullptr, 0},    {112, "5.0", nullptr, 0},
        {112, "5.1", nullptr, 1141}, {105, "100", "-99.9", 0},
        {105, "100", "1000", 0},     {105, "100", "-100", 1495},
        {109, "100", "0", 1139},     {111, "100", "", 1484},
        {110, "60", "1000.5", 1139},
    };
    for (const Fall& f : faelle) {
        std::string titel, text;
        bool offen = false;
        if (f.meldung) merkeMeldung(titel, text);
        // Only accepted rows get as far as the name question; for the others this handler stays
        // unused and is removed after the run.
        int eingabe = onDialog("EINGABE1", [](HWND e) { clickButton(e, IDOK); });
        onDialog("NEUERKOERPER", [&](HWND d) {
            clickButton(d, f.art);
            pump();
            setze(d, 182, f.e1);
            if (f.e2) setze(d, 186, f.e2);
            clickButton(d, IDOK);
            pump();
            offen = IsWindow(d) && IsWindowVisible(d);
            if (f.meldung) {
                // The typed values stay.
                EXPECT_EQ(itemText(d, 182), f.e1);
                // After a refusal the dialog is still running modally. Without this cancel
                // ExecDialog would not return.
                clickButton(d, IDCANCEL);
            }
        });
        TKoerper* k = nullptr;
        app->ExecDialog(new TNeuerKoerperDialog(nullptr, &szene, &k, 0, 0, 0));
        platform::removeModalHandler(eingabe);
        if (f.meldung) {
            // Compared with the string resource of the expected number, so the test pins down
            // which message came and does not depend on its wording.
            EXPECT_EQ(text, resourceString(static_cast<UINT>(f.meldung))) << f.art << " " << f.e1;
            EXPECT_EQ(titel, "Fehler");
            EXPECT_EQ(k, nullptr);
        } else {
            EXPECT_TRUE(k) << f.art << " " << f.e1 << " " << (f.e2 ? f.e2 : "");
        }
    }
}

// Two ways to end without a body: Ok with no kind chosen, and a cancelled name question. In the
// second case the offered name proves that the question was reached, and the count that the body
// did not stay in the scene.
TEST_F(NeuerKoerperTest, NoKindOrARefusedNameCreatesNothing) {
    EXPECT_EQ(Erzeuge(0), nullptr);
    EXPECT_EQ(szene.AnzahlKoerper(), 0);
    EXPECT_EQ(Erzeuge(103, {}, "\x1b"), nullptr);
    EXPECT_EQ(angeboten, "Quader 1");
    EXPECT_EQ(szene.AnzahlKoerper(), 0);
}

// Names of lights and of the camera count as taken too, not just those of bodies. A refused name
// leads to a message and then to the question again, until an acceptable one is entered.
TEST_F(NeuerKoerperTest, TheNameQuestionRefusesNamesInUseAndEmptyNames) {
    szene.AddLicht(new TLichtquelle());
    szene.lichter->SetName("Lampe");
    szene.kamera.SetName("Auge");
    std::vector<std::string> meldungen;
    int antworten = 0;
    // The final true keeps the handler for repeated use, since the box appears three times in one
    // run. Both lasting handlers refer to locals and are cleared as soon as the dialog is through.
    onDialog(
        "MELDUNG1",
        [&](HWND m) {
            meldungen.push_back(itemText(m, 101));
            clickButton(m, IDOK);
        },
        true);
    onDialog("NEUERKOERPER", [&](HWND d) {
        clickButton(d, 102);
        pump();
        clickButton(d, IDOK);
    });
    // One answer per question, in order: the light's name and the camera's name both give 1488,
    // the empty name gives 1486, and "Spitze" is accepted. That makes four questions and three
    // messages.
    const char* folge[] = {"Lampe", "Auge", "", "Spitze"};
    onDialog(
        "EINGABE1",
        [&](HWND e) {
            SetDlgItemText(e, 111, folge[antworten++]);
            clickButton(e, IDOK);
        },
        true);
    TKoerper* k = nullptr;
    app->ExecDialog(new TNeuerKoerperDialog(nullptr, &szene, &k, 0, 0, 0));
    platform::clearModalHandlers();
    ASSERT_TRUE(k);
    EXPECT_STREQ(k->GetName(), "Spitze");
    ASSERT_EQ(meldungen.size(), 3u);
    EXPECT_EQ(meldungen[0], resourceString(1488));
    EXPECT_EQ(meldungen[1], resourceString(1488));
    EXPECT_EQ(meldungen[2], resourceString(1486));
}

// For these kinds Ok opens a second dialog inside the first. Accepting it leads on to naming and
// placing as with the simple kinds; cancelling it has to yield null and leave the scene as it was.
TEST_F(NeuerKoerperTest, KindsWithTheirOwnDialogs) {
    // Function body through its dialog's defaults.
    onDialog("FUNKTIONSKOERPER3D", [](HWND f) { clickButton(f, IDOK); });
    TKoerper* k = Erzeuge(113);
    ASSERT_TRUE(k);
    EXPECT_STREQ(k->GetName(), "Funktionskörper 1");
    EXPECT_EQ(Dreiecke(k), 800);
    EXPECT_NEAR(k->GetMitte().b, 20, 1e-9);
    onDialog("FUNKTIONSKOERPER3D", [](HWND f) { clickButton(f, IDCANCEL); });
    EXPECT_EQ(Erzeuge(113), nullptr);

    // Mountain with the defaults.
    onDialog("GEBIRGSKOERPER", [](HWND g) { clickButton(g, IDOK); });
    k = Erzeuge(117);
    ASSERT_TRUE(k);
    EXPECT_STREQ(k->GetName(), "Gebirge 1");
    EXPECT_EQ(Dreiecke(k), 2048);
    onDialog("GEBIRGSKOERPER", [](HWND g) { clickButton(g, IDCANCEL); });
    EXPECT_EQ(Erzeuge(117), nullptr);

    // Labyrinth through its size dialog.
    onDialog("LABYRINTHPARAMETER", [](HWND l) {
        SetDlgItemText(l, 101, "4");
        clickButton(l, IDOK);
    });
    k = Erzeuge(116);
    ASSERT_TRUE(k);
    EXPECT_STREQ(k->GetName(), "Labyrinth 1");
    // The 4 typed into the size dialog must arrive in the body itself. The cast relies on kind 116
    // producing a labyrinth body.
    EXPECT_EQ(static_cast<TLabyrinthKoerper*>(k)->xAnzahl, 4);
    onDialog("LABYRINTHPARAMETER", [](HWND l) { clickButton(l, IDCANCEL); });
    EXPECT_EQ(Erzeuge(116), nullptr);
    // Three accepted bodies; the three cancelled runs added none.
    EXPECT_EQ(szene.AnzahlKoerper(), 3);
}

TEST_F(NeuerKoerperTest, TextBodyAndMeshEditorGoThroughTheirHooks) {
    // Without the hooks the two kinds make nothing.
    EXPECT_EQ(Erzeuge(114), nullptr);
    EXPECT_EQ(Erzeuge(115), nullptr);

    // The hooks are plain function pointers, so only lambdas without captures fit. This one hands
    // the new body back through the result address and reports success with IDOK.
    textKoerperDialogAusfuehren = [](TWindowsObject*, TKoerper** ergebnis) {
        *ergebnis = new TNetzKoerper();
        static_cast<TNetzKoerper*>(*ergebnis)->AddNetz(new TNetz());
        static_cast<TNetzKoerper*>(*ergebnis)->netze->AddDreieck({0, 0, 0}, {2, 0, 0}, {0, 2, 0},
                                                                 1);
        return IDOK;
    };
    // Static because the capture-free lambda below has to write to it.
    static TVektor zentriert;
    netzEditorFuerNeuenKoerper = [](TWindowsObject* eltern, TSzene*, TKoerper*) -> TWindowsObject* {
        auto* w = new TWindow(eltern, "Netz");
        w->Attr.Style = WS_OVERLAPPEDWINDOW;
        return w;
    };
    fensterZentrieren = [](TWindowsObject*, const TVektor& p) { zentriert = p; };
    TKoerper* text = Erzeuge(114);
    TKoerper* netz = Erzeuge(115);
    // The hooks are global. They are reset before the first assertion that can leave the test
    // early, so that they do not stay set for other tests.
    textKoerperDialogAusfuehren = nullptr;
    netzEditorFuerNeuenKoerper = nullptr;
    fensterZentrieren = nullptr;
    ASSERT_TRUE(text);
    EXPECT_STREQ(text->GetName(), "Textkörper 1");
    EXPECT_NEAR(text->GetMitte().a, 10, 1e-9);
    ASSERT_TRUE(netz);
    EXPECT_STREQ(netz->GetName(), "Netzkörper 1");
    // An empty body's frame moves to the position; the editor was centred there.
    EXPECT_EQ(netz->pivot.ursprung.a, 10);
    EXPECT_EQ(zentriert.c, 30);
}

// The editor works on the new body while the name is still being asked for. When the name is
// refused, the editor has to be told to close, with that body in the message.
TEST_F(NeuerKoerperTest, ARefusedNameClosesTheNewMeshEditorBeforeTheBodyGoes) {
    auto* haupt = new TWindow(nullptr, "Haupt");
    // The frame needs a real window before the dialog runs, since the editor is made as a child
    // window.
    app->MainWindow = haupt;
    ASSERT_TRUE(app->MakeWindow(haupt));
    static TWindowsObject* editor = nullptr;
    static TKoerper* neu = nullptr;
    netzEditorFuerNeuenKoerper = [](TWindowsObject* eltern, TSzene*,
                                    TKoerper* k) -> TWindowsObject* {
        neu = k;
        auto* w = new TWindow(eltern, "Netzeditor");
        w->Attr.Style = WS_CHILD | WS_VISIBLE;
        editor = w;
        return w;
    };
    onDialog("NEUERKOERPER", [&](HWND d) {
        clickButton(d, 115);
        pump();
        clickButton(d, IDOK);
    });
    onDialog("EINGABE1", [&](HWND e) {
        // The editor is already open while the name is asked for.
        ASSERT_TRUE(editor && editor->HWindow);
        clickButton(e, IDCANCEL);
    });
    // Created before the dialog starts so that it records the messages sent while it runs.
    platform::testing::MessageLog log;
    TKoerper* k = nullptr;
    app->ExecDialog(new TNeuerKoerperDialog(nullptr, &szene, &k, 0, 0, 0));
    netzEditorFuerNeuenKoerper = nullptr;
    EXPECT_EQ(k, nullptr);
    EXPECT_EQ(szene.AnzahlKoerper(), 0);
    // Counts the closing messages for this window and this body; exactly one is expected. The body
    // may already be gone here, so neu is only compared as an address and not dereferenced.
    int gesendet = 0;
    for (const auto& e : log.entries())
        if (e.hwnd == editor->HWindow && e.message == WMU_NETZEDITOR_ZU &&
            e.lParam == reinterpret_cast<LPARAM>(neu))
            ++gesendet;
    EXPECT_EQ(gesendet, 1);
    // Taken back before the window is deleted, otherwise the application would keep a dangling
    // pointer.
    app->MainWindow = nullptr;
    haupt->Destroy();
    delete haupt;
}

// The hook is set to null first, so that the check after the registration proves that
// GeneratorsDiensteAnmelden installed it. Unlike the dialog, the hook returns the body directly
// and takes the position as one vector.
TEST_F(NeuerKoerperTest, TheFramesHookRunsTheDialog) {
    rahmenDienste.neuerKoerper = nullptr;
    GeneratorsDiensteAnmelden();
    ASSERT_TRUE(rahmenDienste.neuerKoerper);
    onDialog("NEUERKOERPER", [](HWND d) {
        clickButton(d, 104);
        pump();
        clickButton(d, IDOK);
    });
    onDialog("EINGABE1", [](HWND e) { clickButton(e, IDOK); });
    TKoerper* k = rahmenDienste.neuerKoerper(nullptr, &szene, TVektor(1, 2, 3));
    ASSERT_TRUE(k);
    EXPECT_STREQ(k->GetName(), "Oktaeder 1");
    EXPECT_NEAR(k->GetMitte().c, 3, 1e-9);
    rahmenDienste.neuerKoerper = nullptr;
}

} // namespace
