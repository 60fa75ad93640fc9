// The reasons the plan layer refuses a block, worded once for Plan::build and for the edits: one line of
// Chinese each, naming the block by its CIDR. Used inside plan/ only.
#pragma once

#include "cidr/block.h"
#include "cidr/block_text.h"
#include "plan/plan.h"
#include "plan/reservation.h"

#include <string>

namespace kestrin::plan::refusals {

template<cidr::Family F> [[nodiscard]] std::string host_bits(cidr::Block<F> block)
{
    return cidr::block_text(block) + " 的主机位不全为零";
}

template<cidr::Family F> [[nodiscard]] std::string outside(cidr::Block<F> block, const cidr::AnyBlock& root)
{
    return cidr::block_text(block) + " 不在网络 "
        + std::visit([](auto network) { return cidr::block_text(network); }, root) + " 之内";
}

template<cidr::Family F> [[nodiscard]] std::string repeated(cidr::Block<F> block)
{
    return cidr::block_text(block) + " 重复出现";
}

// "AWS 规则允许的最小块 /28". Only a cloud rule bounds a block below its family's smallest, so only their
// names, Latin ones, meet this.
template<cidr::Family F> [[nodiscard]] std::string rule_smallest(Reservation rule)
{
    return std::string { menu_name(rule) } + " 规则允许的最小块 /" + std::to_string(smallest_length<F>(rule));
}

template<cidr::Family F> [[nodiscard]] std::string smaller_than_rule(cidr::Block<F> block, Reservation rule)
{
    return cidr::block_text(block) + " 小于 " + rule_smallest<F>(rule);
}

template<cidr::Family F> [[nodiscard]] std::string overlapping(cidr::Block<F> block, cidr::Block<F> root)
{
    return "网络 " + cidr::block_text(block) + " 与网络 " + cidr::block_text(root) + " 重叠";
}

template<cidr::Family F> [[nodiscard]] std::string not_in_plan(cidr::Block<F> block)
{
    return "规划中没有 " + cidr::block_text(block);
}

[[nodiscard]] inline std::string too_many_leaves()
{
    return "规划最多只能有 " + std::to_string(max_leaves) + " 个块";
}

// A label's reason (which starts with 名称 or 备注) for one block.
template<cidr::Family F> [[nodiscard]] std::string of_block(cidr::Block<F> block, const std::string& reason)
{
    return cidr::block_text(block) + " 的" + reason;
}

} // namespace kestrin::plan::refusals
