// The body record of mesh bodies and the ".krp" body file.

#include <cstring>
#include <vector>

#include "model/binaerdatei.h"
#include "model/netzkoerper.h"
#include "model/schnelltabelle.h"
#include "platform/kernel/save_file.h"

namespace {

constexpr int32_t kMaxAnzahl = 32767;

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

int16_t TNetzKoerper::Write(FILE* datei) {
    if (!datei || !TKoerper::Write(datei)) return 0;
    int32_t m = AnzahlNetze();
    if (m > kMaxAnzahl || !SchreibeWort(datei, static_cast<int16_t>(m))) return 0;

    for (TNetz* n = netze; n; n = n->Naechstes()) {
        // Points in list order, numbered from 1.
        schnell::Tabelle<const TNetzPunkt*> nummer;
        int32_t p = 0;
        for (TNetzPunkt* q = n->punkte; q; q = q->Naechster())
            nummer.Hole(q, ++p);
        if (p > kMaxAnzahl || !SchreibeWort(datei, static_cast<int16_t>(p))) return 0;
        for (TNetzPunkt* q = n->punkte; q; q = q->Naechster())
            if (!SchreibeVektor(datei, q->position)) return 0;

        int32_t t = n->AnzahlDreiecke();
        if (t > kMaxAnzahl || !SchreibeWort(datei, static_cast<int16_t>(t))) return 0;
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
            for (const TNetzPunkt* e : {d->eckeA, d->eckeB, d->eckeC}) {
                const int32_t* nr = nummer.Finde(e);
                // A corner outside the mesh's points has no number.
                if (!nr || !SchreibeWort(datei, static_cast<int16_t>(*nr))) return 0;
            }
        }
        if (!n->material || !SchreibeMaterial(datei, *n->material)) return 0;
    }
    return 1;
}

int16_t TNetzKoerper::LeseNetzteil(FILE* datei, bool alt) {
    int16_t m = 0;
    if (!LeseWort(datei, m) || m < 0) return 0;

    for (int32_t k = 0; k < m; ++k) {
        auto* netz = new TNetz();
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
