#include "raytrace/octree.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/sortierung.h"
#include "model/szene.h"
#include "raytrace/arbeiter.h"
#include "raytrace/dienste.h"
#include "raytrace/render_optionen.h"

int32_t octreeNachrichtenZaehler = 0;

namespace {

constexpr double kEps = 1e-5;
// Cells a single ray may walk through; far more than any tree has along one line.
constexpr int kMaxZellschritte = 1 << 20;

void LoescheOctree(TOctree* octree) {
    delete octree;
}

bool Endlich(const TVektor& v) {
    return std::isfinite(v.a) && std::isfinite(v.b) && std::isfinite(v.c);
}

constexpr double kUnendlich = std::numeric_limits<double>::infinity();
constexpr double kMaschinenEps = 1.1102230246251565e-16;
constexpr float kUnendlichF = std::numeric_limits<float>::infinity();

inline TV4 Min4(TV4 a, TV4 b) {
    return a < b ? a : b;
}
inline TV4 Max4(TV4 a, TV4 b) {
    return a > b ? a : b;
}

// A bound in single precision, rounded outwards; beyond its range it is unbounded.
inline float Unten(double lo) {
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    if (lo > kFloatMax) return std::numeric_limits<float>::max();
    if (!(lo >= -kFloatMax)) return -kUnendlichF;
    // Rounded to nearest, then one step down where that went up (never from +0, which only a
    // bound >= 0 gives).
    const float f = static_cast<float>(lo);
    const uint32_t b = std::bit_cast<uint32_t>(f);
    const uint32_t schritt = (b >> 31) * 2u - 1u; // towards minus infinity: -1 for f > 0
    return std::bit_cast<float>(b + static_cast<uint32_t>(f > lo) * schritt);
}
inline float Oben(double hi) {
    return -Unten(-hi);
}

bool Endlich(const TNetzDreieck& d) {
    return Endlich(d.eckeA->position) && Endlich(d.eckeB->position) && Endlich(d.eckeC->position);
}

// The children of a cell that do not lie in half h (0 or 1, as the child's index bit) of
// axis a.
constexpr unsigned kOhneHaelfte[3][2] = {{0xAA, 0x55}, {0xCC, 0x33}, {0xF0, 0x0F}};

// The children that lie in half h of none of the axes a set in v (bit a).
constexpr std::array<std::array<unsigned, 8>, 2> kOhneAchsen = [] {
    std::array<std::array<unsigned, 8>, 2> t{};
    for (unsigned h = 0; h < 2; ++h)
        for (unsigned v = 0; v < 8; ++v) {
            t[h][v] = 0xFF;
            for (unsigned a = 0; a < 3; ++a)
                if (v >> a & 1) t[h][v] &= kOhneHaelfte[a][h];
        }
    return t;
}();

typedef int32_t TI4 __attribute__((vector_size(16)));

// Lanes 1 to 3 of a comparison (each all ones or zero) as bits 0 to 2.
inline unsigned Achsen(TI4 v) {
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(v))) >> 1;
#else
    return static_cast<unsigned>((v[1] & 1) | (v[2] & 2) | (v[3] & 4));
#endif
}

// The entries of a level's split cells go to the threads in runs of this many.
constexpr size_t kStueck = 512;
// How many places ahead a pass through scattered records fetches the next ones.
constexpr size_t kVoraus = 16;

// Runs aufgabe(von, bis) over consecutive parts of 0..n on the pool, this thread taking part.
template <typename F> void ParallelStuecke(int faeden, size_t n, F&& aufgabe) {
    constexpr size_t kGroesse = 16384;
    const size_t stuecke = (n + kGroesse - 1) / kGroesse;
    ParallelFuer(faeden, static_cast<int>(stuecke), [&](int i) {
        const size_t von = static_cast<size_t>(i) * kGroesse;
        aufgabe(von, std::min(n, von + kGroesse));
    });
}

// Runs aufgabe(i, hilfe) for i from 0 to n - 1 on the pool, each thread with a hilfe of its
// own that it keeps from one i to the next.
template <typename H, typename F> void ParallelMitHilfe(int faeden, int n, F&& aufgabe) {
    const int k = std::max(1, std::min(faeden, n));
    std::vector<H> hilfen(static_cast<size_t>(k));
    std::atomic<int> naechste{0};
    ParallelFuer(faeden, k, [&](int f) {
        for (int i = naechste.fetch_add(1); i < n; i = naechste.fetch_add(1))
            aufgabe(i, hilfen[static_cast<size_t>(f)]);
    });
}

// Hands the heap's free pages back to the system: stores the build has given back (the levels'
// lists, the entries' sources) can stay resident in the heap beside the entries and
// hierarchies that follow, and raise the job's peak memory.
void GibFreiesZurueck() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

// The box of a triangle's corners.
struct TOctree::Huelle {
    double min[3];
    double max[3];
};

namespace {

// Has the processor fetch a triangle's corners ahead of their use.
inline void HoleEckenVoraus(const TNetzDreieck& d) {
    __builtin_prefetch(&d.eckeA->position);
    __builtin_prefetch(&d.eckeB->position);
    __builtin_prefetch(&d.eckeC->position);
}

// A list's nodes mostly follow each other in memory at one distance (as they were made): the
// one that far ahead of the node d, which followed v, is fetched ahead, as the walk itself can
// only see one node ahead.
inline void HoleListeVoraus(const void* v, const void* d) {
    if (!v) return;
    const auto a = reinterpret_cast<uintptr_t>(v), b = reinterpret_cast<uintptr_t>(d);
    __builtin_prefetch(reinterpret_cast<const void*>(b + 8 * (b - a)));
}

TOctree::Huelle Ecken(const TNetzDreieck& d) {
    const TVektor& a = d.eckeA->position;
    const TVektor& b = d.eckeB->position;
    const TVektor& c = d.eckeC->position;
    return {{std::min({a.a, b.a, c.a}), std::min({a.b, b.b, c.b}), std::min({a.c, b.c, c.c})},
            {std::max({a.a, b.a, c.a}), std::max({a.b, b.b, c.b}), std::max({a.c, b.c, c.c})}};
}

} // namespace

// A triangle that may overlap a cell, with the box of its corners in single precision rounded
// outwards (a box holding the corners decides the overlap test where it can and leaves the
// rest to the corners themselves), and how far beyond it the ray/triangle test can report a
// hit, in units of the scene's scale: the rounding of the barycentric test, large for slivers,
// whose determinant is small; negative for a triangle that can never be hit.
struct TOctree::Kandidat {
    TNetzDreieck* dreieck;
    uint32_t netz; // in the build's list of meshes
    float rand;
    float min[3];
    float max[3];
};
static_assert(sizeof(TOctree::Kandidat) == 40);

namespace {

// A candidate's box: min and max of x, y, z in lanes 1 to 3 (lane 0 holds what lies before
// them in the candidate), read within the candidate.
inline void VonDerBox(const TOctree::Kandidat& k, TV4& min, TV4& max) {
    static_assert(offsetof(TOctree::Kandidat, min) == offsetof(TOctree::Kandidat, rand) + 4 &&
                  offsetof(TOctree::Kandidat, max) == offsetof(TOctree::Kandidat, min) + 12 &&
                  sizeof(TOctree::Kandidat) == offsetof(TOctree::Kandidat, max) + 12);
    std::memcpy(&min, &k.rand, sizeof min);
    std::memcpy(&max, &k.min[2], sizeof max);
}

// Has the processor fetch a candidate ahead of its use; it may span two cache lines.
inline void HoleVoraus(const TOctree::Kandidat& k) {
    __builtin_prefetch(&k);
    __builtin_prefetch(reinterpret_cast<const char*>(&k) + sizeof k - 1);
}

// std::nextafter(x, infinity) without the library call.
inline float SchrittAuf(float x) {
    if (!(x < kUnendlichF)) return x;
    if (x == 0.0f) return std::numeric_limits<float>::denorm_min();
    const uint32_t b = std::bit_cast<uint32_t>(x);
    return std::bit_cast<float>((b >> 31) ? b - 1u : b + 1u);
}

// Whether the overlap test finds the triangle of k in the box (widened) at once, from k's box
// alone: that box lies within the box's bounds across the axes other than a and crosses one of
// its bounds along a, so that the edge from the corner beyond that bound to the corner farthest
// on the other side meets the face there. Where the test's limits (a face or crossing too small
// for it, coordinates too large against the box for its rounding) leave that open, false.
bool QuerDurch(const TOctree::Kandidat& k, const double box[6], int a) {
    const double lo = box[2 * a], hi = box[2 * a + 1];
    // The corners' least coordinate along a lies below minOben, their greatest above maxUnten.
    const double minOben = SchrittAuf(k.min[a]);
    const double maxUnten = -SchrittAuf(-k.max[a]);
    const bool unten = minOben <= lo && maxUnten >= lo && k.max[a] <= hi;
    const bool oben = maxUnten >= hi && minOben <= hi && k.min[a] >= lo;
    if (!unten && !oben) return false;
    const int b = (a + 1) % 3, c = (a + 2) % 3;
    const double db = box[2 * b + 1] - box[2 * b], dc = box[2 * c + 1] - box[2 * c];
    const double flaeche = db * dc;
    const double quer = maxUnten - minOben;
    double gross = 0.0;
    for (int i = 0; i < 3; ++i)
        gross = std::max({gross, std::fabs(box[2 * i]), std::fabs(box[2 * i + 1]),
                          std::fabs(static_cast<double>(k.min[i])),
                          std::fabs(static_cast<double>(k.max[i]))});
    return flaeche > kEps && quer * flaeche > kEps * (1.0 + 1e-9) && quer >= 1e-9 * gross &&
           std::min(db, dc) >= 1e-8 * gross;
}

// A mesh of the build, with its body and its part of the candidates.
struct TBauNetz {
    TBauNetz(TKoerper* k, TNetz* n) : koerper(k), netz(n) {}
    TKoerper* koerper;
    TNetz* netz;
    uint32_t dreiecke = 0; // its triangles
    // Steps of its list back or far ahead in memory, from the node before; where its nodes
    // are taken into a store of their own (UINT32_MAX: none).
    uint32_t spruenge = 0, knoten = UINT32_MAX;
    uint32_t anfang = 0, anzahl = 0; // its candidates in the scene's store
    // The box of its triangles' corners.
    double min[3] = {kUnendlich, kUnendlich, kUnendlich};
    double max[3] = {-kUnendlich, -kUnendlich, -kUnendlich};
};

} // namespace

// Entries are the tree's largest store, one per triangle: 96 bytes, a cache line and a half.
static_assert(sizeof(TOctreeEintrag) == 96);

int16_t TOctreeEintrag::Schnitt(const TStrahl& strahl, double& t, TVektor& punkt) const {
    const TVektor& o = strahl.start;
    const TVektor& d = strahl.direction;
    const double den = d.a * normal.a + d.b * normal.b + d.c * normal.c;
    if (!(std::fabs(den) > kEps)) return 0;
    t = ((p0.a - o.a) * normal.a + (p0.b - o.b) * normal.b + (p0.c - o.c) * normal.c) / den;
    if (!(t > kEps)) return 0;
    const TVektor h(o.a + d.a * t, o.b + d.b * t, o.c + d.c * t);
    if (ebene < 0) return 0;
    const double qa = h.a - p0.a, qb = h.b - p0.b, qc = h.c - p0.c;
    const double qp = ebene == 1 ? qb : qa;
    const double qq = ebene == 0 ? qb : qc;
    const double det = Det();
    const double alpha = (qp * e2q - qq * e2p) / det;
    const double beta = (e1p * qq - e1q * qp) / det;
    if (alpha >= 0.0 && alpha <= 1.0 && beta >= 0.0 && beta <= 1.0 && alpha + beta <= 1.0) {
        punkt = h;
        return 1;
    }
    return 0;
}

