// Menus: the model behind HMENU handles, the menu bar in the non-client area and popups shown
// as QMenu. The model answers every message headless; the widgets only show it.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidgetAction>
#include <functional>
#include <map>
#include <vector>

#include "platform/core/window_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/resource.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

// The flag bits an item keeps. makeItem masks the caller's flags with this set, so call options
// such as MF_BYPOSITION, which arrive in the same argument, don't end up stored as item state.
constexpr UINT StateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK | MF_MENUBARBREAK |
                           MF_HELP | MF_POPUP | MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW;

// One entry of a menu. An item with MF_POPUP carries its submenu's handle in popup and leaves id
// at 0; other items carry a command id. bitmap is set for MF_BITMAP items, whose text stays empty.
struct Item {
    UINT flags = 0;
    UINT id = 0;
    std::string text;
    HMENU popup = 0;
    HBITMAP bitmap = 0;
};

// The position of an item is its index in items, separators included. Inserting or erasing moves
// the items behind it, so neither a reference nor an index may be kept across such a change.
struct Menu {
    bool popup = false;
    std::vector<Item> items;
};

// The whole state behind the handles. Menus sit in a std::map, so a Menu pointer stays valid while
// other menus are created or destroyed, and goes stale only when its own entry is erased.
struct Tables {
    std::map<HMENU, Menu> menus;
    // An entry may hold 0: DestroyMenu clears the handle but leaves the window's entry in place.
    // Having an entry therefore doesn't mean that findMenu will find a menu for it.
    std::map<HWND, HMENU> windowMenus; // menu bars
    // Filled on demand by GetSystemMenu and released when the window gets WM_NCDESTROY. A handle
    // here can be stale, so GetSystemMenu checks it with findMenu before giving it out.
    std::map<HWND, HMENU> systemMenus;
    unsigned next = 0x100;
};

Tables& tables() {
    static Tables t;
    return t;
}

// Gives null for an unknown handle, and for 0, which newMenu doesn't hand out. Callers use this
// lookup as their validity test for handles that come from outside.
Menu* findMenu(HMENU h) {
    auto it = tables().menus.find(h);
    return it == tables().menus.end() ? nullptr : &it->second;
}

// Hands out handles from 0x100 to 0xFFF0, so 0 stays free to mean "no menu" and a handle fits the
// 16-bit half of an lParam, where WM_MENUSELECT carries it. Returns 0 when every handle is taken.
HMENU newMenu(bool popup) {
    ensureUserClasses();
    Tables& t = tables();
    // The range holds 0xFEF1 handles and the loop makes up to 0xFF00 tries, so each handle is
    // tested at least once before giving up. After 0xFFF0 the counter goes back to 0x100 and skips
    // the handles still in use.
    for (unsigned tries = 0; tries < 0xFF00; ++tries) {
        auto h = static_cast<HMENU>(t.next);
        t.next = t.next >= 0xFFF0 ? 0x100 : t.next + 1;
        if (!t.menus.count(h)) {
            t.menus[h].popup = popup;
            return h;
        }
    }
    return 0;
}

// The item named by command (searching popups) or by position.
struct Found {
    // Null when nothing was found. Otherwise it is the menu that really holds the item, which for
    // a search by command may be a submenu of the one asked for; handle names that same menu.
    Menu* menu = nullptr;
    HMENU handle = 0;
    int index = -1;
};

// By position only the given menu is looked at; by command the search goes down into submenus. The
// depth limit ends the search when a menu contains itself through its submenus.
Found locate(HMENU h, UINT item, UINT flags, int depth = 0) {
    Menu* m = findMenu(h);
    if (!m || depth > 16) return {};
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return {};
        return {m, h, static_cast<int>(item)};
    }
    // The items of this level are tested before any submenu is entered. If id 100 stands both here
    // and in a submenu, the one here wins even when the submenu comes first. Separators are passed
    // over, so looking for id 0 doesn't hit one.
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        const Item& it = m->items[i];
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item)
            return {m, h, static_cast<int>(i)};
    }
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        if (!(m->items[i].flags & MF_POPUP)) continue;
        Found f = locate(m->items[i].popup, item, flags, depth + 1);
        if (f.menu) return f;
    }
    return {};
}

// Turns the arguments of the Append, Insert and Modify calls into an item. Two of them change
// meaning with the flags: id is a submenu handle under MF_POPUP, and text is a bitmap handle under
// MF_BITMAP.
Item makeItem(UINT flags, UINT id, LPCSTR text) {
    Item it;
    it.flags = flags & StateBits;
    if (flags & MF_POPUP) {
        it.popup = static_cast<HMENU>(id);
        // A menu made by CreateMenu becomes a popup the moment it is attached under another one.
        if (Menu* sub = findMenu(it.popup)) sub->popup = true;
    } else if (!(flags & MF_SEPARATOR)) {
        it.id = id;
    }
    // With MF_BITMAP the pointer's value is the handle itself, so text must not be read as a
    // string in that case.
    if (flags & MF_BITMAP)
        it.bitmap = static_cast<HBITMAP>(reinterpret_cast<std::uintptr_t>(text));
    else if (!(flags & (MF_SEPARATOR | MF_OWNERDRAW)) && text)
        it.text = text;
    // A plain item with a null text becomes a separator, even if the caller didn't pass
    // MF_SEPARATOR. An empty string doesn't trigger this, which is why fromTemplate passes ""
    // where a template has no text.
    if (!(flags & MF_POPUP) && !(flags & MF_SEPARATOR) && !text && !(flags & MF_BITMAP))
        it.flags |= MF_SEPARATOR;
    return it;
}

// Frees a menu with its submenus. It touches neither windowMenus nor systemMenus; the callers
// clear those entries themselves.
void destroyTree(HMENU h, int depth = 0) {
    Menu* m = findMenu(h);
    if (!m || depth > 16) return;
    // The submenu handles are copied out first because the erase below invalidates m. Erasing
    // before going down also ends a cycle: a submenu that leads back here finds no menu for the
    // handle and returns.
    std::vector<HMENU> subs;
    for (const Item& it : m->items)
        if (it.flags & MF_POPUP) subs.push_back(it.popup);
    tables().menus.erase(h);
    for (HMENU s : subs)
        destroyTree(s, depth + 1);
}

// Builds menus from a template tree, depth first: a submenu is complete before it is appended to
// its parent. Beyond the depth limit an empty menu is returned, so the parent still gets a valid
// handle to attach.
HMENU fromTemplate(const rc::MenuItemTemplate* items, int count, bool popup, int depth = 0) {
    HMENU h = newMenu(popup);
    if (depth > 16) return h;
    for (int i = 0; i < count; ++i) {
        const rc::MenuItemTemplate& t = items[i];
        // Only state bits are taken over. Whether the entry is a separator or a popup is decided
        // from the template's own kMenu flags below.
        UINT flags = t.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK |
                                MF_MENUBARBREAK | MF_HELP);
        if (t.flags & rc::kMenuSeparator) {
            AppendMenu(h, MF_SEPARATOR, 0, nullptr);
        } else if (t.flags & rc::kMenuPopup) {
            HMENU sub = fromTemplate(t.items, t.itemCount, true, depth + 1);
            AppendMenu(h, flags | MF_POPUP, sub, t.text ? t.text : "");
        } else {
            AppendMenu(h, flags, t.id, t.text ? t.text : "");
        }
    }
    return h;
}

