/*
 * Loads, holds and saves rendering settings through the profile section "Tessarund". An object
 * built with an owner first takes the built-in defaults, then overlays them with the profile, and
 * its destructor writes all of it back if the flag is still set. Text keys are matched exactly,
 * while numbers pass through the range-checking setters, so a rejected number leaves the field as
 * it was. The fields are public, so direct assignment and copying bypass those checks.
 */
#include "raytrace/render_optionen.h"

#include <cstring>

#include "platform/kernel/crt.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr const char* kSektion = "Tessarund";

// The size 256 is fixed here, so every caller must pass a buffer of at least 256 bytes.
void Lies(const char* schluessel, const char* standard, char* puffer) {
    GetProfileString(kSektion, schluessel, standard, puffer, 256);
}

// Only the exact text "Off" gives 0. "OFF" or "yes" count as on, because strcmp is case-sensitive.
int16_t Schalter(const char* schluessel, const char* standard) {
    char puffer[256];
    Lies(schluessel, standard, puffer);
    return std::strcmp(puffer, "Off") == 0 ? 0 : 1;
}

// Calls the setter when the value starts with a number.
template <typename Setter> void Zahl(const char* schluessel, const char* standard, Setter setze) {
    char puffer[256];
    Lies(schluessel, standard, puffer);
    int wert = 0;
    // The range test must come before the narrowing cast: 65544 would otherwise wrap to 8 and pass
    // a setter as a valid depth.
    if (crt_sscanf(puffer, "%d", &wert) == 1 && wert >= -32768 && wert <= 32767)
        setze(static_cast<int16_t>(wert));
}

void SchreibeZahl(const char* schluessel, int wert) {
    char puffer[32];
    crt_snprintf(puffer, sizeof(puffer), "%d", wert);
    WriteProfileString(kSektion, schluessel, puffer);
}

// Any non-zero flag becomes "On", so a field holding 7 comes back from the profile as 1.
const char* AnAus(int16_t wert) {
    return wert ? "On" : "Off";
}

} // namespace

TRenderOptionen::TRenderOptionen() {
    Standardwerte();
}

TRenderOptionen::TRenderOptionen(TModule* owner) : besitzer(owner), zurueckschreiben(1) {
    // The defaults must come first, since LiesProfil leaves a numeric field untouched when its
    // entry is rejected.
    Standardwerte();
    LiesProfil();
}

TRenderOptionen::~TRenderOptionen() {
    if (besitzer && zurueckschreiben) SchreibeProfil();
}

// Leaves the owner and the write-back flag alone, so resetting a loaded object still saves these
// values at destruction.
void TRenderOptionen::Standardwerte() {
    colourDepth = kFarbtiefe24Bit;
    colour = 1;
    priority = kPrioritaetHoch;
    shadows = 0;
    mirrors = 1;
    transparency = 1;
    texturing = 1;
    bumping = 1;
    maxRecDepth = 8;
    maxOctDepth = 5;
    maxIntersections = 3;
    luminosityLimit = 0.01;
    resolutionY = 60;
    resolutionX = 80;
}

// Takes the values without range checks. The target keeps its own owner and write-back flag, and a
// new option field has to be added here by hand.
void TRenderOptionen::Kopieren(const TRenderOptionen& o) {
    colourDepth = o.colourDepth;
    colour = o.colour;
    priority = o.priority;
    shadows = o.shadows;
    mirrors = o.mirrors;
    transparency = o.transparency;
    texturing = o.texturing;
    bumping = o.bumping;
    maxRecDepth = o.maxRecDepth;
    maxOctDepth = o.maxOctDepth;
    maxIntersections = o.maxIntersections;
    luminosityLimit = o.luminosityLimit;
    resolutionY = o.resolutionY;
    resolutionX = o.resolutionX;
}

