// MDI: the "MDICLIENT" class, its children with our own captions, activation in the platform's
// order, arrangement, the window list in the window menu, DefFrameProc and DefMDIChildProc.
#include <QRect>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/core/window_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

constexpr const char* ClientClass = "MDICLIENT";
// The menu shows at most nine children, numbered 1 to 9 so that every mnemonic is a single digit.
// Further children stay in the client but get no entry.
constexpr int MaxListed = 9;

// Everything kept for one MDI client, from its WM_CREATE until its WM_NCDESTROY. The handles in it
// can outlive their windows, which is why readers call prune first.
struct ClientState {
    HMENU windowMenu = 0;
    UINT firstId = 0;
    HWND active = 0;
    std::vector<HWND> children; // creation order; ids firstId + index
    // True only while the last separator of the window menu is one that refreshWindowList added. A
    // separator that belongs to the application's own menu must not be removed with the list.
    bool separatorAdded = false;
    int listed = 0; // items of the window list now in the window menu
    // Counts the children placed by default, not the children alive, so closing one does not move
    // the next position back.
    int cascade = 0;
    DWORD styleBits = 0;
};

// Map nodes do not move, so a ClientState pointer stays valid while other clients come and go. It
// dies with its own client's entry, and code that has sent messages or created windows may have to
// look it up again.
std::map<HWND, ClientState>& clients() {
    static std::map<HWND, ClientState> c;
    return c;
}

ClientState* stateOf(HWND client) {
    auto it = clients().find(client);
    return it == clients().end() ? nullptr : &it->second;
}

// Shared by all clients. While activate is running, the focus and z-order changes it causes would
// otherwise re-enter it through the message observer or WM_CHILDACTIVATE.
bool activating = false;

// Drops handles of windows that no longer exist. Erasing moves later children down one index and
// so changes their menu ids: with ids 1000 and 1001, losing the first child makes the second one
// 1000 at the next rebuild.
void prune(ClientState& s) {
    s.children.erase(
        std::remove_if(s.children.begin(), s.children.end(), [](HWND h) { return !IsWindow(h); }),
        s.children.end());
    if (s.active && !IsWindow(s.active)) s.active = 0;
}

HWND clientOfChild(HWND child) {
    HWND parent = GetParent(child);
    return stateOf(parent) ? parent : 0;
}

// Removes the list from the window menu and puts it back for the current children.
void refreshWindowList(HWND client) {
    ClientState* s = stateOf(client);
    if (!s) return;
    prune(*s);
    // Without a usable menu there is nothing to remove, so only the bookkeeping is reset. A handle
    // that is no longer a menu is forgotten here.
    if (!s->windowMenu || !IsMenu(s->windowMenu)) {
        s->listed = 0;
        s->separatorAdded = false;
        s->windowMenu = IsMenu(s->windowMenu) ? s->windowMenu : 0;
        return;
    }
    // The removal goes by id, not position, and the inner loop repeats until no entry with that id
    // is left. The range reaches past the listed count because ids follow the index in children,
    // and hidden children leave gaps in them.
    for (int i = 0; i < s->listed + MaxListed; ++i)
        while (RemoveMenu(s->windowMenu, s->firstId + i, MF_BYCOMMAND)) {
        }
    // The entries must be gone before this step: only then is the added separator the last item,
    // where it can be recognised by position.
    if (s->separatorAdded) {
        int n = GetMenuItemCount(s->windowMenu);
        if (n > 0 && (GetMenuState(s->windowMenu, n - 1, MF_BYPOSITION) & MF_SEPARATOR))
            RemoveMenu(s->windowMenu, n - 1, MF_BYPOSITION);
        s->separatorAdded = false;
    }
    s->listed = 0;
    std::vector<HWND> shown;
    for (HWND h : s->children)
        if (IsWindowVisible(h)) shown.push_back(h);
    if (shown.empty()) return;
    // An empty menu gets no separator, as there is nothing to set the list apart from.
    if (GetMenuItemCount(s->windowMenu) > 0) {
        AppendMenu(s->windowMenu, MF_SEPARATOR, 0, nullptr);
        s->separatorAdded = true;
    }
    for (std::size_t i = 0; i < shown.size() && static_cast<int>(i) < MaxListed; ++i) {
        char title[200];
        GetWindowText(shown[i], title, sizeof title);
        std::string text = "&" + std::to_string(i + 1) + " " + title;
        // The digit counts visible children while the id counts all of them. With firstId 1000 and
        // the first of three children hidden, the second is shown as "&1" with id 1001, which
        // DefFrameProc turns back into index 1.
        UINT id = s->firstId +
                  static_cast<UINT>(std::find(s->children.begin(), s->children.end(), shown[i]) -
                                    s->children.begin());
        AppendMenu(s->windowMenu, shown[i] == s->active ? MF_CHECKED : 0, id, text.c_str());
        ++s->listed;
    }
}

