/*
 * Reduces the colours of a 24-bit bitmap with an octree that branches on one bit each of red,
 * green and blue per level. The constructor reads the source pixel by pixel, inserts each colour
 * and merges nodes as soon as 256 leaves exist. Writing then numbers the leaves, stores their
 * average colours as the palette and reads the source a second time to find an index for each
 * pixel. The indices in the nodes are valid only after the numbering pass, so it has to run before
 * any lookup. A failed load leaves the tree empty, and writing then returns 0 at once.
 */
#include "raytrace/rgb_octree.h"

#include "model/bitmap_datei.h"
#include "platform/kernel/crt.h"
#include "raytrace/dienste.h"

namespace {

// Level 0 tests the highest bit and level 7 the lowest, with red as the top bit of the child
// number. The colour (128,0,0) gives 4 at level 0 and 0 at the levels below. The level must stay
// within 0..7, otherwise the shift count turns negative.
int Kindindex(const uint8_t farbe[3], int level) {
    const int s = 7 - level;
    return (((farbe[0] >> s) & 1) << 2) | (((farbe[1] >> s) & 1) << 1) | ((farbe[2] >> s) & 1);
}

} // namespace

TRGBOctreeKnoten::~TRGBOctreeKnoten() {
    for (TRGBOctreeKnoten* k : children)
        delete k;
}

void TRGBOctree::Text(const char* text) {
    if (progress) progress->Text(text);
}

TRGBOctree::TRGBOctree(const char* pfad, TFortschrittsAnzeige* fortschritt)
    : progress(fortschritt) {
    Text("Lade Bitmap");
    int16_t breite = 0, hoehe = 0, tiefe = 0, ok = 0;
    TBitmapDatei datei(pfad, "r", breite, hoehe, tiefe, ok);
    Text("Generiere RGBOctree");
    if (!ok || tiefe != 24) return;
    char text[64];
    for (int y = 0; y < hoehe; ++y) {
        for (int x = 0; x < breite; ++x) {
            uint8_t f[3];
            int16_t gelesen = 0;
            datei.LiesPixel(x, y, f[0], f[1], f[2], gelesen);
            if (!gelesen) {
                // A damaged source gives no tree, so that writing reports the failure.
                delete root;
                root = nullptr;
                return;
            }
            root = Einfuegen(root, f, 0);
            // Merging a node with a single child leaves the leaf count unchanged, so one call may
            // not be enough.
            while (leafCount >= 256)
                Reduziere();
        }
        crt_snprintf(text, sizeof(text), "Generiere RGBOctree: %d%%",
                     static_cast<int>(static_cast<double>(y) / hoehe * 100.0));
        Text(text);
    }
}

TRGBOctree::~TRGBOctree() {
    delete root;
}

TRGBOctreeKnoten* TRGBOctree::Einfuegen(TRGBOctreeKnoten* knoten, const uint8_t farbe[3],
                                        int16_t level) {
    // Iterative: the path from the node down to the leaf of the colour.
    TRGBOctreeKnoten* oben = nullptr;
    TRGBOctreeKnoten** platz = &oben;
    *platz = knoten;
    for (;;) {
        TRGBOctreeKnoten* k = *platz;
        if (!k) {
            k = new TRGBOctreeKnoten;
            k->level = level;
            // New nodes at the current leaf level become leaves; shallower ones join the list of
            // their level so that they can be merged later. Once leafLevel has dropped, new paths
            // end earlier too.
            if (level >= leafLevel) {
                k->leaf = 1;
                ++leafCount;
            } else {
                k->nextReducible = reducible[level];
                reducible[level] = k;
            }
            *platz = k;
        }
        if (k->leaf) {
            ++k->count;
            k->sumR += farbe[0];
            k->sumG += farbe[1];
            k->sumB += farbe[2];
            return oben;
        }
        platz = &k->children[Kindindex(farbe, level)];
        ++level;
    }
}

