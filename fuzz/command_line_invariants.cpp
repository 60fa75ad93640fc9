#include "fuzz/command_line_invariants.h"

#include "tests/support/reference_arithmetic.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <vector>

namespace kestrin::fuzz {

namespace {

    namespace reference = kestrin::reference;
    using Json = nlohmann::json;

    using reference::Interval;
    using reference::merged;

    struct Cidr {
        std::uint32_t address;
        int length;
    };

    // "a.b.c.d" with plain decimal octets, as the program writes them, read without its readers.
    std::optional<std::uint32_t> address_of(const Json& value)
    {
        if (!value.is_string())
            return std::nullopt;
        const std::string text = value;
        std::uint32_t address = 0;
        std::size_t position = 0;
        for (int octet = 0; octet < 4; ++octet) {
            if (octet > 0 && (position >= text.size() || text[position++] != '.'))
                return std::nullopt;
            std::uint32_t number = 0;
            const std::size_t start = position;
            while (position < text.size() && text[position] >= '0' && text[position] <= '9' && position - start < 3)
                number = number * 10 + static_cast<std::uint32_t>(text[position++] - '0');
            if (position == start || number > 255)
                return std::nullopt;
            address = address << 8 | number;
        }
        return position == text.size() ? std::optional(address) : std::nullopt;
    }

    std::optional<Cidr> cidr_of(const Json& value)
    {
        if (!value.is_string())
            return std::nullopt;
        const std::string text = value;
        const std::size_t slash = text.find('/');
        if (slash == std::string::npos)
            return std::nullopt;
        const auto address = address_of(Json(text.substr(0, slash)));
        const std::string length = text.substr(slash + 1);
        if (!address || length.empty() || length.size() > 2
            || !std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        const int bits = std::stoi(length);
        if (bits > 32)
            return std::nullopt;
        return Cidr { *address, bits };
    }

    Interval interval_of(const Cidr& cidr)
    {
        return { reference::subnet_of(cidr.address, cidr.length),
            cidr.length == 0 ? 0xFFFFFFFFu : reference::broadcast_of(cidr.address, cidr.length) };
    }

    // Blocks in order, disjoint, aligned and without two siblings that would merge: the fewest that cover
    // what they cover. Nothing when they are; the fault otherwise.
    std::optional<std::string> canonical_fault(const std::vector<Cidr>& blocks)
    {
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const Cidr& block = blocks[i];
            if (reference::subnet_of(block.address, block.length) != block.address)
                return "a block with host bits set";
            if (i == 0)
                continue;
            const Cidr& before = blocks[i - 1];
            if (interval_of(before).last >= block.address)
                return "blocks out of order or overlapping";
            if (before.length == block.length && block.length > 0
                && reference::subnet_of(before.address, block.length - 1)
                    == reference::subnet_of(block.address, block.length - 1))
                return "two blocks that merge into one";
        }
        return std::nullopt;
    }

    // The complete lines of the output; a last line cut short by the reader going away is dropped.
    std::vector<std::string_view> complete_lines(std::string_view out)
    {
        std::vector<std::string_view> lines;
        for (std::size_t end; (end = out.find('\n')) != std::string_view::npos; out.remove_prefix(end + 1))
            lines.push_back(out.substr(0, end));
        return lines;
    }

    std::size_t count_of(std::string_view text, std::string_view part)
    {
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }

    std::optional<std::string> print_fault(const Json& line)
    {
        const auto address = address_of(line["address"]);
        if (!address || !line["mask_length"].is_number_integer())
            return "a --print line without its address or mask length";
        const int length = line["mask_length"];
        if (length < 1 || length > 32)
            return "a --print mask length out of range";
        const reference::HostRange hosts = reference::host_range(*address, length);
        const bool agrees = address_of(line["mask"]) == reference::mask_of(length)
            && address_of(line["subnet"]) == reference::subnet_of(*address, length)
            && address_of(line["broadcast"]) == reference::broadcast_of(*address, length)
            && address_of(line["first_host"]) == hosts.first && address_of(line["last_host"]) == hosts.last
            && address_of(line["wildcard"]) == ~reference::mask_of(length)
            && line["addresses"] == std::uint64_t { 1 } << (32 - length) && line["address_int"] == *address;
        return agrees ? std::nullopt : std::optional<std::string>("a --print result that 32-bit arithmetic denies");
    }

