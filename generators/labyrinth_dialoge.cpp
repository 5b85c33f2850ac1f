/*
 * Runs the two maze dialogs, which work on the same body. The size dialog turns its two fields
 * into a maze, and from there either builds the mesh and closes or opens the walk-through. In the
 * walk-through the buttons only change position, heading or mode and invalidate the view window;
 * its paint calls back into the dialog, which works out what is visible and draws it. Drawing in
 * first person also marks cells as seen in the body's feld, and the map shows just those cells.
 */
#include "generators/labyrinth_dialoge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dialogs/dialog_hilfen.h"
#include "dialogs/warte_cursor.h"
#include "generators/labyrinth.h"
#include "platform/kernel/crt.h"

namespace {

// Column step of a heading; Dy gives the row step, where north is -1 because rows are counted
// southwards.
int Dx(int16_t r) {
    return r == kWandOst ? 1 : (r == kWandWest ? -1 : 0);
}
int Dy(int16_t r) {
    return r == kWandNord ? -1 : (r == kWandSued ? 1 : 0);
}

// A size field: not empty and starting with a number ("12ab" reads 12).
bool LiesGroesse(HWND dialog, int id, long& wert) {
    char text[257] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    if (!*text) return false;
    // Blanks alone pass the test for an empty field, but the scan then finds no number and does
    // not return 1, so they are refused as well.
    return crt_sscanf(text, "%ld", &wert) == 1;
}

} // namespace

// A quarter turn anticlockwise: north, west, south, east. East is the case that falls to the
// default.
int16_t LabyrinthLinks(int16_t r) {
    switch (r) {
    case kWandNord:
        return kWandWest;
    case kWandWest:
        return kWandSued;
    case kWandSued:
        return kWandOst;
    default:
        return kWandNord;
    }
}

int16_t LabyrinthRechts(int16_t r) {
    switch (r) {
    case kWandNord:
        return kWandOst;
    case kWandOst:
        return kWandSued;
    case kWandSued:
        return kWandWest;
    default:
        return kWandNord;
    }
}

// Two right turns make a half turn, so north goes over east to south.
int16_t LabyrinthGegenueber(int16_t r) {
    return LabyrinthRechts(LabyrinthRechts(r));
}

// ---- The size dialog ----------------------------------------------------------------------

// clang-format off
DEFINE_RESPONSE_TABLE(TLabyrinthParameterDialog, TDialog)
    RESPONSE(ID_FIRST + 103, CmBetreten),
END_RESPONSE_TABLE;
// clang-format on

TLabyrinthParameterDialog::TLabyrinthParameterDialog(TWindowsObject* parent,
                                                     TLabyrinthKoerper* koerper, TModule* module)
    : TDialog(parent, "LABYRINTHPARAMETER", module), Koerper(koerper),
      BreiteEdit(new TEdit(this, 101, 256)), HoeheEdit(new TEdit(this, 102, 256)),
      BetretenKnopf(new TButton(this, 103)) {}

void TLabyrinthParameterDialog::SetupWindow() {
    // The base call comes first because the edit controls need their windows before SetText can
    // fill them.
    TDialog::SetupWindow();
    char text[16];
    crt_snprintf(text, sizeof text, "%d", Koerper->xAnzahl);
    BreiteEdit->SetText(text);
    crt_snprintf(text, sizeof text, "%d", Koerper->yAnzahl);
    HoeheEdit->SetText(text);
}

bool TLabyrinthParameterDialog::UebernehmeGroesse() {
    long w = 0, h = 0;
    if (!LiesGroesse(HWindow, 101, w) || !LiesGroesse(HWindow, 102, h)) {
        GetModule()->ExecDialog(new TDialog(this, "EINGABEFEHLER1"));
        return false;
    }
    // The clamp works on the long before it is narrowed: 65539 becomes 25, while narrowing first
    // would turn it into 3.
    auto wb = static_cast<int16_t>(std::clamp<long>(w, kLabyrinthMin, kLabyrinthMax));
    auto hb = static_cast<int16_t>(std::clamp<long>(h, kLabyrinthMin, kLabyrinthMax));
    // An unchanged size keeps the maze, so Ok after a walk builds the mesh of the maze just
    // walked, cells marked as seen included; the mesh looks at wall bits only.
    if (wb != Koerper->xAnzahl || hb != Koerper->yAnzahl) {
        Koerper->xAnzahl = wb;
        Koerper->yAnzahl = hb;
        ErzeugeLabyrinth(*Koerper);
    }
    return true;
}

