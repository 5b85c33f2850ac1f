#pragma once
// Animation events: over a range of frames an object is moved, scaled or rotated by a given
// amount, and a speed spline spreads that amount over the frames. Every scene object may
// carry one event list (TKoerper::ereignisse) with one list per kind of event, and the lists
// are stored in script files as tagged records.

#include <cstdint>
#include <cstdio>

#include "model/liste.h"
#include "model/spline.h"
#include "model/vektor.h"

class TSzene;
class TWindowsObject;
class TAnimationsereignis;

// Runs the parameter dialog of an event kind (dialog name "AP_TRANSLATION", "AP_SKALIERUNG"
// or "AP_ROTATION") modally on the event and the scene; 1 Ok, 2 Cancel. The editors install
// it; the default cancels.
extern int16_t (*animationsDialog)(TAnimationsereignis* ereignis, const char* dialogName,
                                   TWindowsObject* eltern, TSzene* szene);

// Record tags of event lists.
inline constexpr int kTagListenEnde = 1;
inline constexpr int kTagTranslation = 3;
inline constexpr int kTagSkalierung = 4;
inline constexpr int kTagRotation = 5;

// Most control points a stored speed spline may have.
inline constexpr int kMaxSplinePunkte = 1000;

// The speed spline of an event: y is the progress in percent over x from 0 to 100. A new one
// is the straight line from (0, 0) to (100, 100).
class TAnimationsspline : public TSpline2D {
public:
    double xMinimum = 0.0;
    double xMaximum = 100.0;

    TAnimationsspline();
    ~TAnimationsspline() override = default;

    // Back to the straight default line.
    void Zuruecksetzen();
    // 1 when the stored points are those of the straight default line.
    int16_t IstStandard() const;
    // Progress 0..1 (y / 100) at the time fraction tau; Update runs first.
    double Fortschritt(double tau);
    // The point list: count (small integer), then per point position, both handles (direction
    // and length) and the handle angle as doubles. Reading replaces the points only when the
    // whole list was read and it has at least one point.
    int16_t LesePunkte(FILE* datei);
    int16_t SchreibePunkte(FILE* datei) const;

private:
    int GespeichertePunkte() const;
};

// The event base: frame range and owned speed spline.
class TAnimationsereignis : public TListenKnoten {
public:
    int16_t start = 0;
    int16_t ende = 0;
    TAnimationsspline* spline;

    TAnimationsereignis();
    ~TAnimationsereignis() override;
    TAnimationsereignis(const TAnimationsereignis&) = delete;
    TAnimationsereignis& operator=(const TAnimationsereignis&) = delete;

    TAnimationsereignis* Naechstes() const { return static_cast<TAnimationsereignis*>(nachfolger); }
    TAnimationsereignis* Voriges() const { return static_cast<TAnimationsereignis*>(vorgaenger); }

    // Runs the kind's parameter dialog; its result (1 Ok, 2 Cancel).
    virtual int16_t Edit(TWindowsObject* eltern, TSzene* szene) = 0;
    // Start and end frame (2 bytes each), then the three values: 28 bytes. The speed spline is
    // not part of the record; a read event gets the straight default.
    virtual int16_t Read(FILE* datei);
    virtual int16_t Write(FILE* datei);

    // The record tag of the kind (3, 4 or 5).
    virtual int Tag() const = 0;
    // The three values of the kind.
    virtual TVektor& Werte() = 0;
    const TVektor& Werte() const { return const_cast<TAnimationsereignis*>(this)->Werte(); }
};

class TTranslationsereignis : public TAnimationsereignis {
public:
    TVektor verschiebung; // world units along x, y, z

    int16_t Edit(TWindowsObject* eltern, TSzene* szene) override;
    int Tag() const override { return kTagTranslation; }
    TVektor& Werte() override { return verschiebung; }
};

class TSkalierungsereignis : public TAnimationsereignis {
public:
    TVektor faktor{1.0, 1.0, 1.0};

    int16_t Edit(TWindowsObject* eltern, TSzene* szene) override;
    int Tag() const override { return kTagSkalierung; }
    TVektor& Werte() override { return faktor; }
};

class TRotationsereignis : public TAnimationsereignis {
public:
    TVektor winkel; // radians about x, y, z

    int16_t Edit(TWindowsObject* eltern, TSzene* szene) override;
    int Tag() const override { return kTagRotation; }
    TVektor& Werte() override { return winkel; }
};

// A new event of the kind of a record tag; nullptr for other tags.
TAnimationsereignis* NeuesEreignis(int tag);

// One list of events of a kind, in ascending frame order.
struct TEreignisKette {
    TAnimationsereignis* erstes = nullptr;
    TAnimationsereignis* letztes = nullptr;
    int32_t anzahl = 0;
    TAnimationsereignis* cursor = nullptr; // free for the script editor

    void Anhaengen(TAnimationsereignis* e);
    // Unlinks an event of this list (not deleted).
    void Ausketten(TAnimationsereignis* e);
    // Deletes every event.
    void Leeren();
};

// The events of one scene object: translations, scalings, rotations.
class TEreignisliste : public TListenKnoten {
public:
    TEreignisKette translationen;
    TEreignisKette skalierungen;
    TEreignisKette rotationen;

    TEreignisliste();
    // Reads a list (without speed splines); ok = 1 when it was read up to its end tag.
    TEreignisliste(FILE* datei, int16_t& ok);
    ~TEreignisliste() override;
    TEreignisliste(const TEreignisliste&) = delete;
    TEreignisliste& operator=(const TEreignisliste&) = delete;

    // Tagged events up to the end tag; each goes to the list of its tag. With mitSplines every
    // record is followed by its speed spline's point list. Events read before a failure stay.
    int16_t Read(FILE* datei) { return Read(datei, 0); }
    int16_t Read(FILE* datei, int16_t mitSplines);
    // All translations, then scalings, then rotations, then the end tag. The stream stays open.
    int16_t Write(FILE* datei) { return Write(datei, 0); }
    int16_t Write(FILE* datei, int16_t mitSplines);

    // The list of a record tag, nullptr for other tags.
    TEreignisKette* Kette(int tag);
    TEreignisKette* Ketten[3] = {&translationen, &skalierungen, &rotationen};
    int16_t IstLeer() const;
    // 1 when every event has the straight default speed spline.
    int16_t HatNurStandardSplines() const;
};

// Deletes an event list; the deleter that TKoerper calls for the list it carries.
void LoescheEreignisliste(TEreignisliste* liste);
