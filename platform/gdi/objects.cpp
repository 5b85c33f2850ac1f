// The GDI object table: stock objects, pens, brushes, fonts, regions and palettes, selection
// into DCs with reference counts, and deletion that waits until an object is deselected.

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>

#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

namespace {

// Handles start above 0xFF so that the (HBRUSH)(COLOR_xxx + 1) convention stays apart.
constexpr int firstHandle = 0x100;
// One slot for each 16-bit value, so such a handle is used directly as an index. Slots below
// firstHandle stay empty, which leaves room for 0xFF00 objects at once.
constexpr int tableSize = 0x10000;

// Owns the GDI objects; the rest of the code passes handles around or borrows raw pointers. count
// must match the number of filled slots, since addObject relies on it to know that its search for
// a free one will end.
struct Table {
    std::vector<std::unique_ptr<GdiObject>> entries =
        std::vector<std::unique_ptr<GdiObject>>(tableSize);
    // Where the next search for a free slot begins; stays between firstHandle and tableSize - 1.
    int next = firstHandle;
    int count = 0;
};

// Built on the first call, so the table exists even when an object is created during static
// initialisation.
Table& table() {
    static Table t;
    return t;
}

// Indexed by the stock object constants 0 to 16. No constant has the value 9, so that entry stays
// 0.
std::array<HGDIOBJ, 17> stockHandles{};
// Filled one by one in GetSysColorBrush; 0 means the brush has not been made yet.
std::array<HBRUSH, COLOR_BTNHIGHLIGHT + 1> sysBrushes{};
// The bitmap a new memory DC starts with. It is kept out of stockHandles, so GetStockObject cannot
// return it.
HBITMAP defaultBitmapHandle = 0;

// The flag has to be set before the move, which leaves o empty. It makes DeleteObject keep the
// object, lets SelectObject put a stock bitmap into several DCs, and makes SetPaletteEntries
// refuse a stock palette.
HGDIOBJ addStock(std::unique_ptr<GdiObject> o) {
    o->stock = true;
    return addObject(std::move(o));
}

// Does not check the style; CreatePen does that first. A negative width becomes 0.
HPEN makePen(int style, int width, COLORREF color) {
    auto p = std::make_unique<PenObject>();
    p->pen.lopnStyle = static_cast<UINT>(style);
    p->pen.lopnWidth = POINT{std::max(0, width), 0};
    p->pen.lopnColor = color;
    return addObject(std::move(p));
}

// Returns the object rather than a handle, so that the caller can register it as an ordinary or as
// a stock brush.
std::unique_ptr<BrushObject> solidBrush(COLORREF color) {
    auto b = std::make_unique<BrushObject>();
    b->brush.lbStyle = BS_SOLID;
    b->brush.lbColor = color;
    return b;
}

std::unique_ptr<FontObject> stockFont(const char* face) {
    auto f = std::make_unique<FontObject>();
    // Copies at most 31 characters into a zeroed array, so the name stays terminated.
    std::strncpy(f->font.lfFaceName, face, LF_FACESIZE - 1);
    f->font.lfWeight = FW_NORMAL;
    f->font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    return f;
}

// Must run before stockHandles or defaultBitmapHandle is read; GetStockObject and defaultState
// both call it first. Later calls return at once.
void makeStock() {
    static bool made = false;
    if (made) return;
    made = true;
    stockHandles[WHITE_BRUSH] = addStock(solidBrush(RGB(255, 255, 255)));
    stockHandles[LTGRAY_BRUSH] = addStock(solidBrush(RGB(192, 192, 192)));
    stockHandles[GRAY_BRUSH] = addStock(solidBrush(RGB(128, 128, 128)));
    stockHandles[DKGRAY_BRUSH] = addStock(solidBrush(RGB(64, 64, 64)));
    stockHandles[BLACK_BRUSH] = addStock(solidBrush(RGB(0, 0, 0)));
    auto hollow = std::make_unique<BrushObject>();
    hollow->brush.lbStyle = BS_NULL;
    stockHandles[NULL_BRUSH] = addStock(std::move(hollow));
    for (auto [index, style, color] : {std::tuple{WHITE_PEN, PS_SOLID, RGB(255, 255, 255)},
                                       std::tuple{BLACK_PEN, PS_SOLID, RGB(0, 0, 0)},
                                       std::tuple{NULL_PEN, PS_NULL, RGB(0, 0, 0)}}) {
        auto p = std::make_unique<PenObject>();
        p->pen.lopnStyle = static_cast<UINT>(style);
        p->pen.lopnColor = color;
        stockHandles[index] = addStock(std::move(p));
    }
    stockHandles[SYSTEM_FONT] = addStock(stockFont("System"));
    auto ansiVar = stockFont("MS Sans Serif");
    // 8 * 96 / 72 is 10.67, rounded to 11. By the LOGFONT convention a negative height gives the
    // character height without internal leading.
    ansiVar->font.lfHeight = -11; // 8 points at 96 pixels per inch
    stockHandles[ANSI_VAR_FONT] = addStock(std::move(ansiVar));
    stockHandles[DEVICE_DEFAULT_FONT] = addStock(stockFont("System"));
    for (int fixed : {OEM_FIXED_FONT, ANSI_FIXED_FONT, SYSTEM_FIXED_FONT}) {
        auto f = stockFont("Courier");
        f->font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        stockHandles[fixed] = addStock(std::move(f));
    }
    // The twenty static colours of the platform's default palette.
    static const BYTE statics[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    auto pal = std::make_unique<PaletteObject>();
    // The order matters: GetSystemPaletteEntries puts the first ten colours at the bottom of its
    // table and the last ten at the top.
    for (const auto& c : statics)
        pal->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
    stockHandles[DEFAULT_PALETTE] = addStock(std::move(pal));

    // A single black pixel. bitsPixel and planes keep their default of 1, so a memory DC counts as
    // monochrome until another bitmap is selected.
    auto bm = std::make_unique<BitmapObject>();
    bm->image = QImage(1, 1, QImage::Format_RGB32);
    bm->image.fill(0xFF000000u);
    defaultBitmapHandle = addStock(std::move(bm));
}

// The empty case is tested first, because a region with no rectangles would otherwise be reported
// as complex.
int regionKind(const QRegion& r) {
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Accepts the corners in either order. Width and height are plain differences, so the right and
// bottom edges are left out: 10 to 20 covers pixels 10 to 19, and equal edges give an empty
// rectangle.
QRect rectFrom(int l, int t, int r, int b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

// Frees the object at once, whatever its reference count, so callers check that first. An empty
// slot is left alone and count stays right.
void destroy(HGDIOBJ h) {
    Table& t = table();
    if (t.entries[h]) {
        t.entries[h].reset();
        --t.count;
    }
}

} // namespace

// Takes ownership and returns the handle, or 0 with the object freed when the table is full. The
// search goes on from the last handle given out and wraps from 0xFFFF to 0x100, so a freed handle
// is normally not reused right away and a stale one tends to find nothing.
HGDIOBJ addObject(std::unique_ptr<GdiObject> object) {
    Table& t = table();
    // Without this test the loop below would never end on a full table.
    if (t.count >= tableSize - firstHandle) return 0;
    while (t.entries[t.next]) {
        if (++t.next >= tableSize) t.next = firstHandle;
    }
    HGDIOBJ h = static_cast<HGDIOBJ>(t.next);
    t.entries[h] = std::move(object);
    ++t.count;
    if (++t.next >= tableSize) t.next = firstHandle;
    return h;
}

// Gives null for a free slot and for values below 0x100, which covers 0 and the COLOR_xxx + 1
// brushes. The table keeps ownership, so the pointer is good only until the object is destroyed.
GdiObject* findObject(HGDIOBJ handle) {
    if (handle < firstHandle) return nullptr;
    return table().entries[handle].get();
}

DcObject* findDc(HDC dc) {
    return find<DcObject>(dc, OBJ_DC);
}

// Needs a matching release for each call; a handle without an object is ignored.
void addRef(HGDIOBJ handle) {
    if (GdiObject* o = findObject(handle)) ++o->refs;
}

// Dropping the last reference frees a bitmap for selection into another DC and carries out a
// deletion that DeleteObject had put off. The object may therefore be gone on return.
void release(HGDIOBJ handle) {
    GdiObject* o = findObject(handle);
    if (!o || o->refs == 0) return;
    if (--o->refs == 0) {
        // Must come before destroy, after which o points to freed memory.
        if (o->type == OBJ_BITMAP) static_cast<BitmapObject*>(o)->selectedIn = 0;
        if (o->pendingDelete) destroy(handle);
    }
}

// Counts one reference for each of the five handles in a state, so a pen held by the current state
// and two saved ones has three. The clip needs none, being held by value.
void addStateRefs(const DcState& s) {
    for (HGDIOBJ h : {s.pen, s.brush, s.font, s.bitmap, s.palette})
        addRef(h);
}

// Undoes addStateRefs. Objects waiting for deletion may be destroyed here, so the handles left in
// s may no longer name anything.
void releaseStateRefs(const DcState& s) {
    for (HGDIOBJ h : {s.pen, s.brush, s.font, s.bitmap, s.palette})
        release(h);
}

// Hands back the state without counting its references; that is left to addStateRefs.
DcState defaultState(bool memory) {
    makeStock();
    DcState s;
    s.pen = stockHandles[BLACK_PEN];
    s.brush = stockHandles[WHITE_BRUSH];
    s.font = stockHandles[SYSTEM_FONT];
    s.palette = stockHandles[DEFAULT_PALETTE];
    // Other kinds of DC have no bitmap handle, and SelectObject refuses to give them one.
    s.bitmap = memory ? defaultBitmapHandle : 0;
    return s;
}

// The top byte of the colour selects the form: 1 is a palette index, anything else uses the low 24
// bits as RGB. PALETTEINDEX(13) with the default palette gives 0xFF0000. An index past the end, or
// one without a DC, gives black.
std::uint32_t devicePixel(DcObject* dc, COLORREF color) {
    std::uint32_t p = 0;
    switch (color >> 24) {
    case 1: {
        auto* pal = find<PaletteObject>(dc ? dc->s.palette : 0, OBJ_PAL);
        WORD i = static_cast<WORD>(color & 0xFFFF);
        if (pal && i < pal->entries.size()) {
            const PALETTEENTRY& e = pal->entries[i];
            p = (static_cast<std::uint32_t>(e.peRed) << 16) | (e.peGreen << 8) | e.peBlue;
        }
        break;
    }
    default:
        p = pixelFromColor(color & 0xFFFFFF);
        break;
    }
    // On a monochrome DC the channel sum decides, with white from 384 up: pure red (255) becomes
    // black, yellow (510) white.
    if (dc && dc->mono()) p = monoFromPixel(p);
    return p;
}

} // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int object) {
    makeStock();
    if (object < 0 || object >= static_cast<int>(stockHandles.size())) return 0;
    return stockHandles[static_cast<std::size_t>(object)];
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return 0;
    return makePen(style, width, color);
}

// Goes through CreatePen so that both share its style check; only the x part of the width is used.
HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) return 0;
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return addObject(solidBrush(color));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return 0;
    auto b = std::make_unique<BrushObject>();
    b->brush.lbStyle = BS_HATCHED;
    b->brush.lbColor = color;
    b->brush.lbHatch = hatch;
    return addObject(std::move(b));
}