void TLabyrinthParameterDialog::CmBetreten(RTMessage) {
    if (!UebernehmeGroesse()) return;
    GetModule()->ExecDialog(new TLabyrinthDialog(nullptr, Koerper));
}

void TLabyrinthParameterDialog::Ok(RTMessage msg) {
    // A bad field returns before TDialog::Ok, which leaves the dialog open for a correction. The
    // mesh comes after the size is taken over, since it is built from feld.
    if (!UebernehmeGroesse()) return;
    ErzeugeLabyrinthNetz(*Koerper);
    TDialog::Ok(msg);
}

// ---- The walk-through -----------------------------------------------------------------------

TLabyrinthAnsicht::TLabyrinthAnsicht(TLabyrinthDialog* dialog, int x, int y, int breite, int hoehe,
                                     LPCSTR titel)
    : TWindow(dialog, titel), Dialog(dialog) {
    Attr.Style = WS_CHILD;
    Attr.X = x;
    Attr.Y = y;
    Attr.W = breite;
    Attr.H = hoehe;
}

void TLabyrinthAnsicht::Paint(HDC dc, PAINTSTRUCT&) {
    WarteCursorEin();
    RECT r;
    GetClientRect(HWindow, &r);
    // The compass labels are set with each paint, so a turn needs no update of its own beyond
    // invalidating this window.
    Dialog->Zeichne(dc, r.right - r.left, r.bottom - r.top);
    Dialog->Kompass();
    WarteCursorAus();
}

// clang-format off
DEFINE_RESPONSE_TABLE(TLabyrinthDialog, TDialog)
    RESPONSE(ID_FIRST + 101, Vorwaerts),
    RESPONSE(ID_FIRST + 102, Zurueck),
    RESPONSE(ID_FIRST + 103, DreheLinks),
    RESPONSE(ID_FIRST + 104, DreheRechts),
    RESPONSE(ID_FIRST + 107, CmAnsicht),
END_RESPONSE_TABLE;
// clang-format on

TLabyrinthDialog::TLabyrinthDialog(TWindowsObject* parent, TLabyrinthKoerper* koerper,
                                   TModule* module)
    : TDialog(parent, "LABYRINTH", module), Koerper(koerper), xAnzahl(koerper->xAnzahl),
      yAnzahl(koerper->yAnzahl), posX(koerper->ausgangX),
      posY(static_cast<int16_t>(koerper->yAnzahl + 1)), richtung(kWandNord),
      Rahmen(new TStatic(this, 222, 1)), Oben(new TStatic(this, 110, 80)),
      Unten(new TStatic(this, 114, 80)), Links(new TStatic(this, 112, 80)),
      Rechts(new TStatic(this, 113, 80)), Gruppe(new TGroupBox(this, 107)),
      Knopf3D(new TRadioButton(this, 108, Gruppe)),
      KnopfKarte(new TRadioButton(this, 109, Gruppe)) {
    // The group carries id 107, so with this flag a click on either radio button arrives in
    // CmAnsicht. The walk starts outside the maze, one row below the exit and facing north into
    // it.
    Gruppe->NotifyParent = TRUE;
}

void TLabyrinthDialog::SetupWindow() {
    TDialog::SetupWindow();
    // The view covers the client area of frame 222.
    RECT r = KontrollRechteck(HWindow, Rahmen->HWindow);
    RECT c;
    GetClientRect(Rahmen->HWindow, &c);
    // The view is made here and not in the constructor because its place and size come from the
    // frame's window, which exists only after TDialog::SetupWindow.
    Ansicht =
        new TLabyrinthAnsicht(this, r.left, r.top, c.right - c.left, c.bottom - c.top, "LABY!");
    GetModule()->MakeWindow(Ansicht);
    // The view's style is WS_CHILD without WS_VISIBLE, so it stays hidden until it is shown here.
    ShowWindow(Ansicht->HWindow, SW_SHOW);
    (modus == 2 ? Knopf3D : KnopfKarte)->Check();
}

