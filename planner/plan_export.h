// The planner's 导出: a plan's rows (plan/plan_rows.h, the rows of `kestrin --plan`) as CSV with a UTF-8
// byte-order mark, so that a spreadsheet program reads the Chinese text as UTF-8; as JSON Lines; or as the
// text table. Handed to a writer in pieces, so that a plan of a million rows never sits in memory as one
// text. Which file it goes to, and saving it atomically, are the caller's.
#pragma once

#include "plan/file_io.h"
#include "plan/plan.h"

#include <optional>
#include <string_view>

namespace kestrin::planner {

enum class ExportFormat {
    csv,
    json_lines,
    text,
};

// The format a file name's extension asks for (.csv, .jsonl or .json, .txt; any case); nothing for others.
[[nodiscard]] std::optional<ExportFormat> export_format_of(std::string_view file_name);

// The extension a file of the format gets: "csv", "jsonl", "txt".
[[nodiscard]] std::string_view export_extension(ExportFormat format);

// False when `write` refused a piece.
bool write_export(const plan::Plan& plan, ExportFormat format, const plan::WriteBytes& write);

} // namespace kestrin::planner
