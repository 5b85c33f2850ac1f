#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include "platform/user/test_support_internal.h"
#include "platform/user/testdata/user_test.h"

using namespace usertest;

namespace {

HMENU loadTestMenu() {
    HMENU m = LoadMenu(testInstance(), "MENU_TEST");
    EXPECT_NE(m, 0);
    return m;
}

TEST(MenuTest, TemplateStructureAndStates) {
    HMENU m = loadTestMenu();
    ASSERT_EQ(GetMenuItemCount(m), 3);
    HMENU datei = GetSubMenu(m, 0);
    ASSERT_NE(datei, 0);
    EXPECT_EQ(GetMenuItemCount(datei), 4);
    EXPECT_EQ(GetMenuItemID(datei, 0), static_cast<UINT>(CM_NEU));
    EXPECT_EQ(GetMenuItemID(datei, 3), static_cast<UINT>(-1)) << "a popup has no id";
    EXPECT_TRUE(GetMenuState(datei, 2, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(HIBYTE(GetMenuState(m, 2, MF_BYPOSITION)), 1) << "a popup counts its items";
    AppendMenu(m, MF_HELP, 300, "&Rechts");
    EXPECT_TRUE(GetMenuState(m, 300, MF_BYCOMMAND) & MF_HELP);
    RemoveMenu(m, 300, MF_BYCOMMAND);
    char text[64];
    GetMenuString(m, CM_NEU, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Neu\tStrg+N");

    // By command the search goes through nested popups; the previous state comes back.
    struct Case {
        UINT id;
        UINT flags;
        BOOL previous;
    };
    const Case enable[] = {{CM_TIEF, MF_BYCOMMAND | MF_GRAYED, MF_ENABLED},
                           {CM_TIEF, MF_BYCOMMAND | MF_ENABLED, MF_GRAYED},
                           {CM_OEFFNEN, MF_BYCOMMAND | MF_ENABLED, MF_GRAYED},
                           {CM_INFO, MF_BYCOMMAND | MF_DISABLED, MF_ENABLED},
                           {999, MF_BYCOMMAND | MF_GRAYED, -1}};
    for (const Case& c : enable)
        EXPECT_EQ(EnableMenuItem(m, c.id, c.flags), c.previous) << c.id;
    EXPECT_EQ(GetMenuState(m, CM_INFO, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), MF_DISABLED);
    EXPECT_EQ(CheckMenuItem(m, CM_TIEF, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(m, CM_TIEF, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(m, 999, MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(EnableMenuItem(m, 1, MF_BYPOSITION | MF_GRAYED), MF_ENABLED) << "a popup title";

    // Editing
    EXPECT_TRUE(ModifyMenu(m, CM_NEU, MF_BYCOMMAND, 205, "&Anders"));
    EXPECT_EQ(GetMenuItemID(datei, 0), 205u);
    EXPECT_TRUE(InsertMenu(datei, 0, MF_BYPOSITION, 206, "Erster"));
    EXPECT_TRUE(InsertMenu(datei, 205, MF_BYCOMMAND, 207, "Davor"));
    EXPECT_EQ(GetMenuItemID(datei, 0), 206u);
    EXPECT_EQ(GetMenuItemID(datei, 1), 207u);
    EXPECT_EQ(GetMenuItemID(datei, 2), 205u);
    EXPECT_TRUE(AppendMenu(datei, MF_STRING, 208, "Letzter"));
    EXPECT_EQ(GetMenuItemID(datei, GetMenuItemCount(datei) - 1), 208u);
    HMENU mehr = GetSubMenu(datei, 5);
    ASSERT_NE(mehr, 0);
    EXPECT_TRUE(RemoveMenu(datei, 5, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(mehr)) << "RemoveMenu keeps the popup";
    EXPECT_TRUE(AppendMenu(datei, MF_POPUP, mehr, "&Mehr"));
    EXPECT_TRUE(DeleteMenu(datei, GetMenuItemCount(datei) - 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(mehr)) << "DeleteMenu destroys it";
    EXPECT_FALSE(DeleteMenu(datei, 999, MF_BYCOMMAND));
    EXPECT_TRUE(DestroyMenu(m));
    EXPECT_FALSE(IsMenu(datei));
    EXPECT_EQ(GetMenuItemCount(m), -1);
}

QWidget* menuBarWidget(HWND hwnd) {
    QRect bar = platform::core::nonClientLayout(hwnd).menuBar;
    for (QWidget* w : platform::core::widgetOf(hwnd)->findChildren<QWidget*>())
        if (w->geometry() == bar && w->isVisible()) return w;
    return nullptr;
}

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
    notes().clear();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(notesOf(WM_INITMENU).size(), 1u);
    auto init = notesOf(WM_INITMENUPOPUP);
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].wParam, GetSubMenu(m, 0));
    QAction* neu = nullptr;
    QAction* oeffnen = nullptr;
    for (QAction* a : popup->actions()) {
        if (a->data().toUInt() == CM_NEU) neu = a;
        if (a->data().toUInt() == CM_OEFFNEN) oeffnen = a;
    }
    ASSERT_NE(neu, nullptr);
    ASSERT_NE(oeffnen, nullptr);
    EXPECT_FALSE(oeffnen->isEnabled()) << "GRAYED in the template";
    neu->trigger();
    popup->close();
    pump();
    auto commands = notesOf(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, CM_NEU);
    EXPECT_EQ(commands[0].lParam, 0);
    bool hinted = false;
    for (const Note& n : notesOf(WM_MENUSELECT))
        if (n.wParam == CM_NEU) hinted = true;
    EXPECT_TRUE(hinted) << "WM_MENUSELECT names the chosen item";

    // Alt and a title's mnemonic open that popup.
    notes().clear();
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
    EXPECT_EQ(init[0].wParam, GetSubMenu(m, 2));
    popup->close();
    pump();

    // Without the menu the client gets its rows back.
    SetMenu(w, 0);
    GetClientRect(w, &after);
    EXPECT_EQ(after.bottom, before.bottom);
    DestroyMenu(m);
    DestroyWindow(w);
}

TEST(MenuTest, CreateWindowWithMenuAttachesIt) {
    makeParent();
    HMENU m = CreateMenu();
    AppendMenu(m, MF_STRING, 1, "&Eins");
    HWND w = CreateWindow("UserTestParent", "mit Menü", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0, m,
                          0, nullptr);
    EXPECT_EQ(GetMenu(w), m);
    EXPECT_EQ(platform::core::menuBarHeight(w), GetSystemMetrics(SM_CYMENU));
    DestroyWindow(w);
}

} // namespace
