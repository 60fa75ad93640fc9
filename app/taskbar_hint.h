// Asks the desktop to give the window no taskbar button. Qt has no call for it; on X11 the window carries
// the EWMH state _NET_WM_STATE_SKIP_TASKBAR, which it must have before it is first mapped. Elsewhere
// (Wayland, offscreen) there is no such request to make, and this does nothing.
#pragma once

class QWidget;

namespace kestrin {

void ask_to_skip_taskbar(QWidget& window);

} // namespace kestrin
