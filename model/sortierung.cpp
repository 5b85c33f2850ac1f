#include "model/sortierung.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>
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

// The same order, found faster for keys that are numbers: the order of nodes of equal keys
// depends on their places alone (at the split of a part, those of its second half go first;
// within a half by the same rule), so the nodes put in that order and then sorted stably by
// their keys come out as the merge sort leaves them. A NaN key compares false both ways, which
// no such order can follow: the steps as written decide then.
enum class Richtung { kAuf, kAb, kKeine };

// Appends the m places beginning at anfang, schritt apart (a part's places in the array), in
// the order the list sort gives nodes of equal keys: at the split of a part those of its second
// half go first, and within a half by the same rule.
void GleichenFolge(size_t m, ptrdiff_t anfang, ptrdiff_t schritt, uint32_t*& aus) {
    if (m == 1) {
        *aus++ = static_cast<uint32_t>(anfang);
        return;
    }
    // The part's first half holds its places 2 (m1 - 1), ..., 2, 0, its second half
    // 2 (m2 - 1) + 1, ..., 3, 1; the second half goes first.
    const ptrdiff_t m1 = static_cast<ptrdiff_t>((m + 1) / 2), m2 = static_cast<ptrdiff_t>(m / 2);
    GleichenFolge(static_cast<size_t>(m2), anfang + schritt * (2 * m2 - 1), -2 * schritt, aus);
    GleichenFolge(static_cast<size_t>(m1), anfang + schritt * (2 * m1 - 2), -2 * schritt, aus);
}

// The key as an unsigned number of the same order (both zeros alike), descending ones turned.
uint64_t Rangzahl(double x, Richtung r) {
    uint64_t u = std::bit_cast<uint64_t>(x + 0.0);
    u = (u >> 63) ? ~u : u | (uint64_t{1} << 63);
    return r == Richtung::kAb ? ~u : u;
}

// Sorts a stably by the keys' Rangzahl, least first, with b as the second store; gives the one
// that holds the result.
template <class E> E* SortiereStabil(E* a, E* b, size_t m, Richtung r) {
    // All eight bytes counted at once; a byte that all keys share needs no pass.
    uint32_t zaehler[8][256] = {};
    for (size_t i = 0; i < m; ++i) {
        const uint64_t u = Rangzahl(a[i].schluessel, r);
        for (int k = 0; k < 8; ++k)
            ++zaehler[k][(u >> (8 * k)) & 0xFF];
    }
    const uint64_t erstes = Rangzahl(a[0].schluessel, r);
    for (int k = 0; k < 8; ++k) {
        uint32_t* z = zaehler[k];
        if (z[(erstes >> (8 * k)) & 0xFF] == m) continue;
        uint32_t summe = 0;
        for (int f = 0; f < 256; ++f) {
            const uint32_t n = z[f];
            z[f] = summe;
            summe += n;
        }
        for (size_t i = 0; i < m; ++i)
            b[z[(Rangzahl(a[i].schluessel, r) >> (8 * k)) & 0xFF]++] = a[i];
        std::swap(a, b);
    }
    return a;
}

