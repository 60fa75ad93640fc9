/*
 * Writes a plan's rows as CSV, JSON Lines or a text table into a Pieces buffer. The buffer hands
 * its text to the caller's writer each time it holds at least plan::file_piece bytes, and once
 * more at the end. export_format_of picks the format from a file name's extension, and each row's
 * columns follow its block's family.
 */
#include "planner/plan_export.h"

#include "plan/plan_rows.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace kestrin::planner {

namespace {

    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

    // Compares byte by byte after tolower, so ".CSV" matches ".csv"; a suffix longer than the text
    // never matches.
    bool ends_with_any_case(std::string_view text, std::string_view suffix)
    {
        return text.size() >= suffix.size()
            && std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                });
    }

    // Collects rows and hands them on a piece at a time.
    class Pieces {
    public:
        explicit Pieces(const plan::WriteBytes& write)
            : write_(write)
        {
            // Room for a full piece and a quarter more, since the last row appended may carry the
            // buffer past file_piece.
            out_.reserve(plan::file_piece + plan::file_piece / 4);
        }

        std::string& out() { return out_; }

        // After each row: hands the piece on once it is full.
        void row_done()
        {
            // Once a write has failed, no further pieces are handed on.
            if (ok_ && out_.size() >= plan::file_piece)
                flush();
        }

        bool finish()
        {
            // The remainder, shorter than a piece, goes out here; an empty buffer is not written.
            if (ok_ && !out_.empty())
                flush();
            return ok_;
        }

    private:
        void flush()
        {
            ok_ = write_(out_);
            out_.clear();
        }

        // A reference, so the writer must outlive this Pieces.
        const plan::WriteBytes& write_;
        std::string out_;
        bool ok_ { true };
    };

}

std::optional<ExportFormat> export_format_of(std::string_view file_name)
{
    if (ends_with_any_case(file_name, ".csv"))
        return ExportFormat::csv;
    if (ends_with_any_case(file_name, ".jsonl") || ends_with_any_case(file_name, ".json"))
        return ExportFormat::json_lines;
    if (ends_with_any_case(file_name, ".txt"))
        return ExportFormat::text;
    return std::nullopt;
}

std::string_view export_extension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::csv:
        return "csv";
    case ExportFormat::json_lines:
        return "jsonl";
    case ExportFormat::text:
        return "txt";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

bool write_export(const plan::Plan& plan, ExportFormat format, const plan::WriteBytes& write)
{
    using plan::written_columns;
    Pieces pieces(write);
    std::string& out = pieces.out();
    switch (format) {
    case ExportFormat::csv:
        // The CSV starts with the byte-order mark and a single heading laid out with the IPv4
        // columns, which rows of both families share.
        out += byte_order_mark;
        append_csv_heading<written_columns<cidr::Ipv4>>(out);
        plan::visit_written_rows(plan, [&](const auto& row) {
            using F = typename std::decay_t<decltype(row.visited.block)>::family;
            append_csv_row<written_columns<F>>(out, row);
            pieces.row_done();
        });
        break;
    case ExportFormat::json_lines:
        // JSON Lines gets no heading, since each row stands alone.
        plan::visit_written_rows(plan, [&](const auto& row) {
            using F = typename std::decay_t<decltype(row.visited.block)>::family;
            append_json_row<written_columns<F>>(out, row);
            pieces.row_done();
        });
        break;
    case ExportFormat::text: {
        // IPv6 columns are wider: each family's rows get a heading of their own widths.
        std::optional<int> version;
        plan::visit_written_rows(plan, [&](const auto& row) {
            using F = typename std::decay_t<decltype(row.visited.block)>::family;
            // An optional compared with an int: on the first row there is no version yet, so a
            // heading always starts there.
            if (version != F::version) {
                if (version)
                    out += '\n';
                version = F::version;
                append_text_heading<written_columns<F>>(out);
            }
            append_text_row<written_columns<F>>(out, row);
            pieces.row_done();
        });
        // A plan with no rows still gets the IPv4 heading, so the table is never empty.
        if (!version)
            append_text_heading<written_columns<cidr::Ipv4>>(out);
        break;
    }
    }
    return pieces.finish();
}

} // namespace kestrin::planner
