// The scene window's transforms: typed move, rotate and scale, and the operations the
// selection frame calls on release, with their announcements and key-frame recording.
#include <cerrno>
#include <cmath>
#include <cstring>

#include "dialogs/eingabe_dialog.h"
#include "dialogs/meldung_dialog.h"
#include "dialogs/warte_cursor.h"
#include "model/szene.h"
#include "platform/kernel/crt.h"
#include "shell/botschaften.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"
#include "views/markierung.h"
#include "views/selektion.h"
#include "views/szenen_window.h"

namespace {

constexpr int TXT_FEHLER = 1480;
constexpr int TXT_FAKTOREN = 1481;
constexpr int TXT_FEHLERHAFT = 1484;
// Typed values beyond these are refused as faulty input.
constexpr double kGroessterWert = 1.0e6;
// Scale factors must lie strictly above this, which also refuses zero and negative factors.
constexpr double kKleinsterFaktor = 0.00001;

LPARAM alsLParam(const void* p) {
    return reinterpret_cast<LPARAM>(p);
}

// Reads exactly n numbers separated by blanks, nothing else; each finite and within the
// largest value.
bool liesGanz(const char* text, double* werte, int n) {
    // Each number is read from where the last one ended. "2,2,2" fails at the first comma, "2 2"
    // when the third number finds no digits, "2 2 2 x" in the check of the tail. On failure werte
    // may already hold the first numbers, so callers must not use it.
    const char* p = text;
    for (int i = 0; i < n; ++i) {
        char* ende = nullptr;
        // The conversion sets errno only on a range error and does not clear it, so a leftover
        // ERANGE would refuse a good number.
        errno = 0;
        const double w = crt_strtod(p, &ende);
        if (ende == p || errno == ERANGE || !std::isfinite(w) || std::fabs(w) > kGroessterWert)
            return false;
        werte[i] = w;
        p = ende;
        // The last number is exempt here; whatever follows it is judged by the tail check below.
        if (i + 1 < n && *p != ' ' && *p != '\t') return false;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == '\0';
}

} // namespace

// Shows the input dialog with vorgabe as its starting text and returns true only when OK was
// pressed and exactly anzahl numbers were read. Cancel returns false silently, faulty text returns
// false after a message; either way the calling command stops before it touches a body.
bool TSzenenWindow::liesZahlen(int titel, int frage, const char* vorgabe, double* werte,
                               int anzahl) {
    TApplication* app = GetApplication();
    if (!app) return false;
    char puffer[256];
    std::strncpy(puffer, vorgabe, sizeof puffer - 1);
    // strncpy writes no terminator when the default text fills the buffer.
    puffer[sizeof puffer - 1] = '\0';
    if (app->ExecDialog(new TEingabeDialog(this, titel, frage, puffer)) != IDOK) return false;
    if (!liesGanz(puffer, werte, anzahl)) {
        meldung(TXT_FEHLER, TXT_FEHLERHAFT, MELDUNG_STOP);
        return false;
    }
    return true;
}

// ---- Announcements ---------------------------------------------------------------------------

void TSzenenWindow::vorher(TKoerper* k, bool mitNachfahren) {
    // In the 3D look the window skips its own message, because there the whole picture is
    // repainted after the transform.
    auto eins = [this](TKoerper* o) {
        SendeAnAndereAnsichten(WMU_OBJEKT_VORHER, 0, alsLParam(o));
        if (!ist3D) SendMessage(HWindow, WMU_OBJEKT_VORHER, 0, alsLParam(o));
    };
    if (!mitNachfahren) {
        eins(k);
        return;
    }
    // Descendants are fetched by index, with the counter restarted at zero for each lookup, until
    // a null ends the walk.
    for (int n = 0;; ++n) {
        int zaehler = 0;
        TKoerper* o = Hierarchie::GetNachfahre(k, n, zaehler);
        if (!o) break;
        eins(o);
    }
}

// Counterpart of vorher, sent once for the body itself after its change. Only the message to the
// own window carries the gezogen mark; other views get 0. CmSkalieren passes true as well, so the
// mark is not limited to drags.
void TSzenenWindow::nachher(TKoerper* k, bool gezogen) {
    SendeAnAndereAnsichten(WMU_OBJEKT_NACHHER, 0, alsLParam(k));
    if (!ist3D) SendMessage(HWindow, WMU_OBJEKT_NACHHER, gezogen ? 42 : 0, alsLParam(k));
}

// ---- Typed commands --------------------------------------------------------------------------

void TSzenenWindow::CmVerschieben(RTMessage) {
    if (!selektion->HatSelektion()) return;
    double v[3];
    if (!liesZahlen(1001, 1000, "0.0 0.0 0.0", v, 3)) return;
    const TVektor t(v[0], v[1], v[2]);
    // The loop walks a copy, so a message handler that changes the selection cannot invalidate the
    // iteration.
    std::vector<TKoerper*> liste = selektion->Koerper();
    for (TKoerper* k : liste) {
        vorher(k, false);
        // While scripting, the recorder decides: the body moves only if a callback is set and
        // returns non-zero. The announcement after it is sent in both cases, to pair with the one
        // before.
        if (IstScripting()) {
            if (aufzeichnung.translation && aufzeichnung.translation(offenesScriptfenster, k, t))
                k->Translate(t.a, t.b, t.c);
        } else {
            k->Translate(t.a, t.b, t.c);
        }
        nachher(k, false);
    }
    nachTypisierterTransformation();
}

void TSzenenWindow::CmRotieren(RTMessage) {
    if (!selektion->HatSelektion()) return;
    double grad;
    if (!liesZahlen(1002, 1003, "180.0", &grad, 1)) return;
    std::vector<TKoerper*> liste = selektion->Koerper();
    // The turning point is the mean of the box centres, not the centre of the common box. Boxes 2
    // wide centred at 0, 10 and 11 give 7 here, whereas boxMitte would give 5.5.
    TVektor c(0, 0, 0);
    for (TKoerper* k : liste) {
        TVektor mn, mx;
        k->GetGrenzen(mn, mx);
        c = c + 0.5 * (mn + mx);
    }
    c = (1.0 / liste.size()) * c;
    // Degrees become radians rounded to float precision, so results are exact only to about seven
    // digits.
    const double r = static_cast<float>(grad / 180.0 * M_PI);
    // The axis is the one the view looks along, with the sign reversed in the YZ view: 90 typed
    // there gives about (-1.5708, 0, 0). Rotiere uses the same mapping.
    const TVektor w = mode == yzMode   ? TVektor(-r, 0, 0)
                      : mode == xzMode ? TVektor(0, r, 0)
                                       : TVektor(0, 0, r);
    for (TKoerper* k : liste) {
        vorher(k, false);
        if (IstScripting()) {
            if (aufzeichnung.rotation && aufzeichnung.rotation(offenesScriptfenster, k, w))
                k->Rotate(w.a, w.b, w.c, c);
        } else {
            k->Rotate(w.a, w.b, w.c, c);
        }
        nachher(k, false);
    }
    nachTypisierterTransformation();
}

namespace {

// The centre of the box around all bodies.
TVektor boxMitte(const std::vector<TKoerper*>& liste) {
    TVektor mn, mx;
    UmgebendeBox(liste, mn, mx);
    return 0.5 * (mn + mx);
}

} // namespace

void TSzenenWindow::CmSkalieren(RTMessage) {
    if (!selektion->HatSelektion()) return;
    double s[3];
    if (!liesZahlen(1004, 1005, "2.0 2.0 2.0", s, 3)) return;
    if (s[0] <= kKleinsterFaktor || s[1] <= kKleinsterFaktor || s[2] <= kKleinsterFaktor) {
        meldung(TXT_FEHLER, TXT_FAKTOREN, MELDUNG_STOP);
        return;
    }
    std::vector<TKoerper*> liste = selektion->Koerper();
    const TVektor g = boxMitte(liste);
    // Outside pivot mode the hierarchy calls get 0. A recorded scaling below passes 1 regardless
    // of this value.
    const int16_t folgen = IstPivotModus() ? 1 : 0;
    const bool hierarchie = IstPivotModus() || IstScripting();
    for (TKoerper* k : liste) {
        vorher(k, hierarchie);
        const TVektor b = k->GetMitte();
        // Each body is scaled about its own centre and then shifted, which together scales it
        // about g. With factor 2, g = 5 and centres at 0 and 10, the shifts are -5 and +5, and the
        // centres end at -5 and 15.
        const TVektor t((1 - s[0]) * (g.a - b.a), (1 - s[1]) * (g.b - b.b),
                        (1 - s[2]) * (g.c - b.c));
        auto anwenden = [&](int16_t f) {
            k->ScaleMitteHierarchie(s[0], s[1], s[2], f);
            if (TVektor::Laenge(t) > 0.00001) k->TranslateHierarchie(t.a, t.b, t.c, f);
        };
        if (IstScripting()) {
            if (aufzeichnung.skalierung &&
                aufzeichnung.skalierung(offenesScriptfenster, k, TVektor(s[0], s[1], s[2])))
                anwenden(1);
        } else {
            anwenden(folgen);
        }
        nachher(k, true);
        markiereGeaendert();
    }
    nachTypisierterTransformation();
}

// ---- Operations of the selection frame -------------------------------------------------------

void TSzenenWindow::SetPivotSystem(TKoordinatensystem system) {
    if (!(IstPivotModus() || IstScripting())) return;
    if (TKoerper* k = selektion->Erster()) k->pivot.Uebernimm(system);
    markiereGeaendert();
}

namespace {

// In the 3D look the window takes a new reference point and repaints; the frame is then set
// anew where the bodies are drawn.
void nach3DZug(TSzenenWindow& f) {
    if (!f.ist3D) return;
    f.Neuzeichnen();
}

} // namespace

// Moves the selection by a distance given in view axes. In the YZ view the horizontal axis is
// world z and the vertical one y, so (1, 2) becomes (0, 2, 1); in the XZ view it becomes (1, 0,
// 2).
void TSzenenWindow::Verschiebe(double du, double dv, TKoordinatensystem) {
    const TVektor v = mode == yzMode   ? TVektor(0, dv, du)
                      : mode == xzMode ? TVektor(du, 0, dv)
                                       : TVektor(du, dv, 0);
    const bool hierarchie = IstPivotModus() || IstScripting();
    const int16_t folgen = IstPivotModus() ? 1 : 0;
    std::vector<TKoerper*> liste = selektion->Koerper();
    for (TKoerper* k : liste) {
        vorher(k, hierarchie);
        WarteCursorEin();
        if (IstScripting()) {
            if (aufzeichnung.translation && aufzeichnung.translation(offenesScriptfenster, k, v))
                k->TranslateHierarchie(v.a, v.b, v.c, 1);
            else if (markierungsRahmen)
                PostMessage(HWindow, WMU_AUSWAHL_LOESCHEN, 0, 0);
        } else {
            k->TranslateHierarchie(v.a, v.b, v.c, folgen);
        }
        WarteCursorAus();
        nachher(k, true);
        nach3DZug(*this);
        markiereGeaendert();
    }
    // The reference point comes first: the oblique drawing depends on it, and the frame has to
    // enclose the bodies where they are drawn.
    if (ist3D) {
        neuerBezugspunkt();
        selektion->Aktualisiere();
    }
}

void TSzenenWindow::Skaliere(double a, double b, double c, int modus, TVektor pivot,
                             TKoordinatensystem) {
    // Factors a, b and c belong to the view's horizontal, vertical and depth axes; this reorders
    // them to world x, y and z.
    const TVektor s = mode == yzMode   ? TVektor(c, b, a)
                      : mode == xzMode ? TVektor(a, c, b)
                                       : TVektor(a, b, c);
    std::vector<TKoerper*> liste = selektion->Koerper();
    // Without a body there is no box whose centre could be taken.
    if (liste.empty()) return;
    const TVektor g = boxMitte(liste);
    const bool hierarchie = IstPivotModus() || IstScripting();
    const int16_t folgen = IstPivotModus() ? 1 : 0;
    for (TKoerper* k : liste) {
        vorher(k, hierarchie);
        const TVektor m = k->GetMitte();
        // Both branches are the same formula with a different fixed point: the centre of the
        // common box when modus is non-zero, otherwise pivot. With factor 2, a centre at 0 and
        // pivot -1, the shift is (2 - 1) * (0 + 1) = 1.
        const TVektor t = modus ? TVektor((1 - s.a) * (g.a - m.a), (1 - s.b) * (g.b - m.b),
                                          (1 - s.c) * (g.c - m.c))
                                : TVektor((s.a - 1) * (m.a - pivot.a), (s.b - 1) * (m.b - pivot.b),
                                          (s.c - 1) * (m.c - pivot.c));
        WarteCursorEin();
        auto anwenden = [&](int16_t f) {
            k->ScaleMitteHierarchie(s.a, s.b, s.c, f);
            if (TVektor::Laenge(t) > 0.00001) k->TranslateHierarchie(t.a, t.b, t.c, f);
        };
        if (IstScripting()) {
            if (aufzeichnung.skalierung && aufzeichnung.skalierung(offenesScriptfenster, k, s))
                anwenden(1);
            else if (markierungsRahmen)
                PostMessage(HWindow, WMU_AUSWAHL_LOESCHEN, 0, 0);
        } else {
            anwenden(folgen);
        }
        WarteCursorAus();
        nachher(k, true);
        nach3DZug(*this);
        markiereGeaendert();
    }
    if (ist3D) {
        neuerBezugspunkt();
        selektion->Aktualisiere();
    }
}

// Turns all selected bodies about the one pivot the caller gives, where CmRotieren computes its
// own centre. The angle is passed on without conversion from degrees.
void TSzenenWindow::Rotiere(double winkel, TVektor pivot, TKoordinatensystem) {
    const TVektor w = mode == yzMode   ? TVektor(-winkel, 0, 0)
                      : mode == xzMode ? TVektor(0, winkel, 0)
                                       : TVektor(0, 0, winkel);
    const bool hierarchie = IstPivotModus() || IstScripting();
    const int16_t folgen = IstPivotModus() ? 1 : 0;
    std::vector<TKoerper*> liste = selektion->Koerper();
    for (TKoerper* k : liste) {
        vorher(k, hierarchie);
        WarteCursorEin();
        if (IstScripting()) {
            if (aufzeichnung.rotation && aufzeichnung.rotation(offenesScriptfenster, k, w))
                k->RotateHierarchie(w.a, w.b, w.c, pivot, 1);
            else if (markierungsRahmen)
                PostMessage(HWindow, WMU_AUSWAHL_LOESCHEN, 0, 0);
        } else {
            k->RotateHierarchie(w.a, w.b, w.c, pivot, folgen);
        }
        WarteCursorAus();
        nachher(k, true);
        nach3DZug(*this);
    }
    if (ist3D) neuerBezugspunkt();
    // Unlike after a move or scaling, the selection is refreshed in the flat views too.
    if (selektion->HatSelektion()) selektion->Aktualisiere();
    markiereGeaendert();
}

// Common end of the typed commands. The selection is refreshed last, when the bodies and, in the
// 3D look, the reference point have their final values.
void TSzenenWindow::nachTypisierterTransformation() {
    if (ist3D) {
        neuerBezugspunkt();
        Neuzeichnen();
    }
    selektion->Aktualisiere();
    markiereGeaendert();
}
