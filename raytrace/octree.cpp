#include "raytrace/octree.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#if defined(__GLIBC__)
#include <malloc.h>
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

bool Endlich(const TNetzDreieck& d) {
    return Endlich(d.eckeA->position) && Endlich(d.eckeB->position) && Endlich(d.eckeC->position);
}

// The children of a cell that do not lie in half h (0 or 1, as the child's index bit) of
// axis a.
constexpr unsigned kOhneHaelfte[3][2] = {{0xAA, 0x55}, {0xCC, 0x33}, {0xF0, 0x0F}};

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

TOctree::Huelle Ecken(const TNetzDreieck& d) {
    const TVektor& a = d.eckeA->position;
    const TVektor& b = d.eckeB->position;
    const TVektor& c = d.eckeC->position;
    return {{std::min({a.a, b.a, c.a}), std::min({a.b, b.b, c.b}), std::min({a.c, b.c, c.c})},
            {std::max({a.a, b.a, c.a}), std::max({a.b, b.b, c.b}), std::max({a.c, b.c, c.c})}};
}

// The bits of v spread to every third place.
uint32_t Spreize(uint32_t v) {
    v &= 0x3FF;
    v = (v | (v << 16)) & 0x030000FF;
    v = (v | (v << 8)) & 0x0300F00F;
    v = (v | (v << 4)) & 0x030C30C3;
    v = (v | (v << 2)) & 0x09249249;
    return v;
}

// The Morton code of the centre of a box in the scene box from l with extents e.
uint32_t MortonCode(const TOctree::Huelle& h, const double l[3], const double e[3]) {
    uint32_t c = 0;
    for (int a = 0; a < 3; ++a) {
        double u = ((h.min[a] + h.max[a]) / 2.0 - l[a]) / e[a] * 1023.0;
        u = u > 0.0 ? (u < 1023.0 ? u : 1023.0) : 0.0;
        c |= Spreize(static_cast<uint32_t>(u)) << a;
    }
    return c;
}

} // namespace

// A triangle that may overlap a cell, with the box of its corners.
struct TOctree::Kandidat {
    TNetzDreieck* dreieck;
    uint32_t netz; // in the build's list of meshes
    double min[3];
    double max[3];
};

namespace {

// A mesh of the build, with its body and its part of the candidates.
struct TBauNetz {
    TBauNetz(TKoerper* k, TNetz* n) : koerper(k), netz(n) {}
    TKoerper* koerper;
    TNetz* netz;
    uint32_t dreiecke = 0;           // its triangles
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
    // Counted in the list's first order, which follows its nodes in memory (walking the sorted
    // list, whose order jumps about, costs a cache miss a triangle), so that each mesh then
    // places its candidates straight into the scene's store.
    ParallelFuer(faeden_, static_cast<int>(netze.size()), [&](int i) {
        TBauNetz& bn = netze[static_cast<size_t>(i)];
        TNetz* n = bn.netz;
        bn.dreiecke = static_cast<uint32_t>(n->AnzahlDreiecke());
        n->OrdneEcken();
        n->dreiecke = ListenSortierung(1, 1).Sortiere(n->dreiecke);
    });
    size_t dreiecke = 0;
    for (TBauNetz& n : netze) {
        n.anfang = static_cast<uint32_t>(dreiecke);
        dreiecke += n.dreiecke;
    }
    TSpeicher<Kandidat> alle(dreiecke);
    ParallelFuer(faeden_, static_cast<int>(netze.size()), [&](int i) {
        TBauNetz& bn = netze[static_cast<size_t>(i)];
        Kandidat* ziel = alle.data() + bn.anfang;
        // The mesh's candidates in its order. A corner at infinity or not a number: the
        // triangle can never be hit.
        for (TNetzDreieck* d = bn.netz->dreiecke; d; d = d->Naechster()) {
            if (!Endlich(*d)) continue;
            const Huelle h = Ecken(*d);
            for (int a = 0; a < 3; ++a) {
                bn.min[a] = std::min(bn.min[a], h.min[a]);
                bn.max[a] = std::max(bn.max[a], h.max[a]);
            }
            ziel[bn.anzahl++] = {d,
                                 static_cast<uint32_t>(i),
                                 {h.min[0], h.min[1], h.min[2]},
                                 {h.max[0], h.max[1], h.max[2]}};
        }
    });
    netze_.clear();
    for (const TBauNetz& n : netze)
        netze_.emplace_back(n.netz, n.koerper);
    // The places of triangles left out are closed up, the meshes keeping their order.
    uint32_t summe = 0;
    for (TBauNetz& n : netze) {
        if (n.anfang != summe)
            std::copy(alle.begin() + n.anfang, alle.begin() + n.anfang + n.anzahl,
                      alle.begin() + summe);
        n.anfang = summe;
        summe += n.anzahl;
    }
    alle.resize(summe);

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

