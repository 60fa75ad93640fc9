// Real user input for an X server through its XTest extension, as a keyboard and a mouse would send it:
// keys by keysym, with Shift where the keyboard mapping puts the keysym, and left clicks at screen points.
// Finds a program's window on the screen. Knows nothing of the calculator; the clipboard is x_clipboard.h.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>

struct _XDisplay;

namespace storm {

struct ScreenPoint {
    int x { 0 };
    int y { 0 };
};

struct TopLevelWindow {
    unsigned long id { 0 };
    ScreenPoint origin; // its top-left corner on the screen
};

enum class Modifiers : unsigned {
    none = 0,
    shift = 1,
    control = 2,
};

class XInput {
public:
    // Connects to the server that DISPLAY names.
    XInput();
    ~XInput();

    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    [[nodiscard]] bool is_connected() const { return display_ != nullptr; }
    [[nodiscard]] _XDisplay* display() const { return display_; }

    // Reads the keyboard mapping, and gives each of `extra` keysyms that no key types a spare keycode of
    // its own. Call it before the program under test starts, so that the keymap it reads has them all.
    bool prepare_keyboard(std::span<const std::uint32_t> extra, std::string& error);

    // Presses and releases the key of a keysym, holding Shift where the mapping needs it and the modifiers
    // asked for. Throws std::runtime_error for a keysym that no key types.
    void type(std::uint32_t keysym, Modifiers modifiers = Modifiers::none);
    void click(ScreenPoint point);
    // Sends what is queued and waits until the server has handled it.
    void sync();

    // The process's mapped top-level window of that size.
    [[nodiscard]] std::optional<TopLevelWindow> find_window(pid_t process, int width, int height) const;
    // Gives the window the keyboard focus, as a window manager does with a new window.
    void give_focus(const TopLevelWindow& window);

private:
    struct Key {
        unsigned keycode { 0 };
        bool shifted { false };
    };

    void press_and_release(unsigned keycode, bool press);

    _XDisplay* display_ { nullptr };
    std::map<std::uint32_t, Key> keys_;
};

} // namespace storm
