/*
 * Fills the button tables of the speed bars and ties buttons to their choosers and pictures. A
 * bar's constructor hands its table to FuegeKnoepfeHinzu and, where the bar has choosers, records
 * them in Auswahlen and the picture changes in Folgen. DefCommandProc later looks a command up in
 * both lists: a match in the first opens a column of alternatives, a match in the second gives a
 * button another picture. Numbers alone make these links, so a button's command must agree with
 * the knopf of its chooser and follow rules.
 */
#include "shell/modus_speedbars.h"

#include <iterator>

namespace {

// The kind of a button does not decide whether it has a chooser: an Auswahlen entry does that.
// KNOPF_AUSWAHL makes Paint lay the chooser mark over the picture.
constexpr int16_t D = KNOPF_DRUCK;
constexpr int16_t A = KNOPF_AUSWAHL;
constexpr TKnopfDef kTrenner{BMP_TRENNER, KNOPF_TRENNER, 0, TXT_TRENNER};

// Taking the array by reference reads the length from its type, so the count cannot drift from the
// table; a plain pointer would not compile.
template <std::size_t N> int anzahl(const TKnopfDef (&)[N]) {
    return static_cast<int>(N);
}

// The starting pictures match follow rules in sichtAuswahlen: 213 goes with command 102, 217 with
// 117 and 227 with 128. Change them together, or a button starts with a picture that no
// alternative brings back.
constexpr TKnopfDef kAnsicht{213, D, 115, 14};
constexpr TKnopfDef kZoom{217, D, 119, 21};
constexpr TKnopfDef kDimension{227, D, 129, 31};
constexpr TKnopfDef kBeenden{163, D, 166, 1017};

} // namespace

// With titelRegel false the title height is fixed at 21; with true FesteTitelhoehe stays as the
// base has it. This matters for a floating bar, since SetzeGroesse adds no title height to a
// docked one.
TModusSpeedBar::TModusSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt, bool titelRegel)
    : TSpeedBar(parent, title, angedockt) {
    if (!titelRegel) FesteTitelhoehe = 21;
    // The base constructor has already computed the size without the fixed height, so it is
    // computed again.
    SetzeGroesse();
}

// Neither loop stops at a hit, so one command may open a chooser and change several pictures; a
// command found in neither list goes on to the base class. On the scene bar 115 opens the view
// chooser, whose second entry sends 103; the rule {115, 103, 214} then puts picture 214 on button
// 115.
void TModusSpeedBar::DefCommandProc(RTMessage msg) {
    bool beantwortet = false;
    for (const TAuswahl& a : Auswahlen) {
        if (a.knopf == static_cast<int>(msg.WParam)) {
            OeffneAuswahl(a.knopf, a.alternativen.data(), static_cast<int>(a.alternativen.size()));
            beantwortet = true;
        }
    }
    for (const TFolge& f : Folgen) {
        if (f.befehl == static_cast<int>(msg.WParam)) {
            FolgeBefehl(f.knopf, f.bitmap);
            beantwortet = true;
        }
    }
    if (!beantwortet) TSpeedBar::DefCommandProc(msg);
}

// Appends without clearing, so a constructor calls it once; a second call would double the entries
// and open each chooser twice. The zoom entries are added whatever the flags say.
void TModusSpeedBar::sichtAuswahlen(bool ansicht, bool dimension) {
    if (ansicht) {
        Auswahlen.push_back({115, {{213, D, 102, 1657}, {214, D, 103, 1658}, {215, D, 104, 1659}}});
        Folgen.insert(Folgen.end(), {{115, 102, 213}, {115, 103, 214}, {115, 104, 215}});
    }
    Auswahlen.push_back(
        {119, {{218, D, 118, 17}, {217, D, 117, 16}, {216, D, 116, 15}, {261, D, 187, 1076}}});
    // Command 187 has no rule here: choosing it leaves the zoom button with the picture it had.
    Folgen.insert(Folgen.end(), {{119, 116, 216}, {119, 117, 217}, {119, 118, 218}});
    if (dimension) {
        Auswahlen.push_back({129, {{227, D, 128, 30}, {219, D, 120, 22}}});
        Folgen.insert(Folgen.end(), {{129, 128, 227}, {129, 120, 219}});
    }
}