// Deactivates the old child, then activates the new one.
void activate(HWND client, HWND child) {
    ClientState* s = stateOf(client);
    if (!s || activating) return;
    prune(*s);
    HWND old = s->active;
    if (old == child) return;
    activating = true;
    // Has to be read before any message goes out. The maximised state passes from the old child to
    // the new one, so switching between children keeps the client filled.
    bool keepMaximized = old && IsZoomed(old) && child;
    // Set before the messages, so that a handler asking for the active child already gets the new
    // one.
    s->active = child;
    if (old) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        // The handlers run application code that may destroy either child, hence the IsWindow
        // tests between the messages.
        if (IsWindow(old)) SendMessage(old, WM_MDIACTIVATE, FALSE, MAKELPARAM(child, old));
    }
    if (child && IsWindow(child)) {
        if (keepMaximized && IsWindow(old)) ShowWindow(old, SW_RESTORE);
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (keepMaximized) ShowWindow(child, SW_MAXIMIZE);
        SendMessage(child, WM_NCACTIVATE, TRUE, 0);
        if (IsWindow(child)) SendMessage(child, WM_MDIACTIVATE, TRUE, MAKELPARAM(child, old));
        // The focus moves only when it is outside the child. A click into a control of the child
        // has already focused that control, and it must keep the focus.
        HWND focus = GetFocus();
        if (IsWindow(child) && focus != child && !IsChild(child, focus)) SetFocus(child);
    }
    // Cleared before the menu work, which needs no guard. From here on, focus changes count as
    // activations again.
    activating = false;
    refreshWindowList(client);
    HWND frame = GetParent(client);
    if (frame) DrawMenuBar(frame);
}

// The next child after `from` in the z-order (top first), or before it.
HWND nextChild(HWND client, HWND from, bool previous) {
    std::vector<HWND> order;
    for (HWND h = GetWindow(client, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h) && stateOf(client) &&
            std::count(stateOf(client)->children.begin(), stateOf(client)->children.end(), h))
            order.push_back(h);
    if (order.empty()) return 0;
    auto it = std::find(order.begin(), order.end(), from);
    if (it == order.end()) return order.front();
    int i = static_cast<int>(it - order.begin());
    int n = static_cast<int>(order.size());
    // Win16 moves the current child to the bottom when going forward.
    return order[previous ? (i + n - 1) % n : (i + 1) % n];
}

QRect clientArea(HWND client) {
    RECT r;
    GetClientRect(client, &r);
    return QRect(0, 0, r.right, r.bottom);
}

// Visible children in creation order, either the minimised ones or the others. The comparison with
// FALSE turns the BOOL into a real bool before it is matched against iconic.
std::vector<HWND> arrangeable(ClientState& s, bool iconic) {
    prune(s);
    std::vector<HWND> out;
    for (HWND h : s.children)
        if (IsWindowVisible(h) && (IsIconic(h) != FALSE) == iconic) out.push_back(h);
    return out;
}

