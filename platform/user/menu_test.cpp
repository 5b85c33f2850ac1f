/*
 * Exercises the Windows-style menu calls against the Qt widgets that stand behind them. One test
 * works on menu handles alone; the others attach a menu to a window, feed it mouse and key events,
 * and look both at the Qt side (active popup, highlighted action, painted bar) and at the window
 * messages recorded in notes(). That record is shared and keeps growing, so a test clears it just
 * before the input it wants to judge. Input is handled partly through queued messages and Qt
 * events, so pump() or openPopup() has to run before most results are read.
 */
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "platform/user/test_support_internal.h"
#include "platform/user/testdata/user_test.h"

using namespace usertest;

namespace {

// EXPECT_NE does not end the test, so a failed load is reported here and the caller still gets the
// 0 handle.
HMENU loadTestMenu() {
    HMENU m = LoadMenu(testInstance(), "MENU_TEST");
    EXPECT_NE(m, 0);
    return m;
}

// The blocks below all edit the same menu, so positions and states checked later depend on the
// edits before them. A new step in the middle shifts the indices that follow.
TEST(MenuTest, TemplateStructureAndStates) {
    HMENU m = loadTestMenu();
    ASSERT_EQ(GetMenuItemCount(m), 3);
    HMENU datei = GetSubMenu(m, 0);
    ASSERT_NE(datei, 0);
    EXPECT_EQ(GetMenuItemCount(datei), 4);
    EXPECT_EQ(GetMenuItemID(datei, 0), static_cast<UINT>(CM_NEU));
    EXPECT_EQ(GetMenuItemID(datei, 3), static_cast<UINT>(-1)) << "a popup has no id";
    EXPECT_TRUE(GetMenuState(datei, 2, MF_BYPOSITION) & MF_SEPARATOR);
    // For a popup the state word carries the item count in its high byte and the flags in its low
    // byte. The third title has a single item, hence 1.
    EXPECT_EQ(HIBYTE(GetMenuState(m, 2, MF_BYPOSITION)), 1) << "a popup counts its items";
    // The extra item is removed again so the bar is back to its three titles for the rest of the
    // test.
    AppendMenu(m, MF_HELP, 300, "&Rechts");
    EXPECT_TRUE(GetMenuState(m, 300, MF_BYCOMMAND) & MF_HELP);
    RemoveMenu(m, 300, MF_BYCOMMAND);
    char text[64];
    // The search starts at the bar although the item lies in "Datei". The tab in the text
    // separates the label from the shortcut shown beside it.
    GetMenuString(m, CM_NEU, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Neu\tStrg+N");

    // By command the search goes through nested popups; the previous state comes back.
    struct Case {
        UINT id;
        UINT flags;
        BOOL previous;
    };
    // The order of the rows matters: the second expects MF_GRAYED because the first has just set
    // it. The last row uses an id that is not in the menu, for which -1 comes back instead of a
    // state.
    const Case enable[] = {{CM_TIEF, MF_BYCOMMAND | MF_GRAYED, MF_ENABLED},
                           {CM_TIEF, MF_BYCOMMAND | MF_ENABLED, MF_GRAYED},
                           {CM_OEFFNEN, MF_BYCOMMAND | MF_ENABLED, MF_GRAYED},
                           {CM_INFO, MF_BYCOMMAND | MF_DISABLED, MF_ENABLED},
                           {999, MF_BYCOMMAND | MF_GRAYED, -1}};
    for (const Case& c : enable)
        EXPECT_EQ(EnableMenuItem(m, c.id, c.flags), c.previous) << c.id;
    // Reads back what the fourth row set. MF_DISABLED and MF_GRAYED are separate flags, and
    // disabling an item must not grey it as well.
    EXPECT_EQ(GetMenuState(m, CM_INFO, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), MF_DISABLED);
    EXPECT_EQ(CheckMenuItem(m, CM_TIEF, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(m, CM_TIEF, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    // No MF_BYCOMMAND is needed here because that flag is zero; without MF_BYPOSITION the number
    // is taken as a command id.
    EXPECT_EQ(CheckMenuItem(m, 999, MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(EnableMenuItem(m, 1, MF_BYPOSITION | MF_GRAYED), MF_ENABLED) << "a popup title";

    // Editing
    EXPECT_TRUE(ModifyMenu(m, CM_NEU, MF_BYCOMMAND, 205, "&Anders"));
    // ModifyMenu replaced the id as well as the text, so from here on the first item answers to
    // 205 and no longer to CM_NEU.
    EXPECT_EQ(GetMenuItemID(datei, 0), 205u);
    // By position the new item goes in front of the given index, by command in front of the item
    // with that id. The order grows from 205 to 206, 205 and then to 206, 207, 205.
    EXPECT_TRUE(InsertMenu(datei, 0, MF_BYPOSITION, 206, "Erster"));
    EXPECT_TRUE(InsertMenu(datei, 205, MF_BYCOMMAND, 207, "Davor"));
    EXPECT_EQ(GetMenuItemID(datei, 0), 206u);
    EXPECT_EQ(GetMenuItemID(datei, 1), 207u);
    EXPECT_EQ(GetMenuItemID(datei, 2), 205u);
    EXPECT_TRUE(AppendMenu(datei, MF_STRING, 208, "Letzter"));
    EXPECT_EQ(GetMenuItemID(datei, GetMenuItemCount(datei) - 1), 208u);
    // The popup stood at position 3; the two items inserted at the front moved it to 5, while the
    // one appended at the end did not affect it.
    HMENU mehr = GetSubMenu(datei, 5);
    ASSERT_NE(mehr, 0);
    EXPECT_TRUE(RemoveMenu(datei, 5, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(mehr)) << "RemoveMenu keeps the popup";
    // The handle survived its removal, so it can be hung into the menu again, this time as the
    // last item. That sets up the contrast with DeleteMenu on the next line.
    EXPECT_TRUE(AppendMenu(datei, MF_POPUP, mehr, "&Mehr"));
    EXPECT_TRUE(DeleteMenu(datei, GetMenuItemCount(datei) - 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(mehr)) << "DeleteMenu destroys it";
    EXPECT_FALSE(DeleteMenu(datei, 999, MF_BYCOMMAND));
    // Destroying the bar takes its popups along: the handle of "Datei" is dead too, and counting
    // the items of the destroyed menu gives -1.
    EXPECT_TRUE(DestroyMenu(m));
    EXPECT_FALSE(IsMenu(datei));
    EXPECT_EQ(GetMenuItemCount(m), -1);
}

// The bar widget is recognised by its place: a visible descendant whose geometry equals the menu
// rectangle of the window's non-client layout. A window without such a widget yields nullptr, so
// callers must check before sending events to it.
QWidget* menuBarWidget(HWND hwnd) {
    QRect bar = platform::core::nonClientLayout(hwnd).menuBar;
    for (QWidget* w : platform::core::widgetOf(hwnd)->findChildren<QWidget*>())
        if (w->geometry() == bar && w->isVisible()) return w;
    return nullptr;
}

// Follows one menu through its whole life on a window: attached, opened by mouse, opened by key
// and taken off again. The client rectangle measured before SetMenu is the reference for both size
// checks.
TEST(MenuTest, MenuBarTakesClientSpaceAndItemsSendCommands) {
    HWND w = makeParent();
    RECT before, after;
    GetClientRect(w, &before);
    HMENU m = loadTestMenu();
    ASSERT_TRUE(SetMenu(w, m));
    EXPECT_EQ(GetMenu(w), m);
    GetClientRect(w, &after);
    EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(before.right, after.right);

    QWidget* bar = menuBarWidget(w);
    ASSERT_NE(bar, nullptr);
    // Drops the messages from creating the window and setting the menu, so the counts below belong
    // to the click alone.
    notes().clear();
    // The point (5, 5) lies in the first title. The event goes straight to the bar, so the real
    // pointer does not have to be there.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    // The popup is expected as soon as sendEvent returns; the message queue has not been pumped in
    // between.
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(notesOf(WM_INITMENU).size(), 1u);
    auto init = notesOf(WM_INITMENUPOPUP);
    ASSERT_EQ(init.size(), 1u);
    // The message names the popup that is about to show by its menu handle.
    EXPECT_EQ(init[0].wParam, GetSubMenu(m, 0));
    QAction* neu = nullptr;
    QAction* oeffnen = nullptr;
    // Each action carries its command id in data(), which finds an item without relying on its
    // text or position.
    for (QAction* a : popup->actions()) {
        if (a->data().toUInt() == CM_NEU) neu = a;
        if (a->data().toUInt() == CM_OEFFNEN) oeffnen = a;
    }
    ASSERT_NE(neu, nullptr);
    ASSERT_NE(oeffnen, nullptr);
    EXPECT_FALSE(oeffnen->isEnabled()) << "GRAYED in the template";
    // trigger() stands in for choosing the item but does not hide the menu as a click would, so
    // the popup is closed by hand before the messages are pumped.
    neu->trigger();
    popup->close();
    pump();
    auto commands = notesOf(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, CM_NEU);
    // A zero lParam is how a window tells a menu command from one sent by a control, which passes
    // its handle there.
    EXPECT_EQ(commands[0].lParam, 0);
    // Several items may be announced on the way, so it is enough that one of the messages names
    // the chosen one.
    bool hinted = false;
    for (const Note& n : notesOf(WM_MENUSELECT))
        if (n.wParam == CM_NEU) hinted = true;
    EXPECT_TRUE(hinted) << "WM_MENUSELECT names the chosen item";

    // Alt and a title's mnemonic open that popup.
    notes().clear();
    // Key input goes to the window with the focus, so the focus is set before the Alt sequence.
    SetFocus(w);
    platform::core::keyInput(0, VK_MENU, true, 0);
    platform::core::keyInput(0, 'H', true, 'h');
    platform::core::keyInput(0, 'H', false, 0);
    platform::core::keyInput(0, VK_MENU, false, 0);
    pump();
    popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    init = notesOf(WM_INITMENUPOPUP);
    ASSERT_EQ(init.size(), 1u);
    // 'H' belongs to the third title, "Hilfe", hence position 2.
    EXPECT_EQ(init[0].wParam, GetSubMenu(m, 2));
    popup->close();
    pump();

    // Without the menu the client gets its rows back.
    SetMenu(w, 0);
    GetClientRect(w, &after);
    EXPECT_EQ(after.bottom, before.bottom);
    // SetMenu(w, 0) has taken the menu off the window, so destroying the window would not release
    // it and the test does so itself.
    DestroyMenu(m);
    DestroyWindow(w);
}

// The popup open now, after the queue and Qt's events have run.
QMenu* openPopup() {
    // The queue is pumped on both sides of Qt's event processing, so messages that Qt's events
    // leave behind are handled too before the popup is looked up. The result is nullptr when no
    // popup is active or the active one is not a QMenu.
    pump();
    QCoreApplication::processEvents();
    pump();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Alt stays down around the key, as on a real keyboard. The character goes with the press only;
// releases carry 0. Nothing is pumped here, so callers follow with openPopup() or pump().
void altKey(int vk, unsigned ch) {
    platform::core::keyInput(0, VK_MENU, true, 0);
    platform::core::keyInput(0, vk, true, ch);
    platform::core::keyInput(0, vk, false, 0);
    platform::core::keyInput(0, VK_MENU, false, 0);
}

// The event is delivered directly to the given widget, whether it has the focus or not, and is
// handled before the call returns. No release follows.
void sendKey(QWidget* to, int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

// Takes a global point because the receiver is often not the widget below it: an open popup gets
// the mouse even while the point lies over the bar. The local position may then fall outside the
// receiver.
void mouseAt(QWidget* to, QEvent::Type type, QPoint global) {
    QPointF local = to->mapFromGlobal(global);
    // The same value serves as the changed button and as the set of buttons held. That fits a move
    // (none) and a press (left), but not a release, where the held set must be empty.
    Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, local, QPointF(global), b, b, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

// A focused window with the test menu as its bar.
struct BarWindow {
    // The window and the menu come from the member initialisers below, which run before this body.
    // The bar widget can be looked up only once SetMenu has given the window a bar.
    BarWindow() {
        SetMenu(hwnd, menu);
        SetFocus(hwnd);
        bar = menuBarWidget(hwnd);
    }
    // Some tests destroy the window themselves, so the handle is checked first to avoid destroying
    // it twice.
    ~BarWindow() {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    // Initialisers run in the order of declaration: window, menu, then a null bar that the
    // constructor body fills in. It stays null if no widget is found, which tests using it should
    // assert.
    HWND hwnd = makeParent();
    HMENU menu = loadTestMenu();
    QWidget* bar = nullptr;
};

// Alt pressed and released with no key between.
void loneAlt() {
    // The release must follow the press directly, since a key or click in between makes it
    // something other than a lone Alt.
    platform::core::keyInput(0, VK_MENU, true, 0);
    platform::core::keyInput(0, VK_MENU, false, 0);
    pump();
}

TEST(MenuTest, KeysAndTheMouseMoveBetweenTheTitlesOfAnOpenMenu) {
    BarWindow window;
    HWND w = window.hwnd;
    HMENU m = window.menu;
    QWidget* bar = window.bar;
    ASSERT_NE(bar, nullptr);
    // Alt+D opens "Datei" with its first item highlighted: Return chooses it.
    notes().clear();
    altKey('D', 'd');
    QMenu* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->activeAction(), nullptr);
    EXPECT_EQ(popup->activeAction()->data().toUInt(), static_cast<UINT>(CM_NEU));
    // Right goes to "Fenster", Right again to "Hilfe", and round to "Datei"; Left goes back.
    const HMENU expected[] = {GetSubMenu(m, 1), GetSubMenu(m, 2), GetSubMenu(m, 0),
                              GetSubMenu(m, 2)};
    // Starting from title 0, the three Rights lead to 1, 2 and round to 0, and the Left goes round
    // the other way to 2. These are the handles in expected.
    const int keys[] = {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        notes().clear();
        sendKey(popup, keys[i]);
        // The popup is fetched anew after each key, because moving to another title puts up that
        // title's own menu and the old pointer no longer names the open one.
        popup = openPopup();
        ASSERT_NE(popup, nullptr);
        auto init = notesOf(WM_INITMENUPOPUP);
        // One message per step shows that the neighbour was opened once and no title in between
        // was opened on the way.
        ASSERT_EQ(init.size(), 1u);
        EXPECT_EQ(init[0].wParam, expected[i]);
        EXPECT_NE(popup->activeAction(), nullptr);
    }
    // The last step ended on "Hilfe", so Return chooses that menu's highlighted item, CM_INFO.
    sendKey(popup, Qt::Key_Return);
    pump();
    auto commands = notesOf(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, static_cast<WPARAM>(CM_INFO));

    // With a menu open, moving over another title opens that one; a click on the open title
    // closes it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5),
                      QPointF(bar->mapToGlobal(QPoint(5, 5))), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    popup = openPopup();
    ASSERT_NE(popup, nullptr);
    // A point inside the second title ("Datei" is as wide as its text and 16 pixels).
    int x = QFontMetrics(bar->font()).horizontalAdvance("Datei") + 16 + 5;
    notes().clear();
    // The move is sent to the popup, which has the mouse while it is open, although the point lies
    // over the bar.
    mouseAt(popup, QEvent::MouseMove, bar->mapToGlobal(QPoint(x, 5)));
    popup = openPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(notesOf(WM_INITMENUPOPUP).size(), 1u);
    EXPECT_EQ(notesOf(WM_INITMENUPOPUP)[0].wParam, GetSubMenu(m, 1));
    // By now the title under the point is the open one, so this press has to close the menu, not
    // open it again.
    mouseAt(popup, QEvent::MouseButtonPress, bar->mapToGlobal(QPoint(x, 5)));
    EXPECT_EQ(openPopup(), nullptr);
    DestroyWindow(w);
}

TEST(MenuTest, APopupOpenedByKeyHighlightsAFirstSubmenuWithoutOpeningIt) {
    BarWindow window;
    // "Fenster" starts with a submenu, as the programs' "Optionen" menus do.
    HMENU mehr = CreatePopupMenu();
    // The umlaut is written as its two UTF-8 bytes; the escape ends at the 'n', which is no hex
    // digit.
    AppendMenu(mehr, MF_STRING, 301, "&Vollst\xC3\xA4ndig");
    HMENU fenster = GetSubMenu(window.menu, 1);
    InsertMenu(fenster, 0, MF_BYPOSITION | MF_POPUP, mehr, "&Anzeige");
    // The menu was changed while attached to the window, so the bar is told to refresh before keys
    // are sent to it.
    DrawMenuBar(window.hwnd);
    notes().clear();
    altKey('F', 'f');
    QMenu* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->activeAction(), nullptr);
    EXPECT_NE(popup->activeAction()->menu(), nullptr); // the submenu's item is highlighted
    EXPECT_EQ(popup->activeAction()->menu()->isVisible(), false);
    // The next mnemonic chooses from "Fenster" itself.
    QKeyEvent n(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, "n");
    // This event carries its text as well as the key code, unlike those from sendKey, since a
    // mnemonic is matched by character.
    QApplication::sendEvent(openPopup(), &n);
    pump();
    auto commands = notesOf(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    // The submenu's only item has id 301, so this id shows that the key was applied to "Fenster"
    // and not to the highlighted submenu.
    EXPECT_EQ(commands[0].wParam, static_cast<WPARAM>(24339));
}

// Whether the bar shows the title at x highlighted (drawn in the caption colour).
bool titleHighlighted(QWidget* bar, int x) {
    // The bar is rendered and a single pixel compared exactly, so x must fall on the background of
    // a title and not on a letter.
    return bar->grab().toImage().pixelColor(x, 3) == QColor(0, 0, 128);
}

// Walks the bar's keyboard mode, in which a title is highlighted with no popup open. Keys then go
// to the window's own widget (host); once a popup is open they go to the popup.
TEST(MenuTest, EscapeStepsBackToTheTitleAndALoneAltHighlightsTheBar) {
    BarWindow window;
    HWND w = window.hwnd;
    HMENU m = window.menu;
    QWidget* bar = window.bar;
    ASSERT_NE(bar, nullptr);
    QWidget* host = platform::core::widgetOf(w);
    // The second title starts after the first one's text plus 16 pixels, and 5 more lead inside
    // it. With a text 30 pixels wide the first title ends at 46 and the point is 51.
    const int first = 5, second = QFontMetrics(bar->font()).horizontalAdvance("Datei") + 16 + 5;

    // Escape in a popup opened by key leaves its title highlighted; a second Escape the bar.
    altKey('D', 'd');
    QMenu* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    sendKey(popup, Qt::Key_Escape);
    EXPECT_EQ(openPopup(), nullptr);
    EXPECT_TRUE(titleHighlighted(bar, first));
    // Right moves to the next title, Down opens it with its first item highlighted.
    sendKey(host, Qt::Key_Right);
    // Both titles are checked because the highlight has to move, not spread: the old title must
    // lose it when the new one gets it.
    EXPECT_FALSE(titleHighlighted(bar, first));
    EXPECT_TRUE(titleHighlighted(bar, second));
    notes().clear();
    sendKey(host, Qt::Key_Down);
    popup = openPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(notesOf(WM_INITMENUPOPUP).size(), 1u);
    EXPECT_EQ(notesOf(WM_INITMENUPOPUP)[0].wParam, GetSubMenu(m, 1));
    EXPECT_NE(popup->activeAction(), nullptr);
    sendKey(popup, Qt::Key_Escape);
    EXPECT_EQ(openPopup(), nullptr);
    EXPECT_TRUE(titleHighlighted(bar, second));
    sendKey(host, Qt::Key_Escape);
    // After the second Escape neither title may stay highlighted, which shows that the bar was
    // left altogether.
    EXPECT_FALSE(titleHighlighted(bar, first));
    EXPECT_FALSE(titleHighlighted(bar, second));

    // A lone Alt highlights the first title; Left goes round to the last, Right back, Return
    // opens "Datei" whose highlighted first item Return chooses.
    loneAlt();
    EXPECT_TRUE(titleHighlighted(bar, first));
    sendKey(host, Qt::Key_Left);
    EXPECT_FALSE(titleHighlighted(bar, first));
    sendKey(host, Qt::Key_Right);
    EXPECT_TRUE(titleHighlighted(bar, first));
    notes().clear();
    sendKey(host, Qt::Key_Return);
    popup = openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(notesOf(WM_INITMENUPOPUP)[0].wParam, GetSubMenu(m, 0));
    sendKey(popup, Qt::Key_Return);
    pump();
    ASSERT_EQ(notesOf(WM_COMMAND).size(), 1u);
    EXPECT_EQ(notesOf(WM_COMMAND)[0].wParam, static_cast<WPARAM>(CM_NEU));
    // Choosing an item also ends the keyboard mode, so the title does not stay highlighted after
    // the command.
    EXPECT_FALSE(titleHighlighted(bar, first));

    // Alt with another key or a click between is no lone Alt; a lone Alt twice leaves the bar
    // again.
    platform::core::keyInput(0, VK_MENU, true, 0);
    platform::core::keyInput(0, VK_SHIFT, true, 0);
    platform::core::keyInput(0, VK_SHIFT, false, 0);
    platform::core::keyInput(0, VK_MENU, false, 0);
    pump();
    EXPECT_FALSE(titleHighlighted(bar, first));
    platform::core::keyInput(0, VK_MENU, true, 0);
    // The click goes into the client area at (50, 50), away from the bar, so a highlight could
    // come only from the Alt release that follows.
    platform::core::mouseInput(w, POINT{50, 50}, MK_LBUTTON, true,
                               platform::core::MouseButton::Left);
    platform::core::mouseInput(w, POINT{50, 50}, 0, false, platform::core::MouseButton::Left);
    platform::core::keyInput(0, VK_MENU, false, 0);
    pump();
    EXPECT_FALSE(titleHighlighted(bar, first)) << "Alt held for a click";
    // The first lone Alt enters the bar and the second leaves it. The first round also shows that
    // the two spoiled attempts above left no state behind.
    for (bool expected : {true, false}) {
        loneAlt();
        EXPECT_EQ(titleHighlighted(bar, first), expected);
    }
    DestroyWindow(w);
}

TEST(MenuTest, ANarrowWindowWrapsItsMenuBarIntoMoreRows) {
    HWND w = makeParent(WS_OVERLAPPEDWINDOW, 400, 200);
    HMENU m = loadTestMenu();
    ASSERT_TRUE(SetMenu(w, m));
    const int row = GetSystemMetrics(SM_CYMENU);
    EXPECT_EQ(platform::core::menuBarHeight(w), row);
    RECT wide;
    GetClientRect(w, &wide);
    // Too narrow for the three titles in one row: the bar grows, the client area shrinks.
    SetWindowPos(w, 0, 0, 0, 90, 200, SWP_NOMOVE | SWP_NOZORDER);
    // The bar grows in whole rows, so dividing its height by that of one row gives the count.
    int rows = platform::core::menuBarHeight(w) / row;
    // How the titles break depends on the font's widths, so only a lower bound is fixed.
    EXPECT_GE(rows, 2);
    RECT narrow;
    GetClientRect(w, &narrow);
    // The window height is 200 both times, so the client loses just the added rows: with three
    // rows in the bar it is two rows shorter than before.
    EXPECT_EQ(wide.bottom - narrow.bottom, (rows - 1) * row);
    // Wide again: one row.
    SetWindowPos(w, 0, 0, 0, 400, 200, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(platform::core::menuBarHeight(w), row);
    DestroyWindow(w);
}

TEST(MenuTest, ABitmapItemShowsItsPictureAtItsOwnSizeAndAClickChoosesIt) {
    HWND w = makeParent();
    // A 60 x 14 picture, as the mesh editor's mesh choice draws "Netz n".
    HDC screen = GetDC(0);
    // Made compatible with the screen rather than with a memory context, so the bitmap gets the
    // screen's colour format. The DC is not needed after that.
    HBITMAP bild = CreateCompatibleBitmap(screen, 60, 14);
    ReleaseDC(0, screen);
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    // For MF_BITMAP the text argument carries the bitmap handle. The cast goes through uintptr_t
    // because the handle is an integer and must reach pointer width first.
    AppendMenu(popup, MF_BITMAP, 4711, reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(bild)));
    AppendMenu(bar, MF_POPUP, popup, "&Netz");
    ASSERT_TRUE(SetMenu(w, bar));
    notes().clear();
    QWidget* barWidget = menuBarWidget(w);
    ASSERT_NE(barWidget, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(barWidget, &press);
    QMenu* offen = openPopup();
    ASSERT_NE(offen, nullptr);
    ASSERT_EQ(offen->actions().size(), 1);
    QAction* item = offen->actions()[0];
    QRect r = offen->actionGeometry(item);
    // Lower bounds only: the item may add margins around the picture, but must not shrink it.
    EXPECT_GE(r.width(), 60);
    EXPECT_GE(r.height(), 14);
    QWidget* zelle = nullptr;
    // The picture is shown by a child widget laid over the action's rectangle, so it is found by
    // comparing geometries. It receives the mouse in place of the menu.
    for (QWidget* c : offen->findChildren<QWidget*>())
        if (c->isVisible() && c->geometry() == r) zelle = c;
    ASSERT_NE(zelle, nullptr);
    // The release alone chooses the item, as when the button is pressed on the title and let go
    // over the item. Qt reports no held buttons on a release.
    QMouseEvent los(QEvent::MouseButtonRelease, QPointF(10, 5), QPointF(10, 5), Qt::LeftButton,
                    Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(zelle, &los);
    pump();
    auto commands = notesOf(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 4711);
    EXPECT_EQ(openPopup(), nullptr);
    DestroyWindow(w);
    // The bitmap goes last, after the window whose menu displayed it.
    DeleteObject(bild);
}

// Whether the X server's focus-out event reaches Qt: a window manager whose focus follows the
// pointer takes the focus away when a popup opens under the pointer, and Qt then closes it.
bool focusOutPassesOn(unsigned char type, unsigned char detail) {
    // An X event is 32 bytes with the type in the first and the detail in the second; the rest
    // stays zero here. filterNativeEvent returns true when a filter swallows the event, so the
    // result is negated to mean that it reaches Qt.
    unsigned char event[32] = {type, detail};
    qintptr result = 0;
    return !QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", event,
                                                                    &result);
}

TEST(MenuTest, APopupUnderThePointerKeepsItselfOpenWhenTheFrameLosesTheFocus) {
    // Event types and focus details of the X protocol. The high bit of the type marks an event
    // sent by another client, so a filter has to mask it before comparing types.
    constexpr unsigned char FocusIn = 9, FocusOut = 10, SentFlag = 0x80;
    constexpr unsigned char Nonlinear = 3, Pointer = 5, PointerRoot = 6;
    BarWindow window;
    QCursor::setPos(window.bar->mapToGlobal(QPoint(5, 40)));
    EXPECT_TRUE(focusOutPassesOn(FocusOut, Nonlinear)) << "no popup open";

    // The bar's popup and the system menu, each opened by key below the pointer.
    struct Opening {
        int vk;
        unsigned ch;
    };
    for (Opening o : {Opening{'D', 'd'}, Opening{VK_SPACE, ' '}}) {
        SCOPED_TRACE(o.ch);
        altKey(o.vk, o.ch);
        QMenu* popup = openPopup();
        ASSERT_NE(popup, nullptr);
        // The pointer is placed inside the popup, the one situation in which the focus loss is to
        // be held back.
        QCursor::setPos(popup->geometry().center());
        EXPECT_FALSE(focusOutPassesOn(FocusOut, Nonlinear));
        EXPECT_FALSE(focusOutPassesOn(FocusOut | SentFlag, PointerRoot));
        // Only focus-out events are held back; a focus-in passes even with the pointer over the
        // popup.
        EXPECT_TRUE(focusOutPassesOn(FocusIn, Nonlinear));
        EXPECT_TRUE(focusOutPassesOn(FocusOut, Pointer)) << "Qt ignores these itself";
        EXPECT_EQ(QApplication::activePopupWidget(), popup);

        // With the pointer elsewhere a focus loss is a real one.
        QCursor::setPos(popup->geometry().bottomRight() + QPoint(40, 40));
        EXPECT_TRUE(focusOutPassesOn(FocusOut, Nonlinear));
        // Closed before the next round so that openPopup() cannot return the menu of this one.
        popup->close();
        pump();
    }
}

TEST(MenuTest, AltSpaceOpensTheSystemMenuWhoseCloseClosesTheWindow) {
    HWND w = makeParent();
    SetFocus(w);
    altKey(VK_SPACE, ' ');
    QMenu* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    QAction* close = nullptr;
    for (QAction* a : popup->actions()) {
        if (a->data().toUInt() == SC_CLOSE) close = a;
        // The window was created at its normal size, so there is nothing to restore and the item
        // must be disabled.
        if (a->data().toUInt() == SC_RESTORE) {
            EXPECT_FALSE(a->isEnabled()) << "not maximised";
        }
    }
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->text().contains("Alt+F4"));
    close->trigger();
    popup->close();
    pump();
    // The close command has destroyed the window, so the test ends without DestroyWindow.
    EXPECT_FALSE(IsWindow(w));
}

TEST(MenuTest, CreateWindowWithMenuAttachesIt) {
    makeParent();
    HMENU m = CreateMenu();
    AppendMenu(m, MF_STRING, 1, "&Eins");
    // The class "UserTestParent" must be registered by now, which is why makeParent() is called
    // first with its window ignored. The menu travels in the argument after the owner, and no
    // SetMenu follows.
    HWND w = CreateWindow("UserTestParent", "mit Menü", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0, m,
                          0, nullptr);
    EXPECT_EQ(GetMenu(w), m);
    EXPECT_EQ(platform::core::menuBarHeight(w), GetSystemMetrics(SM_CYMENU));
    DestroyWindow(w);
}

} // namespace
