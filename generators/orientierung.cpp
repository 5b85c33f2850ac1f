// Orientation repair: flood over the triangles that share edges, group by group.
#include "generators/orientierung.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <list>
#include <vector>

#include "generators/dreieck_geometrie.h"
#include "model/netzkoerper.h"

namespace {

// Compares each coordinate on its own, so points up to 1e-5 apart on all three axes count as one.
// The relation is not transitive: two points may both match a third without matching each other.
bool GleichePunkte(const TVektor& p, const TVektor& q) {
    return std::fabs(p.a - q.a) <= 1e-5 && std::fabs(p.b - q.b) <= 1e-5 &&
           std::fabs(p.c - q.c) <= 1e-5;
}

// The length of the cross product is twice the area: legs of 2 and 2 at a right angle give 4, not
// 2. That is enough here, as the values are only compared with one another.
double Flaeche(const TNetzDreieck& d) {
    const TVektor& a = d.eckeA->position;
    const TVektor& b = d.eckeB->position;
    const TVektor& c = d.eckeC->position;
    return TVektor::Laenge(Kreuzprodukt(c - a, c - b));
}

double MinX(const TNetzDreieck& d) {
    return std::min({d.eckeA->position.a, d.eckeB->position.a, d.eckeC->position.a});
}

double MaxX(const TNetzDreieck& d) {
    return std::max({d.eckeA->position.a, d.eckeB->position.a, d.eckeC->position.a});
}

// Swapping two corners turns the direction of all three edges. The stored normal is left alone, so
// the caller has to recompute the normals afterwards.
void Umkehren(TNetzDreieck* d) {
    TNetzPunkt* a = d->eckeA;
    d->eckeA = d->eckeB;
    d->eckeB = a;
}

} // namespace

// Tries the edge pairs in turn, and the first shared one decides. p must already carry class 2 or
// 3. klasse is written only when 1 is returned; otherwise it keeps its old value.
int16_t GemeinsameKante(const TDreieckEintrag& p, const TDreieckEintrag& s, int16_t& klasse) {
    double minP[3], maxP[3], minS[3], maxS[3];
    DreieckGrenzen(*p.dreieck, minP, maxP);
    DreieckGrenzen(*s.dreieck, minS, maxS);
    if (!GrenzenUeberlappen(minP, maxP, minS, maxS)) return 0;
    for (int i = 0; i < 3; ++i) {
        TVektor sa, ea;
        Kante(*p.dreieck, i, sa, ea);
        for (int j = 0; j < 3; ++j) {
            TVektor sb, eb;
            Kante(*s.dreieck, j, sb, eb);
            bool geteilt = false;
            if ((GleichePunkte(sb, sa) && GleichePunkte(eb, ea)) ||
                (GleichePunkte(eb, sa) && GleichePunkte(sb, ea))) {
                // Also accepts edges that share only a part, as where a corner of one triangle
                // lies in the middle of the other's edge. Parallel directions alone would admit
                // edges lying side by side; the second product is near zero only if sb is on the
                // line of p's edge.
                geteilt = true;
            } else if (TVektor::Laenge(Kreuzprodukt(ea - sa, eb - sb)) < 1e-5 &&
                       StreckenUeberlappen(sa, ea, sb, eb)) {
                if (GleichePunkte(sb, sa) || TVektor::Laenge(Kreuzprodukt(sa - ea, sb - sa)) < 1e-5)
                    geteilt = true;
                else
                    break; // the other edges of s are not tried for this edge of p
            }
            if (geteilt) {
                // sa - ea is p's edge reversed, so a product of at least 0 means that s runs
                // against p, as it should. With p from 0 to 2 and s from 1 to 0 on x, (-1) * (-2)
                // = 2 and s takes p's class; s from 0 to 1 gives -2 and the other class.
                if (Skalarprodukt(eb - sb, sa - ea) >= 0)
                    klasse = p.zustand;
                else
                    klasse = static_cast<int16_t>(p.zustand == 2 ? 3 : 2);
                return 1;
            }
        }
    }
    return 0;
}