// Converts a GDI bitmap for drawing through Qt. A null handle, a failed GetObject or an empty size
// gives a null pixmap, so callers need no check of their own.
QPixmap bitmapPixmap(HBITMAP bitmap) {
    BITMAP bm;
    if (!bitmap || !GetObject(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return {};
    QImage image(bm.bmWidth, bm.bmHeight, QImage::Format_RGB32);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = bm.bmWidth;
    info.bmiHeader.biHeight = bm.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC dc = CreateCompatibleDC(0);
    // Four bytes for each pixel make every row a multiple of 4 bytes already, so the DIB rows need
    // no padding and the buffer is exactly width * height * 4.
    std::vector<unsigned char> bits(static_cast<std::size_t>(bm.bmWidth) * bm.bmHeight * 4);
    GetDIBits(dc, bitmap, 0, bm.bmHeight, bits.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    for (int y = 0; y < bm.bmHeight; ++y)
        std::memcpy(image.scanLine(bm.bmHeight - 1 - y), bits.data() + y * bm.bmWidth * 4,
                    static_cast<std::size_t>(bm.bmWidth) * 4);
    return QPixmap::fromImage(image);
}

// A bitmap item of a popup: the picture at its own size (an icon would shrink it to 16
// pixels), framed in the highlight colour while the item is the menu's active one. A click
// chooses the item and closes the chain of open popups.
class BitmapItemWidget : public QWidget {
public:
    BitmapItemWidget(QMenu* menu, QWidgetAction* action, QPixmap pixmap)
        : QWidget(menu), menu_(menu), action_(action), pixmap_(std::move(pixmap)) {
        setMouseTracking(true);
        // The extra 8 and 4 pixels leave a border of 4 at the left and right and 2 above and
        // below, matching the offset (4, 2) at which paintEvent draws the picture.
        setMinimumSize(pixmap_.width() + 8, pixmap_.height() + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool active = menu_ && menu_->activeAction() == action_;
        p.fillRect(rect(),
                   active && action_->isEnabled() ? palette().highlight() : palette().window());
        p.drawPixmap(4, 2, pixmap_);
    }
    // The widget covers its part of the menu, so it makes its action the active one itself. That
    // also emits hovered, from which the owner gets WM_MENUSELECT.
    void enterEvent(QEnterEvent*) override {
        if (menu_) menu_->setActiveAction(action_);
        update();
    }
    void leaveEvent(QEvent*) override { update(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || !action_->isEnabled()) return;
        // popupFor makes a submenu a child of the QMenu above it, so walking up the parents
        // reaches the whole chain and stops at the first widget that is no QMenu, such as the menu
        // bar. The popups are hidden before the command is triggered.
        for (QWidget* w = menu_; qobject_cast<QMenu*>(w); w = w->parentWidget())
            w->hide();
        action_->trigger();
    }

private:
    QPointer<QMenu> menu_;
    QWidgetAction* action_;
    QPixmap pixmap_;
};

// Returns the action like QMenu::addAction does, so fillQMenu can set the state, the id and the
// connections of picture and text items with the same code.
QAction* addBitmapItem(QMenu* qmenu, HBITMAP bitmap) {
    auto* a = new QWidgetAction(qmenu);
    a->setDefaultWidget(new BitmapItemWidget(qmenu, a, bitmapPixmap(bitmap)));
    qmenu->addAction(a);
    // When the highlight moves by key, no enter or leave event reaches the widget. Repainting on
    // each hovered of the menu lets it lose or gain its frame in that case too.
    QObject::connect(qmenu, &QMenu::hovered, a->defaultWidget(),
                     [w = a->defaultWidget()] { w->update(); });
    return a;
}

// The menu in Qt form; popups fill themselves when they open, after WM_INITMENUPOPUP.
void fillQMenu(QMenu* qmenu, HWND owner, HMENU handle);

// Returns an empty popup whose content is built in aboutToShow. pos is its position in the parent
// menu and goes to the owner in the low word of WM_INITMENUPOPUP.
QMenu* popupFor(HWND owner, HMENU handle, int pos, QWidget* parentWidget) {
    auto* q = new QMenu(parentWidget);
    QObject::connect(q, &QMenu::aboutToShow, q, [q, owner, handle, pos] {
        // Sent, not posted, and before the refill: the owner may add, grey or check items in its
        // handler, and fillQMenu must read the model after that.
        SendMessage(owner, WM_INITMENUPOPUP, handle, MAKELPARAM(static_cast<WORD>(pos), 0));
        // Submenus are children of q, and clear() takes away their actions but not the QMenu
        // objects. Without this they would pile up with every opening.
        for (QMenu* sub : q->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            sub->deleteLater();
        q->clear();
        fillQMenu(q, owner, handle);
    });
    return q;
}

// Copies the model into widgets, one level at a time, going down into submenus. The widgets are a
// snapshot: a later change in the model shows only after a refill.
void fillQMenu(QMenu* qmenu, HWND owner, HMENU handle) {
    Menu* m = findMenu(handle);
    if (!m) return;
    // Works on a copy, so the loop doesn't depend on the model's vector staying where it is.
    std::vector<Item> items = m->items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.flags & MF_SEPARATOR) {
            qmenu->addSeparator();
            continue;
        }
        QString text = fromText(it.text.c_str());
        if (it.flags & MF_POPUP) {
            // The index counts separators as well, so it is the same position that GetSubMenu
            // takes for this popup.
            QMenu* sub = popupFor(owner, it.popup, static_cast<int>(i), qmenu);
            sub->setTitle(text);
            sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
            // Filled once now so that the submenu arrow shows; refilled when it opens.
            fillQMenu(sub, owner, it.popup);
            QAction* a = qmenu->addMenu(sub);
            // For a popup, WM_MENUSELECT carries the submenu's handle where a command item has its
            // id. The low word of lParam holds the flags, the high word the menu that contains the
            // item.
            QObject::connect(a, &QAction::hovered, qmenu,
                             [owner, handle, popup = it.popup, flags = it.flags] {
                                 SendMessage(owner, WM_MENUSELECT, popup,
                                             MAKELPARAM(static_cast<WORD>(flags), handle));
                             });
            continue;
        }
        QAction* a =
            (it.flags & MF_BITMAP) ? addBitmapItem(qmenu, it.bitmap) : qmenu->addAction(text);
        a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
        a->setCheckable(it.flags & MF_CHECKED);
        a->setChecked(it.flags & MF_CHECKED);
        // openSystemMenu reads the id back from here when it connects the actions anew.
        a->setData(it.id);
        // The lambdas here and below capture the id and the flags by value, since the copied items
        // are gone when this function returns and the signals come much later.
        QObject::connect(a, &QAction::hovered, qmenu,
                         [owner, handle, id = it.id, flags = it.flags] {
                             SendMessage(owner, WM_MENUSELECT, static_cast<WPARAM>(id),
                                         MAKELPARAM(static_cast<WORD>(flags), handle));
                         });
        QObject::connect(a, &QAction::triggered, qmenu,
                         [owner, handle, id = it.id] { chooseMenuItem(owner, handle, id); });
    }
}

// ---- The menu bar

class MenuBarWidget;

// Keys and the mouse on an open popup of the bar: Left and Right go to the neighbouring
// titles, moving over another title or clicking it opens that one, clicking the open title
// closes it.
class PopupNavigator : public QObject {
public:
    // The menu is the parent, so the filter goes away together with the popup it serves. The bar
    // is held through a QPointer because it has a lifetime of its own.
    PopupNavigator(QMenu* menu, MenuBarWidget* bar) : QObject(menu), menu_(menu), bar_(bar) {}
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QMenu* menu_;
    QPointer<MenuBarWidget> bar_;
};

// A title as placed by the last layoutFor. index points into the menu's items, which may have
// changed since, so it must be checked before use.
struct BarItem {
    QRect rect;
    int index;
};

// Keys while a title of the bar is highlighted without an open popup (after a lone Alt or an
// Escape in a popup opened by key): Left and Right move, Down, Up and Return open, a mnemonic
// opens its title, Escape and Alt leave the bar, any other key is swallowed.
class HotBarFilter : public QObject {
public:
    // Installed on the application and not on the bar: the bar takes no focus, so the keys are
    // addressed to other widgets and have to be caught on their way.
    explicit HotBarFilter(MenuBarWidget* bar) : QObject(qApp), bar_(bar) {}
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QPointer<MenuBarWidget> bar_;
};

// The bar stores no menu. It looks up the owner's handle anew in each operation, so SetMenu or
// DestroyMenu can't leave it with a stale pointer. Of its own it holds the layout and two
// positions: the title with an open popup and the one highlighted without a popup.
class MenuBarWidget : public QWidget {
public:
    MenuBarWidget(HWND owner, QWidget* parent) : QWidget(parent), owner_(owner) {
        // paintEvent fills the whole rectangle, so Qt needn't clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The keyboard focus stays with the window's own controls while the bar is used.
        setFocusPolicy(Qt::NoFocus);
        setFont(qtFont(0));
    }

    // Lays the items out in rows for the width; returns the height the bar needs.
    int layoutFor(int width) {
        items_.clear();
        auto it = tables().windowMenus.find(owner_);
        Menu* m = it == tables().windowMenus.end() ? nullptr : findMenu(it->second);
        int rowHeight = GetSystemMetrics(SM_CYMENU);
        if (!m) return 0;
        QFontMetrics fm(font());
        // A maximised MDI child puts its system box left and its restore box right.
        maximized_ = mdiMaximizedChild(owner_);
        int box = maximized_ ? rowHeight : 0;
        // The right box is taken off the width for all rows, the left one only moves the start of
        // the first row. With a width of 300 and a row height of 20, the first title starts at 20
        // and titles wrap past 280.
        width -= box;
        int x = box, row = 0;
        std::vector<BarItem> line;
        auto flushRight = [&] {
            // Items from the first MF_HELP one on go to the right end of their row.
            int shift = -1;
            for (BarItem& b : line) {
                // x is still the end of the row here, so width - x is the free space at its right.
                // In a row of 200 that ends at 150, the MF_HELP item and all after it move by 50
                // and stay side by side.
                if (shift < 0 && (m->items[b.index].flags & MF_HELP))
                    shift = std::max(0, width - x);
                if (shift >= 0) b.rect.translate(shift, 0);
            }
            for (BarItem& b : line)
                items_.push_back(b);
            line.clear();
        };
        for (std::size_t i = 0; i < m->items.size(); ++i) {
            const Item& item = m->items[i];
            // Measures the text as it is shown, without mnemonic marks. A doubled & is parked as
            // \x01 while single ones are removed: "&Cut && Paste" becomes "Cut & Paste".
            QString text =
                fromText(item.text.c_str()).replace("&&", "\x01").remove('&').replace("\x01", "&");
            text = text.section('\t', 0, 0);
            int w = (item.flags & MF_SEPARATOR) ? 8 : fm.horizontalAdvance(text) + 16;
            // A break flag or a lack of room starts a new row. With a width of 100, titles of 60
            // and 50 end at 110, so the second one wraps and the bar needs two rows. x > 0 keeps
            // an overlong title from leaving an empty row above it.
            if ((item.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) || (x > 0 && x + w > width)) {
                // Must run before x is reset, because it computes the shift from the row's end.
                flushRight();
                x = 0;
                ++row;
            }
            line.push_back(BarItem{QRect(x, row * rowHeight, w, rowHeight), static_cast<int>(i)});
            x += w;
        }
        flushRight();
        return (row + 1) * rowHeight;
    }

    // Opens the popup of a title; from the keyboard its first item is highlighted, as Return
    // then chooses it.
    void openItem(int index, bool byKeyboard = false) {
        auto it = tables().windowMenus.find(owner_);
        if (it == tables().windowMenus.end()) return;
        HMENU bar = it->second;
        Menu* m = findMenu(bar);
        if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return;
        // A copy, because the messages sent below let the owner change or destroy the menu, which
        // would leave a reference dangling.
        Item item = m->items[index];
        if (item.flags & (MF_GRAYED | MF_DISABLED)) return;
        // Takes the key filter off the application first, so that keys reach the popup and not the
        // highlighted bar.
        highlight(-1);
        SendMessage(owner_, WM_INITMENU, bar, 0);
        // A title without a popup acts as a command at once, by the same route as an item chosen
        // in a popup.
        if (!(item.flags & MF_POPUP)) {
            chooseMenuItem(owner_, bar, item.id);
            return;
        }
        SendMessage(owner_, WM_MENUSELECT, item.popup,
                    MAKELPARAM(static_cast<WORD>(item.flags), bar));
        QRect r;
        for (const BarItem& b : items_)
            if (b.index == index) r = b.rect;
        QMenu* q = popupFor(owner_, item.popup, index, this);
        // A new QMenu is made for each opening, so it deletes itself when closed.
        q->setAttribute(Qt::WA_DeleteOnClose);
        HWND owner = owner_;
        // Flags of 0xFFFF with a zero menu handle tell the owner that the menu was closed. Only
        // the window handle is captured, so this doesn't depend on the bar.
        QObject::connect(q, &QMenu::aboutToHide, q,
                         [owner] { SendMessage(owner, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0)); });
        open_ = index;
        openedByKey_ = byKeyboard;
        update();
        QPointer<MenuBarWidget> self(this);
        // Whatever closes the popup, the bar hears of it here and forgets the open title. stepBack
        // and switchTo rely on this happening inside close().
        QObject::connect(q, &QMenu::aboutToHide, this, [self] {
            if (self) {
                self->open_ = -1;
                self->update();
            }
        });
        q->installEventFilter(new PopupNavigator(q, this));
        // Emits aboutToShow, so the owner has been told and the items are in place before the Down
        // key below is sent. popup() doesn't wait for a choice; control returns while the menu is
        // open.
        q->popup(mapToGlobal(r.bottomLeft() + QPoint(0, 1)));
        // The first item is highlighted as Down would highlight it: a submenu there opens only
        // on Right or Return, and a mnemonic typed next still chooses from this popup.
        if (byKeyboard && !q->activeAction()) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(q, &down);
        }
    }

    // The title under a point given in global coordinates (-1: none).
    int titleAt(QPoint global) const {
        QPoint at = mapFromGlobal(global);
        // Callers may pass any point on the screen, as an open popup also gets the mouse events
        // outside itself.
        if (!rect().contains(at)) return -1;
        for (const BarItem& b : items_)
            if (b.rect.contains(at)) return b.index;
        return -1;
    }

    // Whether a title opens a popup (an enabled one).
    bool opensPopup(int index) const {
        auto it = tables().windowMenus.find(owner_);
        Menu* m = it == tables().windowMenus.end() ? nullptr : findMenu(it->second);
        if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return false;
        UINT flags = m->items[static_cast<std::size_t>(index)].flags;
        return (flags & MF_POPUP) && !(flags & (MF_GRAYED | MF_DISABLED));
    }

    // The next title with a popup to the left or right of the open one, round the bar.
    int neighbour(int from, int step) const {
        auto it = tables().windowMenus.find(owner_);
        Menu* m = it == tables().windowMenus.end() ? nullptr : findMenu(it->second);
        int n = m ? static_cast<int>(m->items.size()) : 0;
        for (int k = 1; k <= n; ++k) {
            // The second modulo keeps the index positive when going left: with 5 titles, from 0
            // and step -1, -1 % 5 is -1 and becomes 4. As k runs up to n, the starting title is
            // tried last and is the answer when no other one opens a popup.
            int i = ((from + step * k) % n + n) % n;
            if (opensPopup(i)) return i;
        }
        return -1;
    }

    int openIndex() const { return open_; }
    bool openedByKey() const { return openedByKey_; }
    int highlighted() const { return hot_; }

    // Highlights a title with no popup open (-1: leaves the bar); the keys then go to the bar.
    void highlight(int index) {
        // Setting the same title again does nothing, so the filter isn't created or removed twice.
        if (index == hot_) return;
        hot_ = index;
        if (hot_ >= 0 && !hotFilter_) {
            hotFilter_ = new HotBarFilter(this);
            qApp->installEventFilter(hotFilter_);
        } else if (hot_ < 0 && hotFilter_) {
            // highlight(-1) is also called from within this filter's own eventFilter, so it must
            // not be deleted on the spot.
            hotFilter_->deleteLater();
            hotFilter_ = nullptr;
        }
        update();
    }

    // A lone Alt: the first title is highlighted, or the bar left when one was.
    void toggleHighlight() {
        if (hot_ >= 0 || open_ >= 0) {
            highlight(-1);
            return;
        }
        // Starts at title 0 if that opens a popup, else at the next one to the right that does.
        // With no such title neighbour gives -1 and the bar stays as it was.
        highlight(opensPopup(0) ? 0 : neighbour(0, 1));
    }

    // Escape in a popup opened by key: back to its highlighted title.
    void stepBack(QMenu* open) {
        // Read before closing, since the aboutToHide handler sets open_ back to -1.
        int index = open_;
        open->close();
        highlight(index);
    }

    // Moves from the open popup to another title: the popup closes, the other opens.
    void switchTo(QMenu* open, int index, bool byKeyboard) {
        // neighbour and titleAt give -1 for "no title"; the open popup then stays.
        if (index < 0) return;
        open->close();
        QPointer<MenuBarWidget> self(this);
        // This runs inside an event filter of the popup being closed. Opening the next one from
        // the event loop lets that event finish first, and the bar may be gone by then, hence the
        // QPointer.
        QTimer::singleShot(0, this, [self, index, byKeyboard] {
            if (self) self->openItem(index, byKeyboard);
        });
    }

    // The first title with the letter wins, whatever the case typed. A greyed title counts as
    // found too: openItem ignores it, but the key is reported as used.
    bool openByMnemonic(QChar ch) {
        auto it = tables().windowMenus.find(owner_);
        Menu* m = it == tables().windowMenus.end() ? nullptr : findMenu(it->second);
        if (!m) return false;
        for (std::size_t i = 0; i < m->items.size(); ++i) {
            if (mnemonicOf(fromText(m->items[i].text.c_str())) == ch.toLower()) {
                openItem(static_cast<int>(i), true);
                return true;
            }
        }
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        auto it = tables().windowMenus.find(owner_);
        Menu* m = it == tables().windowMenus.end() ? nullptr : findMenu(it->second);
        if (m) {
            for (const BarItem& b : items_) {
                // The menu may have lost items since the last layout, so an index from items_ can
                // lie past its end.
                if (b.index >= static_cast<int>(m->items.size())) continue;
                const Item& item = m->items[b.index];
                if (item.flags & MF_SEPARATOR) continue;
                // A title is drawn inverted both when its popup is open and when it is merely
                // highlighted by key.
                bool open = b.index == open_ || b.index == hot_;
                if (open) p.fillRect(b.rect, QColor(0, 0, 128));
                p.setPen(open                         ? Qt::white
                         : (item.flags & (MF_GRAYED)) ? QColor(128, 128, 128)
                                                      : Qt::black);
                if (item.flags & MF_BITMAP) {
                    QPixmap pm = bitmapPixmap(item.bitmap);
                    p.drawPixmap(b.rect.topLeft() + QPoint(8, 1), pm);
                    continue;
                }
                // The & marks are left in here, unlike in layoutFor, as TextShowMnemonic draws
                // them as underlines. Text after a tab is cut off in both places.
                QString text = fromText(item.text.c_str()).section('\t', 0, 0);
                p.drawText(b.rect, Qt::AlignCenter | Qt::TextShowMnemonic, text);
            }
        }
        if (maximized_) {
            int box = GetSystemMetrics(SM_CYMENU);
            // The two boxes sit in the first row, in the space that layoutFor kept free at both
            // ends.
            QRect sys(0, 0, box, box - 1), restore(width() - box, 0, box, box - 1);
            p.fillRect(sys, QColor(192, 192, 192));
            p.fillRect(restore, QColor(192, 192, 192));
            p.setPen(Qt::black);
            p.drawRect(sys.adjusted(0, 0, -1, -1));
            p.drawRect(restore.adjusted(0, 0, -1, -1));
            p.fillRect(QRect(sys.left() + 4, sys.center().y() - 1, box - 8, 3), Qt::black);
            int cx = restore.center().x(), cy = restore.center().y();
            p.setBrush(Qt::black);
            p.drawPolygon(
                QPolygon({QPoint(cx - 3, cy - 2), QPoint(cx + 3, cy - 2), QPoint(cx, cy - 5)}));
            p.drawPolygon(
                QPolygon({QPoint(cx - 3, cy + 2), QPoint(cx + 3, cy + 2), QPoint(cx, cy + 5)}));
            p.setBrush(Qt::NoBrush);
        }
        p.setPen(Qt::black);
        p.drawLine(0, height() - 1, width(), height() - 1);
    }

    void mousePressEvent(QMouseEvent* e) override {
        // The boxes are tested before the titles. maximized_ dates from the last layout, so the
        // child may have been destroyed since; then the click is treated as one on the titles.
        if (maximized_ && IsWindow(maximized_)) {
            int box = GetSystemMetrics(SM_CYMENU);
            QPoint at = e->position().toPoint();
            if (at.y() < box && at.x() >= width() - box) {
                SendMessage(maximized_, WM_SYSCOMMAND, SC_RESTORE, 0);
                return;
            }
            if (at.y() < box && at.x() < box) {
                QMenu* q = new QMenu(this);
                q->setAttribute(Qt::WA_DeleteOnClose);
                // Copied, as the next layoutFor may change maximized_ while this menu is still
                // open.
                HWND child = maximized_;
                q->addAction("&Wiederherstellen", q,
                             [child] { SendMessage(child, WM_SYSCOMMAND, SC_RESTORE, 0); });
                q->addAction("&Schließen\tStrg+F4", q,
                             [child] { SendMessage(child, WM_SYSCOMMAND, SC_CLOSE, 0); });
                q->popup(mapToGlobal(QPoint(0, box)));
                return;
            }
        }
        for (const BarItem& b : items_) {
            if (b.rect.contains(e->position().toPoint())) {
                // openItem sends messages to the owner, which may lead to a new layout of items_.
                // The loop must therefore end here and not step on.
                openItem(b.index);
                return;
            }
        }
    }

private:
    HWND owner_;
    std::vector<BarItem> items_;
    // Position of the title whose popup is open, -1 for none.
    int open_ = -1;
    // Says how the latest popup was opened, and so whether Escape goes back to its title or just
    // closes it.
    bool openedByKey_ = false;
    // Position of the title highlighted without a popup, -1 for none. hotFilter_ exists exactly
    // while this is 0 or more.
    int hot_ = -1;
    HotBarFilter* hotFilter_ = nullptr;
    HWND maximized_ = 0;
};

bool HotBarFilter::eventFilter(QObject* object, QEvent* event) {
    // A filter that highlight has given up lives on until the event loop deletes it; with nothing
    // highlighted it lets events pass.
    if (!bar_ || bar_->highlighted() < 0) return false;
    if (event->type() == QEvent::MouseButtonPress ||
        (event->type() == QEvent::WindowDeactivate && object == bar_->window())) {
        bar_->highlight(-1); // the click goes on where it lands
        return false;
    }
    // While a popup is open the keys belong to it, even if a title is still highlighted.
    if (event->type() != QEvent::KeyPress || QApplication::activePopupWidget()) return false;
    auto* e = static_cast<QKeyEvent*>(event);
    int hot = bar_->highlighted();
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        bar_->highlight(bar_->neighbour(hot, e->key() == Qt::Key_Left ? -1 : 1));
        break;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Takes the highlight away itself when the title can be opened, and with it this filter.
        bar_->openItem(hot, true);
        break;
    case Qt::Key_Escape:
    case Qt::Key_Alt:
        bar_->highlight(-1);
        break;
    default:
        // openByMnemonic does its work inside the condition: if it finds a title, the popup is
        // opened and the beep below is skipped.
        if (!e->text().isEmpty() && e->text().at(0).isLetterOrNumber() &&
            bar_->openByMnemonic(e->text().at(0)))
            break;
        // Shift and Control pass through, since pressing them alone is no wrong key.
        if (e->key() == Qt::Key_Shift || e->key() == Qt::Key_Control) return false;
        MessageBeep(0);
        break;
    }
    return true;
}

