// The pictures of the scene window and the camera display in every display mode, compared
// pixel for pixel with a slow reference drawing: one drawing call per segment and triangle,
// the painter on freshly copied, welded and sorted bodies. Also: painting leaves the scene's
// own meshes alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <queue>
#include <set>
#include <utility>
#include <vector>

#include "model/kamera.h"
#include "model/lichtquelle.h"
#include "model/material.h"
#include "model/sortierung.h"
#include "raytrace/schattierung.h"
#include "views/kamout.h"
#include "views/views_test_fixture.h"

namespace {

using namespace views_test;
using platform::testing::pump;

// ---- Scenes ----------------------------------------------------------------------------------

// A wavy sheet of n x n squares whose triangles each have points of their own (so welding
// merges them), in two meshes of different colours, around centre c with side s.
TNetzKoerper* Blatt(const TVektor& c, double s, int n, double welle) {
    auto* k = new TNetzKoerper;
    TNetz* netze[2] = {new TNetz, new TNetz};
    const double farben[2][3] = {{0.9, 0.3, 0.2}, {0.2, 0.5, 0.9}};
    for (int m = 0; m < 2; ++m) {
        TFarbKanal& d = netze[m]->material->Kanal(kKanalDiffus);
        d.aktiv = 1;
        d.farbe = TVektor(farben[m][0], farben[m][1], farben[m][2]);
    }
    auto p = [&](int i, int j) {
        // The sheet runs from c - s/2 to c + s/2: with c.a = 10, s = 70 and n = 9, u goes from -25
        // at i = 0 to 45 at i = 9.
        const double u = c.a - s / 2 + s * i / n, v = c.b - s / 2 + s * j / n;
        return TVektor(u, v, c.c + welle * std::sin(0.7 * i) * std::cos(0.9 * j));
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // The squares alternate between the two meshes like a chessboard, so neighbours differ
            // in colour and the painter has to interleave both meshes.
            TNetz* z = netze[(i + j) % 2];
            // The two triangles of a square share the diagonal from p(i, j) to p(i + 1, j + 1).
            z->AddDreieck(p(i, j), p(i + 1, j), p(i + 1, j + 1), 0);
            z->AddDreieck(p(i, j), p(i + 1, j + 1), p(i, j + 1), 0);
        }
    k->AddNetz(netze[0]);
    k->AddNetz(netze[1]);
    return k;
}

// A body with a single mesh, the box between the opposite corners p and q.
TNetzKoerper* Kiste(const TVektor& p, const TVektor& q) {
    auto* k = new TNetzKoerper;
    auto* n = new TNetz;
    n->AddQuader(p, q, 0);
    k->AddNetz(n);
    return k;
}

// Several overlapping bodies: boxes, welded sheets tilted through each other, and a large box
// that runs out of the window on every side.
void BaueSzene(TSzene& s) {
    s.AddKoerper(Kiste(TVektor(-150, -120, -150), TVektor(150, 120, -140)));
    s.AddKoerper(Kiste(TVektor(-40, -30, -20), TVektor(20, 25, 30)));
    s.AddKoerper(Kiste(TVektor(-10, -50, 0), TVektor(45, 0, 40)));
    // 9 x 9 squares make 162 triangles, the second sheet's 6 x 6 make 72.
    TNetzKoerper* b = Blatt(TVektor(10, 10, 5), 70, 9, 12);
    b->Rotate(0.4, 0.3, 0.2, TVektor(10, 10, 5));
    s.AddKoerper(b);
    TNetzKoerper* c = Blatt(TVektor(-20, 5, 0), 50, 6, 20);
    c->Rotate(-0.6, 0.9, 0.0, TVektor(-20, 5, 0));
    s.AddKoerper(c);
}

// A light far away from every view's window, switched on.
void FernesLicht(TSzene& s) {
    auto* l = new TLichtquelle(4000, 6000, 9000, 1, 1, 0.9);
    l->an = 1;
    s.AddLicht(l);
}

// ---- Reference drawings ----------------------------------------------------------------------

// A copy of every mesh body of the scene, welded, with face normals.
std::vector<std::unique_ptr<TNetzKoerper>> GeschweissteKopien(TSzene& s) {
    std::vector<std::unique_ptr<TNetzKoerper>> kopien;
    for (TKoerper* k = s.koerper; k; k = k->Naechster()) {
        auto* nk = dynamic_cast<TNetzKoerper*>(k);
        // Other kinds of bodies and bodies without a mesh add nothing to the painter's picture.
        if (!nk || !nk->netze) continue;
        auto kopie = std::make_unique<TNetzKoerper>();
        if (!nk->CopyTo(kopie.get())) continue;
        // Welding comes first, so that the normals are worked out on the triangles as they will be
        // drawn.
        kopie->Verschmelze();
        kopie->BerechneNormalen();
        kopien.push_back(std::move(kopie));
    }
    return kopien;
}

// The brush colour of one triangle, each component turned into a byte.
COLORREF Schattiert(TSzene& s, TNetz& n, TNetzDreieck& d) {
    const TVektor c = ShadeTriangle(s, n, d);
    auto kanal = [](double x) {
        const double v = x * 255.0;
        // Also catches NaN, for which both comparisons are false; converting such a value to an
        // integer would be undefined.
        if (!(v > -2147483648.0 && v < 2147483648.0)) return BYTE(0);
        // Cuts off the fraction and wraps instead of clamping: 0.9 gives 229, while 1.2 gives 306
        // and so 50.
        return static_cast<BYTE>(static_cast<int32_t>(v) & 0xFF);
    };
    return RGB(kanal(c.a), kanal(c.b), kanal(c.c));
}

// The scene window's bodies in its display mode, one segment or triangle per call.
void SzenenReferenz(TSzenenWindow* f, HDC dc, int16_t modus) {
    TSzene& s = *f->szene;
    // The drawing helpers below get this band along with unrounded coordinates.
    const TBildBand band = BildBand(*f);
    auto abbilden = [f](const TVektor& p, double& x, double& y) {
        f->EbeneZuBildschirmGenau(f->RaumZuEbene(p), x, y);
    };
    // Modes 199 and 200 fill triangles in painter's order; the other modes draw lines straight
    // from the scene's own meshes.
    if (modus == 199 || modus == 200) {
        HBRUSH weiss = 0;
        HGDIOBJ alt = 0;
        // Mode 199 uses one white brush for the whole picture, mode 200 a new brush for each
        // triangle further down.
        if (modus == 199) {
            weiss = CreateSolidBrush(RGB(255, 255, 255));
            alt = SelectObject(dc, weiss);
            SetPolyFillMode(dc, WINDING);
        }
        // The sorting axis is the one the view looks along: z for XY, x for YZ, y for XZ. Only YZ
        // sorts downwards.
        const int16_t sortModus = f->mode == xyMode ? kSortZ : f->mode == yzMode ? kSortX : kSortY;
        const bool absteigend = f->mode == yzMode;
        // The axis is not an argument of the sorting call below, so it has to be set beforehand.
        dreieckSortierung.modus = sortModus;
        auto kopien = GeschweissteKopien(s);
        struct Eintrag {
            TNetz* netz;
            TNetzDreieck* d;
        };
        std::vector<Eintrag> eintraege;
        for (auto& k : kopien)
            for (TNetz* n = k->netze; n; n = n->Naechstes())
                if (n->dreiecke) {
                    // The sorted list may begin with another triangle, so its new head goes back
                    // into the copied mesh.
                    n->dreiecke = ListenSortierung(absteigend ? 2 : 1, 1).Sortiere(n->dreiecke);
                    eintraege.push_back({n, n->dreiecke});
                }
        // Komponente counts the axes from one less than the sort constants do.
        const int achse = sortModus - 1;
        auto schluessel = [&](const TNetzDreieck* d) {
            const double a = Komponente(d->eckeA->position, achse);
            const double b = Komponente(d->eckeB->position, achse);
            const double c = Komponente(d->eckeC->position, achse);
            // The queue hands out the smallest key first, so the descending order uses the negated
            // maximum. Corners at 3, 7 and 5 give the key 3 upwards and -7 downwards.
            return absteigend ? -std::max({a, b, c}) : std::min({a, b, c});
        };
        using Kopf = std::pair<double, size_t>;
        // Merges the sorted meshes: the queue holds one entry per mesh that still has triangles,
        // with the key of its next one. Equal keys are taken in the order of the mesh index.
        std::priority_queue<Kopf, std::vector<Kopf>, std::greater<Kopf>> schlange;
        for (size_t i = 0; i < eintraege.size(); ++i)
            schlange.push({schluessel(eintraege[i].d), i});
        while (!schlange.empty()) {
            const size_t i = schlange.top().second;
            schlange.pop();
            TNetzDreieck* d = eintraege[i].d;
            HBRUSH pinsel = 0;
            HGDIOBJ vorher = 0;
            if (modus == 200) {
                pinsel = CreateSolidBrush(Schattiert(s, *eintraege[i].netz, *d));
                vorher = SelectObject(dc, pinsel);
                SetPolyFillMode(dc, WINDING);
            }
            double x[3], y[3];
            abbilden(d->eckeA->position, x[0], y[0]);
            abbilden(d->eckeB->position, x[1], y[1]);
            abbilden(d->eckeC->position, x[2], y[2]);
            ZeichneDreieck(dc, band, x, y);
            // The old brush is selected again first, since GDI objects must not be deleted while a
            // device context holds them.
            if (pinsel) {
                SelectObject(dc, vorher);
                DeleteObject(pinsel);
            }
            eintraege[i].d = d->Naechster();
            // Only now does the mesh's next triangle compete with the others; a finished mesh
            // drops out of the queue.
            if (eintraege[i].d) schlange.push({schluessel(eintraege[i].d), i});
        }
        if (weiss) {
            SelectObject(dc, alt);
            DeleteObject(weiss);
        }
        return;
    }
    for (TKoerper* k = s.koerper; k; k = k->Naechster()) {
        auto* nk = dynamic_cast<TNetzKoerper*>(k);
        if (!nk) continue;
        if (modus == 177) {
            TVektor mn, mx;
            // Mode 177 needs just two corners: the views look along an axis, so the bounding box
            // appears as the rectangle between its projected minimum and maximum.
            nk->GetGrenzen(mn, mx);
            double x0, y0, x1, y1;
            abbilden(mn, x0, y0);
            abbilden(mx, x1, y1);
            ZeichneLinie(dc, band, x0, y0, x0, y1);
            ZeichneLinie(dc, band, x0, y1, x1, y1);
            ZeichneLinie(dc, band, x1, y1, x1, y0);
            ZeichneLinie(dc, band, x1, y0, x0, y0);
            continue;
        }
        for (TNetz* n = nk->netze; n; n = n->Naechstes()) {
            // Starts again with every mesh, so the first triangle of each mesh draws its edge from
            // A to B.
            int zaehler = 0;
            for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
                double x[3], y[3];
                abbilden(d->eckeA->position, x[0], y[0]);
                abbilden(d->eckeB->position, x[1], y[1]);
                abbilden(d->eckeC->position, x[2], y[2]);
                for (int e = 0; e < 3; ++e) {
                    // Mode 176 draws one edge per triangle, in turn: A-B for the first, B-C for
                    // the second, C-A for the third, then A-B again. Mode 175 draws all three.
                    if (modus == 176 && e != zaehler) continue;
                    ZeichneLinie(dc, band, x[e], y[e], x[(e + 1) % 3], y[(e + 1) % 3]);
                }
                zaehler = (zaehler + 1) % 3;
            }
        }
    }
}

