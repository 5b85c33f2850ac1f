// Cursors and icons: the standard shapes, resource cursors, and the sound of MessageBeep.
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <cstring>
#include <map>
#include <vector>

#include "platform/core/state_internal.h"
#include "platform/kernel/resource.h"

namespace platform::core {
namespace {

// Keeps a table from handles to Qt cursors and shows the current one as the application's override
// cursor. Loading looks in a cache by name first, then in the resource lookup, then among the
// standard shapes, and stores what it finds. SetCursor and ShowCursor change the shared state and
// call applyCursor when the visible result may differ. Icons live in the same table as cursors,
// marked by a flag. Entries stay for the life of the program, so a handle once given out remains
// valid.
struct CursorEntry {
    QCursor cursor;
    bool icon = false;
};

struct CursorState {
    std::map<HCURSOR, CursorEntry> table;
    std::map<std::string, HCURSOR> byName;
    // Counts upwards from a nonzero value, so 0 can stand for no cursor.
    HCURSOR next = 0x100;
    HCURSOR current = 0;
    // The cursor is visible while this is 0 or more.
    int showCount = 0;
    // True once our cursor is on Qt's override stack. Later changes replace that entry instead of
    // pushing more.
    bool overridden = false;
    CursorResourceLookup lookup = nullptr;
};

CursorState& cursors() {
    static CursorState s;
    return s;
}

HCURSOR addCursor(const QCursor& c, bool icon) {
    CursorState& s = cursors();
    HCURSOR h = s.next++;
    s.table[h] = CursorEntry{c, icon};
    return h;
}

// The default covers the plain arrow; callers check the id with isStandardCursor first.
Qt::CursorShape standardShape(WORD id) {
    switch (id) {
    case IDC_IBEAM_ID:
        return Qt::IBeamCursor;
    case IDC_WAIT_ID:
        return Qt::WaitCursor;
    case IDC_CROSS_ID:
        return Qt::CrossCursor;
    case IDC_UPARROW_ID:
        return Qt::UpArrowCursor;
    case IDC_SIZE_ID:
        return Qt::SizeAllCursor;
    case IDC_SIZENWSE_ID:
        return Qt::SizeFDiagCursor;
    case IDC_SIZENESW_ID:
        return Qt::SizeBDiagCursor;
    case IDC_SIZEWE_ID:
        return Qt::SizeHorCursor;
    case IDC_SIZENS_ID:
        return Qt::SizeVerCursor;
    default:
        return Qt::ArrowCursor;
    }
}

bool isStandardCursor(WORD id) {
    // The ids form two separate ranges, and a number between them is not a standard cursor.
    return (id >= IDC_ARROW_ID && id <= IDC_UPARROW_ID) ||
           (id >= IDC_SIZE_ID && id <= IDC_SIZENS_ID);
}

std::uint16_t word16(const unsigned char* p) {
    // Low byte first: the bytes 34 12 in hex give 0x1234. Reading by bytes also works at odd
    // addresses.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t word32(const unsigned char* p) {
    // Each byte is widened to unsigned before the shift, since a high top byte would not fit a
    // signed int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Decodes a .cur/.ico file or an XPM text; the hot spot comes from the file when it has one.
bool decodeCursor(const void* bytes, std::size_t size, QImage* image, QPoint* hotSpot) {
    // Six bytes are the icon header, the least that is read below. The upper limit keeps the later
    // casts to int in range.
    if (!bytes || size < 6 || size > (1u << 24)) return false;
    const auto* b = static_cast<const unsigned char*>(bytes);
    *hotSpot = QPoint();
    if (word16(b) == 0 && (word16(b + 2) == 1 || word16(b + 2) == 2)) {
        int count = word16(b + 4);
        // Each directory entry takes 16 bytes, so a file with two images needs at least 38.
        if (count < 1 || size < 6 + 16u * static_cast<std::size_t>(count)) return false;
        bool cursor = word16(b + 2) == 2;
        // A cursor's directory entry holds the hot spot where an icon's holds planes and bit
        // depth.
        if (cursor) *hotSpot = QPoint(word16(b + 10), word16(b + 12));
        std::uint32_t length = word32(b + 14), offset = word32(b + 18);
        // Subtracting avoids an overflow in offset + length. With size 100 and offset 90, a length
        // of 20 fails because only 10 bytes remain.
        if (offset > size || length > size - offset) return false;
        // Qt reads icon files; a cursor file is one with a different type word.
        std::vector<unsigned char> copy(b, b + size);
        copy[2] = 1;
        // The hot spot bytes would read as planes and bit depth once the type says icon, so they
        // become 1 and 32.
        if (cursor) {
            copy[10] = 1;
            copy[11] = 0;
            copy[12] = 32;
            copy[13] = 0;
        }
        *image = QImage::fromData(copy.data(), static_cast<int>(copy.size()), "ICO");
        if (image->isNull()) return false;
        if (cursor) {
            // Keeps the hot spot inside the picture: 40 in an image 32 wide becomes 31.
            hotSpot->setX(std::min(hotSpot->x(), image->width() - 1));
            hotSpot->setY(std::min(hotSpot->y(), image->height() - 1));
        }
        return true;
    }
    *image = QImage::fromData(b, static_cast<int>(size), "XPM");
    // Not an XPM, so Qt may recognise the format from the data itself.
    if (image->isNull()) *image = QImage::fromData(b, static_cast<int>(size));
    if (image->isNull()) return false;
    // An XPM values line may carry the hot spot: "w h colours chars x y".
    std::string text(reinterpret_cast<const char*>(b), std::min<std::size_t>(size, 4096));
    auto quote = text.find('"');
    if (quote != std::string::npos) {
        int w, h, n, c, x, y;
        // All six numbers must be there: "4 4 2 1 1 2" gives (1,2), while a line of four leaves
        // the hot spot at (0,0).
        if (std::sscanf(text.c_str() + quote + 1, "%d %d %d %d %d %d", &w, &h, &n, &c, &x, &y) ==
                6 &&
            x >= 0 && y >= 0 && x < image->width() && y < image->height())
            *hotSpot = QPoint(x, y);
    }
    return true;
}

void applyCursor() {
    CursorState& s = cursors();
    QCursor c(Qt::ArrowCursor);
    // A negative count hides the cursor whatever the current handle is; with no current cursor the
    // arrow shows.
    if (s.showCount < 0 || !s.current) {
        c = QCursor(s.showCount < 0 ? Qt::BlankCursor : Qt::ArrowCursor);
    } else if (auto it = s.table.find(s.current); it != s.table.end()) {
        c = it->second.cursor;
    }
    if (!QApplication::instance()) return;
    if (s.overridden) {
        QApplication::changeOverrideCursor(c);
    } else {
        QApplication::setOverrideCursor(c);
        s.overridden = true;
    }
}

HANDLE loadCursorOrIcon(HINSTANCE instance, LPCSTR name, bool icon) {
    if (!name) return 0;
    // Qt needs the application object before a pixmap can be made.
    ensureApplication();
    CursorState& s = cursors();
    // The key keeps kind, instance and name apart: LoadCursor(0, MAKEINTRESOURCE(1)) gives
    // "c:0:#1".
    std::string key =
        (icon ? "i:" : "c:") + std::to_string(instance) + ":" +
        (IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name))
                              : std::string(name));
    if (auto it = s.byName.find(key); it != s.byName.end()) return it->second;
    HANDLE h = 0;
    const void* bytes = nullptr;
    std::size_t size = 0;
    // Without a lookup of their own, resources come from the program's compiled tables.
    CursorResourceLookup lookup = s.lookup ? s.lookup : rc::LookupCursorBytes;
    // Instance 0 means a system shape and skips the resources.
    if (instance && lookup(instance, name, icon, &bytes, &size)) {
        QImage image;
        QPoint hot;
        if (decodeCursor(bytes, size, &image, &hot)) {
            QPixmap pixmap = QPixmap::fromImage(image);
            // An icon has no hot spot, so Qt puts it at the centre of the pixmap.
            h = addCursor(icon ? QCursor(pixmap) : QCursor(pixmap, hot.x(), hot.y()), icon);
        }
    }
    // Also reached when a numbered resource is missing or cannot be decoded.
    if (!h && IS_INTRESOURCE(name)) {
        auto id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
        if (icon && id >= IDI_APPLICATION_ID && id <= IDI_ASTERISK_ID)
            h = addCursor(QCursor(Qt::ArrowCursor), true);
        else if (!icon && isStandardCursor(id))
            h = addCursor(QCursor(standardShape(id)), false);
    }
    // Failures are not remembered, so a later call can succeed after the lookup changes.
    if (h) s.byName[key] = h;
    return h;
}

} // namespace