    // Split rows from the first: each the next subnet of the network, with its hosts and size.
    std::optional<std::string> split_fault(const cli::request::Split& c, const std::vector<Json>& rows, bool cut_short)
    {
        const std::uint64_t count = std::uint64_t { 1 } << (c.length - c.network.length);
        if (rows.size() > count || (!cut_short && rows.size() != count))
            return "a split with the wrong number of rows";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto subnet = cidr_of(rows[i]["subnet"]);
            const std::uint32_t expected = c.network.address + static_cast<std::uint32_t>(i << (32 - c.length));
            if (!subnet || subnet->address != expected || subnet->length != c.length)
                return "split rows that do not tile the network";
            const reference::HostRange hosts = reference::host_range(expected, c.length);
            if (address_of(rows[i]["first_host"]) != hosts.first || address_of(rows[i]["last_host"]) != hosts.last
                || address_of(rows[i]["broadcast"]) != reference::broadcast_of(expected, c.length)
                || rows[i]["addresses"] != std::uint64_t { 1 } << (32 - c.length))
                return "a split row that 32-bit arithmetic denies";
        }
        return std::nullopt;
    }

    std::optional<std::string> hosts_fault(const cli::request::Hosts& request, const std::vector<Json>& rows)
    {
        const Interval network = interval_of({ request.network.address, request.network.length });
        std::vector<Interval> used;
        std::vector<Cidr> free;
        std::vector<std::uint64_t> counts;
        for (const Json& row : rows) {
            if (row.contains("free")) {
                const auto block = cidr_of(row["free"]);
                if (!block)
                    return "a free block that is not one";
                free.push_back(*block);
                used.push_back(interval_of(*block));
                continue;
            }
            const auto subnet = cidr_of(row["subnet"]);
            if (!subnet || !row["hosts"].is_number_unsigned())
                return "a planned subnet without its subnet or count";
            const std::uint64_t hosts = row["hosts"];
            const int bits = 32 - subnet->length;
            const bool smallest = (std::uint64_t { 1 } << bits) - 2 >= hosts
                && (bits == 2 || (std::uint64_t { 1 } << (bits - 1)) - 2 < hosts);
            if (!smallest || row["usable"] != (std::uint64_t { 1 } << bits) - 2)
                return "a planned subnet that is not the smallest for its count";
            if (reference::subnet_of(subnet->address, subnet->length) != subnet->address)
                return "a planned subnet that is not aligned";
            counts.push_back(hosts);
            used.push_back(interval_of(*subnet));
        }
        std::vector<std::uint64_t> asked = request.counts;
        std::sort(asked.begin(), asked.end());
        std::sort(counts.begin(), counts.end());
        if (asked != counts)
            return "a plan that is not for the counts asked";
        std::sort(used.begin(), used.end(), [](Interval a, Interval b) { return a.first < b.first; });
        for (std::size_t i = 0; i < used.size(); ++i) {
            if (used[i].first < network.first || used[i].last > network.last)
                return "a plan outside its network";
            if (i > 0 && used[i].first <= used[i - 1].last)
                return "a plan whose blocks overlap";
        }
        if (merged(used) != std::vector<Interval> { network })
            return "a plan and its free rest that do not fill the network";
        return canonical_fault(free);
    }

    std::optional<std::string> blocks_fault(const std::vector<Json>& rows, const std::vector<Interval>& expected)
    {
        std::vector<Cidr> blocks;
        std::vector<Interval> covered;
        for (const Json& row : rows) {
            const auto block = cidr_of(row["cidr"]);
            if (!block)
                return "a row that is no CIDR block";
            blocks.push_back(*block);
            covered.push_back(interval_of(*block));
        }
        if (merged(covered) != merged(expected))
            return "blocks that cover more or less than they must";
        return canonical_fault(blocks);
    }

