/*
 * Writes a scene as a text drawing: header, tables, an empty block section, then the entities.
 * Export checks the scene and hands SchreibeZeichnung to SaveFileReplacing as the callback that
 * fills the file. SchreibeZeichnung works out the layer names once into layer_, and WriteTables
 * and WriteEntities both rely on it, so it must be filled before either runs. Output goes through
 * the two Paar overloads to datei_, which is set only while a drawing is being written. The
 * extents and layer name functions need no exporter object.
 */
#include "dxf/dxf_export.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "dialogs/warte_cursor.h"
#include "dxf/dxf_meldung.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/save_file.h"

namespace {

// Start value of the extents search: min begins at the positive and max at the negative value, so
// the first body's box replaces both.
constexpr double kExtentStart = static_cast<double>(3.37e38f);
constexpr std::size_t kLayerLaenge = 30;

// Layer names hold letters, digits, "$", "-" and "_"; the letters include those of the Windows
// character set (ä, ö, ü, ß, é, ...).
bool GueltigesZeichen(unsigned char z) {
    // From 0xC0 upwards the set holds letters except for 0xD7 (times) and 0xF7 (division). The
    // letters below that, such as 0x8A and 0x9F, lie among punctuation and are listed singly.
    return (z >= 'A' && z <= 'Z') || (z >= 'a' && z <= 'z') || (z >= '0' && z <= '9') || z == '$' ||
           z == '-' || z == '_' || (z >= 0xC0 && z != 0xD7 && z != 0xF7) || z == 0x8A ||
           z == 0x8C || z == 0x8E || z == 0x9A || z == 0x9C || z == 0x9E || z == 0x9F;
}

// Layer names compare without regard to case, in the Windows character set.
std::string Grossbuchstaben(std::string s) {
    for (char& z : s) {
        const auto c = static_cast<unsigned char>(z);
        // Small letters lie 0x20 above their capitals, so 0xE4 (ä) becomes 0xC4 (Ä). 0xF7 is left
        // out because it is the division sign and would turn into the times sign. ß (0xDF) has no
        // capital in the set and stays.
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            z = static_cast<char>(c - 0x20);
        else if (c == 0x9A || c == 0x9C || c == 0x9E)
            z = static_cast<char>(c - 0x10);
        else if (c == 0xFF)
            z = static_cast<char>(0x9F);
    }
    return s;
}

} // namespace

// An empty list leaves min above max, so a caller that computes with the result must check for
// bodies first, as PostProcess in the import does.
void KoerperExtents(const std::vector<TKoerper*>& koerper, TVektor& min, TVektor& max) {
    min = TVektor(kExtentStart, kExtentStart, kExtentStart);
    max = TVektor(-kExtentStart, -kExtentStart, -kExtentStart);
    for (TKoerper* k : koerper) {
        TVektor kmin, kmax;
        k->GetGrenzen(kmin, kmax);
        if (kmin.a < min.a) min.a = kmin.a;
        if (kmin.b < min.b) min.b = kmin.b;
        if (kmin.c < min.c) min.c = kmin.c;
        if (kmax.a > max.a) max.a = kmax.a;
        if (kmax.b > max.b) max.b = kmax.b;
        if (kmax.c > max.c) max.c = kmax.c;
    }
}

void SceneExtents(TSzene* szene, TVektor& min, TVektor& max) {
    std::vector<TKoerper*> koerper;
    if (szene)
        for (TKoerper* k = szene->koerper; k; k = k->Naechster())
            koerper.push_back(k);
    KoerperExtents(koerper, min, max);
}

std::string DxfLayerName(const char* koerperName) {
    // The drawing's names are in the Windows character set: one byte per character.
    std::string aus = Utf8ToWindows(koerperName ? koerperName : "");
    // The cut comes after the conversion, where one byte is one character, so it cannot split an
    // umlaut.
    if (aus.size() > kLayerLaenge) aus.resize(kLayerLaenge);
    for (char& z : aus)
        if (!GueltigesZeichen(static_cast<unsigned char>(z))) z = '_';
    if (aus.empty()) aus = "Koerper";
    return aus;
}