// The camera display's picture, one segment or triangle per call.
void KameraReferenz(TKamOut& k, HDC dc, const RECT& r) {
    TSzene& s = *k.szene;
    // The target rectangle has to be in place before the first BildZuGeraet below.
    k.geraet = r;
    HBRUSH hintergrund = 0;
    HGDIOBJ alterPinsel = 0;
    // Only the shaded mode fills the picture with the world's background colour; the others keep
    // the brush the device already has.
    if (k.modus == 200) {
        const TVektor h = s.welt.GetHintergrundfarbe();
        hintergrund = CreateSolidBrush(RGB(static_cast<BYTE>(static_cast<int>(h.a * 255.0)),
                                           static_cast<BYTE>(static_cast<int>(h.b * 255.0)),
                                           static_cast<BYTE>(static_cast<int>(h.c * 255.0))));
        alterPinsel = SelectObject(dc, hintergrund);
    }
    // Picture coordinates have their origin in the middle, so the corners lie half a width and
    // half a height to either side.
    const POINT a = k.BildZuGeraet(-k.bildBreite / 2, -k.bildHoehe / 2);
    const POINT b = k.BildZuGeraet(k.bildBreite / 2, k.bildHoehe / 2);
    // Sorted by size, so it does not matter which way the device axes run.
    const int l = std::min(a.x, b.x), rr = std::max(a.x, b.x);
    const int o = std::min(a.y, b.y), u = std::max(a.y, b.y);
    Rectangle(dc, l, o, rr, u);
    HRGN region = CreateRectRgn(l, o, rr, u);
    SelectClipRgn(dc, region);
    // SelectClipRgn works with a copy of the region, so this one can go at once.
    DeleteObject(region);
    if (hintergrund) {
        SelectObject(dc, alterPinsel);
        DeleteObject(hintergrund);
    }
    if (k.modus == 199 || k.modus == 200) {
        HPEN nullStift = 0;
        HBRUSH weiss = 0;
        HGDIOBJ alterStift = 0, alt = 0;
        const int alterModus = GetPolyFillMode(dc);
        if (k.modus == 200) {
            // Shaded triangles get no outline. Mode 199 keeps the current pen, so its white
            // triangles show their edges and cover what lies behind them.
            nullStift = CreatePen(PS_NULL, 1, 0);
            alterStift = SelectObject(dc, nullStift);
        } else {
            weiss = CreateSolidBrush(RGB(255, 255, 255));
            alt = SelectObject(dc, weiss);
            SetPolyFillMode(dc, WINDING);
        }
        const TVektor v = k.kamera->GetKameraposition();
        const TVektor w = k.kamera->GetReferenzvektor();
        auto kopien = GeschweissteKopien(s);
        struct Eintrag {
            TNetz* netz;
            TNetzDreieck* d;
        };
        std::vector<Eintrag> liste;
        for (auto& kopie : kopien) {
            // Each copy is sorted by depth along the viewing direction w from the camera position
            // v; the loop below then merges the meshes.
            kopie->SortDreiecke(kSortTiefe, &v, &w);
            for (TNetz* n = kopie->netze; n; n = n->Naechstes())
                if (n->dreiecke) liste.push_back({n, n->dreiecke});
        }
        // The mean depth of the three corners along w. The length of w need not be 1: it scales
        // every depth alike and leaves the order as it is.
        auto tiefe = [&](const TNetzDreieck& d) {
            return (Skalarprodukt(d.eckeA->position - v, w) +
                    Skalarprodukt(d.eckeB->position - v, w) +
                    Skalarprodukt(d.eckeC->position - v, w)) /
                   3.0;
        };
        while (!liste.empty()) {
            // Looks for the farthest of the meshes' next triangles. The search starts with the
            // last mesh and replaces it only by a strictly greater depth, so on a tie the mesh
            // later in the list wins. With one mesh left the loop body does not run.
            size_t wahl = liste.size() - 1;
            for (size_t i = liste.size() - 1; i-- > 0;)
                if (tiefe(*liste[i].d) > tiefe(*liste[wahl].d)) wahl = i;
            TNetz* netz = liste[wahl].netz;
            TNetzDreieck* d = liste[wahl].d;
            liste[wahl].d = d->Naechster();
            // Erasing keeps the order of the remaining meshes, on which the rule for ties depends.
            if (!liste[wahl].d) liste.erase(liste.begin() + static_cast<std::ptrdiff_t>(wahl));
            TBildPunkt e[3], rest;
            // The first two edges supply the three corners, and the third is projected only for
            // its result. If one edge cannot be projected, the whole triangle is left out.
            if (!k.ProjiziereStrecke(d->eckeA->position, d->eckeB->position, e[0], e[1]) ||
                !k.ProjiziereStrecke(d->eckeB->position, d->eckeC->position, rest, e[2]) ||
                !k.ProjiziereStrecke(d->eckeC->position, d->eckeA->position, rest, rest))
                continue;
            // The test scenes stay well inside the device limits: no polygon clipping needed.
            POINT p[3];
            for (int i = 0; i < 3; ++i) {
                double gx, gy;
                k.BildZuGeraet(e[i].x, e[i].y, gx, gy);
                ASSERT_LT(std::fabs(gx), 4000);
                ASSERT_LT(std::fabs(gy), 4000);
                // Adds a half and cuts towards zero, which is not symmetric: 10.6 becomes 11, but
                // -10.6 becomes -10.
                p[i] = POINT{static_cast<int>(std::trunc(gx + 0.5)),
                             static_cast<int>(std::trunc(gy + 0.5))};
            }
            HBRUSH pinsel = 0;
            HGDIOBJ vorher = 0;
            if (k.modus == 200) {
                pinsel = CreateSolidBrush(Schattiert(s, *netz, *d));
                vorher = SelectObject(dc, pinsel);
                SetPolyFillMode(dc, WINDING);
            }
            Polygon(dc, p, 3);
            if (pinsel) {
                SelectObject(dc, vorher);
                DeleteObject(pinsel);
            }
        }
        // Pens and brushes are put back before the deletions below, and the fill mode returns to
        // what it was on entry.
        if (alterStift) SelectObject(dc, alterStift);
        if (alt) SelectObject(dc, alt);
        SetPolyFillMode(dc, alterModus);
        if (nullStift) DeleteObject(nullStift);
        if (weiss) DeleteObject(weiss);
        SelectClipRgn(dc, 0);
        return;
    }
    // An edge that ProjiziereStrecke rejects is left out; otherwise the end points it returns are
    // drawn.
    auto kante = [&](const TVektor& p, const TVektor& q) {
        TBildPunkt x, y;
        if (k.ProjiziereStrecke(p, q, x, y)) k.ZeichneLinie(dc, x.x, x.y, y.x, y.y);
    };
    for (TKoerper* kp = s.koerper; kp; kp = kp->Naechster()) {
        auto* nk = dynamic_cast<TNetzKoerper*>(kp);
        if (!nk || !nk->netze) continue;
        if (k.modus == 177) {
            double x, y, z, dx, dy, dz;
            nk->GetAusdehnung(x, y, z, dx, dy, dz);
            TVektor e[8];
            // The bits of i choose the corner: bit 0 adds dx, bit 1 dy, bit 2 dz. Corner 5, binary
            // 101, is (x + dx, y, z + dz).
            for (int i = 0; i < 8; ++i)
                e[i] =
                    TVektor(x + (i & 1 ? dx : 0.0), y + (i & 2 ? dy : 0.0), z + (i & 4 ? dz : 0.0));
            // The corner numbers of an edge differ in one bit: the first four edges run along x,
            // the next four along y, the last four along z.
            const int kanten[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                       {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
            for (const auto& p : kanten)
                kante(e[p[0]], e[p[1]]);
            continue;
        }
        for (TNetz* n = nk->netze; n; n = n->Naechstes())
            for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
                kante(d->eckeA->position, d->eckeB->position);
                // Here mode 176 draws the edge A-B of every triangle, unlike the scene window,
                // which takes the three edges in turn.
                if (k.modus == 176) continue;
                kante(d->eckeB->position, d->eckeC->position);
                kante(d->eckeC->position, d->eckeA->position);
            }
    }
    SelectClipRgn(dc, 0);
}

// ---- Scene window ----------------------------------------------------------------------------

class SzenenBildTest : public SzenenFensterTest {
protected:
    void SetUp() override {
        SzenenFensterTest::SetUp();
        // The reference draws bodies only, so a grid would count as a difference.
        f->gitter.gitterAnzeigen = 0;
        // Camera and lights far outside every view, so that only bodies are on the screen.
        szene->kamera.SetKameraposition(5000, 7000, 9000);
        for (TKoerper* l = szene->lichter; l; l = l->Naechster())
            l->Translate(6000, 6000, 6000);
        FernesLicht(*szene);
        BaueSzene(*szene);
        // The lights were moved and added directly in the scene, so the window has to be told.
        SendMessage(f->HWindow, WMU_LICHTER_NEU, 0, 0);
        pump();
    }

    // The window's own picture and the reference drawn over a white client, compared in
    // every view and display mode; the pictures must not be empty.
    void VergleicheAlleModi(const char* fall) {
        const struct {
            WPARAM befehl;
            const char* name;
        } ansichten[] = {{102, "XY"}, {103, "YZ"}, {104, "XZ"}};
        for (const auto& a : ansichten) {
            // The command switches the view; pending messages are handled before the first picture
            // is taken.
            SendMessage(f->HWindow, WM_COMMAND, a.befehl, 0);
            pump();
            for (int16_t modus : {175, 176, 177, 199, 200}) {
                // Twice: the second picture may come from what the first one kept.
                for (int mal = 0; mal < 2; ++mal) {
                    f->Darstellungsmodus = modus;
                    f->Neuzeichnen();
                    // Paints at once instead of waiting for the message loop, so the capture below
                    // shows the new mode.
                    UpdateWindow(f->HWindow);
                    const platform::testing::Image bild = platform::testing::capture(f->HWindow);

                    // The reference goes into the same window and is captured the same way, so
                    // size and colour format cannot cause differences.
                    HDC dc = GetDC(f->HWindow);
                    RECT c;
                    GetClientRect(f->HWindow, &c);
                    FillRect(dc, &c, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
                    // Without a brush, closed shapes stay hollow unless the reference selects a
                    // brush of its own.
                    HGDIOBJ alt = SelectObject(dc, GetStockObject(NULL_BRUSH));
                    SzenenReferenz(f, dc, modus);
                    SelectObject(dc, alt);
                    ReleaseDC(f->HWindow, dc);
                    const platform::testing::Image referenz =
                        platform::testing::capture(f->HWindow);

                    // Two empty pictures would be equal as well, so more than 500 pixels of the
                    // reference must not be white.
                    const int weiss = platform::testing::countColor(referenz, RGB(255, 255, 255));
                    EXPECT_LT(weiss, referenz.width * referenz.height - 500)
                        << fall << " " << a.name << " " << modus;
                    EXPECT_EQ(platform::testing::differingPixels(bild, referenz), 0)
                        << fall << " " << a.name << " view, mode " << modus << ", picture "
                        << mal + 1;
                }
            }
        }
    }

    // Counts from 0 in list order; null if the list is shorter.
    TKoerper* koerperNr(int n) {
        TKoerper* k = szene->koerper;
        for (int i = 0; i < n && k; ++i)
            k = k->Naechster();
        return k;
    }
};

TEST_F(SzenenBildTest, EveryModeDrawsTheReferencePictureOfSeveralBodies) {
    VergleicheAlleModi("scene");
}

TEST_F(SzenenBildTest, AMovedBodyIsDrawnWhereItIsNow) {
    // Draws every mode once before the move, so that anything the window kept from then would show
    // up as a difference afterwards.
    VergleicheAlleModi("before the move");
    // Moved through the window's own transform, as the selection frame does it.
    TKoerper* k = koerperNr(1);
    ASSERT_NE(k, nullptr);
    // Verschiebe acts on the selection. It is emptied again before the comparison, because the
    // reference draws no selection frame.
    f->selektion->Hinzufuegen(k);
    TKoordinatensystem welt;
    f->Verschiebe(23, -17, welt);
    f->selektion->Loeschen();
    pump();
    VergleicheAlleModi("after the move");
}

TEST_F(SzenenBildTest, AMeshChangedAsTheMeshEditorDoesIsDrawnChanged) {
    VergleicheAlleModi("before the change");
    auto* nk = dynamic_cast<TNetzKoerper*>(koerperNr(2));
    ASSERT_NE(nk, nullptr);
    // Converted to TKoerper* first: once the pointer is an integer, the compiler can no longer
    // adjust it between derived and base class.
    const LPARAM l = reinterpret_cast<LPARAM>(static_cast<TKoerper*>(nk));
    // A new triangle (announced only as a mesh to redraw, as the editor's rubber quad and
    // polygon do), then a point moved (announced before and after).
    nk->netze->AddDreieck(TVektor(-60, -60, 50), TVektor(60, -40, 50), TVektor(0, 60, 50), 0);
    nk->SetGeaendert();
    SendMessage(f->HWindow, WMU_NETZ_ZEICHNEN, 0, l);
    VergleicheAlleModi("after a new triangle");
    SendMessage(f->HWindow, WMU_OBJEKT_VORHER, 1, l);
    nk->netze->punkte->position = nk->netze->punkte->position + TVektor(30, 20, -10);
    // The position was written directly into the point, so mesh and body are marked as changed by
    // hand.
    nk->netze->SetDirty();
    nk->SetGeaendert();
    SendMessage(f->HWindow, WMU_OBJEKT_NACHHER, 1, l);
    VergleicheAlleModi("after a moved point");
}

// Painting welds and sorts copies: the points and triangles of the scene's own meshes (which
// a mesh editor may hold marked) stay, in their order, with their positions.
TEST_F(SzenenBildTest, PaintersLeaveTheBodiesOwnMeshesAsTheyAre) {
    // Addresses show points or triangles that were replaced, reordered or linked to other corners;
    // the positions show points moved in place.
    struct Stand {
        std::vector<const void*> knoten;
        std::vector<TVektor> orte;
    };
    auto stand = [this] {
        Stand s;
        for (TKoerper* k = szene->koerper; k; k = k->Naechster())
            if (auto* nk = dynamic_cast<TNetzKoerper*>(k))
                for (TNetz* n = nk->netze; n; n = n->Naechstes()) {
                    for (TNetzPunkt* p = n->punkte; p; p = p->Naechster()) {
                        s.knoten.push_back(p);
                        s.orte.push_back(p->position);
                    }
                    for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
                        s.knoten.push_back(d);
                        s.knoten.push_back(d->eckeA);
                        s.knoten.push_back(d->eckeB);
                        s.knoten.push_back(d->eckeC);
                    }
                }
        return s;
    };
    const Stand vorher = stand();
    for (WPARAM ansicht : {102, 103, 104})
        for (int16_t modus : {199, 200}) {
            SendMessage(f->HWindow, WM_COMMAND, ansicht, 0);
            pump();
            f->Darstellungsmodus = modus;
            f->Neuzeichnen();
            UpdateWindow(f->HWindow);
            const Stand nachher = stand();
            EXPECT_EQ(nachher.knoten, vorher.knoten) << ansicht << " " << modus;
            // Checked with ASSERT, because the loop below indexes both lists up to the old size.
            ASSERT_EQ(nachher.orte.size(), vorher.orte.size());
            // Compared exactly, without a tolerance: painting must not write to the positions at
            // all.
            for (size_t i = 0; i < vorher.orte.size(); ++i)
                ASSERT_TRUE(nachher.orte[i].a == vorher.orte[i].a &&
                            nachher.orte[i].b == vorher.orte[i].b &&
                            nachher.orte[i].c == vorher.orte[i].c)
                    << i;
        }
}

// ---- Camera display --------------------------------------------------------------------------

class KameraBildTest : public platform::testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        BaueSzene(szene);
        FernesLicht(szene);
        // A body reaching behind the camera loses the parts there.
        szene.AddKoerper(Kiste(TVektor(30, -10, 150), TVektor(60, 10, 260)));
        // The direction is the negated position, so the camera looks at the origin.
        Kamera(TVektor(40, -60, 220), TVektor(-40, 60, -220));
    }
    void TearDown() override {
        for (auto& g : geraete) {
            // The original bitmap goes back into the device context first, so that the test's own
            // bitmap is no longer selected when it is deleted.
            SelectObject(g.dc, g.alt);
            DeleteDC(g.dc);
            DeleteObject(g.bild);
        }
        WindowTest::TearDown();
    }
    // Position, direction and resolution are set before the image plane is initialised, and the
    // display is set up after that. A moved camera goes through the same steps.
    void Kamera(const TVektor& ort, const TVektor& blick) {
        szene.kamera.SetKameraposition(ort.a, ort.b, ort.c);
        szene.kamera.SetReferenzvektor(blick);
        szene.kamera.SetAufloesung(200, 150);
        szene.kamera.InitBildebene();
        kamout.Setup();
    }
    struct Geraet {
        HDC dc;
        HBITMAP bild;
        HGDIOBJ alt;
    };
    HDC NeuesGeraet(int w, int h) {
        HDC schirm = GetDC(0);
        Geraet g;
        g.dc = CreateCompatibleDC(schirm);
        // Made to match the screen, not the new memory device: that one starts with a monochrome
        // bitmap, and a bitmap compatible with it would have no colours.
        g.bild = CreateCompatibleBitmap(schirm, w, h);
        ReleaseDC(0, schirm);
        g.alt = SelectObject(g.dc, g.bild);
        RECT r{0, 0, w, h};
        // Grey differs from the white of the picture, so margins and pixels nobody drew can be
        // told apart.
        FillRect(g.dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        geraete.push_back(g);
        return g.dc;
    }
    // Row by row from the top, so the pixel (x, y) is at index y * w + x.
    static std::vector<COLORREF> Pixel(HDC dc, int w, int h) {
        std::vector<COLORREF> p;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p.push_back(GetPixel(dc, x, y));
        return p;
    }
    void VergleicheAlleModi(const char* fall) {
        // A device wider than the picture, so that it is centred with margins.
        const int w = 260, h = 150;
        for (int16_t modus : {175, 176, 177, 199, 200})
            for (int mal = 0; mal < 2; ++mal) {
                // Both pictures start on fresh grey devices, so nothing from an earlier mode can
                // hide a missing line.
                HDC a = NeuesGeraet(w, h), b = NeuesGeraet(w, h);
                kamout.SetModus(modus);
                kamout.Draw(a, nullptr, RECT{0, 0, w, h});
                KameraReferenz(kamout, b, RECT{0, 0, w, h});
                // GetPixel returns an error value outside the clip region, so a region left by
                // Draw would spoil the comparison in the margins. KameraReferenz removes its own.
                SelectClipRgn(a, 0);
                const std::vector<COLORREF> bild = Pixel(a, w, h), referenz = Pixel(b, w, h);
                int anders = 0, gefuellt = 0;
                for (size_t i = 0; i < bild.size(); ++i) {
                    anders += bild[i] != referenz[i];
                    // Counts pixels that are neither white nor like the top left one, which lies
                    // in the margin. This keeps two empty pictures from passing as equal.
                    gefuellt +=
                        referenz[i] != RGB(255, 255, 255) && referenz[i] != GetPixel(b, 0, 0);
                }
                EXPECT_EQ(anders, 0) << fall << ", mode " << modus << ", picture " << mal + 1;
                EXPECT_GT(gefuellt, 300) << fall << ", mode " << modus;
            }
    }

    TSzene szene;
    // Holds pointers to the scene and its camera, so szene has to be declared before it: it is
    // then built earlier and destroyed later.
    TKamOut kamout{&szene, &szene.kamera};
    std::vector<Geraet> geraete;
};

