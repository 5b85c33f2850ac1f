/*
 * Reads a drawing as pairs of a code line and a value line and builds one mesh body per layer.
 * LesePaar leaves the current pair in code_ and wert_, which the section readers share. Errors are
 * sticky: once fehler is set, further reads return 0 and the nested readers unwind to Import.
 * Bodies made on the way are recorded in neue_, so a failed import can take them out of the scene
 * again. A good one goes through PostProcess, which merges, turns, splits, centres and names them
 * in that order.
 */
#include "dxf/dxf_import.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>

#include "dialogs/warte_cursor.h"
#include "dxf/dxf_bloecke.h"
#include "dxf/dxf_export.h"
#include "dxf/dxf_lade_dialog.h"
#include "dxf/dxf_meldung.h"
#include "generators/netz_teilung.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr std::size_t kWertMax = 255; // characters of a value kept; the rest is dropped
// The suffix takes 6 characters, so 249 and the suffix together reach 255.
constexpr std::size_t kNameMax = 249; // a body name leaves room for " 32767"

bool Leer(char z) {
    return z == ' ' || z == '\t' || z == '\r' || z == '\n' || z == '\v' || z == '\f';
}

// The start of a number in the C locale: optional blanks and sign, then a digit or a point
// (so "inf" and "nan" are no numbers).
const char* ZahlAnfang(const char* z, const char* ende) {
    while (z < ende && Leer(*z))
        ++z;
    // from_chars takes a minus but no plus, so the plus is skipped here and the minus is left in
    // place for it.
    if (z < ende && *z == '+') ++z;
    const char* ziffer = z < ende && *z == '-' ? z + 1 : z;
    if (ziffer >= ende || !((*ziffer >= '0' && *ziffer <= '9') || *ziffer == '.')) return nullptr;
    return z;
}

// A name cut to at most n bytes without splitting a UTF-8 character.
std::string KuerzeName(const std::string& name, std::size_t n) {
    // One byte more than n, for the terminating zero.
    std::string s(n + 1, '\0');
    s.resize(CopyUtf8(s.data(), s.size(), name));
    return s;
}

} // namespace

// ---- Colours ---------------------------------------------------------------------------------

void AciToRgb(TVektor& farbe, int n) {
    struct Grau {
        int nummer;
        TVektor farbe;
    };
    static const Grau feste[] = {
        {0, {0, 0, 0}},
        {1, {1, 0, 0}},
        {2, {1, 1, 0}},
        {3, {0, 1, 0}},
        {4, {0, 1, 1}},
        {5, {0, 0, 1}},
        {6, {1, 0, 1}},
        {7, {1, 1, 1}},
        {255, {1, 1, 1}},
        {8, {.333, .333, .333}},
        {251, {.333, .333, .333}},
        {9, {.5, .5, .5}},
        {252, {.5, .5, .5}},
        {250, {.75, .75, .75}},
        {253, {.666, .666, .666}},
        {254, {.833, .833, .833}},
    };
    static const TVektor farbtoene[25] = {
        {0, 0, 0},    {1, 0, 0},    {1, 0.25, 0}, {1, 0.5, 0},  {1, 0.75, 0},
        {1, 1, 0},    {0.75, 1, 0}, {0.5, 1, 0},  {0.25, 1, 0}, {0, 1, 0},
        {0, 1, 0.25}, {0, 1, 0.5},  {0, 1, 0.75}, {0, 1, 1},    {0, 0.75, 1},
        {0, 0.5, 1},  {0, 0.25, 1}, {0, 0, 1},    {0.25, 0, 1}, {0.5, 0, 1},
        {0.75, 0, 1}, {1, 0, 1},    {1, 0, 0.75}, {1, 0, 0.5},  {1, 0, 0.25},
    };
    for (const Grau& g : feste)
        if (g.nummer == n) {
            farbe = g.farbe;
            return;
        }
    // The table above covers 0 to 9 and 250 to 255, so this catches negative numbers and those
    // above 255.
    if (n < 10 || n > 249) {
        farbe = TVektor(1, 1, 1);
        return;
    }
    // The tens choose one of 24 hues, the last digit the shade: odd numbers are mixed half with
    // white, and each step of two darkens by a sixth. 14 is red at 1 - 2/6, about (0.67, 0, 0); 15
    // first becomes (1, 0.5, 0.5) and then about (0.67, 0.33, 0.33). Entry 0 of the table only
    // keeps the index simple, as n is at least 10 here.
    TVektor c = farbtoene[n / 10];
    if (n % 2) c = TVektor(c.a / 2 + 0.5, c.b / 2 + 0.5, c.c / 2 + 0.5);
    const double faktor = 1.0 - ((n % 10) / 2) / 6.0;
    farbe = c * faktor;
}