std::vector<std::string> DxfLayerNamen(TSzene* szene) {
    std::vector<std::string> namen;
    // Starting with "0" as taken makes a body named "0" come out as "0_2".
    std::unordered_set<std::string> vergeben = {"0"};
    for (TKoerper* k = szene ? szene->koerper : nullptr; k; k = k->Naechster()) {
        std::string basis = DxfLayerName(k->name);
        std::string name = basis;
        // Each try starts again from basis, so suffixes do not pile up: after "_2" comes "_3", not
        // "_2_3". The base gives way to the suffix; a base of 30 characters keeps 28 and gains
        // "_2".
        for (int n = 2; vergeben.count(Grossbuchstaben(name)); ++n) {
            std::string anhang = "_" + std::to_string(n);
            name = basis.substr(0, kLayerLaenge - anhang.size()) + anhang;
        }
        vergeben.insert(Grossbuchstaben(name));
        // One name is added per body, of whatever kind, because WriteEntities finds a body's name
        // by its position in the list.
        namen.push_back(name);
    }
    return namen;
}

std::string DxfZahl(double wert) {
    // Room for the largest double in fixed notation: 309 digits, a sign, the point and 6 decimals
    // make 317 characters.
    char puffer[400];
    // Adding 0.0 turns a negated zero into a plain one.
    auto [ende, fehler] =
        std::to_chars(puffer, puffer + sizeof puffer, wert + 0.0, std::chars_format::fixed, 6);
    std::string text = fehler == std::errc() ? std::string(puffer, ende) : "0.000000";
    // Pads to 12 characters, so 1 gives four blanks and "1.000000". Longer numbers are not cut.
    if (text.size() < 12) text.insert(0, 12 - text.size(), ' ');
    return text;
}

// ---- TDxfExport ------------------------------------------------------------------------------

int TDxfExport::Export(TWindowsObject* eltern, TSzene* s, const char* pfad) {
    szene = s;
    achsenTausch = 1;
    if (!szene) {
        dxfMeldung(eltern, TXT_DXF_EXPORTIEREN, TXT_DXF_SZENE_LEER);
        return 0;
    }
    WarteCursorEin();
    // A zero from SchreibeZeichnung makes the callback return false, which is how a failed write
    // keeps the old target in place.
    const int ok =
        SaveFileReplacing(pfad, [this](FILE* datei) { return SchreibeZeichnung(datei) != 0; });
    WarteCursorAus();
    if (!ok) dxfMeldung(eltern, TXT_DXF_EXPORTIEREN, TXT_DXF_SCHREIBFEHLER);
    return ok;
}

int TDxfExport::SchreibeZeichnung(FILE* datei) {
    datei_ = datei;
    // The field is public and starts at 0, so a caller who comes here without Export still gets
    // swapped axes.
    if (!achsenTausch) achsenTausch = 1;
    layer_ = DxfLayerNamen(szene);
    WriteHeader();
    WriteTables();
    WriteBlocks();
    WriteEntities();
    // The stream keeps its error flag once set, so one test here covers the preceding fprintf
    // calls.
    int ok = !std::ferror(datei_);
    datei_ = nullptr;
    return ok;
}

void TDxfExport::Paar(int code, const char* wert) {
    std::fprintf(datei_, "%d\r\n%s\r\n", code, wert);
}

// Literals passed here carry an L: a plain 0 would fit this overload and the const char* one
// equally well and not compile.
void TDxfExport::Paar(int code, long wert) {
    std::fprintf(datei_, "%d\r\n%ld\r\n", code, wert);
}

void TDxfExport::WriteDxfPoint(double x, double y, double z) {
    double dx = x, dy = y, dz = z;
    // The point (1, 2, 3) goes out as (1, -3, 2). A z of 0 becomes -0.0 here, which DxfZahl turns
    // back into a plain zero.
    if (achsenTausch) {
        dy = -z;
        dz = y;
    }
    Paar(10, DxfZahl(dx).c_str());
    Paar(20, DxfZahl(dy).c_str());
    Paar(30, DxfZahl(dz).c_str());
}

void TDxfExport::WriteHeader() {
    TVektor min, max;
    SceneExtents(szene, min, max);
    Paar(0, "SECTION");
    Paar(2, "HEADER");
    Paar(9, "$ACADVER");
    Paar(1, "AC1008");
    Paar(9, "$UCSORG");
    WriteDxfPoint(0, 0, 0);
    Paar(9, "$UCSXDIR");
    WriteDxfPoint(1, 0, 0);
    Paar(9, "$UCSYDIR");
    WriteDxfPoint(0, 1, 0);
    // The extents in drawing axes, written without the swap.
    int16_t tausch = achsenTausch;
    // Negating c reverses its order, so the smallest drawing y comes from max.c: c from 1 to 3
    // gives y from -3 to -1. Swapping the finished corners once more would spoil that pairing,
    // hence the switch is off for these two points.
    achsenTausch = 0;
    Paar(9, "$EXTMIN");
    WriteDxfPoint(min.a, -max.c, min.b);
    Paar(9, "$EXTMAX");
    WriteDxfPoint(max.a, -min.c, max.b);
    achsenTausch = tausch;
    Paar(9, "$TILEMODE");
    Paar(70, 1L);
    Paar(0, "ENDSEC");
}

