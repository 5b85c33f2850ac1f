// Device contexts: memory, window-surface and display DCs, their attributes, saved states,
// coordinate mapping, clipping and the device capabilities of the screen.

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

// Resolves the pixels on every call instead of storing a pointer, so selecting another bitmap
// takes effect at once. Null means there is nothing to draw on: no bitmap behind the handle, an
// unsupported surface layout, or a display DC.
QImage* DcObject::target() const {
    switch (kind) {
    case DcKind::Memory: {
        auto* bm = find<BitmapObject>(s.bitmap, OBJ_BITMAP);
        return bm ? &bm->image : nullptr;
    }
    case DcKind::Surface: {
        // Pixels are written as 32-bit words; other layouts are not drawn on.
        QImage* img = surface.image;
        if (!img || img->isNull()) return nullptr;
        QImage::Format f = img->format();
        bool words = f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
                     f == QImage::Format_ARGB32_Premultiplied;
        return words ? img : nullptr;
    }
    case DcKind::Display:
        return nullptr;
    }
    return nullptr;
}

bool DcObject::mono() const {
    if (kind != DcKind::Memory) return false;
    auto* bm = find<BitmapObject>(s.bitmap, OBJ_BITMAP);
    return bm && bm->mono();
}

// Returns the visible area as rectangles in image pixels, cached until the target image, its size
// or clipValid changes. The cache key does not cover s.clip, so code that edits the clip must call
// clipChanged() afterwards or the old rectangles stay in use. The reference refers to the cached
// vector, whose contents the next rebuild replaces.
const std::vector<QRect>& DcObject::clipRects() {
    QImage* img = target();
    if (clipValid && img == clipFor && (!img || img->size() == clipSize)) return rects;
    rects.clear();
    // The key is stored before the null check, so a DC without a target also caches its empty
    // answer.
    clipFor = img;
    clipSize = img ? img->size() : QSize();
    clipValid = true;
    if (!img) return rects;
    QRegion region(QRect(QPoint(0, 0), img->size()));
    if (kind == DcKind::Surface) {
        // Never outside the client area, which starts at the origin.
        QSize client = surface.client.isEmpty() ? img->size() : surface.client;
        // The client area is placed at its origin inside the image: origin (10,20) with a 100x50
        // client leaves columns 10 to 109 and rows 20 to 69.
        region &= QRect(surface.origin, client);
        // An empty surface clip means no further limit here, unlike s.clip below, where hasClip
        // with an empty region hides everything.
        if (!surface.clip.isEmpty()) region &= surface.clip.translated(surface.origin);
    }
    // s.clip is kept relative to the DC's origin, so it has to be shifted into image pixels before
    // it meets the other limits.
    if (s.hasClip) region &= s.clip.translated(origin());
    for (const QRect& r : region)
        rects.push_back(r);
    return rects;
}

// Takes image pixels, the same space as clipRects(), and passes them to the surface's callback if
// one is set. Memory and display DCs have no one to notify.
void DcObject::damage(const QRect& imageRect) {
    if (kind == DcKind::Surface && surface.damaged && !imageRect.isEmpty())
        surface.damaged(imageRect);
}