int16_t TOctreeEintrag::Schnitt(const TStrahl& strahl, TTreffer& treffer) const {
    const TVektor& d = strahl.direction;
    const double den = d.a * normal.a + d.b * normal.b + d.c * normal.c;
    if (!(std::fabs(den) > kEps)) return 0;
    return Schnitt(strahl, treffer.distance, treffer.point);
}

TOctreeKnoten::~TOctreeKnoten() {
    for (TOctreeKnoten* k : children)
        delete k;
}

TOctree::TOctree(TSzene* szene, const TRenderOptionen* optionen, int16_t pump)
    : scene(szene), options(optionen), pumpMessages(pump) {
    octreeLoescher = LoescheOctree;
}

TOctree::~TOctree() {
    delete root;
}

void TOctree::Aufbauen() {
    delete root;
    root = nullptr;
    eintraege_.clear();
    netze_.clear();
    indizes_.clear();
    innen_.clear();
    blaetter_.clear();
    innenBereich_.clear();
    blattBereich_.clear();
    blattTiefe_.clear();
    nachbarn_.clear();
    zuege_.clear();
    blattKnoten_.clear();
    wurzel_ = kOctreeKein;
    zellen_ = 0;

    TKoerper* erster = scene->koerper;
    if (!erster) {
        scene->octree = this;
        return;
    }
    if (faeden_ > 1) TArbeiterPool::Gemeinsam().Bereitstellen(faeden_);
    TVektor lo, hi;
    erster->GetGrenzen(lo, hi);
    for (TKoerper* k = erster->Naechster(); k; k = k->Naechster()) {
        TVektor a, b;
        k->GetGrenzen(a, b);
        lo = TVektor(std::min(lo.a, a.a), std::min(lo.b, a.b), std::min(lo.c, a.c));
        hi = TVektor(std::max(hi.a, b.a), std::max(hi.b, b.b), std::max(hi.c, b.c));
    }

    // Corners turned so that the smallest x comes first, triangles ordered by smallest x; each
    // mesh on its own (the sort mode is set once, as TNetz::SortDreiecke(1) sets it).
    scene->sortModus = 1;
    std::vector<TBauNetz> netze;
    for (TKoerper* k = erster; k; k = k->Naechster()) {
        auto* nk = dynamic_cast<TNetzKoerper*>(k);
        if (!nk) continue;
        for (TNetz* n = nk->netze; n; n = n->Naechstes())
            netze.emplace_back(k, n);
    }
    dreieckSortierung.modus = kSortX;
    // The meshes' lists are followed a few side by side: a node's successor is known only when
    // the node has arrived, but the other lists' nodes can come in the meantime (a list sorted
    // before jumps about memory). schritt(mesh, j, node, the node before) for the j-th node of
    // each list.
    auto folge = [&](auto&& schritt) {
        constexpr size_t kNebeneinander = 8;
        const size_t gruppen = (netze.size() + kNebeneinander - 1) / kNebeneinander;
        ParallelFuer(faeden_, static_cast<int>(gruppen), [&](int g) {
            const size_t erstes = static_cast<size_t>(g) * kNebeneinander;
            const size_t m = std::min(kNebeneinander, netze.size() - erstes);
            TNetzDreieck* d[kNebeneinander];
            const TNetzDreieck* v[kNebeneinander] = {};
            for (size_t k = 0; k < m; ++k)
                d[k] = netze[erstes + k].netz->dreiecke;
            for (uint32_t j = 0, offen = static_cast<uint32_t>(m); offen > 0; ++j) {
                offen = 0;
                for (size_t k = 0; k < m; ++k) {
                    if (!d[k]) continue;
                    HoleListeVoraus(v[k], d[k]);
                    schritt(netze[erstes + k], j, d[k], v[k]);
                    v[k] = d[k];
                    d[k] = d[k]->Naechster();
                    ++offen;
                }
            }
        });
    };
    // Counted first, so that each mesh then places its candidates straight into the scene's
    // store. A list that jumps about memory (as one sorted before does) then has its nodes
    // taken in its order, so that the walk below can fetch them ahead; one whose nodes follow
    // each other in memory is walked as it stands.
    folge([](TBauNetz& bn, uint32_t, const TNetzDreieck* d, const TNetzDreieck* v) {
        const auto a = reinterpret_cast<uintptr_t>(v), b = reinterpret_cast<uintptr_t>(d);
        bn.spruenge += v && (b < a ? a - b : b - a) > 4096;
        ++bn.dreiecke;
    });
    size_t dreiecke = 0, springend = 0;
    for (TBauNetz& n : netze) {
        n.anfang = static_cast<uint32_t>(dreiecke);
        dreiecke += n.dreiecke;
        if (n.spruenge > n.dreiecke / 16) {
            n.knoten = static_cast<uint32_t>(springend);
            springend += n.dreiecke;
        }
    }
    TSpeicher<TNetzDreieck*> knoten(springend);
    if (springend > 0) {
        folge([&](TBauNetz& bn, uint32_t j, TNetzDreieck* d, const TNetzDreieck*) {
            if (bn.knoten != UINT32_MAX) knoten[bn.knoten + j] = d;
        });
    }
    // One store for the candidates and the entries that replace them: the candidates in the
    // scene's order at its end, by their numbers at its start (see below), so that its pages
    // are touched once.
    static_assert(sizeof(Kandidat) <= sizeof(TOctreeEintrag) &&
                  alignof(Kandidat) <= alignof(TOctreeEintrag));
    eintraege_.resize(dreiecke);
    Kandidat* const alle =
        reinterpret_cast<Kandidat*>(reinterpret_cast<char*>(eintraege_.data()) +
                                    (sizeof(TOctreeEintrag) - sizeof(Kandidat)) * dreiecke);
    // Each mesh is read once in its list's first order, which follows its nodes in memory
    // (walking the sorted list, whose order jumps about, costs a cache miss a triangle): the
    // corners are turned, the keys and the boxes taken; the candidates then follow the sorted
    // order. A corner at infinity or not a number: the triangle can never be hit.
    struct Hilfe {
        TSpeicher<Kandidat> kandidaten; // in the list's first order
        TSpeicher<TSchluesselPlatz> feld, puffer;
    };
    constexpr uint32_t kNieGetroffen = UINT32_MAX;
    ParallelMitHilfe<Hilfe>(faeden_, static_cast<int>(netze.size()), [&](int i, Hilfe& h) {
        TBauNetz& bn = netze[static_cast<size_t>(i)];
        const size_t n = bn.dreiecke;
        if (n == 0) return;
        h.kandidaten.resize(n);
        h.feld.resize(n);
        h.puffer.resize(n);
        TNetzDreieck* const* const liste =
            bn.knoten != UINT32_MAX ? knoten.data() + bn.knoten : nullptr;
        TNetzDreieck* d = bn.netz->dreiecke;
        for (size_t j = 0; j < n; ++j) {
            if (liste) {
                if (j + 2 * kVoraus < n) __builtin_prefetch(liste[j + 2 * kVoraus], 1);
                if (j + kVoraus < n) HoleEckenVoraus(*liste[j + kVoraus]);
                d = liste[j];
            } else if (j > 0) {
                const TNetzDreieck* v = d;
                d = d->Naechster();
                HoleListeVoraus(v, d);
            }
            d->OrdneEcken();
            const TVektor& a = d->eckeA->position;
            const TVektor& b = d->eckeB->position;
            const TVektor& c = d->eckeC->position;
            h.feld[j] = {std::min({a.a, b.a, c.a}), static_cast<uint32_t>(j)};
            Kandidat& k = h.kandidaten[j];
            k.dreieck = d;
            k.netz = kNieGetroffen;
            if (!Endlich(*d)) continue;
            k.netz = static_cast<uint32_t>(i);
            const Huelle e = Ecken(*d);
            for (int x = 0; x < 3; ++x) {
                bn.min[x] = std::min(bn.min[x], e.min[x]);
                bn.max[x] = std::max(bn.max[x], e.max[x]);
                k.min[x] = Unten(e.min[x]);
                k.max[x] = Oben(e.max[x]);
            }
            const TOctreeEintrag t = NeuerEintrag(d, 0);
            if (t.ebene < 0) {
                k.rand = -1.0f;
            } else {
                const double l =
                    std::fabs(t.e1p) + std::fabs(t.e1q) + std::fabs(t.e2p) + std::fabs(t.e2q);
                k.rand = Oben(64.0 * kMaschinenEps * l * l / std::fabs(t.Det()));
            }
        }
        SortiereWieDieListe(h.feld.data(), h.puffer.data(), n, 1);
        auto knoten = [&](size_t r) { return h.kandidaten[h.feld[r].platz].dreieck; };
        bn.netz->dreiecke = knoten(0);
        Kandidat* ziel = alle + bn.anfang;
        for (size_t r = 0; r < n; ++r) {
            // The sorted order jumps about the mesh's nodes: each is fetched ahead.
            if (r + kVoraus < n) __builtin_prefetch(knoten(r + kVoraus), 1);
            const Kandidat& k = h.kandidaten[h.feld[r].platz];
            k.dreieck->vorgaenger = r > 0 ? knoten(r - 1) : nullptr;
            k.dreieck->nachfolger = r + 1 < n ? knoten(r + 1) : nullptr;
            if (k.netz == kNieGetroffen) continue;
            ::new (static_cast<void*>(ziel + bn.anzahl++)) Kandidat(k);
        }
    });
    TSpeicher<TNetzDreieck*>().swap(knoten);
    netze_.clear();
    for (const TBauNetz& n : netze)
        netze_.emplace_back(n.netz, n.koerper);
    // The places of triangles left out are closed up, the meshes keeping their order.
    uint32_t summe = 0;
    for (TBauNetz& n : netze) {
        if (n.anfang != summe)
            std::memmove(static_cast<void*>(alle + summe), alle + n.anfang,
                         n.anzahl * sizeof(Kandidat));
        n.anfang = summe;
        summe += n.anzahl;
    }

    // A point at infinity leaves a body without a usable box: such an axis spans the triangles
    // the tree holds instead.
    double* achsen[3][2] = {{&lo.a, &hi.a}, {&lo.b, &hi.b}, {&lo.c, &hi.c}};
    for (int a = 0; a < 3; ++a) {
        if (std::isfinite(*achsen[a][0]) && std::isfinite(*achsen[a][1])) continue;
        double mn = std::numeric_limits<double>::infinity(), mx = -mn;
        for (const TBauNetz& n : netze) {
            mn = std::min(mn, n.min[a]);
            mx = std::max(mx, n.max[a]);
        }
        *achsen[a][0] = summe == 0 ? 0.0 : mn;
        *achsen[a][1] = summe == 0 ? 0.0 : mx;
    }
    for (auto& achse : achsen) {
        if (*achse[1] - *achse[0] < kEps) {
            *achse[0] -= 2e-5;
            *achse[1] += 2e-5;
        }
    }
    smallestCell = std::min({hi.a - lo.a, hi.b - lo.b, hi.c - lo.c});

    // The root's list: the candidates that meet its box, in the order of the scene, each as
    // its place in that order while the cells are made.
    TSpeicher<uint32_t> wurzelListe;
    {
        const double box[6] = {lo.a - kEps, hi.a + kEps, lo.b - kEps,
                               hi.b + kEps, lo.c - kEps, hi.c + kEps};
        const TZelle zelle(box);
        TSpeicher<uint8_t> drin(summe);
        ParallelStuecke(faeden_, summe, [&](size_t von, size_t bis) {
            for (size_t i = von; i < bis; ++i)
                drin[i] = static_cast<uint8_t>(InZelle(alle[i], zelle));
        });
        wurzelListe.reserve(summe);
        for (size_t i = 0; i < summe; ++i)
            if (drin[i]) wurzelListe.push_back(static_cast<uint32_t>(i));
    }
    octreeNachrichtenZaehler = 0;
    const double wurzelBox[6] = {lo.a, hi.a, lo.b, hi.b, lo.c, hi.c};
    for (tiefe_ = options->maxOctDepth; tiefe_ >= 1; --tiefe_) {
        ueberlauf_ = false;
        zellen_ = 0;
        indizes_.clear();
        root = Unterteile(wurzelBox, wurzelListe, alle);
        if (!ueberlauf_ || tiefe_ == 1 || abortFlag) break;
        delete root;
        root = nullptr;
    }
    TSpeicher<uint32_t>().swap(wurzelListe);
    // The candidates numbered as the leaves' lists first hold them, a walk depth first, so
    // that a leaf's lie together in memory; those of no leaf after them. They go by their
    // numbers to the store's start, which ends before the scene's order begins.
    auto* kandidaten = reinterpret_cast<Kandidat*>(eintraege_.data());
    {
        TSpeicher<uint32_t> rang(summe);
        Nummeriere(indizes_, rang);
        ParallelStuecke(faeden_, summe, [&](size_t von, size_t bis) {
            for (size_t i = von; i < bis; ++i)
                ::new (static_cast<void*>(kandidaten + rang[i])) Kandidat(alle[i]);
        });
    }
    kandidaten = std::launder(kandidaten);
    eintraege_.resize(summe);
    if (!root || abortFlag) TSpeicher<TOctreeEintrag>().swap(eintraege_);
    if (root && !abortFlag) {
        randSkala_ = std::max({std::fabs(lo.a), std::fabs(lo.b), std::fabs(lo.c), std::fabs(hi.a),
                               std::fabs(hi.b), std::fabs(hi.c)});
        randAbsolut_ = 1e-8 * (1.0 + randSkala_);
        BaueHierarchien(kandidaten);
        GibFreiesZurueck();
        // Entry k covers the places of the candidates from about 2.4 k on: made from the last,
        // in turns whose entries lie beyond every candidate still to be read.
        constexpr size_t kE = sizeof(TOctreeEintrag), kK = sizeof(Kandidat);
        auto mache = [&](size_t k) {
            Kandidat c;
            std::memcpy(static_cast<void*>(&c), kandidaten + k, sizeof c);
            ::new (static_cast<void*>(eintraege_.data() + k))
                TOctreeEintrag(NeuerEintrag(c.dreieck, c.netz));
        };
        size_t ende = summe;
        while (ende > 2 * kStueck) {
            const size_t anfang = ((ende + 1) * kK + kE - 1) / kE;
            ParallelStuecke(faeden_, ende - anfang, [&](size_t von, size_t bis) {
                for (size_t k = anfang + von; k < anfang + bis; ++k) {
                    // The triangles lie scattered: each is fetched ahead, then its corners.
                    if (k + 2 * kVoraus < anfang + bis)
                        __builtin_prefetch(kandidaten[k + 2 * kVoraus].dreieck);
                    if (k + kVoraus < anfang + bis)
                        HoleEckenVoraus(*kandidaten[k + kVoraus].dreieck);
                    mache(k);
                }
            });
            ende = anfang;
        }
        for (size_t k = ende; k-- > 0;)
            mache(k);
        GibFreiesZurueck();
    }
    // An abandoned tree has no entries: the walk finds none of its cells.
    if (root && !abortFlag) {
        const double unendlich = std::numeric_limits<double>::infinity();
        const double wurzelZelle[6] = {lo.a, hi.a, lo.b, hi.b, lo.c, hi.c};
        wurzel_ =
            Verflache(root, kOctreeKein,
                      {{-unendlich, -unendlich, -unendlich}, {unendlich, unendlich, unendlich}}, 1,
                      wurzelZelle);
        VerbindeNachbarn();
    }
    GibFreiesZurueck();
    smallestCell /= 2.0;
    scene->octree = this;
}

