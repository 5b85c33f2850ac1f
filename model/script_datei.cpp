#include "model/script_datei.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/binaerdatei.h"
#include "model/ereignis.h"
#include "model/szene.h"
#include "platform/core/messages.h"
#include "platform/kernel/save_file.h"

namespace {

void KeineMeldung(TWindowsObject*, UINT, WPARAM, LPARAM) {}
void KeinZeichnen(TWindowsObject*) {}

// Scaling states at or below this are held there, so that no factor divides by zero.
constexpr double kMinSkalierung = 1e-6;

std::string ladeFehler;

// Every object of the scene in scene order: bodies, lights, camera.
std::vector<TKoerper*> Objekte(TSzene& szene) {
    std::vector<TKoerper*> liste;
    for (TKoerper* k = szene.koerper; k; k = k->Naechster())
        liste.push_back(k);
    for (TKoerper* l = szene.lichter; l; l = l->Naechster())
        liste.push_back(l);
    liste.push_back(&szene.kamera);
    return liste;
}

// Invalidates the areas of an object and its descendants in the other views.
void MeldeObjekt(TSzene& szene, TKoerper* o) {
    if (!szene.scriptWindow) return;
    for (int n = 0;; ++n) {
        int zaehler = 0;
        TKoerper* d = Hierarchie::GetNachfahre(o, n, zaehler);
        if (!d) break;
        scriptAnsichtenMelden(szene.scriptWindow, WM_USER + 25, 0, reinterpret_cast<LPARAM>(d));
    }
}

// The time fraction of frame f in the event from s to e. An event without length is a step.
double Anteil(int f, int s, int e) {
    if (e <= s) return f >= e ? 1.0 : 0.0;
    return static_cast<double>(f - s) / (e - s);
}

// The scaling state of one axis at progress p, kept above zero.
double SkalierZustand(double p, double faktor) {
    return std::max(1.0 + p * (faktor - 1.0), kMinSkalierung);
}

// Applies the change of an event from time fraction t0 to t1. Going back, a rotation is undone
// axis by axis in the reverse order of the forward turn (z, x, y), so that it is exact.
void Wende(TKoerper* o, TAnimationsereignis* e, double t0, double t1, bool rueckwaerts) {
    const double p0 = e->spline->Fortschritt(t0);
    const double p1 = e->spline->Fortschritt(t1);
    const TVektor& w = e->Werte();
    switch (e->Tag()) {
    case kTagTranslation: {
        const double k = p1 - p0;
        if (k != 0.0) o->TranslateHierarchie(k * w.a, k * w.b, k * w.c, 1);
        break;
    }
    case kTagSkalierung: {
        const double qx = SkalierZustand(p1, w.a) / SkalierZustand(p0, w.a);
        const double qy = SkalierZustand(p1, w.b) / SkalierZustand(p0, w.b);
        const double qz = SkalierZustand(p1, w.c) / SkalierZustand(p0, w.c);
        if (qx != 1.0 || qy != 1.0 || qz != 1.0) o->ScaleMitteHierarchie(qx, qy, qz, 1);
        break;
    }
    case kTagRotation: {
        const double k = p1 - p0;
        if (k == 0.0) break;
        if (!rueckwaerts) {
            o->RotateEigenHierarchie(k * w.a, k * w.b, k * w.c, 1);
        } else {
            o->RotateEigenHierarchie(0.0, k * w.b, 0.0, 1);
            o->RotateEigenHierarchie(k * w.a, 0.0, 0.0, 1);
            o->RotateEigenHierarchie(0.0, 0.0, k * w.c, 1);
        }
        break;
    }
    default:
        break;
    }
}

void Vorwaerts(TKoerper* o, TEreignisKette& kette, int c, int n) {
    TAnimationsereignis* e = kette.erstes;
    while (e && e->ende <= c)
        e = e->Naechstes();
    for (; e && e->start < n; e = e->Naechstes()) {
        const double t0 = e->start < c ? Anteil(c, e->start, e->ende) : 0.0;
        const double t1 = e->ende > n ? Anteil(n, e->start, e->ende) : 1.0;
        Wende(o, e, t0, t1, false);
    }
}

void Rueckwaerts(TKoerper* o, TEreignisKette& kette, int c, int n) {
    for (TAnimationsereignis* e = kette.letztes; e && e->ende > n; e = e->Voriges()) {
        if (e->start >= c) continue; // not begun at the current frame
        const double t0 = e->ende > c ? Anteil(c, e->start, e->ende) : 1.0;
        const double t1 = e->start < n ? Anteil(n, e->start, e->ende) : 0.0;
        Wende(o, e, t0, t1, true);
    }
}

int16_t Fehler(FILE* datei, const char* text) {
    if (datei) fclose(datei);
    ladeFehler = text;
    return 0;
}

// One object record read from a file, applied only when the whole file was fit.
struct GeleseneListe {
    TKoerper* objekt;
    std::unique_ptr<TEreignisliste> liste;
};

} // namespace

