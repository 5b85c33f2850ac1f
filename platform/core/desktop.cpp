// Whether a window manager decorates the top-level windows, decided once per run.
#include <QGuiApplication>

#include "platform/core/state_internal.h"

#if defined(TESSARUND_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>
#endif

namespace platform::core {

// A set redirect flag settles the answer without any lookup. Otherwise the root has to name a
// window that in turn names itself: if root names window 7 and 7 names 7, a manager runs; if 7 is
// gone or names 9, none does.
bool x11ManagerRuns(std::uint32_t root, const SupportingCheck& supportingCheck,
                    bool rootRedirected) {
    if (rootRedirected) return true; // only a window manager may redirect the root's children
    std::optional<std::uint32_t> named = supportingCheck(root);
    if (!named || *named == 0) return false;
    // A stale property outlives its manager: the named window must exist and name itself.
    std::optional<std::uint32_t> self = supportingCheck(*named);
    return self && *self == *named;
}

// The check is only called for "xcb", so other platforms never ask for an X11 connection.
bool desktopDecoratesFor(std::string_view platformName, const std::function<bool()>& x11Check) {
    if (platformName == "xcb") return x11Check();
    return true; // offscreen, Wayland (decorated by the toolkit) and the rest
}

namespace {

#if defined(TESSARUND_HAVE_XCB)
std::optional<std::uint32_t> windowProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t a) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, a, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (!reply) return std::nullopt; // no such window
    std::optional<std::uint32_t> value;
    // An absent property still brings a reply, with another type and no data, so type, format and
    // length are tested before four bytes are read.
    if (reply->type == XCB_ATOM_WINDOW && reply->format == 32 &&
        xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

// One managed screen is enough for the whole display. Without an X11 connection the answer is
// true.
bool x11DisplayHasManager() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return true;
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    // The argument 1 asks for the atom only if it already exists. If it does not, the atom is NONE
    // and the lookup below finds nothing.
    xcb_intern_atom_reply_t* atomReply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    xcb_atom_t atom = atomReply ? atomReply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(atomReply);
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
        xcb_window_t root = it.data->root;
        bool redirected = false;
        if (xcb_get_window_attributes_reply_t* attrs =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr)) {
            // all_event_masks combines the selections of all clients, so a redirect chosen by
            // another process shows up here.
            redirected = attrs->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
            std::free(attrs);
        }
        auto check = [&](std::uint32_t w) -> std::optional<std::uint32_t> {
            if (atom == XCB_ATOM_NONE) return std::nullopt;
            return windowProperty(c, w, atom);
        };
        if (x11ManagerRuns(root, check, redirected)) return true;
    }
    return false;
}
#else
bool x11DisplayHasManager() {
    return true; // built without xcb: trust the desktop
}
#endif

} // namespace

bool desktopDecorates() {
    if (!qGuiApp) return true;
    // The static is set on the first call made with an application object. Calls before that
    // return true without fixing the answer.
    static const bool decorates =
        desktopDecoratesFor(QGuiApplication::platformName().toStdString(), x11DisplayHasManager);
    return decorates;
}

} // namespace platform::core