TOctreeEintrag TOctree::NeuerEintrag(TNetzDreieck* d, uint32_t netz) {
    const TVektor& a = d->eckeA->position;
    const TVektor& b = d->eckeB->position;
    const TVektor& c = d->eckeC->position;
    TOctreeEintrag e;
    e.dreieck = d;
    e.netz = netz;
    e.p0 = a;
    e.normal = d->normale;
    const TVektor e1 = b - a, e2 = c - a;
    const double dets[3] = {e1.a * e2.b - e1.b * e2.a, e1.b * e2.c - e1.c * e2.b,
                            e1.a * e2.c - e1.c * e2.a};
    const double pq[3][4] = {
        {e1.a, e1.b, e2.a, e2.b}, {e1.b, e1.c, e2.b, e2.c}, {e1.a, e1.c, e2.a, e2.c}};
    for (int16_t i = 0; i < 3 && e.ebene < 0; ++i) {
        if (!(std::fabs(dets[i]) > kEps)) continue;
        e.ebene = i;
        e.e1p = pq[i][0];
        e.e1q = pq[i][1];
        e.e2p = pq[i][2];
        e.e2q = pq[i][3];
    }
    return e;
}

void TOctree::Nummeriere(TSpeicher<uint32_t>& liste, TSpeicher<uint32_t>& rang) {
    constexpr uint32_t kOhne = UINT32_MAX;
    std::fill(rang.begin(), rang.end(), kOhne);
    uint32_t naechste = 0;
    for (uint32_t& i : liste) {
        if (rang[i] == kOhne) rang[i] = naechste++;
        i = rang[i];
    }
    for (uint32_t& r : rang)
        if (r == kOhne) r = naechste++;
}

TOctree::TZelle::TZelle(const double b[6]) {
    // For a float x: x < y exactly when x < the smallest float >= y, x > y when x > the
    // largest float <= y.
    for (int i = 0; i < 6; ++i) {
        box[i] = b[i];
        grenze[i] = i % 2 ? Unten(b[i]) : Oben(b[i]);
    }
}

int16_t TOctree::InZelle(const Kandidat& k, const TZelle& z) {
    const float* g = z.grenze;
    if (k.max[0] < g[0] || k.min[0] > g[1] || k.max[1] < g[2] || k.min[1] > g[3] ||
        k.max[2] < g[4] || k.min[2] > g[5])
        return 0;
    // Every corner inside: DreieckImQuader's answer without reading the corners.
    if (k.min[0] >= g[0] && k.max[0] <= g[1] && k.min[1] >= g[2] && k.max[1] <= g[3] &&
        k.min[2] >= g[4] && k.max[2] <= g[5])
        return 1;
    return DreieckImQuader(*k.dreieck, z.box);
}

