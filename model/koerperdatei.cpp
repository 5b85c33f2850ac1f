// The body record of mesh bodies and the ".krp" body file.

#include <cstring>
#include <vector>

#include "model/binaerdatei.h"
#include "model/netzkoerper.h"
#include "model/schnelltabelle.h"
#include "platform/kernel/save_file.h"

namespace {

// Appends p in constant time. ende must be the last node of the list, or null for an empty one, in
// which case p also becomes kopf. Reading appends this way to keep the file order, so that a body
// written again gives the same bytes.
void HaengeAn(TNetzPunkt*& kopf, TNetzPunkt*& ende, TNetzPunkt* p) {
    p->vorgaenger = ende;
    p->nachfolger = nullptr;
    if (ende)
        ende->nachfolger = p;
    else
        kopf = p;
    ende = p;
}

void HaengeAn(TNetzDreieck*& kopf, TNetzDreieck*& ende, TNetzDreieck* d) {
    d->vorgaenger = ende;
    d->nachfolger = nullptr;
    if (ende)
        ende->nachfolger = d;
    else
        kopf = d;
    ende = d;
}

} // namespace

// Splits a mesh into pieces of at most grenze points and grenze triangles, with triangles kept in
// order and corners numbered from 1 within their piece. grenze must be at least 3, because a new
// piece takes its first triangle without another check. Returns false, with stuecke empty, when a
// corner is missing from the point list.
bool ZerlegeNetz(const TNetz& netz, std::vector<TNetzStueck>& stuecke, int32_t grenze) {
    stuecke.clear();
    // Points in list order, numbered from 0.
    std::vector<const TNetzPunkt*> punkte;
    schnell::Tabelle<const TNetzPunkt*> index;
    for (const TNetzPunkt* q = netz.punkte; q; q = q->Naechster()) {
        int32_t& i = index.Hole(q, -1);
        if (i < 0) {
            i = static_cast<int32_t>(punkte.size());
            punkte.push_back(q);
        }
    }
    std::vector<std::array<int32_t, 3>> dreiecke;
    for (const TNetzDreieck* d = netz.dreiecke; d; d = d->Naechster()) {
        std::array<int32_t, 3> e{};
        for (int k = 0; k < 3; ++k) {
            const int32_t* i = index.Finde(k == 0 ? d->eckeA : k == 1 ? d->eckeB : d->eckeC);
            if (!i) return false;
            e[k] = *i;
        }
        dreiecke.push_back(e);
    }

    const auto p = static_cast<int32_t>(punkte.size());
    const auto t = static_cast<int32_t>(dreiecke.size());
    // An empty mesh also ends here and gives one piece with no points and no triangles, so it
    // still gets a record.
    if (p <= grenze && t <= grenze) {
        TNetzStueck& s = stuecke.emplace_back();
        s.punkte = std::move(punkte);
        s.ecken.reserve(dreiecke.size());
        for (const auto& e : dreiecke)
            s.ecken.push_back({e[0] + 1, e[1] + 1, e[2] + 1});
        return true;
    }

    // Fill one record after the other; a triangle whose new corners do not fit starts the next.
    std::vector<int32_t> stueckVon(punkte.size(), -1), nummer(punkte.size(), 0);
    auto neuesStueck = [&] { stuecke.emplace_back(); };
    // Gives the number of point i in the current piece and adds the point on first use. nummer[i]
    // counts only while stueckVon[i] is the current piece, so a point shared by two pieces is
    // stored in both, with its own number in each.
    auto nimm = [&](int32_t i) {
        TNetzStueck& s = stuecke.back();
        const auto n = static_cast<int32_t>(stuecke.size()) - 1;
        if (stueckVon[i] != n) {
            stueckVon[i] = n;
            s.punkte.push_back(punkte[i]);
            nummer[i] = static_cast<int32_t>(s.punkte.size());
        }
        return nummer[i];
    };
    neuesStueck();
    for (const auto& e : dreiecke) {
        const auto n = static_cast<int32_t>(stuecke.size()) - 1;
        int32_t neu = 0;
        // Counts distinct corners the current piece lacks. A triangle with corners 7, 7, 9 needs
        // at most two new points, not three.
        for (int k = 0; k < 3; ++k)
            if (stueckVon[e[k]] != n && (k == 0 || e[k] != e[0]) && (k < 2 || e[k] != e[1])) ++neu;
        const TNetzStueck& s = stuecke.back();
        // With a limit of 7, an open fan takes 3 points for its first triangle and 1 for each
        // further one, so five triangles fill the piece and the sixth opens the next. s must not
        // be used after neuesStueck, since the vector may move its elements.
        if (static_cast<int32_t>(s.ecken.size()) + 1 > grenze ||
            static_cast<int32_t>(s.punkte.size()) + neu > grenze)
            neuesStueck();
        std::array<int32_t, 3> lokal{};
        for (int k = 0; k < 3; ++k)
            lokal[k] = nimm(e[k]);
        stuecke.back().ecken.push_back(lokal);
    }
    // Points that no triangle uses are kept too.
    std::vector<bool> benutzt(punkte.size(), false);
    for (const auto& e : dreiecke)
        for (int32_t i : e)
            benutzt[i] = true;
    // Unused points fill up the last piece first, then open pieces without triangles.
    for (int32_t i = 0; i < p; ++i) {
        if (benutzt[i]) continue;
        if (static_cast<int32_t>(stuecke.back().punkte.size()) >= grenze) neuesStueck();
        nimm(i);
    }
    return true;
}

