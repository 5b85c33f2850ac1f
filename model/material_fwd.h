#pragma once
// What the meshes need of the material record, without its definition.
//
// Every mesh owns one TMaterial (TNetz::material, created with NeuesStandardMaterial and freed
// with LoescheMaterial); the body record reads and writes it through the stream functions
// below, the deep copy duplicates it with KopiereMaterial and the shading queries of the mesh
// body read its shading word and channels. The material module defines TMaterial in
// model/material.h and provides every function declared here (in model/material.cpp); nothing
// else in the geometry code looks inside a material.

#include <cstdint>
#include <cstdio>

#include "model/vektor.h"

class TMaterial;

// Channels of a material, in the order of its record.
enum MaterialKanal : int16_t {
    kKanalFarbe = 0, // channel 0, the colour TKoerper::GetFarbe returns
    kKanalEigenfarbe = 1,
    kKanalDiffus = 2,
    kKanalSpecular = 3,
    kKanalFokus = 4,
    kKanalVerspiegelung = 5,
    kKanalTransparenz = 6,
};

// A new material with the default record.
TMaterial* NeuesStandardMaterial();
// A field-by-field copy (loaded-bitmap references included, see the material module).
TMaterial* KopiereMaterial(const TMaterial& quelle);
// Frees a material made by the two functions above; nullptr is ignored.
void LoescheMaterial(TMaterial* material);

// The material record in the current layout (TMaterial::Read / TMaterial::Write): 1 on
// success, 0 at the first part that could not be transferred.
int16_t LeseMaterial(FILE* datei, TMaterial& material);
int16_t SchreibeMaterial(FILE* datei, const TMaterial& material);
// The old layout of "SZN 1.00" scene files (TMaterial::ReadAlt).
int16_t LeseMaterialAlt(FILE* datei, TMaterial& material);

// Shading word: 1 Gouraud, 2 Phong.
int16_t MaterialSchattierung(const TMaterial& material);
int16_t MaterialKanalAktiv(const TMaterial& material, MaterialKanal kanal);
TVektor MaterialKanalFarbe(const TMaterial& material, MaterialKanal kanal);
double MaterialBrechungszahl(const TMaterial& material);
