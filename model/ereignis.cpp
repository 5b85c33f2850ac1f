/*
 * Builds, edits and stores the animation events of a scene object. Events of each kind hang in a
 * chain of their own, and the tag of a record decides both which class is created and which chain
 * receives it. Reading loops over tag, frame range and values, optionally followed by spline
 * points, until the end tag; writing walks the chains in tag order and produces the same layout.
 * Parameter dialogs are reached through a replaceable function pointer, so the model does not
 * depend on the editors.
 */
#include "model/ereignis.h"

#include <array>
#include <cmath>

#include "model/binaerdatei.h"
#include "model/koerper.h"

namespace {

int16_t KeinDialog(TAnimationsereignis*, const char*, TWindowsObject*, TSzene*) {
    return 2;
}

// The doubles of one stored spline point, in file order.
constexpr int kPunktDoubles = 9;

// Writing and the comparison with the default both take their values from here, so this order must
// match the indices w[0] to w[8] in LesePunkte.
std::array<double, kPunktDoubles> PunktWerte(const TKurvenPunkt2D& p) {
    return {p.position.a,  p.position.b,  p.richtung1.a, p.richtung1.b, p.laenge1,
            p.richtung2.a, p.richtung2.b, p.laenge2,     p.griffWinkel};
}

} // namespace

int16_t (*animationsDialog)(TAnimationsereignis*, const char*, TWindowsObject*,
                            TSzene*) = KeinDialog;

// Speed spline

TAnimationsspline::TAnimationsspline() {
    Zuruecksetzen();
}

void TAnimationsspline::Zuruecksetzen() {
    LoeschePunkte();
    geschlossen = 0;
    AddPunkt(0.0, 0.0);
    AddPunkt(100.0, 100.0);
}

// A curve height of 25 gives 0.25. Nothing is clamped: a curve that overshoots 100 gives more than
// 1.
double TAnimationsspline::Fortschritt(double tau) {
    Update();
    return GetPunkt(tau).b / 100.0;
}

int16_t TAnimationsspline::LesePunkte(FILE* datei) {
    const int anzahl = LeseKleineZahl(datei);
    if (anzahl < 1 || anzahl > kMaxSplinePunkte) return 0;
    TSpline2D neu;
    for (int i = 0; i < anzahl; ++i) {
        double w[kPunktDoubles];
        for (double& d : w) {
            // One NaN or infinity rejects the whole list; the points read so far sit only in the
            // local spline.
            if (!LeseDouble(datei, d) || !std::isfinite(d)) return 0;
        }
        TKurvenPunkt2D* p = neu.AddPunkt(w[0], w[1]);
        p->richtung1 = {w[2], w[3]};
        p->laenge1 = w[4];
        p->richtung2 = {w[5], w[6]};
        p->laenge2 = w[7];
        p->griffWinkel = w[8];
    }
    // Take the points over.
    LoeschePunkte();
    erster = neu.erster;
    // The points now belong to this spline; without this the local one would still hold them when
    // it goes out of scope.
    neu.erster = nullptr;
    return 1;
}

// Three points of a closed curve plus its closing point count as 4, but 3 are stored.
int TAnimationsspline::GespeichertePunkte() const {
    // A closing point is appended only while the curve is closed; it is not stored.
    return AnzahlPunkte() - (schliessend ? 1 : 0);
}

int16_t TAnimationsspline::SchreibePunkte(FILE* datei) const {
    const int anzahl = GespeichertePunkte();
    if (!SchreibeKleineZahl(datei, anzahl)) return 0;
    const TKurvenPunkt2D* p = erster;
    for (int i = 0; i < anzahl; ++i, p = p->Naechster()) {
        for (double d : PunktWerte(*p)) {
            if (!SchreibeDouble(datei, d)) return 0;
        }
    }
    return 1;
}

// The comparison is exact and covers the handles, so moving only a handle already makes the curve
// non-standard. The counts are equal, so p cannot run out before q.
int16_t TAnimationsspline::IstStandard() const {
    static const TAnimationsspline standard;
    if (GespeichertePunkte() != standard.GespeichertePunkte()) return 0;
    const TKurvenPunkt2D* q = standard.erster;
    for (const TKurvenPunkt2D* p = erster; q; p = p->Naechster(), q = q->Naechster())
        if (PunktWerte(*p) != PunktWerte(*q)) return 0;
    return 1;
}

// Events

TAnimationsereignis::TAnimationsereignis() : spline(new TAnimationsspline) {}

TAnimationsereignis::~TAnimationsereignis() {
    delete spline;
}

// The values go into locals first, so a record cut short leaves the event unchanged.
int16_t TAnimationsereignis::Read(FILE* datei) {
    int16_t s = 0;
    int16_t e = 0;
    TVektor w;
    if (!LeseWort(datei, s) || !LeseWort(datei, e) || !LeseVektor(datei, w)) return 0;
    start = s;
    ende = e;
    Werte() = w;
    spline->Zuruecksetzen();
    return 1;
}