bool PopupNavigator::eventFilter(QObject* object, QEvent* event) {
    // The filter sits on the top popup only. Keys in a submenu go to that submenu's QMenu and keep
    // Qt's normal handling, such as Left closing it.
    if (object != menu_ || !bar_) return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        QAction* active = menu_->activeAction();
        // For a popup opened with the mouse, Escape is left to QMenu, which closes it without
        // highlighting the title.
        if (e->key() == Qt::Key_Escape && bar_->openedByKey()) {
            bar_->stepBack(menu_);
            return true;
        }
        if (e->key() == Qt::Key_Left) {
            bar_->switchTo(menu_, bar_->neighbour(bar_->openIndex(), -1), true);
            return true;
        }
        // On an item with a submenu, Right is left to QMenu, which opens the submenu; elsewhere it
        // moves on to the next title.
        if (e->key() == Qt::Key_Right && !(active && active->menu())) {
            bar_->switchTo(menu_, bar_->neighbour(bar_->openIndex(), 1), true);
            return true;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        int title = bar_->titleAt(e->globalPosition().toPoint());
        // Off the bar titleAt gives -1, for which opensPopup is false, so plain moves inside the
        // popup go on to QMenu. Titles that are mere commands don't react to hovering.
        if (title != bar_->openIndex() && bar_->opensPopup(title)) {
            bar_->switchTo(menu_, title, false);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        int title = bar_->titleAt(e->globalPosition().toPoint());
        // A press that hits no title is left to QMenu, which chooses an item or closes. Unlike
        // hovering, a press on a command title does go to switchTo, and openItem then runs the
        // command.
        if (title < 0) return false;
        if (title == bar_->openIndex())
            menu_->close();
        else
            bar_->switchTo(menu_, title, false);
        return true;
    }
    default:
        return false;
    }
}