// A done step or turn shows the first-person view again.
void TLabyrinthDialog::Bewegt() {
    // Only Zeichne3D marks cells as seen. Going back to first person on each move therefore also
    // records the new surroundings for the map.
    modus = 2;
    Knopf3D->Check();
    KnopfKarte->Uncheck();
    // No erasing is asked for, because Zeichne covers the whole client area with its finished
    // picture; erasing first would flicker.
    if (Ansicht) InvalidateRect(Ansicht->HWindow, nullptr, FALSE);
}

void TLabyrinthDialog::Vorwaerts(RTMessage) {
    // The exit has no wall bit, so the second test is what keeps the walker from stepping back
    // out: with 3 rows, a step south from row 3 would reach row 4 and is refused. A step north
    // through the entrance into row 0 is allowed and ends the walk at the next paint.
    if ((Koerper->feld[posX][posY] & richtung) || posY + Dy(richtung) == yAnzahl + 1) {
        MessageBeep(0);
        return;
    }
    posX = static_cast<int16_t>(posX + Dx(richtung));
    posY = static_cast<int16_t>(posY + Dy(richtung));
    Bewegt();
}

void TLabyrinthDialog::Zurueck(RTMessage) {
    // Looks at the wall behind the walker and leaves the heading alone. At the start, in row H + 1
    // facing north, a step back would lead to row H + 2, which is why the test is >= here.
    if ((Koerper->feld[posX][posY] & LabyrinthGegenueber(richtung)) ||
        posY - Dy(richtung) >= yAnzahl + 1) {
        MessageBeep(0);
        return;
    }
    posX = static_cast<int16_t>(posX - Dx(richtung));
    posY = static_cast<int16_t>(posY - Dy(richtung));
    Bewegt();
}

void TLabyrinthDialog::DreheLinks(RTMessage) {
    // Outside the maze the heading stays north, so the one step possible from there is the one
    // through the exit opening.
    if (posY == yAnzahl + 1) {
        MessageBeep(0);
        return;
    }
    richtung = LabyrinthLinks(richtung);
    Bewegt();
}

void TLabyrinthDialog::DreheRechts(RTMessage) {
    if (posY == yAnzahl + 1) {
        MessageBeep(0);
        return;
    }
    richtung = LabyrinthRechts(richtung);
    Bewegt();
}

void TLabyrinthDialog::CmAnsicht(RTMessage) {
    // Reads the state of the buttons instead of the message; if neither is checked the mode stays
    // as it was.
    if (Knopf3D->GetCheck() == TCheckBox::BF_CHECKED)
        modus = 2;
    else if (KnopfKarte->GetCheck() == TCheckBox::BF_CHECKED)
        modus = 1;
    if (Ansicht) InvalidateRect(Ansicht->HWindow, nullptr, FALSE);
}

void TLabyrinthDialog::Kompass() {
    // Labels top, bottom, left, right for each heading.
    static const char* const kBeschriftung[4][4] = {
        {"N", "s", "w", "o"}, {"o", "w", "N", "s"}, {"s", "N", "o", "w"}, {"w", "o", "s", "N"}};
    // The top label is the heading itself. Facing east, row 1 gives "o" ahead, "w" behind, "N" on
    // the left and "s" on the right, in line with LabyrinthLinks and LabyrinthRechts.
    int zeile = richtung == kWandNord   ? 0
                : richtung == kWandOst  ? 1
                : richtung == kWandSued ? 2
                                        : 3;
    Oben->SetText(kBeschriftung[zeile][0]);
    Unten->SetText(kBeschriftung[zeile][1]);
    Links->SetText(kBeschriftung[zeile][2]);
    Rechts->SetText(kBeschriftung[zeile][3]);
}

