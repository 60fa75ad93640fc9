// Plans from other files, recognised by their content: a plan file (plan_file.h's reader), the JSON that the
// web's visual subnet calculator exports (config_version "2": nested subnets keyed by CIDR, `_note` as a
// block's name, `_color` as its colour, operating_mode as the rule), and a list of blocks, one a line with
// an optional name after a blank, or CSV with a `cidr` column and optional `name`, `colour` and `note`
// columns. A list's roots are the aggregate of its blocks unless the caller names them. Refusals are one
// line of Chinese, with a line (and a column, for JSON) or a block's CIDR. docs/plan-format.md describes
// each form; the command line's --import calls this and writes the plan with plan_file.h.
#pragma once

#include "cidr/block.h"
#include "plan/plan_file.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace kestrin::plan {

struct ImportOptions {
    // A block list's roots; none: the aggregate of its blocks. Only a list may be given roots.
    std::vector<cidr::AnyBlock> roots;
};

[[nodiscard]] ReadResult import_plan(const ReadBytes& read, const ImportOptions& options);
[[nodiscard]] ReadResult import_plan_text(std::string_view text, const ImportOptions& options);
[[nodiscard]] ReadResult import_plan_file(const std::filesystem::path& path, const ImportOptions& options);

} // namespace kestrin::plan