void (*scriptAnsichtenMelden)(TWindowsObject*, UINT, WPARAM, LPARAM) = KeineMeldung;
void (*scriptFensterZeichnen)(TWindowsObject*) = KeinZeichnen;

const char* ScriptLadeFehler() {
    return ladeFehler.c_str();
}

const char* PruefeEreignisliste(TEreignisliste& liste) {
    for (TEreignisKette* k : liste.Ketten) {
        const TAnimationsereignis* vorher = nullptr;
        for (const TAnimationsereignis* e = k->erstes; e; e = e->Naechstes()) {
            // A key recorded at frame 0 is the one event without length.
            const bool nullEreignis = e->start == 0 && e->ende == 0;
            if (e->start < 0 || (e->ende <= e->start && !nullEreignis))
                return "Ein Ereignis endet nicht nach seinem Beginn.";
            if (vorher && e->start < vorher->ende) return "Ereignisse überlappen sich.";
            const TVektor& w = e->Werte();
            if (!std::isfinite(w.a) || !std::isfinite(w.b) || !std::isfinite(w.c))
                return "Ein Ereignis hat ungültige Werte.";
            if (e->Tag() == kTagSkalierung && (w.a <= 0.0 || w.b <= 0.0 || w.c <= 0.0))
                return "Ein Skalierungsfaktor ist nicht größer als 0.";
            vorher = e;
        }
    }
    return nullptr;
}

int16_t ScriptLaden(TSzene& szene, const char* pfad) {
    ladeFehler.clear();
    FILE* datei = pfad ? fopen(pfad, "rb") : nullptr;
    if (!datei) return Fehler(nullptr, "Die Datei kann nicht geöffnet werden.");

    char magic[8];
    if (fread(magic, 1, 8, datei) != 8) return Fehler(datei, "Keine Scriptdatei.");
    int16_t mitSplines = 0;
    if (std::memcmp(magic, kScrMagic, 8) == 0)
        mitSplines = 1;
    else if (std::memcmp(magic, kScrMagicAlt, 8) != 0)
        return Fehler(datei, "Keine Scriptdatei.");

    int16_t bildAnzahl = 0;
    if (!LeseWort(datei, bildAnzahl)) return Fehler(datei, "Die Scriptdatei ist zu kurz.");
    if (bildAnzahl < 1) return Fehler(datei, "Die Bildanzahl ist ungültig.");

    std::vector<GeleseneListe> gelesen;
    std::unordered_map<TKoerper*, size_t> stelleVon; // index into gelesen
    for (;;) {
        const int tag = LeseKleineZahl(datei);
        if (tag == kTagScriptEnde) break;
        if (tag != kTagObjekt) return Fehler(datei, "Die Scriptdatei ist beschädigt.");

        int16_t laenge = 0;
        if (!LeseWort(datei, laenge) || laenge < 1 || laenge > 255)
            return Fehler(datei, "Ein Objektname ist beschädigt.");
        char bytes[256] = {};
        if (fread(bytes, 1, laenge, datei) != static_cast<size_t>(laenge) ||
            std::strlen(bytes) != static_cast<size_t>(laenge))
            return Fehler(datei, "Ein Objektname ist beschädigt.");
        char name[sizeof(TKoerper::name)];
        ProgrammText(name, sizeof(name), bytes, static_cast<size_t>(laenge));
        TKoerper* objekt = szene.FindeObjekt(name);

        auto liste = std::make_unique<TEreignisliste>();
        if (!liste->Read(datei, mitSplines))
            return Fehler(datei, "Eine Ereignisliste ist beschädigt.");
        if (const char* grund = PruefeEreignisliste(*liste)) return Fehler(datei, grund);
        // A list for an object the scene lacks is dropped; a later list for the same object
        // replaces the earlier one.
        if (!objekt) continue;
        auto [stelle, neu] = stelleVon.try_emplace(objekt, gelesen.size());
        if (neu)
            gelesen.push_back({objekt, std::move(liste)});
        else
            gelesen[stelle->second].liste = std::move(liste);
    }
    if (fclose(datei) != 0) return Fehler(nullptr, "Die Scriptdatei kann nicht gelesen werden.");

    // The whole file was fit: hang the lists on their objects.
    for (GeleseneListe& g : gelesen) {
        if (g.objekt->ereignisse) LoescheEreignisliste(g.objekt->ereignisse);
        g.objekt->ereignisse = g.liste.release();
    }
    szene.bildAnzahl = bildAnzahl;
    return 1;
}