// Colours the material of the body's first mesh, the one that ErstesNetz hands out for the layer's
// triangles.
void SetLayerColour(TNetzKoerper* koerper, const TVektor& farbe) {
    if (!koerper || !koerper->netze) return;
    TMaterial* m = koerper->netze->material;
    m->kanal[kKanalEigenfarbe].farbe = farbe * 0.3;
    m->kanal[kKanalDiffus].farbe = farbe * 0.8;
    m->kanal[kKanalSpecular].farbe = farbe * 0.5;
}

// The reverse of the export's swap: (1, -3, 2) in the drawing becomes (1, 2, 3) in the scene. Only
// the first mesh is turned, so this must run before a body is split into several.
void SwapYZ(TNetzKoerper* koerper) {
    if (!koerper || !koerper->netze) return;
    for (TNetzPunkt* p = koerper->netze->punkte; p; p = p->Naechster())
        p->position = TVektor(p->position.a, p->position.c, -p->position.b);
    koerper->netze->SetDirty();
    koerper->SetGeaendert();
}

// ---- TDxfImport: state and line reading ------------------------------------------------------

TDxfImport::TDxfImport(TWindowsObject* besitzer, TDxfLadeDialog* dialog)
    : besitzer_(besitzer), dialog_(dialog), bloecke_(std::make_unique<TDxfBlockList>()) {}

// Defined here, where TDxfBlockList is a complete type, so that the unique_ptr can delete the
// list.
TDxfImport::~TDxfImport() = default;

int16_t TDxfImport::ReadDxfLine(std::string& zeile) {
    if (fehler) return 0;
    // The whole line is consumed; only its first 255 characters are kept, so that a long
    // value never shifts the pairing of codes and values.
    zeile.clear();
    int z = getc_unlocked(datei_);
    // A sound drawing stops at its EOF entry, so running out of input at the start of a line is
    // damage. A last line without a line feed still counts as a line.
    if (z == EOF) {
        fehler = 2;
        return 0;
    }
    while (z != EOF && z != '\n') {
        if (zeile.size() < kWertMax) zeile.push_back(static_cast<char>(z));
        z = getc_unlocked(datei_);
    }
    // The carriage return of a CR LF ending, then one more as a reader in text mode would.
    for (int i = 0; i < 2 && !zeile.empty() && zeile.back() == '\r'; ++i)
        zeile.pop_back();
    // Only leading blanks go. Trailing ones stay in the value, so a layer name keeps them; IstWert
    // ignores them when it compares.
    std::size_t blanks = 0;
    while (blanks < zeile.size() && zeile[blanks] == ' ')
        ++blanks;
    zeile.erase(0, blanks);
    ++zeilen;
    if (zeilen % 128 == 0 && dialog_) dialog_->SetLineCount(zeilen);
    return 1;
}

int16_t TDxfImport::LesePaar() {
    if (!ReadDxfLine(zeile_)) return 0;
    // A group code is a decimal number, blanks around it allowed; anything else is a damaged
    // file.
    const char* anfang = zeile_.data();
    const char* ende = anfang + zeile_.size();
    while (anfang < ende && Leer(*anfang))
        ++anfang;
    while (ende > anfang && Leer(ende[-1]))
        --ende;
    int code = 0;
    auto [rest, ec] = std::from_chars(anfang, ende, code);
    // The number must fill the whole trimmed line: " 70 " gives 70, while "7x" or an empty line
    // ends the import. Guessing on would pair values with the wrong codes.
    if (anfang == ende || ec != std::errc() || rest != ende) {
        fehler = 2;
        return 0;
    }
    code_ = code;
    return ReadDxfLine(wert_);
}

int16_t TDxfImport::IstWert(const char* wort) const {
    std::string_view wert = wert_;
    while (!wert.empty() && wert.back() == ' ')
        wert.remove_suffix(1);
    return wert == wort;
}

