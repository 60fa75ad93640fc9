#include "cli/modes.h"

#include "address/json_line.h"
#include "address/text_ops.h"
#include "cidr/block_text.h"
#include "cidr/host_plan.h"
#include "cidr/range_blocks.h"
#include "cidr/subnet_split.h"
#include "cli/messages.h"
#include "window/results_report.h"

#include <variant>

namespace kestrin::cli {

namespace {

    // Columns of the text tables: a CIDR block is at most 18 characters, an address 15, a count 10.
    constexpr std::size_t block_column = 20;
    constexpr std::size_t address_column = 17;
    constexpr std::size_t count_column = 12;

    // Pads what was appended since `start` with blanks to `width` characters (all ASCII).
    void pad_from(std::string& out, std::size_t start, std::size_t width)
    {
        const std::size_t written = out.size() - start;
        if (written < width)
            out.append(width - written, ' ');
    }

    template<typename Write> void column(std::string& out, std::size_t width, Write&& write)
    {
        const std::size_t start = out.size();
        write(out);
        pad_from(out, start, width);
    }

    void address_column_of(std::string& out, std::uint32_t address)
    {
        column(out, address_column, [address](std::string& s) { cidr::append_dotted(s, address); });
    }

    // A row of the --split and --hosts tables: the subnet, its host range and its broadcast address.
    void append_subnet_columns(std::string& out, cidr::Block subnet)
    {
        const cidr::HostRange hosts = cidr::host_range(subnet);
        column(out, block_column, [subnet](std::string& s) { cidr::append_block(s, subnet); });
        address_column_of(out, hosts.first);
        address_column_of(out, hosts.last);
        address_column_of(out, cidr::broadcast_of(subnet));
    }

    void append_subnet_json(JsonLine& json, cidr::Block subnet)
    {
        const cidr::HostRange hosts = cidr::host_range(subnet);
        json.plain_string("subnet", [subnet](std::string& s) { cidr::append_block(s, subnet); })
            .plain_string("first_host", [&hosts](std::string& s) { cidr::append_dotted(s, hosts.first); })
            .plain_string("last_host", [&hosts](std::string& s) { cidr::append_dotted(s, hosts.last); })
            .plain_string(
                "broadcast", [subnet](std::string& s) { cidr::append_dotted(s, cidr::broadcast_of(subnet)); });
    }

    // The headings of the text tables. Chinese characters take two columns on a terminal.
    constexpr std::string_view split_heading
        = "子网                第一个主机       最后一个主机     广播地址         地址数\n";
    constexpr std::string_view hosts_heading
        = "主机数      子网                第一个主机       最后一个主机     广播地址         可用主机\n";
    constexpr std::string_view free_label = "空闲";

    void append_cidr_row(Output& out, Format format, cidr::Block block)
    {
        std::string& buffer = out.buffer();
        if (format == Format::json) {
            JsonLine(buffer).plain_string("cidr", [block](std::string& s) { cidr::append_block(s, block); }).end();
        } else {
            cidr::append_block(buffer, block);
            buffer += '\n';
        }
        out.written();
    }

    void report_line(Output& errors, std::size_t line_number, std::string_view reason, std::string_view text)
    {
        errors.write(message("第 " + std::to_string(line_number) + " 行: " + std::string(reason), text));
        errors.write("\n");
        errors.flush();
    }

