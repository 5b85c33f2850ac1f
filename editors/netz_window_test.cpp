// The mesh editor driven by mouse, keys and commands: drawing tools, marks and the selection
// frame, mesh and point commands, normals, the body file and several editors on one body.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "editors/netz_window_test_fixture.h"
#include "editors/netzkoerper_info_dialog.h"
#include "generators/orientierung.h"
#include "model/liste.h"
#include "platform/testing/file_trials.h"
#include "views/mapping_interaktor.h"
#include "views/markierung.h"

namespace fs = std::filesystem;
using namespace platform::testing;

namespace editors_test {
namespace {

// A right triangle in the plane c = 0 with legs of 100 and 80, so a swapped corner or coordinate
// shows up in a comparison. Tests index its corners as kEins[0] to kEins[2] and rely on this
// order.
const Dreieck kEins{TVektor(0, 0, 0), TVektor(100, 0, 0), TVektor(0, 80, 0)};

// Chains the window's own two mappings, pixel to view plane and view plane to space, so an
// expected position follows the view and cursor depth in force at the time of the call. With
// raumCursor at c = 7 the result has c = 7 too.
TVektor raum(TNetzWindow* w, POINT p) {
    return w->EbeneZuRaum(w->BildschirmZuEbene(p));
}

// The buffer starts as an empty string, so a control without text yields "". Text beyond 255
// characters is cut off by GetDlgItemText.
std::string itemText(HWND d, int id) {
    char text[256] = "";
    GetDlgItemText(d, id, text, sizeof text);
    return text;
}

// Binary mode keeps the bytes as stored, which the byte comparisons of body files need. A file
// that cannot be opened gives an empty string, so the save tests first assert that their reference
// file exists or is not empty.
std::string inhalt(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST_F(NetzTest, OpensFromTheSceneWindowAndGivesAnEmptyBodyOneMesh) {
    // Built by hand because the fixture's koerper() already gives a body a mesh, even for an empty
    // triangle list. This one reaches the editor with none.
    auto* leer = new TNetzKoerper;
    leer->SetName("Leer");
    rahmen->Szene->AddKoerper(leer);
    // The body to select travels as a pointer in LPARAM. This has to come before CM_EDITIEREN,
    // which carries no body itself and works on the selection.
    SendMessage(szenenFenster->HWindow, WMU_KOERPER_WAEHLEN, 0, reinterpret_cast<LPARAM>(leer));
    SendMessage(szenenFenster->HWindow, WM_COMMAND, CM_EDITIEREN, 0);
    pump();
    ASSERT_EQ(NetzEditoren().size(), 1u);
    TNetzWindow* w = NetzEditoren().front();
    ASSERT_NE(leer->netze, nullptr);
    EXPECT_EQ(w->aktNetz, leer->netze);
    EXPECT_EQ(leer->AnzahlNetze(), 1);
    EXPECT_EQ(rahmen->ActiveChild, w);
    char titel[128] = "";
    GetWindowText(w->HWindow, titel, sizeof titel);
    EXPECT_STREQ(titel, "Leer / XY-Ansicht (Vorne)");
    // The mesh choice menu holds the one mesh, checked; the frame command is greyed.
    HMENU m = GetMenu(rahmen->HWindow);
    EXPECT_NE(GetMenuState(m, 141, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // GetMenuState returns (UINT)-1 for an item that does not exist, so this proves that there is
    // no entry for a second mesh, not merely an unchecked one.
    EXPECT_EQ(GetMenuState(m, 142, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_TRUE(menuGrau(279));
    EXPECT_FALSE(menuGrau(147)); // the material editor is connected
    EXPECT_FALSE(menuGrau(130)); // the scene window's selection states came first
}

TEST_F(NetzTest, TheMaterialCommandEditsTheCurrentMeshsMaterial) {
    TNetzWindow* w = editor(koerper({kEins}));
    bool offen = false;
    // The test profile names no library file that exists: its notice is answered too.
    int meldung = onDialog(
        "MELDUNG1", [](HWND d) { EndDialog(d, IDOK); }, true);
    onDialog("MATERIALEDITOR", [&](HWND d) {
        offen = true;
        SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    // The dialogs run modally inside this call, so both handlers must be registered before it.
    // Otherwise nothing would answer them and the call would not return.
    befehl(w, 147);
    // The notice need not have come up. Its handler is taken out by its number so that it cannot
    // answer a message box later on.
    platform::removeModalHandler(meldung);
    EXPECT_TRUE(offen);
}

TEST_F(NetzTest, TheMappingCommandTogglesTheMappingHandlesOfTheCurrentMesh) {
    TNetzKoerper* k = koerper({kEins});
    TNetzWindow* w = editor(k);
    befehl(w, 156);
    // The cast also gives null for an interactor of another type, so the assertion covers both
    // missing handles and wrong ones.
    auto* griffe = dynamic_cast<TMappingInteractor*>(w->mappingInteractor);
    ASSERT_NE(griffe, nullptr);
    EXPECT_EQ(griffe->netz, w->aktNetz);
    EXPECT_EQ(griffe->koerper, k);
    befehl(w, 156);
    EXPECT_EQ(w->mappingInteractor, nullptr);
}

TEST_F(NetzTest, PointsModePutsANewPointFirstAtTheCursorDepth) {
    TNetzWindow* w = editor(koerper({kEins}));
    // The click supplies two coordinates in this view; the third comes from raumCursor. The odd
    // value 7 tells a depth taken from the cursor apart from a default of 0.
    w->raumCursor = TVektor(0, 0, 7);
    befehl(w, 186);
    EXPECT_EQ(w->modus, 2);
    befehl(w, 186); // stays in mode 2
    EXPECT_EQ(w->modus, 2);
    rahmen->Geaendert = 0;
    click(w->HWindow, 250, 120);
    TVektor erwartet = raum(w, POINT{250, 120});
    // New points go to the head of the list, so the first element is the one just clicked. The
    // triangle's three points are in the list already, so this assertion only guards the access;
    // the position check below proves the insertion.
    ASSERT_NE(w->aktNetz->punkte, nullptr);
    EXPECT_TRUE(gleich(w->aktNetz->punkte->position, erwartet));
    EXPECT_EQ(w->aktNetz->punkte->position.c, 7);
    EXPECT_EQ(rahmen->Geaendert, 1);
}

TEST_F(NetzTest, DraggingOffAnEdgeBuildsTheTriangleOfItsCornersAndTheDraggedPoint) {
    struct Fall {
        TVektor von, bis; // edge end points (corner order of the edge test)
    };
    // The order within a pair matters: the expected triangle is von, dragged point, bis. The last
    // edge is therefore written as corners 0 and 2, not 2 and 0.
    const Fall faelle[] = {{kEins[0], kEins[1]}, {kEins[1], kEins[2]}, {kEins[0], kEins[2]}};
    for (const Fall& f : faelle) {
        TNetzKoerper* k = koerper({kEins});
        TNetzWindow* w = editor(k);
        befehl(w, 139);
        ASSERT_EQ(w->modus, 3);
        // The drag has to begin on the edge, and its middle is far from both corners. For the
        // first edge, (0, 0, 0) to (100, 0, 0), that is (50, 0, 0).
        TVektor mitte((f.von.a + f.bis.a) / 2, (f.von.b + f.bis.b) / 2, 0);
        POINT a = bild(w, mitte);
        // Pixel y grows downwards while the view's b grows upwards, so the target lies 60 to the
        // right of and 70 below the start.
        POINT b{a.x + 60, a.y + 70};
        rahmen->Geaendert = 0;
        drag(w->HWindow, a, b);
        TVektor z = raum(w, b);
        EXPECT_EQ(k->netze->AnzahlDreiecke(), 2);
        EXPECT_TRUE(hat(k->netze, {f.von, z, f.bis})) << f.von.a << "," << f.bis.a;
        EXPECT_EQ(w->zugAktiv, 0);
        EXPECT_EQ(rahmen->Geaendert, 1);
        SendMessage(w->HWindow, WM_CLOSE, 0, 0);
        pump();
    }
    // Four pixels away from every edge starts nothing; pressing 139 again returns to mode 1.
    TNetzKoerper* k = koerper({kEins});
    TNetzWindow* w = editor(k);
    befehl(w, 139);
    POINT a = bild(w, TVektor(50, 0, 0));
    drag(w->HWindow, POINT{a.x, a.y + 4}, POINT{a.x, a.y + 50});
    EXPECT_EQ(k->netze->AnzahlDreiecke(), 1);
    befehl(w, 139);
    EXPECT_EQ(w->modus, 1);
}

// The start (150, 200) is the lower left corner and the end (250, 100) the upper right one. The
// other two corners mix their coordinates: p2 takes a from the end and b from the start, p4 the
// reverse. The two expected triangles share the diagonal from p2 to p4.
TEST_F(NetzTest, QuadModeFollowsTheDragForItsCornerOrder) {
    TNetzKoerper* k = koerper({});
    TNetzWindow* w = editor(k);
    befehl(w, 155);
    POINT a{150, 200}, b{250, 100};
    drag(w->HWindow, a, b);
    TVektor p1 = raum(w, a), p3 = raum(w, b);
    TVektor p2(p3.a, p1.b, 0), p4(p1.a, p3.b, 0);
    EXPECT_EQ(k->netze->AnzahlDreiecke(), 2);
    EXPECT_TRUE(hat(k->netze, {p1, p2, p4}));
    EXPECT_TRUE(hat(k->netze, {p2, p3, p4}));
}

TEST_F(NetzTest, NGonOfTenStepsSharesTheCentreAndCancelOrZeroRadiusAddsNothing) {
    TNetzKoerper* k = koerper({});
    TNetzWindow* w = editor(k);
    befehl(w, 196);
    // The answer must be waiting before the drag, because releasing the button opens the modal
    // question for the step count.
    antworteZahl(10);
    POINT c{200, 150};
    drag(w->HWindow, c, POINT{240, 150});
    ASSERT_EQ(k->netze->AnzahlDreiecke(), 10);
    const TVektor m = raum(w, c);
    for (const Dreieck& d : dreiecke(k->netze)) {
        // Corner 1 of each triangle is the centre and corner 0 lies on the circle. The radius is
        // the drag length, 240 - 200 = 40 pixels, which are 40 units at the scale of the test
        // view.
        EXPECT_TRUE(gleich(d[1], m)) << d[1].a << " " << d[1].b;
        EXPECT_NEAR(std::hypot(d[0].a - m.a, d[0].b - m.b), 40.0, 1e-6);
    }
    // The step count entered into the dialog and confirmed with the Enter key.
    onDialog("SCROLLEDITDIALOG", [](HWND d) {
        HWND edit = GetDlgItem(d, 102);
        SetFocus(edit);
        SetWindowText(edit, "12");
        // The key is posted, not sent, so that it passes through the dialog's message loop, where
        // Enter is turned into the default button. A sent message would go straight to the edit
        // control. The focus set above is needed for the same route.
        PostMessage(edit, WM_KEYDOWN, VK_RETURN, 1);
        PostMessage(edit, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001));
    });
    drag(w->HWindow, POINT{100, 80}, POINT{100, 110});
    // The twelve new triangles come on top of the ten from the first circle.
    EXPECT_EQ(k->netze->AnzahlDreiecke(), 22);
    // Cancel and a release without moving leave the mesh as it was.
    antworteZahl(10, false);
    drag(w->HWindow, POINT{100, 100}, POINT{130, 100});
    click(w->HWindow, 300, 200);
    EXPECT_EQ(k->netze->AnzahlDreiecke(), 22);
    // Drops any answer that was not used up, so that it cannot reply to a dialog of a later test.
    platform::clearModalHandlers();
}

TEST_F(NetzTest, RotationNetSweepsTheMarkedProfileAndReturnsToPointerMode) {
    TNetzKoerper* k = koerper({});
    // The profile is the edge from (40, 0, 0) to (60, 50, 0), whose ends are marked below. The
    // third corner stays unmarked and is not swept.
    k->netze->AddDreieck(TVektor(40, 0, 0), TVektor(60, 50, 0), TVektor(40, 50, 0), 1);
    TNetzWindow* w = editor(k);
    // Mark two profile points by clicks.
    click(w->HWindow, bild(w, TVektor(40, 0, 0)).x, bild(w, TVektor(40, 0, 0)).y);
    click(w->HWindow, bild(w, TVektor(60, 50, 0)).x, bild(w, TVektor(60, 50, 0)).y);
    // The marks are the input of mode 6, so the sweep makes sense only if both clicks hit their
    // point.
    ASSERT_EQ(w->markListe.anzahl(), 2);
    befehl(w, 219);
    EXPECT_EQ(w->modus, 6);
    POINT achse = bild(w, TVektor(0, 0, 0));
    moveMouse(w->HWindow, achse.x + 20, 100);
    moveMouse(w->HWindow, achse.x, 100);
    antworteZahl(8);
    press(w->HWindow, achse.x, 100);
    release(w->HWindow, achse.x, 100);
    pump();
    EXPECT_EQ(w->modus, 1);
    // One triangle was there before, and eight steps add at least one each. The exact number is
    // left open, since a swept edge may give two triangles per step.
    EXPECT_GE(k->netze->AnzahlDreiecke(), 1 + 8);
    // Every new point keeps its distance from the vertical axis through the click.
    const double u = w->BildschirmZuEbene(achse).a;
    for (TNetzPunkt* p = k->netze->punkte; p; p = p->Naechster()) {
        // The axis runs along b, so the distance from it depends on a and c alone; b is the height
        // along the axis and is left out.
        const double r = std::hypot(p->position.a - u, p->position.c);
        // The original points pass as well, among them the unmarked corner (40, 50, 0) at radius
        // 40, so the loop can run over the whole list without telling old from new.
        const bool profil = std::fabs(r - (40 - u)) < 1e-6 || std::fabs(r - (60 - u)) < 1e-6;
        EXPECT_TRUE(profil) << p->position.a << " " << p->position.c;
    }
}

// Each row runs on its own body and editor, so a gesture cannot inherit marks, mode or geometry
// from the row before. The triangle count is checked beside the flag to show that the flag is set
// although the mesh stays the same.
TEST_F(NetzTest, EditingGesturesMarkTheSceneChangedAlsoWhenTheyChangeNothing) {
    struct Fall {
        const char* name;
        int modus; // command that sets the mode, 0: pointer mode
        std::function<void(TNetzWindow*)> geste;
        bool geaendert;
        int dreiecke; // triangles of the mesh afterwards
    };
    const Fall faelle[] = {
        {"mode 1 click on nothing", 0, [](TNetzWindow* w) { click(w->HWindow, 380, 20); }, true, 1},
        {"mode 1 click on a point", 0,
         [](TNetzWindow* w) {
             const POINT p = bild(w, kEins[1]);
             click(w->HWindow, p.x, p.y);
         },
         true, 1},
        {"mode 1 rubber rectangle around nothing", 0,
         [](TNetzWindow* w) { w->MarkierungsRechteck(300, 300, 310, 310); }, true, 1},
        {"mode 3 click beside every edge", 139, [](TNetzWindow* w) { click(w->HWindow, 380, 20); },
         true, 1},
        {"drag feedback drawn", 139,
         [](TNetzWindow* w) {
             // The drag fields are filled by hand because ZeichneZugDreieck takes its corners and
             // point from the window. Calling it directly keeps the mouse handling out, so the
             // flag can only come from the drawing.
             w->zugEcke1 = w->aktNetz->dreiecke->eckeA;
             w->zugEcke2 = w->aktNetz->dreiecke->eckeB;
             w->zugPunkt = TVektor(50, 50, 0);
             w->ZeichneZugDreieck(1);
             w->ZeichneZugDreieck(1);
         },
         true, 1},
        {"mode 5 click without a circle", 196, [](TNetzWindow* w) { click(w->HWindow, 200, 150); },
         true, 1},
        {"mode 5 circle cancelled", 196,
         [](TNetzWindow* w) {
             // The refusing answer is registered before the drag, as the question opens during it.
             antworteZahl(10, false);
             drag(w->HWindow, POINT{200, 150}, POINT{230, 150});
         },
         true, 1},
        {"mode 6 cancelled", 219,
         [](TNetzWindow* w) {
             moveMouse(w->HWindow, 210, 100);
             antworteZahl(8, false);
             press(w->HWindow, 210, 100);
             release(w->HWindow, 210, 100);
         },
         true, 1},
        {"right click sets the 3D cursor", 0,
         [](TNetzWindow* w) {
             // The one row that expects the flag to stay at 0: placing the 3D cursor does not
             // count as an editing gesture.
             SendMessage(w->HWindow, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(200, 150));
             SendMessage(w->HWindow, WM_RBUTTONUP, 0, MAKELPARAM(200, 150));
         },
         false, 1},
    };
    for (const Fall& f : faelle) {
        TNetzKoerper* k = koerper({kEins});
        TNetzWindow* w = editor(k);
        if (f.modus) befehl(w, f.modus);
        // Reset after the mode command, so that only the gesture itself is measured.
        rahmen->Geaendert = 0;
        f.geste(w);
        pump();
        EXPECT_EQ(rahmen->Geaendert, f.geaendert ? 1 : 0) << f.name;
        EXPECT_EQ(k->netze->AnzahlDreiecke(), f.dreiecke) << f.name;
        // Some rows register a dialog answer. Clearing here keeps a leftover from answering in the
        // next row.
        platform::clearModalHandlers();
        SendMessage(w->HWindow, WM_CLOSE, 0, 0);
        pump();
    }
}

TEST_F(NetzTest, ClicksAndTheRubberBandMarkPoints) {
    TNetzKoerper* k = koerper({kEins});
    TNetzWindow* w = editor(k);
    rahmen->Geaendert = 0;
    POINT p = bild(w, kEins[1]);
    // Three pixels off in both directions still has to hit the point.
    click(w->HWindow, p.x + 3, p.y - 3);
    ASSERT_EQ(w->markListe.anzahl(), 1);
    // Element counts from 1, so this is the first mark.
    EXPECT_EQ(w->markListe.Element(1)->punkt->position.a, 100);
    click(w->HWindow, p.x, p.y); // a second mark of the same point
    EXPECT_EQ(w->markListe.anzahl(), 2);
    EXPECT_FALSE(menuGrau(279));
    // The rubber band around the two other corners adds both.
    POINT a = bild(w, TVektor(-10, 90, 0)), b = bild(w, TVektor(10, -10, 0));
    // The rectangle spans a from -10 to 10 and b from -10 to 90. That takes in (0, 0, 0) and (0,
    // 80, 0) and leaves out (100, 0, 0), which the clicks have already marked twice.
    drag(w->HWindow, a, b);
    EXPECT_EQ(w->markListe.anzahl(), 4);
    EXPECT_EQ(rahmen->Geaendert, 1);
    // Marking does not look for duplicates; this call removes them. Of the four marks two belong
    // to kEins[1], so three remain, one for each corner of the triangle, and its marke agrees.
    w->BereinigeMarkierung();
    EXPECT_EQ(w->markListe.anzahl(), 3);
    EXPECT_EQ(k->netze->dreiecke->marke, 3);
    // A marked point shows its square in the window's pen colour (black) after a repaint.
    InvalidateRect(w->HWindow, nullptr, TRUE);
    UpdateWindow(w->HWindow);
    POINT q = bild(w, kEins[1]);
    // The pixel is probed four to the right of the point. The triangle lies entirely to the left
    // of that corner, so its own lines cannot supply the black.
    EXPECT_EQ(pixel(w->HWindow, q.x + 4, q.y), RGB(0, 0, 0));
    befehl(w, 133);
    EXPECT_TRUE(w->markListe.leer());
    EXPECT_TRUE(menuGrau(279));
}

TEST_F(NetzTest, TheFrameMovesScalesAndRotatesTheMarkedPointsOnce) {
    TNetzKoerper* k = koerper({kEins});
    TNetzWindow* w = editor(k);
    for (const TVektor& v : kEins) {
        POINT p = bild(w, v);
        click(w->HWindow, p.x, p.y);
    }
    // The list now holds four marks for three points. Command 279 has to remove the duplicate, or
    // the first corner would be moved twice by one drag.
    click(w->HWindow, bild(w, kEins[0]).x, bild(w, kEins[0]).y); // marked twice
    befehl(w, 279);
    ASSERT_NE(w->markierungsRahmen, nullptr);
    EXPECT_EQ(w->markListe.anzahl(), 3);
    // Dragging inside the frame moves the points once each.
    rahmen->Geaendert = 0;
    POINT innen = bild(w, TVektor(20, 20, 0));
    // 30 pixels to the right and 10 up should add 30 to a and 10 to b. The tolerance of one unit
    // allows for pixel rounding, while the distance between two corners must stay exact, because
    // both receive the same shift.
    drag(w->HWindow, innen, POINT{innen.x + 30, innen.y - 10});
    pump();
    TNetzDreieck* d = k->netze->dreiecke;
    EXPECT_NEAR(d->eckeA->position.a - kEins[0].a, 30, 1.0);
    EXPECT_NEAR(d->eckeA->position.b - kEins[0].b, 10, 1.0);
    EXPECT_NEAR(d->eckeB->position.a - d->eckeA->position.a, 100, 1e-9);
    EXPECT_EQ(rahmen->Geaendert, 1);

    struct Fall {
        int16_t ansicht;
        const char* art;
        TVektor erwartet; // where (100, 0, 0) goes with (0, 0, 0) marked too
    };
    const double pi2 = 1.5707963267948966;
    // The numbers 5 and 3 go to the horizontal and vertical axes of the view: a and b in xy, c and
    // b in yz, a and c in xz. Scaling by 2 works from the middle of the two marked points, a = 50,
    // so 100 goes to 50 + 2 * 50 = 150; about the zero vector passed in it would be 200. The
    // rotations are quarter turns about the origin.
    const Fall faelle[] = {
        {xyMode, "move", TVektor(105, 3, 0)},    {yzMode, "move", TVektor(100, 3, 5)},
        {xzMode, "move", TVektor(105, 0, 3)},    {xyMode, "scale", TVektor(150, 0, 0)},
        {xzMode, "rotate", TVektor(0, 0, -100)}, {xyMode, "rotate", TVektor(0, 100, 0)},
    };
    for (const Fall& f : faelle) {
        TNetzKoerper* kk = koerper({{TVektor(0, 0, 0), TVektor(100, 0, 0), TVektor(0, 0, 80)}});
        TNetzWindow* v = editor(kk);
        // The view is set directly, without a menu command, because the three methods below read
        // it from the window to choose their axes.
        v->mode = f.ansicht;
        TNetz* n = kk->netze;
        // Marks the two corners with c = 0 and leaves (0, 0, 80) alone, so that the centre used
        // for scaling is known.
        for (TNetzPunkt* p = n->punkte; p; p = p->Naechster())
            if (p->position.c == 0) v->Markiere(n, p);
        const std::string art = f.art;
        if (art == "move") v->Verschiebe(5, 3, TKoordinatensystem());
        if (art == "scale") v->Skaliere(2, 2, 2, 0, TVektor(), TKoordinatensystem());
        if (art == "rotate") v->Rotiere(pi2, TVektor(0, 0, 0), TKoordinatensystem());
        bool gefunden = false;
        for (TNetzPunkt* p = n->punkte; p; p = p->Naechster())
            gefunden = gefunden || gleich(p->position, f.erwartet, 1e-9);
        EXPECT_TRUE(gefunden) << f.art << " in view " << f.ansicht;
        SendMessage(v->HWindow, WM_CLOSE, 0, 0);
        pump();
    }
}

TEST_F(NetzTest, CreateAndDeleteTrianglesFromMarks) {
    TNetzKoerper* k = koerper({});
    TNetz* n = k->netze;
    TNetzWindow* w = editor(k);
    // Seven marked points make two triangles; the seventh mark stays unused.
    std::vector<TNetzPunkt*> p;
    for (int i = 0; i < 7; ++i) {
        // The positions run (0, 0), (10, 30), (20, 0), (30, 0), (40, 30) and so on, so that
        // neither of the two groups of three lies on one line.
        auto* q = new TNetzPunkt(TVektor(10.0 * i, i % 3 == 1 ? 30.0 : 0.0, 0));
        // Inserting at the front makes the mesh's list run opposite to p. The marks are set in the
        // order of p, so the expected triangles show that grouping goes by marking order and not
        // by list order.
        VorneEinfuegen(n->punkte, q);
        p.push_back(q);
    }
    for (TNetzPunkt* q : p)
        w->Markiere(n, q);
    befehl(w, 121);
    EXPECT_EQ(n->AnzahlDreiecke(), 2);
    EXPECT_TRUE(hat(n, {p[0]->position, p[1]->position, p[2]->position}));
    EXPECT_TRUE(hat(n, {p[3]->position, p[4]->position, p[5]->position}));
    EXPECT_EQ(w->markListe.anzahl(), 7);
    // Only the triangle with three marked corners goes; the points stay.
    befehl(w, 133);
    // Marks all three corners of the first triangle but only points 3 and 4 of the second, which
    // must therefore survive.
    for (int i : {0, 1, 2, 3, 4})
        w->Markiere(n, p[static_cast<size_t>(i)]);
    befehl(w, 122);
    EXPECT_EQ(n->AnzahlDreiecke(), 1);
    EXPECT_TRUE(hat(n, {p[3]->position, p[4]->position, p[5]->position}));
    EXPECT_EQ(n->AnzahlPunkte(), 7);
    EXPECT_TRUE(w->markListe.leer());
    // Deleting points takes their triangles with them.
    w->Markiere(n, p[4]);
    // p[4] is a corner of the one remaining triangle, so one deleted point takes the triangles
    // from one to none and the points from seven to six.
    befehl(w, 130);
    EXPECT_EQ(n->AnzahlDreiecke(), 0);
    EXPECT_EQ(n->AnzahlPunkte(), 6);
    EXPECT_EQ(k->flag, 1);
}

TEST_F(NetzTest, MeshCommandsNewChooseDeleteAndTheChoiceMenu) {
    TNetzKoerper* k = koerper({kEins});
    TNetzWindow* w = editor(k);
    // Six new meshes and the first one make seven. Items 141 to 145 offer the first five directly,
    // and the rest are reached through item 149.
    for (int i = 0; i < 6; ++i)
        befehl(w, 210);
    ASSERT_EQ(k->AnzahlNetze(), 7);
    HMENU m = GetMenu(rahmen->HWindow);
    for (UINT b = 141; b <= 145; ++b)
        EXPECT_NE(GetMenuState(m, b, MF_BYCOMMAND), static_cast<UINT>(-1)) << b;
    EXPECT_NE(GetMenuState(m, 149, MF_BYCOMMAND), static_cast<UINT>(-1));
    // The sixth mesh through "Weitere": its item carries the check mark.
    antworteZahl(6);
    befehl(w, 149);
    // The dialog counts meshes from 1 and aktNetzNr from 0, so the answer 6 selects index 5.
    EXPECT_EQ(w->aktNetzNr, 5);
    EXPECT_NE(GetMenuState(m, 149, MF_BYCOMMAND) & MF_CHECKED, 0u);
    antworteZahl(2, false);
    befehl(w, 149);
    EXPECT_EQ(w->aktNetzNr, 5);
    befehl(w, 142);
    EXPECT_EQ(w->aktNetzNr, 1);
    EXPECT_NE(GetMenuState(m, 142, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // A mesh that does not exist is ignored.
    befehl(w, 189); // delete mesh 2
    befehl(w, 189);
    befehl(w, 189);
    // Three deletions bring seven meshes down to four, and the choice falls back to the first
    // mesh.
    ASSERT_EQ(k->AnzahlNetze(), 4);
    EXPECT_EQ(w->aktNetzNr, 0);
    // Item 145 stands for the fifth mesh, index 4, but only the indices 0 to 3 are left. Both the
    // number and the pointer must stay on the first mesh.
    befehl(w, 145);
    EXPECT_EQ(w->aktNetzNr, 0);
    EXPECT_EQ(w->aktNetz, k->netze);
    // Deleting every mesh leaves one empty mesh.
    for (int i = 0; i < 4; ++i)
        befehl(w, 189);
    ASSERT_EQ(k->AnzahlNetze(), 1);
    EXPECT_EQ(k->netze->AnzahlDreiecke(), 0);
    EXPECT_EQ(GetMenuState(m, 142, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(NetzTest, MeshAssignmentMovesFullyMarkedTrianglesIntoTheCurrentMesh) {
    // The two triangles share the edge from (100, 0, 0) to (0, 80, 0), so the mesh has four points
    // in all.
    TNetzKoerper* k =
        koerper({kEins, {TVektor(100, 0, 0), TVektor(100, 80, 0), TVektor(0, 80, 0)}});
    TNetz* alt = k->netze;
    TNetzWindow* w = editor(k);
    befehl(w, 210);
    befehl(w, 142);
    TNetz* neu = w->aktNetz;
    ASSERT_NE(neu, alt);
    // Marks the three corners of kEins and leaves out (100, 80, 0). The second triangle has two
    // marked corners through the shared edge, which must not be enough to move it.
    for (TNetzPunkt* p = alt->punkte; p; p = p->Naechster())
        if (p->position.b == 0 || p->position.a == 0) w->Markiere(alt, p);
    befehl(w, 260);
    EXPECT_EQ(neu->AnzahlDreiecke(), 1);
    EXPECT_TRUE(hat(neu, kEins));
    EXPECT_EQ(alt->AnzahlDreiecke(), 1);
    EXPECT_EQ(alt->AnzahlPunkte(), 3); // (0, 0, 0) went, the shared corners stay
}

TEST_F(NetzTest, NormalsAreShownReversedAndRepaired) {
    // A closed tetrahedron with one face turned inward.
    const TVektor a(0, 0, 0), b(100, 0, 0), c(0, 100, 0), d(0, 0, 100);
    // The first three faces run so that their normals point outwards; {b, d, c} is the odd one,
    // since the outward order is {b, c, d}. It shows in the shared edge c to b, which {a, c, b}
    // and {b, d, c} run in the same direction.
    TNetzKoerper* k = koerper({{a, c, b}, {a, b, d}, {a, d, c}, {b, d, c}});
    TNetzWindow* w = editor(k);
    Image vorher = capture(w->HWindow);
    befehl(w, 204);
    EXPECT_EQ(w->normalenModus, 2);
    EXPECT_NE(GetMenuState(GetMenu(rahmen->HWindow), 204, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_GT(differingPixels(vorher, capture(w->HWindow)), 20);
    // Reversing turns every triangle.
    befehl(w, 206);
    // Reversing swaps the running sense of each face, so {a, c, b} becomes {a, b, c} and the odd
    // face becomes {b, c, d}. One face still disagrees with the other three, which leaves work for
    // the repair.
    EXPECT_TRUE(hat(k->netze, {a, b, c}));
    EXPECT_TRUE(hat(k->netze, {b, c, d}));
    // Repair: the question is asked with the triangle shown thick, normals hidden meanwhile.
    int gefragt = 0;
    onDialog(
        "MELDUNG1",
        [&](HWND dlg) {
            ++gefragt;
            EXPECT_EQ(w->normalenModus, 1);
            EndDialog(dlg, IDOK);
        },
        true);
    befehl(w, 205);
    // How often the question comes depends on the order in which the faces are examined, so only a
    // lower bound is checked.
    EXPECT_GE(gefragt, 1);
    EXPECT_EQ(w->normalenModus, 2);
    // All four faces now agree: each shared edge is run in opposite directions.
    int gegen = 0;
    // For each pair of faces this looks for an edge from r to r + 1 in one that runs from s to s +
    // 1 in the other with its ends exchanged. Four faces form six pairs with one shared edge each,
    // so full agreement gives 6; with one face turned, its three edges fail and the count is 3.
    // Whether the faces all point in or all out is not decided here.
    auto ds = dreiecke(k->netze);
    for (size_t i = 0; i < ds.size(); ++i)
        for (size_t j = i + 1; j < ds.size(); ++j)
            for (int r = 0; r < 3; ++r)
                for (int s = 0; s < 3; ++s)
                    if (gleich(ds[i][r], ds[j][(s + 1) % 3]) &&
                        gleich(ds[i][(r + 1) % 3], ds[j][s]))
                        ++gegen;
    EXPECT_EQ(gegen, 6);
}

TEST_F(NetzTest, BodyFileRoundTripIsByteIdenticalAndKeepsABackup) {
    TNetzKoerper* k =
        koerper({kEins, {TVektor(5, 5, 5), TVektor(9, 1, 2), TVektor(3, 8, 1)}}, "Teil");
    // A second mesh with different coordinates makes the file hold more than one mesh record, so
    // that a load stopping after the first would be noticed.
    k->AddNetz(new TNetz);
    k->netze->Naechstes()->AddDreieck(TVektor(1, 2, 3), TVektor(4, 5, 6), TVektor(7, 8, 0), 1);
    TNetzWindow* w = editor(k);
    const fs::path erst = tempPath("erst.krp");
    waehleDatei("#32513", tempPath("erst").string()); // ".krp" is added
    befehl(w, 247);
    ASSERT_TRUE(fs::exists(erst));
    EXPECT_EQ(inhalt(erst).substr(0, 8), "KRP 2.00");
    // Load into another body: name and meshes follow, the old marks are gone.
    TNetzKoerper* z = koerper({kEins}, "Ziel");
    TNetzWindow* v = editor(z);
    // This mark points into the mesh that the load replaces. It must be gone afterwards, or it
    // would refer to a point that no longer belongs to the body.
    v->Markiere(z->netze, z->netze->punkte);
    rahmen->Geaendert = 0;
    waehleDatei("#32512", erst.string());
    befehl(v, 246);
    EXPECT_STREQ(z->name, "Teil");
    EXPECT_EQ(z->AnzahlNetze(), 2);
    EXPECT_TRUE(v->markListe.leer());
    EXPECT_EQ(v->aktNetz, z->netze);
    EXPECT_EQ(rahmen->Geaendert, 1);
    const fs::path zweit = tempPath("zweit.krp");
    waehleDatei("#32513", zweit.string());
    // Writing the loaded body out again and comparing the bytes checks reading and writing
    // together: a value lost or rounded on loading would make the files differ.
    befehl(v, 247);
    EXPECT_EQ(inhalt(zweit), inhalt(erst));
    // Saving again keeps the previous file as ".bak".
    const std::string vorher = inhalt(zweit);
    // Changes the body so that the new file must differ from the old one. Without that, the check
    // of the backup could not tell the two apart.
    v->aktNetz->AddDreieck(TVektor(50, 50, 50), TVektor(60, 50, 50), TVektor(50, 60, 50), 1);
    waehleDatei("#32513", zweit.string());
    befehl(v, 247);
    EXPECT_EQ(inhalt(tempPath("zweit.bak")), vorher);
    EXPECT_NE(inhalt(zweit), vorher);
}

// A body whose one mesh holds these points and no triangles; the points in the given order.
std::vector<TNetzPunkt*> punkteIn(TNetzKoerper* k, const std::vector<TVektor>& lagen) {
    std::vector<TNetzPunkt*> punkte;
    // Goes through the positions backwards because each point is inserted at the front of the
    // list. For A, B, C the insertions are C, B, A, and the list then reads A, B, C. The vector is
    // filled from the front as well, so punkte[i] sits at lagen[i].
    for (auto it = lagen.rbegin(); it != lagen.rend(); ++it) {
        auto* p = new TNetzPunkt(*it);
        VorneEinfuegen(k->netze->punkte, p);
        punkte.insert(punkte.begin(), p);
    }
    // The points were hung into the list directly, past the mesh's own methods, so the mesh has to
    // be told that its contents changed.
    k->netze->SetDirty();
    return punkte;
}

// The corners go round the square in order, so the indices 0, 1, 2, 3 name a simple outline, and
// tests can build other outlines by reordering them.
const std::vector<TVektor> kQuadrat{TVektor(0, 0, 0), TVektor(100, 0, 0), TVektor(100, 100, 0),
                                    TVektor(0, 100, 0)};

TEST_F(NetzTest, PolygonFromTheMarksOrItsMessages) {
    beantworteMeldungen(IDOK);
    struct Fall {
        std::vector<int> marken; // corners of the square, in marking order
        const char* meldung;     // nullptr: triangulated
        int dreiecke;
    };
    // A four-cornered outline gives 4 - 2 = 2 triangles, whichever way round it was marked. In the
    // order 0, 2, 1, 3 the strokes 0 to 2 and 1 to 3 are the two diagonals, which cross at (50,
    // 50).
    const Fall faelle[] = {
        {{0, 1, 2, 3}, nullptr, 2},
        {{3, 2, 1, 0}, nullptr, 2},
        {{0, 1}, "Zuwenig Punkte markiert!", 0},
        {{0, 2, 1, 3}, "Polygonzug überschneidet sich!", 0}, // a bow tie
    };
    for (const Fall& f : faelle) {
        TNetzKoerper* k = koerper({});
        const std::vector<TNetzPunkt*> p = punkteIn(k, kQuadrat);
        TNetzWindow* w = editor(k);
        for (int i : f.marken)
            w->Markiere(k->netze, p[i]);
        // The messages pile up over the rows, so they are cleared before each command.
        meldungen.clear();
        rahmen->Geaendert = 0;
        befehl(w, 207);
        const std::string fall =
            std::to_string(f.marken.size()) + "/" + std::to_string(f.marken[1]);
        if (f.meldung) {
            EXPECT_EQ(meldungen, std::vector<std::string>{f.meldung}) << fall;
        } else {
            EXPECT_TRUE(meldungen.empty()) << fall;
        }
        EXPECT_EQ(k->netze->AnzahlDreiecke(), f.dreiecke) << fall;
        for (const Dreieck& d : dreiecke(k->netze))
            for (const TVektor& e : d)
                EXPECT_EQ(e.c, 0.0) << fall;
        // The marks stay; changed unless too few points were marked.
        EXPECT_EQ(w->markListe.anzahl(), static_cast<int>(f.marken.size())) << fall;
        EXPECT_EQ(rahmen->Geaendert, f.marken.size() >= 3 ? 1 : 0) << fall;
        SendMessage(w->HWindow, WM_CLOSE, 0, 0);
        pump();
    }
}

TEST_F(NetzTest, PrismOffersTheViewsDirectionAndAsksAgainAfterBadInput) {
    beantworteMeldungen(IDOK);
    struct Fall {
        int ansicht; // 102 front, 103 left, 104 top
        const char* vorgabe;
        std::vector<std::string> antworten; // "": Cancel
        int meldungen;                      // 1484 shown
        TVektor richtung;                   // (0, 0, 0): nothing built
    };
    // Three numbers are needed, so both "abc" and "1 2" are refused, with one message each. In the
    // fourth row Cancel comes first, and the valid "0 0 9" behind it must not be used. The last
    // row cancels after one refusal.
    const Fall faelle[] = {
        {102, "0.00 0.00 10.00 ", {"0 0 20"}, 0, TVektor(0, 0, 20)},
        {103, "10.00 0.00 0.00 ", {""}, 0, TVektor()},
        {104, "0.00 -10.00 0.00 ", {"abc", "1 2", "0 0 -5"}, 2, TVektor(0, 0, -5)},
        {102, "0.00 0.00 10.00 ", {"", "0 0 9"}, 0, TVektor()},
        {102, "0.00 0.00 10.00 ", {"x", ""}, 1, TVektor()},
    };
    for (const Fall& f : faelle) {
        TNetzKoerper* k = koerper({});
        const std::vector<TNetzPunkt*> p = punkteIn(k, kQuadrat);
        TNetzWindow* w = editor(k);
        // The view has to be chosen before command 208, because the suggested direction depends on
        // it. The points are then marked directly, not by clicks, as the square is seen edge-on
        // from the left and from the top.
        befehl(w, f.ansicht);
        for (TNetzPunkt* q : p)
            w->Markiere(k->netze, q);
        std::vector<std::string> gezeigt;
        size_t runde = 0;
        onDialog(
            "EINGABE1",
            [&](HWND d) {
                // Records the text as the dialog opens, before it is overwritten, so that
                // gezeigt[0] is the suggestion and later entries show what a repeated question
                // starts with.
                gezeigt.push_back(itemText(d, 111));
                // Once the answers run out the dialog is cancelled. A question repeated too often
                // therefore ends in a failed check and not in an endless loop.
                const std::string a = runde < f.antworten.size() ? f.antworten[runde] : "";
                ++runde;
                if (a.empty()) {
                    SendMessage(d, WM_COMMAND, IDCANCEL, 0);
                    return;
                }
                SetDlgItemText(d, 111, a.c_str());
                SendMessage(d, WM_COMMAND, IDOK, 0);
            },
            true);
        meldungen.clear();
        rahmen->Geaendert = 0;
        befehl(w, 208);
        platform::clearModalHandlers();
        // Clearing the handlers also removes the one that answers message boxes, so it is
        // registered again for the next row.
        beantworteMeldungen(IDOK);
        ASSERT_FALSE(gezeigt.empty()) << f.vorgabe;
        EXPECT_EQ(gezeigt[0], f.vorgabe);
        // Asked again on the text as entered, after each refusal.
        for (size_t i = 1; i < gezeigt.size(); ++i)
            EXPECT_EQ(gezeigt[i], f.antworten[i - 1]) << f.vorgabe;
        EXPECT_EQ(meldungen.size(), static_cast<size_t>(f.meldungen)) << f.vorgabe;
        for (const std::string& m : meldungen)
            EXPECT_EQ(m, "Fehlerhafte Eingabe!");
        // The zero vector in the table means that nothing is to be built, so the same row decides
        // both the triangles and the flag.
        const bool gebaut = !gleich(f.richtung, TVektor());
        EXPECT_EQ(k->netze->AnzahlDreiecke() > 0, gebaut) << f.vorgabe;
        EXPECT_EQ(rahmen->Geaendert, gebaut ? 1 : 0) << f.vorgabe;
        if (gebaut) {
            // Every corner lies in the base or in the base moved by the direction.
            bool oben = false;
            for (const Dreieck& d : dreiecke(k->netze))
                for (const TVektor& e : d) {
                    EXPECT_TRUE(e.c == 0.0 || e.c == f.richtung.c) << e.c;
                    // The check above would also pass for a flat base alone. This makes sure that
                    // at least one corner lies in the moved copy, for example at c = 20.
                    oben |= e.c == f.richtung.c;
                }
            EXPECT_TRUE(oben) << f.vorgabe;
        }
        EXPECT_EQ(w->markListe.anzahl(), 4);
        SendMessage(w->HWindow, WM_CLOSE, 0, 0);
        pump();
    }
    // Fewer than three marks: the message, no question.
    TNetzKoerper* k = koerper({});
    const std::vector<TNetzPunkt*> p = punkteIn(k, kQuadrat);
    TNetzWindow* w = editor(k);
    w->Markiere(k->netze, p[0]);
    w->Markiere(k->netze, p[1]);
    bool gefragt = false;
    // Should the question come up after all, it is cancelled, so that the test fails on gefragt
    // and does not hang in the dialog.
    onDialog("EINGABE1", [&gefragt](HWND d) {
        gefragt = true;
        SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    meldungen.clear();
    befehl(w, 208);
    EXPECT_FALSE(gefragt);
    EXPECT_EQ(meldungen, std::vector<std::string>{"Zuwenig Punkte markiert!"});
    platform::clearModalHandlers();
}

TEST_F(NetzTest, OnlyCurrentMeshMarksThePointsOfTheCurrentMeshAlone) {
    TNetzKoerper* k = koerper({kEins});
    auto* zweites = new TNetz;
    // The second mesh has its own point at (100, 0, 0), so one click there can mark two points,
    // one in each mesh.
    zweites->AddDreieck(kEins[1], TVektor(100, 80, 0), TVektor(60, 80, 0), 1);
    k->AddNetz(zweites);
    TNetzWindow* w = editor(k);
    const POINT p = bild(w, kEins[1]); // a corner of both meshes
    struct Fall {
        bool nurAktuelles;
        int marken;
    };
    // The states off, on, off show that the command switches both ways. It is sent only when the
    // wanted state differs from the present one, because it toggles.
    for (const Fall f : {Fall{false, 2}, Fall{true, 1}, Fall{false, 2}}) {
        if ((w->nurAktNetz != 0) != f.nurAktuelles) befehl(w, 209);
        EXPECT_EQ(w->nurAktNetz != 0, f.nurAktuelles);
        EXPECT_EQ((GetMenuState(GetMenu(rahmen->HWindow), 209, MF_BYCOMMAND) & MF_CHECKED) != 0,
                  f.nurAktuelles);
        // Removes the marks of the previous round, so that the count belongs to the one click that
        // follows.
        befehl(w, 133);
        click(w->HWindow, p.x, p.y);
        ASSERT_EQ(w->markListe.anzahl(), f.marken) << f.nurAktuelles;
        EXPECT_EQ(w->markListe.Element(1)->netz, k->netze);
    }
    // The rubber rectangle follows the same switch.
    befehl(w, 209);
    befehl(w, 133);
    // The rectangle covers all corners of both meshes, six points in all. With the switch on, only
    // the three of the current mesh may be marked.
    drag(w->HWindow, bild(w, TVektor(-10, 90, 0)), bild(w, TVektor(110, -10, 0)));
    EXPECT_EQ(w->markListe.anzahl(), 3);
}

TEST_F(NetzTest, ConsistencyWeldsCoincidentPoints) {
    TNetzKoerper* k = koerper({});
    // Two triangles sharing an edge, their corners not shared.
    k->netze->AddDreieck(TVektor(0, 0, 0), TVektor(100, 0, 0), TVektor(0, 80, 0), 0);
    // With 0 as the last argument a triangle brings its own three corners, hence six points here.
    // The info dialog test adds the same arrangement with 1 and gets four.
    k->netze->AddDreieck(TVektor(100, 0, 0), TVektor(100, 80, 0), TVektor(0, 80, 0), 0);
    ASSERT_EQ(k->netze->AnzahlPunkte(), 6);
    ASSERT_EQ(k->netze->AnzahlDreiecke(), 2);
    TNetzWindow* w = editor(k);
    // Welding may remove the very point that a mark refers to, so the marks have to be empty
    // afterwards.
    w->Markiere(k->netze, k->netze->punkte);
    rahmen->Geaendert = 0;
    befehl(w, 221);
    // Two pairs coincide, at (100, 0, 0) and at (0, 80, 0), so six points become four and both
    // triangles remain.
    EXPECT_EQ(k->netze->AnzahlPunkte(), 4);
    EXPECT_EQ(k->netze->AnzahlDreiecke(), 2);
    EXPECT_TRUE(hat(k->netze, {TVektor(0, 0, 0), TVektor(100, 0, 0), TVektor(0, 80, 0)}));
    EXPECT_TRUE(hat(k->netze, {TVektor(100, 0, 0), TVektor(100, 80, 0), TVektor(0, 80, 0)}));
    EXPECT_TRUE(w->markListe.leer());
    EXPECT_EQ(rahmen->Geaendert, 1);
}

TEST_F(NetzTest, PivotResetPutsAnUnturnedFrameAtTheBodysCentreWithoutMarkingTheScene) {
    TNetzKoerper* k = koerper({{TVektor(10, 20, 30), TVektor(110, 20, 30), TVektor(10, 60, 90)}});
    // The starting frame is both shifted and turned by a quarter about z, so the reset has to
    // restore the axes as well as the origin.
    k->pivot.Uebernimm(TKoordinatensystem(TVektor(-5, 7, 3), TVektor(0, 1, 0), TVektor(-1, 0, 0),
                                          TVektor(0, 0, 1)));
    TNetzWindow* w = editor(k);
    rahmen->Geaendert = 0;
    const auto vorher = dreiecke(k->netze);
    befehl(w, 231);
    // The centre is that of the bounding box: a from 10 to 110 gives 60, b from 20 to 60 gives 40,
    // c from 30 to 90 gives 60. The mean of the corners would be elsewhere, at a = 43.3 for
    // instance.
    EXPECT_TRUE(gleich(k->pivot.ursprung, TVektor(60, 40, 60)));
    EXPECT_TRUE(gleich(k->pivot.xAchse, TVektor(1, 0, 0)));
    EXPECT_TRUE(gleich(k->pivot.yAchse, TVektor(0, 1, 0)));
    EXPECT_TRUE(gleich(k->pivot.zAchse, TVektor(0, 0, 1)));
    const auto nachher = dreiecke(k->netze); // the points stay where they are
    ASSERT_EQ(nachher.size(), vorher.size());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(gleich(nachher[0][i], vorher[0][i]));
    EXPECT_EQ(rahmen->Geaendert, 0);
}

TEST_F(NetzTest, AFailedBodySaveReportsAndKeepsThePreviousFile) {
    beantworteMeldungen(IDOK);
    TNetzKoerper* k = koerper({kEins}, "Teil");
    TNetzWindow* w = editor(k);
    const fs::path ziel = tempPath("teil.krp");
    waehleDatei("#32513", ziel.string());
    befehl(w, 247);
    const std::string alt = inhalt(ziel);
    ASSERT_FALSE(alt.empty());
    // Makes the body differ from the saved file. Otherwise an overwritten file would look just
    // like a preserved one.
    k->netze->AddDreieck(TVektor(50, 50, 50), TVektor(60, 50, 50), TVektor(50, 60, 50), 1);
    // A full disk at the start, inside the magic, inside the body record.
    for (rlim_t grenze : {0, 5, 40}) {
        meldungen.clear();
        rahmen->Geaendert = 0;
        waehleDatei("#32513", ziel.string());
        {
            // The limit holds for this inner block alone, so the checks and the next round run
            // without it.
            FileSizeLimit voll(grenze);
            befehl(w, 247);
        }
        EXPECT_EQ(meldungen,
                  std::vector<std::string>{"Fehler beim Schreiben (evtl. voller Datenträger)!"})
            << grenze;
        EXPECT_EQ(inhalt(ziel), alt) << grenze;
        EXPECT_EQ(rahmen->Geaendert, 0) << grenze;
    }
    // Without the limit the same save goes through.
    meldungen.clear();
    waehleDatei("#32513", ziel.string());
    befehl(w, 247);
    EXPECT_TRUE(meldungen.empty());
    // Shows that the earlier failures came from the limit, and that the added triangle really
    // changes the bytes.
    EXPECT_NE(inhalt(ziel), alt);
}

TEST_F(NetzTest, ABadBodyFileReportsAndLeavesTheBodyAsItWas) {
    beantworteMeldungen(IDOK);
    TNetzKoerper* k = koerper({kEins}, "Bleibt");
    TNetzWindow* w = editor(k);
    // The first has a line break where the space of the header belongs, the second stops one byte
    // after a correct header, and the third starts with a different header.
    const std::vector<std::string> dateien = {"KRP\n2.00xxxxxxxx", "KRP 2.00\x01\x00", "SZN 2.03"};
    int i = 0;
    for (const std::string& d : dateien) {
        fs::path p = tempPath("schlecht" + std::to_string(i++) + ".krp");
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // and writes it out before the editor opens it.
        std::ofstream(p, std::ios::binary) << d;
        rahmen->Geaendert = 0;
        waehleDatei("#32512", p.string());
        befehl(w, 246);
        EXPECT_STREQ(k->name, "Bleibt");
        EXPECT_EQ(k->netze->AnzahlDreiecke(), 1);
        // The flag is set even though the load failed and the body is unchanged.
        EXPECT_EQ(rahmen->Geaendert, 1);
    }
    ASSERT_EQ(meldungen.size(), dateien.size());
    EXPECT_EQ(meldungen[0], "Fehler bei Dateizugriff!");
}

TEST_F(NetzTest, TwoEditorsOnOneBodySurviveEachOthersDeletes) {
    TNetzKoerper* k =
        koerper({kEins, {TVektor(100, 0, 0), TVektor(100, 80, 0), TVektor(0, 80, 0)}});
    TNetzWindow* a = editor(k);
    befehl(a, 210);
    TNetzWindow* b = editor(k);
    // a marks every point and sits on the second mesh with a frame.
    SendMessage(a->HWindow, WM_MDIACTIVATE, 1, 0);
    befehl(a, 142);
    for (TNetzPunkt* p = k->netze->punkte; p; p = p->Naechster())
        a->Markiere(k->netze, p);
    befehl(a, 279);
    ASSERT_NE(a->markierungsRahmen, nullptr);
    // b deletes the points a holds, then the mesh a has chosen.
    for (TNetzPunkt* p = k->netze->punkte; p; p = p->Naechster())
        b->Markiere(k->netze, p);
    // Editor a holds marks and a frame for the points deleted here. It has to drop both, although
    // the command went to b, or it would go on using points that are gone.
    befehl(b, 130);
    EXPECT_TRUE(a->markListe.leer());
    EXPECT_EQ(a->markierungsRahmen, nullptr);
    EXPECT_EQ(a->aktNetz, k->netze);
    befehl(a, 142);
    // Both editors now sit on the second mesh, so b's deletion pulls the mesh away from under a,
    // which must fall back to the first one, index 0.
    befehl(b, 142);
    befehl(b, 189);
    EXPECT_EQ(a->aktNetz, k->netze);
    EXPECT_EQ(a->aktNetzNr, 0);
    // a still works: repaint, a drag and a rubber band.
    InvalidateRect(a->HWindow, nullptr, TRUE);
    UpdateWindow(a->HWindow);
    befehl(a, 186);
    click(a->HWindow, 210, 140);
    // All earlier points were deleted through b, so the one left is the point just set by a.
    EXPECT_EQ(k->netze->AnzahlPunkte(), 1);
    // WM_USER+87 for another body leaves the editors open; for this one both close.
    SendMessage(a->HWindow, WMU_NETZEDITOR_ZU, 0, 12345);
    pump();
    EXPECT_EQ(NetzEditoren().size(), 2u);
    SendMessage(rahmen->HWindow, WMU_NETZEDITOR_ZU, 0, 0);
    // Loops over a copy, because the list of editors shrinks as they close.
    for (TNetzWindow* w : std::vector<TNetzWindow*>(NetzEditoren()))
        SendMessage(w->HWindow, WMU_NETZEDITOR_ZU, 0, reinterpret_cast<LPARAM>(k));
    pump();
    EXPECT_TRUE(NetzEditoren().empty());
}

TEST_F(NetzTest, SimplificationWeldsWithinTheToleranceAndRefusesBadNumbers) {
    beantworteMeldungen(IDOK);
    // The second triangle has two corners near corners of the first, each 0.5 off in a and b. The
    // distance is about 0.71, inside the tolerance of 1.00, so six points become four.
    TNetzKoerper* k =
        koerper({{TVektor(0, 0, 0), TVektor(100, 0, 0), TVektor(0, 80, 0)},
                 {TVektor(100.5, 0.5, 0), TVektor(100, 80, 0), TVektor(0.5, 80.5, 0)}});
    TNetzWindow* w = editor(k);
    ASSERT_EQ(k->netze->AnzahlPunkte(), 6);
    int runde = 0;
    onDialog(
        "EINGABE1",
        [&](HWND d) {
            // The first three answers are refused with a message each, and the fourth ends the
            // dialog, which gives 4 rounds and 3 messages. "nan" needs its own case: comparisons
            // with it are false, so a test for values below zero would not catch it.
            const char* antworten[] = {"nan", "-1", "abc", "1.00"};
            if (runde == 0) {
                char text[64] = "";
                GetDlgItemText(d, 111, text, sizeof text);
                EXPECT_STREQ(text, "1.00");
            }
            // The index stays at the last, valid answer if the dialog should come up more often
            // than expected.
            SetDlgItemText(d, 111, antworten[std::min(runde, 3)]);
            ++runde;
            SendMessage(d, WM_COMMAND, IDOK, 0);
        },
        true);
    befehl(w, 220);
    EXPECT_EQ(runde, 4);
    EXPECT_EQ(meldungen.size(), 3u);
    EXPECT_EQ(k->netze->AnzahlPunkte(), 4);
}

TEST_F(NetzTest, InfoDialogCountsAndRefusesNamesOfOtherObjects) {
    beantworteMeldungen(IDOK);
    TNetzKoerper* k = koerper({}, "Werkstueck");
    k->netze->AddQuader(TVektor(0, 0, 0), TVektor(1, 1, 1), 0); // 12 triangles, 8 points
    auto* n2 = new TNetz;
    // These two triangles share an edge and so have four points. With the box that makes 2 meshes,
    // 12 + 2 = 14 triangles and 8 + 4 = 12 points, shown as "2/14/12".
    n2->AddDreieck(TVektor(0, 0, 0), TVektor(1, 0, 0), TVektor(0, 1, 0), 1);
    n2->AddDreieck(TVektor(1, 0, 0), TVektor(1, 1, 0), TVektor(0, 1, 0), 1);
    k->AddNetz(n2);
    koerper({kEins}, "Anderer");
    TNetzWindow* w = editor(k);
    const char* kamera = rahmen->Szene->kamera.name;
    // An empty name, another body's name and the camera's name are refused in turn. "anderer"
    // differs from "Anderer" only in case and is accepted, so names are compared with regard to
    // case.
    std::vector<std::string> namen = {"", "Anderer", kamera, "anderer"};
    std::string zahlen;
    size_t i = 0;
    onDialog(
        "NETZKOERPERINFO",
        [&](HWND d) {
            char t[3][32];
            for (int j = 0; j < 3; ++j)
                GetDlgItemText(d, 102 + j, t[j], sizeof t[j]);
            zahlen = std::string(t[0]) + "/" + t[1] + "/" + t[2];
            // All names are tried in one open dialog. A refused name leaves the window standing,
            // and the first accepted one destroys it, which IsWindow detects; the controls must
            // not be touched after that.
            for (; i < namen.size(); ++i) {
                SetDlgItemText(d, 101, namen[i].c_str());
                SendMessage(d, WM_COMMAND, IDOK, 0);
                if (!IsWindow(d)) {
                    ++i;
                    return;
                }
            }
        },
        false);
    befehl(w, 162);
    EXPECT_EQ(zahlen, "2/14/12");
    ASSERT_EQ(meldungen.size(), 3u);
    EXPECT_EQ(meldungen[0], "Leere Eingabe!");
    EXPECT_EQ(meldungen[1], "Bezeichnung existiert bereits!");
    EXPECT_EQ(meldungen[2], "Bezeichnung existiert bereits!");
    EXPECT_STREQ(k->name, "anderer");
    char titel[128] = "";
    GetWindowText(w->HWindow, titel, sizeof titel);
    EXPECT_STREQ(titel, "anderer / XY-Ansicht (Vorne)");
}

TEST_F(NetzTest, MarkingModeWordsFollowTheSettings) {
    TNetzKoerper* k = koerper({kEins});
    TNetzWindow* w = editor(k);
    befehl(w, 223);
    EXPECT_EQ(einstellungen->Markierungsweise, CM_MARKIERUNG_PIVOT);
    befehl(w, 222);
    EXPECT_EQ(einstellungen->Markierungsweise, CM_MARKIERUNG_STANDARD);
    // The setting has to be in place before command 279, as the frame takes its marking mode from
    // the settings when it is created.
    einstellungen->Markierungsweise = CM_MARKIERUNG_PIVOT;
    w->Markiere(k->netze, k->netze->punkte);
    befehl(w, 279);
    ASSERT_NE(w->markierungsRahmen, nullptr);
    EXPECT_EQ(w->markierungsRahmen->flag, 0);
}

TEST_F(NetzTest, ClosingTheSceneWindowsBodyDeleteClosesItsEditor) {
    TNetzKoerper* k = koerper({kEins});
    editor(k);
    TNetzKoerper* anderer = koerper({kEins}, "Anderer");
    editor(anderer);
    TNetzWindow* erster = NetzEditoren().front();
    // Both editors receive the message with k as the body, but only the one showing k may close.
    // The copy keeps the loop independent of changes to the list.
    for (TNetzWindow* w : std::vector<TNetzWindow*>(NetzEditoren()))
        SendMessage(w->HWindow, WMU_NETZEDITOR_ZU, 0, reinterpret_cast<LPARAM>(k));
    // The body goes at once; commands and paints before the close must not reach it.
    rahmen->Szene->EntferneKoerper(k);
    // None of these commands may reach the removed body, although its editor window still exists
    // until the queue is worked off.
    for (int befehl : {210, 189, 130, 221, 204, 102, 162})
        SendMessage(erster->HWindow, WM_COMMAND, static_cast<WPARAM>(befehl), 0);
    InvalidateRect(erster->HWindow, nullptr, TRUE);
    // UpdateWindow paints at once. With the invalidation alone the paint would wait for the
    // message queue and might come after the window has closed.
    UpdateWindow(erster->HWindow);
    click(erster->HWindow, 200, 150);
    pump();
    ASSERT_EQ(NetzEditoren().size(), 1u);
    EXPECT_EQ(NetzEditoren().front()->koerper, anderer);
}

} // namespace
} // namespace editors_test
