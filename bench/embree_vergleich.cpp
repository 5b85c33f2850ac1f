// A small Whitted ray tracer on Embree 3, written only to compare the render job with: the
// scene's triangles after the bodies' render preparation, its camera and lights, the options'
// shadows, mirrors, transparency, recursion depth and luminosity limit, shaded the way the
// renderer shades (diffuse, highlight, ambient, own colour, mirror and refraction rays), though
// not byte for byte. It prints the time of Embree's hierarchy build and of the trace.
//
//     embree_vergleich <scene.szn> [width height] [target.ppm] [--profile-defaults]
//                      [--threads n]
//
// --threads 0 (the default) builds and traces on every core, 1 on one thread.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <embree3/rtcore.h>

#include "model/material.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "raytrace/render_optionen.h"

namespace {

// Lower end of the ray interval, counted in multiples of the direction vector. Together with the
// offset in Tracer::Farbe it keeps a ray from hitting the surface it starts on.
constexpr double kEps = 1e-5;

// What the shading needs of a mesh: its material, body, vertex and face normals.
struct Netz {
    const TMaterial* material;
    TKoerper* koerper;
    // Indexed by the numbers in ecken, which also index the vertex buffer given to Embree; the
    // face normals are indexed by triangle number, which is Embree's primID.
    std::vector<TVektor> punktNormalen;
    std::vector<TVektor> flaechenNormalen;
    std::vector<uint32_t> ecken; // three a triangle
};

// One tracer serves all threads. Once main has filled netze and committed the scene, tracing
// changes only the ray counter, which is atomic for that reason. A mesh's position in netze is its
// Embree geometry ID, and that is how a hit finds its material and normals.
struct Tracer {
    RTCScene szene;
    TSzene* modell;
    const TRenderOptionen* optionen;
    std::vector<Netz> netze;
    std::atomic<long long> strahlen{0};

    struct Treffer {
        // A multiple of the ray's direction, so it is a distance only for a direction of length 1.
        double t;
        const Netz* netz;
        uint32_t dreieck;
        // Barycentric weights of the second and third corner; the first corner has 1 - u - v.
        float u, v;
    };

    // Finds the nearest hit between kEps and tfern and fills h; on a miss h is left untouched.
    bool Schneide(const TVektor& o, const TVektor& d, double tfern, Treffer& h) {
        ++strahlen;
        RTCIntersectContext kontext;
        rtcInitIntersectContext(&kontext);
        RTCRayHit rh{};
        rh.ray.org_x = static_cast<float>(o.a);
        rh.ray.org_y = static_cast<float>(o.b);
        rh.ray.org_z = static_cast<float>(o.c);
        rh.ray.dir_x = static_cast<float>(d.a);
        rh.ray.dir_y = static_cast<float>(d.b);
        rh.ray.dir_z = static_cast<float>(d.c);
        rh.ray.tnear = static_cast<float>(kEps);
        rh.ray.tfar = static_cast<float>(tfern);
        rh.ray.mask = 0xFFFFFFFF;
        // Embree writes the ID only on a hit, so it must be invalid beforehand for the test below
        // to recognise a miss.
        rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rtcIntersect1(szene, &kontext, &rh);
        if (rh.hit.geomID == RTC_INVALID_GEOMETRY_ID) return false;
        // Embree has shortened tfar to the hit, so it now holds the ray parameter.
        h = {rh.ray.tfar, &netze[rh.hit.geomID], rh.hit.primID, rh.hit.u, rh.hit.v};
        return true;
    }

    // Asks whether anything lies between kEps and tfern, without finding the nearest hit.
    // Materials are not consulted, so a transparent body blocks the light fully.
    bool Verdeckt(const TVektor& o, const TVektor& d, double tfern) {
        ++strahlen;
        RTCIntersectContext kontext;
        rtcInitIntersectContext(&kontext);
        RTCRay r{};
        r.org_x = static_cast<float>(o.a);
        r.org_y = static_cast<float>(o.b);
        r.org_z = static_cast<float>(o.c);
        r.dir_x = static_cast<float>(d.a);
        r.dir_y = static_cast<float>(d.b);
        r.dir_z = static_cast<float>(d.c);
        r.tnear = static_cast<float>(kEps);
        r.tfar = static_cast<float>(tfern);
        r.mask = 0xFFFFFFFF;
        rtcOccluded1(szene, &kontext, &r);
        // rtcOccluded1 reports a hit by setting tfar to minus infinity and otherwise leaves it
        // alone.
        return r.tfar < 0.0f;
    }

