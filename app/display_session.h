// The desktop session the window lives in: which Qt platform the program asks for before Qt starts, and
// what a fixed-size window needs on native Wayland. Builds no widget; the window is window_builder's.
//
// In a Wayland session that also offers XWayland, the program runs as an X11 client: there the window keeps
// the fixed-size hints, the compositor's server-side frame that honours them (a close box, no maximise
// button) and the no-taskbar hint, which the Wayland protocols Qt 6.4 speaks cannot ask for. Without
// XWayland it runs on Wayland itself. A platform the user names (QT_QPA_PLATFORM, -platform) always wins.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

class QWidget;

namespace kestrin {

// What the platform choice reads from the environment; an unset variable is empty.
struct SessionEnvironment {
    std::string_view qt_qpa_platform;
    std::string_view wayland_display;
    std::string_view x_display;
    std::string_view session_type; // XDG_SESSION_TYPE
};

// The platform list to hand Qt, or nothing to leave Qt its own choice: when the user named a platform, or
// when the session is not a Wayland one.
[[nodiscard]] std::optional<std::string> platform_for_session(
    const SessionEnvironment& environment, std::span<const char* const> arguments);

// Reads the process environment and sets QT_QPA_PLATFORM from platform_for_session. Call before the
// QApplication exists.
void choose_platform(int argc, const char* const* argv);

// Keeps the window at its fixed size when the desktop maximises it anyway (weston does, on a request from
// Qt's own Wayland title bar, from QWindow::showMaximized, or on a double click on its X11 frame's title).
// Under X11 the window asks straight back for the normal state. On native Wayland that is too late: Qt 6.4
// has acknowledged the maximised configure and would commit the old size, which a strict compositor
// (weston) punishes by closing the connection. So the window is unmapped before its next commit and shown
// anew, as a fresh toplevel that is not maximised.
void keep_fixed_size(QWidget& window);

} // namespace kestrin
