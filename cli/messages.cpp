#include "cli/messages.h"

#include "text/utf8.h"

namespace kestrin::cli {

std::string message(std::string_view reason, std::string_view text)
{
    constexpr std::string_view hex_digits = "0123456789ABCDEF";
    std::string line = "kestrin: ";
    line.append(reason).append(" \"");
    const std::string_view quoted = utf8::first_characters(text, quoted_characters);
    for (const char c : utf8::sanitized(quoted)) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\n':
            line += "\\n";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\r':
            line += "\\r";
            break;
        case '"':
        case '\\':
            line.append({ '\\', c });
            break;
        default:
            if (byte < 0x20 || byte == 0x7F)
                line.append("\\x").append({ hex_digits[byte >> 4], hex_digits[byte & 0xF] });
            else
                line += c;
        }
    }
    if (quoted.size() < text.size())
        line += "…";
    line += '"';
    return line;
}

} // namespace kestrin::cli
