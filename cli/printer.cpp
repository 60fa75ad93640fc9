#include "cli/printer.h"

#include "report/results_printers.h"

#include <stdexcept>

namespace kestrin::cli {

namespace {

    // The report's CSV writer, append_results_csv_heading and append_results_csv (results_printers.h), found
    // where it is declared; a build without it refuses --print --csv (request.cpp).
    template<typename F, typename Out = std::string>
    concept ReportWritesCsv = requires(Out& out, const Results<F>& results)
    {
        append_results_csv_heading(out);
        append_results_csv(out, results);
    };

    constexpr bool report_writes_csv = ReportWritesCsv<cidr::Ipv4> && ReportWritesCsv<cidr::Ipv6>;

    [[noreturn]] void no_results_csv()
    {
        throw std::logic_error("--print --csv reached a build without the report's CSV writer");
    }

    template<typename Out> void append_results_heading(Out& out)
    {
        if constexpr (ReportWritesCsv<cidr::Ipv4, Out>)
            append_results_csv_heading(out);
        else
            no_results_csv();
    }

}

bool Printer::writes_results_as_csv()
{
    return report_writes_csv;
}

void Printer::results_heading()
{
    if (layout_ != Layout::csv)
        return;
    append_results_heading(out_.buffer());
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
        if constexpr (ReportWritesCsv<F>)
            append_results_csv(buffer, results);
        else
            no_results_csv();
        break;
    case Layout::people:
        if (!first_results_)
            buffer += '\n';
        append_results_text(buffer, results);
        break;
    }
    first_results_ = false;
    out_.written();
}

template void Printer::results(const Results4&);
template void Printer::results(const Results6&);

} // namespace kestrin::cli
