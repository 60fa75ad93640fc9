// Ctrl+F: the row of a block found by an address inside it (or a block it holds), or by its name. A name
// matches where it holds the text, ASCII letters in either case; a search starts after a row and comes
// round to the top, so that pressing Ctrl+F again finds the next one. Searching by name visits the plan's
// nodes once; searching by address walks one path. Moves no selection: app/ does.
#pragma once

#include "plan/plan.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace kestrin::planner {

// The row of the first match after `after_row`, or of the first match from the top; nothing where nothing
// matches.
[[nodiscard]] std::optional<std::size_t> find_row(const plan::Plan& plan, std::string_view text, std::size_t after_row);

// Whether a name holds the text, ASCII letters in either case.
[[nodiscard]] bool name_matches(std::string_view name, std::string_view text);

} // namespace kestrin::planner