// The brush takes no reference on the bitmap, which may be deleted afterwards; lbHatch merely
// records its handle for GetObject. Testing for a null image also keeps the modulo below from
// dividing by zero.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    auto* bm = find<BitmapObject>(bitmap, OBJ_BITMAP);
    if (!bm || bm->image.isNull()) return 0;
    auto b = std::make_unique<BrushObject>();
    b->brush.lbStyle = BS_PATTERN;
    b->brush.lbHatch = bitmap;
    // The brush keeps its own copy of the top-left 8 x 8 pixels, repeated if smaller.
    b->pattern = QImage(8, 8, QImage::Format_RGB32);
    // With a 4 x 4 bitmap, brush pixel (5, 6) comes from bitmap pixel (1, 2).
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            b->pattern.setPixel(x, y,
                                bm->image.pixel(x % bm->image.width(), y % bm->image.height()));
    // The copy is RGB32 in either case, so the brush has to note separately that its source was
    // monochrome.
    b->patternMono = bm->mono();
    return addObject(std::move(b));
}

// Styles without a case here, BS_DIBPATTERN among them, give 0.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) return 0;
    switch (brush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(brush->lbColor);
    case BS_NULL: {
        auto b = std::make_unique<BrushObject>();
        b->brush.lbStyle = BS_NULL;
        b->brush.lbColor = brush->lbColor;
        return addObject(std::move(b));
    }
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
        return CreatePatternBrush(static_cast<HBITMAP>(brush->lbHatch));
    default:
        return 0;
    }
}

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) return 0;
    auto f = std::make_unique<FontObject>();
    f->font = *font;
    // The caller's array may use all 32 characters without a terminator; the last one is given up
    // for it.
    f->font.lfFaceName[LF_FACESIZE - 1] = 0;
    return addObject(std::move(f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    // A null face leaves the name empty. Otherwise the last byte of the zeroed array is not
    // written and ends the string.
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// Finds the state's slot for the object's type, swaps the handle in and returns the previous one,
// so that the caller can select it back. An object waiting for deletion cannot be selected again.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    DcObject* dc = findDc(hdc);
    GdiObject* o = findObject(object);
    if (!dc || !o || o->pendingDelete) return 0;
    HGDIOBJ* slot = nullptr;
    switch (o->type) {
    case OBJ_PEN:
        slot = &dc->s.pen;
        break;
    case OBJ_BRUSH:
        slot = &dc->s.brush;
        break;
    case OBJ_FONT:
        slot = &dc->s.font;
        break;
    case OBJ_REGION:
        // Regions have no slot in the state. The result is a region kind and not a handle, so it
        // must not be selected back.
        return static_cast<HGDIOBJ>(SelectClipRgn(hdc, object));
    case OBJ_BITMAP: {
        auto* bm = static_cast<BitmapObject*>(o);
        if (dc->kind != DcKind::Memory) return 0;
        // Stock bitmaps are exempt, as the default one is shared by the memory DCs. Selecting a
        // bitmap again into the DC that already holds it is allowed.
        if (!bm->stock && bm->selectedIn != 0 && bm->selectedIn != hdc)
            return 0; // a bitmap lives in one memory DC at a time
        slot = &dc->s.bitmap;
        if (!bm->stock) bm->selectedIn = hdc;
        // The cached clip rectangles belong to the previous target image, so they have to be
        // rebuilt for the new one.
        dc->clipChanged();
        break;
    }
    // Palettes end up here because they go through SelectPalette; so do DCs.
    default:
        return 0;
    }
    HGDIOBJ old = *slot;
    *slot = object;
    // The new reference is taken before the old one is dropped. In the other order, reselecting
    // the current bitmap would bring its count to 0 and clear selectedIn while it is still in use.
    addRef(object);
    // If the old object was waiting for deletion and this was its last reference, it is destroyed
    // here and the returned handle is no longer valid.
    release(old);
    return old;
}

// An object in use is only marked; it can still be found and drawn with until release drops the
// last reference. Stock objects report success but stay. DCs are refused, as they belong to
// DeleteDC.
BOOL DeleteObject(HGDIOBJ object) {
    GdiObject* o = findObject(object);
    if (!o || o->type == OBJ_DC) return FALSE;
    if (o->stock) return TRUE;
    if (o->refs > 0)
        o->pendingDelete = true;
    else
        destroy(object);
    return TRUE;
}

int GetObject(HGDIOBJ object, int size, void* out) {
    GdiObject* o = findObject(object);
    if (!o) return 0;
    // With no buffer or a size of 0 or less, returns the full size needed. Otherwise it copies as
    // much as fits and returns that number: a 28-byte buffer for a LOGFONT gets everything before
    // the face name.
    auto copy = [&](const auto& value) {
        int n = static_cast<int>(sizeof(value));
        if (!out || size <= 0) return n;
        n = std::min(n, size);
        std::memcpy(out, &value, static_cast<std::size_t>(n));
        return n;
    };
    switch (o->type) {
    case OBJ_PEN:
        return copy(static_cast<PenObject*>(o)->pen);
    case OBJ_BRUSH:
        return copy(static_cast<BrushObject*>(o)->brush);
    case OBJ_FONT:
        return copy(static_cast<FontObject*>(o)->font);
    case OBJ_BITMAP: {
        auto* bm = static_cast<BitmapObject*>(o);
        BITMAP b;
        b.bmWidth = bm->image.width();
        b.bmHeight = bm->image.height();
        b.bmPlanes = static_cast<BYTE>(bm->planes);
        b.bmBitsPixel = static_cast<BYTE>(bm->bitsPixel);
        // Rounds each row up to whole 16-bit words: 17 pixels of 1 bit take 4 bytes, 3 pixels of
        // 24 bits take 10.
        b.bmWidthBytes = (b.bmWidth * bm->bitsPixel + 15) / 16 * 2;
        return copy(b);
    }
    case OBJ_PAL: {
        // For a palette only the number of entries is returned; the colours come from
        // GetPaletteEntries.
        WORD n = static_cast<WORD>(static_cast<PaletteObject*>(o)->entries.size());
        return copy(n);
    }
    default:
        return 0;
    }
}

// DCs of every kind are stored as OBJ_DC, so memory DCs have to be told apart by their kind.
DWORD GetObjectType(HGDIOBJ object) {
    GdiObject* o = findObject(object);
    if (!o) return 0;
    if (o->type == OBJ_DC && static_cast<DcObject*>(o)->kind == DcKind::Memory) return OBJ_MEMDC;
    return static_cast<DWORD>(o->type);
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    DcObject* dc = findDc(hdc);
    if (!dc) return 0;
    switch (type) {
    case OBJ_PEN:
        return dc->s.pen;
    case OBJ_BRUSH:
        return dc->s.brush;
    case OBJ_FONT:
        return dc->s.font;
    case OBJ_BITMAP:
        return dc->s.bitmap;
    case OBJ_PAL:
        return dc->s.palette;
    default:
        return 0;
    }
}

// Brushes and palettes hold nothing here that needs resetting, so the call only reports whether
// the handle exists.
BOOL UnrealizeObject(HGDIOBJ object) {
    return findObject(object) ? TRUE : FALSE;
}

// Regions

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto r = std::make_unique<RegionObject>();
    r->region = QRegion(rectFrom(left, top, right, bottom));
    return addObject(std::move(r));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : 0;
}