// The widgets belong to their host windows as Qt children. The QPointer turns null when a host
// deletes its bar, so an entry may exist without a widget.
std::map<HWND, QPointer<MenuBarWidget>>& bars() {
    static std::map<HWND, QPointer<MenuBarWidget>> b;
    return b;
}

MenuBarWidget* barOf(HWND hwnd) {
    auto it = bars().find(hwnd);
    return it == bars().end() ? nullptr : it->second.data();
}

// The bar's height for the window's width (the menu wraps into more rows when it must).
void updateBarHeight(HWND hwnd) {
    // Without a menu the bar gets a height of 0. The widget isn't deleted; placeMenuBarWidget
    // hides it.
    if (!tables().windowMenus.count(hwnd)) {
        core::setMenuBarHeight(hwnd, 0);
        return;
    }
    QWidget* host = core::widgetOf(hwnd);
    if (!host) return;
    if (!barOf(hwnd)) bars()[hwnd] = new MenuBarWidget(hwnd, host);
    core::NonClientLayout l = platform::core::nonClientLayout(hwnd);
    // A window that has had no bar so far has an empty menuBar rectangle, so the client width
    // stands in for it in the first measurement.
    int width = l.menuBar.width() > 0 ? l.menuBar.width() : l.client.width();
    int height = barOf(hwnd)->layoutFor(std::max(width, 1));
    // A menu that is empty or destroyed still takes one row.
    core::setMenuBarHeight(hwnd, std::max(height, GetSystemMetrics(SM_CYMENU)));
}

