// DXF export and import outside the editor.
//
//     dxf_bench <scene.szn> [target.dxf]   exports the scene (to a temporary file when no target
//                                          is given), imports the file again and prints both
//                                          times and the counts
//     dxf_bench [-o folder] <drawing.dxf>...
//                                          imports each drawing and prints its bodies, points
//                                          and triangles and the messages the import showed;
//                                          with -o it writes each imported scene into the folder
//                                          again as DXF (same file name)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "dxf/dxf_export.h"
#include "dxf/dxf_import.h"
#include "dxf/dxf_meldung.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"

namespace {

// Text numbers collected by the dxfMeldung callback that main installs. Importiere empties the
// list first, so its printed line covers one import only.
std::vector<int> meldungen;

double Sekunden(std::chrono::steady_clock::time_point seit) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - seit).count();
}

// Counts bodies of every kind, but points and triangles only for mesh bodies. A null scene gives
// three zeros, so Importiere can print its line for a failed import too.
void Zaehle(TSzene* s, long& koerper, long& punkte, long& dreiecke) {
    koerper = punkte = dreiecke = 0;
    for (TKoerper* k = s ? s->koerper : nullptr; k; k = k->Naechster()) {
        ++koerper;
        if (auto* nk = dynamic_cast<TNetzKoerper*>(k))
            for (TNetz* n = nk->netze; n; n = n->Naechstes()) {
                punkte += n->AnzahlPunkte();
                dreiecke += n->AnzahlDreiecke();
            }
    }
}

// Joins the collected numbers: 3 and 7 become "3, 7", an empty list becomes "none".
std::string Meldungen() {
    std::string s;
    for (int m : meldungen)
        s += (s.empty() ? "" : ", ") + std::to_string(m);
    return s.empty() ? "none" : s;
}

int Importiere(const char* pfad, const std::string& ausgabe = "") {
    // Starts as null so that the counting and the delete below also hold when the import leaves no
    // scene behind.
    TSzene* szene = nullptr;
    meldungen.clear();
    auto start = std::chrono::steady_clock::now();
    TDxfImport import(nullptr, nullptr);
    int16_t ok = import.Import(szene, pfad);
    // Read before Zaehle walks the scene, so that only the import is timed.
    double zeit = Sekunden(start);
    long k, p, d;
    Zaehle(szene, k, p, d);
    std::printf("%s: %s, %ld bodies, %ld points, %ld triangles, %u lines, %.3f s, messages %s\n",
                pfad, ok ? "imported" : "FAILED", k, p, d, import.zeilen, zeit,
                Meldungen().c_str());
    if (ok && !ausgabe.empty()) {
        std::string name = pfad;
        // For "/a/b/x.dxf" the last slash is at index 4, so five characters go and "x.dxf"
        // remains; a path without a slash is kept whole.
        std::size_t schnitt = name.find_last_of('/');
        if (schnitt != std::string::npos) name.erase(0, schnitt + 1);
        TDxfExport exporter;
        // A failed export shows only in the return value, because the line for this drawing has
        // already been printed.
        if (!exporter.Export(nullptr, szene, (ausgabe + "/" + name).c_str())) ok = 0;
    }
    delete szene;
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <scene.szn> [target.dxf] | <drawing.dxf>...\n", argv[0]);
        return 2;
    }
    // The wait cursor needs the window system; none is shown here.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Has to be set before the first import or export, since Meldungen reports only what this
    // callback has stored.
    dxfMeldung = [](TWindowsObject*, int, int text) { meldungen.push_back(text); };
    const std::string erstes = argv[1];
    // Any first argument that does not end in ".szn" selects the drawing mode. The length is
    // tested first because size() - 4 would wrap around for shorter names.
    if (erstes.size() < 4 || erstes.compare(erstes.size() - 4, 4, ".szn") != 0) {
        std::string ausgabe;
        int i = 1;
        // -o takes effect only when a folder and at least one drawing follow it, hence argc > 3.
        if (erstes == "-o" && argc > 3) {
            ausgabe = argv[2];
            i = 3;
        }
        int fehler = 0;
        // A failed drawing does not stop the rest; the exit code is 1 as soon as one of them
        // failed.
        for (; i < argc; ++i)
            fehler |= Importiere(argv[i], ausgabe);
        return fehler;
    }

    int16_t ok = 0;
    TSzene szene(argv[1], ok);
    if (!ok) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], szene.LadeFehler());
        return 1;
    }
    long k, p, d;
    Zaehle(&szene, k, p, d);
    std::string ziel = argc > 2 ? argv[2] : "";
    if (ziel.empty()) {
        // mkstemp needs a writable array, as it replaces the X characters with the name it chose.
        // It also creates the file, and the descriptor is closed because the exporter opens the
        // file by its path.
        char muster[] = "/tmp/dxf_benchXXXXXX";
        int fd = mkstemp(muster);
        if (fd < 0) return 1;
        close(fd);
        ziel = muster;
    }
    auto start = std::chrono::steady_clock::now();
    TDxfExport exporter;
    if (!exporter.Export(nullptr, &szene, ziel.c_str())) {
        std::fprintf(stderr, "export failed, messages %s\n", Meldungen().c_str());
        return 1;
    }
    // Taken before the file is reopened to find its size, so that the lookup is not part of the
    // export time.
    double exportZeit = Sekunden(start);
    FILE* f = std::fopen(ziel.c_str(), "rb");
    // Stays 0 when the file cannot be reopened.
    long bytes = 0;
    if (f) {
        std::fseek(f, 0, SEEK_END);
        bytes = std::ftell(f);
        std::fclose(f);
    }
    std::printf("export: %ld bodies, %ld points, %ld triangles -> %s, %ld bytes, %.3f s\n", k, p, d,
                ziel.c_str(), bytes, exportZeit);
    int ergebnis = Importiere(ziel.c_str());
    // Without a target argument the file was a temporary one and goes once the import has read it;
    // a target named by the user stays.
    if (argc <= 2) std::remove(ziel.c_str());
    return ergebnis;
}