// The destination may also be a source, because the result is computed before it is assigned. src2
// may be 0 for RGN_COPY. With an invalid handle or mode the destination stays unchanged.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    auto* d = find<RegionObject>(dest, OBJ_REGION);
    auto* a = find<RegionObject>(src1, OBJ_REGION);
    auto* b = find<RegionObject>(src2, OBJ_REGION);
    if (!d || !a || (mode != RGN_COPY && !b)) return ERROR;
    switch (mode) {
    case RGN_AND:
        d->region = a->region.intersected(b->region);
        break;
    case RGN_OR:
        d->region = a->region.united(b->region);
        break;
    case RGN_XOR:
        d->region = a->region.xored(b->region);
        break;
    case RGN_DIFF:
        d->region = a->region.subtracted(b->region);
        break;
    case RGN_COPY:
        d->region = a->region;
        break;
    default:
        return ERROR;
    }
    return regionKind(d->region);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    auto* r = find<RegionObject>(region, OBJ_REGION);
    if (!r) return FALSE;
    r->region = QRegion(rectFrom(left, top, right, bottom));
    return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy) {
    auto* r = find<RegionObject>(region, OBJ_REGION);
    if (!r) return ERROR;
    r->region.translate(dx, dy);
    return regionKind(r->region);
}

int GetRgnBox(HRGN region, RECT* box) {
    auto* r = find<RegionObject>(region, OBJ_REGION);
    if (!r || !box) return ERROR;
    // QRect::right() and bottom() name the last pixel inside, hence the + 1: a region made from 10
    // to 20 has right() 19 and is reported as 20 again.
    QRect b = r->region.boundingRect();
    *box = r->region.isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return regionKind(r->region);
}