// A window manager whose focus follows the pointer takes the keyboard focus from our window when
// a popup opens under the pointer (the pointer leaves the frame for the popup). Qt takes that
// loss for the program being left and closes every popup at once. While one of our popups is
// open under the pointer, the popup holds the keyboard anyway: such a focus loss is not passed
// on. When the popup closes, the window under the pointer gets the focus back.
class PopupFocusKeeper : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        return eventType == "xcb_generic_event_t" && message &&
               dropsFocusOut(static_cast<const unsigned char*>(message));
    }

    // An X event as it comes from the server: the type in the first byte, a focus event's
    // detail in the second.
    static bool dropsFocusOut(const unsigned char* event) {
        constexpr unsigned char FocusOut = 10, NotifyPointer = 5;
        // The top bit of an X event's type marks one sent by another client, so it is masked off
        // before comparing. Events with the detail NotifyPointer are passed on as usual.
        if ((event[0] & 0x7F) != FocusOut || event[1] == NotifyPointer) return false;
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return popup && popup->isVisible() && popup->geometry().contains(QCursor::pos());
    }
};

} // namespace

// Alt+Space: the window's system menu below its top-left corner; its items send
// WM_SYSCOMMAND. Restore and Maximize are offered as the window's state allows.
void openSystemMenu(HWND hwnd) {
    HMENU sys = GetSystemMenu(hwnd, FALSE);
    QWidget* host = core::widgetOf(hwnd);
    if (!sys || !host) return;
    bool zoomed = IsZoomed(hwnd), iconic = IsIconic(hwnd);
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    // Changes the model, not the widgets, so it has to run before fillQMenu copies the items.
    auto enable = [&](UINT id, bool on) {
        EnableMenuItem(sys, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enable(SC_RESTORE, zoomed || iconic);
    enable(SC_MAXIMIZE, !zoomed && (style & WS_MAXIMIZEBOX));
    enable(SC_MINIMIZE, !iconic && (style & WS_MINIMIZEBOX));
    enable(SC_SIZE, !zoomed && !iconic && (style & WS_THICKFRAME));
    // The 1 in the high word marks the window menu. It is sent after the defaults above are set,
    // so the owner can override them before the popup is filled.
    SendMessage(hwnd, WM_INITMENUPOPUP, sys, MAKELPARAM(0, TRUE));
    auto* q = new QMenu(host);
    q->setAttribute(Qt::WA_DeleteOnClose);
    fillQMenu(q, hwnd, sys);
    for (QAction* a : q->actions()) {
        if (a->isSeparator()) continue;
        // fillQMenu connected the action to chooseMenuItem, which would post WM_COMMAND. That
        // connection is dropped so that the choice arrives as WM_SYSCOMMAND alone.
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        UINT id = a->data().toUInt();
        QObject::connect(a, &QAction::triggered, q,
                         [hwnd, id] { PostMessage(hwnd, WM_SYSCOMMAND, id, 0); });
    }
    // Below the caption the window draws itself, else at the top-left of what it shows.
    QRect caption = core::nonClientLayout(hwnd).caption;
    q->popup(
        host->mapToGlobal(caption.isEmpty() ? QPoint(0, 0) : caption.bottomLeft() + QPoint(0, 1)));
    for (QAction* a : q->actions())
        if (a->isEnabled() && !a->isSeparator()) {
            q->setActiveAction(a);
            break;
        }
}

void placeMenuBarWidget(HWND hwnd, const core::NonClientLayout& layout) {
    MenuBarWidget* bar = barOf(hwnd);
    if (!bar) return;
    if (layout.menuBar.isEmpty() || !tables().windowMenus.count(hwnd)) {
        bar->hide();
        return;
    }
    bar->setGeometry(layout.menuBar);
    // layoutFor is needed here for more than its result: it places the titles for the new width,
    // which painting and hit tests then use.
    int height = std::max(bar->layoutFor(layout.menuBar.width()), GetSystemMetrics(SM_CYMENU));
    bar->show();
    bar->raise();
    bar->update();
    // A new width may need more or fewer rows: the bar takes them from the client area.
    static bool resizing = false;
    // Setting the height may lay the window out again and lead back here. The flag lets such a
    // nested call place the bar but not ask for yet another height.
    if (height != layout.menuBar.height() && !resizing) {
        resizing = true;
        core::setMenuBarHeight(hwnd, height);
        resizing = false;
    }
}

bool openMenuByMnemonic(HWND hwnd, QChar ch) {
    HWND top = hwnd;
    // SetMenu refuses child windows, so the bar is looked for at the first ancestor that is not a
    // child.
    while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD))
        top = GetParent(top);
    MenuBarWidget* bar = barOf(top);
    return bar && bar->openByMnemonic(ch);
}

