#pragma once
// Quastrel's main window: the camera window on the loaded scene, with the commands of the
// menu "MENU_MAIN" to load a scene or a script, edit the rendering options, render the scene
// into a BMP file or the script's frames into an AVI file, stop a running render and look at
// the output device. Only the command that made a render job deletes it; Stop and WM_USER+84
// only ask it to abort.

#include <cstdint>
#include <string>

#include "platform/kernel/crt.h"
#include "views/kamera_window.h"

class TRaytracer;
class TRenderOptionen;

class TRenderViewWindow : public TKameraWindow {
public:
    TRenderViewWindow(TWindowsObject* parent, TSzene* szene, TKamera* kamera);
    ~TRenderViewWindow() override;

    // Null: the caption is the program's name. Otherwise the scene path, the picture name
    // beside it and the caption "Quastrel [path]".
    virtual void SetDateiname(const char* name);

    void SetupWindow() override;
    BOOL CanClose() override;

    void CmSzeneLaden(RTMessage msg);
    void CmParameter(RTMessage msg);
    void CmRendereSzene(RTMessage msg);
    void CmStop(RTMessage msg);
    void CmAusgabegeraet(RTMessage msg);
    void CmUeber(RTMessage msg);
    void CmBeenden(RTMessage msg);
    void RenderEnde(RTMessage msg);

    // 1 while a render or an animation runs (also between the frames of an animation).
    int16_t Rendert() const { return laeuft_; }

    TRenderOptionen* optionen;
    TRaytracer* raytracer = nullptr;
    char dateiname[MAXPATH] = "";
    char bildName[MAXPATH] = "";
    int16_t gestoppt = 0;

    DECLARE_RESPONSE_TABLE(TRenderViewWindow);

protected:
    // Greys (0) or enables (1) a menu command.
    void Befehl(UINT id, bool aktiv);
    // The scene file into the window; 1 when read, else the scene is gone and message 1482.
    int16_t LadeSzene(const char* pfad);
    // Camera, camera display and a new picture plane for the current scene.
    void KameraAuffrischen();
    // One render job to its end, deleted here; abgebrochen 1 when it was stopped.
    void RenderJob(const char* ziel, int16_t bild, int16_t& ok, int16_t& fertig,
                   int16_t& abgebrochen);
    // The greying while a render or an animation runs, and back afterwards.
    void RenderBeginn();
    void RenderSchluss();
    void Meldung(int titelId, int textId, int bild);
    std::string Text(int id);
    // 1 when the animation command may run (a script was read); the base has none.
    virtual bool AnimationBereit() const { return false; }

    int16_t laeuft_ = 0;
};

class TRenderWindow : public TRenderViewWindow {
public:
    TRenderWindow(TWindowsObject* parent, TSzene* szene, TKamera* kamera);

    void SetDateiname(const char* name) override;
    void GetWindowClass(WNDCLASS& wndClass) override;
    void SetupWindow() override;

    void CmSzeneLaden(RTMessage msg);
    void CmScriptLaden(RTMessage msg);
    void CmRendereAnimation(RTMessage msg);

    char aviName[MAXPATH] = "";

    DECLARE_RESPONSE_TABLE(TRenderWindow);

protected:
    bool AnimationBereit() const override { return scriptGelesen_ && Szene; }

private:
    // The frames into the AVI file; the completion notice only when all were appended.
    void rendereBilder(int16_t erstes, int16_t letztes);
    bool scriptGelesen_ = false;
};

// The output name: drive, directory and base name of the path with the extension.
std::string Ausgabename(const char* pfad, const char* endung);
// Animation sizes: raised to the next multiple of 4.
int32_t AufVierRunden(int32_t wert);