// Reads at least one pair and leaves the one with code 0 as the current pair, for the caller to
// examine.
int16_t TDxfImport::BisCodeNull() {
    do {
        if (!LesePaar()) return 0;
    } while (code_ != 0);
    return 1;
}

// The current pair is not tested, only those read from here on. The pair that matches has been
// consumed on return.
int16_t TDxfImport::UeberspringeBis(const char* wort) {
    do {
        if (!LesePaar()) return 0;
    } while (!Ist(wort));
    return 1;
}

// Text that is no number, a value outside the range of double and an infinite one give 0. Text
// after the number is ignored, so "1.5 mm" gives 1.5.
double TDxfImport::Zahl() const {
    const char* ende = wert_.data() + wert_.size();
    const char* z = ZahlAnfang(wert_.data(), ende);
    double wert = 0.0;
    if (!z || std::from_chars(z, ende, wert).ec != std::errc() || !std::isfinite(wert)) return 0.0;
    return wert;
}

// Reads up to the first character that is no digit, so "12.7" gives 12. The result is limited to
// plus or minus INT_MAX, which lets callers change its sign or narrow it to int without overflow.
long TDxfImport::Ganzzahl() const {
    const char* ende = wert_.data() + wert_.size();
    const char* z = ZahlAnfang(wert_.data(), ende);
    long long wert = 0;
    if (!z) return 0;
    auto [rest, ec] = std::from_chars(z, ende, wert);
    // On overflow from_chars leaves wert unchanged at 0, so the sign decides which limit to take.
    if (ec == std::errc::result_out_of_range) wert = *z == '-' ? LLONG_MIN : LLONG_MAX;
    constexpr long long grenze = INT_MAX;
    return static_cast<long>(wert < -grenze ? -grenze : wert > grenze ? grenze : wert);
}

// ---- Targets ---------------------------------------------------------------------------------

TNetzKoerper* TDxfImport::CreateLayerBody(const std::string& name) {
    auto* koerper = new TNetzKoerper;
    koerper->AddNetz(new TNetz);
    // Layer names are in the drawing's Windows character set; bodies are named in UTF-8.
    koerper->SetName(KuerzeName(WindowsToUtf8(name), 255).c_str());
    szene_->AddKoerper(koerper);
    // EntferneNeue and PostProcess work on this list, so a body missing from it would survive a
    // failed import and skip the finishing steps.
    neue_.push_back(koerper);
    // The key is the name as it stands in the file, before conversion, cut or renaming. If a name
    // comes twice, the later body receives the entities while the earlier one stays in neue_.
    layer_[name] = koerper;
    return koerper;
}

// Layers that no LAYER entry announced get their body on first use, without a colour being set.
TNetzKoerper* TDxfImport::LayerKoerper(const std::string& name) {
    auto it = layer_.find(name);
    return it != layer_.end() ? it->second : CreateLayerBody(name);
}

TNetz* TDxfImport::ErstesNetz(TNetzKoerper* koerper) {
    if (!koerper) return nullptr;
    if (!koerper->netze) koerper->AddNetz(new TNetz);
    koerper->SetGeaendert();
    return koerper->netze;
}

// Takes n from the remaining allowance. The last unit may still be used: with 1 left, the first
// triangle passes and the second sets fehler to 1, which stops the reading and is reported as a
// lack of memory.
int16_t TDxfImport::Verbrauche(int64_t n) {
    if (fehler) return 0;
    grenze -= n;
    if (grenze < 0) {
        fehler = 1;
        return 0;
    }
    return 1;
}

namespace {

bool Endlich(const TVektor& v) {
    return std::isfinite(v.a) && std::isfinite(v.b) && std::isfinite(v.c);
}

} // namespace

int16_t TDxfImport::Dreieck(TNetz* netz, const TVektor& a, const TVektor& b, const TVektor& c,
                            int16_t reuse) {
    // The allowance is charged last, so a triangle that is refused for a missing mesh or a corner
    // that is not finite costs nothing. A 0 therefore does not by itself mean that the import has
    // to stop; fehler tells.
    if (!netz || !Endlich(a) || !Endlich(b) || !Endlich(c) || !Verbrauche(1)) return 0;
    return netz->AddDreieck(a, b, c, reuse);
}

int16_t TDxfImport::Viereck(TNetz* netz, const TVektor& p1, const TVektor& p2, const TVektor& p3,
                            const TVektor& p4, int16_t reuse) {
    // Split along the diagonal from p2 to p4; both halves run in the direction of the quad, so
    // they face the same way.
    if (!Dreieck(netz, p1, p2, p4, reuse)) return 0;
    return Dreieck(netz, p2, p3, p4, reuse);
}