// Common end of every choice from a bar or popup: the item is reported as selected, then the menu
// as closed, then the command follows. An id that isn't found is still sent, with flags and menu
// handle 0.
void chooseMenuItem(HWND owner, HMENU menu, UINT id) {
    Found f = locate(menu, id, MF_BYCOMMAND);
    UINT flags = f.menu ? f.menu->items[f.index].flags : 0;
    SendMessage(owner, WM_MENUSELECT, static_cast<WPARAM>(id),
                MAKELPARAM(static_cast<WORD>(flags), f.handle));
    SendMessage(owner, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
    // Posted, so the handler runs from the message loop, after the popup code that called this has
    // returned.
    PostMessage(owner, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

// Tells the owner what an opening menu would, without any widget. The submenu is looked up after
// WM_INITMENU because the owner may change the menu while handling it.
void openMenuPopup(HWND owner, HMENU menu, int pos) {
    SendMessage(owner, WM_INITMENU, menu, 0);
    HMENU sub = GetSubMenu(menu, pos);
    if (sub) SendMessage(owner, WM_INITMENUPOPUP, sub, MAKELPARAM(static_cast<WORD>(pos), 0));
}

void installMenuHooks() {
    core::setMenuAttachHook([](HWND hwnd, HMENU menu) { SetMenu(hwnd, menu); });
    // Static because the application keeps a pointer to the filter beyond this call.
    static PopupFocusKeeper focusKeeper;
    qApp->installNativeEventFilter(&focusKeeper);
    // Alt+letter on a window with a menu bar opens the popup with that mnemonic. Dialogs look
    // at their controls first (IsDialogMessage).
    core::addMessageObserver([](const MSG& msg, bool posted) {
        if (!posted && msg.message == WM_NCDESTROY) {
            // A window takes its menu bar and its system menu with it.
            Tables& t = tables();
            auto bar = t.windowMenus.find(msg.hwnd);
            if (bar != t.windowMenus.end()) {
                // The handle is taken out before the entry is erased. It is 0 if the menu was
                // destroyed earlier with DestroyMenu.
                HMENU m = bar->second;
                t.windowMenus.erase(bar);
                if (m) destroyTree(m);
            }
            auto sys = t.systemMenus.find(msg.hwnd);
            if (sys != t.systemMenus.end()) {
                destroyTree(sys->second);
                t.systemMenus.erase(sys);
            }
            // Drops only the map entry; the widget itself goes with its host.
            bars().erase(msg.hwnd);
            return;
        }
        if (!posted) return;
        // A lone Alt (pressed and released with no key between) highlights the menu bar.
        static bool altAlone = false;
        // Bit 30 of lParam tells that the key was already down. A first Alt press sets the flag;
        // its auto-repeat or any other key clears it, so Alt+F4 or a long held Alt doesn't
        // highlight the bar.
        if (msg.message == WM_SYSKEYDOWN || msg.message == WM_KEYDOWN) {
            altAlone =
                msg.message == WM_SYSKEYDOWN && msg.wParam == VK_MENU && !(msg.lParam & (1L << 30));
            return;
        }
        for (UINT press : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_NCLBUTTONDOWN,
                           WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN})
            if (msg.message == press) altAlone = false; // Alt held for a click
        if ((msg.message == WM_SYSKEYUP || msg.message == WM_KEYUP) && msg.wParam == VK_MENU &&
            altAlone) {
            altAlone = false;
            HWND top = msg.hwnd;
            while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD))
                top = GetParent(top);
            if (!top || isDialog(top) || !barOf(top)) return;
            // Put off until the message has been dealt with. The window may be destroyed in
            // between, hence the IsWindow test here and in the timers below.
            QTimer::singleShot(0, [top] {
                if (MenuBarWidget* bar = IsWindow(top) ? barOf(top) : nullptr)
                    bar->toggleHighlight();
            });
            return;
        }
        if (msg.message != WM_SYSCHAR) return;
        HWND top = msg.hwnd;
        while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD))
            top = GetParent(top);
        if (top && msg.wParam == ' ' && (GetWindowLong(top, GWL_STYLE) & WS_SYSMENU)) {
            QTimer::singleShot(0, [top] {
                if (IsWindow(top)) openSystemMenu(top);
            });
            return;
        }
        // With no MDI child to serve, '-' goes on and is tried as a mnemonic of the bar.
        if (msg.wParam == '-') {
            // Alt+-: the system menu of the active MDI child.
            HWND client = top ? mdiClientOf(top) : 0;
            HWND child = client ? mdiActiveChild(client) : 0;
            if (child && (GetWindowLong(child, GWL_STYLE) & WS_SYSMENU)) {
                QTimer::singleShot(0, [child] {
                    if (IsWindow(child)) openSystemMenu(child);
                });
                return;
            }
        }
        if (!top || isDialog(top) || !barOf(top)) return;
        QChar ch(static_cast<char16_t>(msg.wParam));
        QTimer::singleShot(0, [top, ch] {
            if (IsWindow(top)) openMenuByMnemonic(top, ch);
        });
    });
}

} // namespace platform::user

