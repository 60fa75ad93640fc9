/*
 * Reads and checks what the user types into edit dialogs: a prefix length, the target length of a
 * divide, and a list of needs, each giving either a value or a message to show. allocation_preview
 * runs an allocation on a separate one-root plan built from the chosen free leaf, so the open plan
 * is never edited, and preview_text lists the leaves that result.
 */
#include "planner/edit_input.h"

#include "cidr/block_text.h"
#include "plan/reservation.h"
#include "planner/message_text.h"
#include "planner/plan_rows.h"
#include "text/text_ops.h"

#include <charconv>

namespace kestrin::planner {

namespace {

    // Accepts plain decimal digits only, with no plus sign or spaces; the whole text must be
    // consumed, so "24x" and "" fail, as does a value too large for 64 bits.
    std::optional<std::uint64_t> read_number(std::string_view text)
    {
        std::uint64_t value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
            return std::nullopt;
        return value;
    }

}

std::variant<int, std::string> read_length(std::string_view text, int shortest, int longest)
{
    // The leading slash is optional: " /24 " and "24" both read 24.
    std::string_view digits = trim_ascii_white_space(text);
    if (!digits.empty() && digits.front() == '/')
        digits.remove_prefix(1);
    const auto value = read_number(digits);
    // Compares in 64 bits before narrowing, so a huge value is refused rather than wrapped; with
    // bounds 8 and 30, "31" fails and the message quotes the trimmed input.
    if (!value || *value < static_cast<std::uint64_t>(shortest) || *value > static_cast<std::uint64_t>(longest)) {
        return joined({ "“", trim_ascii_white_space(text), "” 不是 /", std::to_string(shortest), " 到 /",
            std::to_string(longest), " 之间的前缀长度" });
    }
    return static_cast<int>(*value);
}

// Checks run in order: the length must be longer than the block's, no longer than the rule allows,
// and at most max_divide_levels deeper. A /24 taken to /26 passes and reports 1 << 2 = 4 blocks.
DivideToOutcome divide_to_outcome(const plan::Plan& plan, cidr::AnyBlock block, int length)
{
    const auto [from, smallest] = std::visit(
        [&plan](auto b) {
            using F = typename decltype(b)::family;
            return std::pair { b.length, plan::smallest_length<F>(plan.reservation()) };
        },
        block);
    if (length <= from)
        return { false, joined({ "/", std::to_string(length), " 不比 ", any_block_text(block), " 小" }) };
    if (length > smallest) {
        return { false,
            joined({ "/", std::to_string(length), " 小于", plan::menu_name(plan.reservation()), "规则允许的 /",
                std::to_string(smallest) }) };
    }
    if (length - from > plan::max_divide_levels) {
        return { false,
            joined({ "一次最多划分 ", std::to_string(plan::max_divide_levels), " 级（",
                std::to_string(std::uint64_t { 1 } << plan::max_divide_levels), " 块）" }) };
    }
    return { true,
        joined({ std::to_string(std::uint64_t { 1 } << (length - from)), " 个 /", std::to_string(length) }) };
}

std::variant<std::vector<plan::Need>, std::string> read_needs(std::string_view text)
{
    std::vector<plan::Need> needs;
    std::size_t line_number = 0;
    // A last line without a newline is still read, and blank lines still advance line_number, so
    // messages name lines as the user sees them.
    while (!text.empty()) {
        ++line_number;
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
        line = trim_ascii_white_space(line);
        if (line.empty())
            continue;
        const auto reason = [&](std::string_view why) {
            return joined({ "第 ", std::to_string(line_number), " 行：", why, "：", line });
        };
        // A full-width comma, as a Chinese keyboard types it, separates as a comma does.
        std::string separated;
        for (std::string_view rest = line; !rest.empty();) {
            // The full-width comma is several bytes, so it is matched as a string; all other bytes
            // are copied one at a time.
            const bool full_width_comma = rest.starts_with("，");
            separated += full_width_comma ? ',' : rest.front();
            rest.remove_prefix(full_width_comma ? std::string_view("，").size() : 1);
        }
        const std::string_view cleaned = separated;
        // The size is the field after the last space, tab or comma, so a name may hold spaces:
        // "web servers, 50" gives the name "web servers" and the size "50".
        const auto split = cleaned.find_last_of(" \t,");
        if (split == std::string_view::npos)
            return reason("要写名称和主机数（或 /前缀长度）");
        const std::string_view size = cleaned.substr(split + 1);
        std::string_view name = cleaned.substr(0, split);
        while (!name.empty() && name.back() == ',')
            name.remove_suffix(1);
        name = trim_ascii_white_space(name);
        if (name.empty())
            return reason("缺少名称");
        plan::Need need { std::string(name), plan::HostCount {} };
        // A leading slash means a prefix length of at most 128, whatever the family; otherwise the
        // field is a host count, and zero is refused.
        if (!size.empty() && size.front() == '/') {
            const auto length = read_number(size.substr(1));
            if (!length || *length > 128)
                return reason("前缀长度不对");
            need.size = plan::PrefixLength { static_cast<int>(*length) };
        } else {
            const auto hosts = read_number(size);
            if (!hosts || *hosts == 0)
                return reason("主机数不对");
            need.size = plan::HostCount { *hosts };
        }
        needs.push_back(std::move(need));
    }
    // Input with only blank lines gives a message instead of an empty list.
    if (needs.empty())
        return std::string("没有要分配的内容");
    return needs;
}

std::variant<std::vector<PlacedBlock>, std::string> allocation_preview(
    const plan::Plan& plan, cidr::AnyBlock leaf, const std::vector<plan::Need>& needs)
{
    const std::optional<plan::NodeId> node = plan.find(leaf);
    // Only a free leaf can be allocated into; a named leaf or a parent is refused.
    if (!node || !plan.is_leaf(*node) || !plan.is_free(*node))
        return any_block_text(leaf) + " 不是空闲块：只能分配到没有名称的叶子块";

    // The scratch plan has the open plan's reservation and the leaf as its only root, so the
    // allocation's outcome or its refusal reason matches what the real edit would give.
    plan::PlanOutline outline;
    outline.reservation = plan.reservation();
    outline.roots.push_back(plan::RootOutline { leaf, {} });
    auto built = plan::Plan::build(std::move(outline));
    if (auto* reason = std::get_if<std::string>(&built))
        return std::move(*reason);
    plan::Plan& alone = std::get<plan::Plan>(built);
    const plan::Outcome outcome = plan::apply(alone, plan::Allocate { leaf, needs });
    if (const auto* refusal = std::get_if<plan::Refusal>(&outcome))
        return refusal->reason;

    std::vector<PlacedBlock> placed;
    // Collects every leaf with its name; a leaf the allocation left unnamed has an empty name,
    // which preview_text shows as free.
    alone.visit(alone.root(0), [&alone, &placed](const auto& visited) {
        if (alone.is_leaf(visited.node))
            placed.push_back(PlacedBlock { visited.block, visited.labels.name });
    });
    return placed;
}

std::string preview_text(const std::vector<PlacedBlock>& placed)
{
    std::string out;
    for (const PlacedBlock& block : placed) {
        out += any_block_text(block.block);
        out += "  ";
        out += block.name.empty() ? "（空闲）" : block.name;
        out += '\n';
    }
    return out;
}

} // namespace kestrin::planner
