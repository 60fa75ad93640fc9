// A block of either family written as text, for the tests of the plan file and its imports; a test that
// gives a text that does not read fails on the spot.
#pragma once

#include "cidr/written_block.h"

#include <string_view>
#include <variant>

namespace kestrin::testing {

inline cidr::AnyBlock block(std::string_view text)
{
    return std::get<cidr::WrittenBlock>(cidr::read_any_block(text, cidr::PlainAddress::single_address)).block;
}

} // namespace kestrin::testing
