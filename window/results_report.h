// The window's results as other tools read them: one labelled result a line, or one JSON object, with
// every address written compactly ("192.168.1.64", "192.168.1.64/26"). Reads the cells that the
// recalculation wrote and computes nothing of its own, so it always says what the window shows.
#pragma once

#include "window/window_model.h"

#include <string>
#include <string_view>

namespace kestrin {

// The results, one per line, each labelled with the window's own caption; UTF-8, ending in a line break.
[[nodiscard]] std::string results_text(const WindowModel& model);

// The same results as one JSON object with stable English keys, ending in a line break.
[[nodiscard]] std::string results_json(const WindowModel& model);

// A dotted address as the window shows it (" 192. 168. 1. 64") without its blanks ("192.168.1.64").
[[nodiscard]] std::string compact_address(std::string_view dotted);

} // namespace kestrin
