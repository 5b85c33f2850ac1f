#pragma once
// The benchmark scene: a field of 8 x 8 tessellated spheres on a floor, a mirror, a glass sphere
// and two lights, in three sizes; and the same triangles, camera and lights as a POV-Ray scene.

#include <cstdint>

class TSzene;

// Rings of the spheres for the sizes 0, 1 and 2 (about 70,000, 270,000 and 1,050,000
// triangles).
int KugelfeldRinge(int groesse);

// Fills an empty scene: floor, 64 spheres of `ringe` rings and 2 * ringe segments, a mirror
// wall, a glass sphere, two lights and the camera at 640 x 480. Every body, the camera and the
// lights have names of their own.
void BaueKugelfeld(TSzene& szene, int ringe);

// Number of triangles of every mesh of the scene.
int64_t ZaehleDreiecke(TSzene& szene);

// Writes the scene as a POV-Ray 3.7 scene: every triangle (smooth where the mesh is Phong
// shaded), the camera, the lights, diffuse, specular, mirror and glass finishes. Prepares
// every body for rendering first (vertex normals). false when the file cannot be written.
bool SchreibePovSzene(TSzene& szene, const char* pfad);
