#include "text/table.h"

#include <algorithm>

namespace kestrin {

void Cell::text(std::string_view value)
{
    non_ascii_ = non_ascii_
        || std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (json_)
        append_json_string(out_, value);
    else
        out_ += value;
}

} // namespace kestrin