    // Calls take(Block) for each address or block of the operands, the lines of standard input in place of
    // "-": blank lines and comments skipped, a bad line reported by its number. False when a line was bad.
    template<typename Take>
    bool for_each_operand(const CommandLine& command_line, cidr::PlainAddress plain, bool whole_networks,
        LineReader& input, Output& errors, Take&& take)
    {
        bool all_read = true;
        for (const Operand& operand : command_line.operands) {
            if (operand.block) {
                take(*operand.block);
                continue;
            }
            while (const std::string* line = input.next_line()) {
                const std::string_view text = trim_ascii_white_space(*line);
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

    int print(const CommandLine& command_line, LineReader& input, Output& out, Output& errors)
    {
        bool first = true;
        const bool all_read = for_each_operand(
            command_line, cidr::PlainAddress::natural_mask, false, input, errors, [&](cidr::Block block) {
                if (out.failed())
                    return;
                const Results results = results_for(block);
                if (command_line.format == Format::json) {
                    append_results_json(out.buffer(), results);
                } else {
                    if (!first)
                        out.buffer() += '\n';
                    append_results_text(out.buffer(), results);
                }
                first = false;
                out.written();
            });
        return all_read ? 0 : 1;
    }

    int split(const CommandLine& command_line, Output& out)
    {
        const cidr::SubnetSplit subnets(command_line.network, command_line.split_length);
        if (command_line.format == Format::text)
            out.write(split_heading);
        const std::uint64_t count = subnets.count();
        for (std::uint64_t i = 0; i < count && !out.failed(); ++i) {
            const cidr::Block subnet = subnets[i];
            std::string& buffer = out.buffer();
            if (command_line.format == Format::json) {
                JsonLine json(buffer);
                append_subnet_json(json, subnet);
                json.number("addresses", cidr::address_count(subnet.length)).end();
            } else {
                append_subnet_columns(buffer, subnet);
                cidr::append_decimal(buffer, cidr::address_count(subnet.length));
                buffer += '\n';
            }
            out.written();
        }
        return 0;
    }

    int hosts(const CommandLine& command_line, Output& out, Output& errors)
    {
        const auto planned = cidr::plan_hosts(command_line.network, command_line.host_counts);
        if (const auto* no_room = std::get_if<cidr::NoRoom>(&planned)) {
            errors.write(message("网络 " + cidr::block_text(command_line.network) + " 中放不下主机数",
                std::to_string(command_line.host_counts[no_room->index])));
            errors.write("\n");
            errors.flush();
            return 1;
        }
        const cidr::HostPlan& plan = std::get<cidr::HostPlan>(planned);
        const bool json = command_line.format == Format::json;
        if (!json)
            out.write(hosts_heading);
        for (const cidr::PlannedSubnet& planned_subnet : plan.subnets) {
            std::string& buffer = out.buffer();
            const std::uint64_t usable = cidr::usable_hosts(planned_subnet.subnet.length);
            if (json) {
                JsonLine line(buffer);
                line.number("hosts", planned_subnet.hosts);
                append_subnet_json(line, planned_subnet.subnet);
                line.number("usable", usable).end();
            } else {
                column(buffer, count_column, [&](std::string& s) { cidr::append_decimal(s, planned_subnet.hosts); });
                append_subnet_columns(buffer, planned_subnet.subnet);
                cidr::append_decimal(buffer, usable);
                buffer += '\n';
            }
            out.written();
        }
        for (const cidr::Block free : plan.free) {
            std::string& buffer = out.buffer();
            if (json) {
                JsonLine(buffer).plain_string("free", [free](std::string& s) { cidr::append_block(s, free); }).end();
            } else {
                // Two display columns a Chinese character: the label fills the first column as a number would.
                buffer.append(free_label).append(count_column - 2 * 2, ' ');
                cidr::append_block(buffer, free);
                buffer += '\n';
            }
            out.written();
        }
        return 0;
    }

    int range(const CommandLine& command_line, Output& out)
    {
        cidr::for_each_block_in_range(command_line.range_first, command_line.range_last,
            [&](cidr::Block block) { append_cidr_row(out, command_line.format, block); });
        return 0;
    }

    int aggregate(const CommandLine& command_line, LineReader& input, Output& out, Output& errors)
    {
        std::vector<cidr::Block> blocks;
        const bool all_read = for_each_operand(command_line, cidr::PlainAddress::single_address, true, input, errors,
            [&blocks](cidr::Block block) { blocks.push_back(block); });
        for (const cidr::Block block : cidr::aggregate(std::move(blocks)))
            append_cidr_row(out, command_line.format, block);
        return all_read ? 0 : 1;
    }

}

int run(const CommandLine& command_line, LineReader& input, Output& out, Output& errors)
{
    int status = 0;
    switch (command_line.mode) {
    case Mode::window:
        return 0;
    case Mode::refuse:
        errors.write(command_line.refusal);
        errors.write("\n");
        errors.flush();
        return 2;
    case Mode::help:
        out.write(usage_text());
        break;
    case Mode::version:
        out.write(version_text());
        break;
    case Mode::print:
        status = print(command_line, input, out, errors);
        break;
    case Mode::split:
        status = split(command_line, out);
        break;
    case Mode::hosts:
        status = hosts(command_line, out, errors);
        break;
    case Mode::range:
        status = range(command_line, out);
        break;
    case Mode::aggregate:
        status = aggregate(command_line, input, out, errors);
        break;
    }
    if (!out.flush()) {
        errors.write("kestrin: 无法写入标准输出\n");
        errors.flush();
        return 1;
    }
    return status;
}

} // namespace kestrin::cli