TOctreeKnoten* TOctree::Unterteile(const double wurzelBox[6], const TSpeicher<uint32_t>& liste,
                                   const Kandidat* alle) {
    // The cells are made a level at a time, the children of a level's split cells in their
    // order; each child's list is its parent's list filtered in order, whatever thread filters
    // which part of it. Message hand-on, abort and the bounds stay on this thread.
    struct Offen {
        TOctreeKnoten** platz;
        double b[6]; // the cell's box, not widened
        int16_t tiefe;
        size_t anfang, anzahl; // its list in the level's store
    };
    struct Stueck {
        size_t offen; // the split cell
        size_t von, bis;
    };
    TOctreeKnoten* wurzel = nullptr;
    std::vector<Offen> offen{
        {&wurzel,
         {wurzelBox[0], wurzelBox[1], wurzelBox[2], wurzelBox[3], wurzelBox[4], wurzelBox[5]},
         1,
         0,
         liste.size()}};
    // The levels' stores reserve room for lists growing to twice the root's, so that a level
    // longer than the one before neither moves them nor takes pages not touched before.
    TSpeicher<uint32_t> ebene, naechste;
    TSpeicher<uint32_t> blattListen; // the leaves' lists as the levels reach them
    for (auto* v : {&ebene, &naechste, &blattListen})
        v->reserve(2 * liste.size());
    ebene.assign(liste.begin(), liste.end());
    size_t eintraegeGesamt = 0;
    struct Kopie {
        size_t von, anzahl, nach; // a leaf's list in the level's store and in blattListen
    };
    std::vector<Kopie> kopien;
    TSpeicher<uint8_t> maske;
    maske.reserve(2 * liste.size());
    bool halt = false;
    while (!offen.empty() && !halt) {
        std::vector<size_t> geteilt;
        for (size_t j = 0; j < offen.size(); ++j) {
            const Offen& o = offen[j];
            if (pumpMessages) {
                if (++octreeNachrichtenZaehler > 100) {
                    raytraceNachricht();
                    // The cells not made yet stay missing.
                    if (abortFlag) {
                        halt = true;
                        break;
                    }
                    octreeNachrichtenZaehler = 0;
                }
            }
            const double* b = o.b;
            const double s = std::min({b[1] - b[0], b[3] - b[2], b[5] - b[4]});
            if (s < smallestCell) smallestCell = s;
            const bool zuKlein = s <= 2e-5;
            const int32_t grenze = tiefe_ > o.tiefe ? options->maxIntersections : -1;
            auto* zelle = new TOctreeKnoten;
            *o.platz = zelle;
            ++zellen_;
            zelle->xmin = b[0] - kEps;
            zelle->xmax = b[1] + kEps;
            zelle->ymin = b[2] - kEps;
            zelle->ymax = b[3] + kEps;
            zelle->zmin = b[4] - kEps;
            zelle->zmax = b[5] + kEps;
            zelle->centre = TVektor((b[0] + b[1]) / 2.0, (b[2] + b[3]) / 2.0, (b[4] + b[5]) / 2.0);
            const bool teilen = grenze != -1 && static_cast<int64_t>(o.anzahl) > grenze && !zuKlein;
            if (zellen_ + (teilen ? 8 : 0) > kMaxOctreeZellen ||
                eintraegeGesamt + (teilen ? 0 : o.anzahl) > kMaxOctreeEintraege) {
                ueberlauf_ = true;
                halt = true;
                break;
            }
            if (!teilen) {
                zelle->leaf = 1;
                zelle->erster = static_cast<uint32_t>(eintraegeGesamt);
                zelle->anzahl = static_cast<uint32_t>(o.anzahl);
                kopien.push_back({o.anfang, o.anzahl, eintraegeGesamt});
                eintraegeGesamt += o.anzahl;
                continue;
            }
            zelle->leaf = 0;
            geteilt.push_back(j);
        }
        // The level's leaves keep their lists, each candidate as its number.
        blattListen.resize(eintraegeGesamt);
        ParallelFuer(faeden_, static_cast<int>(kopien.size()), [&](int i) {
            const Kopie& k = kopien[static_cast<size_t>(i)];
            for (size_t j = 0; j < k.anzahl; ++j)
                blattListen[k.nach + j] = ebene[k.von + j];
        });
        kopien.clear();
        if (halt || geteilt.empty()) break;

        // The children's boxes, widened for the overlap test.
        std::vector<std::array<std::array<double, 6>, 8>> kinder(geteilt.size());
        std::vector<Stueck> stuecke;
        for (size_t t = 0; t < geteilt.size(); ++t) {
            const Offen& o = offen[geteilt[t]];
            const double* b = o.b;
            const double cx = (b[0] + b[1]) / 2.0, cy = (b[2] + b[3]) / 2.0,
                         cz = (b[4] + b[5]) / 2.0;
            for (int i = 0; i < 8; ++i) {
                const double ax0 = (i & 1) ? cx : b[0], ax1 = (i & 1) ? b[1] : cx;
                const double ay0 = (i & 2) ? b[2] : cy, ay1 = (i & 2) ? cy : b[3];
                const double az0 = (i & 4) ? b[4] : cz, az1 = (i & 4) ? cz : b[5];
                kinder[t][i] = {ax0, ax1, ay0, ay1, az0, az1};
            }
            for (size_t v = 0; v < o.anzahl; v += kStueck)
                stuecke.push_back({t, o.anfang + v, o.anfang + std::min(o.anzahl, v + kStueck)});
        }
        // Which children each entry of a split cell goes to, and how many each run gives.
        maske.resize(ebene.size());
        std::vector<std::array<size_t, 8>> zahl(stuecke.size());
        ParallelFuer(faeden_, static_cast<int>(stuecke.size()), [&](int si) {
            const Stueck& st = stuecke[static_cast<size_t>(si)];
            std::array<TZelle, 8> kbox;
            for (int i = 0; i < 8; ++i) {
                const auto& kb = kinder[st.offen][i];
                const double w[6] = {kb[0] - kEps, kb[1] + kEps, kb[2] - kEps,
                                     kb[3] + kEps, kb[4] - kEps, kb[5] + kEps};
                kbox[static_cast<size_t>(i)] = TZelle(w);
            }
            // Along each axis the two halves' bounds (the children of a half share them): a
            // triangle's box that misses one rules out four children at once. Lanes 1 to 3
            // hold x, y, z, as a candidate's box is read (VonDerBox).
            TV4 unten[2], oben[2];
            for (int h = 0; h < 2; ++h)
                for (int a = 0; a < 3; ++a) {
                    const float* g = kbox[static_cast<size_t>(h << a)].grenze;
                    unten[h][0] = oben[h][0] = 0.0f;
                    unten[h][a + 1] = g[2 * a];
                    oben[h][a + 1] = g[2 * a + 1];
                }
            const uint32_t* const nummern = ebene.data();
            uint8_t* const masken = maske.data();
            std::array<size_t, 8> z{};
            for (size_t k = st.von; k < st.bis; ++k) {
                // A deep level's list skips through the candidates, beyond what the processor
                // fetches ahead by itself.
                if (k + kVoraus < st.bis) HoleVoraus(alle[nummern[k + kVoraus]]);
                const Kandidat& kand = alle[nummern[k]];
                // A child's box is the product of its halves: the box meets it (or holds
                // it) when it meets (or lies in) each of them; InZelle's answer, the corners
                // deciding where the box meets a child without lying in it. The axes as bits,
                // without branches, which the candidates' boxes would take at random.
                TV4 kMin, kMax;
                VonDerBox(kand, kMin, kMax);
                unsigned vorbei[2], darin[2];
                for (int h = 0; h < 2; ++h) {
                    vorbei[h] = Achsen((kMax < unten[h]) | (kMin > oben[h]));
                    darin[h] = Achsen((kMin >= unten[h]) & (kMax <= oben[h]));
                }
                const unsigned trifft = kOhneAchsen[0][vorbei[0]] & kOhneAchsen[1][vorbei[1]];
                const unsigned drin =
                    kOhneAchsen[0][~darin[0] & 7u] & kOhneAchsen[1][~darin[1] & 7u];
                unsigned m = drin & trifft;
                for (unsigned offen = trifft & ~drin; offen; offen &= offen - 1) {
                    const unsigned i = static_cast<unsigned>(std::countr_zero(offen));
                    // The axes along which the box leaves the child's (bit a of i is its half
                    // of axis a): across one only, the box mostly settles it.
                    const unsigned aussen = ~((darin[0] & ~i) | (darin[1] & i)) & 7u;
                    const double* box = kbox[i].box;
                    // (A single bit tested by hand: without the processor's bit count
                    // std::has_single_bit is a library call.)
                    if ((aussen != 0 && (aussen & (aussen - 1)) == 0 &&
                         QuerDurch(kand, box, std::countr_zero(aussen))) ||
                        DreieckImQuader(*kand.dreieck, box))
                        m |= 1u << i;
                }
                for (unsigned r = m; r; r &= r - 1)
                    ++z[static_cast<size_t>(std::countr_zero(r))];
                masken[k] = static_cast<uint8_t>(m);
            }
            zahl[static_cast<size_t>(si)] = z;
        });
        // Each child's list after its siblings' before it, its runs in order.
        std::vector<Offen> neu;
        neu.reserve(geteilt.size() * 8);
        std::vector<std::array<size_t, 8>> ziel(stuecke.size());
        size_t platz = 0;
        for (size_t t = 0, si = 0; t < geteilt.size(); ++t) {
            const size_t erstesStueck = si;
            while (si < stuecke.size() && stuecke[si].offen == t)
                ++si;
            const Offen& o = offen[geteilt[t]];
            TOctreeKnoten* zelle = *o.platz;
            for (int i = 0; i < 8; ++i) {
                const size_t anfang = platz;
                for (size_t s = erstesStueck; s < si; ++s) {
                    ziel[s][i] = platz;
                    platz += zahl[s][i];
                }
                Offen kind{&zelle->children[i],
                           {},
                           static_cast<int16_t>(o.tiefe + 1),
                           anfang,
                           platz - anfang};
                std::copy(kinder[t][i].begin(), kinder[t][i].end(), kind.b);
                neu.push_back(kind);
            }
        }
        naechste.resize(platz);
        ParallelFuer(faeden_, static_cast<int>(stuecke.size()), [&](int si) {
            const Stueck& st = stuecke[static_cast<size_t>(si)];
            std::array<size_t, 8> z = ziel[static_cast<size_t>(si)];
            for (size_t k = st.von; k < st.bis; ++k)
                for (unsigned m = maske[k]; m; m &= m - 1)
                    naechste[z[std::countr_zero(m)]++] = ebene[k];
        });
        offen.swap(neu);
        ebene.swap(naechste);
    }

    // The leaves' lists into the index store in the order of a walk depth first.
    std::vector<TOctreeKnoten*> stapel;
    if (wurzel) stapel.push_back(wurzel);
    size_t platz = 0;
    while (!stapel.empty()) {
        TOctreeKnoten* z = stapel.back();
        stapel.pop_back();
        if (z->leaf) {
            kopien.push_back({z->erster, z->anzahl, platz});
            z->erster = static_cast<uint32_t>(platz);
            platz += z->anzahl;
            continue;
        }
        for (int i = 7; i >= 0; --i)
            if (z->children[i]) stapel.push_back(z->children[i]);
    }
    // Into the store the levels no longer need, whose pages they have touched already.
    indizes_.swap(naechste);
    indizes_.resize(platz);
    ParallelFuer(faeden_, static_cast<int>(kopien.size()), [&](int i) {
        const Kopie& k = kopien[static_cast<size_t>(i)];
        for (size_t j = 0; j < k.anzahl; ++j)
            indizes_[k.nach + j] = blattListen[k.von + j];
    });
    return wurzel;
}

int16_t TOctree::StreckeSchneidet(const TVektor& o, const TVektor& d, const TVektor& p0,
                                  const TVektor& e1, const TVektor& e2, int16_t modus) {
    TVektor n = Kreuzprodukt(e1, e2);
    double den = Skalarprodukt(d, n);
    if (!(std::fabs(den) > kEps)) return 0;
    double t = Skalarprodukt(p0 - o, n) / den;
    if (t < -kEps || t - 1.0 > kEps) return 0;
    TVektor q = o + d * t - p0;
    double det = e1.a * e2.b - e1.b * e2.a;
    double qp = q.a, qq = q.b, e1p = e1.a, e1q = e1.b, e2p = e2.a, e2q = e2.b;
    if (!(std::fabs(det) > kEps)) {
        det = e1.b * e2.c - e1.c * e2.b;
        qp = q.b, qq = q.c, e1p = e1.b, e1q = e1.c, e2p = e2.b, e2q = e2.c;
        if (!(std::fabs(det) > kEps)) {
            det = e1.a * e2.c - e1.c * e2.a;
            qp = q.a, qq = q.c, e1p = e1.a, e1q = e1.c, e2p = e2.a, e2q = e2.c;
            if (!(std::fabs(det) > kEps)) return 0;
        }
    }
    double alpha = (qp * e2q - qq * e2p) / det;
    double beta = (e1p * qq - e1q * qp) / det;
    if (alpha < -kEps || alpha - 1.0 > kEps || beta < -kEps || beta - 1.0 > kEps) return 0;
    if (modus == 3 && alpha + beta - 1.0 > kEps) return 0;
    return 1;
}