BOOL PtInRegion(HRGN region, int x, int y) {
    auto* r = find<RegionObject>(region, OBJ_REGION);
    return r && r->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

// An empty rectangle touches nothing, even when it lies inside the region.
BOOL RectInRegion(HRGN region, const RECT* rect) {
    auto* r = find<RegionObject>(region, OBJ_REGION);
    if (!r || !rect) return FALSE;
    QRect q = rectFrom(rect->left, rect->top, rect->right, rect->bottom);
    return !q.isEmpty() && r->region.intersects(q) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
    auto* ra = find<RegionObject>(a, OBJ_REGION);
    auto* rb = find<RegionObject>(b, OBJ_REGION);
    return ra && rb && ra->region == rb->region ? TRUE : FALSE;
}

// Palettes

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    // palNumEntries is taken at its word when the entries are copied, so the caller's structure
    // must really hold that many.
    if (!palette || palette->palNumEntries == 0 || palette->palNumEntries > 1024) return 0;
    auto p = std::make_unique<PaletteObject>();
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return addObject(std::move(p));
}

// Swaps in the same order as SelectObject, new reference first. The background flag has no effect.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
    DcObject* dc = findDc(hdc);
    auto* p = find<PaletteObject>(palette, OBJ_PAL);
    if (!dc || !p || p->pendingDelete) return 0;
    HPALETTE old = dc->s.palette;
    dc->s.palette = palette;
    addRef(palette);
    release(old);
    return old;
}