namespace {

// The state's references to its selected objects are taken here and given back in destroyDc(), so
// each DC must end there.
HDC makeDc(DcKind kind) {
    auto dc = std::make_unique<DcObject>();
    dc->kind = kind;
    dc->s = defaultState(kind == DcKind::Memory);
    addStateRefs(dc->s);
    return addObject(std::move(dc));
}

// The current state and every SaveDC level hold their own references, so all of them are released.
// The lists are then emptied, since their handles are no longer backed by a reference.
void destroyDc(HDC hdc) {
    DcObject* dc = findDc(hdc);
    if (!dc) return;
    releaseStateRefs(dc->s);
    for (const DcState& s : dc->saved)
        releaseStateRefs(s);
    dc->saved.clear();
    dc->s = DcState{};
    // The DC itself is never selected anywhere, so deleting it frees the slot at once.
    dc->pendingDelete = true;
    dc->refs = 1;
    release(hdc);
}

// Classifies the effective clip, surface limits included, and not just the region the program
// selected. A display DC has no target and therefore counts as NULLREGION.
int regionKindOf(DcObject* dc) {
    const auto& r = dc->clipRects();
    if (r.empty()) return NULLREGION;
    return r.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The visible part of the device, in device coordinates, for clip operations that start from
// "no clip region of its own".
QRegion deviceArea(DcObject* dc) {
    QImage* img = dc->target();
    QSize size = img ? img->size() : screenSize();
    // Shifting by minus the origin cancels the shift that clipRects() applies later: with origin
    // (10,20) the area starts at (-10,-20) and lands on image pixel (0,0).
    return QRegion(QRect(-dc->origin(), size));
}

long long scaleRound(long long v, long long num, long long den) {
    // A zero divisor leaves the value unscaled instead of dividing by it.
    if (den == 0) return v;
    long long p = v * num;
    // Round half away from zero, as the platform's mapping does.
    if ((p >= 0) == (den > 0)) return (p + std::llabs(den) / 2) / den;
    return (p - std::llabs(den) / 2) / den;
}

// Sets the extents as one inch in logical units against 96 pixels, the resolution GetDeviceCaps
// reports. In MM_TWIPS 1440 units cover 96 pixels, so 15 units make one pixel. The viewport height
// is negative because y grows upwards in these modes. MM_TEXT takes the default branch and maps
// one to one.
void setMetricExtents(DcState& s, int mode) {
    int logical = 1;
    switch (mode) {
    case MM_LOMETRIC:
        logical = 254;
        break;
    case MM_HIMETRIC:
        logical = 2540;
        break;
    case MM_LOENGLISH:
        logical = 100;
        break;
    case MM_HIENGLISH:
        logical = 1000;
        break;
    case MM_TWIPS:
        logical = 1440;
        break;
    default:
        s.windowExt = SIZE{1, 1};
        s.viewportExt = SIZE{1, 1};
        return;
    }
    s.windowExt = SIZE{logical, logical};
    s.viewportExt = SIZE{96, -96};
}

// True for modes that dictate their own extents. In the other two the program supplies them, so
// SetMapMode and setPair leave that pair to it.
bool fixedScale(int mode) {
    return mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC;
}

} // namespace

// Subtracts the window origin, scales by viewport over window extent, then adds the viewport
// origin. In MM_LOMETRIC with zero origins (100,100) gives 9600/254, rounded to 38, and y becomes
// -38. The result is relative to the DC's origin; add origin() to reach image pixels.
QPoint toDevice(const DcObject* dc, int x, int y) {
    const DcState& s = dc->s;
    // Limiting results to a million either way leaves room for later int arithmetic on them, such
    // as adding an origin or taking a rectangle's width.
    auto clamp = [](long long v) { return static_cast<int>(std::clamp(v, -1000000LL, 1000000LL)); };
    if (s.viewportExt.cx == s.windowExt.cx && s.viewportExt.cy == s.windowExt.cy &&
        s.windowExt.cx > 0 && s.windowExt.cy > 0) {
        // Equal positive extents scale by one: only the origins move the point.
        return QPoint(clamp(static_cast<long long>(x) - s.windowOrg.x + s.viewportOrg.x),
                      clamp(static_cast<long long>(y) - s.windowOrg.y + s.viewportOrg.y));
    }
    long long dx =
        scaleRound(static_cast<long long>(x) - s.windowOrg.x, s.viewportExt.cx, s.windowExt.cx) +
        s.viewportOrg.x;
    long long dy =
        scaleRound(static_cast<long long>(y) - s.windowOrg.y, s.viewportExt.cy, s.windowExt.cy) +
        s.viewportOrg.y;
    return QPoint(clamp(dx), clamp(dy));
}

// Inverse of toDevice() with the extents swapped. Rounding makes the round trip lossy: in MM_TWIPS
// x = 10 maps to pixel 1, which maps back to 15.
QPoint toLogical(const DcObject* dc, int x, int y) {
    const DcState& s = dc->s;
    long long lx =
        scaleRound(static_cast<long long>(x) - s.viewportOrg.x, s.windowExt.cx, s.viewportExt.cx) +
        s.windowOrg.x;
    long long ly =
        scaleRound(static_cast<long long>(y) - s.viewportOrg.y, s.windowExt.cy, s.viewportExt.cy) +
        s.windowOrg.y;
    return QPoint(static_cast<int>(lx), static_cast<int>(ly));
}

// Scales a distance, so the origins play no part. The sign can still flip: in MM_LOMETRIC a dy of
// 254 becomes -96 in the vertical counterpart below.
int toDeviceDx(const DcObject* dc, int dx) {
    return static_cast<int>(scaleRound(dx, dc->s.viewportExt.cx, dc->s.windowExt.cx));
}

int toDeviceDy(const DcObject* dc, int dy) {
    return static_cast<int>(scaleRound(dy, dc->s.viewportExt.cy, dc->s.windowExt.cy));
}

QSize screenSize() {
    // The screen can be queried only under a GUI application. With a console application, none at
    // all or no screen attached, the fixed size below stands in.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->geometry().size();
    return QSize(1024, 768);
}

// The surface description is attached after the DC is registered. Its image is held by pointer, so
// that image must outlive the drawing done through this DC.
HDC CreateSurfaceDC(const WindowSurface& surface) {
    HDC h = makeDc(DcKind::Surface);
    if (DcObject* dc = findDc(h)) dc->surface = surface;
    return h;
}

// The counterpart of CreateSurfaceDC. Other kinds of DC are ignored here, just as DeleteDC refuses
// surface DCs, so each kind has one way out.
void ReleaseSurfaceDC(HDC dc) {
    if (DcObject* d = findDc(dc); d && d->kind == DcKind::Surface) destroyDc(dc);
}

} // namespace platform::gdi

