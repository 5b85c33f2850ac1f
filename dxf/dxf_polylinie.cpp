// The POLYLINE entity with its VERTEX entities and SEQEND: polyface meshes, polygon meshes
// (M x N grids) and closed plain polylines with a thickness (walls).
#include <algorithm>
#include <cmath>

#include "dxf/dxf_bloecke.h"
#include "dxf/dxf_import.h"
#include "model/netz.h"

namespace {

// The groups of one VERTEX; its flags decide whether it is a mesh point, a face made of indices, a
// grid node or an outline corner.
struct TEcke {
    TVektor position;
    long flags = 0;
    long index[4] = {0, 0, 0, 0}; // groups 71 to 74; 0 = absent
};

// Appends at the tail, so the points keep file order. letzter must be null for an empty mesh and
// is moved on to p.
void HaengeAn(TNetz& netz, TNetzPunkt*& letzter, TNetzPunkt* p) {
    p->vorgaenger = letzter;
    if (letzter)
        letzter->nachfolger = p;
    else
        netz.punkte = p;
    letzter = p;
}

} // namespace

// Reads the header up to the next code 0, then the VERTEX records and SEQEND, and builds one of
// three shapes from them. Returns 0 when reading fails or fehler is set; on success the next
// entity's code 0 pair is already read.
int16_t TDxfImport::ReadPolylineEntity(TDxfBlock* block) {
    std::string layer;
    bool hatLayer = false, hatFlags = false, hatZ = false;
    long flags = 0, m = 0, n = 0;
    double dicke = 0.0, hoehe = 0.0, z = 0.0;
    TVektor extrusion(0, 0, 1);
    bool extrusionGegeben = false;
    for (;;) {
        if (!LesePaar()) return 0;
        if (code_ == 0) break;
        switch (code_) {
        case 8:
            layer = wert_;
            hatLayer = true;
            break;
        case 30:
            z = Zahl();
            hatZ = true;
            break;
        case 38:
            // Serves as the plane of a plain polyline without group 30, and otherwise lifts a
            // finished mesh. Wall points already contain their plane and are not lifted again.
            hoehe = Zahl();
            break;
        case 39:
            dicke = Zahl();
            break;
        case 70:
            flags = Ganzzahl();
            hatFlags = true;
            break;
        case 71:
            m = Ganzzahl();
            break;
        case 72:
            n = Ganzzahl();
            break;
        case 210:
            extrusion.a = Zahl(), extrusionGegeben = true;
            break;
        case 220:
            extrusion.b = Zahl(), extrusionGegeben = true;
            break;
        case 230:
            extrusion.c = Zahl(), extrusionGegeben = true;
            break;
        default:
            break;
        }
    }
    // Bit 64 outranks bit 16, and only without both does bit 1 mean a closed outline: flags 65 is
    // a polyface, flags 1 a closed wall.
    const bool polyface = flags & 64;
    const bool gitter = !polyface && (flags & 16);
    const bool geschlossenN = gitter && (flags & 32);
    const bool geschlossenM = gitter && !geschlossenN && (flags & 1);
    const bool geschlossen = !polyface && !gitter && (flags & 1);
    // An open plain polyline adds nothing; its vertices are passed over by the dispatcher.
    if (hatFlags && !polyface && !gitter && !geschlossen) return 1;
    // A plain (2D) polyline lies in its object system at the height of its own point.
    const double ebene = hatZ ? z : hoehe;

    // Everything is built in this scratch mesh and handed over at the very end, so an early return
    // 0 leaves the layer's mesh untouched.
    TNetz schmier;
    TNetzPunkt* letzter = nullptr;
    std::vector<TNetzPunkt*> punkte; // polyface points by position
    std::vector<TVektor> raster, wand;
    std::vector<TNetzDreieck*> flaechen;
    // Faces not yet linked into the scratch mesh die with the reader.
    struct TAufraeumen {
        // Refers to flaechen, which is declared earlier and therefore outlives this guard.
        std::vector<TNetzDreieck*>& liste;
        ~TAufraeumen() {
            for (TNetzDreieck* d : liste)
                delete d;
        }
    } aufraeumen{flaechen};
    while (Ist("VERTEX")) {
        TEcke v;
        for (;;) {
            if (!LesePaar()) return 0;
            if (code_ == 0) break;
            if (code_ == 10)
                v.position.a = Zahl();
            else if (code_ == 20)
                v.position.b = Zahl();
            else if (code_ == 30)
                v.position.c = Zahl();
            else if (code_ == 70)
                v.flags = Ganzzahl();
            else if (code_ >= 71 && code_ <= 74)
                v.index[code_ - 71] = Ganzzahl();
        }
        const bool b64 = v.flags & 64, b128 = v.flags & 128;
        // Both bits (192) make a polyface point, 128 alone a face, 64 alone a grid node, and
        // neither an outline corner.
        if (b64 && b128) {
            if (!Verbrauche(1)) return 0;
            auto* p = new TNetzPunkt(v.position);
            HaengeAn(schmier, letzter, p);
            punkte.push_back(p);
        } else if (b128) {
            // Negative indices mark invisible edges; 0 marks an absent corner.
            long ecken[4];
            // Packs the present corners together: indices 1, -2, 0, 3 become 1, 2, 3 with anzahl
            // 3.
            int anzahl = 0;
            for (long i : v.index)
                if (i != 0) ecken[anzahl++] = i < 0 ? -i : i;
            auto flaeche = [&](long a, long b, long c) {
                // Indices count from 1 and reach only points read so far; a face naming a later
                // point is dropped.
                const long p = static_cast<long>(punkte.size());
                if (a > p || b > p || c > p || !Verbrauche(1)) return;
                flaechen.push_back(new TNetzDreieck(punkte[a - 1], punkte[b - 1], punkte[c - 1]));
            };
            if (anzahl >= 3) flaeche(ecken[0], ecken[1], ecken[2]);
            // A four-cornered face is split along its first and third corners: 1, 2, 3, 4 gives
            // (1, 2, 3) and (1, 3, 4).
            if (anzahl == 4) flaeche(ecken[0], ecken[2], ecken[3]);
        } else if (b64) {
            if (gitter) raster.push_back(v.position);
        } else if (dicke != 0.0) {
            TVektor unten = v.position;
            // The vertex's own z is added to the plane: z 1 on a plane at 5 lies at 6.
            unten.c += ebene;
            wand.push_back(unten);
        }
        // A refusal inside flaeche leaves only the lambda, so fehler has to be checked here to end
        // the loop.
        if (fehler) break;
    }
    // Faces go behind the points, in the order they were read.
    for (auto it = flaechen.rbegin(); it != flaechen.rend(); ++it)
        VorneEinfuegen(schmier.dreiecke, *it);
    // The mesh holds the faces now; a list left filled would make aufraeumen delete them a second
    // time.
    flaechen.clear();
    if (fehler) return 0;
    // A missing SEQEND is tolerated: the entity found instead stays current for the caller.
    if (Ist("SEQEND") && !BisCodeNull()) return 0;

    if (gitter && !raster.empty() && m >= 2 && n >= 2) {
        // Only quadrilaterals whose four vertices exist are built.
        const int64_t anzahl = static_cast<int64_t>(raster.size());
        // Rounds up so that a partly filled last row counts: m 4, n 3 and 8 vertices give 3 rows.
        // The last has two nodes, so three quadrilaterals are built and the one needing the ninth
        // vertex is skipped.
        const int64_t zeilen = std::min<int64_t>(m, (anzahl + n - 1) / n);
        auto p = [&](int64_t i, int64_t j) -> const TVektor* {
            // Vertices come row by row, with j running fastest.
            const int64_t k = i * n + j;
            return k < anzahl ? &raster[k] : nullptr;
        };
        auto viereck = [&](const TVektor* a, const TVektor* b, const TVektor* c, const TVektor* d) {
            if (a && b && c && d) Viereck(&schmier, *a, *b, *c, *d, 0);
        };
        for (int64_t i = 0; i + 1 < zeilen && !fehler; ++i) {
            for (int64_t j = 0; j + 1 < n && !fehler; ++j)
                viereck(p(i, j), p(i, j + 1), p(i + 1, j + 1), p(i + 1, j));
            // Joins the last column back to the first between each pair of neighbouring rows.
            if (geschlossenN) viereck(p(i, n - 1), p(i, 0), p(i + 1, 0), p(i + 1, n - 1));
        }
        // With fewer rows than m the true last row is absent, and the grid stays open in this
        // direction.
        if (geschlossenM && zeilen == m)
            for (int64_t j = 0; j + 1 < n && !fehler; ++j)
                viereck(p(m - 1, j), p(m - 1, j + 1), p(0, j + 1), p(0, j));
    } else if (!wand.empty()) {
        const TVektor t(0, 0, dicke);
        for (std::size_t i = 0; i + 1 < wand.size() && !fehler; ++i)
            Viereck(&schmier, wand[i], wand[i + 1], wand[i + 1] + t, wand[i] + t, 0);
        // Adds the side from the last point back to the first: three points give three sides, six
        // triangles. A header without group 70 gets here with geschlossen false and keeps its wall
        // open.
        if (geschlossen && !fehler)
            Viereck(&schmier, wand.back(), wand.front(), wand.front() + t, wand.back() + t, 0);
        // Applied after the sides are built, so that the thickness direction is turned along with
        // the outline.
        if (extrusionGegeben) ApplyOcs(&schmier, extrusion);
    }
    // Meshes are world coordinates; an elevation raises them along z.
    if (wand.empty() && hoehe != 0.0)
        for (TNetzPunkt* q = schmier.punkte; q; q = q->Naechster())
            q->position.c += hoehe;
    if (fehler) return 0;
    Uebertrage(&schmier, ZielNetz(block, layer, hatLayer));
    return 1;
}