// No entries are ever remapped, so the count is 0 for a valid DC; -1 reports a bad one.
UINT RealizePalette(HDC hdc) {
    return findDc(hdc) ? 0 : static_cast<UINT>(-1);
}

// Without a buffer, returns the size of the palette. Otherwise copying stops at its end: start 18
// and count 5 on a palette of 20 give 2.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    auto* p = find<PaletteObject>(palette, OBJ_PAL);
    if (!p) return 0;
    if (!entries) return static_cast<UINT>(p->entries.size());
    UINT n = 0;
    for (; n < count && start + n < p->entries.size(); ++n)
        entries[n] = p->entries[start + n];
    return n;
}

// Overwrites existing entries only and never grows the palette. Stock palettes are refused, since
// DCs share them.
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    auto* p = find<PaletteObject>(palette, OBJ_PAL);
    if (!p || !entries || p->stock) return 0;
    UINT n = 0;
    for (; n < count && start + n < p->entries.size(); ++n)
        p->entries[start + n] = entries[n];
    return n;
}

// Compares squared RGB distances. The strict comparison keeps the lowest index on a tie, and -1
// marks that nothing has been compared yet. RGB(250, 10, 0) against the default palette gives
// index 13, at distance 25 + 100 = 125.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    auto* p = find<PaletteObject>(palette, OBJ_PAL);
    if (!p || p->entries.empty()) return CLR_INVALID;
    UINT best = 0;
    long bestDistance = -1;
    for (UINT i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        long dr = e.peRed - GetRValue(color), dg = e.peGreen - GetGValue(color),
             db = e.peBlue - GetBValue(color);
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Shows what a colour turns into on this DC: palette forms come back as plain RGB, and a
// monochrome DC gives black or white.
COLORREF GetNearestColor(HDC hdc, COLORREF color) {
    DcObject* dc = findDc(hdc);
    if (!dc) return CLR_INVALID;
    return colorFromPixel(devicePixel(dc, color));
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries) {
    if (!findDc(hdc)) return 0;
    // A true-colour display has no hardware palette; report the default palette's twenty
    // colours at both ends of 256 entries and a colour cube between them.
    static const std::vector<PALETTEENTRY> system = [] {
        std::vector<PALETTEENTRY> all(256);
        PALETTEENTRY def[20];
        GetPaletteEntries(GetStockObject(DEFAULT_PALETTE), 0, 20, def);
        // The first ten colours go to 0 to 9, the other ten to 246 to 255.
        for (int i = 0; i < 10; ++i) {
            all[static_cast<std::size_t>(i)] = def[i];
            all[static_cast<std::size_t>(246 + i)] = def[10 + i];
        }
        // The cube's 6 * 6 * 6 = 216 colours fill entries 10 to 225; steps of 51 take each channel
        // from 0 to 255.
        int k = 10;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    all[static_cast<std::size_t>(k++)] =
                        PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51),
                                     static_cast<BYTE>(b * 51), 0};
        // The 20 entries left, 226 to 245, become greys from 8 to 8 + 19 * 12 = 236.
        for (int i = 0; k < 246; ++i, ++k) {
            BYTE v = static_cast<BYTE>(8 + i * 12);
            all[static_cast<std::size_t>(k)] = PALETTEENTRY{v, v, v, 0};
        }
        return all;
    }();
    if (!entries) return 256;
    UINT n = 0;
    for (; n < count && start + n < 256; ++n)
        entries[n] = system[start + n];
    return n;
}

