// What a user writes on a block: a name (one line), a note (free text with line breaks) and a colour, with
// their limits and the reason a text is refused. The edits and the file reader both check labels here, so
// that a plan can hold nothing the file could not.
#pragma once

#include "plan/colour.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin::plan {

// Characters are Unicode code points of valid UTF-8.
inline constexpr std::size_t name_limit = 200;
inline constexpr std::size_t note_limit = 4000;

struct Labels {
    std::string name; // empty: the block has no name
    std::string note;
    std::optional<Colour> colour;

    [[nodiscard]] bool named() const { return !name.empty(); }
    [[nodiscard]] bool empty() const { return name.empty() && note.empty() && !colour; }

    friend bool operator==(const Labels&, const Labels&) = default;
};

// Why a name cannot be kept (invalid UTF-8, a line break, over name_limit characters), in one line of
// Chinese; nothing for a good name. An empty name is good: it is no name.
[[nodiscard]] std::optional<std::string> name_refusal(std::string_view name);
// The same for a note: invalid UTF-8 or over note_limit characters. Line breaks are kept.
[[nodiscard]] std::optional<std::string> note_refusal(std::string_view note);
// A plan's title is held to a name's rules.
[[nodiscard]] std::optional<std::string> title_refusal(std::string_view title);

} // namespace kestrin::plan
