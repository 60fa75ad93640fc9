#include "fuzz/window_events.h"

#include "window/text_editing.h"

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

        // 0 once the bytes have run out, so that a cut-off event still decodes.
        std::uint8_t byte() { return empty() ? 0 : bytes_[position_++]; }

        std::uint64_t little_endian(int count)
        {
            std::uint64_t value = 0;
            for (int i = 0; i < count; ++i)
                value |= static_cast<std::uint64_t>(byte()) << (8 * i);
            return value;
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

    Event key(std::int32_t code)
    {
        return { .kind = EventKind::key, .key_code = code };
    }

    // A code point the driver accepts: 0..0x10FFFF without the surrogates, which no key yields.
    std::int32_t code_point(std::uint64_t raw)
    {
        auto value = static_cast<std::int32_t>(raw % 0x110000);
        if (value >= 0xD800 && value <= 0xDFFF)
            value += 0x800;
        return value;
    }

    Event decode_one(std::uint8_t op, ByteReader& reader)
    {
        // Printable mnemonics make hand-written seeds readable: "192.168.1.77" types an address.
        switch (op) {
        case '.':
            return key('.');
        case '<':
            return key(8);
        case 'k':
            return key(notable_key_codes[reader.byte() % notable_key_codes.size()]);
        case 'u':
            return key(code_point(reader.little_endian(3)));
        case 'a':
            return key(reader.byte() % 128);
        case 'p':
            return { .kind = EventKind::paste, .text = reader.text(reader.byte()) };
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
            return { .kind = EventKind::paste, .text = std::move(run) };
        }
        case 'f': {
            // '0'..'3' name the octet boxes; the rest follow in layout order.
            const auto index = static_cast<std::uint8_t>(reader.byte() - '0') % text_boxes().size();
            return { .kind = EventKind::click_into, .box = text_boxes()[index] };
        }
        case 't':
            return { .kind = EventKind::tab };
        case 'T':
            return { .kind = EventKind::backtab };
        case 's':
            return { .kind = EventKind::scroll, .scroll_value = static_cast<std::int8_t>(reader.byte()) };
        case 'S':
            return { .kind = EventKind::scroll, .scroll_value = static_cast<long long>(reader.little_endian(8)) };
        case 'x':
            // Only its own byte, not among the others below: every action after it is wasted.
            return { .kind = EventKind::exit };
        default:
            break;
        }
        if (op >= '0' && op <= '9')
            return key(op);
        // Every other byte is an event too, so that no mutation is wasted.
        constexpr std::array<std::uint8_t, 13> ops { '.', '<', 'k', 'u', 'a', 'p', 'r', 'f', 't', 'T', 's', 'S', '0' };
        const std::uint8_t mapped = ops[op % ops.size()];
        return mapped == '0' ? key('0' + reader.byte() % 10) : decode_one(mapped, reader);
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

std::vector<Event> decode_events(std::span<const std::uint8_t> bytes)
{
    ByteReader reader(bytes);
    std::vector<Event> events;
    while (!reader.empty())
        events.push_back(decode_one(reader.byte(), reader));
    return events;
}

void apply(WindowModel& model, const Event& event)
{
    switch (event.kind) {
    case EventKind::key:
        press_key(model, event.key_code);
        break;
    case EventKind::paste:
        paste(model, event.text);
        break;
    case EventKind::click_into:
        click_into(model, event.box);
        break;
    case EventKind::tab:
        press_tab(model, TabDirection::forward);
        break;
    case EventKind::backtab:
        press_tab(model, TabDirection::backward);
        break;
    case EventKind::scroll:
        drag_scroll_bar(model, event.scroll_value);
        break;
    case EventKind::exit:
        model.click(ControlId::Command2);
        break;
    }
}

bool edits_text(const Event& event)
{
    return event.kind == EventKind::key || event.kind == EventKind::paste;
}

std::string drive_line(const Event& event)
{
    switch (event.kind) {
    case EventKind::key:
        return "key #" + std::to_string(event.key_code);
    case EventKind::paste:
        // The driver reads a line up to its line feed and drops one carriage return at its end.
        if (event.text.find('\n') != std::string::npos || (!event.text.empty() && event.text.back() == '\r'))
            return "# paste with a line break, no driver line: " + escaped_line_breaks(event.text);
        return "paste " + event.text;
    case EventKind::click_into:
        return "focus " + std::string(display_name(event.box));
    case EventKind::tab:
        return "tab";
    case EventKind::backtab:
        return "backtab";
    case EventKind::scroll:
        return "scroll " + std::to_string(event.scroll_value);
    case EventKind::exit:
        return "exit";
    }
    return {};
}

} // namespace kestrin::fuzz