int16_t TOctree::DreieckImQuader(const TNetzDreieck& dreieck, const double box[6]) {
    const TVektor& a = dreieck.eckeA->position;
    const TVektor& b = dreieck.eckeB->position;
    const TVektor& c = dreieck.eckeC->position;
    const TVektor* ecken[3] = {&a, &b, &c};
    auto achse = [](const TVektor& v, int i) { return i == 0 ? v.a : i == 1 ? v.b : v.c; };

    bool drin = true;
    for (int i = 0; i < 3; ++i) {
        const double lo = box[2 * i], hi = box[2 * i + 1];
        bool alleUnter = true, alleUeber = true;
        for (const TVektor* e : ecken) {
            double w = achse(*e, i);
            alleUnter = alleUnter && w < lo;
            alleUeber = alleUeber && w > hi;
            drin = drin && w >= lo && w <= hi;
        }
        if (alleUnter || alleUeber) return 0;
    }
    if (drin) return 1;

    const TVektor mn(box[0], box[2], box[4]);
    const TVektor mx(box[1], box[3], box[5]);
    const TVektor dx(mx.a - mn.a, 0, 0), dy(0, mx.b - mn.b, 0), dz(0, 0, mx.c - mn.c);
    // The faces: the lower and upper one across x, y, z.
    const TVektor flaechen[6][3] = {{mn, dy, dz},      {mn + dx, dy, dz}, {mn, dx, dz},
                                    {mn + dy, dx, dz}, {mn, dx, dy},      {mn + dz, dx, dy}};
    auto schneidet = [&](const TVektor& o, const TVektor& d, int f) {
        return StreckeSchneidet(o, d, flaechen[f][0], flaechen[f][1], flaechen[f][2], 4) != 0;
    };

    // The triangle's edges against the six faces. The answer is whether any edge meets any
    // face: an edge from a corner inside the box to one outside most likely meets a face the
    // outside one lies beyond, so those pairs are tried first.
    const TVektor kanten[3][2] = {{a, b - a}, {a, c - a}, {b, c - b}};
    const TVektor* enden[3][2] = {{&a, &b}, {&a, &c}, {&b, &c}};
    auto innen = [&](const TVektor& p) {
        return p.a >= box[0] && p.a <= box[1] && p.b >= box[2] && p.b <= box[3] && p.c >= box[4] &&
               p.c <= box[5];
    };
    const bool drinnen[3] = {innen(a), innen(b), innen(c)};
    const int ecke[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int k = 0; k < 3; ++k) {
        const bool p = drinnen[ecke[k][0]], q = drinnen[ecke[k][1]];
        if (p == q) continue;
        const TVektor& aussen = p ? *enden[k][1] : *enden[k][0];
        for (int i = 0; i < 3; ++i) {
            const double w = achse(aussen, i);
            if (w < box[2 * i] && schneidet(kanten[k][0], kanten[k][1], 2 * i)) return 1;
            if (w > box[2 * i + 1] && schneidet(kanten[k][0], kanten[k][1], 2 * i + 1)) return 1;
        }
    }
    for (const auto& k : kanten)
        for (int f = 0; f < 6; ++f)
            if (schneidet(k[0], k[1], f)) return 1;

    // The box's twelve edges against the triangle.
    const TVektor e1 = b - a, e2 = c - a;
    const TVektor p001(mn.a, mn.b, mx.c), p010(mn.a, mx.b, mn.c), p100(mx.a, mn.b, mn.c);
    const TVektor boxKanten[12][2] = {{mn, dx},   {mn, dy},   {mn, dz},   {mx, -dx},
                                      {mx, -dy},  {mx, -dz},  {p001, dy}, {p001, dx},
                                      {p010, dz}, {p010, dx}, {p100, dz}, {p100, dy}};
    for (const auto& k : boxKanten)
        if (StreckeSchneidet(k[0], k[1], a, e1, e2, 3)) return 1;
    return 0;
}

uint32_t TOctree::Verflache(TOctreeKnoten* zelle, uint32_t eltern, const TOctreeBereich& bereich,
                            int16_t tiefe, const double zelle6[6]) {
    if (!zelle) return kOctreeKein;
    if (zelle->leaf) {
        TOctreeZug zug;
        std::copy(zelle6, zelle6 + 6, zug.zelle);
        zug.anzahl = zelle->anzahl;
        zuege_.push_back(zug);
        zelle->blatt = static_cast<uint32_t>(blaetter_.size());
        TOctreeBlatt b;
        const double box[6] = {zelle->xmin, zelle->xmax, zelle->ymin,
                               zelle->ymax, zelle->zmin, zelle->zmax};
        std::copy(box, box + 6, b.box);
        b.erster = zelle->erster;
        b.anzahl = zelle->anzahl;
        b.bvh = zelle->bvh;
        b.eltern = eltern;
        blaetter_.push_back(b);
        blattBereich_.push_back(bereich);
        blattTiefe_.push_back(tiefe);
        blattKnoten_.push_back(zelle);
        return zelle->blatt | kOctreeBlatt;
    }
    const uint32_t index = static_cast<uint32_t>(innen_.size());
    const double c[3] = {zelle->centre.a, zelle->centre.b, zelle->centre.c};
    innen_.push_back({{c[0], c[1], c[2]}, {}, eltern});
    innenBereich_.push_back(bereich);
    for (int i = 0; i < 8; ++i) {
        // The lower half of an axis takes p <= centre, the upper p > centre; bit 0 chooses the
        // upper half in x, bits 1 and 2 the lower halves in y and z.
        const bool oben[3] = {(i & 1) != 0, (i & 2) == 0, (i & 4) == 0};
        TOctreeBereich k;
        for (int a = 0; a < 3; ++a) {
            k.min[a] = oben[a] ? c[a] : bereich.min[a];
            k.max[a] = oben[a] ? bereich.max[a] : c[a];
        }
        // The child's box as the build split it.
        const double kz[6] = {(i & 1) ? c[0] : zelle6[0], (i & 1) ? zelle6[1] : c[0],
                              (i & 2) ? zelle6[2] : c[1], (i & 2) ? c[1] : zelle6[3],
                              (i & 4) ? zelle6[4] : c[2], (i & 4) ? c[2] : zelle6[5]};
        const uint32_t kind = Verflache(zelle->children[i], index, k, tiefe + 1, kz);
        innen_[index].kind[i] = kind;
    }
    return index;
}

void TOctree::VerbindeNachbarn() {
    nachbarn_.assign(blaetter_.size() * 6, kOctreeKein);
    for (TOctreeZug& z : zuege_)
        std::fill(z.nachbar, z.nachbar + 6, kOctreeKein);
    const double rb[6] = {root->xmin, root->xmax, root->ymin, root->ymax, root->zmin, root->zmax};
    for (size_t b = 0; b < blaetter_.size(); ++b) {
        const double* box = blaetter_[b].box;
        for (int f = 0; f < 6; ++f) {
            // The centre of the cell of the same size beyond the face.
            const int a = f / 2;
            double q[3];
            for (int i = 0; i < 3; ++i)
                q[i] = (box[2 * i] + box[2 * i + 1]) / 2.0;
            const double groesse = box[2 * a + 1] - box[2 * a];
            q[a] += (f % 2) ? groesse : -groesse;
            if (q[0] < rb[0] || q[0] > rb[1] || q[1] < rb[2] || q[1] > rb[3] || q[2] < rb[4] ||
                q[2] > rb[5])
                continue;
            uint32_t k = wurzel_;
            for (int16_t t = 1; t < blattTiefe_[b] && k != kOctreeKein && !(k & kOctreeBlatt);
                 ++t) {
                const TOctreeInnen& n = innen_[k];
                k = n.kind[(q[0] > n.centre[0] ? 1 : 0) | (q[1] <= n.centre[1] ? 2 : 0) |
                           (q[2] <= n.centre[2] ? 4 : 0)];
            }
            nachbarn_[b * 6 + f] = k;
            zuege_[b].nachbar[f] = k;
        }
    }
}

namespace {

inline bool ImBereich(const TOctreeBereich& b, const double p[3]) {
    return p[0] > b.min[0] && p[0] <= b.max[0] && p[1] > b.min[1] && p[1] <= b.max[1] &&
           p[2] > b.min[2] && p[2] <= b.max[2];
}

} // namespace

uint32_t TOctree::FindeBlatt(const double p[3]) const {
    return FindeBlatt(wurzel_, p);
}

uint32_t TOctree::FindeBlatt(uint32_t k, const double p[3]) const {
    while (k != kOctreeKein && !(k & kOctreeBlatt)) {
        const TOctreeInnen& n = innen_[k];
        const int i = (p[0] > n.centre[0] ? 1 : 0) | (p[1] <= n.centre[1] ? 2 : 0) |
                      (p[2] <= n.centre[2] ? 4 : 0);
        k = n.kind[i];
    }
    if (k == kOctreeKein) return kOctreeKein;
    k &= ~kOctreeBlatt;
    const double* b = blaetter_[k].box;
    if (p[0] >= b[0] && p[0] <= b[1] && p[1] >= b[2] && p[1] <= b[3] && p[2] >= b[4] &&
        p[2] <= b[5])
        return k;
    return kOctreeKein;
}

TOctreeKnoten* TOctree::FindeZelle(TOctreeKnoten* zelle, const TVektor& p) const {
    while (zelle && !zelle->leaf) {
        int i = (p.a > zelle->centre.a ? 1 : 0) | (p.b <= zelle->centre.b ? 2 : 0) |
                (p.c <= zelle->centre.c ? 4 : 0);
        zelle = zelle->children[i];
    }
    if (!zelle) return nullptr;
    if (p.a >= zelle->xmin && p.a <= zelle->xmax && p.b >= zelle->ymin && p.b <= zelle->ymax &&
        p.c >= zelle->zmin && p.c <= zelle->zmax)
        return zelle;
    return nullptr;
}

namespace {

// Moves the ray's start to where it enters the box (xmin, xmax, ...), pushed 1e-5 inwards;
// false when it starts outside and never enters.
bool Eintritt(const double box[6], TStrahl& strahl) {
    TVektor& o = strahl.start;
    const TVektor& d = strahl.direction;
    if (o.a >= box[0] && o.a <= box[1] && o.b >= box[2] && o.b <= box[3] && o.c >= box[4] &&
        o.c <= box[5])
        return true;

    const double lo[3] = {box[0], box[2], box[4]};
    const double hi[3] = {box[1], box[3], box[5]};
    const double oo[3] = {o.a, o.b, o.c};
    const double dd[3] = {d.a, d.b, d.c};
    bool gefunden = false;
    double best = 0.0;
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(dd[i]) > kEps)) continue;
        for (double ebene : {lo[i], hi[i]}) {
            double t = (ebene - oo[i]) / dd[i];
            if (!(t > kEps)) continue;
            bool innen = true;
            for (int j = 0; j < 3 && innen; ++j) {
                if (j == i) continue;
                double w = oo[j] + t * dd[j];
                innen = w >= lo[j] - kEps && w <= hi[j] + kEps;
            }
            if (innen && (!gefunden || t < best)) {
                best = t;
                gefunden = true;
            }
        }
    }
    if (!gefunden) return false;
    o = o + d * best;
    o = o + d * kEps;
    return true;
}

} // namespace

TOctreeKnoten* TOctree::ErsteZelle(TOctreeKnoten* wurzel, TStrahl& strahl) const {
    if (!wurzel) return nullptr;
    const double box[6] = {wurzel->xmin, wurzel->xmax, wurzel->ymin,
                           wurzel->ymax, wurzel->zmin, wurzel->zmax};
    if (!Eintritt(box, strahl)) return nullptr;
    return FindeZelle(wurzel, strahl.start);
}

uint32_t TOctree::ErstesBlatt(TStrahl& strahl) const {
    if (!root) return kOctreeKein;
    const double box[6] = {root->xmin, root->xmax, root->ymin, root->ymax, root->zmin, root->zmax};
    if (!Eintritt(box, strahl)) return kOctreeKein;
    const double p[3] = {strahl.start.a, strahl.start.b, strahl.start.c};
    return FindeBlatt(p);
}

TOctreeKnoten* TOctree::NaechsteZelle(TOctreeKnoten* zelle, TStrahl& strahl) const {
    if (!zelle || zelle->blatt >= blaetter_.size()) return nullptr;
    const uint32_t n = NaechstesBlatt(zelle->blatt, strahl);
    return n == kOctreeKein ? nullptr : blattKnoten_[n];
}