// The result is a height in pixels, not a number of rows: the strip that cascade and tile leave
// free at the bottom when a child is minimised.
int iconRows(ClientState& s) {
    return arrangeable(s, true).empty() ? 0 : GetSystemMetrics(SM_CYCAPTION) + 8;
}

void arrangeIcons(HWND client, ClientState& s) {
    QRect area = clientArea(client);
    int w = 160, h = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME);
    int x = 0, y = area.height() - h;
    for (HWND c : arrangeable(s, true)) {
        // Rows fill from the bottom left and grow upwards. In a client 400 wide, icons stand at 0
        // and 160, and the third would end at 480, so it starts the next row up. The x > 0 test
        // keeps a client narrower than one icon from skipping a row before anything is placed in
        // it.
        if (x + w > area.width() && x > 0) {
            x = 0;
            y -= h;
        }
        SetWindowPos(c, 0, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        x += w;
    }
}

void cascade(HWND client, ClientState& s) {
    std::vector<HWND> list = arrangeable(s, false);
    QRect area = clientArea(client);
    area.setHeight(std::max(area.height() - iconRows(s), 1));
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    int n = static_cast<int>(list.size());
    // The active child ends on top, at the last place.
    std::stable_partition(list.begin(), list.end(), [&](HWND h) { return h != s.active; });
    for (int i = 0; i < n; ++i) {
        HWND h = list[i];
        if (IsZoomed(h)) ShowWindow(h, SW_RESTORE);
        // The windows shrink just enough for the last one to end at the client's edge, but never
        // below two thirds of the area. Width 600, step 30 and three children give 540, and the
        // last runs from 60 to 600; with eleven children the result would be 300, so 400 is used.
        int w = std::max(area.width() - (n - 1) * step, area.width() * 2 / 3);
        int ht = std::max(area.height() - (n - 1) * step, area.height() * 2 / 3);
        SetWindowPos(h, HWND_TOP, i * step, i * step, w, ht, SWP_NOACTIVATE);
    }
}