    // The blocks an --aggregate run was given: its arguments, and the lines of standard input that the
    // errors do not name.
    std::vector<Interval> aggregate_input(const CommandLineRun& run, const cli::request::Aggregate& request)
    {
        std::vector<Interval> intervals;
        std::vector<std::size_t> reported;
        for (const std::string_view error : complete_lines(run.errors)) {
            constexpr std::string_view prefix = "kestrin: 第 ";
            if (error.starts_with(prefix))
                reported.push_back(std::stoul(std::string(error.substr(prefix.size(), 20))));
        }
        std::vector<std::string_view> lines;
        for (std::string_view input = run.input; !input.empty();) {
            const std::size_t end = input.find('\n');
            lines.push_back(input.substr(0, end));
            input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        }
        for (const cli::Operand& operand : request.operands) {
            if (operand.block) {
                intervals.push_back(interval_of({ operand.block->address, operand.block->length }));
                continue;
            }
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (std::find(reported.begin(), reported.end(), i + 1) != reported.end())
                    continue;
                // Trimmed as the reader trims; a line it skipped or answered is a plain CIDR, an address
                // (one address), or an address and a dotted mask.
                std::string_view line = lines[i];
                while (!line.empty() && std::string_view(" \t\r\v\f\n").find(line.front()) != std::string_view::npos)
                    line.remove_prefix(1);
                while (!line.empty() && std::string_view(" \t\r\v\f\n").find(line.back()) != std::string_view::npos)
                    line.remove_suffix(1);
                if (line.empty() || line.front() == '#')
                    continue;
                const std::size_t split_at = line.find_first_of("/ \t");
                const auto address = address_of(Json(std::string(line.substr(0, split_at))));
                if (!address)
                    continue;
                int length = 32;
                if (split_at != std::string_view::npos && line[split_at] == '/') {
                    length = std::stoi(std::string(line.substr(split_at + 1)));
                } else if (split_at != std::string_view::npos) {
                    std::string_view mask_text = line.substr(split_at);
                    while (!mask_text.empty() && (mask_text.front() == ' ' || mask_text.front() == '\t'))
                        mask_text.remove_prefix(1);
                    const auto mask = address_of(Json(std::string(mask_text)));
                    length = mask ? std::popcount(*mask) : 32;
                }
                intervals.push_back(interval_of({ *address, length }));
            }
        }
        return intervals;
    }

}

std::optional<std::string> first_violation(const CommandLineRun& run)
{
    const auto* refusal = std::get_if<cli::request::Refusal>(&run.request);
    if (run.status < 0 || run.status > 2)
        return "a status other than 0, 1 and 2";
    if ((refusal != nullptr) != (run.status == 2))
        return "status 2 other than for a refused command line";
    if (refusal != nullptr) {
        if (!run.out.empty() || run.errors != refusal->line + "\n" || count_of(run.errors, "\n") != 1)
            return "a refusal that is not one line on standard error alone";
        return std::nullopt;
    }
    const bool lines_reported = count_of(run.errors, " 行: ") > 0;
    const bool no_room = count_of(run.errors, "中放不下主机数") > 0;
    if (run.out_cut_short && run.status != 1)
        return "output cut short without status 1";
    if (!run.out_cut_short && (run.status == 1) != (lines_reported || no_room))
        return "status 1 without a reported line or plan, or a report with status 0";
    const auto* print = std::get_if<cli::request::Print>(&run.request);
    const auto* split = std::get_if<cli::request::Split>(&run.request);
    const auto* hosts = std::get_if<cli::request::Hosts>(&run.request);
    const auto* range = std::get_if<cli::request::Range>(&run.request);
    const auto* aggregate = std::get_if<cli::request::Aggregate>(&run.request);
    const auto json = [](const auto* mode) { return mode != nullptr && mode->format == cli::Format::json; };
    if (!json(print) && !json(split) && !json(hosts) && !json(range) && !json(aggregate))
        return std::nullopt;
    // Only the rows that came out whole can be judged when the reader went away.
    if (run.out_cut_short && split == nullptr && print == nullptr)
        return std::nullopt;

    std::vector<Json> rows;
    for (const std::string_view line : complete_lines(run.out)) {
        Json row = Json::parse(line, nullptr, false);
        if (row.is_discarded() || !row.is_object())
            return "a JSON line that is no object";
        rows.push_back(std::move(row));
    }
    if (print != nullptr) {
        for (const Json& row : rows) {
            if (auto fault = print_fault(row))
                return fault;
        }
        return std::nullopt;
    }
    if (split != nullptr)
        return split_fault(*split, rows, run.out_cut_short);
    if (hosts != nullptr) {
        if (no_room)
            return run.out.empty() ? std::nullopt : std::optional<std::string>("a failed plan that printed");
        return hosts_fault(*hosts, rows);
    }
    if (range != nullptr)
        return blocks_fault(rows, { { range->first, range->last } });
    return blocks_fault(rows, aggregate_input(run, *aggregate));
}

} // namespace kestrin::fuzz
