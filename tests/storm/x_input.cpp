/*
 * Drives an X server through XTest to type keysyms and click points as a user would.
 * prepare_keyboard reads the server's keymap once into keys_, which maps each keysym to a keycode
 * and records whether Shift is needed. It gives any missing extra keysyms spare keycodes and
 * requires Shift_L and Control_L to be present. type and click then send fake events using that
 * map, and find_window and give_focus locate and focus a process's top-level window.
 * prepare_keyboard must succeed before type is used, since type looks up the modifier keys in
 * keys_.
 */
#include "x_input.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdexcept>
#include <vector>

namespace storm {

// XOpenDisplay with nullptr uses DISPLAY and gives null on failure; only is_connected and the
// destructor check for that.
XInput::XInput()
    : display_(XOpenDisplay(nullptr))
{
}

XInput::~XInput()
{
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

bool XInput::prepare_keyboard(std::span<const std::uint32_t> extra, std::string& error)
{
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    // Every fake key and button event below needs this extension.
    if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) {
        error = "the X server has no XTest extension";
        return false;
    }
    // A key held a moment too long by a busy machine must not repeat.
    XAutoRepeatOff(display_);

    int first = 0;
    int last = 0;
    XDisplayKeycodes(display_, &first, &last);
    int per_keycode = 0;
    // The result is one row of per_keycode keysyms per keycode. With first at 8 and per_keycode at
    // 7, keycode 10's row starts at offset 14.
    KeySym* mapping = XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &per_keycode);
    std::vector<int> spare;
    for (int keycode = first; keycode <= last; ++keycode) {
        const KeySym* syms = mapping + (keycode - first) * per_keycode;
        bool empty = true;
        // Level 1 and 2 of the first group: without and with Shift. The lowest keycode wins, so that the
        // main keyboard is used rather than the keypad.
        for (int level = 0; level < per_keycode; ++level) {
            if (syms[level] == NoSymbol)
                continue;
            empty = false;
            // Only levels 0 and 1 are recorded, and keycodes ascend, so the first keycode seen for
            // a keysym keeps it. If keycode 10 held one at level 0 and another at level 1, the
            // second would be stored as {10, shifted}.
            if (level < 2 && !keys_.contains(static_cast<std::uint32_t>(syms[level])))
                keys_[static_cast<std::uint32_t>(syms[level])] = { static_cast<unsigned>(keycode), level == 1 };
        }
        // A keycode with no symbol at any level is free to be remapped below.
        if (empty)
            spare.push_back(keycode);
    }
    XFree(mapping);

    auto next_spare = spare.begin();
    // Keysyms that some key already types are skipped, and so are repeats in extra, since the
    // first copy is already in keys_ by then.
    for (const std::uint32_t keysym : extra) {
        if (keys_.contains(keysym))
            continue;
        if (next_spare == spare.end()) {
            error = "the keyboard mapping has no spare keycode left";
            return false;
        }
        // The same keysym on both levels, so that Shift does not matter.
        KeySym both[2] = { keysym, keysym };
        // One keycode with two keysyms per keycode, given as one row.
        XChangeKeyboardMapping(display_, *next_spare, 2, both, 1);
        keys_[keysym] = { static_cast<unsigned>(*next_spare), false };
        ++next_spare;
    }
    for (const KeySym needed : { XK_Shift_L, XK_Control_L }) {
        if (!keys_.contains(static_cast<std::uint32_t>(needed))) {
            error = "the keyboard mapping has no Shift or Control key";
            return false;
        }
    }
    // XSync makes sure the server has applied the new mapping before this returns.
    XSync(display_, False);
    return true;
}

void XInput::press_and_release(unsigned keycode, bool press)
{
    XTestFakeKeyEvent(display_, keycode, press ? True : False, CurrentTime);
}

void XInput::type(std::uint32_t keysym, Modifiers modifiers)
{
    const auto found = keys_.find(keysym);
    if (found == keys_.end())
        throw std::runtime_error("no key types the keysym " + std::to_string(keysym));
    // Shift is pressed when the keysym sits at level 1 or when the caller asks for it.
    const bool shift
        = found->second.shifted || (static_cast<unsigned>(modifiers) & static_cast<unsigned>(Modifiers::shift));
    const bool control = (static_cast<unsigned>(modifiers) & static_cast<unsigned>(Modifiers::control)) != 0;
    // at throws std::out_of_range if prepare_keyboard has not recorded these keys.
    const unsigned shift_key = keys_.at(XK_Shift_L).keycode;
    const unsigned control_key = keys_.at(XK_Control_L).keycode;
    // Modifiers are pressed before the key and released after it, in reverse order, as a typist
    // holds them.
    if (control)
        press_and_release(control_key, true);
    if (shift)
        press_and_release(shift_key, true);
    press_and_release(found->second.keycode, true);
    press_and_release(found->second.keycode, false);
    if (shift)
        press_and_release(shift_key, false);
    if (control)
        press_and_release(control_key, false);
    XFlush(display_);
}

void XInput::click(ScreenPoint point)
{
    // The pointer is moved on the default screen first, so the button press lands at the given
    // point.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), point.x, point.y, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    XFlush(display_);
}

void XInput::sync()
{
    XSync(display_, False);
}

std::optional<TopLevelWindow> XInput::find_window(pid_t process, int width, int height) const
{
    const Window root = DefaultRootWindow(display_);
    const Atom pid_atom = XInternAtom(display_, "_NET_WM_PID", False);
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Only direct children of the root window are examined.
    if (!XQueryTree(display_, root, &root_return, &parent, &children, &count))
        return std::nullopt;
    std::optional<TopLevelWindow> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Reads one 32-bit item. Windows without a _NET_WM_PID property, or where the read fails,
        // are skipped.
        if (XGetWindowProperty(
                display_, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
                != Success
            || data == nullptr)
            continue;
        const bool ours
            = format == 32 && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == process;
        XFree(data);
        XWindowAttributes attributes {};
        // The window must be mapped and viewable and match the size exactly; the loop stops at the
        // first that does.
        if (!ours || !XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable
            || attributes.width != width || attributes.height != height)
            continue;
        int x = 0;
        int y = 0;
        Window child = 0;
        // Translating the window's (0, 0) into root coordinates gives its top-left corner on the
        // screen.
        XTranslateCoordinates(display_, children[i], root, 0, 0, &x, &y, &child);
        found = TopLevelWindow { children[i], { x, y } };
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

void XInput::give_focus(const TopLevelWindow& window)
{
    // If the window goes away, focus reverts to the root window under the pointer.
    XSetInputFocus(display_, window.id, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

} // namespace storm
