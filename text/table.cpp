#include "text/table.h"

#include <algorithm>

namespace kestrin {

namespace {

    // RFC 4180: a field with a comma, a quote or a line break is quoted, its quotes doubled.
    void append_csv_field(std::string& out, std::string_view value)
    {
        if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
            out += value;
            return;
        }
        out += '"';
        for (const char c : value) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }

}

void Cell::text(std::string_view value)
{
    const bool non_ascii
        = std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    non_ascii_ = non_ascii_ || non_ascii;
    switch (layout_) {
    case Layout::json:
        append_json_string(out_, value);
        return;
    case Layout::csv:
        // A spreadsheet or a CSV reader takes UTF-8 only: invalid bytes become U+FFFD, as in JSON.
        if (non_ascii && !utf8::is_valid(value))
            append_csv_field(out_, utf8::sanitized(value));
        else
            append_csv_field(out_, value);
        return;
    case Layout::people:
        out_ += value;
        return;
    }
}

} // namespace kestrin