void TLabyrinthDialog::Zeichne(HDC dc, int breite, int hoehe) {
    // The drawing helpers all read w, h, cx and cy, so these are set before anything is drawn. An
    // empty client area returns before any GDI object is made.
    w = breite;
    h = hoehe;
    cx = w / 2;
    cy = h / 2;
    if (w <= 0 || h <= 0) return;
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bild = CreateCompatibleBitmap(dc, w, h);
    // The picture is built in memory and copied in one go, so the overpainting from far to near is
    // never visible on screen.
    HGDIOBJ altesBild = SelectObject(mem, bild);
    if (modus == 1)
        ZeichneKarte(mem);
    else
        Zeichne3D(mem);
    BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first; brushes and pens below follow the same order.
    SelectObject(mem, altesBild);
    DeleteObject(bild);
    DeleteDC(mem);
    // Out through the top opening: the walk ends.
    if (posY <= 0) {
        // WM_CLOSE is posted and not sent, so this paint finishes before the dialog goes away.
        MessageBeep(0);
        PostMessage(HWindow, WM_CLOSE, 0, 0);
    }
}

void TLabyrinthDialog::ZeichneKarte(HDC dc) {
    HBRUSH grau = CreateSolidBrush(RGB(192, 192, 192));
    HGDIOBJ alt = SelectObject(dc, grau);
    Rectangle(dc, 0, 0, w, h);
    SelectObject(dc, alt);
    DeleteObject(grau);
    // The map has room for the ring as well, so the walker can also be drawn in row H + 1. With 3
    // columns and a width of 250 a cell is 50 wide and column 1 starts at 50.
    const float cw = static_cast<float>(w) / static_cast<float>(xAnzahl + 2);
    const float ch = static_cast<float>(h) / static_cast<float>(yAnzahl + 2);
    auto linie = [&](float xa, float ya, float xb, float yb) {
        MoveTo(dc, static_cast<int>(xa), static_cast<int>(ya));
        LineTo(dc, static_cast<int>(xb), static_cast<int>(yb));
    };
    for (int x = 0; x <= xAnzahl; ++x)
        for (int y = 0; y <= yAnzahl; ++y) {
            int16_t m = Koerper->feld[x][y];
            // All four walls of a seen cell are drawn, since the neighbour that shares a wall may
            // not have been seen and is then skipped.
            if (!(m & kZelleGesehen)) continue;
            float l = x * cw, o = y * ch;
            if (m & kWandOst) linie(l + cw, o, l + cw, o + ch);
            // LineTo leaves out its end point; the extra 1 closes the corner.
            if (m & kWandSued) linie(l, o + ch, l + cw + 1, o + ch);
            if (m & kWandNord) linie(l, o, l + cw + 1, o);
            if (m & kWandWest) linie(l, o, l, o + ch);
        }
    // The walker: a triangle pointing its way.
    const float mx = posX * cw + cw / 2, my = posY * ch + ch / 2;
    const float qw = cw / 2.5f, qh = ch / 2.5f;
    int16_t r = richtung, li = LabyrinthLinks(r), re = LabyrinthRechts(r),
            zu = LabyrinthGegenueber(r);
    // Facing north, the tip is at (mx, my - qh) and the base corners at (mx - qw, my + qh) and (mx
    // + qw, my + qh). At 0.4 of a cell to each side the triangle stays within its cell.
    POINT p[3] = {
        {static_cast<int>(mx + Dx(r) * qw), static_cast<int>(my + Dy(r) * qh)},
        {static_cast<int>(mx + (Dx(li) + Dx(zu)) * qw),
         static_cast<int>(my + (Dy(li) + Dy(zu)) * qh)},
        {static_cast<int>(mx + (Dx(re) + Dx(zu)) * qw),
         static_cast<int>(my + (Dy(re) + Dy(zu)) * qh)},
    };
    HBRUSH marke = CreateSolidBrush(RGB(255, 0, 0));
    alt = SelectObject(dc, marke);
    Polygon(dc, p, 3);
    SelectObject(dc, alt);
    DeleteObject(marke);
}

bool TLabyrinthDialog::ImFeld(int x, int y) const {
    // Row 0 is never part of the field, so the view ends at the entrance. Row H + 1 counts only
    // while zeilenGrenze lets it in, which is when the walker stands there.
    return x > 0 && x <= xAnzahl && y > 0 && y <= zeilenGrenze;
}

