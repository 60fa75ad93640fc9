// The results for one address and mask length, computed from plain integers: what the window shows for them
// (the class, the mask, the counts, the subnet, broadcast and host range, the kind of mask) and the block
// that the rest follows from. The window reads its own results from its cells (window/window_results.h) and
// a test holds the two equal; results_printers.h writes them for people and for scripts.
#pragma once

#include "cidr/block.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrin {

struct Results {
    // As the window shows them; a count is nothing where the window shows none (a supernet).
    std::string address;
    std::optional<std::int64_t> mask_length;
    std::string class_text;
    std::string mask;
    std::optional<std::int64_t> subnet_bits;
    std::optional<std::int64_t> host_bits;
    std::optional<std::int64_t> max_subnets;
    std::optional<std::int64_t> max_hosts;
    std::string subnet;
    std::string broadcast;
    std::string first_host;
    std::string last_host;
    std::string mask_kind;
    // The address and the mask length as numbers: the wildcard, size, hexadecimal and integer forms, the
    // address type and the reverse names follow from these.
    cidr::Block block;

    friend bool operator==(const Results&, const Results&) = default;
};

// What the window shows for this address typed in with this mask length (1..32), computed without one.
[[nodiscard]] Results results_for(cidr::Block block);

} // namespace kestrin