using namespace platform::gdi;

HDC CreateCompatibleDC(HDC dc) {
    // Zero is accepted and stands for the screen, but a non-zero handle must be a live DC. Beyond
    // that check the argument has no influence on the new DC.
    if (dc && !findDc(dc)) return 0;
    return makeDc(DcKind::Memory);
}

HDC CreateDC(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
    if (!driver || QString::fromUtf8(driver).compare("DISPLAY", Qt::CaseInsensitive) != 0) return 0;
    return makeDc(DcKind::Display);
}

BOOL DeleteDC(HDC hdc) {
    DcObject* dc = findDc(hdc);
    if (!dc || dc->kind == DcKind::Surface) return FALSE;
    destroyDc(hdc);
    return TRUE;
}

// Pushes a copy of the state with its own references, so objects selected at this moment stay
// alive while the level exists. The return value is the new depth, 1 for the first save, and can
// be passed to RestoreDC.
int SaveDC(HDC hdc) {
    DcObject* dc = findDc(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->s);
    addStateRefs(dc->s);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
    DcObject* dc = findDc(hdc);
    if (!dc || saved == 0) return FALSE;
    int count = static_cast<int>(dc->saved.size());
    // Positive numbers name a level counted from 1, negative ones count back from the newest. With
    // three levels saved, -1 gives index 2, while 1 gives index 0 and discards all three.
    int index = saved < 0 ? count + saved : saved - 1;
    if (index < 0 || index >= count) return FALSE;
    DcState restored = dc->saved[static_cast<std::size_t>(index)];
    // References for the restored state are taken before the old ones are dropped. Otherwise an
    // object held only by the saved level could reach zero in between and be freed.
    addStateRefs(restored);
    for (int i = index; i < count; ++i)
        releaseStateRefs(dc->saved[static_cast<std::size_t>(i)]);
    // The restored level is removed together with the ones above it, so the same level cannot be
    // restored twice.
    dc->saved.resize(static_cast<std::size_t>(index));
    releaseStateRefs(dc->s);
    dc->s = restored;
    // The bitmap's back pointer must name this DC again after the switch. Stock bitmaps are left
    // out.
    if (auto* bm = find<BitmapObject>(dc->s.bitmap, OBJ_BITMAP); bm && !bm->stock)
        bm->selectedIn = hdc;
    dc->clipChanged();
    return TRUE;
}

HWND WindowFromDC(HDC hdc) {
    DcObject* dc = findDc(hdc);
    return dc && dc->kind == DcKind::Surface ? dc->surface.hwnd : 0;
}