using namespace platform::user;

HMENU CreateMenu() {
    return newMenu(false);
}
HMENU CreatePopupMenu() {
    return newMenu(true);
}

// Looks in the given module first and then in the program itself. Every call builds a new set of
// menus, which lasts until it is destroyed or goes with the window it is attached to.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
    ensureUserClasses();
    const rc::MenuTemplate* t = rc::FindMenuTemplate(instance, name);
    if (!t && instance != rc::GetProgramInstance())
        t = rc::FindMenuTemplate(rc::GetProgramInstance(), name);
    if (!t) return 0;
    return fromTemplate(t->items, t->itemCount, false);
}

// Reads a menu template in its binary form. The data carries no length here, so the caller must
// pass a complete template whose levels each end with an MF_END item.
HMENU LoadMenuIndirect(const void* menuTemplate) {
    if (!menuTemplate) return 0;
    const auto* p = static_cast<const unsigned char*>(menuTemplate);
    // Puts the word together from bytes, low byte first, as the strings in between can leave words
    // at odd addresses. The bytes 34 12 give 0x1234.
    auto word = [&p] {
        WORD w = static_cast<WORD>(p[0] | (p[1] << 8));
        p += 2;
        return w;
    };
    word(); // version
    WORD offset = word();
    p += offset;
    // All levels share the one read position p. A submenu's items follow its own entry directly,
    // so the nested call leaves p at the parent's next item.
    std::function<HMENU(bool, int)> level = [&](bool popup, int depth) -> HMENU {
        HMENU h = newMenu(popup);
        for (int guard = 0; guard < 1000 && depth < 16; ++guard) {
            WORD flags = word();
            // Popup entries have no id word; reading one would take the first two bytes of the
            // text.
            WORD id = (flags & MF_POPUP) ? 0 : word();
            const char* text = reinterpret_cast<const char*>(p);
            p += std::strlen(text) + 1;
            UINT keep = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK |
                                 MF_MENUBARBREAK | MF_HELP);
            if (flags & MF_POPUP)
                AppendMenu(h, keep | MF_POPUP, level(true, depth + 1), text);
            else if (id == 0 && !*text)
                AppendMenu(h, MF_SEPARATOR, 0, nullptr);
            else
                AppendMenu(h, keep, id, text);
            // flags is local to this level, so the MF_END of a popup entry still counts here after
            // its submenu has been read, and ends the parent's list.
            if (flags & MF_END) break;
        }
        return h;
    };
    return level(false, 0);
}

