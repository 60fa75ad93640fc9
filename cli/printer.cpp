/*
 * Writes --print's results into the output's buffer in the printer's one layout, then calls
 * written() after each append.
 */
#include "cli/printer.h"

#include "report/results_printers.h"

namespace kestrin::cli {

void Printer::results_heading()
{
    if (layout_ != Layout::csv)
        return;
    append_results_csv_heading(out_.buffer());
    out_.written();
}

template<typename F> void Printer::results(const Results<F>& results)
{
    std::string& buffer = out_.buffer();
    switch (layout_) {
    case Layout::json:
        append_results_json(buffer, results);
        break;
    case Layout::csv:
        append_results_csv(buffer, results);
        break;
    case Layout::people:
        // For people, an empty line goes between two addresses' results, never before the first.
        if (!first_results_)
            buffer += '\n';
        append_results_text(buffer, results);
        break;
    }
    first_results_ = false;
    out_.written();
}

// Defined here, so only these two families are instantiated.
template void Printer::results(const Results4&);
template void Printer::results(const Results6&);

} // namespace kestrin::cli