void KorrigiereOrientierung(TWindowsObject* fenster, TNetzKoerper* koerper,
                            TOrientierungsFrage frage) {
    if (!koerper) return;
    koerper->Verschmelze();
    koerper->BerechneNormalen();
    koerper->SortDreiecke(1, nullptr, nullptr);

    std::deque<TDreieckEintrag> eintraege;
    for (TNetz* n = koerper->netze; n; n = n->Naechstes())
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
            TDreieckEintrag& e = eintraege.emplace_back();
            e.dreieck = d;
            e.netz = n;
        }
    const int anzahl = static_cast<int>(eintraege.size());
    // Box k belongs to record k. The grid's results are used as indices into both, so the order
    // must stay the same.
    std::vector<TBox> boxen;
    boxen.reserve(eintraege.size());
    for (const TDreieckEintrag& e : eintraege)
        boxen.push_back(DreieckBox(*e.dreieck));
    // The walk over all records meets only those whose boxes overlap; the grid hands them out
    // in list order.
    TDreieckRaster raster(boxen);
    std::vector<int> kandidaten;
    bool umgekehrt = false;

    // Only moves forward: a finished group keeps a state other than 0, so records already passed
    // never become seeds again.
    int saat = 0;
    for (;;) {
        while (saat < anzahl && eintraege[static_cast<size_t>(saat)].zustand != 0)
            ++saat;
        if (saat >= anzahl) break;
        // A list, because records are inserted while it is being walked; that leaves the iterator
        // and the references to other elements valid.
        std::list<int> schlange{saat};
        eintraege[static_cast<size_t>(saat)].zustand = 2;
        eintraege[static_cast<size_t>(saat)].eingereiht = 1;
        int16_t entschieden = 0;
        int gefunden = 0;
        for (auto it = schlange.begin(); it != schlange.end() && !entschieden; ++it) {
            TDreieckEintrag& p = eintraege[static_cast<size_t>(*it)];
            double maxX = MaxX(*p.dreieck);
            raster.Suche(boxen[static_cast<size_t>(*it)], 0.01, kandidaten);
            for (int k : kandidaten) {
                TDreieckEintrag& s = eintraege[static_cast<size_t>(k)];
                if (MinX(*s.dreieck) - maxX > 1e-5 || &s == &p || s.eingereiht) continue;
                int16_t klasse = 0;
                if (!GemeinsameKante(p, s, klasse)) continue;
                ++gefunden;
                if (s.zustand == 1) {
                    // s is finished and therefore right, so the class it would have in this group
                    // is the right one and nobody is asked. If p has class 2 and s runs the same
                    // way, the result is 3 and the group's class 2 triangles are turned.
                    entschieden = klasse;
                    break;
                }
                s.zustand = klasse;
                s.eingereiht = 1;
                // Inserted directly behind the current one, so the neighbour found last is visited
                // next.
                schlange.insert(std::next(it), k);
            }
            // All other triangles have been found, so further searching cannot add any. A body
            // with a single triangle stops here at once with 0 == 0.
            if (gefunden == anzahl - 1) break;
        }
        if (!entschieden) {
            // The largest triangle is the one shown. Only a strictly larger one replaces it, so
            // among equals the first in the queue stays.
            int groesstes = schlange.front();
            double beste = -1.0;
            for (int k : schlange) {
                double f = Flaeche(*eintraege[static_cast<size_t>(k)].dreieck);
                if (f > beste) {
                    beste = f;
                    groesstes = k;
                }
            }
            const TDreieckEintrag& g = eintraege[static_cast<size_t>(groesstes)];
            // Without a question the largest triangle's present direction counts as right, and the
            // others follow it.
            bool richtig = frage ? frage(fenster, g.netz, g.dreieck) : true;
            entschieden = richtig ? g.zustand : static_cast<int16_t>(g.zustand == 2 ? 3 : 2);
        }
        for (int k : schlange) {
            TDreieckEintrag& e = eintraege[static_cast<size_t>(k)];
            if (e.zustand != entschieden) {
                Umkehren(e.dreieck);
                umgekehrt = true;
            }
            e.zustand = 1;
            // Cleared so that a later group can still meet these finished triangles and take over
            // their orientation.
            e.eingereiht = 0;
        }
    }
    // The reversed triangles' normals must follow their new corner order.
    if (umgekehrt) koerper->BerechneNormalen();
}

// Both sides of each common edge turn together, so neighbours that matched before still match;
// only inside and outside change places.
void KehreOrientierungUm(TNetzKoerper* koerper) {
    if (!koerper) return;
    for (TNetz* n = koerper->netze; n; n = n->Naechstes())
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster())
            Umkehren(d);
    koerper->BerechneNormalen();
}