uint32_t TOctree::NaechstesBlatt(uint32_t blatt, TStrahl& strahl) const {
    TVektor& o = strahl.start;
    const TVektor& d = strahl.direction;
    const double* flaechen = blaetter_[blatt].box;
    const double oo[3] = {o.a, o.b, o.c};
    const double dd[3] = {d.a, d.b, d.c};
    double t[6];
    unsigned kandidaten = 0; // bit f: face f is crossed ahead of the start
    double tmin = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double di = dd[i];
        if (!(std::fabs(di) > kEps)) continue;
        // A face the ray moves away from gives t <= 0: no candidate, no division needed.
        const bool vor = di > 0.0;
        for (int f = 2 * i; f < 2 * i + 2; ++f) {
            const double abstand = flaechen[f] - oo[i];
            if (!(vor ? abstand > 0.0 : abstand < 0.0)) continue;
            const double tf = abstand / di;
            if (!(tf > kEps)) continue;
            t[f] = tf;
            if (!kandidaten || tf < tmin) tmin = tf;
            kandidaten |= 1u << f;
        }
    }
    if (!kandidaten) return kOctreeKein;
    o = o + d * tmin + d * kEps;
    // The faces crossed at tmin, in their order.
    unsigned gekreuzt = 0;
    for (unsigned rest = kandidaten; rest; rest &= rest - 1) {
        const int f = std::countr_zero(rest);
        if (!(std::fabs(t[f] - tmin) > kEps)) gekreuzt |= 1u << f;
    }
    const int erste = std::countr_zero(gekreuzt);
    const uint32_t nachbar = nachbarn_[blatt * 6 + erste];

    // Pushed past every face crossed at tmin. At large coordinates the push can vanish in the
    // rounding; it then grows until the point has left the cell, so the walk always advances.
    double schub = smallestCell;
    for (int versuch = 0; versuch < 64; ++versuch) {
        double p[3] = {o.a, o.b, o.c};
        for (unsigned rest = gekreuzt; rest; rest &= rest - 1) {
            const int f = std::countr_zero(rest);
            p[f / 2] += (f % 2) ? schub : -schub;
        }
        // The descent from the root passes every cell whose region holds the point, so it may
        // start at one: mostly the cell beyond the first face crossed.
        uint32_t von = kOctreeKein;
        if (nachbar != kOctreeKein && ImBereich(Bereich(nachbar), p)) von = nachbar;
        // Otherwise the lowest cell above this one whose region holds it.
        if (von == kOctreeKein) {
            if (ImBereich(blattBereich_[blatt], p)) {
                von = blatt | kOctreeBlatt;
            } else {
                von = blaetter_[blatt].eltern;
                while (von != wurzel_ && !ImBereich(innenBereich_[von], p))
                    von = innen_[von].eltern;
            }
        }
        const uint32_t naechstes = FindeBlatt(von, p);
        if (naechstes != blatt) return naechstes;
        schub = schub > 0.0 ? schub * 2.0 : kEps;
    }
    return kOctreeKein;
}

// ---- Hierarchies over the triangles of large leaves ------------------------------------------

namespace {

// Leaves with more triangles get a hierarchy; its leaves hold at most kBvhBlatt triangles.
constexpr uint32_t kBvhAb = 8;
constexpr uint32_t kBvhBlatt = 4;
// What all hierarchies of a tree may hold (about 200 MB with their nodes).
constexpr size_t kMaxBvhDreiecke = 8u << 20;
} // namespace

// A triangle of a leaf hierarchy being built: its box widened by how far beyond it the test
// can report a hit, the sums of its corners' box bounds as its centre, and its slot.
struct TOctree::TBvhDreieck {
    TV4 min, max, mitte;
    TBlattBvhDreieck platz;
    int32_t fach; // its bin in the node being split
};
static_assert(sizeof(TOctree::TBvhDreieck) == 64);

namespace {

// A triangle's centre along axis a, read from memory (a lane picked at run time would go
// through the stack).
inline float Mitte(const TOctree::TBvhDreieck& d, int a) {
    return reinterpret_cast<const float*>(&d.mitte)[a];
}

TOctree::TBvhDreieck NeuesBvhDreieck(const TOctree::Kandidat& k, double rand, TBlattBvhDreieck d) {
    TOctree::TBvhDreieck b;
    for (int i = 0; i < 3; ++i) {
        b.min[i] = Unten(k.min[i] - rand);
        b.max[i] = Oben(k.max[i] + rand);
        b.mitte[i] = static_cast<float>(static_cast<double>(k.min[i]) + k.max[i]);
    }
    b.min[3] = b.max[3] = b.mitte[3] = 0.0f;
    b.platz = d;
    b.fach = 0;
    return b;
}

} // namespace

// The state of one search in a leaf: the ray, prepared for the box tests, and the best hit.
struct TBlattSuche {
    const TOctreeStrahl* r;
    double t0, t1; // where the ray may meet a hit point inside the leaf's box
    // Nearest hit: its entry, ray parameter, point and place in the leaf's list.
    const TOctreeEintrag* bester = nullptr;
    double t = 0.0;
    TVektor punkt;
    uint32_t rang = 0;
    // Shadow rays: the distance of the light; a hit beyond it was seen.
    double grenze = 0.0;
    bool fern = false;
    bool irgendeiner = false; // any hit at all ends the search
};

namespace {

// The part [t0, t1] of the ray's interval inside the box; false when there is none.
template <typename T>
inline bool Quaderstrecke(const TOctreeStrahl& s, const T mn[3], const T mx[3], double& t0,
                          double& t1) {
    for (int i = 0; i < 3; ++i) {
        if (s.parallel[i]) {
            if (s.o[i] < mn[i] || s.o[i] > mx[i]) return false;
            continue;
        }
        double a = (mn[i] - s.o[i]) * s.inv[i], b = (mx[i] - s.o[i]) * s.inv[i];
        if (a > b) std::swap(a, b);
        if (a > t0) t0 = a;
        if (b < t1) t1 = b;
    }
    return t0 <= t1;
}

inline bool ImQuader(const TOctreeBlatt& z, const TVektor& p) {
    const double* b = z.box;
    return p.a + kEps >= b[0] && p.a - kEps <= b[1] && p.b + kEps >= b[2] && p.b - kEps <= b[3] &&
           p.c + kEps >= b[4] && p.c - kEps <= b[5];
}

// The ray's interval inside the leaf's box as widened for the hit points, with the rounding
// allowance, or an interval known to hold it; false when the ray misses it.
bool ZellStrecke(TBlattSuche& s, const TOctreeBlatt& z, double rand, const double* strecke) {
    if (strecke) {
        s.t0 = strecke[0];
        s.t1 = strecke[1];
        return s.t0 <= s.t1;
    }
    const double w = kEps + rand;
    const double* b = z.box;
    const double mn[3] = {b[0] - w, b[2] - w, b[4] - w};
    const double mx[3] = {b[1] + w, b[3] + w, b[5] + w};
    s.t0 = 0.0;
    s.t1 = std::numeric_limits<double>::infinity();
    return Quaderstrecke(*s.r, mn, mx, s.t0, s.t1);
}

} // namespace

uint32_t TOctree::Absteigen(uint32_t k, const double p[3], const TOctreeStrahl& r,
                            int achse) const {
    while (k != kOctreeKein && !(k & kOctreeBlatt)) {
        const TOctreeInnen& n = innen_[k];
        bool hoch[3];
        for (int i = 0; i < 3; ++i)
            hoch[i] = i == achse ? r.rueckwaerts[i]
                                 : p[i] > n.centre[i] || (p[i] == n.centre[i] && r.inv[i] > 0.0);
        // Bit 0 chooses the upper half in x, bits 1 and 2 the lower halves in y and z.
        k = n.kind[(hoch[0] ? 1 : 0) | (hoch[1] ? 0 : 2) | (hoch[2] ? 0 : 4)];
    }
    return k;
}

template <typename F> bool TOctree::Durchlaufe(const TOctreeStrahl& r, F&& besuche) const {
    if (wurzel_ == kOctreeKein) return false;
    // From where the ray enters the root's box (or starts in it) from leaf to leaf through the
    // face it leaves each by, to the cell beyond it.
    double t0 = 0.0, t1 = std::numeric_limits<double>::infinity();
    const double mn[3] = {root->xmin, root->ymin, root->zmin};
    const double mx[3] = {root->xmax, root->ymax, root->zmax};
    if (!Quaderstrecke(r, mn, mx, t0, t1)) return false;
    double p[3];
    for (int i = 0; i < 3; ++i)
        p[i] = r.o[i] + r.d[i] * t0;
    uint32_t k = Absteigen(wurzel_, p, r, -1);
    double eintritt = t0;
    for (int schritt = 0; k != kOctreeKein && schritt < kMaxZellschritte; ++schritt) {
        const uint32_t b = k & ~kOctreeBlatt;
        const TOctreeZug& z = zuege_[b];
        int achse = -1;
        double austritt = std::numeric_limits<double>::infinity();
        for (int i = 0; i < 3; ++i) {
            if (r.parallel[i]) continue;
            const double ti = (z.zelle[r.aus[i]] - r.o[i]) * r.inv[i];
            if (ti < austritt) {
                austritt = ti;
                achse = i;
            }
        }
        // Rounding can put the ray into a cell it only touches: it leaves where it came in.
        austritt = std::max(austritt, eintritt);
        if (z.anzahl != 0 && besuche(b, eintritt, austritt)) return true;
        if (achse < 0) return false;
        const uint32_t n = z.nachbar[r.aus[achse]];
        if (n == kOctreeKein || n & kOctreeBlatt) {
            k = n;
        } else {
            for (int i = 0; i < 3; ++i)
                p[i] = r.o[i] + r.d[i] * austritt;
            k = Absteigen(n, p, r, achse);
        }
        eintritt = austritt;
    }
    return false;
}

double TOctree::Spielraum(const TOctreeStrahl& r) const {
    // The leaf's box is widened twice (for the cells and for the hit points) and once more by
    // the rounding allowance; along the ray that is at most this far, taken twice.
    const double inv = std::max({std::fabs(r.inv[0]), std::fabs(r.inv[1]), std::fabs(r.inv[2])});
    return 2.0 * (2.0 * kEps + randAbsolut_) * inv;
}

[[gnu::flatten]] const TOctreeEintrag* TOctree::NaechsterTreffer(const TStrahl& strahl, double& t,
                                                                 TVektor& punkt) const {
    TOctreeStrahl r;
    Vorbereiten(strahl, r);
    const TOctreeEintrag* gefunden = nullptr;
    const double rand = Spielraum(r);
    Durchlaufe(r, [&](uint32_t b, double t0, double t1) {
        const double strecke[2] = {std::max(0.0, t0 - rand - 1e-9 * t0), t1 + rand + 1e-9 * t1};
        gefunden = Treffer(blaetter_[b], strahl, r, t, punkt, strecke);
        return gefunden != nullptr;
    });
    return gefunden;
}

[[gnu::flatten]] bool TOctree::Beschattet(const TStrahl& strahl, double abstand,
                                          const TOctreeEintrag** werfer) const {
    if (werfer && *werfer) {
        double t;
        TVektor h;
        if ((*werfer)->Schnitt(strahl, t, h) && t < abstand) return true;
    }
    TOctreeStrahl r;
    Vorbereiten(strahl, r);
    int16_t ergebnis = 0;
    const double rand = Spielraum(r);
    Durchlaufe(r, [&](uint32_t b, double t0, double t1) {
        const double strecke[2] = {std::max(0.0, t0 - rand - 1e-9 * t0), t1 + rand + 1e-9 * t1};
        ergebnis = Blockiert(blaetter_[b], strahl, r, abstand, strecke, werfer);
        return ergebnis != 0;
    });
    return ergebnis == 2;
}