// The same stable sort: the keys spread into bins by their leading bits above the least key
// (about four keys a bin), each bin then sorted on its own, a few keys by insertion.
template <class E> E* SortiereInFaechern(E* a, E* b, size_t m, Richtung r) {
    uint64_t lo = UINT64_MAX, hi = 0;
    for (size_t i = 0; i < m; ++i) {
        const uint64_t u = Rangzahl(a[i].schluessel, r);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    if (lo == hi) return a;
    const int bits = std::clamp(static_cast<int>(std::bit_width(m)) - 2, 1, 12);
    const int schieben = std::max(0, static_cast<int>(std::bit_width(hi - lo)) - bits);
    auto fach = [&](const E& e) { return ((Rangzahl(e.schluessel, r) - lo) >> schieben) + 1; };
    std::vector<uint32_t> anfang(((hi - lo) >> schieben) + 2, 0);
    for (size_t i = 0; i < m; ++i)
        ++anfang[fach(a[i])];
    for (size_t f = 1; f < anfang.size(); ++f)
        anfang[f] += anfang[f - 1];
    // anfang[f] counts the keys of the bins before f - 1 until each key goes to its place.
    for (size_t i = 0; i < m; ++i)
        b[anfang[fach(a[i]) - 1]++] = a[i];
    const bool auf = r == Richtung::kAuf;
    for (size_t f = 0, s = 0; f + 1 < anfang.size(); ++f) {
        const size_t e = anfang[f];
        if (e - s > 32) {
            const E* fertig = SortiereStabil(b + s, a + s, e - s, r);
            if (fertig != b + s) std::copy(fertig, fertig + (e - s), b + s);
        } else {
            for (size_t i = s + 1; i < e; ++i) {
                const E x = b[i];
                size_t j = i;
                for (; j > s && (auf ? b[j - 1].schluessel > x.schluessel
                                     : b[j - 1].schluessel < x.schluessel);
                     --j)
                    b[j] = b[j - 1];
                b[j] = x;
            }
        }
        s = e;
    }
    return b;
}

// The list sort's order for keys that are numbers; false (a left as it was) where a key is
// NaN.
template <class E> bool SortiereZahlen(E* a, E* puffer, size_t m, Richtung r) {
    if (m < 2) return true;
    bool geordnet = r != Richtung::kKeine;
    for (size_t i = 0; i < m; ++i) {
        if (std::isnan(a[i].schluessel)) return false;
        if (i > 0 && (r == Richtung::kAuf ? a[i].schluessel < a[i - 1].schluessel
                                          : a[i].schluessel > a[i - 1].schluessel))
            geordnet = false;
    }
    std::vector<uint32_t> folge(m);
    uint32_t* aus = folge.data();
    GleichenFolge(m, 0, 1, aus);
    if (!geordnet) {
        for (size_t k = 0; k < m; ++k)
            puffer[k] = a[folge[k]];
        const E* fertig = r == Richtung::kKeine ? puffer : SortiereInFaechern(puffer, a, m, r);
        if (fertig != a) std::copy(fertig, fertig + m, a);
        return true;
    }
    // In order already (as a list is after its last sort): only the runs of equal keys take
    // the order of their places.
    std::vector<uint32_t> platz(m);
    for (size_t k = 0; k < m; ++k)
        platz[folge[k]] = static_cast<uint32_t>(k);
    for (size_t s = 0; s < m;) {
        size_t e = s + 1;
        while (e < m && a[e].schluessel == a[s].schluessel)
            ++e;
        if (e - s > 32) {
            std::vector<std::pair<uint32_t, E>> lauf;
            for (size_t i = s; i < e; ++i)
                lauf.emplace_back(platz[i], a[i]);
            std::sort(lauf.begin(), lauf.end(),
                      [](const auto& x, const auto& y) { return x.first < y.first; });
            for (size_t i = s; i < e; ++i)
                a[i] = lauf[i - s].second;
            s = e;
            continue;
        }
        for (size_t i = s + 1; i < e; ++i) {
            // A short run: each node goes back past those placed after it.
            const E x = a[i];
            const uint32_t p = platz[i];
            size_t j = i;
            for (; j > s && platz[j - 1] > p; --j) {
                a[j] = a[j - 1];
                platz[j] = platz[j - 1];
            }
            a[j] = x;
            platz[j] = p;
        }
        s = e;
    }
    return true;
}

// nimmA the comparison, r the direction it sorts numbers in.
template <class K, class T, class Schluessel, class NimmA>
T* SortiereMit(T* erster, const Schluessel& schluessel, const NimmA& nimmA, Richtung r) {
    std::vector<Element<K, T>> feld;
    for (T* k = erster; k; k = static_cast<T*>(k->nachfolger))
        feld.push_back({schluessel(*k), k});
    std::vector<Element<K, T>> puffer(feld.size());
    if constexpr (std::is_same_v<K, double>) {
        if (!SortiereZahlen(feld.data(), puffer.data(), feld.size(), r))
            SortiereFeld(feld.data(), puffer.data(), feld.size(), nimmA);
    } else {
        SortiereFeld(feld.data(), puffer.data(), feld.size(), nimmA);
    }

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
        return SortiereMit<K>(
            erster, schluessel, [](const K& a, const K& b) { return a > b; }, Richtung::kAb);
    return SortiereMit<K>(
        erster, schluessel, [](const K& a, const K& b) { return a < b; }, Richtung::kAuf);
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
    const Richtung r = richtung == 1   ? Richtung::kAuf
                       : richtung == 2 ? Richtung::kAb
                                       : Richtung::kKeine;
    if (SortiereZahlen(feld, puffer, n, r)) return;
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
            erster, [](const TNetzDreieck&) { return 0; }, [](int, int) { return false; },
            Richtung::kKeine);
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
