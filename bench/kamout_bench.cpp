// kamout_bench <scene.szn> [width height [repeats [mode]]]: draws the scene through the camera
// display in each of the five display modes (or only the one given) into a memory bitmap and
// prints the time of the first pass and the best of the repeated ones, default 3 (run with
// QT_QPA_PLATFORM=offscreen).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/bench_hilfen.h"
#include "model/szene.h"
#include "platform/owl/owl.h"
#include "views/kamout.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kamout_bench <scene.szn> [width height]\n");
        return 2;
    }
    const int breite = argc >= 4 ? std::atoi(argv[2]) : 640;
    const int hoehe = argc >= 4 ? std::atoi(argv[3]) : 480;
    const int wiederholungen = argc >= 5 ? std::max(1, std::atoi(argv[4])) : 3;
    const int nurModus = argc >= 6 ? std::atoi(argv[5]) : 0;
    TApplication app("KamOutBench", rc::GetProgramInstance(), 0, "", SW_HIDE);
    int16_t ok = 0;
    TSzene szene(argv[1], ok);
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", argv[1], szene.LadeFehler());
        return 1;
    }
    szene.kamera.InitBildebene();
    TKamOut kamout(&szene, &szene.kamera);
    kamout.Setup();

    HDC schirm = GetDC(0);
    HDC dc = CreateCompatibleDC(schirm);
    HBITMAP bild = CreateCompatibleBitmap(schirm, breite, hoehe);
    ReleaseDC(0, schirm);
    HGDIOBJ alt = SelectObject(dc, bild);
    for (int16_t modus : {177, 176, 175, 199, 200}) {
        if (nurModus && modus != nurModus) continue;
        kamout.SetModus(modus);
        double erster = 0.0, best = 1e9;
        for (int i = 0; i < wiederholungen; ++i) {
            const auto beginn = std::chrono::steady_clock::now();
            kamout.Draw(dc, nullptr, RECT{0, 0, breite, hoehe});
            const double s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - beginn).count();
            if (i == 0) erster = s;
            best = std::min(best, s);
        }
        std::printf("mode %d: first %.3f s, redraw %.3f s, %d lines, %d triangles\n", modus, erster,
                    best, kamout.GezeichneteLinien(), kamout.GezeichneteDreiecke());
        if (bench::mitPruefsumme()) {
            SelectClipRgn(dc, 0);
            std::printf("  picture %016llx\n",
                        static_cast<unsigned long long>(bench::pruefsumme(dc, breite, hoehe)));
        }
    }
    SelectObject(dc, alt);
    DeleteObject(bild);
    DeleteDC(dc);
    return 0;
}
