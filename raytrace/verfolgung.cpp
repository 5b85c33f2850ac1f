// Tracing and shading of single rays.

#include <cmath>
#include <mutex>

#include "model/lichtquelle.h"
#include "model/material.h"
#include "model/netz.h"
#include "model/szene.h"
#include "raytrace/octree.h"
#include "raytrace/raytracer.h"
#include "raytrace/render_optionen.h"
#include "raytrace/schattierung.h"

namespace {

// Filters one colour by another, channel by channel.
TVektor Mal(const TVektor& u, const TVektor& v) {
    return {u.a * v.a, u.b * v.b, u.c * v.c};
}

// One channel above the limit is enough to keep a ray worth following.
bool UeberGrenze(const TVektor& gewicht, double grenze) {
    return gewicht.a > grenze || gewicht.b > grenze || gewicht.c > grenze;
}

// Adding it leaves every colour byte as it is.
bool IstNull(const TVektor& v) {
    return v.a == 0.0 && v.b == 0.0 && v.c == 0.0;
}

double Begrenze(double x) {
    return x < 0.0 ? 0.0 : x > 1.0 ? 1.0 : x;
}

} // namespace

namespace {
// Each thread has its own pointer, null until FadenSetzen is called on that thread.
thread_local void* aktuellerFaden = nullptr;
} // namespace

// Only the address is kept, so the record must outlive the tracing done with it on this thread.
void TRaytracer::FadenSetzen(TFaden* f) {
    aktuellerFaden = f;
}

// A pointer left by another job fails the comparison with this one. The job's own record then
// serves, counting in the member depth; threads without a record of their own would share it.
TRaytracer::TFaden& TRaytracer::Faden() {
    auto* f = static_cast<TFaden*>(aktuellerFaden);
    if (f && f->job == this) return *f;
    haupt_.job = this;
    haupt_.tiefe = &depth;
    return haupt_;
}

// Tracing and shading call each other: Schattiere sends its refracted and mirrored rays back
// through here. The depth goes up before shading and down after it, so sibling rays start from the
// same count.
void TRaytracer::StrahlVerfolgen(TSzene*, const TStrahl& strahl, TTreffer& treffer) {
    TFaden& faden = Faden();
    // This reference hides the member of the same name; each thread's record counts its own
    // recursion.
    int16_t& depth = *faden.tiefe;
    ++depth;
    ++faden.strahlen;
    TKoerper* objekt = nullptr;
    NaechsterTreffer(strahl, treffer, objekt);
    const int16_t typ = objekt->GetTypWert();
    if (typ == 0 || typ == 1)
        ObjektFarbe(strahl, treffer, objekt);
    else if (typ == 4)
        Schattiere(strahl, treffer, objekt);
    --depth;
}

// On a miss only objekt is set, to the scene's world, and the record stays as the caller passed
// it.
void TRaytracer::NaechsterTreffer(const TStrahl& strahl, TTreffer& treffer, TKoerper*& objekt) {
    const TOctree* octree = scene->octree;
    double t = 0.0;
    TVektor punkt;
    const TOctreeEintrag* e =
        octree && octree->root ? octree->NaechsterTreffer(strahl, t, punkt) : nullptr;
    if (!e) {
        objekt = &scene->welt;
        return;
    }
    // The caller's record with the distance and point of the nearest hit.
    treffer.distance = t;
    treffer.point = punkt;
    treffer.body = octree->Koerper(*e);
    treffer.mesh = octree->Netz(*e);
    treffer.triangle = e->dreieck;
    // The search delivers no normal; Schattiere asks the body for it when this is 0.
    treffer.normalValid = 0;
    // The normal comes from the corners: they are fetched while the body's type is looked up.
    __builtin_prefetch(e->dreieck->eckeA);
    __builtin_prefetch(e->dreieck->eckeB);
    __builtin_prefetch(e->dreieck->eckeC);
    objekt = treffer.body;
}

// Without an octree nothing casts a shadow.
bool TRaytracer::Beschattet(const TStrahl& schatten, double abstand,
                            const TOctreeEintrag** werfer) {
    const TOctree* octree = scene->octree;
    return octree && octree->root && octree->Beschattet(schatten, abstand, werfer);
}

void TRaytracer::ObjektFarbe(const TStrahl& strahl, TTreffer& treffer, TKoerper* objekt) {
    if (objekt == &scene->welt && scene->welt.mapping.bitmap) {
        // Only a world with a bitmap takes the lock, so threads read that background one at a time
        // and all other colours in parallel.
        std::lock_guard<std::mutex> sperre(bitmapSperre_);
        treffer.colour = objekt->GetFarbe(strahl, treffer);
        return;
    }
    treffer.colour = objekt->GetFarbe(strahl, treffer);
}

