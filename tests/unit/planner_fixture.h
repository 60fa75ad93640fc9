// Small plans for the planner's tests, built as a user builds them: roots, then edits, each of which must
// apply (a refusal throws, naming its reason, so a test never runs on a plan it did not mean to build).
#pragma once

#include "cidr/block_text.h"
#include "cidr/written_block.h"
#include "plan/edit.h"
#include "plan/plan.h"

#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace kestrin::planner::testing {

inline cidr::AnyBlock block(std::string_view text)
{
    return std::get<cidr::WrittenBlock>(cidr::read_any_block(text, cidr::PlainAddress::single_address)).block;
}

inline void apply_all(plan::Plan& plan, std::initializer_list<plan::Edit> edits)
{
    for (const plan::Edit& edit : edits) {
        const plan::Outcome outcome = plan::apply(plan, edit);
        if (const auto* refusal = std::get_if<plan::Refusal>(&outcome))
            throw std::runtime_error(refusal->reason);
    }
}

inline plan::Plan plan_of(std::initializer_list<plan::Edit> edits)
{
    plan::Plan plan;
    apply_all(plan, edits);
    return plan;
}

inline plan::NodeId node(const plan::Plan& plan, std::string_view text)
{
    const auto found = plan.find(block(text));
    if (!found)
        throw std::runtime_error("no such node");
    return *found;
}

} // namespace kestrin::planner::testing
