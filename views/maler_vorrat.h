#pragma once
// What the painter displays derive from the scene's mesh bodies and keep between redraws: a
// welded copy of every body with its face normals, each mesh's triangles in a view's sorted
// order, the merge of all meshes into one drawing order and the triangles' flat colours. A
// body's copy is made anew when its points, triangles or materials changed; the scene's own
// meshes are never changed. Large amounts of work are shared out to the worker pool, body by
// body, with the same results as on one thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/vektor.h"
#include "platform/windows.h"

class TSzene;
class TKoerper;
class TNetzKoerper;
class TNetz;
class TNetzDreieck;

// Runs f(0) .. f(n - 1), on the worker pool when it is free, else on this thread.
void JeNummer(int n, const std::function<void(int)>& f);
// Splits 0 .. n - 1 into chunks of about stueck and runs f(nr, von, bis) for each chunk as
// JeNummer does; the number of chunks.
size_t JeStueck(size_t n, size_t stueck, const std::function<void(size_t, size_t, size_t)>& f);

class TMalerVorrat {
public:
    // A triangle of the drawing order: its corners as numbers into Punkte(), and the copy's
    // triangle and mesh.
    struct TDreieck {
        uint32_t ecke[3];
        TNetzDreieck* dreieck;
        TNetz* netz;
    };
    // How each mesh is sorted (the triangle sort's mode and the list sort's direction, for
    // the depth mode the view point and direction) and the meshes merged: the triangle whose
    // merge key is smallest first; on a tie the earlier mesh, or the later with spaeterVorn.
    struct TOrdnung {
        int16_t modus = 1;
        int16_t richtung = 1;
        TVektor punkt, blick;
        bool spaeterVorn = false;
        bool operator==(const TOrdnung& o) const;
    };

    TMalerVorrat();
    ~TMalerVorrat();
    TMalerVorrat(const TMalerVorrat&) = delete;
    TMalerVorrat& operator=(const TMalerVorrat&) = delete;

    // Brings the copies up to date with the scene's mesh bodies and gives every triangle in
    // drawing order.
    const std::vector<TDreieck>& Reihenfolge(TSzene& szene, const TOrdnung& ordnung);
    // The corner positions of the copies, numbered as in TDreieck::ecke (after Reihenfolge).
    const std::vector<TVektor>& Punkte() const { return punkte_; }
    // The flat colour of every triangle of the last Reihenfolge, as the shaded painter fills
    // it (ShadeTriangle, each channel times 255, truncated, low 8 bits).
    const std::vector<COLORREF>& Farben(TSzene& szene);
    // Buffers a redraw fills, kept from one redraw to the next.
    struct TPuffer {
        std::vector<double> xy; // two per point
        std::vector<POINT> ecken;
        std::vector<int> anzahlen;
        std::vector<COLORREF> farben;
    };
    TPuffer puffer;

    // Drops the copy of the body, or of every body.
    void Vergiss(const TKoerper* k);
    void VergissAlle();

private:
    struct TKopie;
    std::vector<std::unique_ptr<TKopie>> kopien_;
    uint64_t naechsteFassung_ = 1;

    // What the last drawing order was made from.
    TOrdnung ordnung_;
    std::vector<uint64_t> fassungen_; // the copies' versions, in body order
    std::vector<TDreieck> reihenfolge_;
    std::vector<TVektor> punkte_;
    bool reihenfolgeGueltig_ = false;

    uint64_t farbAbdruck_ = 0;
    bool farbenGueltig_ = false;
    std::vector<COLORREF> farben_;
};
