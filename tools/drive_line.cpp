/*
 * Translates between kestrin-drive script lines and UserAction values in both directions.
 * read_drive_line drops a carriage return and, for most commands, the trailing blanks. It then
 * splits the command from its argument at the first blank and reads the argument with
 * parse_integer, key_code or control_named. drive_line visits an action and writes the line that
 * reading turns back into it, or nothing. is_code_point and fits_on_a_line serve both directions,
 * so writing refuses the same keys and texts that reading cannot produce.
 */
#include "tools/drive_line.h"

#include "text/utf8.h"
#include "window/character_codes.h"
#include "window/layout.h"

#include <charconv>
#include <limits>

namespace kestrin {

namespace {

    // A decimal integer with an optional sign; one that is too long to hold is held at the nearest end.
    std::optional<long long> parse_integer(std::string_view text)
    {
        // Only one sign is taken: "+-5" leaves "-5", which the digit check below refuses.
        bool negative = false;
        if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
            negative = text[0] == '-';
            text.remove_prefix(1);
        }
        // A sign with no digits fails, so "+" and "-" alone are not numbers.
        if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        unsigned long long magnitude = 0;
        // Only digits remain, so from_chars reads the whole text and can fail only by overflow.
        const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
        // Both overflow of unsigned long long and magnitudes above LLONG_MAX saturate.
        // "99999999999999999999" gives LLONG_MAX and "-9223372036854775808" gives LLONG_MIN
        // through this branch.
        if (result.ec == std::errc::result_out_of_range
            || magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            return negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
        // magnitude is at most LLONG_MAX here, so negating it cannot overflow.
        return negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    }

    // No key yields a surrogate.
    bool is_code_point(long long code)
    {
        // 0x10FFFF passes; 0x110000, negative codes and 0xD800..0xDFFF fail.
        return code >= 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    }

    // The key code of `key C` or `key #N`.
    std::optional<std::int32_t> key_code(std::string_view argument)
    {
        // A lone "#" has size 1 and falls through to the character path as code 35, so `key #`
        // names the hash key itself.
        if (argument.size() > 1 && argument[0] == '#') {
            const auto number = parse_integer(argument.substr(1));
            // Numbers that parse_integer clamped fail here with the rest: "#-1" and
            // "#99999999999999999999" are not keys.
            if (!number || !is_code_point(*number))
                return std::nullopt;
            return static_cast<std::int32_t>(*number);
        }
        // Exactly one valid character: "ab" fails, and so does a stray continuation byte.
        if (argument.empty() || !utf8::is_valid(argument) || utf8::character_count(argument) != 1)
            return std::nullopt;
        return static_cast<std::int32_t>(utf8::decode_single(argument));
    }

