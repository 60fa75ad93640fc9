// Where every mode's answers go: rows of columns (text/table.h) and the results of an address
// (report/results_printers.h), in the one format the command line asked for, chosen here once. The text
// form is for people: a table under its heading, results as labelled lines with an empty line between two
// addresses. The JSON form is one object a line. CSV is one heading of the keys of every table the run may
// print, then a record a row. Writes to the output buffer a row at a time, so that a mode streams whatever
// its size.
#pragma once

#include "cli/request.h"
#include "cli/streams.h"
#include "report/results.h"
#include "text/table.h"

#include <array>

namespace kestrin::cli {

class Printer {
public:
    Printer(Format format, Output& out)
        : layout_(format == Format::json ? Layout::json
                : format == Format::csv  ? Layout::csv
                                         : Layout::people)
        , out_(out)
    {
    }

    // The run's CSV heading, once, before any row: `Keys` is csv_keys of every table the run may print
    // (text/table.h). The other formats have none.
    template<const auto& Keys> void keys()
    {
        if (layout_ != Layout::csv)
            return;
        append_csv_keys<Keys>(out_.buffer());
        out_.written();
    }

    // The column titles above a table's rows, for people. A table is a constexpr array of columns
    // (text/table.h), passed as a template argument.
    template<const auto& Columns> void heading()
    {
        if (layout_ != Layout::people)
            return;
        append_text_heading<Columns>(out_.buffer());
        out_.written();
    }

    // A row of the table; in CSV, under the run's heading `Keys`, which is the table's own where the run
    // prints no other. Everything it calls is inlined into it: left to itself, the compiler stops inlining
    // the string appends of the text and JSON rows once the CSV writer sits beside them, and a --split row
    // costs a fifth more (bench/cli holds --split at sipcalc's rate and better).
    template<const auto& Columns, const auto& Keys = csv_keys<Columns>, typename Row>
    [[gnu::flatten]] void row(const Row& row)
    {
        switch (layout_) {
        case Layout::people:
            append_text_row<Columns>(out_.buffer(), row);
            break;
        case Layout::json:
            append_json_row<Columns>(out_.buffer(), row);
            break;
        case Layout::csv:
            append_csv_record<Keys, Columns>(out_.buffer(), row);
            break;
        }
        out_.written();
    }

    // The CSV heading of --print's results, once, before the first.
    void results_heading();
    template<typename F> void results(const Results<F>& results);

    // The reader went away, or the output could not be written: the rest would be lost.
    [[nodiscard]] bool failed() const { return out_.failed(); }

private:
    Layout layout_;
    Output& out_;
    bool first_results_ { true };
};

} // namespace kestrin::cli
