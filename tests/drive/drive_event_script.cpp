// Writes a long kestrin-drive script of every kind of event, the same on every run: keys of every kind,
// typed and pasted text (invalid UTF-8, NUL bytes and long runs included), clicks into every text box,
// Tab and Shift+Tab, scroll values far outside 1..32, comments, dumps, and an exit before a last line that
// must not be read.
#include "window/layout.h"

#include <cstdint>
#include <iostream>
#include <random>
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
            // Any bytes but the line feed that ends the line.
            std::string bytes;
            for (std::uint32_t i = below(40); i > 0; --i) {
                auto byte = static_cast<char>(below(256));
                bytes += byte == '\n' ? '\0' : byte;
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

    std::string key_line()
    {
        if (below(2) == 0)
            return "key " + std::string(pick(characters));
        constexpr std::uint32_t notable[] = { 0, 8, 9, 13, 27, 32, 46, 127, 133, 160, 0xFEFF, 0x10FFFF };
        std::uint32_t code = below(2) == 0 ? pick(notable) : below(0x110000);
        if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;
        return "key #" + std::to_string(code);
    }

    std::string scroll_line()
    {
        switch (below(4)) {
        case 0:
            return "scroll " + std::to_string(static_cast<int>(below(80)) - 40);
        case 1:
            return below(2) == 0 ? "scroll 99999999999999999999999" : "scroll -99999999999999999999999";
        default:
            return "scroll " + std::to_string(1 + below(32));
        }
    }

    std::string line(const std::vector<std::string_view>& boxes)
    {
        switch (below(20)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            return key_line();
        case 6:
        case 7:
            return "type " + typed_text();
        case 8:
        case 9:
        case 10:
            return "paste " + pasted_text();
        case 11:
        case 12:
        case 13:
            return "focus " + std::string(boxes[below(static_cast<std::uint32_t>(boxes.size()))]);
        case 14:
            return "tab";
        case 15:
            return "backtab";
        case 16:
        case 17:
            return scroll_line();
        case 18:
            return below(2) == 0 ? "" : "# a comment, not an event";
        default:
            return "dump";
        }
    }

private:
    std::mt19937 random_ { 20240517u };
};

}

int main()
{
    std::vector<std::string_view> boxes;
    for (const ControlLayout& layout : control_layouts) {
        if (layout.kind == ControlKind::text_box)
            boxes.push_back(display_name(layout.id));
    }
    EventScript script;
    for (int i = 0; i < 10000; ++i)
        std::cout << script.line(boxes) << '\n';
    std::cout << "dump\nexit\ndump\n";
}