// Describes the screen for every kind of DC; the handle only has to be valid. Unknown indexes
// yield 0.
int GetDeviceCaps(HDC hdc, int index) {
    if (!findDc(hdc)) return 0;
    QSize screen = screenSize();
    switch (index) {
    case DRIVERVERSION:
        return 0x030A;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        // Millimetres at 96 pixels per inch: 25.4/96 written in integers as 254/960, so 1920
        // pixels give 508.
        return screen.width() * 254 / 960;
    case VERTSIZE:
        return screen.height() * 254 / 960;
    case HORZRES:
        return screen.width();
    case VERTRES:
        return screen.height();
    case BITSPIXEL:
        return 24;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
        return -1;
    case NUMMARKERS:
    case NUMFONTS:
        return 0;
    case NUMCOLORS:
        // True colour: more colours than any palette; a positive count keeps "fewer than
        // N colours" tests meaning what they say.
        return 32767;
    case PDEVICESIZE:
        return 0;
    case CURVECAPS:
        return 0x00FF;
    case LINECAPS:
        return 0x00FE;
    case POLYGONALCAPS:
        return 0x00FF;
    case TEXTCAPS:
        return 0x7E07;
    case CLIPCAPS:
        return 1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
               RC_STRETCHBLT | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY:
        return 36;
    case ASPECTXY:
        // The diagonal of the 36 by 36 aspect above: 36 times the square root of 2 is about 50.9.
        return 51;
    case LOGPIXELSX:
    case LOGPIXELSY:
        // Must agree with the 96 in setMetricExtents() and the 960 in the millimetre sizes, or
        // metric modes and reported sizes drift apart.
        return 96;
    case SIZEPALETTE:
    case NUMRESERVED:
        return 0;
    case COLORRES:
        return 24;
    default:
        return 0;
    }
}

// Clipping

