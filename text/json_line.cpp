/*
 * Turns text into JSON strings and writes JsonLine's numbers and nulls. append_json_string takes a
 * fast path when every byte is printable ASCII and needs no escape. Otherwise text holding invalid
 * UTF-8 is first replaced with a sanitized copy, and then quotes, backslashes and control bytes
 * are escaped while runs of other bytes are copied whole.
 */
#include "text/json_line.h"

#include "text/utf8.h"

#include <algorithm>
#include <charconv>

namespace kestrin {

namespace {

    void append_control_escape(std::string& out, unsigned char byte)
    {
        constexpr std::string_view digits = "0123456789abcdef";
        switch (byte) {
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            out += "\\u00";
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
        }
    }

    template<typename Integer> void append_integer(std::string& out, Integer value)
    {
        // Twenty-four chars hold any 64-bit integer, which has at most 20 digits and a sign, so
        // to_chars always fits here.
        char text[24];
        const auto result = std::to_chars(text, text + sizeof text, value);
        out.append(text, result.ptr);
    }

}

void append_json_string(std::string& out, std::string_view text)
{
    // Most strings are an address or a name of the program's: nothing to escape, nothing beyond ASCII.
    const auto plain = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
    };
    if (std::all_of(text.begin(), text.end(), plain)) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    // Only text with a byte at or above 0x80 can be invalid UTF-8, so pure ASCII skips validation.
    bool ascii = true;
    for (const char c : text)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii && !utf8::is_valid(text)) {
        // Reads the sanitized copy again from the top, so its escapes follow the same path as any
        // other valid text.
        append_json_string(out, utf8::sanitized(text));
        return;
    }
    out += '"';
    std::size_t plain_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Bytes at or above 0x80 pass through unchanged, since the text is valid UTF-8 by this
        // point; only control bytes, quotes and backslashes end a plain run.
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        out.append(text.substr(plain_start, i - plain_start));
        if (byte < 0x20)
            append_control_escape(out, byte);
        else
            out.append({ '\\', static_cast<char>(byte) });
        // The next plain run starts after the byte just escaped; the last run is appended once the
        // loop ends.
        plain_start = i + 1;
    }
    out.append(text.substr(plain_start));
    out += '"';
}

JsonLine& JsonLine::number(const JsonKey& key, std::uint64_t value)
{
    append_key(key);
    append_integer(out_, value);
    return *this;
}

JsonLine& JsonLine::number(const JsonKey& key, const std::optional<std::int64_t>& value)
{
    append_key(key);
    // An empty optional writes null rather than a number.
    if (value)
        append_integer(out_, *value);
    else
        out_.append("null", 4);
    return *this;
}

JsonLine& JsonLine::string_or_null(const JsonKey& key, std::string_view value)
{
    // An empty string writes null instead of "".
    if (value.empty()) {
        append_key(key);
        out_.append("null", 4);
        return *this;
    }
    return string(key, value);
}

} // namespace kestrin
