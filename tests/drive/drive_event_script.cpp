// Writes a long kestrin-drive script of every kind of action, the same on every run: keys of every kind,
// typed and pasted text (invalid UTF-8, NUL bytes and long runs included), clicks into every text box,
// Tab and Shift+Tab, scroll values far outside 1..32, Up and Down, dumps, and at the end Esc before an exit
// and a dump that must not be read. Most lines are actions as user_action.h writes them; the rest are
// comments, blank lines and other spellings that the driver reads too.
#include "address/utf8.h"
#include "window/user_action.h"

#include <cstdint>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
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
        switch (below(24)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            return written(key());
        case 6:
        case 7:
            return written(action::Type { typed_text() });
        case 8:
        case 9:
        case 10:
            return written(action::Paste { pasted_text() });
        case 11:
        case 12:
        case 13:
            return written(action::Focus { boxes[below(static_cast<std::uint32_t>(boxes.size()))] });
        case 14:
            return written(action::Tab {});
        case 15:
            return written(action::Backtab {});
        case 16:
        case 17:
            return written(scroll());
        case 18:
            return written(action::Up {});
        case 19:
            return written(action::Down {});
        case 20:
        case 21:
            return std::string(pick(other_spellings));
        default:
            return written(action::Dump {});
        }
    }

private:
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
