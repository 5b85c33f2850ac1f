#pragma once
// The scene octree: every triangle of every mesh body sorted into the leaf cells of an octree,
// so that a ray is tested only against the triangles of the cells it passes, cell by cell in
// ray order. Built once per picture; the build can hand window messages on and be aborted.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/strahl.h"
#include "model/vektor.h"

class TSzene;
class TRenderOptionen;
class TKoerper;
class TNetz;
class TNetzDreieck;

// One triangle of the tree: the triangle, the number of its mesh (TOctree::Netz and
// TOctree::Koerper give the mesh and its body), and what the ray/triangle test needs of it,
// taken from the triangle when the tree is built.
struct TOctreeEintrag {
    TNetzDreieck* dreieck = nullptr;
    TVektor p0;     // first corner
    TVektor normal; // face normal
    // The two edges from p0 in the projection plane; ebene -1 when no plane has a determinant
    // above 1e-5 (the ray never hits the triangle).
    double e1p = 0, e1q = 0, e2p = 0, e2q = 0;
    uint32_t netz = 0;  // in the tree's list of meshes
    int16_t ebene = -1; // 0 xy, 1 yz, 2 xz

    // The determinant of the edges in the plane, computed as the plane was chosen with (the
    // same products in the same order, so the same value); not kept, to keep the entry small.
    double Det() const { return e1p * e2q - e1q * e2p; }

    // The ray/triangle test with the same arithmetic as DreieckSchnitt.
    int16_t Schnitt(const TStrahl& strahl, TTreffer& treffer) const;
    // The same test giving the ray parameter and the hit point.
    int16_t Schnitt(const TStrahl& strahl, double& t, TVektor& punkt) const;
};

// A node of the bounding-volume hierarchy over the triangles of a large leaf. Its box holds
// every point at which the ray/triangle test can report a hit of its triangles.
struct TBlattBvhKnoten {
    float box[6]; // smallest x, y, z, then largest, rounded outwards
    // Inner node: the second child (the first follows the node); leaf: the first of anzahl
    // slots of the hierarchy's triangle store.
    uint32_t index = 0;
    uint16_t anzahl = 0;
    uint8_t achse = 0; // split axis of an inner node
};

// A triangle of a leaf's hierarchy: its number and its place in the leaf's list (which decides
// between hits at the same distance).
struct TBlattBvhDreieck {
    uint32_t nummer;
    uint32_t rang;
};

// A cell. Child index: bit 0 the upper half in x, bit 1 the lower half in y, bit 2 the lower
// half in z.
struct TOctreeKnoten {
    int16_t leaf = 1;
    // The box, widened by 1e-5 on every side.
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
    TVektor centre; // of the unwidened box
    // The triangles of a leaf: anzahl indices of the octree's index store from erster on.
    uint32_t erster = 0;
    uint32_t anzahl = 0;
    // The root of the leaf's hierarchy in the octree's node store, UINT32_MAX when the
    // leaf's list is tested as it stands.
    uint32_t bvh = UINT32_MAX;
    // The leaf's place in the walk's leaf store.
    uint32_t blatt = UINT32_MAX;
    TOctreeKnoten* children[8] = {};

    ~TOctreeKnoten();
};

inline constexpr uint32_t kOctreeBlatt = 0x80000000u;
inline constexpr uint32_t kOctreeKein = UINT32_MAX;

// An inner cell as the walk sees it: the centre, the children (an index of the inner store,
// a leaf's index with kOctreeBlatt set, or kOctreeKein) and the cell above, one cache line.
struct TOctreeInnen {
    double centre[3];
    uint32_t kind[8];
    uint32_t eltern = kOctreeKein;
};

// The points whose descent from the root passes a cell: min < p <= max on every axis
// (unbounded at the root's sides).
struct TOctreeBereich {
    double min[3], max[3];
};

// A leaf as the walk and the searches see it: the widened box (xmin, xmax, ymin, ymax, zmin,
// zmax) and the leaf's list and hierarchy, one cache line.
struct TOctreeBlatt {
    double box[6];
    uint32_t erster = 0;
    uint32_t anzahl = 0;
    uint32_t bvh = UINT32_MAX;
    uint32_t eltern = kOctreeKein; // the inner cell above
};