void tile(HWND client, ClientState& s, bool horizontal) {
    std::vector<HWND> list = arrangeable(s, false);
    int n = static_cast<int>(list.size());
    if (n == 0) return;
    QRect area = clientArea(client);
    area.setHeight(std::max(area.height() - iconRows(s), 1));
    // The vertical layout is close to a square grid, while the horizontal one stacks up to three
    // children in one column and then adds columns. Five children give three columns vertically
    // and two horizontally.
    int cols = horizontal ? 1 : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    if (horizontal && n > 3) cols = static_cast<int>(std::ceil(n / 3.0));
    int k = 0;
    for (int c = 0; c < cols; ++c) {
        // The remainder goes to the first columns, one extra row each: five children in three
        // columns give 2, 2 and 1 rows. There are never more columns than children, so no column
        // is empty.
        int rows = n / cols + (c < n % cols ? 1 : 0);
        // Both edges come from the same formula, so neighbours share an edge and rounding leaves
        // no gap. Width 100 in three columns gives edges 0, 33, 66 and 100.
        int x0 = area.width() * c / cols, x1 = area.width() * (c + 1) / cols;
        for (int r = 0; r < rows && k < n; ++r, ++k) {
            HWND h = list[k];
            if (IsZoomed(h)) ShowWindow(h, SW_RESTORE);
            int y0 = area.height() * r / rows, y1 = area.height() * (r + 1) / rows;
            SetWindowPos(h, 0, x0, y0, x1 - x0, y1 - y0, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

// Returns 0 if the client has no state, the class name is missing, or the child did not survive
// its own creation. The new child is shown first and activated last, so it is already visible when
// activate rebuilds the window list.
HWND createChild(HWND client, const MDICREATESTRUCT* mcs) {
    ClientState* s = stateOf(client);
    if (!s || !mcs || !mcs->szClass) return 0;
    prune(*s);
    QRect area = clientArea(client);
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION |
                  WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    auto given = static_cast<DWORD>(mcs->style);
    // Without MDIS_ALLCHILDSTYLES the caller can only add the minimised or maximised state and
    // scroll bars; the frame and caption are fixed. With it other styles pass too, except
    // WS_POPUP, which contradicts WS_CHILD, and WS_VISIBLE, since showing is done below.
    if (s->styleBits & MDIS_ALLCHILDSTYLES)
        style |= given & ~(WS_POPUP | WS_VISIBLE);
    else
        style |= given & (WS_MINIMIZE | WS_MAXIMIZE | WS_HSCROLL | WS_VSCROLL);
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
    // A default x also replaces y. The offset repeats after six children, so the seventh is back
    // at the top left corner.
    if (x == CW_USEDEFAULT) {
        int k = s->cascade++ % 6;
        x = y = k * step;
    }
    // A default width also replaces the height. A 600 by 400 client gives 400 by 266, and the
    // lower limits keep a child usable in a tiny client.
    if (cx == CW_USEDEFAULT) {
        cx = std::max(area.width() * 2 / 3, 100);
        cy = std::max(area.height() * 2 / 3, 60);
    }
    // Ids follow the creation order; a free id is reused.
    UINT id = s->firstId + static_cast<UINT>(s->children.size());
    // The initial state is left out here and applied by ShowWindow once the child is in the list.
    // The create parameter is the MDICREATESTRUCT itself, through which the child reaches the
    // caller's lParam.
    HWND child = CreateWindowEx(0, mcs->szClass, mcs->szTitle, style & ~(WS_MAXIMIZE | WS_MINIMIZE),
                                x, y, cx, cy, client, static_cast<HMENU>(id), mcs->hOwner,
                                const_cast<MDICREATESTRUCT*>(mcs));
    if (!child) return 0;
    // Creating the child ran its WM_CREATE handler, which may have destroyed the client, so the
    // state is looked up again.
    s = stateOf(client);
    if (!s) return child;
    s->children.push_back(child);
    ShowWindow(child, (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                      : (style & WS_MINIMIZE) ? SW_SHOWMINNOACTIVE
                                              : SW_SHOWNOACTIVATE);
    if (!IsWindow(child)) return 0;
    if (IsIconic(child)) arrangeIcons(client, *s);
    activate(client, child);
    return child;
}

void destroyChild(HWND client, HWND child) {
    ClientState* s = stateOf(client);
    if (!s || !IsWindow(child)) return;
    // The neighbour is activated while the child still exists, so the child receives its
    // deactivation messages before it is destroyed. If it is its own neighbour, 0 leaves the
    // client without an active child.
    if (s->active == child) {
        HWND next = nextChild(client, child, false);
        activate(client, next == child ? 0 : next);
        if (s->active == child) activate(client, 0);
    }
    DestroyWindow(child);
    s = stateOf(client);
    if (!s) return;
    prune(*s);
    refreshWindowList(client);
}

LRESULT clientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null until WM_CREATE has made the entry and again after WM_NCDESTROY, so the cases below
    // test it.
    ClientState* s = stateOf(hwnd);
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        ClientState& st = clients()[hwnd];
        if (cs && cs->lpCreateParams) {
            auto* ccs = static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams);
            st.windowMenu = ccs->hWindowMenu;
            st.firstId = ccs->idFirstChild;
        }
        // The low word of a window style holds the bits specific to the class; createChild looks
        // for MDIS_ALLCHILDSTYLES there.
        st.styleBits = cs ? static_cast<DWORD>(cs->style) & 0xFFFF : 0;
        // The client's scroll bars stay hidden while there is nothing to scroll to.
        SetScrollRange(hwnd, SB_HORZ, 0, 0, FALSE);
        SetScrollRange(hwnd, SB_VERT, 0, 0, FALSE);
        return 0;
    }
    case WM_MDICREATE:
        return createChild(hwnd, reinterpret_cast<const MDICREATESTRUCT*>(lParam));
    case WM_MDIDESTROY:
        destroyChild(hwnd, static_cast<HWND>(wParam));
        return 0;
    case WM_MDIACTIVATE:
        if (s && std::count(s->children.begin(), s->children.end(), static_cast<HWND>(wParam))) {
            HWND child = static_cast<HWND>(wParam);
            activate(hwnd, child);
        }
        return 0;
    case WM_MDIGETACTIVE:
        if (!s) return 0;
        prune(*s);
        // The low word is the active child's handle and the high word is 1 if it is maximised.
        return MAKELONG(s->active, static_cast<WORD>(s->active && IsZoomed(s->active)));
    case WM_MDINEXT: {
        if (!s) return 0;
        HWND from = wParam ? static_cast<HWND>(wParam) : s->active;
        HWND next = nextChild(hwnd, from, lParam != 0);
        if (next && next != s->active) {
            HWND old = s->active;
            // The old child may sink only after the new one has been raised. From A, B, C with A
            // active, this gives B, C, A and next time C, A, B; if A stayed second, going forward
            // would only swap A and B.
            activate(hwnd, next);
            // Going forward sends the old child to the bottom.
            if (!lParam && old && IsWindow(old))
                SetWindowPos(old, HWND_BOTTOM, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        return 0;
    }
    case WM_MDIMAXIMIZE:
        if (s && IsWindow(static_cast<HWND>(wParam))) {
            HWND child = static_cast<HWND>(wParam);
            ShowWindow(child, SW_MAXIMIZE);
            activate(hwnd, child);
            // Needed even after activate, which returns before its own redraw when the child was
            // already active.
            if (HWND frame = GetParent(hwnd)) DrawMenuBar(frame);
        }
        return 0;
    case WM_MDIRESTORE:
        if (s && IsWindow(static_cast<HWND>(wParam))) {
            ShowWindow(static_cast<HWND>(wParam), SW_RESTORE);
            if (HWND frame = GetParent(hwnd)) DrawMenuBar(frame);
        }
        return 0;
    case WM_MDICASCADE:
        if (s) cascade(hwnd, *s);
        return TRUE;
    case WM_MDITILE:
        if (s) tile(hwnd, *s, (wParam & MDITILE_HORIZONTAL) != 0);
        return TRUE;
    case WM_MDIICONARRANGE:
        if (s) arrangeIcons(hwnd, *s);
        return 0;
    case WM_MDISETMENU: {
        if (!s) return 0;
        HWND frame = GetParent(hwnd);
        HMENU old = GetMenu(frame);
        auto frameMenu = static_cast<HMENU>(LOWORD(lParam));
        auto windowMenu = static_cast<HMENU>(HIWORD(lParam));
        // The list leaves the old window menu and goes to the new one.
        HMENU keep = s->windowMenu;
        s->windowMenu = keep;
        int listed = s->listed;
        // The old menu has to be emptied before windowMenu changes, because refreshWindowList
        // cleans only the menu the state points to. Resetting separatorAdded afterwards keeps it
        // from taking a separator that belongs to the new menu.
        if (keep && IsMenu(keep)) {
            for (int i = 0; i < listed + MaxListed; ++i)
                while (RemoveMenu(keep, s->firstId + i, MF_BYCOMMAND)) {
                }
            if (s->separatorAdded) {
                int n = GetMenuItemCount(keep);
                if (n > 0 && (GetMenuState(keep, n - 1, MF_BYPOSITION) & MF_SEPARATOR))
                    RemoveMenu(keep, n - 1, MF_BYPOSITION);
            }
        }
        s->separatorAdded = false;
        s->listed = 0;
        // A zero window menu keeps the current one, and the refresh below then puts the list back
        // into it.
        if (windowMenu) s->windowMenu = windowMenu;
        if (frameMenu && frame) SetMenu(frame, frameMenu);
        refreshWindowList(hwnd);
        return frameMenu ? old : 0;
    }
    case WM_SIZE:
        if (s) {
            prune(*s);
            for (HWND h : s->children)
                if (IsZoomed(h)) {
                    // Keep a maximised child filling the client.
                    ShowWindow(h, SW_RESTORE);
                    ShowWindow(h, SW_MAXIMIZE);
                }
            // Icons are placed from the bottom edge, so a new height moves them.
            arrangeIcons(hwnd, *s);
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETFOCUS:
        // The client does not keep the focus itself. Together with WM_SETFOCUS in DefFrameProc,
        // this passes it from the frame through the client to the active child.
        if (s && s->active && IsWindow(s->active)) SetFocus(s->active);
        return 0;
    case WM_NCDESTROY:
        clients().erase(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// A click or the focus entering an inactive MDI child activates it.
void watchChildActivation() {
    core::addMessageObserver([](const MSG& msg, bool posted) {
        // Mouse messages count when posted and WM_SETFOCUS when sent, so each is seen in the way
        // it arrives.
        bool click = posted && (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                                msg.message == WM_MBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN ||
                                msg.message == WM_NCRBUTTONDOWN);
        bool focus = !posted && msg.message == WM_SETFOCUS;
        if ((!click && !focus) || activating) return;
        // Climbs from the window that got the message, perhaps a control deep inside, to the
        // ancestor whose parent is an MDI client. A window without WS_CHILD ends the search, so a
        // dialog owned by a child does not activate it.
        for (HWND h = msg.hwnd; h; h = GetParent(h)) {
            if (!(GetWindowLong(h, GWL_STYLE) & WS_CHILD)) return;
            HWND client = clientOfChild(h);
            if (!client) continue;
            ClientState* s = stateOf(client);
            if (s && s->active != h && std::count(s->children.begin(), s->children.end(), h))
                activate(client, h);
            return;
        }
    });
}

} // namespace

HWND mdiClientOf(HWND frame) {
    for (auto& [client, s] : clients())
        if (GetParent(client) == frame && IsWindow(client)) return client;
    return 0;
}

// Prunes first, so a destroyed child is reported as 0 and not as a dead handle.
HWND mdiActiveChild(HWND client) {
    ClientState* s = stateOf(client);
    if (!s) return 0;
    prune(*s);
    return s->active;
}

HWND mdiMaximizedChild(HWND frame) {
    HWND client = mdiClientOf(frame);
    HWND active = client ? mdiActiveChild(client) : 0;
    return active && IsZoomed(active) ? active : 0;
}

void registerMdiClasses() {
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = clientProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    // A class background may be a system colour index plus one instead of a brush handle.
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = ClientClass;
    RegisterClass(&wc);
    watchChildActivation();
}

} // namespace platform::user

using namespace platform::user;

LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND: {
        // The count test comes first because operator[] would create an entry for a window that is
        // not an MDI client.
        auto* s = client ? clients().count(client) ? &clients()[client] : nullptr : nullptr;
        // A zero low word in lParam marks a menu command; commands from controls carry the
        // control's handle there. With firstId 1000 and two children, ids 1000 and 1001 are taken
        // here and others go to DefWindowProc.
        if (s && LOWORD(lParam) == 0) {
            UINT id = wParam;
            if (id >= s->firstId && id < s->firstId + s->children.size()) {
                HWND child = s->children[id - s->firstId];
                if (IsWindow(child)) {
                    if (IsIconic(child)) ShowWindow(child, SW_RESTORE);
                    SendMessage(client, WM_MDIACTIVATE, child, 0);
                }
                return 0;
            }
        }
        return DefWindowProc(frame, msg, wParam, lParam);
    }
    case WM_SIZE:
        // The client gets the frame's whole client area. A frame that needs room for a toolbar
        // must place the client itself and not pass WM_SIZE on.
        if (client && IsWindow(client))
            MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        if (client && IsWindow(client)) SetFocus(client);
        return 0;
    case WM_NCACTIVATE: {
        LRESULT r = DefWindowProc(frame, msg, wParam, lParam);
        // The active child's caption follows the frame's, so both look active or inactive
        // together.
        if (HWND active = client ? mdiActiveChild(client) : 0)
            SendMessage(active, WM_NCACTIVATE, wParam, lParam);
        return r;
    }
    default:
        return DefWindowProc(frame, msg, wParam, lParam);
    }
}

// Most cases hand the work to the client, which knows the other children. For a window whose
// parent is not an MDI client, client is 0 and these cases fall back to DefWindowProc or do
// nothing.
LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND client = clientOfChild(child);
    switch (msg) {
    case WM_SYSCOMMAND:
        if (!client) break;
        // The system uses the low four bits of the command itself, so they are masked off before
        // comparing.
        switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE:
            SendMessage(client, WM_MDIMAXIMIZE, child, 0);
            return 0;
        case SC_RESTORE:
            SendMessage(client, WM_MDIRESTORE, child, 0);
            return 0;
        case SC_NEXTWINDOW:
            SendMessage(client, WM_MDINEXT, child, 0);
            return 0;
        case SC_PREVWINDOW:
            SendMessage(client, WM_MDINEXT, child, 1);
            return 0;
        case SC_MINIMIZE: {
            ShowWindow(child, SW_MINIMIZE);
            if (ClientState* s = stateOf(client)) arrangeIcons(client, *s);
            return 0;
        }
        default:
            break;
        }
        break;
    case WM_CLOSE:
        if (client) {
            // Going through the client instead of destroying the window here lets destroyChild
            // activate a neighbour first.
            SendMessage(client, WM_MDIDESTROY, child, 0);
            return 0;
        }
        break;
    case WM_CHILDACTIVATE:
        if (client) activate(client, child);
        return 0;
    case WM_SETTEXT: {
        // The default handling stores the title first, since refreshWindowList reads it back with
        // GetWindowText.
        LRESULT r = DefWindowProc(child, msg, wParam, lParam);
        if (client) refreshWindowList(client);
        return r;
    }
    case WM_MDIACTIVATE:
        return 0;
    case WM_DESTROY:
        if (ClientState* s = client ? stateOf(client) : nullptr) {
            // Covers a child destroyed directly, without WM_MDIDESTROY. No neighbour is activated
            // in that case.
            if (s->active == child) s->active = 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProc(child, msg, wParam, lParam);
}

// Meant for the message loop: TRUE says the key has been used and the message must not be
// dispatched as well. Ctrl+F4 closes the active child, Ctrl+F6 or Ctrl+Tab goes forward, and Shift
// reverses the direction.
BOOL TranslateMDISysAccel(HWND client, MSG* msg) {
    if (!msg || !stateOf(client) || msg->message != WM_KEYDOWN) return FALSE;
    bool control = GetKeyState(VK_CONTROL) & 0x8000;
    HWND active = mdiActiveChild(client);
    if (!control || !active) return FALSE;
    if (msg->wParam == VK_F4) {
        SendMessage(active, WM_SYSCOMMAND, SC_CLOSE, 0);
        return TRUE;
    }
    if (msg->wParam == VK_F6 || msg->wParam == VK_TAB) {
        bool shift = GetKeyState(VK_SHIFT) & 0x8000;
        SendMessage(client, WM_MDINEXT, active, shift ? 1 : 0);
        return TRUE;
    }
    return FALSE;
}

HWND CreateMDIWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND client, HINSTANCE instance, LPARAM param) {
    // The structure can live on the stack because SendMessage returns only after the child has
    // been created.
    MDICREATESTRUCT mcs;
    mcs.szClass = className;
    mcs.szTitle = title;
    mcs.hOwner = instance;
    mcs.x = x;
    mcs.y = y;
    mcs.cx = width;
    mcs.cy = height;
    mcs.style = static_cast<LONG>(style);
    mcs.lParam = param;
    return static_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
}