// Adds new triangles from the corner positions and leaves von as it was, unlike Uebertrage, which
// empties it.
void TDxfImport::KopiereDreiecke(TNetz* von, TNetz* ziel) {
    if (!ziel) return;
    for (TNetzDreieck* d = von->dreiecke; d; d = d->Naechster())
        ziel->AddDreieck(d->eckeA->position, d->eckeB->position, d->eckeC->position, 0);
}

// Moves the points and triangles of von to the end of ziel by relinking the lists, without copying
// a node.
void TDxfImport::Uebertrage(TNetz* von, TNetz* ziel) {
    if (!ziel) return;
    // Triangles with a corner that left the finite range are dropped, with their points.
    for (TNetzDreieck* d = von->dreiecke; d;) {
        // The successor is fetched first, because d may be deleted below.
        TNetzDreieck* naechstes = d->Naechster();
        if (!Endlich(d->eckeA->position) || !Endlich(d->eckeB->position) ||
            !Endlich(d->eckeC->position)) {
            Ausketten(von->dreiecke, d);
            delete d;
        }
        d = naechstes;
    }
    // Points go after the triangles: by now each triangle with such a corner is gone, so none is
    // left pointing to a deleted point.
    for (TNetzPunkt* p = von->punkte; p;) {
        TNetzPunkt* naechster = p->Naechster();
        if (!Endlich(p->position)) {
            Ausketten(von->punkte, p);
            delete p;
        }
        p = naechster;
    }
    // Remembers the last nodes of each target mesh, so that many transfers into one layer do not
    // walk its growing lists again each time.
    TEnden& e = enden_[ziel];
    // A remembered node that has gained a successor is no longer the last, so the end is looked up
    // anew. Nodes added at the front do no harm.
    if (!e.punkt || e.punkt->nachfolger)
        e.punkt = static_cast<TNetzPunkt*>(LetzterKnoten(ziel->punkte));
    if (!e.dreieck || e.dreieck->nachfolger)
        e.dreieck = static_cast<TNetzDreieck*>(LetzterKnoten(ziel->dreiecke));
    if (von->punkte) {
        TNetzPunkt* letzter = static_cast<TNetzPunkt*>(LetzterKnoten(von->punkte));
        if (e.punkt) {
            e.punkt->nachfolger = von->punkte;
            von->punkte->vorgaenger = e.punkt;
        } else {
            ziel->punkte = von->punkte;
        }
        e.punkt = letzter;
    }
    if (von->dreiecke) {
        TNetzDreieck* letztes = static_cast<TNetzDreieck*>(LetzterKnoten(von->dreiecke));
        if (e.dreieck) {
            e.dreieck->nachfolger = von->dreiecke;
            von->dreiecke->vorgaenger = e.dreieck;
        } else {
            ziel->dreiecke = von->dreiecke;
        }
        e.dreieck = letztes;
    }
    // Both lists now belong to ziel; von must let go of them or the nodes would have two owners.
    von->punkte = nullptr;
    von->dreiecke = nullptr;
    von->SetDirty();
    ziel->SetDirty();
}

// Chooses where an entity's triangles go: outside a block to the body of its layer, inside one to
// the block's part for that layer. Without a layer the result is null, which Dreieck refuses.
TNetz* TDxfImport::ZielNetz(TDxfBlock* block, const std::string& layer, bool hatLayer) {
    if (!hatLayer) return nullptr;
    if (!block) return ErstesNetz(LayerKoerper(layer));
    TDxfBlockPart* teil = block->FindPart(layer);
    if (!teil) {
        auto neu = std::make_unique<TDxfBlockPart>();
        neu->AddNetz(new TNetz);
        neu->SetName(layer.c_str());
        neu->erbt = layer == "0";
        // Taken before the move, which leaves neu empty.
        teil = neu.get();
        block->AddPart(std::move(neu));
    }
    // This may create a body for a block that is never inserted; if it gets no triangles,
    // PostProcess removes it.
    if (!teil->layerKoerper) teil->layerKoerper = LayerKoerper(layer);
    return ErstesNetz(teil);
}

// ---- Sections --------------------------------------------------------------------------------