// A leaf as the render walk sees it: its cell (not widened), the cells beyond its faces (as
// the step walk finds them) and the number of its triangles.
struct TOctreeZug {
    double zelle[6]; // xmin, xmax, ymin, ymax, zmin, zmax
    uint32_t nachbar[6];
    uint32_t anzahl = 0;
};

// A ray prepared for the walk and the box tests of the leaf searches.
struct TOctreeStrahl {
    double o[3], d[3], inv[3];
    bool parallel[3];
    bool rueckwaerts[3];  // the direction is negative
    bool schraeg = false; // no axis parallel
    // Where the ray enters and leaves a box of six bounds (smallest x, y, z, then largest).
    uint8_t nah[3], fern[3];
    // The face of a cell (xmin, xmax, ymin, ...) it leaves by along each axis.
    uint8_t aus[3];
};

// Four floats, for the hierarchies' boxes.
typedef float TV4 __attribute__((vector_size(16)));

// An allocator whose elements start unwritten, for the build's large stores of plain records,
// which it fills whole, in parallel, so that their pages are first touched by the threads that
// fill them.
template <typename T> struct TUngefuellt : std::allocator<T> {
    TUngefuellt() = default;
    template <typename U> TUngefuellt(const TUngefuellt<U>&) noexcept {}
    template <typename U> struct rebind { using other = TUngefuellt<U>; };
    template <typename U> void construct(U*) noexcept {
        static_assert(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>);
    }
    template <typename U, typename... A> void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
template <typename T> using TSpeicher = std::vector<T, TUngefuellt<T>>;

// What a build may create at most (about 600 MB of cells with the walk's stores, 128 MB of
// leaf lists). A tree that would grow beyond either bound is built again one level shallower,
// so no scene or profile can exhaust the memory.
inline constexpr int32_t kMaxOctreeZellen = 2000000;
inline constexpr size_t kMaxOctreeEintraege = 32u << 20;

class TOctree {
public:
    TOctree(TSzene* szene, const TRenderOptionen* optionen, int16_t pumpMessages);
    ~TOctree();
    TOctree(const TOctree&) = delete;
    TOctree& operator=(const TOctree&) = delete;

    // Builds the tree over the scene's bodies and stores itself as the scene's octree.
    void Aufbauen();
    // The threads the build may use (the pool's and the caller's), 1 (the default) for the
    // caller's alone; the tree is the same for every number.
    void SetFaeden(int16_t anzahl) { faeden_ = anzahl < 1 ? 1 : anzahl; }
    void Abbrechen() { abortFlag = 1; }

    // The leaf where the ray starts or enters the root box, or nullptr; moves the ray's start.
    TOctreeKnoten* ErsteZelle(TOctreeKnoten* wurzel, TStrahl& strahl) const;
    // The next leaf along the ray, or nullptr when it leaves the root box; moves the start.
    TOctreeKnoten* NaechsteZelle(TOctreeKnoten* zelle, TStrahl& strahl) const;
    // The leaf below the cell that holds the point, or nullptr.
    TOctreeKnoten* FindeZelle(TOctreeKnoten* zelle, const TVektor& p) const;

    // The same walk over the compact stores: leaf indices, kOctreeKein at the end.
    uint32_t ErstesBlatt(TStrahl& strahl) const;
    uint32_t NaechstesBlatt(uint32_t blatt, TStrahl& strahl) const;
    // The leaf the descent from the root finds for the point, or kOctreeKein.
    uint32_t FindeBlatt(const double p[3]) const;
    // The same from a cell (inner index or leaf with kOctreeBlatt) whose region holds the point.
    uint32_t FindeBlatt(uint32_t von, const double p[3]) const;
    const TOctreeBlatt& Blatt(uint32_t blatt) const { return blaetter_[blatt]; }
    static void Vorbereiten(const TStrahl& strahl, TOctreeStrahl& vorbereitet);

    // The nearest hit of the ray among the leaf's triangles whose hit point lies in the leaf's
    // box widened by 1e-5: the entry, its ray parameter and point, or nullptr. The same hit as
    // testing the leaf's list in order, the first of equal distances winning.
    const TOctreeEintrag* Treffer(const TOctreeKnoten& zelle, const TStrahl& strahl, double& t,
                                  TVektor& punkt) const;
    // For shadow rays: 2 when the leaf has such a hit nearer than grenze, 1 when it has hits
    // but none nearer, 0 when it has none.
    int16_t Blockiert(const TOctreeKnoten& zelle, const TStrahl& strahl, double grenze) const;
    // Both for a leaf of the compact store and a ray prepared by Vorbereiten; strecke, when
    // given, is a part of the ray that holds every point of it inside the leaf's box.
    const TOctreeEintrag* Treffer(const TOctreeBlatt& blatt, const TStrahl& strahl,
                                  const TOctreeStrahl& vorbereitet, double& t, TVektor& punkt,
                                  const double strecke[2] = nullptr) const;
    int16_t Blockiert(const TOctreeBlatt& blatt, const TStrahl& strahl,
                      const TOctreeStrahl& vorbereitet, double grenze,
                      const double strecke[2] = nullptr,
                      const TOctreeEintrag** werfer = nullptr) const;

    // The nearest hit along the ray: the hit of the first leaf with one, the leaves taken in
    // the order in which the ray passes them; nullptr when there is none.
    const TOctreeEintrag* NaechsterTreffer(const TStrahl& strahl, double& t, TVektor& punkt) const;
    // For shadow rays: whether the first leaf along the ray with a hit has one nearer than
    // abstand. werfer, when given, holds the entry that blocked the last ray to the same light
    // or nullptr; it is tested first (a hit of it nearer than the light lies in a leaf the walk
    // passes, so the walk would find that leaf or an earlier one with a nearer hit) and gets
    // the entry that blocked this ray.
    bool Beschattet(const TStrahl& strahl, double abstand,
                    const TOctreeEintrag** werfer = nullptr) const;
    // The leaves with triangles the ray passes, in order, as the two above take them.
    std::vector<uint32_t> BlaetterLaengs(const TStrahl& strahl) const;

    TOctreeKnoten* Wurzel() const { return root; }
    // The triangle numbers of a leaf, in the order in which they were found.
    const uint32_t* Eintraege(const TOctreeKnoten& zelle) const {
        return indizes_.data() + zelle.erster;
    }
    const TOctreeEintrag& Eintrag(uint32_t nummer) const { return eintraege_[nummer]; }
    // The mesh of an entry's triangle and its body.
    TNetz* Netz(const TOctreeEintrag& e) const { return netze_[e.netz].first; }
    TKoerper* Koerper(const TOctreeEintrag& e) const { return netze_[e.netz].second; }
    // The leaves' hierarchies: their nodes and their triangles.
    const TSpeicher<TBlattBvhKnoten>& HierarchieKnoten() const { return bvhKnoten_; }
    const TSpeicher<TBlattBvhDreieck>& HierarchieDreiecke() const { return bvhDreiecke_; }
    double KleinsteZelle() const { return smallestCell; }
    int32_t AnzahlZellen() const { return zellen_; }
    // The maximum depth the last build used: MaxOctDepth, or less when the tree had to fit.
    int16_t Tiefe() const { return tiefe_; }
    int16_t IstAbgebrochen() const { return abortFlag; }

    // Overlap of a triangle with a box (xmin, xmax, ymin, ymax, zmin, zmax), bounds included.
    static int16_t DreieckImQuader(const TNetzDreieck& dreieck, const double box[6]);
    // Segment O + t D (0 <= t <= 1) against the triangle (modus 3) or parallelogram (modus 4)
    // spanned from p0 by e1 and e2, all within 1e-5.
    static int16_t StreckeSchneidet(const TVektor& o, const TVektor& d, const TVektor& p0,
                                    const TVektor& e1, const TVektor& e2, int16_t modus);

    TSzene* scene;
    const TRenderOptionen* options;
    TOctreeKnoten* root = nullptr;
    double smallestCell = 0.0;
    int16_t pumpMessages;
    int16_t abortFlag = 0;

    // The box of a triangle's corners, and a triangle that may overlap a cell (the build's own).
    struct Huelle;
    struct Kandidat;
    // A triangle of a leaf hierarchy being built.
    struct TBvhDreieck;

private:
    // Builds the cells below the root's box (not widened) over the root's list (places of
    // the candidates in alle, in the scene's order) and fills the index store with the
    // leaves' lists of places; the root.
    TOctreeKnoten* Unterteile(const double wurzelBox[6], const TSpeicher<uint32_t>& liste,
                              const Kandidat* alle);
    // A cell's box for the overlap test, with its bounds as the floats the candidates'
    // boxes are compared with.
    struct TZelle {
        TZelle() = default;
        explicit TZelle(const double b[6]);
        double box[6];
        float grenze[6];
    };
    static int16_t InZelle(const Kandidat& k, const TZelle& z);
    static TOctreeEintrag NeuerEintrag(TNetzDreieck* d, uint32_t netz);

    // Numbers the places (below rang.size()) in the order the list first holds them, the
    // others after them in their order: rang[place] its number; the list's places replaced
    // by their numbers.
    static void Nummeriere(TSpeicher<uint32_t>& liste, TSpeicher<uint32_t>& rang);
    // The hierarchies of the large leaves, over the candidates by their numbers.
    void BaueHierarchien(const Kandidat* kandidaten);
    // zelle6: the cell's box, not widened.
    uint32_t Verflache(TOctreeKnoten* zelle, uint32_t eltern, const TOctreeBereich& bereich,
                       int16_t tiefe, const double zelle6[6]);
    // The leaf below cell k where the ray enters it at p: along achse (-1 for none) on the side
    // the ray comes from, on a centre plane on the side it moves to.
    uint32_t Absteigen(uint32_t k, const double p[3], const TOctreeStrahl& r, int achse) const;
    void VerbindeNachbarn();
    const TOctreeBereich& Bereich(uint32_t knoten) const {
        return (knoten & kOctreeBlatt) ? blattBereich_[knoten & ~kOctreeBlatt]
                                       : innenBereich_[knoten];
    }
    struct Spanne;
    // The hierarchy over the anzahl triangles from dreiecke on, whose slots go to plaetze from
    // anfang on; seiten is room for anzahl triangles; tiefe is the node's depth, bekannt what
    // the triangles span when the caller knows it. Its nodes go to ziel, numbered from ziel's
    // start.
    uint32_t BaueHierarchie(TBvhDreieck* dreiecke, TBvhDreieck* seiten, TBlattBvhDreieck* plaetze,
                            uint32_t anfang, uint32_t anzahl, int tiefe,
                            TSpeicher<TBlattBvhKnoten>& ziel, const Spanne* bekannt);
    // Calls besuche(leaf, t0, t1) for the leaves with triangles along the ray in order, with
    // the part of the ray inside the leaf's cell, until it returns true; true then.
    template <typename F> bool Durchlaufe(const TOctreeStrahl& r, F&& besuche) const;
    // How far along the ray the widened box of a leaf can reach beyond its cell.
    double Spielraum(const TOctreeStrahl& r) const;
    template <bool kSchatten>
    void DurchlaufeHierarchie(const TOctreeBlatt& zelle, const TStrahl& strahl,
                              struct TBlattSuche& suche) const;

    TSpeicher<TOctreeEintrag> eintraege_;             // one per triangle of the scene
    std::vector<std::pair<TNetz*, TKoerper*>> netze_; // the scene's meshes with their bodies
    TSpeicher<TBlattBvhKnoten> bvhKnoten_;
    TSpeicher<TBlattBvhDreieck> bvhDreiecke_;
    // Rounding allowance of the hierarchies' boxes: absolute, and the scene's coordinate scale.
    double randAbsolut_ = 0.0;
    double randSkala_ = 0.0;
    TSpeicher<uint32_t> indizes_; // the leaves' lists
    std::vector<TOctreeInnen> innen_;
    std::vector<TOctreeBlatt> blaetter_;
    std::vector<TOctreeBereich> innenBereich_, blattBereich_;
    std::vector<int16_t> blattTiefe_;
    // Per leaf and face (xmin, xmax, ymin, ...): the cell beyond the face at the leaf's depth
    // or the leaf there above it, kOctreeKein outside the root.
    std::vector<uint32_t> nachbarn_;
    std::vector<TOctreeKnoten*> blattKnoten_; // the cell of each leaf
    std::vector<TOctreeZug> zuege_;           // per leaf
    uint32_t wurzel_ = kOctreeKein;
    int32_t zellen_ = 0;
    int16_t tiefe_ = 0;
    int16_t faeden_ = 1;
    bool ueberlauf_ = false;
};

// The program-wide message counter of the octree build.
extern int32_t octreeNachrichtenZaehler;