std::vector<uint32_t> TOctree::BlaetterLaengs(const TStrahl& strahl) const {
    TOctreeStrahl r;
    Vorbereiten(strahl, r);
    std::vector<uint32_t> blaetter;
    Durchlaufe(r, [&](uint32_t b, double, double) {
        blaetter.push_back(b);
        return false;
    });
    return blaetter;
}

void TOctree::BaueHierarchien(const Kandidat* kandidaten) {
    bvhKnoten_.clear();
    bvhDreiecke_.clear();
    // The leaves in the order of a walk that takes a cell's children from the last.
    std::vector<TOctreeKnoten*> blaetter;
    std::vector<TOctreeKnoten*> stapel;
    if (root) stapel.push_back(root);
    while (!stapel.empty()) {
        TOctreeKnoten* z = stapel.back();
        stapel.pop_back();
        if (!z->leaf) {
            for (TOctreeKnoten* k : z->children)
                if (k) stapel.push_back(k);
            continue;
        }
        z->bvh = UINT32_MAX;
        blaetter.push_back(z);
    }
    // Leaves beyond the budget are tested as their lists stand (the same hits, slower).
    std::vector<uint8_t> mit(blaetter.size(), 0);
    size_t summe = 0;
    for (size_t i = 0; i < blaetter.size(); ++i) {
        const TOctreeKnoten& z = *blaetter[i];
        if (z.anzahl <= kBvhAb || summe + z.anzahl > kMaxBvhDreiecke) continue;
        mit[i] = 1;
        summe += z.anzahl;
    }
    // Room for the triangles (those that cannot be hit stay out) and as many nodes (a node of
    // the hierarchies' leaves holds up to four triangles; the store grows where that is short).
    bvhDreiecke_.reserve(summe);
    bvhKnoten_.reserve(summe);
    // Each leaf's hierarchy on its own, its nodes and triangle slots numbered from 0, then all
    // in that order; a group of leaves at a time, so that their own are never held for all
    // leaves at once.
    struct Hilfe {
        std::vector<TBvhDreieck> dreiecke, seiten;
    };
    // The boxes of leaf i's triangles widened by how far beyond them the test can report a
    // hit, into h; triangles that cannot be hit stay out. How many there are.
    auto sammle = [&](size_t i, Hilfe& h) {
        const TOctreeKnoten& z = *blaetter[i];
        const uint32_t* nummern = Eintraege(z);
        h.dreiecke.resize(z.anzahl);
        uint32_t n = 0;
        for (uint32_t j = 0; j < z.anzahl; ++j) {
            if (j + kVoraus < z.anzahl) HoleVoraus(kandidaten[nummern[j + kVoraus]]);
            const Kandidat& c = kandidaten[nummern[j]];
            if (c.rand < 0.0f) continue;
            h.dreiecke[n++] =
                NeuesBvhDreieck(c, randAbsolut_ + c.rand * randSkala_, {nummern[j], j});
        }
        if (h.seiten.size() < n) h.seiten.resize(n);
        return n;
    };
    if (faeden_ <= 1) {
        // One thread: each hierarchy straight into the stores, in the leaves' order.
        Hilfe h;
        for (size_t i = 0; i < blaetter.size(); ++i) {
            if (!mit[i]) continue;
            const uint32_t n = sammle(i, h);
            if (n == 0) continue;
            const auto platz = static_cast<uint32_t>(bvhDreiecke_.size());
            bvhDreiecke_.resize(platz + n);
            blaetter[i]->bvh =
                BaueHierarchie(h.dreiecke.data(), h.seiten.data(), bvhDreiecke_.data(), platz, n, 0,
                               bvhKnoten_, nullptr);
        }
        return;
    }
    constexpr size_t kGruppe = 256;
    struct Eigenes {
        TSpeicher<TBlattBvhKnoten> knoten;
        TSpeicher<TBlattBvhDreieck> dreiecke;
    };
    std::vector<Eigenes> eigene(std::min(kGruppe, blaetter.size()));
    for (size_t gruppe = 0; gruppe < blaetter.size(); gruppe += kGruppe) {
        const size_t ende = std::min(blaetter.size(), gruppe + kGruppe);
        ParallelMitHilfe<Hilfe>(faeden_, static_cast<int>(ende - gruppe), [&](int g, Hilfe& h) {
            const size_t i = gruppe + static_cast<size_t>(g);
            Eigenes& eigen = eigene[static_cast<size_t>(g)];
            eigen.knoten.clear();
            eigen.dreiecke.clear();
            if (!mit[i]) return;
            const uint32_t n = sammle(i, h);
            if (n == 0) return;
            eigen.dreiecke.resize(n);
            BaueHierarchie(h.dreiecke.data(), h.seiten.data(), eigen.dreiecke.data(), 0, n, 0,
                           eigen.knoten, nullptr);
        });
        // Each hierarchy's place in the stores (its first node, its first triangle slot), then
        // all moved there at once.
        size_t knotenZahl = bvhKnoten_.size(), dreieckZahl = bvhDreiecke_.size();
        std::vector<uint32_t> plaetze(ende - gruppe);
        for (size_t i = gruppe; i < ende; ++i) {
            const Eigenes& eigen = eigene[i - gruppe];
            if (eigen.knoten.empty()) continue;
            blaetter[i]->bvh = static_cast<uint32_t>(knotenZahl);
            plaetze[i - gruppe] = static_cast<uint32_t>(dreieckZahl);
            knotenZahl += eigen.knoten.size();
            dreieckZahl += eigen.dreiecke.size();
        }
        bvhKnoten_.resize(knotenZahl);
        bvhDreiecke_.resize(dreieckZahl);
        ParallelFuer(faeden_, static_cast<int>(ende - gruppe), [&](int g) {
            Eigenes& eigen = eigene[static_cast<size_t>(g)];
            if (eigen.knoten.empty()) return;
            const uint32_t versatz = blaetter[gruppe + static_cast<size_t>(g)]->bvh;
            const uint32_t platz = plaetze[static_cast<size_t>(g)];
            TBlattBvhKnoten* ziel = bvhKnoten_.data() + versatz;
            for (TBlattBvhKnoten k : eigen.knoten) {
                // An inner node's second child, or a node's first triangle slot.
                k.index += k.anzahl == 0 ? versatz : platz;
                *ziel++ = k;
            }
            std::copy(eigen.dreiecke.begin(), eigen.dreiecke.end(), bvhDreiecke_.data() + platz);
            // Given back at once, so that the group's nodes are not held twice.
            TSpeicher<TBlattBvhKnoten>().swap(eigen.knoten);
            TSpeicher<TBlattBvhDreieck>().swap(eigen.dreiecke);
        });
    }
}

// What a node of a leaf hierarchy spans: its triangles' widened boxes, and their centres.
struct TOctree::Spanne {
    TV4 min = TV4{1, 1, 1, 1} * kUnendlichF, max = -min;
    TV4 cmin = min, cmax = -min;

    void Dazu(const TBvhDreieck& d) {
        min = Min4(min, d.min);
        max = Max4(max, d.max);
        cmin = Min4(cmin, d.mitte);
        cmax = Max4(cmax, d.mitte);
    }
    void Dazu(const Spanne& s) {
        min = Min4(min, s.min);
        max = Max4(max, s.max);
        cmin = Min4(cmin, s.cmin);
        cmax = Max4(cmax, s.cmax);
    }
};

namespace {

// Nodes of at most this many triangles choose their split among all places.
constexpr uint32_t kWenige = 16;

// Half the surface of a box.
double Flaeche(const TV4& lo, const TV4& hi) {
    const double x = static_cast<double>(hi[0]) - lo[0], y = static_cast<double>(hi[1]) - lo[1],
                 z = static_cast<double>(hi[2]) - lo[2];
    return x * y + y * z + z * x;
}

} // namespace