int SelectClipRgn(HDC hdc, HRGN region) {
    DcObject* dc = findDc(hdc);
    if (!dc) return ERROR;
    // Zero removes the program's own clip; the surface's limits still apply through clipRects(). A
    // given region is taken as device coordinates, without the mapping that IntersectClipRect
    // applies.
    if (region == 0) {
        dc->s.hasClip = false;
        dc->s.clip = QRegion();
    } else {
        auto* r = find<RegionObject>(region, OBJ_REGION);
        if (!r) return ERROR;
        dc->s.hasClip = true;
        dc->s.clip = r->region; // a copy: the caller may delete the region afterwards
    }
    dc->clipChanged();
    return regionKindOf(dc);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DcObject* dc = findDc(hdc);
    if (!dc) return ERROR;
    QPoint a = toDevice(dc, left, top), b = toDevice(dc, right, bottom);
    // QRect built from two points includes both corners, while right and bottom are exclusive
    // here, hence the trim by one: 10 to 20 covers pixels 10 to 19. Normalizing comes first
    // because a flipped axis can swap the corners.
    QRect r = QRect(a, b).normalized().adjusted(0, 0, -1, -1);
    QRegion base = dc->s.hasClip ? dc->s.clip : deviceArea(dc);
    dc->s.clip = base & QRegion(r);
    // Set even if the intersection is empty, so that an empty result hides everything instead of
    // reading as no clip.
    dc->s.hasClip = true;
    dc->clipChanged();
    return regionKindOf(dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DcObject* dc = findDc(hdc);
    if (!dc) return ERROR;
    QPoint a = toDevice(dc, left, top), b = toDevice(dc, right, bottom);
    QRect r = QRect(a, b).normalized().adjusted(0, 0, -1, -1);
    // Subtraction needs a finite area to start from, so a DC without its own clip begins with the
    // whole device.
    QRegion base = dc->s.hasClip ? dc->s.clip : deviceArea(dc);
    dc->s.clip = base.subtracted(QRegion(r));
    dc->s.hasClip = true;
    dc->clipChanged();
    return regionKindOf(dc);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
    DcObject* dc = findDc(hdc);
    if (!dc) return ERROR;
    // Without a clip of its own the DC has nothing to move, and the call just reports the current
    // kind.
    if (dc->s.hasClip) {
        dc->s.clip.translate(toDeviceDx(dc, dx), toDeviceDy(dc, dy));
        dc->clipChanged();
    }
    return regionKindOf(dc);
}

int GetClipBox(HDC hdc, RECT* box) {
    DcObject* dc = findDc(hdc);
    if (!dc || !box) return ERROR;
    const auto& rects = dc->clipRects();
    QRect all;
    for (const QRect& r : rects)
        all |= r;
    if (all.isEmpty()) {
        // A display DC has no image and thus no clip rectangles, so the screen's size is reported
        // instead of an empty box.
        if (dc->kind == DcKind::Display) {
            QSize s = screenSize();
            *box = RECT{0, 0, s.width(), s.height()};
            return SIMPLEREGION;
        }
        *box = RECT{};
        return NULLREGION;
    }
    // The rectangles are in image pixels, and toLogical() expects coordinates relative to the DC's
    // origin.
    all.translate(-dc->origin());
    QPoint a = toLogical(dc, all.left(), all.top());
    // QRect's right and bottom are the last pixels inside, so one is added to get exclusive edges:
    // pixels 0 to 99 give 100. The minimum and maximum below keep the box ordered when an axis is
    // flipped.
    QPoint b = toLogical(dc, all.right() + 1, all.bottom() + 1);
    *box = RECT{std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                std::max(a.y(), b.y())};
    return regionKindOf(dc);
}

BOOL PtVisible(HDC hdc, int x, int y) {
    DcObject* dc = findDc(hdc);
    if (!dc) return FALSE;
    // The origin is added to bring the point into image pixels, the space of clipRects().
    QPoint p = toDevice(dc, x, y) + dc->origin();
    for (const QRect& r : dc->clipRects())
        if (r.contains(p)) return TRUE;
    return FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
    DcObject* dc = findDc(hdc);
    if (!dc || !rect) return FALSE;
    QPoint a = toDevice(dc, rect->left, rect->top), b = toDevice(dc, rect->right, rect->bottom);
    QRect q = QRect(a, b).normalized().adjusted(0, 0, -1, -1).translated(dc->origin());
    // One overlapping pixel is enough; the rectangle need not be fully visible.
    for (const QRect& r : dc->clipRects())
        if (r.intersects(q)) return TRUE;
    return FALSE;
}

// Attributes

#define GDI_ATTRIBUTE(Type, Set, Get, field, valid)                                                \
    Type Set(HDC hdc, Type value) {                                                                \
        DcObject* dc = findDc(hdc);                                                                \
        if (!dc || !(valid)) return 0;                                                             \
        Type old = dc->s.field;                                                                    \
        dc->s.field = value;                                                                       \
        return old;                                                                                \
    }                                                                                              \
    Type Get(HDC hdc) {                                                                            \
        DcObject* dc = findDc(hdc);                                                                \
        return dc ? dc->s.field : 0;                                                               \
    }

// Each setter returns the previous value so the caller can put it back. A bad handle or a value
// outside the listed range returns 0 and changes nothing. For colours 0 is also black, so it does
// not prove failure.
GDI_ATTRIBUTE(int, SetROP2, GetROP2, rop2, value >= R2_BLACK && value <= R2_WHITE)
GDI_ATTRIBUTE(int, SetBkMode, GetBkMode, bkMode, value == TRANSPARENT || value == OPAQUE)
GDI_ATTRIBUTE(COLORREF, SetBkColor, GetBkColor, bkColor, true)
GDI_ATTRIBUTE(COLORREF, SetTextColor, GetTextColor, textColor, true)
GDI_ATTRIBUTE(UINT, SetTextAlign, GetTextAlign, textAlign, true)
GDI_ATTRIBUTE(int, SetPolyFillMode, GetPolyFillMode, polyFillMode,
              value == ALTERNATE || value == WINDING)
GDI_ATTRIBUTE(int, SetStretchBltMode, GetStretchBltMode, stretchMode,
              value >= BLACKONWHITE && value <= HALFTONE)
GDI_ATTRIBUTE(int, SetTextCharacterExtra, GetTextCharacterExtra, charExtra, true)

#undef GDI_ATTRIBUTE

// Coordinates

int SetMapMode(HDC hdc, int mode) {
    DcObject* dc = findDc(hdc);
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    int old = dc->s.mapMode;
    dc->s.mapMode = mode;
    // Switching to MM_ISOTROPIC or MM_ANISOTROPIC keeps the extents of the previous mode until the
    // program sets new ones; after MM_TWIPS the scale is still 1440 to 96. The origins survive
    // every switch.
    if (fixedScale(mode)) setMetricExtents(dc->s, mode);
    return old;
}

int GetMapMode(HDC hdc) {
    DcObject* dc = findDc(hdc);
    return dc ? dc->s.mapMode : 0;
}

namespace {

// Common body of the origin and extent setters; the member pointer picks the field. The old value
// is written before the extent checks, so it is filled in even if the new pair is then ignored or
// refused.
template <class T> BOOL setPair(HDC hdc, T DcState::*field, int x, int y, T* old, bool extent) {
    DcObject* dc = findDc(hdc);
    if (!dc) return FALSE;
    T& v = dc->s.*field;
    if (old) *old = v;
    if (extent) {
        if (fixedScale(dc->s.mapMode)) return TRUE; // fixed modes keep their extents
        // Extents serve as divisors in both mapping directions, so zero is refused.
        if (x == 0 || y == 0) return FALSE;
    }
    v = T{x, y};
    return TRUE;
}

// Packs x into the low and y into the high word, keeping 16 bits of each: (-1, 2) becomes
// 0x0002FFFF. Larger values lose their upper bits, which the Ex functions preserve.
DWORD packPoint(POINT p) {
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}
DWORD packSize(SIZE s) {
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy)));
}

} // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
    return setPair(dc, &DcState::windowOrg, x, y, old, false);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
    return setPair(dc, &DcState::viewportOrg, x, y, old, false);
}
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old) {
    return setPair(dc, &DcState::windowExt, x, y, old, true);
}
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old) {
    return setPair(dc, &DcState::viewportExt, x, y, old, true);
}

