#include "app/taskbar_hint.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace kestrin {

namespace {

    xcb_atom_t atom_named(xcb_connection_t* connection, std::string_view name)
    {
        const xcb_intern_atom_cookie_t cookie
            = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
    }

}

void ask_to_skip_taskbar(QWidget& window)
{
    // The offscreen platform answers to the X11 interface too, without a connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr || QGuiApplication::platformName() != QLatin1String("xcb") || window.isVisible())
        return;
    const xcb_atom_t state = atom_named(connection, "_NET_WM_STATE");
    const xcb_atom_t skip_taskbar = atom_named(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip_taskbar == XCB_ATOM_NONE)
        return;
    // An unmapped window sets its own state; Qt adds its states to this one when it maps the window.
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skip_taskbar);
    xcb_flush(connection);
}

} // namespace kestrin
