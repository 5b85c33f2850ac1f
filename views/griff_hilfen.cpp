// Shared pieces of the light and camera handles.
#include "views/griff_hilfen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/dienste.h"
#include "model/koerper.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"
#include "shell/speedbar.h"
#include "shell/statuszeile.h"
#include "views/szenen_window.h"

namespace griffe {

TVektor2D MausPunkt(const TKooWindow& view, const TMessage& msg) {
    POINT p{static_cast<int16_t>(msg.LP.Lo), static_cast<int16_t>(msg.LP.Hi)};
    return view.BildschirmZuEbene(p);
}

TZeichenStift::TZeichenStift(HDC d, bool inv) : dc(d), invertiert(inv) {
    LOGBRUSH lb{BS_HOLLOW, 0, 0};
    hohl = CreateBrushIndirect(&lb);
    alterPinsel = SelectObject(dc, hohl);
    alterModus = invertiert ? SetROP2(dc, R2_NOT) : 0;
}

TZeichenStift::~TZeichenStift() {
    if (invertiert) SetROP2(dc, alterModus);
    SelectObject(dc, alterPinsel);
    DeleteObject(hohl);
}

void SzeneGeaendert() {
    if (hauptFenster) hauptFenster->Geaendert = 1;
}

void NachfahrenMelden(TKooWindow* view, TKoerper* o, UINT message) {
    for (int n = 1;; ++n) {
        int zaehler = 0;
        TKoerper* k = Hierarchie::GetNachfahre(o, n, zaehler);
        if (!k) break;
        if (view->HWindow) SendMessage(view->HWindow, message, 0, reinterpret_cast<LPARAM>(k));
        view->SendeAnAndereAnsichten(message, 0, reinterpret_cast<LPARAM>(k));
    }
}

bool NachfahrenFolgen() {
    return modellMarkierungPivot && modellMarkierungPivot();
}

TSpeedBar* OeffneWerkzeugfenster(TKooWindow* view, TSpeedBar* bar) {
    TApplication* app = view->GetApplication();
    if (!(app ? app->MakeWindow(bar) : (bar->Create() ? bar : nullptr))) {
        delete bar;
        return nullptr;
    }
    bar->Show(SW_SHOW);
    return bar;
}

void AnWerkzeugfenster(TSpeedBar* bar, int befehl) {
    if (bar && bar->HWindow && IsWindow(bar->HWindow))
        PostMessage(bar->HWindow, WM_COMMAND, static_cast<WPARAM>(befehl), 0);
}

bool ZeichneAuf(TKooWindow* view, TKoerper* o, int griff, const TVektor2D& druck,
                const TVektor2D& p, const TVektor& position) {
    if (!IstScripting() || (griff != 1 && griff != 2)) return true;
    if (griff == 1) {
        const TVektor v = view->EbeneZuRaumOhneTiefe(Minus(p, druck));
        return aufzeichnung.translation && aufzeichnung.translation(offenesScriptfenster, o, v);
    }
    const TVektor2D q = view->RaumZuEbene(position);
    const double w = DrehWinkel(Winkel2D(Minus(druck, q), Minus(p, q)));
    const TVektor drehung = DrehungUmTiefe(view->mode, w);
    return aufzeichnung.rotation && aufzeichnung.rotation(offenesScriptfenster, o, drehung);
}

bool Getroffen(const TKooWindow& view, const TVektor2D& p, const TVektor2D& h) {
    return std::fabs(p.a - h.a) * view.zoom < 5.0 && std::fabs(p.b - h.b) * view.zoom < 5.0;
}

TVektor2D Gedreht(const TVektor2D& r, double w) {
    const double c = std::cos(w), s = std::sin(w);
    return TVektor2D(r.a * c - r.b * s, r.a * s + r.b * c);
}

bool WinkelAmScheitel(const TVektor2D& a, const TVektor2D& b, const TVektor2D& c, double& winkel) {
    const double la = a.Laenge(), lb = b.Laenge(), lc = c.Laenge();
    if (!(lb > 1e-9) || !(lc > 1e-9)) return false;
    const double k = (lb * lb + lc * lc - la * la) / (2.0 * lb * lc);
    if (!std::isfinite(k)) return false;
    winkel = std::acos(std::clamp(k, -1.0, 1.0));
    return true;
}

int32_t StatusZahl(double wert) {
    if (!(wert == wert)) return 0;
    const double w = std::clamp(wert + 0.5, -2147483647.0, 2147483647.0);
    return static_cast<int32_t>(w);
}

double DrehWinkel(double winkel) {
    return winkel > M_PI ? winkel - 2.0 * M_PI : winkel;
}

TVektor DrehungUmTiefe(int mode, double w) {
    if (mode == yzMode) return TVektor(-w, 0, 0);
    if (mode == xzMode) return TVektor(0, -w, 0);
    return TVektor(0, 0, w);
}

void Hinweis(const char* text) {
    if (hauptFenster && hauptFenster->HWindow && wmShowHint)
        SendMessage(hauptFenster->HWindow, wmShowHint, 0, reinterpret_cast<LPARAM>(text));
}

void HinweisText(int id) {
    char text[80] = "";
    LoadString(ShellInstanz(), id, text, sizeof text);
    Hinweis(text);
}

void HinweisPunkt(int id, const TVektor& p) {
    char wort[80] = "", text[160];
    LoadString(ShellInstanz(), id, wort, sizeof wort);
    std::snprintf(text, sizeof text, "%s: %+4.4d : %+4.4d : %+4.4d", wort, StatusZahl(p.a),
                  StatusZahl(p.b), StatusZahl(p.c));
    Hinweis(text);
}

void HinweisZahl(int id, double wert, const char* nachsatz) {
    char wort[80] = "", text[160];
    LoadString(ShellInstanz(), id, wort, sizeof wort);
    std::snprintf(text, sizeof text, "%s: %+4.4d%s", wort, StatusZahl(wert), nachsatz);
    Hinweis(text);
}

void SetzeCursor(const char* name) {
    SetCursor(LoadCursor(ShellInstanz(), name));
}

void Quadrat(HDC dc, const TKooWindow& view, const TVektor2D& p) {
    const POINT s = view.EbeneZuBildschirm(p);
    Rectangle(dc, s.x - 4, s.y - 4, s.x + 4, s.y + 4);
}

void Linie(HDC dc, const TKooWindow& view, const TVektor2D& a, const TVektor2D& b) {
    double x1, y1, x2, y2;
    view.EbeneZuBildschirmGenau(a, x1, y1);
    view.EbeneZuBildschirmGenau(b, x2, y2);
    ZeichneLinie(dc, view, x1, y1, x2, y2);
}

namespace {

RECT kreisRechteck(const TKooWindow& view, const TVektor2D& m, double radius) {
    const POINT a = view.EbeneZuBildschirm(TVektor2D(m.a - radius, m.b - radius));
    const POINT b = view.EbeneZuBildschirm(TVektor2D(m.a + radius, m.b + radius));
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                std::max(a.y, b.y) + 1};
}

} // namespace