    // Multiplies channel by channel, to filter one colour through another.
    static TVektor Mal(const TVektor& a, const TVektor& b) {
        return {a.a * b.a, a.b * b.b, a.c * b.c};
    }
    // One channel above the limit is enough to keep a ray worth following.
    static bool UeberGrenze(const TVektor& w, double grenze) {
        return w.a > grenze || w.b > grenze || w.c > grenze;
    }

    // The colour along the ray; inLuft and medium as the renderer's rays carry them.
    TVektor Farbe(const TVektor& o, const TVektor& d, int tiefe, const TVektor& gewicht,
                  bool inLuft, const TKoerper* medium) {
        // A ray that hits nothing takes the background colour. Otherwise refraction, mirror,
        // lights, ambient and own colour are added up in acc, with Farbe calling itself for the
        // first two.
        Treffer h;
        if (!Schneide(o, d, INFINITY, h)) return modell->welt.GetHintergrundfarbe();
        const Netz& n = *h.netz;
        const TMaterial& m = *n.material;
        // d need not have length 1: h.t was measured in multiples of the same d.
        const TVektor p = o + d * h.t;
        // Rays leaving the hit start a little off the surface, on their side of it, since
        // Embree's single precision cannot tell the surface from the start otherwise.
        const TVektor flaeche = n.flaechenNormalen[h.dreieck];
        // Grows with the coordinates because float spacing does: for a largest coordinate of 100
        // the offset is 1e-4 * 101 = 0.0101.
        const double versatz =
            1e-4 * (1.0 + std::max({std::fabs(p.a), std::fabs(p.b), std::fabs(p.c)}));
        auto ab = [&](const TVektor& r) {
            // The sign follows the new ray's direction, so a mirror ray starts on the side it came
            // from and a refracted ray beyond the surface. The face normal is used because the
            // interpolated one may lean to the other side near an edge.
            return p + flaeche * (Skalarprodukt(r, flaeche) > 0.0 ? versatz : -versatz);
        };
        TVektor N;
        if (m.schattierung == 2) {
            // Smooth shading blends the three corner normals with the hit's weights: at the first
            // corner u and v are 0 and its normal counts alone. The blend is shorter than 1 where
            // the normals differ, hence the normalising.
            const uint32_t* e = &n.ecken[3 * h.dreieck];
            N = n.punktNormalen[e[0]] * (1.0 - h.u - h.v) + n.punktNormalen[e[1]] * h.u +
                n.punktNormalen[e[2]] * h.v;
            TVektor::Normiere(N);
        } else {
            // Flat shading turns the face normal towards the viewer, so either side of a triangle
            // is lit.
            N = n.flaechenNormalen[h.dreieck];
            if (Skalarprodukt(d, N) > 0.0) N = N * -1.0;
        }
        TVektor acc;
        // Points from the hit back along the ray, with length 1 so that the dot products below are
        // cosines.
        TVektor L = d * -1.0;
        TVektor::Normiere(L);
        const double grenze = optionen->luminosityLimit;
        if (optionen->transparency && m.kanal[kKanalTransparenz].aktiv) {
            const TVektor T = m.kanal[kKanalTransparenz].farbe;
            const TVektor w = Mal(gewicht, T);
            // gewicht is the product of the filter colours along the path. With a limit of 0.01,
            // two filters of 0.05 give 0.0025 and the path ends. Camera rays have depth 1, so
            // maxRecDepth 3 allows rays of depth 2 and 3.
            if (UeberGrenze(w, grenze) && tiefe < optionen->maxRecDepth) {
                const double luft = modell->brechungsindex.wert, koerper = m.brechungszahl;
                // medium is the body hit last, which alone does not tell inside from outside: a
                // mirror ray in air also carries the body it left. inLuft settles it.
                const bool hinaus = medium == n.koerper && !inLuft;
                // Ratio of the two indices. With air 1 and body 1.5 it is 0.667 on entering and
                // 1.5 on leaving.
                const double eta = hinaus ? koerper / luft : luft / koerper;
                const double c = Skalarprodukt(N, L);
                // The squared cosine of the refracted ray by Snell's law. Below 0 there is no such
                // ray: leaving with eta 1.5 and c 0.5 gives 1 - 2.25 * 0.75 = -0.69, which is
                // total reflection. The test also keeps the square root below from a negative
                // argument.
                const double k = 1.0 - eta * eta * (1.0 - c * c);
                TVektor r;
                if (k < 0.0) {
                    r = N * (2.0 * Skalarprodukt(N, d * -1.0)) - d * -1.0;
                } else {
                    double g = eta * c - std::sqrt(k);
                    if (medium == n.koerper) g = -g;
                    r = N * g - L * eta;
                }
                acc = acc + Mal(Farbe(ab(r), r, tiefe + 1, w, hinaus, n.koerper), T);
            }
        }
        // Mirror rays start only from hits reached through air, and they stay in air.
        if (optionen->mirrors && inLuft && m.kanal[kKanalVerspiegelung].aktiv) {
            const TVektor M = m.kanal[kKanalVerspiegelung].farbe;
            const TVektor w = Mal(gewicht, M);
            if (UeberGrenze(w, grenze) && tiefe < optionen->maxRecDepth) {
                // L mirrored at the normal. Weight and depth limit the recursion as for
                // refraction.
                const TVektor r = N * (2.0 * Skalarprodukt(N, L)) - L;
                acc = acc + Mal(Farbe(ab(r), r, tiefe + 1, w, true, n.koerper), M);
            }
        }
        const bool diffus = m.kanal[kKanalDiffus].aktiv;
        const TVektor D = m.kanal[kKanalDiffus].farbe;
        // Hits reached from inside a body get no direct light, but the ambient and own colour
        // below still apply.
        if (inLuft) {
            for (TKoerper* l = modell->lichter; l; l = l->Naechster()) {
                if (!l->IstLichtAn()) continue;
                TVektor Ld = l->GetPosition() - p;
                // Must be taken before Ld is normalised. With Ld at length 1 the distance serves
                // as the shadow ray's far end, so bodies behind the light cast no shadow.
                const double abstand = Ld.Laenge();
                TVektor::Normiere(Ld);
                const TVektor Lc = l->GetLichtfarbe();
                const double cd = diffus ? std::max(0.0, Skalarprodukt(N, Ld)) : 0.0;
                double cr = 0.0;
                // The highlight needs both channels, the exponent from one and the colour from the
                // other.
                const bool glanz = m.kanal[kKanalFokus].aktiv && m.kanal[kKanalSpecular].aktiv;
                if (glanz) {
                    const TVektor R = N * (2.0 * Skalarprodukt(N, Ld)) - Ld;
                    // Cut at 0 so that pow gets no negative base, which would give NaN for a
                    // fractional exponent.
                    cr = std::max(0.0, Skalarprodukt(R, L) / R.Laenge());
                }
                // The exponent is set per colour channel: a focus of 0.7 gives 7 + 0.1 = 7.1. The
                // added 0.1 matters at focus 0, since pow(0, 0) is 1 and would brighten points
                // turned away from the highlight.
                const TVektor F = m.kanal[kKanalFokus].farbe * 10.0;
                const TVektor S = m.kanal[kKanalSpecular].farbe;
                const double f[3] = {F.a, F.b, F.c}, s[3] = {S.a, S.b, S.c};
                const double dc[3] = {D.a, D.b, D.c}, lc[3] = {Lc.a, Lc.b, Lc.c};
                double a[3];
                for (int i = 0; i < 3; ++i)
                    a[i] = ((glanz ? std::pow(cr, f[i] + 0.1) * s[i] : 0.0) + dc[i] * cd) * lc[i];
                // A light that adds nothing needs no shadow ray, as in the renderer.
                if (a[0] == 0.0 && a[1] == 0.0 && a[2] == 0.0) continue;
                // The costly test comes last, and only for lights that would add something.
                if (optionen->shadows && Verdeckt(ab(Ld), Ld, abstand)) continue;
                acc = acc + TVektor(a[0], a[1], a[2]);
            }
        }
        if (diffus) acc = acc + Mal(modell->ambient, D);
        if (m.kanal[kKanalEigenfarbe].aktiv) acc = acc + m.kanal[kKanalEigenfarbe].farbe;
        // Sums of several lights can exceed 1. Clamping here keeps main's conversion to bytes in
        // range and also limits what a mirror or refraction ray hands back to its caller.
        auto klemme = [](double x) { return x < 0.0 ? 0.0 : x > 1.0 ? 1.0 : x; };
        return {klemme(acc.a), klemme(acc.b), klemme(acc.c)};
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s <scene.szn> [width height] [target.ppm] [--profile-defaults]\n"
                     "       [--threads n]\n",
                     argv[0]);
        return 2;
    }
    TRenderOptionen optionen;
    // zahl counts the sizes read so far: the first positive number is the width, the second the
    // height, and whatever matches nothing else becomes the target.
    int breite = 320, hoehe = 240, faeden = 0, zahl = 0;
    std::string ziel;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--profile-defaults") == 0) {
            optionen.shadows = 1;
            optionen.SetLuminositylimit(static_cast<float>(0.01));
        } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            // Consumes the following argument as well, so the loop condition does not see it
            // again.
            faeden = std::atoi(argv[++i]);
        } else if (zahl == 0 && std::atoi(argv[i]) > 0) {
            breite = std::atoi(argv[i]), ++zahl;
        } else if (zahl == 1 && std::atoi(argv[i]) > 0) {
            hoehe = std::atoi(argv[i]), ++zahl;
        } else {
            ziel = argv[i];
        }
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1.
    if (faeden <= 0) faeden = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    int16_t ok = 0;
    TSzene modell(argv[1], ok);
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", argv[1], modell.LadeFehler());
        return 1;
    }
    // Comes before the geometry is copied, so that Embree gets positions and normals as the
    // preparation leaves them.
    for (TKoerper* k = modell.koerper; k; k = k->Naechster())
        k->InitRender();
    modell.kamera.SetAufloesung(static_cast<int16_t>(breite), static_cast<int16_t>(hoehe));
    modell.kamera.InitBildebene();

    using Uhr = std::chrono::steady_clock;
    // Embree takes its thread count as text, for example "threads=8"; the same number is used for
    // tracing below.
    const std::string konfiguration = "threads=" + std::to_string(faeden);
    RTCDevice geraet = rtcNewDevice(konfiguration.c_str());
    Tracer tracer;
    tracer.modell = &modell;
    tracer.optionen = &optionen;
    long long dreiecke = 0;
    // The first interval covers copying the meshes into Embree's buffers, the second the hierarchy
    // build alone.
    const auto t0 = Uhr::now();
    tracer.szene = rtcNewScene(geraet);
    for (TKoerper* k = modell.koerper; k; k = k->Naechster()) {
        auto* nk = dynamic_cast<TNetzKoerper*>(k);
        // Only mesh bodies have triangles to hand over.
        if (!nk) continue;
        for (TNetz* n = nk->netze; n; n = n->Naechstes()) {
            // A mesh without triangles is left out before it takes a place in netze, so the
            // geometry IDs stay without gaps.
            if (!n->dreiecke) continue;
            // Holds pointers into the scene, so modell must outlive the tracing.
            Netz netz{n->material, k, {}, {}, {}};
            std::unordered_map<const TNetzPunkt*, uint32_t> nummer;
            std::vector<float> punkte;
            for (TNetzPunkt* p = n->punkte; p; p = p->Naechster()) {
                // The size before the push is the point's number: the first point gets 0. Swapping
                // the two lines would shift every index by one.
                nummer[p] = static_cast<uint32_t>(netz.punktNormalen.size());
                netz.punktNormalen.push_back(p->normale);
                punkte.insert(punkte.end(),
                              {static_cast<float>(p->position.a), static_cast<float>(p->position.b),
                               static_cast<float>(p->position.c)});
            }
            for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
                // The linked points are turned into buffer indices. at() throws if a triangle
                // refers to a point that is not in this mesh's list.
                for (TNetzPunkt* e : {d->eckeA, d->eckeB, d->eckeC})
                    netz.ecken.push_back(nummer.at(e));
                netz.flaechenNormalen.push_back(d->normale);
            }
            RTCGeometry g = rtcNewGeometry(geraet, RTC_GEOMETRY_TYPE_TRIANGLE);
            // Embree allocates and owns this buffer. punkte holds three floats a point, so 12
            // floats make 4 vertices.
            auto* v = static_cast<float*>(
                rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                        3 * sizeof(float), punkte.size() / 3));
            std::memcpy(v, punkte.data(), punkte.size() * sizeof(float));
            auto* idx = static_cast<uint32_t*>(
                rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                        3 * sizeof(uint32_t), netz.ecken.size() / 3));
            std::memcpy(idx, netz.ecken.data(), netz.ecken.size() * sizeof(uint32_t));
            rtcCommitGeometry(g);
            // The ID is the place the mesh is about to take in netze, so this must run before the
            // push_back below.
            rtcAttachGeometryByID(tracer.szene, g, static_cast<unsigned>(tracer.netze.size()));
            // The scene holds its own reference to the geometry, so this one can be given up.
            rtcReleaseGeometry(g);
            dreiecke += static_cast<long long>(netz.ecken.size() / 3);
            tracer.netze.push_back(std::move(netz));
        }
    }
    const auto t1 = Uhr::now();
    // Builds the hierarchy; Embree requires the commit before any ray is traced.
    rtcCommitScene(tracer.szene);
    const auto t2 = Uhr::now();

    // The pixels of the renderer's picture plane, rows shared out to the threads.
    const TKamera& kamera = modell.kamera;
    // Pixels are counted from the middle of the picture: at width 320 the columns run from -160 to
    // 159.
    const int halbB = breite / 2, halbH = hoehe / 2;
    const TVektor ebene = kamera.GetKameraposition() + kamera.ebenenMitte;
    // Widened before multiplying, so that the product is not computed in int.
    std::vector<uint8_t> bild(static_cast<size_t>(breite) * hoehe * 3);
    std::atomic<int> naechste{0};
    auto arbeite = [&] {
        // Each fetch of the atomic counter gives a row to exactly one thread, so the threads write
        // separate parts of bild without a lock, and slow rows do not hold up the others. A thread
        // stops once its number reaches hoehe.
        for (int y = naechste++; y < hoehe; y = naechste++) {
            for (int x = 0; x < breite; ++x) {
                const int spalte = x - halbB, zeile = y - halbH;
                const TVektor start = ebene + kamera.pixelSchrittX * kamera.pixelSkalaX * spalte +
                                      kamera.pixelSchrittY * kamera.pixelSkalaY * zeile;
                // The ray starts on the picture plane, not at the eye, so anything between the two
                // stays unseen. It begins at depth 1 with full weight, in air and with no body hit
                // yet.
                const TVektor f = tracer.Farbe(start, start - kamera.GetKameraposition(), 1,
                                               TVektor(1, 1, 1), true, nullptr);
                uint8_t* p = &bild[(static_cast<size_t>(y) * breite + x) * 3];
                // The fraction is cut off: 0.5 gives 127, and only 1.0 gives 255.
                p[0] = static_cast<uint8_t>(f.a * 255.0);
                p[1] = static_cast<uint8_t>(f.b * 255.0);
                p[2] = static_cast<uint8_t>(f.c * 255.0);
            }
        }
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the main thread works as well; with one thread none is created.
    for (int i = 1; i < faeden; ++i)
        threads.emplace_back(arbeite);
    arbeite();
    // All rows must be finished before the time is taken and bild is read.
    for (std::thread& t : threads)
        t.join();
    const auto t3 = Uhr::now();

    auto s = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
    std::printf("scene            %s (%lld triangles)\n", argv[1], dreiecke);
    std::printf("resolution       %d x %d%s\n", breite, hoehe, optionen.shadows ? ", shadows" : "");
    std::printf("threads          %d\n", faeden);
    std::printf("geometry         %.3f s\n", s(t0, t1));
    std::printf("bvh build        %.3f s\n", s(t1, t2));
    std::printf("trace            %.3f s\n", s(t2, t3));
    std::printf("rays             %lld\n", tracer.strahlen.load());
    // The picture, first traced row at the bottom as in the renderer's BMP file.
    if (!ziel.empty()) {
        if (FILE* f = std::fopen(ziel.c_str(), "wb")) {
            std::fprintf(f, "P6\n%d %d\n255\n", breite, hoehe);
            // PPM stores the top row first, so the rows are written from the last traced to the
            // first.
            for (int y = hoehe - 1; y >= 0; --y)
                std::fwrite(&bild[static_cast<size_t>(y) * breite * 3], 1,
                            static_cast<size_t>(breite) * 3, f);
            std::fclose(f);
        }
    }
    rtcReleaseScene(tracer.szene);
    rtcReleaseDevice(geraet);
    return 0;
}
