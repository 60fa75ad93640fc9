#include "fuzz/window_events.h"

#include "tools/drive_line.h"
#include "window/character_codes.h"
#include "window/layout.h"

#include <algorithm>
#include <array>

namespace kestrin::fuzz {

namespace {

    class ByteReader {
    public:
        explicit ByteReader(std::span<const std::uint8_t> bytes)
            : bytes_(bytes)
        {
        }

        [[nodiscard]] bool empty() const { return position_ >= bytes_.size(); }

        // 0 once the bytes have run out, so that a cut-off action still decodes.
        std::uint8_t byte() { return empty() ? 0 : bytes_[position_++]; }

        std::uint64_t little_endian(int count)
        {
            std::uint64_t value = 0;
            for (int i = 0; i < count; ++i)
                value |= static_cast<std::uint64_t>(byte()) << (8 * i);
            return value;
        }

        // The bytes from here up to the first one not in `alphabet`.
        std::string run_of(std::string_view alphabet)
        {
            const std::size_t start = position_;
            while (!empty() && alphabet.find(static_cast<char>(bytes_[position_])) != std::string_view::npos)
                ++position_;
            return { reinterpret_cast<const char*>(bytes_.data() + start), position_ - start };
        }

        std::string text(std::size_t length)
        {
            length = std::min(length, bytes_.size() - position_);
            std::string out(reinterpret_cast<const char*>(bytes_.data() + position_), length);
            position_ += length;
            return out;
        }

    private:
        std::span<const std::uint8_t> bytes_;
        std::size_t position_ { 0 };
    };

    // Key codes that the filters and the editing treat each in their own way.
    constexpr std::array<std::int32_t, 28> notable_key_codes {
        0,
        8,
        9,
        10,
        13,
        27,
        31,
        ' ',
        '+',
        '-',
        'e',
        'E',
        'x',
        'a',
        0x7F,
        0x80,
        0x85,
        0x9F,
        0xA0,
        0xFF10, // full-width 0
        0xFF11, // full-width 1
        0x0661, // Arabic-Indic 1
        0x4E00, // 一
        0x5230, // 到
        0xFEFF,
        0xFFFD,
        0x1F600,
        0x10FFFF,
    };

    const std::vector<ControlId>& text_boxes()
    {
        static const std::vector<ControlId> boxes = [] {
            std::vector<ControlId> out;
            for (const ControlLayout& layout : control_layouts) {
                if (layout.kind == ControlKind::text_box)
                    out.push_back(layout.id);
            }
            return out;
        }();
        return boxes;
    }

    // A code point the driver accepts: 0..0x10FFFF without the surrogates, which no key yields.
    std::int32_t code_point(std::uint64_t raw)
    {
        auto value = static_cast<std::int32_t>(raw % 0x110000);
        if (value >= 0xD800 && value <= 0xDFFF)
            value += 0x800;
        return value;
    }

    UserAction decode_one(std::uint8_t op, ByteReader& reader)
    {
        // Printable mnemonics make hand-written seeds readable: "192.168.1.77" types an address.
        switch (op) {
        case '.':
            return action::Key { '.' };
        case '<':
            return action::Key { backspace_code };
        case 'k':
            return action::Key { notable_key_codes[reader.byte() % notable_key_codes.size()] };
        case 'u':
            return action::Key { code_point(reader.little_endian(3)) };
        case 'a':
            return action::Key { reader.byte() % 128 };
        case 'p':
            return action::Paste { reader.text(reader.byte()) };
        case 'P':
            // What a whole-address paste is made of, blanks and line breaks at its ends included.
            return action::Paste { reader.run_of("0123456789./ \t\r\n") };
        case 'r': {
            const std::string chunk = reader.text(1 + reader.byte() % 4);
            // Up to 255 << 6 repeats, mostly short ones: every edit after a paste reads the whole text, so
            // runs of tens of kilobytes in every input would cut the executions a second tenfold.
            const std::size_t repeats = reader.byte();
            const std::size_t count = repeats << (reader.byte() % 7);
            std::string run;
            run.reserve(chunk.size() * count);
            for (std::size_t i = 0; i < count; ++i)
                run += chunk;
            return action::Paste { std::move(run) };
        }
        case 'f': {
            // '0'..'3' name the octet boxes; the rest follow in layout order.
            const auto index = static_cast<std::uint8_t>(reader.byte() - '0') % text_boxes().size();
            return action::Focus { text_boxes()[index] };
        }
        case 't':
            return action::Tab {};
        case 'T':
            return action::Backtab {};
        case 's':
            return action::Scroll { static_cast<std::int8_t>(reader.byte()) };
        case 'S':
            return action::Scroll { static_cast<long long>(reader.little_endian(8)) };
        case '^':
            return action::Up {};
        case 'v':
            return action::Down {};
        // Esc and Exit have only their own byte, not among the others below: every action after them is wasted.
        case 'E':
            return action::Escape {};
        case 'x':
            return action::Exit {};
        default:
            break;
        }
        if (op >= '0' && op <= '9')
            return action::Key { op };
        // Every other byte is an action too, so that no mutation is wasted.
        constexpr std::array<std::uint8_t, 16> ops { '.', '<', 'k', 'u', 'a', 'p', 'P', 'r', 'f', 't', 'T', 's', 'S',
            '^', 'v', '0' };
        const std::uint8_t mapped = ops[op % ops.size()];
        return mapped == '0' ? action::Key { '0' + reader.byte() % 10 } : decode_one(mapped, reader);
    }

    std::string escaped_line_breaks(std::string_view text)
    {
        std::string out;
        for (const char c : text) {
            if (c == '\n')
                out += "\\n";
            else if (c == '\r')
                out += "\\r";
            else
                out += c;
        }
        return out;
    }

}

std::vector<UserAction> decode_actions(std::span<const std::uint8_t> bytes)
{
    ByteReader reader(bytes);
    std::vector<UserAction> actions;
    while (!reader.empty())
        actions.push_back(decode_one(reader.byte(), reader));
    return actions;
}

bool edits_text(const UserAction& action)
{
    return std::visit(Overloaded {
                          [](const action::Key&) { return true; },
                          [](const action::Type&) { return true; },
                          [](const action::Paste&) { return true; },
                          [](const action::Focus&) { return false; },
                          [](const action::Tab&) { return false; },
                          [](const action::Backtab&) { return false; },
                          [](const action::Scroll&) { return false; },
                          [](const action::Up&) { return false; },
                          [](const action::Down&) { return false; },
                          [](const action::Escape&) { return false; },
                          [](const action::Exit&) { return false; },
                          [](const action::Dump&) { return false; },
                      },
        action);
}

std::string script_line(const UserAction& action)
{
    if (auto line = drive_line(action))
        return std::move(*line);
    if (const auto* pasted = std::get_if<action::Paste>(&action))
        return "# paste with a line break, no driver line: " + escaped_line_breaks(pasted->text);
    return "# an action that no driver line can say";
}

} // namespace kestrin::fuzz
