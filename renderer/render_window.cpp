/*
 * Loads a scene and optionally a script, and renders either a still picture or an animation from
 * them. Both render commands lead to RenderJob, which makes one ray tracer, runs it and deletes it
 * again; the animation repeats this for each frame and appends the picture to an AVI. The job may
 * pump messages, so commands can arrive while one is still running: laeuft_ turns them away, and
 * the greyed menu items mirror it. Stopping is a request, made through the ray tracer's abort and
 * the flag gestoppt; the command that started the work does the cleaning up.
 */
#include "renderer/render_window.h"

#include <cstdio>
#include <cstring>
#include <new>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dialogs/bitmapviewer_start.h"
#include "dialogs/datei_dialog.h"
#include "dialogs/dialog_hilfen.h"
#include "dialogs/einstellungen.h"
#include "dialogs/meldung_dialog.h"
#include "dialogs/speicher_fehler.h"
#include "dialogs/warte_cursor.h"
#include "editors/script_preview_dialog.h"
#include "model/szene.h"
#include "raytrace/avi_datei.h"
#include "raytrace/raytracer.h"
#include "raytrace/render_optionen.h"
#include "renderer/devicecaps_dialog.h"
#include "renderer/optionen_dialog.h"
#include "shell/botschaften.h"
#include "shell/programm.h"
#include "shell/statuszeile.h"
#include "views/kamout.h"