void TRGBOctree::Reduziere() {
    // Finds the deepest level that still has inner nodes. Everything below is merged already, so
    // the children of the node taken here are leaves with complete sums, and none of them is still
    // in a reducible list when it is deleted.
    while (leafLevel > 1 && !reducible[leafLevel - 1])
        --leafLevel;
    TRGBOctreeKnoten* k = reducible[leafLevel - 1];
    if (!k) return;
    reducible[leafLevel - 1] = k->nextReducible;
    k->nextReducible = nullptr;
    int n = 0;
    for (TRGBOctreeKnoten*& kind : k->children) {
        if (!kind) continue;
        k->sumR += kind->sumR;
        k->sumG += kind->sumG;
        k->sumB += kind->sumB;
        k->count += kind->count;
        delete kind;
        kind = nullptr;
        ++n;
    }
    k->leaf = 1;
    // n leaves vanish and one appears: merging 3 children lowers the count by 2.
    leafCount = static_cast<int16_t>(leafCount - (n - 1));
}

void TRGBOctree::ErzeugePalette(TRGBOctreeKnoten* knoten, int& index) {
    if (!knoten) return;
    if (knoten->leaf) {
        knoten->paletteIndex = static_cast<int16_t>(index);
        if (index < 256 && knoten->count > 0) {
            // Adding 0.5 before the cast truncates rounds half up: a sum of 1 over 2 pixels gives
            // 0.5 + 0.5 = 1.
            const double n = knoten->count;
            palette[index][0] = static_cast<int32_t>(knoten->sumR / n + 0.5);
            palette[index][1] = static_cast<int32_t>(knoten->sumG / n + 0.5);
            palette[index][2] = static_cast<int32_t>(knoten->sumB / n + 0.5);
        }
        ++index;
        return;
    }
    for (TRGBOctreeKnoten* kind : knoten->children)
        ErzeugePalette(kind, index);
}

int16_t TRGBOctree::Farbindex(const TRGBOctreeKnoten* knoten, const uint8_t farbe[3]) const {
    while (knoten && !knoten->leaf) {
        const TRGBOctreeKnoten* kind = knoten->children[Kindindex(farbe, knoten->level)];
        // A colour that was never inserted takes the first existing branch.
        for (int i = 0; !kind && i < 8; ++i)
            kind = knoten->children[i];
        knoten = kind;
    }
    return knoten ? knoten->paletteIndex : 0;
}

int16_t TRGBOctree::SchreibeBitmap(const char* quelle, const char* ziel) {
    if (!root) return 0;
    Text("Generiere reduzierte Bitmap");
    int16_t breite = 0, hoehe = 0, tiefe = 0, ok = 0;
    TBitmapDatei ein(quelle, "r", breite, hoehe, tiefe, ok);
    if (!ok || tiefe != 24) return 0;
    // The target is opened only after the source has been accepted.
    int16_t acht = 8, zielOk = 0;
    TBitmapDatei aus(ziel, "w", breite, hoehe, acht, zielOk);
    if (!zielOk) return 0;

    int n = 0;
    ErzeugePalette(root, n);
    Text("Erstelle Palette der reduzierten Bitmap");
    for (int i = 0; i < n && i < 256; ++i) {
        aus.SchreibePalette(i, static_cast<uint8_t>(palette[i][0]),
                            static_cast<uint8_t>(palette[i][1]),
                            static_cast<uint8_t>(palette[i][2]), ok);
        if (!ok) return 0;
    }
    char text[64];
    for (int y = 0; y < hoehe; ++y) {
        for (int x = 0; x < breite; ++x) {
            uint8_t f[3];
            ein.LiesPixel(x, y, f[0], f[1], f[2], ok);
            if (!ok) return 0;
            aus.SchreibeIndex(x, y, static_cast<uint8_t>(Farbindex(root, f)), ok);
            if (!ok) return 0;
        }
        crt_snprintf(text, sizeof(text), "Generiere RGBOctree: %d%%",
                     static_cast<int>(static_cast<double>(y) / hoehe * 100.0));
        Text(text);
    }
    return aus.Schliesse();
}
