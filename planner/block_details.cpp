#include "planner/block_details.h"

#include "cidr/block_text.h"
#include "report/results.h"
#include "report/results_printers.h"

#include <variant>

namespace kestrin::planner {

std::string details_text(cidr::AnyBlock block)
{
    std::string out;
    if (const auto* v4 = std::get_if<cidr::Block4>(&block)) {
        // The report takes lengths from /1, as the window does; a plan's root may be the whole space.
        if (v4->length == 0) {
            out = "子网: ";
            out += cidr::block_text(*v4);
            out += "\n地址数: 4294967296\n";
            return out;
        }
        append_results_text(out, results_for(cidr::network_of(*v4)));
    } else {
        const auto v6 = std::get<cidr::Block6>(block);
        append_results_text(out, results_for(cidr::network_of(v6), {}));
        if (v6.length <= 64) {
            out += "/64 子网数: ";
            cidr::append_power_of_two(out, 64 - v6.length);
            out += '\n';
        }
    }
    return out;
}

} // namespace kestrin::planner