// One side lane ahead from (x, y): its cells while the way goes on, a lane further out
// through every opening on that side; cells are marked seen in lanes 4 to 6 only.
void TLabyrinthDialog::BlickSeite(int x, int y, int spur, int d, bool links) {
    // feld holds walls by compass direction, blick holds them as the walker sees them: kWandWest
    // is left, kWandOst right and kWandNord ahead, whatever the heading. So seite tests feld and
    // seitenwand is stored in blick.
    const int16_t seite = links ? LabyrinthLinks(richtung) : LabyrinthRechts(richtung);
    const int16_t seitenwand = links ? kWandWest : kWandOst;
    int letzte = -1;
    // The limits on d and spur are those of blick[11][21], so recursion and view both end at its
    // edges. Lane 5 is the walker's own; an opening on the left at depth 2 starts lane 4 at depth
    // 2.
    while (d < 21 && spur >= 0 && spur < 11 && ImFeld(x, y)) {
        int16_t& zelle = Koerper->feld[x][y];
        blick[spur][d] = kZelleGesehen;
        if (links ? spur >= 4 : spur <= 6) zelle = static_cast<int16_t>(zelle | kZelleGesehen);
        if (!(zelle & seite))
            BlickSeite(x + Dx(seite), y + Dy(seite), links ? spur - 1 : spur + 1, d, links);
        else
            blick[spur][d] |= seitenwand;
        letzte = d;
        if (zelle & richtung) {
            blick[spur][d] |= kWandNord;
            break;
        }
        ++d;
        x += Dx(richtung);
        y += Dy(richtung);
    }
    // A lane whose first cell was already out of bounds leaves the extents alone, so the drawing
    // loops do not widen for it.
    if (letzte < 0) return;
    kleinsteSpur = static_cast<int16_t>(std::min<int>(kleinsteSpur, spur));
    groessteSpur = static_cast<int16_t>(std::max<int>(groessteSpur, spur));
    int16_t& tiefe = links ? tiefeLinks : tiefeRechts;
    tiefe = static_cast<int16_t>(std::max<int>(tiefe, letzte));
}

POINT TLabyrinthDialog::Projiziere(double x, double y, double z) const {
    // x runs to the right, y down and z ahead, in cells from the centre of the walker's cell, with
    // the eye 0.7 behind it; z must stay above -0.7, and the nearest value drawn is -0.5. With h =
    // 240 and z = 0.5 the scale is 200, so a floor point at y = 0.5 lands about 100 pixels below
    // the centre. Both axes scale with h, so a wider window shows more to the sides without
    // distortion.
    double f = h / (z + 0.7);
    return POINT{static_cast<int>(cx + x * f), static_cast<int>(cy + y * f)};
}

void TLabyrinthDialog::Viereck(HDC dc, const double p[4][3], COLORREF farbe) {
    // The corners must come in order around the face, because Polygon joins them as given and
    // closes the outline.
    POINT q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = Projiziere(p[i][0], p[i][1], p[i][2]);
    HBRUSH pinsel = CreateSolidBrush(farbe);
    HGDIOBJ alt = SelectObject(dc, pinsel);
    Polygon(dc, q, 4);
    SelectObject(dc, alt);
    DeleteObject(pinsel);
}

void TLabyrinthDialog::Bodenlinie(HDC dc, double xa, double za, double xb, double zb) {
    HPEN stift = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    HGDIOBJ alt = SelectObject(dc, stift);
    // y = 0.5 is floor level, the height at which the posts stand.
    POINT a = Projiziere(xa, 0.5, za), b = Projiziere(xb, 0.5, zb);
    MoveTo(dc, a.x, a.y);
    LineTo(dc, b.x, b.y);
    SelectObject(dc, alt);
    DeleteObject(stift);
}

void TLabyrinthDialog::Wand(HDC dc, double xa, double za, double xb, double zb) {
    // The wall darkens with the depth of its second end, so callers pass the nearer end as zb. At
    // 4.5 the factor is 0.55 and from 10 on the wall is black; at the nearest end, -0.46, it is
    // 1.046, which still keeps 240 below 255.
    double f = std::max(0.0, (10.0 - zb) / 10.0);
    const double p[4][3] = {{xa, -0.4, za}, {xb, -0.4, zb}, {xb, 0.4, zb}, {xa, 0.4, za}};
    Viereck(dc, p,
            RGB(static_cast<int>(164 * f), static_cast<int>(200 * f), static_cast<int>(240 * f)));
}