TEST_F(KameraBildTest, EveryModeDrawsTheReferencePictureOfSeveralBodies) {
    VergleicheAlleModi("scene");
}

TEST_F(KameraBildTest, AMovedBodyAndAMovedCameraAreDrawnAsTheyAreNow) {
    VergleicheAlleModi("before");
    // No message announces the move, so Draw has to notice by itself that the body is elsewhere.
    szene.koerper->Naechster()->Translate(15, -5, 10);
    VergleicheAlleModi("after a body moved");
    // The new position is farther away on another side, and the camera again looks at the origin.
    Kamera(TVektor(-70, 40, 400), TVektor(70, -40, -400));
    VergleicheAlleModi("after the camera moved");
}

TEST_F(KameraBildTest, AChangedMeshIsDrawnChanged) {
    VergleicheAlleModi("before");
    auto* nk = dynamic_cast<TNetzKoerper*>(szene.koerper->Naechster()->Naechster());
    ASSERT_NE(nk, nullptr);
    nk->netze->AddDreieck(TVektor(-60, -60, 50), TVektor(60, -40, 50), TVektor(0, 60, 50), 0);
    // The body is marked as changed after the direct edit; the moved point below marks its mesh as
    // well.
    nk->SetGeaendert();
    VergleicheAlleModi("after a new triangle");
    nk->netze->punkte->position = nk->netze->punkte->position + TVektor(30, 20, -10);
    nk->netze->SetDirty();
    nk->SetGeaendert();
    VergleicheAlleModi("after a moved point");
}

