#include "cli/modes.h"

#include "cidr/block_text.h"
#include "cidr/host_plan.h"
#include "cidr/range_blocks.h"
#include "cidr/subnet_split.h"
#include "cli/messages.h"
#include "cli/printer.h"
#include "cli/usage.h"
#include "report/subnet_columns.h"
#include "text/text_ops.h"

#include <array>
#include <string>
#include <variant>

namespace kestrin::cli {

namespace {

    // The rows the modes print, each with its columns.
    struct SubnetRow {
        cidr::Block subnet;
    };

    struct CidrRow {
        cidr::Block block;
    };

    struct FreeRow {
        cidr::Block block;
    };

    constexpr auto split_columns
        = joined_columns(subnet_columns<SubnetRow>, std::array<Column<SubnetRow>, 1> { addresses_column<SubnetRow> });

    constexpr std::array<Column<cidr::PlannedSubnet>, 1> hosts_count_column { {
        { "hosts", "主机数", count_width, [](Cell& cell, const cidr::PlannedSubnet& row) { cell.number(row.hosts); } },
    } };
    constexpr std::array<Column<cidr::PlannedSubnet>, 1> usable_column { {
        { "usable", "可用主机", count_width,
            [](Cell& cell, const cidr::PlannedSubnet& row) { cell.number(cidr::usable_hosts(row.subnet.length)); } },
    } };
    constexpr auto hosts_columns
        = joined_columns(hosts_count_column, subnet_columns<cidr::PlannedSubnet>, usable_column);

    // What is left of a host plan: marked in the count's column for people, keyed "free" for scripts.
    constexpr std::array<Column<FreeRow>, 2> free_columns { {
        { "", "", count_width, [](Cell& cell, const FreeRow&) { cell.text("空闲"); } },
        { "free", "", 0,
            [](Cell& cell, const FreeRow& row) {
                cell.plain([&row](std::string& out) { cidr::append_block(out, row.block); });
            } },
    } };

    constexpr std::array<Column<CidrRow>, 1> cidr_columns { {
        { "cidr", "", 0,
            [](Cell& cell, const CidrRow& row) {
                cell.plain([&row](std::string& out) { cidr::append_block(out, row.block); });
            } },
    } };

    void report(Output& errors, const std::string& line)
    {
        errors.write(line);
        errors.write("\n");
        errors.flush();
    }

    void report_line(Output& errors, std::size_t line_number, std::string_view reason, std::string_view text)
    {
        report(errors, message("第 " + std::to_string(line_number) + " 行: " + std::string(reason), text));
    }

    // Calls take(Block) for each address or block of the operands, the lines of standard input in place of
    // "-": blank lines and comments skipped, a bad line reported by its number. False when a line was bad.
    template<typename Take>
    bool for_each_operand(const std::vector<Operand>& operands, cidr::PlainAddress plain, bool whole_networks,
        LineReader& input, Output& errors, Take&& take)
    {
        bool all_read = true;
        for (const Operand& operand : operands) {
            if (operand.block) {
                take(*operand.block);
                continue;
            }
            while (const std::string* line = input.next_line()) {
                const std::string_view text = trim_ascii_white_space(*line);
                if (input.too_long()) {
                    report_line(
                        errors, input.line_number(), "行太长，超过 " + std::to_string(input.bound()) + " 字节", text);
                    all_read = false;
                    continue;
                }
                if (text.empty() || text.front() == '#')
                    continue;
                const auto block = cidr::read_block(text, plain);
                if (!block) {
                    report_line(errors, input.line_number(), "无效的地址", text);
                    all_read = false;
                } else if (whole_networks && cidr::has_host_bits(*block)) {
                    report_line(errors, input.line_number(), "主机位不为 0", text);
                    all_read = false;
                } else {
                    take(*block);
                }
            }
        }
        return all_read;
    }

    ExitStatus status_of(bool all_read)
    {
        return all_read ? ExitStatus::answered : ExitStatus::input_failed;
    }

    // One function a request; the window's is the program's (program/main.cpp).
    struct Modes {
        LineReader& input;
        Output& out;
        Output& errors;

        ExitStatus operator()(const request::Window&) const { return ExitStatus::answered; }

        ExitStatus operator()(const request::Help&) const
        {
            out.write(usage_text());
            return ExitStatus::answered;
        }

        ExitStatus operator()(const request::Version&) const
        {
            out.write(version_text());
            return ExitStatus::answered;
        }

        ExitStatus operator()(const request::Print& print) const
        {
            Printer printer(print.format, out);
            return status_of(for_each_operand(
                print.operands, cidr::PlainAddress::natural_mask, false, input, errors, [&](cidr::Block block) {
                    if (!printer.failed())
                        printer.results(results_for(block));
                }));
        }

        ExitStatus operator()(const request::Split& split) const
        {
            Printer printer(split.format, out);
            const cidr::SubnetSplit subnets(split.network, split.length);
            printer.heading<split_columns>();
            const std::uint64_t count = subnets.count();
            for (std::uint64_t i = 0; i < count && !printer.failed(); ++i)
                printer.row<split_columns>(SubnetRow { subnets[i] });
            return ExitStatus::answered;
        }

        ExitStatus operator()(const request::Hosts& hosts) const
        {
            const auto planned = cidr::plan_hosts(hosts.network, hosts.counts);
            if (const auto* no_room = std::get_if<cidr::NoRoom>(&planned)) {
                report(errors,
                    message("网络 " + cidr::block_text(hosts.network) + " 中放不下主机数",
                        std::to_string(hosts.counts[no_room->index])));
                return ExitStatus::input_failed;
            }
            const cidr::HostPlan& plan = std::get<cidr::HostPlan>(planned);
            Printer printer(hosts.format, out);
            printer.heading<hosts_columns>();
            for (const cidr::PlannedSubnet& subnet : plan.subnets)
                printer.row<hosts_columns>(subnet);
            for (const cidr::Block free : plan.free)
                printer.row<free_columns>(FreeRow { free });
            return ExitStatus::answered;
        }

        ExitStatus operator()(const request::Range& range) const
        {
            Printer printer(range.format, out);
            cidr::for_each_block_in_range(
                range.first, range.last, [&](cidr::Block block) { printer.row<cidr_columns>(CidrRow { block }); });
            return ExitStatus::answered;
        }

        ExitStatus operator()(const request::Aggregate& aggregate) const
        {
            std::vector<cidr::Block> blocks;
            const bool all_read = for_each_operand(aggregate.operands, cidr::PlainAddress::single_address, true, input,
                errors, [&blocks](cidr::Block block) { blocks.push_back(block); });
            Printer printer(aggregate.format, out);
            for (const cidr::Block block : cidr::aggregate(std::move(blocks)))
                printer.row<cidr_columns>(CidrRow { block });
            return status_of(all_read);
        }

        ExitStatus operator()(const request::Refusal&) const { return ExitStatus::usage; }
    };

}

ExitStatus run(const Request& request, LineReader& input, Output& out, Output& errors)
{
    if (std::holds_alternative<request::Window>(request))
        return ExitStatus::answered;
    if (const auto* refusal = std::get_if<request::Refusal>(&request)) {
        report(errors, refusal->line);
        return ExitStatus::usage;
    }
    const ExitStatus status = std::visit(Modes { input, out, errors }, request);
    if (!out.flush()) {
        report(errors, "kestrin: 无法写入标准输出");
        return ExitStatus::input_failed;
    }
    return status;
}

} // namespace kestrin::cli