int16_t TAnimationsereignis::Write(FILE* datei) {
    return SchreibeWort(datei, start) && SchreibeWort(datei, ende) &&
           SchreibeVektor(datei, Werte());
}

int16_t TTranslationsereignis::Edit(TWindowsObject* eltern, TSzene* szene) {
    return animationsDialog(this, "AP_TRANSLATION", eltern, szene);
}

int16_t TSkalierungsereignis::Edit(TWindowsObject* eltern, TSzene* szene) {
    return animationsDialog(this, "AP_SKALIERUNG", eltern, szene);
}

int16_t TRotationsereignis::Edit(TWindowsObject* eltern, TSzene* szene) {
    return animationsDialog(this, "AP_ROTATION", eltern, szene);
}

// The caller owns the result. The end tag also gives nullptr, so TEreignisliste::Read tests for it
// beforehand.
TAnimationsereignis* NeuesEreignis(int tag) {
    switch (tag) {
    case kTagTranslation:
        return new TTranslationsereignis;
    case kTagSkalierung:
        return new TSkalierungsereignis;
    case kTagRotation:
        return new TRotationsereignis;
    default:
        return nullptr;
    }
}

// Lists

void TEreignisKette::Anhaengen(TAnimationsereignis* e) {
    // Nothing is sorted here: callers must append in frame order. The chain owns the event from
    // now on, as Leeren deletes it.
    e->nachfolger = nullptr;
    e->vorgaenger = letztes;
    if (letztes)
        letztes->nachfolger = e;
    else
        erstes = e;
    letztes = e;
    ++anzahl;
}

void TEreignisKette::Ausketten(TAnimationsereignis* e) {
    // Done while e still knows its predecessor; for a sole event this makes letztes null.
    if (e == letztes) letztes = e->Voriges();
    if (e == cursor) cursor = nullptr;
    ::Ausketten(erstes, e);
    --anzahl;
}

void TEreignisKette::Leeren() {
    while (erstes) {
        // The successor must be fetched before the event holding the link is deleted.
        TAnimationsereignis* n = erstes->Naechstes();
        delete erstes;
        erstes = n;
    }
    letztes = nullptr;
    cursor = nullptr;
    anzahl = 0;
}

void LoescheEreignisliste(TEreignisliste* liste) {
    delete liste;
}

TEreignisliste::TEreignisliste() {
    // Objects free the lists they carry through this deleter.
    ereignislisteLoescher = LoescheEreignisliste;
}

TEreignisliste::TEreignisliste(FILE* datei, int16_t& ok) : TEreignisliste() {
    ok = Read(datei);
}

// The chains have no destructor of their own, so their events are freed here.
TEreignisliste::~TEreignisliste() {
    for (TEreignisKette* k : Ketten)
        k->Leeren();
}

TEreignisKette* TEreignisliste::Kette(int tag) {
    if (tag < kTagTranslation || tag > kTagRotation) return nullptr;
    // Relies on consecutive tags in the order of Ketten: tag 4 gives index 1, the scalings.
    return Ketten[tag - kTagTranslation];
}

int16_t TEreignisliste::IstLeer() const {
    return translationen.anzahl == 0 && skalierungen.anzahl == 0 && rotationen.anzahl == 0;
}

int16_t TEreignisliste::HatNurStandardSplines() const {
    for (const TEreignisKette* k : Ketten)
        for (const TAnimationsereignis* e = k->erstes; e; e = e->Naechstes())
            if (!e->spline->IstStandard()) return 0;
    return 1;
}

// Events are added to those already present. The stream does not say whether splines follow, so
// mitSplines must be the value used for writing.
int16_t TEreignisliste::Read(FILE* datei, int16_t mitSplines) {
    for (;;) {
        const int tag = LeseKleineZahl(datei);
        if (tag == kTagListenEnde) return 1;
        TAnimationsereignis* e = NeuesEreignis(tag);
        if (!e) return 0;
        if (!e->Read(datei) || (mitSplines && !e->spline->LesePunkte(datei))) {
            // The event is in no chain yet, so nobody else would free it.
            delete e;
            return 0;
        }
        Kette(tag)->Anhaengen(e);
    }
}

int16_t TEreignisliste::Write(FILE* datei, int16_t mitSplines) {
    for (TEreignisKette* k : Ketten) {
        for (TAnimationsereignis* e = k->erstes; e; e = e->Naechstes()) {
            if (!SchreibeKleineZahl(datei, e->Tag()) || !e->Write(datei)) return 0;
            // Without mitSplines an edited curve is not stored and comes back as the straight
            // line.
            if (mitSplines && !e->spline->SchreibePunkte(datei)) return 0;
        }
    }
    return SchreibeKleineZahl(datei, kTagListenEnde);
}
