// The user's actions on the window as one value type, the single list that the driver, the fuzzer, the test
// generators and the tests share, each applied to a model through text_editing.h; the driver's line for
// each is tools/drive_line.h's. Consumers visit an action with one handler a kind and no catch-all, so that a new
// kind fails to compile wherever it is not handled. Knows no toolkit: app/ turns Qt's events into model calls.
#pragma once

#include "window/window_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kestrin {

namespace action {

    // A key with this character code in the focused control: any code point but a surrogate.
    struct Key {
        std::int32_t code { 0 };
        friend bool operator==(const Key&, const Key&) = default;
    };
    // The keys of a UTF-8 text in turn.
    struct Type {
        std::string text;
        friend bool operator==(const Type&, const Type&) = default;
    };
    // Any bytes replace the focused box's selection, or fill the window when they are a whole address.
    struct Paste {
        std::string text;
        friend bool operator==(const Paste&, const Paste&) = default;
    };
    // A click into a text box.
    struct Focus {
        ControlId box { sub_address(0) };
        friend bool operator==(const Focus&, const Focus&) = default;
    };
    struct Tab {
        friend bool operator==(const Tab&, const Tab&) = default;
    };
    struct Backtab {
        friend bool operator==(const Backtab&, const Backtab&) = default;
    };
    // The scroll bar moved to a value of any size; applying it holds the value within 1..32.
    struct Scroll {
        long long value { 0 };
        friend bool operator==(const Scroll&, const Scroll&) = default;
    };
    struct Up {
        friend bool operator==(const Up&, const Up&) = default;
    };
    struct Down {
        friend bool operator==(const Down&, const Down&) = default;
    };
    struct Escape {
        friend bool operator==(const Escape&, const Escape&) = default;
    };
    // A click on the Exit button.
    struct Exit {
        friend bool operator==(const Exit&, const Exit&) = default;
    };
    // Asks for the window's state; changes nothing. The driver prints it.
    struct Dump {
        friend bool operator==(const Dump&, const Dump&) = default;
    };

} // namespace action

using UserAction = std::variant<action::Key, action::Type, action::Paste, action::Focus, action::Tab, action::Backtab,
    action::Scroll, action::Up, action::Down, action::Escape, action::Exit, action::Dump>;

// One lambda a kind for std::visit. Give no catch-all (`auto`) overload, or a new kind compiles unhandled.
template<typename... Handlers> struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template<typename... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

// The action done to the model as the user does it; a dump changes nothing. Not named apply: argument-dependent
// lookup would find std::apply through the variant, and prefer it for a model of a derived class.
void perform(WindowModel& model, const UserAction& action);

} // namespace kestrin