// Writes the base record, the mesh count, then per piece the points, corner numbers and material.
// A failure leaves the bytes written so far in the stream.
int16_t TNetzKoerper::Write(FILE* datei) {
    if (!datei || !TKoerper::Write(datei)) return 0;

    // Every mesh as one or more records, all counted before the first is written.
    std::vector<std::vector<TNetzStueck>> netzStuecke;
    size_t m = 0;
    for (TNetz* n = netze; n; n = n->Naechstes()) {
        if (!ZerlegeNetz(*n, netzStuecke.emplace_back())) return 0;
        m += netzStuecke.back().size();
    }
    // Checked before the cast, which would otherwise cut a larger count to 16 bits.
    if (m > static_cast<size_t>(kMaxNetzAnzahl) || !SchreibeWort(datei, static_cast<int16_t>(m)))
        return 0;

    size_t k = 0;
    for (TNetz* n = netze; n; n = n->Naechstes(), ++k) {
        for (const TNetzStueck& s : netzStuecke[k]) {
            if (!SchreibeWort(datei, static_cast<int16_t>(s.punkte.size()))) return 0;
            for (const TNetzPunkt* q : s.punkte)
                if (!SchreibeVektor(datei, q->position)) return 0;
            if (!SchreibeWort(datei, static_cast<int16_t>(s.ecken.size()))) return 0;
            for (const auto& e : s.ecken)
                for (int32_t nr : e)
                    if (!SchreibeWort(datei, static_cast<int16_t>(nr))) return 0;
            // Each piece repeats the material, because on reading it becomes a mesh of its own.
            if (!n->material || !SchreibeMaterial(datei, *n->material)) return 0;
        }
    }
    return 1;
}

int16_t TNetzKoerper::LeseNetzteil(FILE* datei, bool alt) {
    int16_t m = 0;
    if (!LeseWort(datei, m) || m < 0) return 0;

    for (int32_t k = 0; k < m; ++k) {
        auto* netz = new TNetz();
        // The mesh joins the body before it is filled, and points and triangles join the mesh as
        // they are made, so an early return leaves the part read so far in the body.
        AddNetz(netz);

        int16_t p = 0;
        if (!LeseWort(datei, p) || p < 0) return 0;
        std::vector<TNetzPunkt*> punkte;
        punkte.reserve(static_cast<size_t>(p));
        TNetzPunkt* punktEnde = nullptr;
        for (int32_t i = 0; i < p; ++i) {
            auto* q = new TNetzPunkt();
            HaengeAn(netz->punkte, punktEnde, q);
            punkte.push_back(q);
            if (!LeseVektor(datei, q->position)) return 0;
        }

        int16_t t = 0;
        if (!LeseWort(datei, t) || t < 0) return 0;
        TNetzDreieck* dreieckEnde = nullptr;
        for (int32_t i = 0; i < t; ++i) {
            int16_t nr[3];
            for (int16_t& x : nr)
                if (!LeseWort(datei, x)) return 0;
            // Corner numbers run from 1 to the point count.
            for (int16_t x : nr)
                if (x < 1 || x > p) return 0;
            HaengeAn(netz->dreiecke, dreieckEnde,
                     new TNetzDreieck(punkte[nr[0] - 1], punkte[nr[1] - 1], punkte[nr[2] - 1]));
        }

        if (!(alt ? LeseMaterialAlt(datei, *netz->material) : LeseMaterial(datei, *netz->material)))
            return 0;
    }
    return 1;
}

void TNetzKoerper::ReadDaten(FILE* datei, int16_t& ok) {
    ok = datei ? LeseNetzteil(datei, false) : 0;
    if (ok) {
        SetAlleGeaendert();
        flag = 1;
    }
}

// Reads the older record: kind and name without a frame, then meshes with the older material
// layout. typ is set here because the base class takes it from the file.
int16_t TNetzKoerper::Read(FILE* datei) {
    if (!TKoerper::Read(datei)) return 0;
    typ = kTypNetzKoerper;
    if (!LeseNetzteil(datei, true)) return 0;
    flag = 1;
    SetAlleGeaendert();
    return 1;
}

int16_t TNetzKoerper::SchreibeKoerperDatei(FILE* datei) {
    if (!datei || std::fwrite(kKrpMagic, 1, 8, datei) != 8) return 0;
    return Write(datei);
}

int16_t TNetzKoerper::SchreibeKoerperDatei(const char* pfad) {
    return SaveFileReplacing(pfad,
                             [this](FILE* datei) { return SchreibeKoerperDatei(datei) != 0; });
}

int16_t TNetzKoerper::LeseKoerperDatei(FILE* datei) {
    char magic[8];
    if (!datei || std::fread(magic, 1, 8, datei) != 8 || std::memcmp(magic, kKrpMagic, 8) != 0)
        return 0;

    // Read into a body of its own so that a damaged file changes nothing here.
    int16_t ok = 0;
    TNetzKoerper neu(datei, ok);
    if (!ok) return 0;

    LoescheNetze();
    netze = neu.netze;
    // Without this the destructor of neu would free the meshes that now belong to this body.
    neu.netze = nullptr;
    std::memcpy(name, neu.name, sizeof(name));
    pivot.Uebernimm(neu.pivot);
    flag = 1;
    SetAlleGeaendert();
    return 1;
}

int16_t TNetzKoerper::LeseKoerperDatei(const char* pfad) {
    FILE* datei = pfad ? std::fopen(pfad, "rb") : nullptr;
    if (!datei) return 0;
    int16_t ok = LeseKoerperDatei(datei);
    std::fclose(datei);
    return ok;
}