TStartSpeedBar::TStartSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt)
    : TModusSpeedBar(parent, title, angedockt, false) {
    static constexpr TKnopfDef k[] = {{207, D, 105, 1088}, {202, D, 131, 4}, {201, D, 24340, 3}};
    FuegeKnoepfeHinzu(k, anzahl(k));
}

TSzeneSpeedBar::TSzeneSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt)
    : TModusSpeedBar(parent, title, angedockt, false) {
    static constexpr TKnopfDef k[] = {kAnsicht,          kZoom,
                                      kDimension,        kTrenner,
                                      {207, D, 109, 8},  {208, D, 125, 9},
                                      {209, D, 130, 10}, {210, D, 110, 11},
                                      {211, D, 111, 12}, {212, D, 112, 13},
                                      kTrenner,          {204, D, 265, 5},
                                      {205, D, 266, 6},  {206, D, 267, 7}};
    FuegeKnoepfeHinzu(k, anzahl(k));
    sichtAuswahlen(true, true);
}

TSzeneScriptSpeedBar::TSzeneScriptSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt)
    : TModusSpeedBar(parent, title, angedockt, false) {
    static constexpr TKnopfDef k[] = {
        kAnsicht,         kZoom, kDimension, kTrenner, {210, D, 110, 11}, {211, D, 111, 12},
        {212, D, 112, 13}};
    FuegeKnoepfeHinzu(k, anzahl(k));
    sichtAuswahlen(true, true);
}

TNetzSpeedBar::TNetzSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt)
    : TModusSpeedBar(parent, title, angedockt, false) {
    static constexpr TKnopfDef k[] = {kAnsicht,
                                      kZoom,
                                      kDimension,
                                      kTrenner,
                                      {225, D, 190, 1075},
                                      {256, D, 279, 1123},
                                      {233, D, 133, 33},
                                      kTrenner,
                                      {223, D, 121, 23},
                                      {254, D, 139, 1078},
                                      {299, A, 194, 1081},
                                      {262, A, 180, 1084},
                                      {300, D, 147, 1079}};
    FuegeKnoepfeHinzu(k, anzahl(k));
    sichtAuswahlen(true, true);
    // These two choosers get no follow rules, so buttons 194 and 180 keep pictures 299 and 262
    // whatever is chosen.
    Auswahlen.push_back({194, {{253, D, 186, 1071}, {203, D, 155, 1073}, {255, D, 196, 1074}}});
    Auswahlen.push_back({180, {{280, D, 130, 32}, {224, D, 122, 24}, {281, D, 189, 1080}}});
}

TSplineSpeedBar::TSplineSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt,
                                 int dimensionen)
    : TModusSpeedBar(parent, title, angedockt, false) {
    // Any value but 3 leaves out the view and dimension buttons, which gives 14 entries instead of
    // 16.
    bool drei = dimensionen == 3;
    const TKnopfDef rest[] = {kTrenner,
                              {225, D, 190, 1075},
                              {233, D, 133, 33},
                              {234, D, 137, 1011},
                              {235, D, 138, 1012},
                              kTrenner,
                              {299, A, 194, 1081},
                              {262, A, 252, 1103},
                              {280, D, 130, 32},
                              kTrenner,
                              {204, D, 265, 5},
                              {205, D, 266, 6},
                              {206, D, 267, 7}};
    std::vector<TKnopfDef> k;
    k.reserve(3 + std::size(rest));
    if (drei) k.push_back(kAnsicht);
    k.push_back(kZoom);
    if (drei) k.push_back(kDimension);
    for (const TKnopfDef& d : rest)
        k.push_back(d);
    // The vector may end with the constructor, because setzeKnopf copies the fields of each entry.
    FuegeKnoepfeHinzu(k.data(), static_cast<int>(k.size()));
    // The follow rules of the view and dimension buttons stay; without the buttons they do
    // nothing.
    sichtAuswahlen(true, true);
    Auswahlen.push_back({194, {{253, D, 186, 1071}, {203, D, 155, 1073}, {255, D, 196, 1074}}});
    // Picture 262 sends 252 here, not 180 as on the net bar, so it opens a list of its own. Its
    // single alternative sends 130, the same command as button 280 in the row.
    Auswahlen.push_back({252, {{280, D, 130, 32}}});
}