UINT GetSystemPaletteUse(HDC) {
    return 1;
} // SYSPAL_STATIC

// System colours

DWORD GetSysColor(int index) {
    // Indexed by the COLOR_ constants, so the rows must stay in their order.
    static const COLORREF scheme[COLOR_BTNHIGHLIGHT + 1] = {
        RGB(192, 192, 192), // scroll bar
        RGB(192, 192, 192), // desktop
        RGB(0, 0, 128),     // active caption
        RGB(255, 255, 255), // inactive caption
        RGB(255, 255, 255), // menu
        RGB(255, 255, 255), // window
        RGB(0, 0, 0),       // window frame
        RGB(0, 0, 0),       // menu text
        RGB(0, 0, 0),       // window text
        RGB(255, 255, 255), // caption text
        RGB(192, 192, 192), // active border
        RGB(192, 192, 192), // inactive border
        RGB(255, 255, 232), // MDI workspace
        RGB(0, 0, 128),     // highlight
        RGB(255, 255, 255), // highlight text
        RGB(192, 192, 192), // button face
        RGB(128, 128, 128), // button shadow
        RGB(128, 128, 128), // grey text
        RGB(0, 0, 0),       // button text
        RGB(0, 0, 0),       // inactive caption text
        RGB(255, 255, 255), // button highlight
    };
    // An index out of range gives 0, which cannot be told from black.
    if (index < 0 || index > COLOR_BTNHIGHLIGHT) return 0;
    return scheme[index];
}

// Makes each brush on first request and returns the same handle from then on. It is registered as
// stock, so a caller's DeleteObject does no harm to the shared brush. If the table is full the
// entry stays 0 and the next call tries again.
HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index > COLOR_BTNHIGHLIGHT) return 0;
    HBRUSH& b = sysBrushes[static_cast<std::size_t>(index)];
    if (!b) b = addStock(solidBrush(GetSysColor(index)));
    return b;
}
