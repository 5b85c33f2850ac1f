// kamout_bench <scene.szn> [width height]: draws the scene through the camera display in each
// of the five display modes into a memory bitmap and prints the time of each pass (run with
// QT_QPA_PLATFORM=offscreen).
#include <chrono>
#include <cstdio>
#include <cstdlib>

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
        kamout.SetModus(modus);
        const auto beginn = std::chrono::steady_clock::now();
        kamout.Draw(dc, nullptr, RECT{0, 0, breite, hoehe});
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - beginn).count();
        std::printf("mode %d: %.3f s, %d lines, %d triangles\n", modus, s,
                    kamout.GezeichneteLinien(), kamout.GezeichneteDreiecke());
    }
    SelectObject(dc, alt);
    DeleteObject(bild);
    DeleteDC(dc);
    return 0;
}
