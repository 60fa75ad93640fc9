// What the planner's dialogs read before they make an edit: a prefix length ("24" or "/24") for 划分为… and
// 查找空闲块, what a division to a length will make, and for 按主机数分配… the needs, one a line (a name, then
// a host count or a length), with the blocks they would take, shown before the edit is applied. Each bad
// input is an ordinary result with its reason in one line of Chinese. Applies nothing: app/ sends the edit.
#pragma once

#include "cidr/block.h"
#include "plan/edit.h"
#include "plan/plan.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrin::planner {

// A prefix length from `shortest` to `longest`, written with or without its slash.
[[nodiscard]] std::variant<int, std::string> read_length(std::string_view text, int shortest, int longest);

// What dividing the block to `length` makes, "256 个 /24", or why it cannot (a length not below the block's,
// more than plan::max_divide_levels levels at once, or smaller than the rule allows).
struct DivideToOutcome {
    bool possible { false };
    std::string text; // the count, or the reason
};
[[nodiscard]] DivideToOutcome divide_to_outcome(const plan::Plan& plan, cidr::AnyBlock block, int length);

// One need a line: a name, blanks, then a count of hosts ("120") or a length ("/26"); a comma or a tab may
// stand for the blanks. Blank lines are skipped. A bad line is named by its number.
[[nodiscard]] std::variant<std::vector<plan::Need>, std::string> read_needs(std::string_view text);

struct PlacedBlock {
    cidr::AnyBlock block;
    std::string name; // empty for the free blocks left over

    friend bool operator==(const PlacedBlock&, const PlacedBlock&) = default;
};

// The leaves an allocation of the needs into the free leaf would leave, in address order, placed by the plan
// layer's own rule on a copy of that leaf alone; or the reason it would be refused.
[[nodiscard]] std::variant<std::vector<PlacedBlock>, std::string> allocation_preview(
    const plan::Plan& plan, cidr::AnyBlock leaf, const std::vector<plan::Need>& needs);

// The preview as lines: "10.0.0.0/25  web" for each placed block, "10.0.0.192/26  （空闲）" for the rest.
[[nodiscard]] std::string preview_text(const std::vector<PlacedBlock>& placed);

} // namespace kestrin::planner
