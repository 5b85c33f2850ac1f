// The mapping placement handles.
#include "views/mapping_interaktor.h"

#include <algorithm>
#include <cmath>

#include "model/koerper.h"
#include "model/material.h"
#include "model/netz.h"
#include "shell/statuszeile.h"
#include "views/griff_hilfen.h"
#include "views/koo_window.h"

using namespace griffe;

// The radius is needed before the first drawing. The mesh and its material must outlive the
// handles, since the destructor draws once more.
TMappingInteractor::TMappingInteractor(TNetz* n, TKooWindow* view, TKoerper* k)
    : TInteract(view), netz(n), koerper(k) {
    berechneRadius();
    zeichne();
}

// Drawing inverts the pixels, so a second drawing of the same figure erases it.
TMappingInteractor::~TMappingInteractor() {
    zeichne();
}

bool TMappingInteractor::sichtbar() const {
    return kooWin && kooWin->mode == xyMode;
}

// Half the largest extent plus 5: a mesh of 20 by 10 by 4 gives 15. The margin also keeps the
// radius above zero for a flat mesh, and WMMouseMove divides by it.
void TMappingInteractor::berechneRadius() {
    netz->BerechneGrenzen();
    radius = std::max({(netz->maxX - netz->minX) / 2.0, (netz->maxY - netz->minY) / 2.0,
                       (netz->maxZ - netz->minZ) / 2.0}) +
             5.0;
}

TVektor2D TMappingInteractor::Mitte() {
    netz->BerechneGrenzen();
    const TVektor& p1 = netz->material->texturMapping.system.platzierung1;
    return TVektor2D((netz->minX + netz->maxX) / 2.0 + p1.a,
                     (netz->minY + netz->maxY) / 2.0 + p1.b);
}

// With the centre at (10, 0), direction (1, 0), radius 15 and skala 1 the handle lies at (25.5,
// 0.5).
TVektor2D TMappingInteractor::Griff() {
    const TVektor2D c = Mitte();
    const TVektor& d = netz->material->texturMapping.system.platzierung2;
    return TVektor2D(c.a + d.a * radius * skala + 0.5, c.b + d.b * radius * skala + 0.5);
}

bool TMappingInteractor::getroffen(const TVektor2D& p, const TVektor2D& h) {
    return std::fabs(p.a - h.a) < 5.0 && std::fabs(p.b - h.b) < 5.0;
}

void TMappingInteractor::Draw(HDC dc) {
    berechneRadius();
    if (!sichtbar()) return;
    const TVektor2D c = Mitte(), h = Griff();
    const double rs = radius * skala;
    const POINT a = kooWin->EbeneZuBildschirm(TVektor2D(c.a - rs, c.b - rs));
    const POINT b = kooWin->EbeneZuBildschirm(TVektor2D(c.a + rs, c.b + rs));
    LOGBRUSH lb{BS_HOLLOW, 0, 0};
    HBRUSH hohl = CreateBrushIndirect(&lb);
    HGDIOBJ alterPinsel = SelectObject(dc, hohl);
    // R2_NOT inverts what is on the screen, which lets zeichne both show and erase the figure.
    const int alterModus = SetROP2(dc, R2_NOT);
    // The corners are put in order because the conversion to screen points may swap left and right
    // or top and bottom.
    Ellipse(dc, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    Linie(dc, *kooWin, c, h);
    const POINT sc = kooWin->EbeneZuBildschirm(c), sh = kooWin->EbeneZuBildschirm(h);
    Rectangle(dc, sc.x - 4, sc.y - 4, sc.x + 4, sc.y + 4);
    Rectangle(dc, sh.x - 4, sh.y - 4, sh.x + 4, sh.y + 4);
    SetROP2(dc, alterModus);
    // The old brush goes back first, since GDI must not delete a brush that is still selected.
    SelectObject(dc, alterPinsel);
    DeleteObject(hohl);
}

void TMappingInteractor::zeichne() {
    if (kooWin) MitDC(*kooWin, [this](HDC dc) { Draw(dc); });
}

// uebergangen set to 1 leaves the mouse to the view. Where both squares overlap, the centre wins.
// The capture is taken on a miss too, and WMLButtonUp releases it either way.
void TMappingInteractor::WMLButtonDown(RTMessage msg) {
    uebergangen = sichtbar() ? 0 : 1;
    if (!sichtbar()) return;
    const TVektor2D p = MausPunkt(*kooWin, msg);
    if (getroffen(p, Mitte()))
        ursprungZiehen = 1;
    else if (getroffen(p, Griff()))
        richtungZiehen = 1;
    if (ursprungZiehen || richtungZiehen) startPunkt = p;
    if (kooWin->HWindow) SetCapture(kooWin->HWindow);
}

void TMappingInteractor::WMMouseMove(RTMessage msg) {
    uebergangen = sichtbar() ? 0 : 1;
    if (!sichtbar()) return;
    const TVektor2D p = MausPunkt(*kooWin, msg);
    const bool treffer = getroffen(p, Mitte()) || getroffen(p, Griff());
    // lupenCursor remembers that the move cursor is showing, so it is set once on entering a
    // square and stays during a drag even when the pointer leaves the square.
    if (!kooWin->lupenCursor) {
        if (treffer) {
            alterCursor = SetCursor(LoadCursor(ShellInstanz(), "CURSOR_MOVE"));
            kooWin->lupenCursor = 1;
        } else {
            SetzeCursor("CURSOR_KREUZ");
        }
    } else if (!ursprungZiehen && !richtungZiehen && !treffer) {
        SetzeCursor("CURSOR_KREUZ");
        kooWin->lupenCursor = 0;
    }
    if (!ursprungZiehen && !richtungZiehen) return;

    // Erases the figure with the old values, so it must come before the placement or skala
    // changes; the call further down draws the new one.
    zeichne();
    TMappingSystem& m = netz->material->texturMapping.system;
    if (ursprungZiehen) {
        m.platzierung1.a += p.a - startPunkt.a;
        m.platzierung1.b += p.b - startPunkt.b;
    }
    if (richtungZiehen) {
        const TVektor2D c = Mitte();
        const double du = p.a - c.a, dv = p.b - c.b;
        // Dragging the handle 30 away from the centre with radius 15 gives skala 2, so the circle
        // passes near the mouse.
        skala = std::sqrt(du * du + dv * dv) / radius;
        m.platzierung2.a = du;
        m.platzierung2.b = dv;
        TVektor::Normiere(m.platzierung2);
    }
    if (koerper) koerper->flag = 1;
    SzeneGeaendert();
    zeichne();
    // The offset grows by the distance from the last point, so that point has to move along with
    // each step.
    startPunkt = p;
}

void TMappingInteractor::WMLButtonUp(RTMessage) {
    uebergangen = sichtbar() ? 0 : 1;
    ReleaseCapture();
    ursprungZiehen = 0;
    richtungZiehen = 0;
}