void TLabyrinthDialog::Pfosten(HDC dc, double x, double z) {
    double f = std::max(0.0, (10.0 - z) / 10.0);
    COLORREF farbe = RGB(0, static_cast<int>(255 * f), static_cast<int>(128 * f));
    // Of the two side faces only the one towards the middle of the view can be seen: a post at 0.5
    // shows its face at 0.46, one at -0.5 its face at -0.46.
    double xs = x > 0 ? x - 0.04 : x + 0.04;
    const double seite[4][3] = {
        {xs, -0.5, z - 0.04}, {xs, -0.5, z + 0.04}, {xs, 0.5, z + 0.04}, {xs, 0.5, z - 0.04}};
    Viereck(dc, seite, farbe);
    const double vorne[4][3] = {{x - 0.04, -0.5, z - 0.04},
                                {x + 0.04, -0.5, z - 0.04},
                                {x + 0.04, 0.5, z - 0.04},
                                {x - 0.04, 0.5, z - 0.04}};
    Viereck(dc, vorne, farbe);
}

void TLabyrinthDialog::Hintergrund(HDC dc) {
    HGDIOBJ altStift = SelectObject(dc, GetStockObject(NULL_PEN));
    const double band = cy / 20.0;
    for (int i = 0; i < 20; ++i) {
        // The upper half goes from black at the top to red at the horizon, the lower half from
        // black at the horizon to grey. The bands overlap by a pixel or more so that truncated
        // edges leave no gaps, and the lower ones also reach the last row when h is odd.
        RECT oben{0, static_cast<int>(band * i), w + 1, static_cast<int>(band * (i + 1)) + 1};
        HBRUSH rot = CreateSolidBrush(RGB(12 * i, 0, 0));
        FillRect(dc, &oben, rot);
        DeleteObject(rot);
        RECT unten{0, static_cast<int>(band * i) + cy, w + 1,
                   static_cast<int>(band * (i + 1)) + cy + 2};
        HBRUSH grau = CreateSolidBrush(RGB(6 * i, 6 * i, 6 * i));
        FillRect(dc, &unten, grau);
        DeleteObject(grau);
    }
    // The previous pen has to come back, because Polygon draws the outlines of walls and posts
    // with it.
    SelectObject(dc, altStift);
}

