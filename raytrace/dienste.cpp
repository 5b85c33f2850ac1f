/*
 * Gives the ray tracer a fallback for each service it calls through a function pointer. The
 * pointers start on these fallbacks, so a caller need not test for null before a program has
 * connected its own. The reset puts all six back. Two fallbacks reach the window layer, the
 * message hand-on and the handle count.
 */
#include "raytrace/dienste.h"

#include "platform/core/window.h"
#include "platform/kernel/kernel.h"

void TFortschrittsAnzeige::Text(const char*) {}

namespace {

TFortschrittsAnzeige* StandardFortschritt(TWindowsObject*) {
    return new TFortschrittsAnzeige;
}

void StandardMeldung(TWindowsObject*, int, const char*, int) {}

void StandardNachricht() {
    MSG msg;
    // PeekMessage returns at once when the queue is empty, where GetMessage would wait and stall
    // the caller.
    if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void StandardWarteCursor(int16_t) {}

unsigned StandardHandleAnzahl(unsigned anzahl) {
    return SetHandleCount(anzahl);
}

} // namespace

TFortschrittsAnzeige* (*raytraceFortschrittOeffnen)(TWindowsObject*) = StandardFortschritt;
void (*raytraceMeldung)(TWindowsObject*, int, const char*, int) = StandardMeldung;
void (*raytraceNachricht)() = StandardNachricht;
void (*raytraceWarteCursor)(int16_t) = StandardWarteCursor;
unsigned (*raytraceHandleAnzahl)(unsigned) = StandardHandleAnzahl;
const char* (*raytraceText)(int) = StandardRaytraceText;

// The pointers lead to literals and must not be freed. Some texts are templates the caller has to
// fill in: id 1316 carries a %i, id 1492 a %s.
const char* StandardRaytraceText(int id) {
    switch (id) {
    case kTxtFilehandles:
        return "Nicht genügend Filehandles!";
    case kTxtLadeMappingbitmaps:
        return "Laden der Mappingbitmaps";
    case kTxtGeneriereBild:
        return "Generiere Bild";
    case kTxtGeneriereOctree:
        return "Generieren des Octrees";
    case kTxtErzeuge8Bit:
        return "Erzeuge 8Bit-Bitmap";
    case kTxtInitKoerper:
        return "Initialisieren der Körper";
    case kTxtKameraparameter:
        return "Berechnen der Kameraparameter";
    case kTxtBeenden:
        return "Beenden des Raytracers!";
    case kTxtGeneriereBildNr:
        return "Generiere Bild %i";
    case kTxtRtFehler:
        return "Fehler";
    case kTxtDateizugriff:
        return "Fehler bei Dateizugriff!";
    case kTxtRtBitmapNichtLadbar:
        return "Bitmap \"%s\" kann nicht geladen werden!";
    case kTxtSchreibfehler:
        return "Fehler beim Schreiben (evtl. voller Datenträger)!";
    default:
        return "";
    }
}

// A hook added above needs its line here too, or a replacement set by one test stays for the next.
void RaytraceDiensteZuruecksetzen() {
    raytraceFortschrittOeffnen = StandardFortschritt;
    raytraceMeldung = StandardMeldung;
    raytraceNachricht = StandardNachricht;
    raytraceWarteCursor = StandardWarteCursor;
    raytraceHandleAnzahl = StandardHandleAnzahl;
    raytraceText = StandardRaytraceText;
}