void TDxfExport::WriteTables() {
    Paar(0, "SECTION");
    Paar(2, "TABLES");
    Paar(0, "TABLE");
    Paar(2, "LTYPE");
    Paar(70, 1L);
    Paar(0, "LTYPE");
    Paar(2, "CONTINUOUS");
    Paar(70, 64L);
    Paar(3, "Solid Line");
    Paar(72, 65L);
    Paar(73, 0L);
    Paar(40, "0.0");
    Paar(0, "ENDTAB");
    Paar(0, "TABLE");
    Paar(2, "LAYER");
    // The count covers layer "0" as well: two bodies give 3.
    Paar(70, static_cast<long>(layer_.size() + 1));
    WriteLayer("0");
    for (const std::string& name : layer_)
        WriteLayer(name);
    Paar(0, "ENDTAB");
    Paar(0, "ENDSEC");
}

void TDxfExport::WriteLayer(const std::string& name) {
    Paar(0, "LAYER");
    Paar(2, name.c_str());
    Paar(70, 0L);
    Paar(62, 7L);
    Paar(6, "CONTINUOUS");
}

void TDxfExport::WriteBlocks() {
    Paar(0, "SECTION");
    Paar(2, "BLOCKS");
    Paar(0, "ENDSEC");
}

void TDxfExport::WriteEntities() {
    Paar(0, "SECTION");
    Paar(2, "ENTITIES");
    std::size_t i = 0;
    // The index advances in the loop header so that a body skipped by the continue below still
    // uses up its layer name.
    for (TKoerper* k = szene ? szene->koerper : nullptr; k; k = k->Naechster(), ++i) {
        auto* nk = dynamic_cast<TNetzKoerper*>(k);
        if (!nk) continue;
        for (TNetz* n = nk->netze; n; n = n->Naechstes())
            WritePolyface(layer_[i], n);
    }
    Paar(0, "ENDSEC");
    Paar(0, "EOF");
}

void TDxfExport::WritePolyface(const std::string& layer, TNetz* netz) {
    // Face indices are the 1-based positions in the point list; a triangle whose corner is
    // not a point of this mesh cannot be written and is left out.
    std::unordered_map<const TNetzPunkt*, long> nummer;
    // Counts the points while numbering them and ends as the vertex count written below, 0 for an
    // empty mesh.
    long p = 0;
    for (TNetzPunkt* pt = netz->punkte; pt; pt = pt->Naechster())
        nummer.emplace(pt, ++p);
    // Collected before anything is written, because the number of faces that remain stands in the
    // POLYLINE record ahead of them.
    std::vector<std::array<long, 3>> flaechen;
    for (TNetzDreieck* d = netz->dreiecke; d; d = d->Naechster()) {
        auto a = nummer.find(d->eckeA), b = nummer.find(d->eckeB), c = nummer.find(d->eckeC);
        if (a == nummer.end() || b == nummer.end() || c == nummer.end()) continue;
        flaechen.push_back({a->second, b->second, c->second});
    }
    const char* l = layer.c_str();
    Paar(0, "POLYLINE");
    Paar(8, l);
    Paar(66, 1L);
    Paar(70, 64L);
    Paar(71, p);
    Paar(72, static_cast<long>(flaechen.size()));
    // Must run in the same order as the numbering above, since a face refers to a point by its
    // position in this sequence.
    for (TNetzPunkt* pt = netz->punkte; pt; pt = pt->Naechster()) {
        Paar(0, "VERTEX");
        Paar(8, l);
        WriteDxfPoint(pt->position.a, pt->position.b, pt->position.c);
        Paar(70, 192L);
    }
    for (const auto& f : flaechen) {
        Paar(0, "VERTEX");
        Paar(8, l);
        // A face record has no position of its own, so the origin is written; 128 instead of 192
        // tells it from a point record.
        WriteDxfPoint(0, 0, 0);
        Paar(70, 128L);
        Paar(71, f[0]);
        Paar(72, f[1]);
        Paar(73, f[2]);
    }
    Paar(0, "SEQEND");
    Paar(8, l);
}
