// Moves text between the model, which holds UTF-8 and counts positions in characters, and Qt, which holds
// UTF-16 and counts positions in code units. Only app/ meets QString; these are the only crossings.
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrin {

[[nodiscard]] inline QString to_qstring(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

[[nodiscard]] inline std::string to_utf8(const QString& text)
{
    return text.toStdString();
}

// The code unit where character `characters` (counted from 0) starts, or the text's length past the end.
[[nodiscard]] int utf16_position(const QString& text, std::size_t characters);

// The number of characters before code unit `position`; a position inside a surrogate pair counts the
// pair as one character before it.
[[nodiscard]] std::size_t character_position(const QString& text, int position);

} // namespace kestrin