void TDxfImport::Phase(int textId, const char* zusatz) {
    // An import without a dialog, as in the tests, shows no progress.
    if (!dialog_) return;
    char muster[256];
    DxfText(textId, muster, sizeof muster);
    if (!zusatz) {
        dialog_->SetPhase(muster);
        return;
    }
    // The text holds one %s for the name; anything else in it is shown as it stands.
    std::string text = muster;
    std::size_t stelle = text.find("%s");
    if (stelle != std::string::npos) text.replace(stelle, 2, zusatz);
    dialog_->SetPhase(text.c_str());
}

int16_t TDxfImport::ReadHeader() {
    return UeberspringeBis("ENDSEC");
}

int16_t TDxfImport::ReadTables() {
    static const char* const uebersprungen[] = {"APPID", "DIMSTYLE", "STYLE", "UCS",
                                                "VIEW",  "VPORT",    "LTYPE"};
    for (;;) {
        if (!LesePaar()) return 0;
        if (Ist("ENDSEC")) return 1;
        if (!Ist("TABLE")) continue;
        if (!LesePaar()) return 0;
        if (IstWert("LAYER")) {
            if (!ReadLayerTable()) return 0;
            continue;
        }
        // A table named here is skipped up to its ENDTAB. One that is neither here nor LAYER needs
        // no handling, as the outer loop reads past its pairs.
        for (const char* name : uebersprungen)
            if (IstWert(name)) {
                if (!UeberspringeBis("ENDTAB")) return 0;
                break;
            }
    }
}

int16_t TDxfImport::ReadLayerTable() {
    if (!LesePaar()) return 0;
    for (;;) {
        if (Ist("ENDTAB")) return 1;
        if (Ist("LAYER")) {
            if (!ReadLayer()) return 0;
            // ReadLayer ends on the code 0 pair after its layer, so the loop tests that pair
            // without reading. Reading first would lose every second of the layers that follow one
            // another.
            continue;
        }
        if (!LesePaar()) return 0;
    }
}

int16_t TDxfImport::ReadLayer() {
    TNetzKoerper* koerper = nullptr;
    long nummer = 7;
    for (;;) {
        if (!LesePaar()) return 0;
        if (code_ == 0) break;
        if (code_ == 2) {
            koerper = CreateLayerBody(wert_);
        } else if (code_ == 62) {
            // A negative number marks a layer that is switched off; its colour is the
            // absolute value. No number, or one out of range, is white.
            nummer = Ganzzahl();
            // Layer colour -3 thus gives 3, green. Ganzzahl stays within INT_MAX, so the sign
            // change cannot overflow.
            if (nummer < 0) nummer = -nummer;
            if (nummer > 255) nummer = 7;
        }
    }
    // Applied only at the end of the entry, so the name and the colour may come in either order.
    // An entry without a name makes no body.
    if (koerper) {
        TVektor farbe;
        AciToRgb(farbe, static_cast<int>(nummer));
        SetLayerColour(koerper, farbe);
    }
    return 1;
}

// ---- Driver ----------------------------------------------------------------------------------

int16_t TDxfImport::Import(TSzene*& szene, const char* pfad) {
    // The scene is made before the file is opened, so the caller has one even when the import
    // fails.
    if (!szene) szene = new TSzene;
    szene_ = szene;
    FILE* datei = pfad ? std::fopen(pfad, "rb") : nullptr;
    if (!datei) {
        dxfMeldung(besitzer_, TXT_DXF_IMPORTIEREN, TXT_DXF_DATEIZUGRIFF);
        return 0;
    }
    int16_t ok = Import(szene, datei);
    // The drawing has been read by then, so a failed close is reported but does not undo the
    // import.
    if (std::fclose(datei) != 0 && ok)
        dxfMeldung(besitzer_, TXT_DXF_IMPORTIEREN, TXT_DXF_DATEIZUGRIFF);
    return ok;
}

