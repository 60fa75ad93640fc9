// Where every mode's answers go: rows of columns (text/table.h) and the results of an address
// (report/results_printers.h), in the one format the command line asked for, chosen here once. The text
// form is for people: a table under its heading, results as labelled lines with an empty line between two
// addresses. The JSON form is one object a line. Writes to the output buffer a row at a time, so that a
// mode streams whatever its size.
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
        : json_(format == Format::json)
        , out_(out)
    {
    }

    // The column titles above the rows; JSON has none. A table is a constexpr array of columns
    // (text/table.h), passed as a template argument.
    template<const auto& Columns> void heading()
    {
        if (json_)
            return;
        append_text_heading<Columns>(out_.buffer());
        out_.written();
    }

    template<const auto& Columns, typename Row> void row(const Row& row)
    {
        if (json_)
            append_json_row<Columns>(out_.buffer(), row);
        else
            append_text_row<Columns>(out_.buffer(), row);
        out_.written();
    }

    template<typename F> void results(const Results<F>& results);

    // The reader went away, or the output could not be written: the rest would be lost.
    [[nodiscard]] bool failed() const { return out_.failed(); }

private:
    bool json_;
    Output& out_;
    bool first_results_ { true };
};

} // namespace kestrin::cli
