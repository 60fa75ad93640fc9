// Writes a long kestrin-drive script of every kind of action, the same on every run: keys of every kind,
// typed and pasted text (invalid UTF-8, NUL bytes and long runs included), clicks into every text box,
// Tab and Shift+Tab, scroll values far outside 1..32, Up and Down, dumps, and at the end Esc before an exit
// and a dump that must not be read. Most lines are actions as user_action.h writes them; the rest are
// comments, blank lines and other spellings that the driver reads too.
#include "text/utf8.h"
#include "tools/drive_line.h"

#include <cstdint>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

using namespace kestrin;

namespace {

constexpr std::string_view characters[] = { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", ".", "a", "e", "x",
    " ", "+", "-", "\t", "到", "１", "é", "\xF0\x9F\x99\x82", "\x7F" };

constexpr std::string_view odd_numbers[] = { "255", "256", "-1", "-32768.5", "-32769", "1e400", "-1e400", "nan", "inf",
    "0x1F", " 12 ", "12abc", "１２", "子网掩码", "", "007", "126.6", "255.5", "\xF0\x9F\x99\x82" };

constexpr std::string_view run_pieces[] = { "9", "0", "子", "\xFF", "1a" };

// Lines that user_action.h never writes but reads: blanks after a name or a number, a sign, a number too
// long to hold, a key by number where a character would do, a control character as itself, a comment.
constexpr std::string_view other_spellings[] = { "", " \t", "# a comment, not an event", "tab \t", "backtab ", "up  ",
    "down\t", "focus txt_hosts ", "focus sub_address(3)\t", "scroll 20 ", "scroll +7", "scroll 99999999999999999999999",
    "scroll -99999999999999999999999", "key #55", "key #+46", "key \t", "key \x7F", "key \xC2\x85", "key #8\r" };

std::string written(const UserAction& action)
{
    const auto line = drive_line(action);
    if (!line)
        throw std::logic_error("the generator made an action that no driver line can say");
    return *line;
}

class EventScript {
public:
    // Raw mt19937 output is fixed by the standard, unlike the distributions, so the script is too.
    std::uint32_t below(std::uint32_t bound) { return random_() % bound; }

    template<typename T, std::size_t N> const T& pick(const T (&items)[N]) { return items[below(N)]; }

    std::string typed_text()
    {
        std::string text;
        for (std::uint32_t i = 1 + below(12); i > 0; --i)
            text += pick(characters);
        return text;
    }

    std::string pasted_text()
    {
        switch (below(3)) {
        case 0:
            return std::string(pick(odd_numbers));
        case 1: {
            // Any bytes but the line feed that ends the line, and no carriage return before it.
            std::string bytes;
            for (std::uint32_t i = below(40); i > 0; --i) {
                auto byte = static_cast<char>(below(256));
                bytes += byte == '\n' || (byte == '\r' && i == 1) ? '\0' : byte;
            }
            return bytes;
        }
        default: {
            const std::string_view piece = pick(run_pieces);
            std::string run;
            for (std::uint32_t i = below(20'000); i > 0; --i)
                run += piece;
            return run;
        }
        }
    }

    action::Key key()
    {
        if (below(2) == 0)
            return { static_cast<std::int32_t>(utf8::decode_single(pick(characters))) };
        constexpr std::int32_t notable[] = { 0, 8, 9, 13, 27, 32, 46, 127, 133, 160, 0xFEFF, 0x10FFFF };
        auto code = below(2) == 0 ? pick(notable) : static_cast<std::int32_t>(below(0x110000));
        if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;
        return { code };
    }

    action::Scroll scroll()
    {
        if (below(2) == 0)
            return { static_cast<long long>(below(80)) - 40 };
        return { 1 + below(32) };
    }

    std::string line(const std::vector<ControlId>& boxes)
    {
        if (below(12) == 0)
            return std::string(pick(other_spellings));
        std::uint32_t draw = below(total_weight);
        std::size_t kind = 0;
        while (draw >= kind_weights[kind])
            draw -= kind_weights[kind++];
        return written(made(kind, boxes));
    }

private:
    // How often each kind comes, in UserAction's order. Esc and Exit end the program, so they come only at
    // the end of the script.
    static constexpr std::uint32_t kind_weights[] = { /* key */ 6, /* type */ 2, /* paste */ 3, /* focus */ 3,
        /* tab */ 1, /* backtab */ 1, /* scroll */ 2, /* up */ 1, /* down */ 1, /* escape */ 0, /* exit */ 0,
        /* dump */ 2 };
    static_assert(std::size(kind_weights) == std::variant_size_v<UserAction>, "give the new kind a weight");
    static constexpr std::uint32_t total_weight = [] {
        std::uint32_t sum = 0;
        for (const std::uint32_t weight : kind_weights)
            sum += weight;
        return sum;
    }();

    // The action of the kind with this index, one maker a kind and no catch-all: a kind added to UserAction
    // does not compile here until the script can make it.
    UserAction made(std::size_t kind, const std::vector<ControlId>& boxes)
    {
        const auto make = Overloaded {
            [&](std::type_identity<action::Key>) -> UserAction { return key(); },
            [&](std::type_identity<action::Type>) -> UserAction { return action::Type { typed_text() }; },
            [&](std::type_identity<action::Paste>) -> UserAction { return action::Paste { pasted_text() }; },
            [&](std::type_identity<action::Focus>) -> UserAction {
                return action::Focus { boxes[below(static_cast<std::uint32_t>(boxes.size()))] };
            },
            [](std::type_identity<action::Tab>) -> UserAction { return action::Tab {}; },
            [](std::type_identity<action::Backtab>) -> UserAction { return action::Backtab {}; },
            [&](std::type_identity<action::Scroll>) -> UserAction { return scroll(); },
            [](std::type_identity<action::Up>) -> UserAction { return action::Up {}; },
            [](std::type_identity<action::Down>) -> UserAction { return action::Down {}; },
            [](std::type_identity<action::Escape>) -> UserAction { return action::Escape {}; },
            [](std::type_identity<action::Exit>) -> UserAction { return action::Exit {}; },
            [](std::type_identity<action::Dump>) -> UserAction { return action::Dump {}; },
        };
        return [&]<std::size_t... Kind>(std::index_sequence<Kind...>)
        {
            UserAction action;
            ((kind == Kind ? void(action = make(std::type_identity<std::variant_alternative_t<Kind, UserAction>> {}))
                           : void()),
                ...);
            return action;
        }
        (std::make_index_sequence<std::variant_size_v<UserAction>> {});
    }

    std::mt19937 random_ { 20240517u };
};

}

int main()
{
    std::vector<ControlId> boxes;
    for (const ControlLayout& layout : control_layouts) {
        if (layout.kind == ControlKind::text_box)
            boxes.push_back(layout.id);
    }
    EventScript script;
    for (int i = 0; i < 10000; ++i)
        std::cout << script.line(boxes) << '\n';
    for (const UserAction& ending : { UserAction { action::Dump {} }, UserAction { action::Escape {} },
             UserAction { action::Exit {} }, UserAction { action::Dump {} } })
        std::cout << written(ending) << '\n';
}