// Gathers the light in a fixed order: refracted ray, mirrored ray, the lamps with their shadows,
// ambient light, the body's own colour. The sum is clamped only at the end, so the colour a
// secondary ray brings back has already been clamped.
void TRaytracer::Schattiere(const TStrahl& strahl, TTreffer& treffer, TKoerper* koerper) {
    TFaden& faden = Faden();
    const int16_t depth = *faden.tiefe;
    if (!treffer.normalValid) koerper->GetNormale(strahl, treffer);
    const TVektor n = treffer.normal;
    const TVektor h = treffer.point;
    const TVektor& d = strahl.direction;
    TVektor acc;

    if (options->transparency && koerper->GetTransparenzAktiv(strahl, treffer)) {
        const TVektor t = koerper->GetTransparenz(strahl, treffer);
        TTreffer neu = treffer;
        neu.Reset();
        // Weights multiply along the path: 0.5 arriving at a transparency of 0.5 passes on 0.25.
        // The branch ends once no channel exceeds luminosityLimit or the depth reaches
        // maxRecDepth.
        neu.transparencyWeight = Mal(treffer.transparencyWeight, t);
        if (UeberGrenze(neu.transparencyWeight, options->luminosityLimit) &&
            depth < options->maxRecDepth) {
            const double nLuft = scene->brechungsindex.Get();
            const double nKoerper = koerper->GetBrechungszahl(strahl, treffer);
            TVektor l = -d;
            l.Normiere();
            // The ray leaves the body where it meets a face from behind (the face normal points
            // out of the body); the medium it came through does not tell, since a ray may enter
            // the body it has just left (a hollow body, two lenses in one body).
            const TVektor& aussen = treffer.triangle ? treffer.triangle->normale : n;
            const bool verlassen = Skalarprodukt(aussen, l) < 0.0;
            // With air at 1 and glass at 1.5, entering gives 1 / 1.5 = 0.667 and leaving gives
            // 1.5.
            const double eta = verlassen ? nKoerper / nLuft : nLuft / nKoerper;
            // Snell's law with the normal turned against the ray.
            TVektor nn = n;
            if (Skalarprodukt(nn, l) < 0.0) nn = -nn;
            const double c = Skalarprodukt(nn, l);
            // k is the squared cosine of the refracted angle. Leaving glass with eta 1.5 and c 0.6
            // gives 1 - 2.25 * 0.64 = -0.44: no refracted ray exists.
            const double k = 1.0 - eta * eta * (1.0 - c * c);
            TStrahl neuer;
            neuer.start = h;
            neuer.medium = koerper;
            if (k < 0.0) {
                // Total reflection: the ray stays on its side of the surface.
                ReflectVector(nn, -d, neuer.direction);
                neuer.inAir = strahl.inAir;
            } else {
                // Head-on, c and k are 1 and nn equals l, so this reduces to -l and the ray goes
                // straight on.
                neuer.direction = nn * (eta * c - std::sqrt(k)) - l * eta;
                neuer.inAir = verlassen ? 1 : 0;
            }
            StrahlVerfolgen(scene, neuer, neu);
            acc = Mal(neu.colour, t);
        }
    }

    // Only rays in air are mirrored here; inside a body the sole reflection is the total one
    // above.
    if (options->mirrors && strahl.inAir == 1 && koerper->GetVerspiegelungAktiv(strahl, treffer)) {
        const TVektor m = koerper->GetVerspiegelung(strahl, treffer);
        TTreffer neu = treffer;
        neu.Reset();
        // Mirror weights are kept apart from the transparency weights, each with its own product.
        neu.mirrorWeight = Mal(treffer.mirrorWeight, m);
        if (UeberGrenze(neu.mirrorWeight, options->luminosityLimit) &&
            depth < options->maxRecDepth) {
            TVektor l = -d;
            l.Normiere();
            TStrahl neuer;
            neuer.start = h;
            ReflectVector(n, l, neuer.direction);
            neuer.medium = koerper;
            neuer.inAir = 1;
            StrahlVerfolgen(scene, neuer, neu);
            acc += Mal(neu.colour, m);
        }
    }

    const TVektor dcol = koerper->GetDiffus(strahl, treffer);
    const bool diffus = koerper->GetDiffusAktiv(strahl, treffer) != 0;

    // Lamps count only for rays in air. A surface met from within a body still gets its refracted,
    // ambient and own colour.
    if (strahl.inAir == 1) {
        const bool glanz =
            koerper->GetFokusAktiv(strahl, treffer) && koerper->GetSpecularAktiv(strahl, treffer);
        TVektor f, sp;
        if (glanz) {
            // A focus of 0.5 becomes the exponent 5 + 0.1. The added 0.1 keeps a focus of 0 from
            // raising 0 to the power 0, which would give a full highlight where cr is 0.
            f = koerper->GetFokus(strahl, treffer) * 10.0;
            sp = koerper->GetSpecular(strahl, treffer);
        }
        const TVektor v = -d;
        const TMaterial* material = treffer.mesh ? treffer.mesh->material : nullptr;
        const bool textur = material && material->textur.aktiv;
        bool texturBekannt = false;
        TVektor tx;

        // Counts every entry of the list, also those skipped, so that a lamp keeps the same caster
        // slot from one point to the next.
        int lichtNr = -1;
        for (TKoerper* k = scene->lichter; k; k = k->Naechster()) {
            ++lichtNr;
            // A body kept in the light list gives no light.
            if (k->GetTyp() != kTypLicht || !k->IstLichtAn()) continue;
            auto* licht = static_cast<TLichtquelle*>(k);
            TVektor ld = licht->GetPosition() - h;
            const double abstand = ld.Laenge();
            if (licht->IstReichweiteAktiv() && abstand > licht->GetReichweite()) continue;
            ld.Normiere();
            if (licht->IstSpot()) {
                double cw = CosWinkel(-ld, licht->GetSpotRichtung());
                // Rounding can push the cosine just past 1, where acos gives NaN and the cone test
                // would let the lamp through.
                cw = cw < -1.0 ? -1.0 : cw > 1.0 ? 1.0 : cw;
                if (std::acos(cw) > licht->GetLeuchtwinkel()) continue;
            }
            // What the light adds; a shadow ray only where that is not nothing.
            TVektor r;
            ReflectVector(n, ld, r);
            const TVektor lc = licht->GetLichtfarbe();
            double cd = 0.0;
            if (diffus) {
                cd = Skalarprodukt(n, ld) / std::sqrt(Skalarprodukt(n, n) * Skalarprodukt(ld, ld));
                // Lamps behind the surface give nothing; the negated form also catches NaN from a
                // vector of length zero.
                if (!(cd > 0.0)) cd = 0.0;
            }
            TVektor glanzLicht;
            bool glanzBeitrag = false;
            if (glanz) {
                double cr =
                    Skalarprodukt(r, v) / std::sqrt(Skalarprodukt(r, r) * Skalarprodukt(v, v));
                if (!(cr > 0.0)) cr = 0.0;
                // Equal exponents (a grey focus) give equal powers: computed once.
                const double pa = std::pow(cr, f.a + 0.1);
                const double pb = f.b == f.a ? pa : std::pow(cr, f.b + 0.1);
                const double pc = f.c == f.a ? pa : f.c == f.b ? pb : std::pow(cr, f.c + 0.1);
                TVektor s(pa * sp.a, pb * sp.b, pc * sp.c);
                if (diffus) s += dcol * cd;
                glanzLicht = Mal(s, lc);
                glanzBeitrag = true;
            } else if (diffus) {
                glanzLicht = Mal(dcol * cd, lc);
                glanzBeitrag = true;
            }
            TVektor texturLicht;
            if (textur) {
                if (!texturBekannt) {
                    // The texture colour does not depend on the lamp, so it is looked up at most
                    // once per hit, and only if some lamp reaches the point.
                    tx = TexturFarbe(strahl, treffer, material->texturMapping);
                    texturBekannt = true;
                }
                // No cosine enters here, so the texture shows at full strength at whatever angle
                // the light falls.
                texturLicht = Mal(material->textur.farbe, Mal(tx, lc));
            }
            const bool nichts =
                (!glanzBeitrag || IstNull(glanzLicht)) && (!textur || IstNull(texturLicht));
            if (nichts) continue;
            if (options->shadows) {
                TStrahl schatten;
                schatten.start = h;
                schatten.direction = ld;
                ++faden.strahlen;
                // The slot belongs to this thread's record and needs no lock. Lamps numbered
                // kWerfer and above get none.
                const TOctreeEintrag** werfer =
                    lichtNr < TFaden::kWerfer ? &faden.werfer[lichtNr] : nullptr;
                // A shadow removes the lamp's whole share, texture included.
                if (Beschattet(schatten, abstand, werfer)) continue;
            }
            if (glanzBeitrag) acc += glanzLicht;
            if (textur) acc += texturLicht;
        }
    }

    // Ambient light needs no lamp and is never shadowed, but only a diffuse surface takes it.
    if (diffus) acc += Mal(scene->ambient, dcol);
    treffer.colour = acc;
    if (koerper->GetEigenfarbeAktiv(strahl, treffer))
        treffer.colour += koerper->GetEigenfarbe(strahl, treffer);
    treffer.colour =
        TVektor(Begrenze(treffer.colour.a), Begrenze(treffer.colour.b), Begrenze(treffer.colour.c));
}
