// The plan file (*.kplan, UTF-8 JSON; docs/plan-format.md): read into a plan, or refused in one line of
// Chinese that says where (a line and a column, or a block's CIDR) and why; written in its one canonical
// form, so that writing what was read gives the same bytes and a plan's diffs read well in git; saved
// atomically. Reads as the bytes arrive and writes in pieces, with no tree of the whole text, so that
// memory is the plan's. Files of other programs are import.h's; the command line and the window open the
// files and call these.
#pragma once

#include "plan/file_io.h"
#include "plan/plan.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kestrin::plan {

// A plan, or why the text is not one.
using ReadResult = std::variant<Plan, std::string>;

[[nodiscard]] ReadResult read_plan(const ReadBytes& read);
[[nodiscard]] ReadResult read_plan_text(std::string_view text);
[[nodiscard]] ReadResult read_plan_file(const std::filesystem::path& path);

// The canonical text, handed to `write` in pieces of about file_piece bytes: every leaf and every labelled
// parent, one block a line, in address order with parents before their children; roots IPv4 first, then
// IPv6, each in address order; keys always in the same order. False when `write` refused a piece.
bool write_plan(const Plan& plan, const WriteBytes& write);
[[nodiscard]] std::string plan_text(const Plan& plan);

// Writes the plan's text to the file atomically (file_io.h): nothing when saved, else why not.
[[nodiscard]] std::optional<std::string> save_plan(const Plan& plan, const std::filesystem::path& path);

} // namespace kestrin::plan