void TLabyrinthDialog::Zeichne3D(HDC dc) {
    // Which cells the walker sees: its own lane ahead, and the side lanes through openings.
    std::memset(blick, 0, sizeof blick);
    tiefeMitte = tiefeLinks = tiefeRechts = 0;
    kleinsteSpur = groessteSpur = 5;
    // From the start row the ring cells of row H + 1 belong to the view; their north bits supply
    // the outer wall on both sides of the exit.
    zeilenGrenze = static_cast<int16_t>(posY == yAnzahl + 1 ? yAnzahl + 1 : yAnzahl);
    const int16_t links = LabyrinthLinks(richtung), rechts = LabyrinthRechts(richtung);
    int x = posX, y = posY, d = 0;
    if (posY > 0) {
        // Walks straight ahead until a wall, the edge of the field or the end of blick. Each
        // opening to the side hands over to BlickSeite at the same depth.
        do {
            int16_t& zelle = Koerper->feld[x][y];
            blick[5][d] = kZelleGesehen;
            zelle = static_cast<int16_t>(zelle | kZelleGesehen);
            if (!(zelle & links))
                BlickSeite(x + Dx(links), y + Dy(links), 4, d, true);
            else
                blick[5][d] |= kWandWest;
            if (!(zelle & rechts))
                BlickSeite(x + Dx(rechts), y + Dy(rechts), 6, d, false);
            else
                blick[5][d] |= kWandOst;
            tiefeMitte = static_cast<int16_t>(d);
            if (zelle & richtung) {
                blick[5][d] |= kWandNord;
                break;
            }
            ++d;
            x += Dx(richtung);
            y += Dy(richtung);
        } while (d < 21 && ImFeld(x, y));
    }

    Hintergrund(dc);
    // In row 0 the walker has left the maze, and only the background is drawn.
    if (posY <= 0) return;

    // Lateral extent of the floor grid and the far depth, both inside the maze's boundary.
    const int W = xAnzahl, H = yAnzahl;
    // lb and rb are the outermost maze lanes relative to the walker, voraus the number of cells
    // ahead. Facing north in column 2 of 3 gives -1 and 1; facing south the sides swap, as east is
    // then on the left.
    int lb, rb, voraus;
    switch (richtung) {
    case kWandNord:
        lb = 1 - posX, rb = W - posX, voraus = posY - 1;
        break;
    case kWandOst:
        lb = 1 - posY, rb = H - posY, voraus = W - posX;
        break;
    case kWandSued:
        lb = posX - W, rb = posX - 1, voraus = H - posY;
        break;
    default:
        lb = posY - H, rb = posY - 1, voraus = posX - 1;
        break;
    }
    // The floor reaches one lane and one cell further than the view, but not past the maze. If no
    // side lane was seen, kleinsteSpur is 5 and the left limit is -1, or 0 in the leftmost column.
    const int links0 = std::max(lb, kleinsteSpur - 6);
    const int rechts0 = std::min(rb, groessteSpur - 4);
    const int D = std::min<int>(std::max({tiefeMitte, tiefeLinks, tiefeRechts}) + 1, voraus);

    for (int k = D; k >= 0; --k)
        Bodenlinie(dc, links0 - 0.5, k + 0.5, rechts0 + 0.5, k + 0.5);
    // From outside, the floor begins at the maze's edge half a cell ahead; inside, it begins at
    // the near edge of the walker's own cell.
    const double z0 = posY == H + 1 ? 0.5 : -0.5;
    for (int l = links0; l <= rechts0 + 1; ++l)
        Bodenlinie(dc, l - 0.5, z0, l - 0.5, D + 0.5);

    // Walls and posts, far to near: the left lanes, the right lanes, the walker's own lane.
    for (int k = tiefeLinks; k >= 0; --k)
        for (int spur = kleinsteSpur; spur <= 4; ++spur) {
            // Nothing tests depth, so later faces simply cover earlier ones and the order of these
            // loops matters. Lane 4 is centred at -1, and its post stands at its outer edge, -1.5;
            // the posts on its inner edge belong to the walker's own lane.
            int16_t b = blick[spur][k];
            double o = spur - 5;
            if (b & kZelleGesehen) Pfosten(dc, o - 0.5, k + 0.5);
            if (b & kWandNord) Wand(dc, o + 0.46, k + 0.5, o - 0.46, k + 0.5);
            if (b & kWandWest) Wand(dc, o - 0.5, k + 0.46, o - 0.5, k - 0.46);
        }
    for (int k = tiefeRechts; k >= 0; --k)
        for (int spur = groessteSpur; spur >= 6; --spur) {
            // The mirror image of the left side, again from the outermost lane inwards, with posts
            // and side walls on the right edge.
            int16_t b = blick[spur][k];
            double o = spur - 5;
            if (b & kZelleGesehen) Pfosten(dc, o + 0.5, k + 0.5);
            if (b & kWandNord) Wand(dc, o + 0.46, k + 0.5, o - 0.46, k + 0.5);
            if (b & kWandOst) Wand(dc, o + 0.5, k + 0.46, o + 0.5, k - 0.46);
        }
    // The own lane has been seen at each depth up to tiefeMitte, so it needs no test for
    // kZelleGesehen. Its walls end at 0.46, which is 0.5 less the half width of a post, so they
    // meet the posts without running into them.
    for (int k = tiefeMitte; k >= 0; --k) {
        int16_t b = blick[5][k];
        Pfosten(dc, -0.5, k + 0.5);
        Pfosten(dc, 0.5, k + 0.5);
        if (b & kWandNord) Wand(dc, 0.46, k + 0.5, -0.46, k + 0.5);
        if (b & kWandWest) Wand(dc, -0.5, k + 0.46, -0.5, k - 0.46);
        if (b & kWandOst) Wand(dc, 0.5, k + 0.46, 0.5, k - 0.46);
    }
}
