#include "cli/printer.h"

#include "report/results_printers.h"

namespace kestrin::cli {

template<typename F> void Printer::results(const Results<F>& results)
{
    std::string& buffer = out_.buffer();
    if (json_) {
        append_results_json(buffer, results);
    } else {
        if (!first_results_)
            buffer += '\n';
        append_results_text(buffer, results);
    }
    first_results_ = false;
    out_.written();
}

template void Printer::results(const Results4&);
template void Printer::results(const Results6&);

} // namespace kestrin::cli
