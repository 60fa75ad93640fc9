// A block of either family as a user writes it on a command line or in a list: an IPv4 block in its three
// forms (address_forms.h), a prefix length or mask of 0 among them, or an IPv6 address (ipv6_text.h) with an
// optional zone ("%eth0") and an optional prefix length 0..128; or, for any other text, the first fault in
// it (block_fault.h). Which blocks a mode takes (a zone, host bits set) is the mode's rule, not this reader's.
#pragma once

#include "cidr/block.h"
#include "cidr/block_fault.h"
#include "cidr/block_text.h"

#include <string_view>

namespace kestrin::cidr {

struct WrittenBlock {
    AnyBlock block; // host bits as written
    std::string_view zone; // empty when none was written
    bool length_written { false }; // a prefix length or a mask was written
};

// The block in `text`, ASCII white space at its ends ignored. A text with a colon is read as IPv6, one that
// starts with a digit as IPv4, anything else is no address. A plain IPv6 address is /128, whatever `plain`
// says: IPv6 has no classes. Of IPv6, the address is judged first, then the zone, then the length.
[[nodiscard]] Reading<WrittenBlock> read_any_block(std::string_view text, PlainAddress plain);

} // namespace kestrin::cidr