BOOL DestroyMenu(HMENU menu) {
    if (!findMenu(menu)) return FALSE;
    // Windows that show this menu keep their entry with handle 0, so GetMenu returns 0 and the bar
    // paints no titles.
    for (auto& [hwnd, m] : tables().windowMenus)
        if (m == menu) m = 0;
    destroyTree(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return findMenu(menu) ? TRUE : FALSE;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    ensureUserClasses();
    // Child windows have no menu bar; the functions that look for a bar from a control depend on
    // this.
    if (!IsWindow(hwnd) || (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) return FALSE;
    if (menu && !findMenu(menu)) return FALSE;
    // The menu attached before is only detached, not destroyed; its handle stays valid and is
    // again the caller's to free.
    if (menu)
        tables().windowMenus[hwnd] = menu;
    else
        tables().windowMenus.erase(hwnd);
    // Must come first, since it creates the bar widget for a window that gets its first menu.
    updateBarHeight(hwnd);
    if (MenuBarWidget* bar = barOf(hwnd)) {
        placeMenuBarWidget(hwnd, platform::core::nonClientLayout(hwnd));
        bar->update();
    }
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    auto it = tables().windowMenus.find(hwnd);
    return it == tables().windowMenus.end() ? 0 : it->second;
}

// Measures and places the bar again. Needed after AppendMenu, InsertMenu, ModifyMenu or a removal
// on an attached menu, as those change the model alone.
BOOL DrawMenuBar(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    updateBarHeight(hwnd);
    if (barOf(hwnd)) placeMenuBarWidget(hwnd, platform::core::nonClientLayout(hwnd));
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int pos) {
    Menu* m = findMenu(menu);
    if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return 0;
    const Item& it = m->items[pos];
    return (it.flags & MF_POPUP) ? it.popup : 0;
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = findMenu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

// Popups give -1, as do bad handles and positions, so -1 doesn't tell the cases apart.
UINT GetMenuItemID(HMENU menu, int pos) {
    Menu* m = findMenu(menu);
    if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
    const Item& it = m->items[pos];
    if (it.flags & MF_POPUP) return static_cast<UINT>(-1);
    return it.id;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    Found f = locate(menu, item, flags);
    if (!f.menu) {
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    const std::string& text = f.menu->items[f.index].text;
    // Without a buffer the length of the text is returned, without the closing null: "&Open" gives
    // 5.
    if (!buffer || size <= 0) return static_cast<int>(text.size());
    return copyText(QByteArray::fromStdString(text), buffer, size);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    Found f = locate(menu, item, flags);
    if (!f.menu) return static_cast<UINT>(-1);
    const Item& it = f.menu->items[f.index];
    // The low byte holds the simple states. MF_SEPARATOR and MF_HELP lie above it and are put back
    // by the next line.
    UINT state = it.flags & ~MF_POPUP & 0xFF;
    state |= it.flags & (MF_SEPARATOR | MF_HELP | MF_MENUBREAK | MF_MENUBARBREAK);
    if (it.flags & MF_POPUP) {
        // A popup gives its item count in the high byte.
        Menu* sub = findMenu(it.popup);
        int count = sub ? static_cast<int>(sub->items.size()) : 0;
        // An enabled popup with 3 items gives 0x0310: the count 3 in the high byte, MF_POPUP
        // (0x10) in the low one.
        return MAKEWORD(static_cast<BYTE>((it.flags & 0xFF) | MF_POPUP), static_cast<BYTE>(count));
    }
    return state;
}

// Returns the previous grey and disabled bits, so 0 means the item was enabled; -1 means it wasn't
// found.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    Found f = locate(menu, item, flags);
    if (!f.menu) return -1;
    Item& it = f.menu->items[f.index];
    UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    // Only a bar that shows the item itself needs repainting. Popups read the flags anew when they
    // open.
    for (auto& [hwnd, m] : tables().windowMenus)
        if (m == f.handle)
            if (MenuBarWidget* bar = barOf(hwnd)) bar->update();
    return static_cast<BOOL>(old);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    Found f = locate(menu, item, flags);
    if (!f.menu) return static_cast<DWORD>(-1);
    Item& it = f.menu->items[f.index];
    UINT old = it.flags & MF_CHECKED;
    it.flags = (it.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

// Replaces the item as a whole: a check mark or grey state is lost unless flags carries it again,
// and a former submenu is left alive. The same flags say how to find the old item.
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT newId, LPCSTR newItem) {
    Found f = locate(menu, item, flags);
    if (!f.menu) return FALSE;
    f.menu->items[f.index] = makeItem(flags, newId, newItem);
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT newId, LPCSTR newItem) {
    Menu* m = findMenu(menu);
    if (!m) return FALSE;
    // -1, 0xFFFF or any position past the end means append. This is settled before locate, which
    // would reject such a position.
    if ((flags & MF_BYPOSITION) &&
        (item == static_cast<UINT>(-1) || item == 0xFFFF || item >= m->items.size())) {
        m->items.push_back(makeItem(flags, newId, newItem));
        return TRUE;
    }
    Found f = locate(menu, item, flags);
    if (!f.menu) return FALSE;
    // Inserts before the item found. By command that may be inside a submenu, so f.menu is used
    // and not m.
    f.menu->items.insert(f.menu->items.begin() + f.index, makeItem(flags, newId, newItem));
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT newId, LPCSTR newItem) {
    Menu* m = findMenu(menu);
    if (!m) return FALSE;
    m->items.push_back(makeItem(flags, newId, newItem));
    return TRUE;
}

// Only detaches the item. A submenu it had stays valid and can be attached elsewhere; DeleteMenu
// is the one that destroys it.
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) {
    Found f = locate(menu, item, flags);
    if (!f.menu) return FALSE;
    f.menu->items.erase(f.menu->items.begin() + f.index);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
    Found f = locate(menu, item, flags);
    if (!f.menu) return FALSE;
    // Copied before the erase, since the submenu's handle is still needed afterwards.
    Item it = f.menu->items[f.index];
    f.menu->items.erase(f.menu->items.begin() + f.index);
    if (it.flags & MF_POPUP) DestroyMenu(it.popup);
    return TRUE;
}

BOOL HiliteMenuItem(HWND, HMENU menu, UINT item, UINT flags) {
    return locate(menu, item, flags).menu ? TRUE : FALSE;
}

BOOL TrackPopupMenu(HMENU menu, UINT, int x, int y, int, HWND owner, const RECT*) {
    if (!findMenu(menu) || !IsWindow(owner)) return FALSE;
    SendMessage(owner, WM_INITMENUPOPUP, menu, 0);
    QMenu q;
    fillQMenu(&q, owner, menu);
    // Blocks in its own event loop until the popup closes, so the local QMenu outlives its use. A
    // choice reaches the owner through chooseMenuItem as a posted WM_COMMAND, and the result is
    // TRUE with or without one.
    q.exec(QPoint(x, y));
    SendMessage(owner, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
    return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    if (!IsWindow(hwnd)) return 0;
    auto& sys = tables().systemMenus;
    auto it = sys.find(hwnd);
    // A stored handle may have been destroyed through DestroyMenu; then a fresh menu is built as
    // on the first call.
    if (it != sys.end() && findMenu(it->second) && !revert) return it->second;
    // With revert set, the changed menu is thrown away and the default one stored in its place.
    // The return value is then 0, and the next call without revert gives the new handle.
    if (it != sys.end()) DestroyMenu(it->second);
    HMENU m = CreatePopupMenu();
    AppendMenu(m, 0, SC_RESTORE, "&Wiederherstellen");
    AppendMenu(m, 0, SC_MOVE, "&Verschieben");
    AppendMenu(m, 0, SC_SIZE, "&Größe ändern");
    AppendMenu(m, 0, SC_MINIMIZE, "Mi&nimieren");
    AppendMenu(m, 0, SC_MAXIMIZE, "Ma&ximieren");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    HWND parent = GetParent(hwnd);
    // An MDI child is known by its parent being the MDI client of the window above. It closes with
    // Ctrl+F4, and the label names that key instead of Alt+F4.
    bool mdiChild = parent && mdiClientOf(GetParent(parent)) == parent;
    AppendMenu(m, 0, SC_CLOSE, mdiChild ? "&Schließen\tStrg+F4" : "&Schließen\tAlt+F4");
    sys[hwnd] = m;
    return revert ? 0 : m;
}