    // The reader takes a line up to its line feed and drops one carriage return at its end.
    bool fits_on_a_line(std::string_view text)
    {
        return text.find('\n') == std::string_view::npos && (text.empty() || text.back() != '\r');
    }

}

DriveLineReading read_drive_line(std::string_view line)
{
    // Only one carriage return goes, as from a CRLF line ending.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // Blanks a reader cannot see at the end of a line do not make it unreadable, except after a command whose
    // text is the rest of the line as written: a blank typed, pasted or pressed is part of the event.
    const std::string_view trimmed = line.substr(0, line.find_last_not_of(" \t") + 1);
    // A line of only blanks or starting with '#' gives neither action nor error. Leading blanks
    // are not skipped: " tab" yields an empty command and so an unknown event.
    if (trimmed.empty() || trimmed[0] == '#')
        return {};
    // The command comes from the trimmed text, but for type, paste and key the untrimmed line is
    // kept. So "key" followed by two blanks reads as the space key (32), while "key" with one
    // blank leaves an empty argument and fails as not a key.
    if (const std::string_view command = trimmed.substr(0, trimmed.find(' '));
        command != "type" && command != "paste" && command != "key")
        line = trimmed;

    // Only the first blank separates: "type a b" types "a b".
    const std::size_t blank = line.find(' ');
    const std::string_view command = line.substr(0, blank);
    const std::string_view argument = blank == std::string_view::npos ? std::string_view {} : line.substr(blank + 1);
    const bool has_argument = blank != std::string_view::npos;

    // A bare "key" has no argument and falls through to the unknown event.
    if (command == "key" && has_argument) {
        if (const auto code = key_code(argument))
            return { action::Key { *code }, {} };
        return { {}, "not a key: one character, or # and a code point" };
    }
    // A bare "type" types the empty text.
    if (command == "type") {
        if (!utf8::is_valid(argument))
            return { {}, "the text is not UTF-8" };
        return { action::Type { std::string(argument) }, {} };
    }
    // Paste takes any bytes, invalid UTF-8 included, matching drive_line, which writes a paste
    // without a UTF-8 check.
    if (command == "paste")
        return { action::Paste { std::string(argument) }, {} };
    if (command == "focus" && has_argument) {
        // Names are matched as display_name writes them, e.g. "sub_address(2)". A control that
        // exists but is no text box gets the same error as an unknown name.
        const auto box = control_named(argument);
        if (!box || kind_of(*box) != ControlKind::text_box)
            return { {}, "no text box of that name" };
        return { action::Focus { *box }, {} };
    }
    if (command == "scroll" && has_argument) {
        if (const auto value = parse_integer(argument))
            return { action::Scroll { *value }, {} };
        return { {}, "not a number" };
    }
    // These words take no argument: "tab x" is an unknown event, while "tab " was already trimmed
    // to "tab".
    if (!has_argument) {
        if (command == "tab")
            return { action::Tab {}, {} };
        if (command == "backtab")
            return { action::Backtab {}, {} };
        if (command == "up")
            return { action::Up {}, {} };
        if (command == "down")
            return { action::Down {}, {} };
        if (command == "escape")
            return { action::Escape {}, {} };
        if (command == "exit")
            return { action::Exit {}, {} };
        if (command == "dump")
            return { action::Dump {}, {} };
    }
    return { {}, "unknown event" };
}

std::optional<std::string> drive_line(const UserAction& action)
{
    using Line = std::optional<std::string>;
    return std::visit(Overloaded {
                          [](const action::Key& key) -> Line {
                              // A Key can hold any int32, such as -1 or 0x110000, and no line
                              // reads back as that.
                              if (!is_code_point(key.code))
                                  return std::nullopt;
                              // 10 gives "key #10" rather than a line feed that would end the
                              // line. 32 gives "key" and two blanks, and 35 gives "key #", both of
                              // which read back as the same code.
                              if (is_control_code(key.code))
                                  return "key #" + std::to_string(key.code);
                              return "key " + utf8::encode(static_cast<char32_t>(key.code));
                          },
                          [](const action::Type& type) -> Line {
                              // Reading refuses a typed text that is not UTF-8, so writing refuses
                              // it too.
                              if (!utf8::is_valid(type.text) || !fits_on_a_line(type.text))
                                  return std::nullopt;
                              return "type " + type.text;
                          },
                          [](const action::Paste& paste) -> Line {
                              if (!fits_on_a_line(paste.text))
                                  return std::nullopt;
                              return "paste " + paste.text;
                          },
                          [](const action::Focus& focus) -> Line {
                              // Reading refuses to focus anything but a text box, so such a Focus
                              // has no line.
                              if (kind_of(focus.box) != ControlKind::text_box)
                                  return std::nullopt;
                              // control_named matches this very name when the line is read back.
                              return "focus " + std::string(display_name(focus.box));
                          },
                          [](const action::Tab&) -> Line { return "tab"; },
                          [](const action::Backtab&) -> Line { return "backtab"; },
                          [](const action::Scroll& scroll) -> Line { return "scroll " + std::to_string(scroll.value); },
                          [](const action::Up&) -> Line { return "up"; },
                          [](const action::Down&) -> Line { return "down"; },
                          [](const action::Escape&) -> Line { return "escape"; },
                          [](const action::Exit&) -> Line { return "exit"; },
                          [](const action::Dump&) -> Line { return "dump"; },
                      },
        action);
}

} // namespace kestrin