TEST_F(KameraBildTest, PaintersLeaveTheBodiesOwnMeshesAsTheyAre) {
    // Records just the addresses in list order, so points or triangles that were replaced or
    // sorted differently would be noticed.
    std::vector<const void*> vorher;
    for (TKoerper* k = szene.koerper; k; k = k->Naechster())
        if (auto* nk = dynamic_cast<TNetzKoerper*>(k))
            for (TNetz* n = nk->netze; n; n = n->Naechstes()) {
                for (TNetzPunkt* p = n->punkte; p; p = p->Naechster())
                    vorher.push_back(p);
                for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster())
                    vorher.push_back(d);
            }
    HDC dc = NeuesGeraet(200, 150);
    // Both modes draw onto the same device, because the pixels do not matter here.
    for (int16_t modus : {199, 200}) {
        kamout.SetModus(modus);
        kamout.Draw(dc, nullptr, RECT{0, 0, 200, 150});
    }
    std::vector<const void*> nachher;
    for (TKoerper* k = szene.koerper; k; k = k->Naechster())
        if (auto* nk = dynamic_cast<TNetzKoerper*>(k))
            for (TNetz* n = nk->netze; n; n = n->Naechstes()) {
                for (TNetzPunkt* p = n->punkte; p; p = p->Naechster())
                    nachher.push_back(p);
                for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster())
                    nachher.push_back(d);
            }
    EXPECT_EQ(nachher, vorher);
}

} // namespace
