/*
 * Overloads of one name walk a scene or body down to its single reals, each calling the simpler
 * ones declared above it. Only the overload for double decides; the others pass members down, so
 * the first bad value ends the process.
 */
#pragma once
// What a reader accepts holds only finite reals: the fuzz targets trap on an infinity or a NaN
// in a body, light, camera or scene they have read.

#include <cmath>

#include "model/koordinatensystem.h"
#include "model/lichtquelle.h"
#include "model/netzkoerper.h"
#include "model/szene.h"

inline void PruefeEndlich(double x) {
    // The trap does not depend on NDEBUG, as an assert would.
    if (!std::isfinite(x)) __builtin_trap();
}

inline void PruefeEndlich(const TVektor& v) {
    PruefeEndlich(v.a);
    PruefeEndlich(v.b);
    PruefeEndlich(v.c);
}

inline void PruefeEndlich(const TKoordinatensystem& s) {
    PruefeEndlich(s.ursprung);
    PruefeEndlich(s.xAchse);
    PruefeEndlich(s.yAchse);
    PruefeEndlich(s.zAchse);
}

inline void PruefeEndlich(const TNetzKoerper& k) {
    PruefeEndlich(k.pivot);
    // A body without nets, or a net without points, passes on its pivot alone.
    for (const TNetz* n = k.netze; n; n = n->Naechstes())
        for (const TNetzPunkt* p = n->punkte; p; p = p->Naechster())
            PruefeEndlich(p->position);
}

inline void PruefeEndlich(const TSzene& s) {
    PruefeEndlich(s.ambient);
    PruefeEndlich(s.kamera.pivot);
    PruefeEndlich(s.kamera.blick);
    PruefeEndlich(s.kamera.ebenenAbstand);
    PruefeEndlich(s.kamera.bildwinkel);
    // Bodies of other kinds are passed over unchecked.
    for (const TKoerper* k = s.koerper; k; k = k->Naechster())
        if (auto* n = dynamic_cast<const TNetzKoerper*>(k)) PruefeEndlich(*n);
    for (const TKoerper* l = s.lichter; l; l = l->Naechster()) {
        // Checked before the kind is known, so a light of neither kind below still has its pivot
        // tested.
        PruefeEndlich(l->pivot);
        if (auto* q = dynamic_cast<const TLichtquelle*>(l)) {
            PruefeEndlich(q->blick);
            PruefeEndlich(q->leuchtwinkel);
            PruefeEndlich(q->reichweite);
        } else if (auto* n = dynamic_cast<const TNetzKoerper*>(l)) {
            PruefeEndlich(*n);
        }
    }
}
