/*
 * Reads and writes materials: shading, colour channels, refraction index, and a texture and a bump
 * channel with a mapping each. The current format is composed of nested records whose Read and
 * Write must keep the same field order; ReadAlt takes the older flat format and converts it. Reads
 * stop at the first failure and return 0, with the fields read before it already replaced. The
 * free functions at the end give the meshes access to a material.
 */
#include "model/material.h"

#include <cmath>
#include <cstring>

#include "dialogs/file_helpers.h"
#include "model/binaerdatei.h"
#include "model/bitmap_datei.h"

// ---- Channel and mapping frame ---------------------------------------------------------------

int16_t TFarbKanal::Read(FILE* datei) {
    return LeseWort(datei, aktiv) && LeseVektor(datei, farbe);
}

int16_t TFarbKanal::Write(FILE* datei) const {
    return SchreibeWort(datei, aktiv) && SchreibeVektor(datei, farbe);
}

int16_t TMappingSystem::Read(FILE* datei) {
    return system.Read(datei) && LeseWort(datei, richtung) && LeseVektor(datei, platzierung1) &&
           LeseVektor(datei, platzierung2) && LeseVektor(datei, platzierung3) &&
           LeseDouble(datei, breite) && LeseDouble(datei, hoehe);
}

int16_t TMappingSystem::Write(FILE* datei) const {
    return system.Write(datei) && SchreibeWort(datei, richtung) &&
           SchreibeVektor(datei, platzierung1) && SchreibeVektor(datei, platzierung2) &&
           SchreibeVektor(datei, platzierung3) && SchreibeDouble(datei, breite) &&
           SchreibeDouble(datei, hoehe);
}

// ---- Mapping ---------------------------------------------------------------------------------

int16_t KachelungAufDatei(double kachelung) {
    // Truncated toward zero as the format stores it (2.7 becomes 2); a tiling below 1 would
    // repeat nothing and is kept at 1.
    if (!(kachelung >= 1.0)) return 1; // also NaN
    // Converting a double beyond the range of int16_t is undefined, so larger values are capped
    // first.
    if (kachelung >= 32767.0) return 32767;
    return static_cast<int16_t>(kachelung);
}

double KachelungVonDatei(int16_t wert) {
    // Words of 0 or below become a tiling of 1. A tiling of 2.7 is written as 2 and comes back as
    // 2.0.
    return wert < 1 ? 1.0 : static_cast<double>(wert);
}

// The mapping owns its bitmap. Clearing the pointer makes a second call harmless, as deleting
// nullptr does nothing.
void TMapping::SchliesseBitmap() {
    delete bitmap;
    bitmap = nullptr;
}

void TMapping::SetBitmapName(const char* n) {
    // nullptr counts as an empty name.
    if (!n) n = "";
    std::strncpy(bitmapName, n, sizeof(bitmapName) - 1);
    // strncpy writes no terminator when the name fills the space, so a longer name is cut and
    // closed here.
    bitmapName[sizeof(bitmapName) - 1] = '\0';
}

int16_t TMapping::Read(FILE* datei) {
    if (!system.Read(datei) || !LeseWort(datei, projektion)) return 0;
    // Zero-filled and one byte longer than the longest string, so strlen below finds an end.
    char puffer[kZaehlStringMax + 1] = {};
    if (!LeseZaehlString(datei, puffer)) return 0;
    ProgrammText(bitmapName, sizeof(bitmapName), puffer, std::strlen(puffer));
    // The loaded bitmap belonged to the former name. It is dropped even if a later field fails to
    // read.
    SchliesseBitmap();
    int16_t kx = 0, ky = 0;
    if (!LeseWort(datei, kx)) return 0;
    kachelungX = KachelungVonDatei(kx);
    if (!LeseWort(datei, ky)) return 0;
    kachelungY = KachelungVonDatei(ky);
    return LeseWort(datei, verhaeltnistreu) && LeseVektor(datei, vektor1) &&
           LeseVektor(datei, ausdehnung);
}

int16_t TMapping::Write(FILE* datei) const {
    // The converted name is a temporary that lives until the whole expression ends, so its c_str
    // stays valid during the call.
    return system.Write(datei) && SchreibeWort(datei, projektion) &&
           SchreibeZaehlString(datei, DateiText(bitmapName).c_str()) &&
           SchreibeWort(datei, KachelungAufDatei(kachelungX)) &&
           SchreibeWort(datei, KachelungAufDatei(kachelungY)) &&
           SchreibeWort(datei, verhaeltnistreu) && SchreibeVektor(datei, vektor1) &&
           SchreibeVektor(datei, ausdehnung);
}

