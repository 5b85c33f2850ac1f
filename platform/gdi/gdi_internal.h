#pragma once
// Internal to GDI (includes Qt): the object table, device contexts and the pixel helpers the
// drawing files share.

#include <QImage>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace platform::gdi {

struct FontFace;

// Pixel values inside the engine are 0xRRGGBB; images are QImage::Format_RGB32.
inline std::uint32_t pixelFromColor(COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF colorFromPixel(std::uint32_t p) {
    return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}
inline std::uint32_t monoFromPixel(std::uint32_t p) {
    int sum = static_cast<int>((p >> 16) & 0xFF) + static_cast<int>((p >> 8) & 0xFF) +
              static_cast<int>(p & 0xFF);
    return sum >= 3 * 128 ? 0xFFFFFFu : 0u;
}

std::uint32_t applyRop2(int mode, std::uint32_t pen, std::uint32_t dest);
std::uint32_t applyRop3(std::uint8_t code, std::uint32_t pattern, std::uint32_t source,
                        std::uint32_t dest);

struct GdiObject {
    explicit GdiObject(int t) : type(t) {}
    virtual ~GdiObject() = default;
    int type;
    int refs = 0; // selections in DCs (current and saved states)
    bool pendingDelete = false;
    bool stock = false;
};

struct PenObject : GdiObject {
    PenObject() : GdiObject(OBJ_PEN) {}
    LOGPEN pen;
};

struct BrushObject : GdiObject {
    BrushObject() : GdiObject(OBJ_BRUSH) {}
    LOGBRUSH brush;
    QImage pattern; // 8x8 for BS_PATTERN
    bool patternMono = false;
};

struct FontObject : GdiObject {
    FontObject() : GdiObject(OBJ_FONT) {}
    LOGFONT font;
    std::shared_ptr<FontFace> face; // made when first used
};

struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(OBJ_BITMAP) {}
    QImage image; // RGB32; a monochrome bitmap holds only black and white
    int bitsPixel = 1;
    int planes = 1;
    HDC selectedIn = 0;
    bool mono() const { return bitsPixel * planes == 1; }
};

struct RegionObject : GdiObject {
    RegionObject() : GdiObject(OBJ_REGION) {}
    QRegion region;
};

struct PaletteObject : GdiObject {
    PaletteObject() : GdiObject(OBJ_PAL) {}
    std::vector<PALETTEENTRY> entries;
};

struct DcState {
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HBITMAP bitmap = 0;
    HPALETTE palette = 0;
    int rop2 = R2_COPYPEN;
    int bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    UINT textAlign = TA_LEFT | TA_TOP;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int charExtra = 0;
    int mapMode = MM_TEXT;
    POINT windowOrg, viewportOrg;
    SIZE windowExt{1, 1}, viewportExt{1, 1};
    POINT cp;
    POINT brushOrg;
    bool hasClip = false;
    QRegion clip; // device coordinates
};

enum class DcKind { Memory, Surface, Display };

struct DcObject : GdiObject {
    DcObject() : GdiObject(OBJ_DC) {}
    DcKind kind = DcKind::Memory;
    DcState s;
    std::vector<DcState> saved;
    WindowSurface surface;
    int styleStep = 0; // position in the dash pattern of the current line run

    // Drawing target and its clip in image coordinates, rebuilt when clipping changes.
    QImage* target() const;
    QPoint origin() const { return kind == DcKind::Surface ? surface.origin : QPoint(); }
    bool mono() const;
    const std::vector<QRect>& clipRects();
    void clipChanged() { clipValid = false; }
    void damage(const QRect& imageRect);

private:
    bool clipValid = false;
    QImage* clipFor = nullptr;
    QSize clipSize;
    std::vector<QRect> rects;
};

// Object table
HGDIOBJ addObject(std::unique_ptr<GdiObject> object);
GdiObject* findObject(HGDIOBJ handle);
template <class T> T* find(HGDIOBJ handle, int type) {
    GdiObject* o = findObject(handle);
    return o && o->type == type ? static_cast<T*>(o) : nullptr;
}
DcObject* findDc(HDC dc);
void addRef(HGDIOBJ handle);
void release(HGDIOBJ handle);
DcState defaultState(bool memory);
void addStateRefs(const DcState& s);
void releaseStateRefs(const DcState& s);

// Colour of a COLORREF as it lands on this DC (palette indices resolved, mono mapped).
std::uint32_t devicePixel(DcObject* dc, COLORREF color);

// Logical <-> device coordinates
QPoint toDevice(const DcObject* dc, int x, int y);
QPoint toLogical(const DcObject* dc, int x, int y);
int toDeviceDx(const DcObject* dc, int dx);
int toDeviceDy(const DcObject* dc, int dy);

// Brush sampling for fills and raster operations, in device coordinates.
struct BrushSampler {
    enum Kind { None, Solid, Pattern, Hatch } kind = None;
    std::uint32_t color = 0;
    std::uint32_t back = 0;
    bool transparentBack = false;
    QImage pattern; // device colours, 8x8
    std::uint8_t hatchRows[8] = {};
    QPoint org;

    // Returns false when the brush leaves this pixel alone.
    bool sample(int x, int y, std::uint32_t& out) const;
};
BrushSampler makeBrushSampler(DcObject* dc, HBRUSH brush);

// A coverage mask over a box of device pixels: 0 nothing, 1 brush, 2 pen, 3 pen gap.
struct Coverage {
    QRect box; // device coordinates
    std::vector<std::uint8_t> cells;
    explicit Coverage(const QRect& r)
        : box(r),
          cells(static_cast<std::size_t>(std::max(0, r.width()) * std::max(0, r.height())), 0) {}
    std::uint8_t& at(int x, int y) {
        return cells[static_cast<std::size_t>((y - box.top()) * box.width() + (x - box.left()))];
    }
    bool inside(int x, int y) const { return box.contains(x, y); }
};

// Writes covered pixels through the clip with the DC's ROP2, pen and brush.
void composite(DcObject* dc, Coverage& cov, const BrushSampler& brush);

// Limits the box of a shape to what can reach the target, so masks stay small.
QRect reachable(DcObject* dc, const QRect& deviceBox, int margin);

// The selected font's engine face (the system font when none is selected).
std::shared_ptr<FontFace> currentFace(DcObject* dc);

// Screen size used by GetDeviceCaps and the display DC.
QSize screenSize();

} // namespace platform::gdi
