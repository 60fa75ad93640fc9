// The side panel's report of the selected block: what `kestrin --print` says of its network address with its
// length (type, reverse zone, wildcard, and for IPv6 the embedded IPv4 and the count of /64s), in the same
// labelled lines, from report/results_printers.h. The name and the note are the panel's own fields.
#pragma once

#include "cidr/block.h"

#include <string>

namespace kestrin::planner {

[[nodiscard]] std::string details_text(cidr::AnyBlock block);

} // namespace kestrin::planner
