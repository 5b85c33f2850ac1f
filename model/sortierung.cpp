#include "model/sortierung.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/netz.h"

TDreieckSortierParameter dreieckSortierung;

namespace {

// Every comparison of the sort is a function of the two nodes' keys alone, so the keys are
// computed once and the sort runs on an array of (key, node). The array sort makes exactly the
// steps of the list merge sort: split alternately into two reversed halves, sort both, merge,
// taking the node of the second half on a tie.
template <class K, class T> struct Element {
    K schluessel;
    T* knoten;
};

// An element E has its key in schluessel.
template <class E, class NimmA> void SortiereFeld(E* a, E* puffer, size_t m, const NimmA& nimmA) {
    if (m < 2) return;
    if (m == 2) {
        // The split leaves both in place; the merge takes the first on nimmA, else the second.
        if (!nimmA(a[0].schluessel, a[1].schluessel)) std::swap(a[0], a[1]);
        return;
    }
    const size_t m1 = (m + 1) / 2, m2 = m / 2;
    // The 1st, 3rd, ... node is pushed to the front of the first half, the 2nd, 4th, ... to
    // the front of the second.
    for (size_t k = 0; k < m1; ++k)
        puffer[k] = a[2 * (m1 - 1 - k)];
    for (size_t k = 0; k < m2; ++k)
        puffer[m1 + k] = a[2 * (m2 - 1 - k) + 1];
    SortiereFeld(puffer, a, m1, nimmA);
    if (m2 > 1) SortiereFeld(puffer + m1, a + m1, m2, nimmA);

    size_t i = 0, j = m1, z = 0;
    while (i < m1 && j < m) {
        if (nimmA(puffer[i].schluessel, puffer[j].schluessel))
            a[z++] = puffer[i++];
        else
            a[z++] = puffer[j++];
    }
    while (i < m1)
        a[z++] = puffer[i++];
    while (j < m)
        a[z++] = puffer[j++];
}

template <class K, class T, class Schluessel, class NimmA>
T* SortiereMit(T* erster, const Schluessel& schluessel, const NimmA& nimmA) {
    std::vector<Element<K, T>> feld;
    for (T* k = erster; k; k = static_cast<T*>(k->nachfolger))
        feld.push_back({schluessel(*k), k});
    std::vector<Element<K, T>> puffer(feld.size());
    SortiereFeld(feld.data(), puffer.data(), feld.size(), nimmA);

    // Relink in the sorted order, previous links included
    for (size_t i = 0; i < feld.size(); ++i) {
        T* k = feld[i].knoten;
        k->vorgaenger = i > 0 ? feld[i - 1].knoten : nullptr;
        k->nachfolger = i + 1 < feld.size() ? feld[i + 1].knoten : nullptr;
    }
    return feld.front().knoten;
}

template <class T, class Schluessel>
T* SortiereNachSchluessel(T* erster, int16_t richtung, const Schluessel& schluessel) {
    using K = decltype(schluessel(*erster));
    if (richtung == 2)
        return SortiereMit<K>(erster, schluessel, [](const K& a, const K& b) { return a > b; });
    return SortiereMit<K>(erster, schluessel, [](const K& a, const K& b) { return a < b; });
}

template <class T> T* NachIdentitaet(const ListenSortierung& s, T* erster) {
    return SortiereNachSchluessel(erster, s.richtung,
                                  [](const T& k) { return reinterpret_cast<uintptr_t>(&k); });
}

double Koordinate(const TNetzPunkt* p, int16_t modus) {
    return modus == kSortY ? p->position.b : modus == kSortZ ? p->position.c : p->position.a;
}

double Tiefe(const TNetzPunkt* p) {
    return Skalarprodukt(p->position - dreieckSortierung.blickpunkt,
                         dreieckSortierung.blickrichtung);
}

double KleinsteKoordinate(const TNetzDreieck& d, int16_t m) {
    return std::min({Koordinate(d.eckeA, m), Koordinate(d.eckeB, m), Koordinate(d.eckeC, m)});
}

double GroessteKoordinate(const TNetzDreieck& d, int16_t m) {
    return std::max({Koordinate(d.eckeA, m), Koordinate(d.eckeB, m), Koordinate(d.eckeC, m)});
}

double MittlereTiefe(const TNetzDreieck& d) {
    return (Tiefe(d.eckeA) + Tiefe(d.eckeB) + Tiefe(d.eckeC)) / 3.0;
}

double KleinsteTiefe(const TNetzDreieck& d) {
    return std::min({Tiefe(d.eckeA), Tiefe(d.eckeB), Tiefe(d.eckeC)});
}

} // namespace

void SortiereWieDieListe(TSchluesselPlatz* feld, TSchluesselPlatz* puffer, size_t n,
                         int16_t richtung) {
    if (richtung == 1)
        SortiereFeld(feld, puffer, n, [](double a, double b) { return a < b; });
    else if (richtung == 2)
        SortiereFeld(feld, puffer, n, [](double a, double b) { return a > b; });
    else
        SortiereFeld(feld, puffer, n, [](double, double) { return false; });
}

TNetzPunkt* ListenSortierung::Sortiere(TNetzPunkt* erster) const {
    if (!erster) return nullptr;
    if (schluessel == 2) return NachIdentitaet(*this, erster);
    // IstKleiner and IstGroesser compare x.
    return SortiereNachSchluessel(erster, richtung,
                                  [](const TNetzPunkt& p) { return p.position.a; });
}

TNetzDreieck* ListenSortierung::Sortiere(TNetzDreieck* erster) const {
    if (!erster) return nullptr;
    if (schluessel == 2) return NachIdentitaet(*this, erster);
    const int16_t m = dreieckSortierung.modus;
    if (m < kSortX || m > kSortTiefe) // no order: every comparison is false
        return SortiereMit<int>(
            erster, [](const TNetzDreieck&) { return 0; }, [](int, int) { return false; });
    if (richtung == 2) {
        // IstGroesser: largest coordinate greater, or smallest depth greater
        return SortiereNachSchluessel(erster, 2, [m](const TNetzDreieck& d) {
            return m == kSortTiefe ? KleinsteTiefe(d) : GroessteKoordinate(d, m);
        });
    }
    // IstKleiner: smallest coordinate less, or mean depth greater
    if (m == kSortTiefe)
        return SortiereNachSchluessel(erster, 2,
                                      [](const TNetzDreieck& d) { return MittlereTiefe(d); });
    return SortiereNachSchluessel(erster, 1,
                                  [m](const TNetzDreieck& d) { return KleinsteKoordinate(d, m); });
}

bool TNetzDreieck::IstKleiner(const TNetzDreieck& o) const {
    int16_t m = dreieckSortierung.modus;
    if (m == kSortTiefe) return MittlereTiefe(*this) > MittlereTiefe(o);
    if (m < kSortX || m > kSortZ) return false;
    return KleinsteKoordinate(*this, m) < KleinsteKoordinate(o, m);
}

bool TNetzDreieck::IstGroesser(const TNetzDreieck& o) const {
    int16_t m = dreieckSortierung.modus;
    if (m == kSortTiefe) return KleinsteTiefe(*this) > KleinsteTiefe(o);
    if (m < kSortX || m > kSortZ) return false;
    return GroessteKoordinate(*this, m) > GroessteKoordinate(o, m);
}