void Kreis(HDC dc, const TKooWindow& view, const TVektor2D& m, double radius) {
    const RECT r = kreisRechteck(view, m, radius);
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
}

void Bogen(HDC dc, const TKooWindow& view, const TVektor2D& m, double radius, const TVektor2D& von,
           const TVektor2D& bis) {
    const RECT r = kreisRechteck(view, m, radius);
    const POINT a = view.EbeneZuBildschirm(von), b = view.EbeneZuBildschirm(bis);
    Arc(dc, r.left, r.top, r.right, r.bottom, a.x, a.y, b.x, b.y);
}

void Symbol(HDC dc, POINT s) {
    Ellipse(dc, s.x - 4, s.y - 4, s.x + 5, s.y + 5);
    MoveTo(dc, s.x - 2, s.y);
    LineTo(dc, s.x + 3, s.y);
    MoveTo(dc, s.x, s.y - 2);
    LineTo(dc, s.x, s.y + 3);
}

void InvalidiereQuadrat(const TKooWindow& view, const TVektor2D& m, double rho) {
    if (!view.HWindow) return;
    const POINT a = view.EbeneZuBildschirm(TVektor2D(m.a - rho, m.b - rho));
    const POINT b = view.EbeneZuBildschirm(TVektor2D(m.a + rho, m.b + rho));
    RECT r{std::min(a.x, b.x) - 5, std::min(a.y, b.y) - 5, std::max(a.x, b.x) + 5,
           std::max(a.y, b.y) + 5};
    InvalidateRect(view.HWindow, &r, TRUE);
}

} // namespace griffe
