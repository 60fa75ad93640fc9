// The window's results as the report holds them (report/results.h), read from the cells that the
// recalculation wrote, so that a copy always says what the window shows. Computes nothing itself; the
// report layer prints what this reads.
#pragma once

#include "report/results.h"
#include "window/window_model.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrin {

// What the window shows.
[[nodiscard]] Results4 results_of(const WindowModel& model);

// The address the window uses, results_of(model).block.address: the host-bit cells as the recalculation reads
// them, without blanks at their ends and completed with zeros to eight digits.
[[nodiscard]] std::uint32_t window_address(const WindowModel& model);

// The report's text and JSON forms of results_of(model) (report/results_printers.h).
[[nodiscard]] std::string results_text(const WindowModel& model);
[[nodiscard]] std::string results_json(const WindowModel& model);

// A dotted address as the window shows it (" 192. 168. 1. 64") without its blanks ("192.168.1.64").
[[nodiscard]] std::string compact_address(std::string_view dotted);

} // namespace kestrin