int16_t TDxfImport::Import(TSzene*& szene, FILE* datei) {
    if (!szene) szene = new TSzene;
    szene_ = szene;
    // The stream stays the caller's to close; the pointer is dropped again when the reading ends.
    datei_ = datei;
    WarteCursorEin();
    // Set only by the EOF entry. A file that just stops leaves it false and counts as damaged.
    bool eof = false;
    while (!eof && LesePaar()) {
        if (code_ != 0) continue;
        if (IstWert("EOF")) {
            eof = true;
        } else if (IstWert("SECTION")) {
            if (!LesePaar()) break;
            if (IstWert("HEADER")) {
                Phase(TXT_DXF_PHASE_HEADER);
                // The results of the section readers are not tested, because after an error the
                // next LesePaar returns 0 and ends the loop.
                ReadHeader();
            } else if (IstWert("TABLES")) {
                Phase(TXT_DXF_PHASE_TABLES);
                ReadTables();
            } else if (IstWert("BLOCKS")) {
                Phase(TXT_DXF_PHASE_BLOCKS);
                ReadBlocks();
            } else if (IstWert("ENTITIES")) {
                Phase(TXT_DXF_PHASE_ENTITIES);
                ReadEntities();
            }
        }
    }
    datei_ = nullptr;
    if (dialog_) dialog_->SetLineCount(zeilen);
    if (!eof || fehler) {
        // Nothing of a drawing that could not be read stays in the scene.
        EntferneNeue();
        WarteCursorAus();
        dxfMeldung(besitzer_, TXT_DXF_LADEFEHLER,
                   fehler == 1 ? TXT_DXF_SPEICHER : TXT_DXF_FEHLERHAFT);
        return 0;
    }
    PostProcess();
    WarteCursorAus();
    if (undefinierteBloecke)
        dxfMeldung(besitzer_, TXT_DXF_IMPORTIEREN, TXT_DXF_UNDEFINIERTE_BLOECKE);
    if (externeReferenz) dxfMeldung(besitzer_, TXT_DXF_IMPORTIEREN, TXT_DXF_EXTERNE_REFERENZ);
    return 1;
}

void TDxfImport::EntferneNeue() {
    for (TNetzKoerper* k : neue_)
        szene_->EntferneKoerper(k);
    // The three containers hold pointers to the removed bodies or their meshes and nodes, so they
    // are emptied together.
    neue_.clear();
    layer_.clear();
    enden_.clear();
}

void TDxfImport::PostProcess() {
    // Merging and splitting may delete or move the remembered nodes, so both tables go before the
    // meshes are touched.
    enden_.clear();
    layer_.clear();
    for (TNetzKoerper* k : neue_) {
        Phase(TXT_DXF_PHASE_KONSISTENZ, k->name);
        k->Verschmelze();
    }
    Phase(TXT_DXF_PHASE_ACHSEN);
    for (TNetzKoerper* k : neue_) {
        // The swap reaches only the first mesh, so it has to come before the split.
        SwapYZ(k);
        // A layer of more triangles than a mesh may hold goes on in further meshes.
        TeileGrosseNetze(*k);
    }
    Phase(TXT_DXF_PHASE_LEERE);
    std::vector<TNetzKoerper*> bleiben;
    for (TNetzKoerper* k : neue_) {
        // A body without triangles shows nothing, whatever points it kept.
        bool leer = true;
        for (TNetz* n = k->netze; n && leer; n = n->Naechstes())
            leer = !n->dreiecke;
        // This also removes bodies made for layers that were listed but not used, such as layer 0
        // of an exported drawing.
        if (leer)
            szene_->EntferneKoerper(k);
        else
            bleiben.push_back(k);
    }
    neue_ = bleiben;
    // Centred on the drawing's own extents, whatever else the scene holds.
    Phase(TXT_DXF_PHASE_ZENTRIERE);
    // With no bodies left, KoerperExtents would return its huge start values, so there is nothing
    // to centre.
    if (!neue_.empty()) {
        TVektor min, max;
        KoerperExtents(std::vector<TKoerper*>(neue_.begin(), neue_.end()), min, max);
        // Minus the centre of the box: a range from 2 to 6 gives a shift of -4 and ends up from -2
        // to 2. All bodies move by the same amount and keep their places relative to each other.
        const TVektor c = (min + max) * -0.5;
        for (TNetzKoerper* k : neue_)
            k->Translate(c.a, c.b, c.c);
    }
    for (TNetzKoerper* k : neue_) {
        // Cut to kNameMax first, so that a number added to make the name unique still fits.
        szene_->EindeutigerName(k, KuerzeName(k->name, kNameMax).c_str());
        // Taken after the shift, so that the pivot lies at the middle of the body in its final
        // place.
        TVektor mitte = k->GetMitte();
        k->pivot.SetUrsprung(mitte);
    }
}