DWORD SetWindowOrg(HDC dc, int x, int y) {
    POINT old;
    // The local is read only after success, when setPair() has filled it.
    return SetWindowOrgEx(dc, x, y, &old) ? packPoint(old) : 0;
}
DWORD SetViewportOrg(HDC dc, int x, int y) {
    POINT old;
    return SetViewportOrgEx(dc, x, y, &old) ? packPoint(old) : 0;
}
// In a fixed mode this still returns the current extents although nothing is changed.
DWORD SetWindowExt(HDC dc, int x, int y) {
    SIZE old;
    return SetWindowExtEx(dc, x, y, &old) ? packSize(old) : 0;
}
DWORD SetViewportExt(HDC dc, int x, int y) {
    SIZE old;
    return SetViewportExtEx(dc, x, y, &old) ? packSize(old) : 0;
}

DWORD GetWindowOrg(HDC hdc) {
    DcObject* dc = findDc(hdc);
    return dc ? packPoint(dc->s.windowOrg) : 0;
}
DWORD GetViewportOrg(HDC hdc) {
    DcObject* dc = findDc(hdc);
    return dc ? packPoint(dc->s.viewportOrg) : 0;
}
DWORD GetWindowExt(HDC hdc) {
    DcObject* dc = findDc(hdc);
    return dc ? packSize(dc->s.windowExt) : 0;
}
DWORD GetViewportExt(HDC hdc) {
    DcObject* dc = findDc(hdc);
    return dc ? packSize(dc->s.viewportExt) : 0;
}

BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* old) {
    DcObject* dc = findDc(hdc);
    if (!dc) return FALSE;
    return SetWindowOrgEx(hdc, dc->s.windowOrg.x + dx, dc->s.windowOrg.y + dy, old);
}

// The offsets are device units added directly, without scaling. The window origin above moves in
// logical units instead.
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old) {
    DcObject* dc = findDc(hdc);
    if (!dc) return FALSE;
    return SetViewportOrgEx(hdc, dc->s.viewportOrg.x + dx, dc->s.viewportOrg.y + dy, old);
}

// Converts in place. A count of zero or less succeeds without touching the array, which may then
// be null.
BOOL DPtoLP(HDC hdc, POINT* points, int count) {
    DcObject* dc = findDc(hdc);
    if (!dc || (!points && count > 0)) return FALSE;
    for (int i = 0; i < count; ++i) {
        QPoint p = toLogical(dc, points[i].x, points[i].y);
        points[i] = POINT{p.x(), p.y()};
    }
    return TRUE;
}

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
    DcObject* dc = findDc(hdc);
    if (!dc || (!points && count > 0)) return FALSE;
    for (int i = 0; i < count; ++i) {
        // Goes through toDevice(), so far-off points come back limited to a million either way.
        QPoint p = toDevice(dc, points[i].x, points[i].y);
        points[i] = POINT{p.x(), p.y()};
    }
    return TRUE;
}

// Returns 0 both for a bad handle and for position (0,0); the Ex form tells the two apart by its
// result.
DWORD GetCurrentPosition(HDC hdc) {
    DcObject* dc = findDc(hdc);
    return dc ? packPoint(dc->s.cp) : 0;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* point) {
    DcObject* dc = findDc(hdc);
    if (!dc || !point) return FALSE;
    *point = dc->s.cp;
    return TRUE;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old) {
    // Passing false skips the extent rules, so zero is a valid brush origin in every mapping mode.
    return setPair(hdc, &DcState::brushOrg, x, y, old, false);
}

DWORD SetBrushOrg(HDC dc, int x, int y) {
    POINT old;
    return SetBrushOrgEx(dc, x, y, &old) ? packPoint(old) : 0;
}

DWORD GetBrushOrg(HDC hdc) {
    DcObject* dc = findDc(hdc);
    return dc ? packPoint(dc->s.brushOrg) : 0;
}
