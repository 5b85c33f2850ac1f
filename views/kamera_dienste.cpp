/*
 * Fills two hooks in rahmenDienste through which the frame opens a camera window, or null without
 * a scene, and the camera parameters dialog.
 */
#include "views/kamera_dienste.h"

#include "model/szene.h"
#include "shell/haupt_window.h"
#include "views/kamera_dialog.h"
#include "views/kamera_window.h"

void KameraDiensteAnmelden() {
    rahmenDienste.kameraFenster = [](THauptWindow* rahmen, TSzene* szene) -> TAnsichtWindow* {
        if (!szene) return nullptr;
        return new TKameraWindow(rahmen, szene, &szene->kamera);
    };
    rahmenDienste.kameraParameter = [](THauptWindow* rahmen, TKamera* kamera) {
        return KameraParameterAusfuehren(rahmen, kamera);
    };
}