uint32_t TOctree::BaueHierarchie(TBvhDreieck* dreiecke, TBvhDreieck* seiten,
                                 TBlattBvhDreieck* plaetze, uint32_t anfang, uint32_t anzahl,
                                 int tiefe, TSpeicher<TBlattBvhKnoten>& ziel,
                                 const Spanne* bekannt) {
    const uint32_t knoten = static_cast<uint32_t>(ziel.size());
    ziel.emplace_back();
    TBlattBvhKnoten k;
    // What the node spans, when its parent's bins have not given it.
    Spanne spanne;
    if (bekannt) {
        spanne = *bekannt;
    } else {
        for (uint32_t j = 0; j < anzahl; ++j)
            spanne.Dazu(dreiecke[j]);
    }
    for (int i = 0; i < 3; ++i) {
        k.box[i] = spanne.min[i];
        k.box[3 + i] = spanne.max[i];
    }
    if (anzahl <= kBvhBlatt) {
        for (uint32_t j = 0; j < anzahl; ++j)
            plaetze[anfang + j] = dreiecke[j].platz;
        k.index = anfang;
        k.anzahl = static_cast<uint16_t>(anzahl);
        ziel[knoten] = k;
        return knoten;
    }
    // The split of least surface cost (the area of each side's box times its triangles)
    // among those between bins of the centres along the axis where the centres spread most
    // (binning all three axes built a third slower for a trace faster by one or two per cent);
    // the median of the centres along that axis where no split separates them, or deep in the
    // hierarchy (which keeps its depth within the search's stack).
    const TV4 ausdehnung = spanne.cmax - spanne.cmin;
    int achse = 0;
    for (int i = 1; i < 3; ++i)
        if (ausdehnung[i] > ausdehnung[achse]) achse = i;
    constexpr int kFaecher = 12;
    const float cmin = spanne.cmin[achse];
    const float skala = ausdehnung[achse] > 0.0f ? kFaecher / ausdehnung[achse] : 0.0f;
    auto fach = [&](const TBvhDreieck& d) {
        const float f = (Mitte(d, achse) - cmin) * skala;
        return f >= kFaecher - 1 ? kFaecher - 1 : f > 0.0f ? static_cast<int>(f) : 0;
    };
    // A few triangles: sorted by their centres along the axis, the split of least cost among
    // all places, as binning costs more than it saves there.
    if (anzahl <= kWenige && tiefe < 32 && ausdehnung[achse] > 0.0f) {
        for (uint32_t j = 1; j < anzahl; ++j) {
            const TBvhDreieck d = dreiecke[j];
            uint32_t i = j;
            for (; i > 0 && Mitte(dreiecke[i - 1], achse) > Mitte(d, achse); --i)
                dreiecke[i] = dreiecke[i - 1];
            dreiecke[i] = d;
        }
        Spanne rechts[kWenige];
        for (uint32_t j = anzahl; j-- > 0;) {
            if (j + 1 < anzahl) rechts[j] = rechts[j + 1];
            rechts[j].Dazu(dreiecke[j]);
        }
        Spanne links;
        uint32_t beste = 0;
        double besteKosten = std::numeric_limits<double>::infinity();
        Spanne besteLinks;
        for (uint32_t j = 1; j < anzahl; ++j) {
            links.Dazu(dreiecke[j - 1]);
            const double kosten = Flaeche(links.min, links.max) * j +
                                  Flaeche(rechts[j].min, rechts[j].max) * (anzahl - j);
            if (kosten < besteKosten) {
                besteKosten = kosten;
                beste = j;
                besteLinks = links;
            }
        }
        if (beste > 0) {
            k.achse = static_cast<uint8_t>(achse);
            const Spanne r = rechts[beste];
            BaueHierarchie(dreiecke, seiten, plaetze, anfang, beste, tiefe + 1, ziel, &besteLinks);
            k.index = BaueHierarchie(dreiecke + beste, seiten, plaetze, anfang + beste,
                                     anzahl - beste, tiefe + 1, ziel, &r);
            ziel[knoten] = k;
            return knoten;
        }
    }
    int besteGrenze = -1;
    // The bins span their triangles as the node does, so that the children of a split take
    // what they span from the bins on their side.
    Spanne faecher[kFaecher];
    uint32_t inFach[kFaecher] = {};
    if (tiefe < 32 && skala != 0.0f && std::isfinite(skala)) {
        // Two sets of bins, for the triangles in turn, so that a bin's update need not wait
        // for the last one to the same bin.
        Spanne zweite[kFaecher];
        uint32_t j = 0;
        for (; j + 1 < anzahl; j += 2) {
            const int b = fach(dreiecke[j]), c = fach(dreiecke[j + 1]);
            dreiecke[j].fach = b;
            dreiecke[j + 1].fach = c;
            ++inFach[b];
            ++inFach[c];
            faecher[b].Dazu(dreiecke[j]);
            zweite[c].Dazu(dreiecke[j + 1]);
        }
        if (j < anzahl) {
            const int b = fach(dreiecke[j]);
            dreiecke[j].fach = b;
            ++inFach[b];
            faecher[b].Dazu(dreiecke[j]);
        }
        for (int f = 0; f < kFaecher; ++f)
            faecher[f].Dazu(zweite[f]);
        // The costs of the left sides from the left, then of the right sides.
        double links[kFaecher];
        uint32_t nLinks[kFaecher];
        Spanne s;
        uint32_t n = 0;
        for (int f = 0; f < kFaecher - 1; ++f) {
            n += inFach[f];
            s.Dazu(faecher[f]);
            nLinks[f] = n;
            links[f] = n ? Flaeche(s.min, s.max) * n : 0.0;
        }
        s = Spanne();
        n = 0;
        double besteKosten = std::numeric_limits<double>::infinity();
        for (int f = kFaecher - 1; f > 0; --f) {
            n += inFach[f];
            s.Dazu(faecher[f]);
            if (n == 0 || nLinks[f - 1] == 0) continue;
            const double kosten = links[f - 1] + Flaeche(s.min, s.max) * n;
            if (kosten < besteKosten) {
                besteKosten = kosten;
                besteGrenze = f;
            }
        }
    }
    uint32_t mitte = 0;
    k.achse = static_cast<uint8_t>(achse);
    if (besteGrenze >= 0) {
        // The sides into the store seiten, without branches: the left ones in their order
        // from its start, the right ones from its end. The children are built there, with the
        // places the triangles leave as their store.
        TBvhDreieck* links = seiten;
        TBvhDreieck* rechts = links + anzahl;
        for (uint32_t j = 0; j < anzahl; ++j) {
            const bool l = dreiecke[j].fach < besteGrenze;
            *(l ? links : rechts - 1) = dreiecke[j];
            links += l;
            rechts -= !l;
        }
        mitte = static_cast<uint32_t>(links - seiten);
        Spanne l, r;
        for (int f = 0; f < kFaecher; ++f)
            (f < besteGrenze ? l : r).Dazu(faecher[f]);
        BaueHierarchie(seiten, dreiecke, plaetze, anfang, mitte, tiefe + 1, ziel, &l);
        k.index = BaueHierarchie(seiten + mitte, dreiecke + mitte, plaetze, anfang + mitte,
                                 anzahl - mitte, tiefe + 1, ziel, &r);
    } else {
        mitte = anzahl / 2;
        std::nth_element(dreiecke, dreiecke + mitte, dreiecke + anzahl,
                         [&](const TBvhDreieck& a, const TBvhDreieck& b) {
                             return Mitte(a, achse) < Mitte(b, achse);
                         });
        BaueHierarchie(dreiecke, seiten, plaetze, anfang, mitte, tiefe + 1, ziel, nullptr);
        k.index = BaueHierarchie(dreiecke + mitte, seiten, plaetze, anfang + mitte, anzahl - mitte,
                                 tiefe + 1, ziel, nullptr);
    }
    ziel[knoten] = k;
    return knoten;
}

template <bool kSchatten>
void TOctree::DurchlaufeHierarchie(const TOctreeBlatt& zelle, const TStrahl& strahl,
                                   TBlattSuche& s) const {
    uint32_t stapel[64];
    int oben = 0;
    stapel[oben++] = zelle.bvh;
    while (oben > 0) {
        const TBlattBvhKnoten& k = bvhKnoten_[stapel[--oben]];
        double t0 = s.t0, t1 = kSchatten ? s.t1 : (s.bester ? std::min(s.t1, s.t) : s.t1);
        if (s.r->schraeg) {
            // The near and far bound of each axis, chosen once for the ray.
            const TOctreeStrahl& q = *s.r;
            for (int i = 0; i < 3; ++i) {
                const double a = (k.box[q.nah[i]] - q.o[i]) * q.inv[i];
                const double b = (k.box[q.fern[i]] - q.o[i]) * q.inv[i];
                if (a > t0) t0 = a;
                if (b < t1) t1 = b;
            }
            if (!(t0 <= t1)) continue;
        } else if (!Quaderstrecke(*s.r, k.box, k.box + 3, t0, t1)) {
            continue;
        }
        if (k.anzahl == 0) {
            // Nearer child last on the stack, so it is searched first.
            const uint32_t erstes = static_cast<uint32_t>(&k - bvhKnoten_.data()) + 1;
            if (oben + 2 > 64) continue; // cannot happen: the hierarchy is at most 53 deep
            const uint32_t paar[2] = {k.index, erstes};
            const bool r = s.r->rueckwaerts[k.achse];
            stapel[oben++] = paar[r];
            stapel[oben++] = paar[!r];
            continue;
        }
        for (uint32_t j = k.index; j < k.index + k.anzahl; ++j) {
            const TBlattBvhDreieck& bd = bvhDreiecke_[j];
            const TOctreeEintrag& e = eintraege_[bd.nummer];
            double t;
            TVektor h;
            if (!e.Schnitt(strahl, t, h) || !ImQuader(zelle, h)) continue;
            if (kSchatten) {
                if (t < s.grenze) {
                    s.bester = &e;
                    return;
                }
                s.fern = true;
                if (s.irgendeiner) return;
            } else if (!s.bester || t < s.t || (t == s.t && bd.rang < s.rang)) {
                // The shading reads the nearest hit's triangle: it is fetched while the search
                // goes on (with a million triangles it is seldom in the cache).
                __builtin_prefetch(e.dreieck);
                s.bester = &e;
                s.t = t;
                s.punkt = h;
                s.rang = bd.rang;
            }
        }
    }
}

void TOctree::Vorbereiten(const TStrahl& strahl, TOctreeStrahl& r) {
    const double o[3] = {strahl.start.a, strahl.start.b, strahl.start.c};
    const double d[3] = {strahl.direction.a, strahl.direction.b, strahl.direction.c};
    for (int i = 0; i < 3; ++i) {
        r.o[i] = o[i];
        r.d[i] = d[i];
        r.parallel[i] = d[i] == 0.0;
        r.inv[i] = r.parallel[i] ? 0.0 : 1.0 / d[i];
        r.rueckwaerts[i] = r.inv[i] < 0.0;
        r.nah[i] = static_cast<uint8_t>(r.rueckwaerts[i] ? 3 + i : i);
        r.fern[i] = static_cast<uint8_t>(r.rueckwaerts[i] ? i : 3 + i);
        r.aus[i] = static_cast<uint8_t>(2 * i + (r.rueckwaerts[i] ? 0 : 1));
    }
    r.schraeg = !r.parallel[0] && !r.parallel[1] && !r.parallel[2];
}

const TOctreeEintrag* TOctree::Treffer(const TOctreeKnoten& zelle, const TStrahl& strahl, double& t,
                                       TVektor& punkt) const {
    if (zelle.blatt >= blaetter_.size()) return nullptr;
    TOctreeStrahl r;
    Vorbereiten(strahl, r);
    return Treffer(blaetter_[zelle.blatt], strahl, r, t, punkt);
}

int16_t TOctree::Blockiert(const TOctreeKnoten& zelle, const TStrahl& strahl, double grenze) const {
    if (zelle.blatt >= blaetter_.size()) return 0;
    TOctreeStrahl r;
    Vorbereiten(strahl, r);
    return Blockiert(blaetter_[zelle.blatt], strahl, r, grenze);
}

const TOctreeEintrag* TOctree::Treffer(const TOctreeBlatt& zelle, const TStrahl& strahl,
                                       const TOctreeStrahl& r, double& t, TVektor& punkt,
                                       const double strecke[2]) const {
    TBlattSuche s;
    s.r = &r;
    if (zelle.bvh == UINT32_MAX) {
        // The list in order; the first of equal distances stays.
        const uint32_t* nummern = indizes_.data() + zelle.erster;
        for (uint32_t i = 0; i < zelle.anzahl; ++i) {
            const TOctreeEintrag& e = eintraege_[nummern[i]];
            double ti;
            TVektor h;
            if (!e.Schnitt(strahl, ti, h) || !ImQuader(zelle, h)) continue;
            if (!s.bester || s.t > ti) {
                __builtin_prefetch(e.dreieck); // for the shading, as in the hierarchy
                s.bester = &e;
                s.t = ti;
                s.punkt = h;
            }
        }
    } else {
        if (!ZellStrecke(s, zelle, randAbsolut_, strecke)) return nullptr;
        DurchlaufeHierarchie<false>(zelle, strahl, s);
    }
    if (s.bester) {
        t = s.t;
        punkt = s.punkt;
    }
    return s.bester;
}

int16_t TOctree::Blockiert(const TOctreeBlatt& zelle, const TStrahl& strahl, const TOctreeStrahl& r,
                           double grenze, const double strecke[2],
                           const TOctreeEintrag** werfer) const {
    TBlattSuche s;
    s.r = &r;
    s.grenze = grenze;
    if (zelle.bvh == UINT32_MAX) {
        const uint32_t* nummern = indizes_.data() + zelle.erster;
        for (uint32_t i = 0; i < zelle.anzahl; ++i) {
            const TOctreeEintrag& e = eintraege_[nummern[i]];
            double t;
            TVektor h;
            if (!e.Schnitt(strahl, t, h) || !ImQuader(zelle, h)) continue;
            if (t < grenze) {
                if (werfer) *werfer = &e;
                return 2;
            }
            s.fern = true;
        }
        return s.fern ? 1 : 0;
    }
    if (!ZellStrecke(s, zelle, randAbsolut_, strecke)) return 0;
    // Hits nearer than the light first; then whether there is any hit at all.
    const double ende = s.t1;
    s.t1 = std::min(ende, grenze + grenze * 1e-9 + randAbsolut_);
    DurchlaufeHierarchie<true>(zelle, strahl, s);
    if (s.bester) {
        if (werfer) *werfer = s.bester;
        return 2;
    }
    if (s.fern) return 1;
    // The light lies beyond the leaf: the first search has seen all of it.
    if (s.t1 >= ende) return 0;
    s.t1 = ende;
    s.irgendeiner = true;
    DurchlaufeHierarchie<true>(zelle, strahl, s);
    return s.fern ? 1 : 0;
}
