/*
 * Looks the search text up first as an address, taking the row of the block that holds it, and
 * otherwise as part of a node's name, visiting each root's subtree in row order and stopping once
 * a match past the given row turns up.
 */
#include "planner/row_search.h"

#include "cidr/block_text.h"
#include "cidr/written_block.h"
#include "text/text_ops.h"

#include <algorithm>

namespace kestrin::planner {

namespace {

    // Folds only ASCII capitals; every other byte, each byte of a multi-byte letter included, is
    // compared as it is.
    char folded(char c)
    {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }

}

bool name_matches(std::string_view name, std::string_view text)
{
    // std::search finds an empty text at the start of every name, so an empty text would match
    // everything.
    if (text.empty())
        return false;
    const auto found = std::search(
        name.begin(), name.end(), text.begin(), text.end(), [](char a, char b) { return folded(a) == folded(b); });
    return found != name.end();
}

std::optional<std::size_t> find_row(const plan::Plan& plan, std::string_view text, std::size_t after_row)
{
    text = trim_ascii_white_space(text);
    if (text.empty())
        return std::nullopt;
    // Where the text reads as a block and the plan holds it, that block's row wins; otherwise the
    // search goes on by name.
    const auto read = cidr::read_any_block(text, cidr::PlainAddress::single_address);
    if (const auto* written = std::get_if<cidr::WrittenBlock>(&read)) {
        if (const auto node = plan.holding(written->block))
            return plan.rows_of(*node).first;
    }

    std::optional<std::size_t> first;
    std::optional<std::size_t> next;
    for (std::size_t place = 0; place < plan.root_count() && !next; ++place) {
        // Rows never decrease in the order of a visit, so the first match past the row is the next one.
        plan.visit(plan.root(place), [&](const auto& visited) {
            if (next || !name_matches(visited.labels.name, text))
                return;
            const std::size_t row = plan.rows_of(visited.node).first;
            if (!first)
                first = row;
            if (row > after_row)
                next = row;
        });
    }
    // With nothing past after_row the search comes round to the first match: matches at rows 3 and
    // 9 with after_row 9 give 3.
    return next ? next : first;
}

} // namespace kestrin::planner