    // Triangles numbered along a Morton curve of their centres in the scene box, so that the
    // triangles of a cell lie close together in memory; equal codes keep the order of the
    // scene. The candidates and the cells' lists keep the order of the scene (so that a level
    // reads the candidates in their order); only the numbers follow the curve.
    // rang[i]: the number of the scene's i-th candidate.
    TSpeicher<uint32_t> rang(summe);
    {
        const double l[3] = {lo.a, lo.b, lo.c};
        const double e[3] = {hi.a - lo.a, hi.b - lo.b, hi.c - lo.c};
        ParallelFuer(faeden_, static_cast<int>(netze.size()), [&](int i) {
            const TBauNetz& n = netze[static_cast<size_t>(i)];
            for (uint32_t j = 0; j < n.anzahl; ++j) {
                const Kandidat& k = alle[n.anfang + j];
                rang[n.anfang + j] = MortonCode(
                    {{k.min[0], k.min[1], k.min[2]}, {k.max[0], k.max[1], k.max[2]}}, l, e);
            }
        });
        Nummeriere(rang);
    }

    // The root's list: the candidates that meet its box, in the order of the scene.
    std::vector<uint32_t> wurzelListe;
    {
        const double box[6] = {lo.a - kEps, hi.a + kEps, lo.b - kEps,
                               hi.b + kEps, lo.c - kEps, hi.c + kEps};
        TSpeicher<uint8_t> drin(alle.size());
        ParallelStuecke(faeden_, alle.size(), [&](size_t von, size_t bis) {
            for (size_t i = von; i < bis; ++i)
                drin[i] = static_cast<uint8_t>(InZelle(alle[i], box));
        });
        wurzelListe.reserve(alle.size());
        for (size_t i = 0; i < alle.size(); ++i)
            if (drin[i]) wurzelListe.push_back(static_cast<uint32_t>(i));
    }
    octreeNachrichtenZaehler = 0;
    const double wurzelBox[6] = {lo.a, hi.a, lo.b, hi.b, lo.c, hi.c};
    for (tiefe_ = options->maxOctDepth; tiefe_ >= 1; --tiefe_) {
        ueberlauf_ = false;
        zellen_ = 0;
        indizes_.clear();
        root = Unterteile(wurzelBox, wurzelListe, alle, rang);
        if (!ueberlauf_ || tiefe_ == 1 || abortFlag) break;
        delete root;
        root = nullptr;
    }
    std::vector<uint32_t>().swap(wurzelListe);
    if (root && !abortFlag) {
        // The entries once the candidates are gone, so that the two are never held at once.
        struct Quelle {
            TNetzDreieck* dreieck;
            uint32_t netz;
        };
        TSpeicher<Quelle> quelle(alle.size());
        ParallelStuecke(faeden_, alle.size(), [&](size_t von, size_t bis) {
            for (size_t k = von; k < bis; ++k)
                quelle[rang[k]] = {alle[k].dreieck, alle[k].netz};
        });
        TSpeicher<Kandidat>().swap(alle);
        TSpeicher<uint32_t>().swap(rang);
        eintraege_.resize(quelle.size());
        ParallelStuecke(faeden_, quelle.size(), [&](size_t von, size_t bis) {
            for (size_t k = von; k < bis; ++k) {
                // The triangles lie scattered: each is fetched ahead, then its corners.
                if (k + 2 * kVoraus < bis) __builtin_prefetch(quelle[k + 2 * kVoraus].dreieck);
                if (k + kVoraus < bis) HoleEckenVoraus(*quelle[k + kVoraus].dreieck);
                eintraege_[k] = NeuerEintrag(quelle[k].dreieck, quelle[k].netz);
            }
        });
        TSpeicher<Quelle>().swap(quelle);
        GibFreiesZurueck();
        randSkala_ = std::max({std::fabs(lo.a), std::fabs(lo.b), std::fabs(lo.c), std::fabs(hi.a),
                               std::fabs(hi.b), std::fabs(hi.c)});
        randAbsolut_ = 1e-8 * (1.0 + randSkala_);
        BaueHierarchien();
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

void TOctree::Nummeriere(TSpeicher<uint32_t>& code) {
    // A stable sort of the codes with their places, by the 30 bits of the code, ten at a time
    // from the lowest.
    const size_t n = code.size();
    TSpeicher<uint64_t> schluessel(n), hilf(n);
    for (size_t i = 0; i < n; ++i)
        schluessel[i] = static_cast<uint64_t>(code[i]) << 32 | i;
    for (int schritt = 0; schritt < 3; ++schritt) {
        const int schub = 32 + 10 * schritt;
        uint32_t zaehler[1025] = {};
        for (size_t i = 0; i < n; ++i)
            ++zaehler[((schluessel[i] >> schub) & 0x3FF) + 1];
        for (size_t f = 1; f < 1025; ++f)
            zaehler[f] += zaehler[f - 1];
        for (size_t i = 0; i < n; ++i)
            hilf[zaehler[(schluessel[i] >> schub) & 0x3FF]++] = schluessel[i];
        schluessel.swap(hilf);
    }
    for (size_t k = 0; k < n; ++k)
        code[static_cast<uint32_t>(schluessel[k])] = static_cast<uint32_t>(k);
}

int16_t TOctree::InZelle(const Kandidat& k, const double box[6]) {
    if (k.max[0] < box[0] || k.min[0] > box[1] || k.max[1] < box[2] || k.min[1] > box[3] ||
        k.max[2] < box[4] || k.min[2] > box[5])
        return 0;
    // Every corner inside: DreieckImQuader's answer without reading the corners.
    if (k.min[0] >= box[0] && k.max[0] <= box[1] && k.min[1] >= box[2] && k.max[1] <= box[3] &&
        k.min[2] >= box[4] && k.max[2] <= box[5])
        return 1;
    return DreieckImQuader(*k.dreieck, box);
}

TOctreeKnoten* TOctree::Unterteile(const double wurzelBox[6], const std::vector<uint32_t>& liste,
                                   const TSpeicher<Kandidat>& alle,
                                   const TSpeicher<uint32_t>& rang) {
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
    std::vector<uint32_t> ebene = liste, naechste;
    TSpeicher<uint32_t> blattListen; // the leaves' lists as the levels reach them
    size_t eintraegeGesamt = 0;
    struct Kopie {
        size_t von, anzahl, nach; // a leaf's list in the level's store and in blattListen
    };
    std::vector<Kopie> kopien;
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
                blattListen[k.nach + j] = rang[ebene[k.von + j]];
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
        std::vector<uint8_t> maske(ebene.size());
        std::vector<std::array<size_t, 8>> zahl(stuecke.size());
        ParallelFuer(faeden_, static_cast<int>(stuecke.size()), [&](int si) {
            const Stueck& st = stuecke[static_cast<size_t>(si)];
            double kbox[8][6];
            for (int i = 0; i < 8; ++i) {
                const auto& kb = kinder[st.offen][i];
                const double w[6] = {kb[0] - kEps, kb[1] + kEps, kb[2] - kEps,
                                     kb[3] + kEps, kb[4] - kEps, kb[5] + kEps};
                std::copy(w, w + 6, kbox[i]);
            }
            // Along each axis the two halves' bounds (the children of a half share them): a
            // triangle's box that misses one rules out four children at once.
            double haelfte[3][2][2];
            for (int a = 0; a < 3; ++a)
                for (int h = 0; h < 2; ++h) {
                    const double* b = kbox[h << a];
                    haelfte[a][h][0] = b[2 * a];
                    haelfte[a][h][1] = b[2 * a + 1];
                }
            std::array<size_t, 8> z{};
            for (size_t k = st.von; k < st.bis; ++k) {
                // A deep level's list skips through the candidates, beyond what the processor
                // fetches ahead by itself.
                if (k + kVoraus < st.bis) __builtin_prefetch(&alle[ebene[k + kVoraus]]);
                const Kandidat& kand = alle[ebene[k]];
                unsigned moeglich = 0xFF;
                for (int a = 0; a < 3; ++a)
                    for (int h = 0; h < 2; ++h)
                        if (kand.max[a] < haelfte[a][h][0] || kand.min[a] > haelfte[a][h][1])
                            moeglich &= kOhneHaelfte[a][h];
                uint8_t m = 0;
                for (; moeglich; moeglich &= moeglich - 1) {
                    const int i = std::countr_zero(moeglich);
                    if (InZelle(kand, kbox[i])) {
                        m |= static_cast<uint8_t>(1u << i);
                        ++z[static_cast<size_t>(i)];
                    }
                }
                maske[k] = m;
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
    indizes_.resize(platz);
    ParallelFuer(faeden_, static_cast<int>(kopien.size()), [&](int i) {
        const Kopie& k = kopien[static_cast<size_t>(i)];
        std::copy(blattListen.begin() + static_cast<std::ptrdiff_t>(k.von),
                  blattListen.begin() + static_cast<std::ptrdiff_t>(k.von + k.anzahl),
                  indizes_.begin() + static_cast<std::ptrdiff_t>(k.nach));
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

    // The triangle's edges against the six faces.
    const TVektor kanten[3][2] = {{a, b - a}, {a, c - a}, {b, c - b}};
    for (const auto& k : kanten) {
        if (StreckeSchneidet(k[0], k[1], mn, dy, dz, 4) ||
            StreckeSchneidet(k[0], k[1], mn + dx, dy, dz, 4) ||
            StreckeSchneidet(k[0], k[1], mn, dx, dz, 4) ||
            StreckeSchneidet(k[0], k[1], mn + dy, dx, dz, 4) ||
            StreckeSchneidet(k[0], k[1], mn, dx, dy, 4) ||
            StreckeSchneidet(k[0], k[1], mn + dz, dx, dy, 4))
            return 1;
    }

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
constexpr double kMaschinenEps = 1.1102230246251565e-16;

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

void TOctree::BaueHierarchien() {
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
    // Triangles that cannot be hit stay out; leaves beyond the budget are tested as their lists
    // stand (the same hits, slower). Each leaf's triangles get their place in that order.
    std::vector<uint32_t> treffbar(blaetter.size(), 0);
    ParallelFuer(faeden_, static_cast<int>(blaetter.size()), [&](int i) {
        const TOctreeKnoten& z = *blaetter[static_cast<size_t>(i)];
        if (z.anzahl <= kBvhAb) return;
        const uint32_t* nummern = Eintraege(z);
        uint32_t n = 0;
        for (uint32_t j = 0; j < z.anzahl; ++j)
            n += eintraege_[nummern[j]].ebene >= 0;
        treffbar[static_cast<size_t>(i)] = n;
    });
    std::vector<size_t> anfang(blaetter.size(), SIZE_MAX);
    size_t summe = 0;
    for (size_t i = 0; i < blaetter.size(); ++i) {
        const TOctreeKnoten& z = *blaetter[i];
        if (z.anzahl <= kBvhAb || summe + z.anzahl > kMaxBvhDreiecke || treffbar[i] == 0) continue;
        anfang[i] = summe;
        summe += treffbar[i];
    }
    bvhDreiecke_.resize(summe);
    // Each leaf's hierarchy on its own, its nodes numbered from 0, then all in that order; a
    // group of leaves at a time, so that their own nodes are never held for all leaves at once.
    constexpr size_t kGruppe = 256;
    std::vector<std::vector<TBlattBvhKnoten>> knoten(std::min(kGruppe, blaetter.size()));
    bvhKnoten_.reserve(summe); // more than the nodes, which are at most one per two triangles
    for (size_t gruppe = 0; gruppe < blaetter.size(); gruppe += kGruppe) {
        const size_t ende = std::min(blaetter.size(), gruppe + kGruppe);
        ParallelFuer(faeden_, static_cast<int>(ende - gruppe), [&](int g) {
            const size_t i = gruppe + static_cast<size_t>(g);
            std::vector<TBlattBvhKnoten>& k = knoten[static_cast<size_t>(g)];
            k.clear();
            if (anfang[i] == SIZE_MAX) return;
            const TOctreeKnoten& z = *blaetter[i];
            const uint32_t* nummern = Eintraege(z);
            TBlattBvhDreieck* d = bvhDreiecke_.data() + anfang[i];
            for (uint32_t j = 0; j < z.anzahl; ++j)
                if (eintraege_[nummern[j]].ebene >= 0) *d++ = {nummern[j], j};
            // The corners' boxes of the leaf's triangles, by their place in its list, and how
            // far beyond them the test can report a hit: the rounding of the barycentric test
            // (large for slivers, whose determinant is small).
            std::vector<Huelle> boxen(z.anzahl);
            std::vector<double> raender(z.anzahl);
            std::vector<uint8_t> faecher(z.anzahl);
            std::vector<TBlattBvhDreieck> hilf(treffbar[i]);
            for (uint32_t j = 0; j < z.anzahl; ++j) {
                // The entries, their triangles and corners lie scattered: fetched ahead.
                if (j + 2 * kVoraus < z.anzahl)
                    __builtin_prefetch(&eintraege_[nummern[j + 2 * kVoraus]]);
                if (j + kVoraus < z.anzahl)
                    __builtin_prefetch(eintraege_[nummern[j + kVoraus]].dreieck);
                if (j + kVoraus / 2 < z.anzahl)
                    HoleEckenVoraus(*eintraege_[nummern[j + kVoraus / 2]].dreieck);
                const TOctreeEintrag& e = eintraege_[nummern[j]];
                if (e.ebene < 0) continue; // never in the hierarchy
                boxen[j] = Ecken(*e.dreieck);
                const double l =
                    std::fabs(e.e1p) + std::fabs(e.e1q) + std::fabs(e.e2p) + std::fabs(e.e2q);
                raender[j] =
                    randAbsolut_ + 64.0 * kMaschinenEps * randSkala_ * l * l / std::fabs(e.Det());
            }
            BaueHierarchie(static_cast<uint32_t>(anfang[i]), treffbar[i], boxen.data(),
                           raender.data(), faecher.data(), hilf.data(), 0, k, nullptr);
        });
        for (size_t i = gruppe; i < ende; ++i) {
            std::vector<TBlattBvhKnoten>& k = knoten[i - gruppe];
            if (k.empty()) continue;
            const uint32_t versatz = static_cast<uint32_t>(bvhKnoten_.size());
            for (TBlattBvhKnoten n : k) {
                if (n.anzahl == 0) n.index += versatz; // an inner node's second child
                bvhKnoten_.push_back(n);
            }
            blaetter[i]->bvh = versatz;
            // Given back at once, so that the group's nodes are not held twice.
            std::vector<TBlattBvhKnoten>().swap(k);
        }
    }
}

// What a node of a leaf hierarchy spans: the triangles' boxes widened by their margins, and
// their centres (taken as the sums of the boxes' bounds).
struct TOctree::Spanne {
    double kmin[3], kmax[3], cmin[3], cmax[3];

    Spanne() {
        for (int i = 0; i < 3; ++i) {
            kmin[i] = cmin[i] = std::numeric_limits<double>::infinity();
            kmax[i] = cmax[i] = -std::numeric_limits<double>::infinity();
        }
    }
    void Dazu(const Huelle& kd, double rand) {
        for (int i = 0; i < 3; ++i) {
            kmin[i] = std::min(kmin[i], kd.min[i] - rand);
            kmax[i] = std::max(kmax[i], kd.max[i] + rand);
            const double c = kd.min[i] + kd.max[i];
            cmin[i] = std::min(cmin[i], c);
            cmax[i] = std::max(cmax[i], c);
        }
    }
    void Dazu(const Spanne& s) {
        for (int i = 0; i < 3; ++i) {
            kmin[i] = std::min(kmin[i], s.kmin[i]);
            kmax[i] = std::max(kmax[i], s.kmax[i]);
            cmin[i] = std::min(cmin[i], s.cmin[i]);
            cmax[i] = std::max(cmax[i], s.cmax[i]);
        }
    }
};

uint32_t TOctree::BaueHierarchie(uint32_t anfang, uint32_t anzahl, const Huelle* boxen,
                                 const double* raender, uint8_t* faecherVon, TBlattBvhDreieck* hilf,
                                 int tiefe, std::vector<TBlattBvhKnoten>& ziel,
                                 const Spanne* bekannt) {
    // Threads build hierarchies at once, each over a part of the triangle store of its own.
    TBlattBvhDreieck* dreiecke = bvhDreiecke_.data() + anfang;
    const uint32_t knoten = static_cast<uint32_t>(ziel.size());
    ziel.emplace_back();
    TBlattBvhKnoten k;
    // What the node spans, when its parent's bins have not given it.
    Spanne spanne;
    if (bekannt) {
        spanne = *bekannt;
    } else {
        for (uint32_t j = 0; j < anzahl; ++j)
            spanne.Dazu(boxen[dreiecke[j].rang], raender[dreiecke[j].rang]);
    }
    const double* kmin = spanne.kmin;
    const double* kmax = spanne.kmax;
    const double* cmin = spanne.cmin;
    const double* cmax = spanne.cmax;
    // The box in single precision, rounded outwards; beyond its range it is unbounded.
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    constexpr float kUnendlich = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        const double lo = kmin[i], hi = kmax[i];
        float f = lo > kFloatMax     ? std::numeric_limits<float>::max()
                  : lo >= -kFloatMax ? static_cast<float>(lo)
                                     : -kUnendlich;
        if (!(f <= lo)) f = std::nextafter(f, -kUnendlich);
        k.box[i] = f;
        f = hi < -kFloatMax   ? -std::numeric_limits<float>::max()
            : hi <= kFloatMax ? static_cast<float>(hi)
                              : kUnendlich;
        if (!(f >= hi)) f = std::nextafter(f, kUnendlich);
        k.box[3 + i] = f;
    }
    if (anzahl <= kBvhBlatt) {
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
    int achse = 0;
    for (int i = 1; i < 3; ++i)
        if (cmax[i] - cmin[i] > cmax[achse] - cmin[achse]) achse = i;
    constexpr int kFaecher = 12;
    double skala[3];
    for (int i = 0; i < 3; ++i)
        skala[i] = cmax[i] - cmin[i] > 0.0 ? kFaecher / (cmax[i] - cmin[i]) : 0.0;
    // Limited before it becomes an integer: centres beyond the range of a double give none.
    auto fach = [&](const Huelle& kd, int a) {
        const double f = (kd.min[a] + kd.max[a] - cmin[a]) * skala[a];
        return f >= kFaecher - 1 ? kFaecher - 1 : f > 0.0 ? static_cast<int>(f) : 0;
    };
    int besteAchse = -1, besteGrenze = 0;
    double besteKosten = std::numeric_limits<double>::infinity();
    // The bins span their triangles as the node does, so that the children of a split take
    // what they span from the bins on their side.
    struct Fach {
        Spanne s;
        uint32_t n = 0;
    } faecher[kFaecher];
    if (tiefe < 32) {
        for (uint32_t j = 0; j < anzahl && skala[achse] != 0.0; ++j) {
            const uint32_t r = dreiecke[j].rang;
            const int b = fach(boxen[r], achse);
            faecherVon[r] = static_cast<uint8_t>(b);
            Fach& f = faecher[b];
            ++f.n;
            f.s.Dazu(boxen[r], raender[r]);
        }
        auto flaeche = [](const double lo[3], const double hi[3]) {
            const double x = hi[0] - lo[0], y = hi[1] - lo[1], z = hi[2] - lo[2];
            return x * y + y * z + z * x;
        };
        if (skala[achse] != 0.0) {
            const int a = achse;
            const Fach* fa = faecher;
            // The costs of the left sides from the left, then of the right sides.
            double links[kFaecher];
            uint32_t nLinks[kFaecher];
            double lo[3], hi[3];
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::numeric_limits<double>::infinity();
                hi[i] = -std::numeric_limits<double>::infinity();
            }
            uint32_t n = 0;
            for (int f = 0; f < kFaecher - 1; ++f) {
                n += fa[f].n;
                for (int i = 0; i < 3; ++i) {
                    lo[i] = std::min(lo[i], fa[f].s.kmin[i]);
                    hi[i] = std::max(hi[i], fa[f].s.kmax[i]);
                }
                nLinks[f] = n;
                links[f] = n ? flaeche(lo, hi) * n : 0.0;
            }
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::numeric_limits<double>::infinity();
                hi[i] = -std::numeric_limits<double>::infinity();
            }
            n = 0;
            for (int f = kFaecher - 1; f > 0; --f) {
                n += fa[f].n;
                for (int i = 0; i < 3; ++i) {
                    lo[i] = std::min(lo[i], fa[f].s.kmin[i]);
                    hi[i] = std::max(hi[i], fa[f].s.kmax[i]);
                }
                if (n == 0 || nLinks[f - 1] == 0) continue;
                const double kosten = links[f - 1] + flaeche(lo, hi) * n;
                if (kosten < besteKosten) {
                    besteKosten = kosten;
                    besteAchse = a;
                    besteGrenze = f;
                }
            }
        }
    }
    uint32_t mitte = 0;
    if (besteAchse >= 0) {
        achse = besteAchse;
        // In their order on both sides, so that the children's passes read the boxes forwards
        // (which the processor fetches ahead).
        uint32_t rechts = 0;
        for (uint32_t j = 0; j < anzahl; ++j) {
            const TBlattBvhDreieck d = dreiecke[j];
            if (faecherVon[d.rang] < besteGrenze)
                dreiecke[mitte++] = d;
            else
                hilf[rechts++] = d;
        }
        std::copy(hilf, hilf + rechts, dreiecke + mitte);
    } else {
        mitte = anzahl / 2;
        std::nth_element(dreiecke, dreiecke + mitte, dreiecke + anzahl,
                         [&](const TBlattBvhDreieck& a, const TBlattBvhDreieck& b) {
                             const Huelle& ka = boxen[a.rang];
                             const Huelle& kb = boxen[b.rang];
                             return ka.min[achse] + ka.max[achse] < kb.min[achse] + kb.max[achse];
                         });
    }
    k.achse = static_cast<uint8_t>(achse);
    if (besteAchse >= 0) {
        Spanne links, rechts;
        for (int f = 0; f < kFaecher; ++f)
            (f < besteGrenze ? links : rechts).Dazu(faecher[f].s);
        BaueHierarchie(anfang, mitte, boxen, raender, faecherVon, hilf, tiefe + 1, ziel, &links);
        k.index = BaueHierarchie(anfang + mitte, anzahl - mitte, boxen, raender, faecherVon, hilf,
                                 tiefe + 1, ziel, &rechts);
    } else {
        BaueHierarchie(anfang, mitte, boxen, raender, faecherVon, hilf, tiefe + 1, ziel, nullptr);
        k.index = BaueHierarchie(anfang + mitte, anzahl - mitte, boxen, raender, faecherVon, hilf,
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