namespace {

constexpr int CM_PARAMETER = 103;
constexpr int CM_RENDERE_SZENE = 104;
constexpr int CM_STOP = 105;
constexpr int CM_RENDERE_ANIMATION = 107;
constexpr int CM_SZENE_LADEN = 131;
constexpr int CM_SCRIPT_LADEN = 197;
constexpr int CM_AUSGABEGERAET = 226;
constexpr int CM_UEBER_QUASTREL = 399;
constexpr int CM_EXIT_QUASTREL = 24340;

constexpr int kTxtBitmapEndung = 1301;
constexpr int kTxtAbbruch = 1303;
constexpr int kTxtAbbrechenFrage = 1304;
constexpr int kTxtSzeneEndung = 1312;
constexpr int kTxtScriptEndung = 1314;
constexpr int kTxtAviEndung = 1317;
constexpr int kTxtAnimation = 1318;
constexpr int kTxtFrameFehler = 1319;
constexpr int kTxtFertig = 1320;
constexpr int kTxtFertigTitel = 1321;
constexpr int kTxtKamera = 1468;
constexpr int kTxtFehler = 1480;
constexpr int kTxtDateizugriff = 1482;
constexpr int kTxtAufloesung = 1490;

const char* mappingPfad() {
    return einstellungen && einstellungen->MappingbitmapsPfad ? einstellungen->MappingbitmapsPfad
                                                              : "";
}

// A name of this process beside the animation for the frames while they are rendered
// ("<avi>.frame<pid>-<n>.bmp"), which no file has yet. The job creates the file only once a
// frame is complete, and it goes again as soon as the frame is in the animation.
std::string bildDateiName(const char* aviName) {
    // The counter runs on across calls, so a later animation in the same process starts with fresh
    // numbers. After 1000 names that cannot be used the result is empty, and the caller must check
    // for that.
    static unsigned zaehler = 0;
    for (int versuch = 0; versuch < 1000; ++versuch) {
        std::string name = std::string(aviName) + ".frame" + std::to_string(::getpid()) + "-" +
                           std::to_string(++zaehler) + ".bmp";
        struct stat st;
        // lstat does not follow links, so a dangling link counts as taken. Errors other than
        // ENOENT do not prove that the name is free, and the next one is tried.
        if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
    }
    return {};
}

// Appends the frame's picture to the animation. The picture loses its name first and is read
// through its descriptor, so that nothing of it stays should the program be killed meanwhile.
bool SchreibeBild(TAviDatei& avi, const std::string& bildDatei, int32_t n) {
    // The descriptor must stay open until the picture has been read, since the path below
    // /proc/self/fd is valid just that long.
    const int fd = ::open(bildDatei.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const std::string offen = "/proc/self/fd/" + std::to_string(fd);
    // The name is removed only after the /proc path has proved readable. Otherwise the picture is
    // read under its name, and the caller's remove takes it away afterwards.
    const bool namenlos = ::access(offen.c_str(), R_OK) == 0 && ::unlink(bildDatei.c_str()) == 0;
    const bool ok = avi.SchreibeBildAusDatei(namenlos ? offen.c_str() : bildDatei.c_str(), n) != 0;
    ::close(fd);
    return ok;
}

} // namespace

// Keeps drive, folder and base name and swaps the extension: "p.szn" with ".bmp" gives "p.bmp". A
// null path is treated as an empty one.
std::string Ausgabename(const char* pfad, const char* endung) {
    char laufwerk[MAXDRIVE] = "", verzeichnis[MAXDIR] = "", name[MAXFILE] = "";
    fnsplit(pfad ? pfad : "", laufwerk, verzeichnis, name, nullptr);
    char ergebnis[MAXPATH];
    fnmerge(ergebnis, laufwerk, verzeichnis, name, endung);
    return ergebnis;
}

// Rounds up to a multiple of four: 5 leaves 1, so 3 is added and 8 results, while 80 stays 80.
int32_t AufVierRunden(int32_t wert) {
    return wert % 4 != 0 ? wert + (4 - wert % 4) : wert;
}

// clang-format off
DEFINE_RESPONSE_TABLE(TRenderViewWindow, TKameraWindow)
    RESPONSE(CM_FIRST + CM_SZENE_LADEN, CmSzeneLaden),
    RESPONSE(CM_FIRST + CM_PARAMETER, CmParameter),
    RESPONSE(CM_FIRST + CM_RENDERE_SZENE, CmRendereSzene),
    RESPONSE(CM_FIRST + CM_STOP, CmStop),
    RESPONSE(CM_FIRST + CM_AUSGABEGERAET, CmAusgabegeraet),
    RESPONSE(CM_FIRST + CM_UEBER_QUASTREL, CmUeber),
    RESPONSE(CM_FIRST + CM_EXIT_QUASTREL, CmBeenden),
    RESPONSE(WMU_RENDER_ENDE, RenderEnde),
END_RESPONSE_TABLE;

// CM_SZENE_LADEN stands here again because this window's own handler also resets the script state.
DEFINE_RESPONSE_TABLE(TRenderWindow, TRenderViewWindow)
    RESPONSE(CM_FIRST + CM_SZENE_LADEN, CmSzeneLaden),
    RESPONSE(CM_FIRST + CM_SCRIPT_LADEN, CmScriptLaden),
    RESPONSE(CM_FIRST + CM_RENDERE_ANIMATION, CmRendereAnimation),
END_RESPONSE_TABLE;
// clang-format on

// ---- TRenderViewWindow ----------------------------------------------------------------------

TRenderViewWindow::TRenderViewWindow(TWindowsObject* parent, TSzene* szene, TKamera* kamera)
    : TKameraWindow(parent, szene, kamera), optionen(new TRenderOptionen(GetApplicationObject())) {
    // The window is never an MDI child: it always follows camera changes.
    Aktiv = 0;
    LiveUpdate = 1;
    AssignMenu("MENU_MAIN");
    // A scene handed to the constructor is not kept. The window deletes its scene itself, so it
    // takes just the ones LadeSzene has created.
    Szene = nullptr;
    Attr.W = 640;
    Attr.H = 520;
}

// The ray tracer was given pointers to the scene and the options, so it goes first. Kamera points
// into the scene and KamOut refers to it; both are cleared before the base class is torn down.
TRenderViewWindow::~TRenderViewWindow() {
    delete raytracer;
    raytracer = nullptr;
    delete Szene;
    Szene = nullptr;
    Kamera = nullptr;
    if (KamOut) KamOut->SetSzene(nullptr);
    delete optionen;
    optionen = nullptr;
}

// A missing string gives an empty result, which callers with a needed value replace by a default.
// Texts are cut to the 256-byte buffer.
std::string TRenderViewWindow::Text(int id) {
    char puffer[256] = "";
    LoadString(ShellInstanz(), static_cast<UINT>(id), puffer, sizeof puffer);
    return puffer;
}

void TRenderViewWindow::Meldung(int titelId, int textId, int bild) {
    if (TApplication* app = GetApplicationObject())
        app->ExecDialog(new TMeldungDialog(this, titelId, textId, bild));
}

// Does nothing while there is no window or no menu.
void TRenderViewWindow::Befehl(UINT id, bool aktiv) {
    HMENU menu = HWindow ? GetMenu(HWindow) : 0;
    if (!menu) return;
    EnableMenuItem(menu, id, MF_BYCOMMAND | (aktiv ? MF_ENABLED : MF_GRAYED));
    DrawMenuBar(HWindow);
}

// Null shows the bare program name and leaves dateiname and bildName as they were. With a name,
// the still picture's path is derived from the scene's, next to it in the same folder.
void TRenderViewWindow::SetDateiname(const char* name) {
    TApplication* app = GetApplicationObject();
    const char* programm = app && app->Name ? app->Name : "Quastrel";
    if (!name) {
        SetWindowText(HWindow, programm);
        return;
    }
    KopiereInPuffer(dateiname, sizeof dateiname, name);
    std::string endung = Text(kTxtBitmapEndung);
    // A dot and three characters are the longest extension accepted from the resource; anything
    // longer or empty becomes ".bmp".
    if (endung.empty() || endung.size() > 4) endung = ".bmp";
    KopiereInPuffer(bildName, sizeof bildName, Ausgabename(dateiname, endung.c_str()).c_str());
    const std::string titel = std::string(programm) + " [" + dateiname + "]";
    SetWindowText(HWindow, titel.c_str());
}

void TRenderViewWindow::SetupWindow() {
    TKameraWindow::SetupWindow();
    SetWindowText(HWindow, Text(kTxtKamera).c_str());
    SetDateiname(nullptr);
    Befehl(CM_RENDERE_SZENE, false);
    Befehl(CM_STOP, false);
}

// Closing would destroy objects that a render command further up the call stack still uses.
// laeuft_ is needed besides the pointer, because between two frames of an animation there is no
// ray tracer.
BOOL TRenderViewWindow::CanClose() {
    return raytracer == nullptr && !laeuft_;
}

// Has to follow every change of the scene or its camera. Kamera is the address of a member of
// Szene, so it is taken anew here and is null without a scene; the display and the window are then
// told.
void TRenderViewWindow::KameraAuffrischen() {
    Kamera = Szene ? &Szene->kamera : nullptr;
    KamOut->SetSzene(Szene);
    SendMessage(HWindow, WMU_KAMERA_GEAENDERT, 0, reinterpret_cast<LPARAM>(Kamera));
    InvalidateRect(HWindow, nullptr, TRUE);
}

// The old scene goes before the new file is read, so a failed load leaves the window without any
// scene and with rendering greyed. Returns 1 on success and 0 on failure.
int16_t TRenderViewWindow::LadeSzene(const char* pfad) {
    WarteCursorEin();
    delete Szene;
    Szene = nullptr;
    Kamera = nullptr;
    KamOut->SetSzene(nullptr);
    int16_t ok = 0;
    // The constructor reports through ok; the object exists even when reading failed and must be
    // deleted.
    auto* neu = new TSzene(pfad, ok);
    if (!ok) {
        delete neu;
        InvalidateRect(HWindow, nullptr, TRUE);
        WarteCursorAus();
        Meldung(kTxtFehler, kTxtDateizugriff, MELDUNG_STOP);
        Befehl(CM_RENDERE_SZENE, false);
        return 0;
    }
    Szene = neu;
    Szene->SetScriptWindow(this);
    SetDateiname(pfad);
    Befehl(CM_RENDERE_SZENE, true);
    Befehl(CM_STOP, false);
    KameraAuffrischen();
    // The options take over the scene's own size. Without this the next job would give the camera
    // the size left from the scene before.
    Szene->kamera.GetAufloesung(optionen->resolutionX, optionen->resolutionY);
    InvalidateRect(HWindow, nullptr, TRUE);
    WarteCursorAus();
    return 1;
}

void TRenderViewWindow::CmSzeneLaden(RTMessage) {
    if (laeuft_) return;
    char pfad[MAXPATH];
    // The buffer serves both ways: it goes in as the file pattern and comes back as the chosen
    // path.
    crt_snprintf(pfad, sizeof pfad, "*%s", Text(kTxtSzeneEndung).c_str());
    TApplication* app = GetApplicationObject();
    if (!app || app->ExecDialog(new TDateiDialog(this, SD_FILEOPEN, pfad)) != IDOK) return;
    LadeSzene(pfad);
}

void TRenderViewWindow::CmParameter(RTMessage) {
    TApplication* app = GetApplicationObject();
    if (!app) return;
    // laeuft_ makes the dialog lock everything but the priority, so it may be opened during a job.
    const int antwort = app->ExecDialog(new TRenderingOptionenDialog(this, optionen, laeuft_));
    // A running render keeps its frame size.
    if (antwort == IDCANCEL || !Szene || laeuft_) return;
    Szene->kamera.SetAufloesung(optionen->resolutionX, optionen->resolutionY);
    KameraAuffrischen();
}

void TRenderViewWindow::CmAusgabegeraet(RTMessage) {
    if (TApplication* app = GetApplicationObject()) app->ExecDialog(new TDeviceCapsDialog(this));
}

void TRenderViewWindow::CmUeber(RTMessage) {
    if (TApplication* app = GetApplicationObject()) app->ExecDialog(new TDialog(this, "ABOUT"));
}

void TRenderViewWindow::CmBeenden(RTMessage) {
    CloseWindow();
}

// Must be paired with RenderSchluss on every path. The flag is set first, so the handlers already
// refuse before the menu shows it.
void TRenderViewWindow::RenderBeginn() {
    laeuft_ = 1;
    for (UINT id : {CM_RENDERE_SZENE, CM_SZENE_LADEN, CM_SCRIPT_LADEN, CM_RENDERE_ANIMATION})
        Befehl(id, false);
    Befehl(CM_STOP, true);
}

// The items come back according to what is there: rendering and script loading need a scene, and
// the animation asks AnimationBereit.
void TRenderViewWindow::RenderSchluss() {
    laeuft_ = 0;
    Befehl(CM_RENDERE_SZENE, Szene != nullptr);
    Befehl(CM_STOP, false);
    Befehl(CM_SZENE_LADEN, true);
    Befehl(CM_SCRIPT_LADEN, Szene != nullptr);
    Befehl(CM_RENDERE_ANIMATION, AnimationBereit());
}

// Runs one job from start to end. ok tells whether it went through, fertig whether the picture is
// complete; fertig stays 0 if the preparation fails. bild is the frame number, or -1 for a still
// picture.
void TRenderViewWindow::RenderJob(const char* ziel, int16_t bild, int16_t& ok, int16_t& fertig,
                                  int16_t& abgebrochen) {
    ok = 0;
    fertig = 0;
    // Kept in the member and not in a local, so that CmStop and RenderEnde can reach the job while
    // it pumps messages.
    raytracer = new TRaytracer(this, Szene, optionen, 1, 1, ziel, mappingPfad(), bild);
    raytracer->Vorbereiten(ok);
    if (ok) {
        raytracer->Zwischenschritt();
        raytracer->BildBerechnen(ok, fertig);
    }
    // Has to be read before the job is deleted.
    abgebrochen = raytracer->abortFlag ? 1 : 0;
    delete raytracer;
    raytracer = nullptr;
    // The job gave the camera the options' resolution: the display follows.
    KameraAuffrischen();
}

void TRenderViewWindow::CmRendereSzene(RTMessage) {
    if (raytracer || laeuft_ || !Szene) return;
    RenderBeginn();
    gestoppt = 0;
    int16_t ok, fertig, abgebrochen;
    RenderJob(bildName, -1, ok, fertig, abgebrochen);
    // A stopped or failed job skips the notice and the viewer, but RenderSchluss still runs. Until
    // then laeuft_ stays set, so no second render can start from under the notice.
    if (ok && fertig) {
        MessageBeep(1);
        Meldung(kTxtFertigTitel, kTxtFertig, MELDUNG_AUSRUFEZEICHEN);
        BitmapviewerStarten(this, einstellungen ? einstellungen->Bitmapviewer : "dolbana.exe",
                            bildName);
    }
    RenderSchluss();
}

void TRenderViewWindow::CmStop(RTMessage) {
    if (!raytracer && !laeuft_) return;
    if (TApplication* app = GetApplicationObject()) {
        const int antwort = app->ExecDialog(
            new TMeldungDialog(this, kTxtAbbruch, kTxtAbbrechenFrage, MELDUNG_FRAGE));
        if (antwort == IDCANCEL) return;
    }
    // There may be no ray tracer here, for example between two frames. The posted message then
    // still sets gestoppt through RenderEnde once it is dispatched.
    if (raytracer) raytracer->Abbrechen();
    PostMessage(HWindow, WMU_RENDER_ENDE, 0, 0);
}

void TRenderViewWindow::RenderEnde(RTMessage) {
    // The job belongs to the command that made it, which may be waiting in its message pump:
    // only ask it to stop.
    if (raytracer) raytracer->Abbrechen();
    // Tells the frame loop to end even if the job had already finished its picture when the
    // request came.
    gestoppt = 1;
}

// ---- TRenderWindow --------------------------------------------------------------------------

TRenderWindow::TRenderWindow(TWindowsObject* parent, TSzene* szene, TKamera* kamera)
    : TRenderViewWindow(parent, szene, kamera) {}

void TRenderWindow::GetWindowClass(WNDCLASS& wndClass) {
    TRenderViewWindow::GetWindowClass(wndClass);
    wndClass.hIcon = LoadIcon(ShellInstanz(), "QUASTREL");
}

// Adds the animation's path, "p.avi" for "p.szn". At startup the name is null and dateiname still
// empty, so no path is made.
void TRenderWindow::SetDateiname(const char* name) {
    TRenderViewWindow::SetDateiname(name);
    std::string endung = Text(kTxtAviEndung);
    if (endung.empty()) endung = ".avi";
    if (*dateiname)
        KopiereInPuffer(aviName, sizeof aviName, Ausgabename(dateiname, endung.c_str()).c_str());
}

void TRenderWindow::SetupWindow() {
    TRenderViewWindow::SetupWindow();
    Befehl(CM_SCRIPT_LADEN, false);
    Befehl(CM_RENDERE_ANIMATION, false);
}

void TRenderWindow::CmSzeneLaden(RTMessage) {
    if (laeuft_) return;
    char pfad[MAXPATH];
    crt_snprintf(pfad, sizeof pfad, "*%s", Text(kTxtSzeneEndung).c_str());
    TApplication* app = GetApplicationObject();
    if (app && app->ExecDialog(new TDateiDialog(this, SD_FILEOPEN, pfad)) == IDOK) LadeSzene(pfad);
    // Reached after a cancelled dialog as well: the script then counts as unread, and an animation
    // needs CmScriptLaden again.
    scriptGelesen_ = false;
    Befehl(CM_SCRIPT_LADEN, Szene != nullptr);
    Befehl(CM_RENDERE_ANIMATION, false);
}

void TRenderWindow::CmScriptLaden(RTMessage) {
    if (laeuft_ || !Szene) return;
    char pfad[MAXPATH];
    crt_snprintf(pfad, sizeof pfad, "*%s", Text(kTxtScriptEndung).c_str());
    TApplication* app = GetApplicationObject();
    if (!app || app->ExecDialog(new TDateiDialog(this, SD_FILEOPEN, pfad)) != IDOK) return;
    AnsiToOem(pfad, pfad);
    // The previous script goes first, so that a failed load leaves no half of it.
    Szene->LoescheTracks();
    scriptGelesen_ = Szene->ScriptLaden(pfad) != 0;
    Befehl(CM_RENDERE_ANIMATION, scriptGelesen_);
    if (!scriptGelesen_) Meldung(kTxtFehler, kTxtDateizugriff, MELDUNG_AUSRUFEZEICHEN);
}

void TRenderWindow::CmRendereAnimation(RTMessage) {
    if (!Szene || raytracer || laeuft_ || !scriptGelesen_) return;
    RenderBeginn();
    int16_t erstes = 0;
    // Frames count from 0, so 25 of them end at 24.
    int16_t letztes = static_cast<int16_t>(Szene->bildAnzahl - 1);
    int16_t kb, kh;
    Szene->kamera.GetAufloesung(kb, kh);
    // The preview dialog fills 32-bit values, so that large entries are still recognisable in the
    // range check before they are cut to 16 bits.
    int32_t breite = kb, hoehe = kh;
    KameraAuffrischen();

    TApplication* app = GetApplicationObject();
    const std::string titel = Text(kTxtAnimation);
    const int antwort =
        app ? app->ExecDialog(new TScriptPreviewDialog(titel.c_str(), this, 0, letztes, &erstes,
                                                       &letztes, &breite, &hoehe, Szene))
            : IDCANCEL;
    if (antwort == IDOK) {
        // Rounding comes before the check because it can push a size over the limit: 5 by 7 is
        // rendered as 8 by 8, and 4097 would be tested as 4100.
        breite = AufVierRunden(breite);
        hoehe = AufVierRunden(hoehe);
        if (breite < kMinAufloesung || breite > kMaxAufloesung || hoehe < kMinAufloesung ||
            hoehe > kMaxAufloesung) {
            Meldung(kTxtFehler, kTxtAufloesung, MELDUNG_AUSRUFEZEICHEN);
        } else {
            optionen->resolutionX = static_cast<int16_t>(breite);
            optionen->resolutionY = static_cast<int16_t>(hoehe);
            KameraAuffrischen();
            rendereBilder(erstes, letztes);
        }
    }
    // Every answer of the dialog ends here, a cancelled one too: the preview or the loop may have
    // moved the scene to another frame.
    Szene->SetFrame(0);
    KameraAuffrischen();
    RenderSchluss();
}

void TRenderWindow::rendereBilder(int16_t erstes, int16_t letztes) {
    const int16_t bits = optionen->colourDepth == kFarbtiefe24Bit ? 24 : 8;
    auto* avi = new (std::nothrow)
        TAviDatei(aviName, optionen->resolutionX, optionen->resolutionY, bits, 1, this);
    if (!avi) SpeicherFehler();
    if (!avi->IstOffen()) {
        delete avi;
        return;
    }
    // Frames go to a file of their own: the still picture stays as it is, and a frame that
    // failed leaves nothing behind that could be appended.
    const std::string bildDatei = bildDateiName(aviName);
    // Serves as loop condition and as final verdict. Without a frame name the loop is skipped, yet
    // the animation is still closed and deleted below.
    bool vollstaendig = !bildDatei.empty();
    if (bildDatei.empty()) Meldung(kTxtFehler, kTxtDateizugriff, MELDUNG_STOP);
    // The counter is 32 bits wide so that the loop ends even for a last frame of 32767, which a
    // 16-bit counter could never exceed.
    for (int32_t i = erstes; vollstaendig && i <= letztes; ++i) {
        Szene->SetFrame(static_cast<int16_t>(i));
        gestoppt = 0;
        int16_t ok, fertig, abgebrochen;
        RenderJob(bildDatei.c_str(), static_cast<int16_t>(i), ok, fertig, abgebrochen);
        MSG nachricht;
        // Takes at most one waiting message between frames, which gives a stop request a chance
        // even here.
        if (PeekMessage(&nachricht, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&nachricht);
            DispatchMessage(&nachricht);
        }
        // The order matters: a stop ends the loop without an error message, a failed job comes
        // next, and the picture is appended only when neither happened.
        if (gestoppt || abgebrochen) {
            vollstaendig = false;
        } else if (!ok || !fertig) {
            // The job has told why; say which frame ended the animation.
            char text[256];
            crt_snprintf(text, sizeof text, Text(kTxtFrameFehler).c_str(), static_cast<int>(i));
            if (TApplication* app = GetApplicationObject())
                app->ExecDialog(new TMeldungDialog(this, kTxtFehler, text, MELDUNG_STOP));
            vollstaendig = false;
        } else if (!SchreibeBild(*avi, bildDatei, i)) {
            Meldung(kTxtFehler, kTxtFrameSchreibfehler, MELDUNG_STOP);
            vollstaendig = false;
        }
        // Runs after every outcome. When SchreibeBild has already removed the name, this call
        // finds nothing to do.
        std::remove(bildDatei.c_str());
    }
    // The animation replaces an older one only once it was closed whole; a write that failed
    // there is a frame that did not reach the file.
    const bool geschlossen = avi->Schliessen() != 0;
    delete avi;
    // Reported only if the frames had gone well, so an earlier failure or stop does not bring a
    // second message.
    if (vollstaendig && !geschlossen) {
        Meldung(kTxtFehler, kTxtFrameSchreibfehler, MELDUNG_STOP);
        vollstaendig = false;
    }
    MessageBeep(1);
    if (vollstaendig) Meldung(kTxtFertigTitel, kTxtFertig, MELDUNG_AUSRUFEZEICHEN);
}