// For the user layer: the picture of an icon handle (null when it has none).
QPixmap iconPixmap(HICON icon) {
    auto it = cursors().table.find(icon);
    return it == cursors().table.end() ? QPixmap() : it->second.cursor.pixmap();
}

} // namespace platform::core

using namespace platform::core;

void SetCursorResourceLookup(CursorResourceLookup lookup) {
    // Affects new loads only; names already in the cache keep their handles.
    cursors().lookup = lookup;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    return loadCursorOrIcon(instance, name, false);
}
HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    return loadCursorOrIcon(instance, name, true);
}

// Loaded cursors are shared, as resources are; destroying them leaves them in place.
BOOL DestroyCursor(HCURSOR cursor) {
    return cursors().table.count(cursor) ? TRUE : FALSE;
}
BOOL DestroyIcon(HICON icon) {
    return cursors().table.count(icon) ? TRUE : FALSE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    CursorState& s = cursors();
    HCURSOR old = s.current;
    // An unknown handle changes nothing, while 0 is accepted and clears the current cursor.
    if (cursor && !s.table.count(cursor)) return old;
    s.current = cursor;
    if (old != cursor) applyCursor();
    return old;
}

HCURSOR GetCursor() {
    return cursors().current;
}

int ShowCursor(BOOL show) {
    CursorState& s = cursors();
    int before = s.showCount;
    s.showCount += show ? 1 : -1;
    // Only crossing between 0 and -1 changes what is seen; going from -1 to -2 just counts.
    if ((before < 0) != (s.showCount < 0)) applyCursor();
    return s.showCount;
}

BOOL MessageBeep(UINT) {
    // The offscreen platform stays silent, but the call still reports success.
    if (QApplication::instance() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        QApplication::beep();
    return TRUE;
}