TKameraSpeedBar::TKameraSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt)
    : TModusSpeedBar(parent, title, angedockt, true) {
    static constexpr TKnopfDef k[] = {
        {237, D, 185, 1069}, {246, D, 179, 1063}, {247, D, 180, 1064}, {244, D, 181, 1065},
        {245, D, 182, 1066}, {249, D, 184, 1067}, {250, D, 183, 1068}, kTrenner,
        {264, D, 201, 1126}, {265, D, 202, 1127}};
    FuegeKnoepfeHinzu(k, anzahl(k));
    // Command 186 goes with picture 251 here and with 253 on the net bar. The lists belong to one
    // bar object, so a number can be used again elsewhere.
    Auswahlen.push_back({185, {{237, D, 159, 1022}, {251, D, 186, 1070}}});
    Folgen.insert(Folgen.end(), {{185, 159, 237}, {185, 186, 251}});
}

TScriptSpeedBar::TScriptSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt)
    : TModusSpeedBar(parent, title, angedockt, false) {
    static constexpr TKnopfDef k[] = {{208, D, 125, 9}, {209, D, 130, 10}};
    FuegeKnoepfeHinzu(k, anzahl(k));
}

TKameraEditorSpeedBar::TKameraEditorSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt)
    : TModusSpeedBar(parent, title, angedockt, true) {
    static constexpr TKnopfDef k[] = {{140, D, 164, 1019}, kBeenden};
    FuegeKnoepfeHinzu(k, anzahl(k));
    // The button sends 164 while the alternatives send 167 and 165, so picking one does not open
    // the list again.
    Auswahlen.push_back({164, {{140, D, 167, 1019}, {142, D, 165, 1018}}});
    Folgen.insert(Folgen.end(), {{164, 167, 140}, {164, 165, 142}});
}

TLichtSpeedBar::TLichtSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt)
    : TModusSpeedBar(parent, title, angedockt, true) {
    static constexpr TKnopfDef k[] = {
        {242, D, 174, 1037}, {240, D, 168, 1027}, {200, D, 256, 1104}, kBeenden};
    FuegeKnoepfeHinzu(k, anzahl(k));
    Auswahlen.push_back({168, {{240, D, 169, 1027}, {241, D, 170, 1028}}});
    Auswahlen.push_back({174, {{242, D, 172, 1039}, {243, D, 173, 1040}}});
    Folgen.insert(Folgen.end(),
                  {{168, 169, 240}, {168, 170, 241}, {174, 172, 242}, {174, 173, 243}});
}

TTransformSpeedBar::TTransformSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt)
    : TModusSpeedBar(parent, title, angedockt, true) {
    static constexpr TKnopfDef k[] = {{210, D, 240, 1098}, {283, D, 241, 1106}, kBeenden};
    FuegeKnoepfeHinzu(k, anzahl(k));
    // The row shows 210, the first alternative of chooser 240, but 283, the second of chooser 241.
    Auswahlen.push_back({240, {{210, D, 244, 1099}, {211, D, 245, 1100}}});
    Auswahlen.push_back({241, {{282, D, 242, 1107}, {283, D, 243, 1108}}});
    Folgen.insert(Folgen.end(),
                  {{240, 244, 210}, {240, 245, 211}, {241, 242, 282}, {241, 243, 283}});
}

TAnimationssplineSpeedBar::TAnimationssplineSpeedBar(TWindowsObject* parent, LPCSTR title,
                                                     int angedockt)
    : TModusSpeedBar(parent, title, angedockt, false) {
    static constexpr TKnopfDef k[] = {{233, D, 133, 33},
                                      {207, D, 257, 1124},
                                      {209, D, 130, 1125},
                                      {234, D, 137, 1011},
                                      {235, D, 138, 1012}};
    FuegeKnoepfeHinzu(k, anzahl(k));
}