int16_t ScriptSpeichern(TSzene& szene, const char* pfad, const char* sicherung) {
    const int16_t bild = szene.aktuellesBild;
    if (bild != 0) SetFrame(szene, 0);

    // "SCR 1.00" holds no speed splines: the newer version only where one is not the default.
    const std::vector<TKoerper*> objekte = Objekte(szene);
    const int16_t mitSplines = std::any_of(objekte.begin(), objekte.end(), [](TKoerper* o) {
        return o->ereignisse && !o->ereignisse->HatNurStandardSplines();
    });
    const int16_t ok = SaveFileReplacing(
        pfad,
        [&](FILE* datei) {
            bool geschrieben = fwrite(mitSplines ? kScrMagic : kScrMagicAlt, 1, 8, datei) == 8 &&
                               SchreibeWort(datei, szene.bildAnzahl);
            for (TKoerper* o : objekte) {
                if (!geschrieben) break;
                if (!o->ereignisse) continue;
                const std::string name = DateiText(o->name);
                geschrieben = name.size() <= 255 && SchreibeKleineZahl(datei, kTagObjekt) &&
                              SchreibeWort(datei, static_cast<int16_t>(name.size())) &&
                              fwrite(name.data(), 1, name.size(), datei) == name.size() &&
                              o->ereignisse->Write(datei, mitSplines);
            }
            return geschrieben && SchreibeKleineZahl(datei, kTagScriptEnde);
        },
        SaveFileOptions{sicherung, false});

    if (bild != 0) SetFrame(szene, bild);
    return ok;
}

void LoescheTracks(TSzene& szene) {
    for (TKoerper* o : Objekte(szene)) {
        if (o->ereignisse) LoescheEreignisliste(o->ereignisse);
        o->ereignisse = nullptr;
    }
    szene.bildAnzahl = kStandardBildAnzahl;
}

void SetFrame(TSzene& szene, int16_t n) {
    const int c = szene.aktuellesBild;
    if (n == c || n < 0 || n >= szene.bildAnzahl) return;
    std::vector<TKoerper*> objekte = Objekte(szene);

    if (n > c) {
        for (TKoerper* o : objekte) {
            if (!o->ereignisse) continue;
            MeldeObjekt(szene, o);
            for (TEreignisKette* k : o->ereignisse->Ketten)
                Vorwaerts(o, *k, c, n);
            MeldeObjekt(szene, o);
        }
    } else {
        // Going back undoes going forward: objects and kinds in the reverse order.
        for (auto it = objekte.rbegin(); it != objekte.rend(); ++it) {
            TKoerper* o = *it;
            if (!o->ereignisse) continue;
            MeldeObjekt(szene, o);
            for (int i = 2; i >= 0; --i)
                Rueckwaerts(o, *o->ereignisse->Ketten[i], c, n);
            MeldeObjekt(szene, o);
        }
    }

    szene.aktuellesBild = n;
    if (szene.scriptWindow) {
        scriptAnsichtenMelden(szene.scriptWindow, WM_USER + 85, 0, 0);
        scriptFensterZeichnen(szene.scriptWindow);
    }
}
