#pragma once
// The object chooser of the script window: the body choice dialog with every body, the camera
// and every light source of the scene.

class TKoerper;
class TSzene;
class TWindowsObject;

// Runs the chooser; the chosen object or null (Cancel, nothing selected). Tests may replace it.
extern TKoerper* (*WaehleObjekt)(TWindowsObject* eltern, TSzene* szene);