void TRenderOptionen::LiesProfil() {
    char puffer[256];
    Lies("Colordepth", "24Bit", puffer);
    // Unknown text such as "24bit" falls through to 24 bit.
    if (std::strcmp(puffer, "24Bit") == 0)
        colourDepth = kFarbtiefe24Bit;
    else if (std::strcmp(puffer, "8Bit") == 0)
        colourDepth = kFarbtiefe8Bit;
    else
        colourDepth = kFarbtiefe24Bit;
    colour = Schalter("Color", "On");
    Lies("Priority", "High", puffer);
    if (std::strcmp(puffer, "Low") == 0)
        priority = kPrioritaetNiedrig;
    else if (std::strcmp(puffer, "Medium") == 0)
        priority = kPrioritaetMittel;
    else
        priority = kPrioritaetHoch;
    shadows = Schalter("Shadows", "On");
    mirrors = Schalter("Mirrors", "On");
    transparency = Schalter("Transparency", "On");
    texturing = Schalter("Texturing", "Off");
    bumping = Schalter("Bumping", "Off");
    Zahl("MaxRecDepth", "8", [this](int16_t w) { SetMaxRecDepth(w); });
    Lies("Luminositylimit", "0.01", puffer);
    // The value is parsed as a float and then widened, so "0.01" is stored as about 0.00999999978.
    float grenze = 0.0f;
    if (crt_sscanf(puffer, "%f", &grenze) == 1) SetLuminositylimit(grenze);
    // A missing key yields 6 through the fallback text, but a present and rejected "17" leaves the
    // field alone, which after Standardwerte means 5.
    Zahl("MaxOctDepth", "6", [this](int16_t w) { SetMaxOctDepth(w); });
    Zahl("MaxIntersections", "3", [this](int16_t w) { SetMaxIntersections(w); });
    Zahl("ResolutionX", "80", [this](int16_t w) { SetResolutionX(w); });
    Zahl("ResolutionY", "60", [this](int16_t w) { SetResolutionY(w); });
}

void TRenderOptionen::SchreibeProfil() const {
    // A code that matches neither constant writes nothing, so the entry already in the profile
    // stays. The priority below behaves alike.
    if (colourDepth == kFarbtiefe24Bit)
        WriteProfileString(kSektion, "Colordepth", "24Bit");
    else if (colourDepth == kFarbtiefe8Bit)
        WriteProfileString(kSektion, "Colordepth", "8Bit");
    WriteProfileString(kSektion, "Color", AnAus(colour));
    if (priority == kPrioritaetNiedrig)
        WriteProfileString(kSektion, "Priority", "Low");
    else if (priority == kPrioritaetMittel)
        WriteProfileString(kSektion, "Priority", "Medium");
    else if (priority == kPrioritaetHoch)
        WriteProfileString(kSektion, "Priority", "High");
    WriteProfileString(kSektion, "Shadows", AnAus(shadows));
    WriteProfileString(kSektion, "Mirrors", AnAus(mirrors));
    WriteProfileString(kSektion, "Transparency", AnAus(transparency));
    WriteProfileString(kSektion, "Texturing", AnAus(texturing));
    WriteProfileString(kSektion, "Bumping", AnAus(bumping));
    SchreibeZahl("MaxRecDepth", maxRecDepth);
    SchreibeZahl("MaxOctDepth", maxOctDepth);
    SchreibeZahl("MaxIntersections", maxIntersections);
    SchreibeZahl("ResolutionX", resolutionX);
    SchreibeZahl("ResolutionY", resolutionY);
    char puffer[64];
    // "%f" prints six decimals, so 0.01 is saved as "0.010000".
    crt_snprintf(puffer, sizeof(puffer), "%f", luminosityLimit);
    WriteProfileString(kSektion, "Luminositylimit", puffer);
}

int16_t TRenderOptionen::SetMaxRecDepth(int16_t wert) {
    if (wert < 1 || wert > kMaxRekursionstiefe) return 0;
    maxRecDepth = wert;
    return 1;
}

int16_t TRenderOptionen::SetMaxOctDepth(int16_t wert) {
    if (wert < 1 || wert > kMaxOctreeTiefe) return 0;
    maxOctDepth = wert;
    return 1;
}

int16_t TRenderOptionen::SetMaxIntersections(int16_t wert) {
    // The only upper limit is that of int16_t, 32767.
    if (wert < 1) return 0;
    maxIntersections = wert;
    return 1;
}

int16_t TRenderOptionen::SetLuminositylimit(double wert) {
    // Written as a negated range so that NaN, for which both comparisons are false, is rejected
    // too.
    if (!(wert > 0.0 && wert <= 1.0)) return 0;
    luminosityLimit = wert;
    return 1;
}

int16_t TRenderOptionen::SetResolutionX(int16_t wert) {
    if (wert < 2 || wert > 4096) return 0;
    resolutionX = wert;
    return 1;
}

int16_t TRenderOptionen::SetResolutionY(int16_t wert) {
    if (wert < 2 || wert > 4096) return 0;
    resolutionY = wert;
    return 1;
}