// ---- Material --------------------------------------------------------------------------------

namespace {

// The ray tracer divides by the refraction index: 0, a negative or a non-finite one is a
// damaged record, as for the air's.
int16_t LeseBrechungszahl(FILE* datei, double& zahl) {
    // Read into a local, so a rejected value leaves the caller's index as it was. The negated
    // comparison also rejects NaN, and isfinite rejects infinity.
    double gelesen = 0.0;
    if (!LeseDouble(datei, gelesen) || !(gelesen > 0.0) || !std::isfinite(gelesen)) return 0;
    zahl = gelesen;
    return 1;
}

} // namespace

int16_t TMaterial::Read(FILE* datei) {
    if (!LeseWort(datei, schattierung)) return 0;
    // The channels have no tag in the file; their position in the array alone tells them apart, so
    // reordering them would change the format.
    for (auto& k : kanal)
        if (!k.Read(datei)) return 0;
    return LeseBrechungszahl(datei, brechungszahl) && textur.Read(datei) &&
           texturMapping.Read(datei) && bump.Read(datei) && bumpMapping.Read(datei);
}

int16_t TMaterial::Write(FILE* datei) const {
    if (!SchreibeWort(datei, schattierung)) return 0;
    for (const auto& k : kanal)
        if (!k.Write(datei)) return 0;
    return SchreibeDouble(datei, brechungszahl) && textur.Write(datei) &&
           texturMapping.Write(datei) && bump.Write(datei) && bumpMapping.Write(datei);
}

int16_t TMaterial::ReadAlt(FILE* datei) {
    // Shading flag: 0 is Gouraud, anything else Phong.
    int16_t flagge = 0;
    if (!LeseWort(datei, flagge)) return 0;
    // Flag 0 becomes 1, and any other value, such as 1 or 5, becomes 2.
    schattierung = flagge == 0 ? 1 : 2;

    if (!UeberspringeBytes(datei, 24)) return 0; // not used

    TVektor f;
    if (!LeseVektor(datei, f)) return 0;
    // The old record has no active word for this channel and the next two, so they are switched on
    // here.
    kanal[kKanalDiffus] = {1, f};
    if (!LeseVektor(datei, f)) return 0;
    // The old format holds ten times the value used now: 50 becomes 5.
    kanal[kKanalFokus] = {1, f / 10.0};
    if (!LeseVektor(datei, f)) return 0;
    kanal[kKanalSpecular] = {1, f};

    // The refraction index stands between the active word and the colour of this channel, so
    // TFarbKanal::Read cannot be used for it.
    if (!LeseWort(datei, kanal[kKanalTransparenz].aktiv)) return 0;
    if (!LeseBrechungszahl(datei, brechungszahl)) return 0;
    if (!LeseVektor(datei, kanal[kKanalTransparenz].farbe)) return 0;
    if (!LeseWort(datei, kanal[kKanalVerspiegelung].aktiv)) return 0;
    return LeseVektor(datei, kanal[kKanalVerspiegelung].farbe);
}

// ---- What the meshes use ---------------------------------------------------------------------

TMaterial* NeuesStandardMaterial() {
    // The caller owns the material and gives it back through LoescheMaterial; the same holds for
    // KopiereMaterial.
    return new TMaterial();
}

TMaterial* KopiereMaterial(const TMaterial& quelle) {
    return new TMaterial(quelle);
}

void LoescheMaterial(TMaterial* material) {
    // nullptr is allowed and does nothing.
    delete material;
}

int16_t LeseMaterial(FILE* datei, TMaterial& material) {
    return material.Read(datei);
}

int16_t SchreibeMaterial(FILE* datei, const TMaterial& material) {
    return material.Write(datei);
}

int16_t LeseMaterialAlt(FILE* datei, TMaterial& material) {
    return material.ReadAlt(datei);
}

int16_t MaterialSchattierung(const TMaterial& material) {
    return material.schattierung;
}

int16_t MaterialKanalAktiv(const TMaterial& material, MaterialKanal kanal) {
    return material.Kanal(kanal).aktiv;
}

TVektor MaterialKanalFarbe(const TMaterial& material, MaterialKanal kanal) {
    // The colour is returned even when the channel is off; MaterialKanalAktiv tells whether it
    // applies.
    return material.Kanal(kanal).farbe;
}

double MaterialBrechungszahl(const TMaterial& material) {
    // Greater than 0 and finite whenever it came from a file, as LeseBrechungszahl accepts nothing
    // else.
    return material.brechungszahl;
}
