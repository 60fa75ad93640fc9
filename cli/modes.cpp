/*
 * Turns each request into its answer by visiting it with Modes, one call operator per request
 * kind. Modes that take operands read them through for_each_operand, which mixes argument blocks
 * with standard input lines in place of "-" and reports each bad line without stopping. Modes that
 * need every block before answering sort them into ByFamily and print IPv4 then IPv6 rows through
 * one Printer, whose CSV keys go out before any row. The exit status combines whether every line
 * was read, whether standard input failed and, for overlaps, whether any were found. run handles
 * the window, the planner and refusals before visiting, and turns a failed final flush into
 * input_failed.
 */
#include "cli/modes.h"

#include "cidr/block_text.h"
#include "cidr/host_plan.h"
#include "cidr/overlaps.h"
#include "cidr/range_blocks.h"
#include "cidr/subnet_split.h"
#include "cli/messages.h"
#include "cli/printer.h"
#include "cli/usage.h"
#include "plan/import.h"
#include "plan/plan_file.h"
#include "plan/plan_rows.h"
#include "report/subnet_columns.h"
#include "text/text_ops.h"
#include "text/utf8.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace kestrin::cli {

namespace {

    using cidr::Ipv4;
    using cidr::Ipv6;

    // The rows the modes print, each with its columns.
    template<typename F> struct SubnetRow {
        // One subnet of a --split, in the shape the split columns read.
        cidr::Block<F> subnet;
    };

    // One block of --range, --aggregate or --exclude; both families print under block_keys.
    template<typename F> struct CidrRow {
        cidr::Block<F> block;
    };

    // A leftover IPv4 block of a host plan, printed after the planned subnets under hosts_keys.
    struct FreeRow {
        cidr::Block4 block;
    };

    // The subnet columns followed by the addresses column, one table for each family.
    template<typename F>
    constexpr auto split_columns = joined_columns(
        subnet_columns<SubnetRow<F>>, std::array<Column<SubnetRow<F>>, 1> { addresses_column<SubnetRow<F>> });

    // The row's hosts count, placed before the subnet's own columns.
    constexpr std::array<Column<cidr::PlannedSubnet<cidr::Ipv4>>, 1> hosts_count_column { {
        { "hosts", "主机数", count_width,
            [](Cell& cell, const cidr::PlannedSubnet<cidr::Ipv4>& row) { cell.number(row.hosts); } },
    } };
    // Usable hosts worked out from the planned subnet itself, placed after the subnet's columns.
    constexpr std::array<Column<cidr::PlannedSubnet<cidr::Ipv4>>, 1> usable_column { {
        { "usable", "可用主机", count_width,
            [](Cell& cell, const cidr::PlannedSubnet<cidr::Ipv4>& row) {
                cell.number(cidr::usable_hosts(row.subnet));
            } },
    } };
    // Column order: hosts count, the subnet columns, usable hosts.
    constexpr auto hosts_columns
        = joined_columns(hosts_count_column, subnet_columns<cidr::PlannedSubnet<cidr::Ipv4>>, usable_column);

    // What is left of a host plan: marked in the count's column for people, keyed "free" for scripts.
    constexpr std::array<Column<FreeRow>, 2> free_columns { {
        { "", "", count_width, [](Cell& cell, const FreeRow&) { cell.text("空闲"); } },
        { "free", "", 0,
            [](Cell& cell, const FreeRow& row) {
                // Written as the block text only.
                cell.plain([&row](std::string& out) { cidr::append_block(out, row.block); });
            } },
    } };

    // The single block column shared by --range, --aggregate and --exclude, per family.
    template<typename F>
    constexpr std::array<Column<CidrRow<F>>, 1> cidr_columns { {
        { "cidr", "", 0,
            [](Cell& cell, const CidrRow<F>& row) {
                cell.plain([&row](std::string& out) { cidr::append_block(out, row.block); });
            } },
    } };

    // Where a block stood: its line of standard input, or its place among the arguments.
    struct Place {
        // For an argument, its 1-based position among all operands, "-" included; for standard
        // input, the line number.
        std::size_t number { 0 };
        bool line { false };

        // For people: number 3 on standard input gives "第 3 行", number 3 as an argument gives "参数
        // 3".
        [[nodiscard]] std::string words() const
        {
            return line ? "第 " + std::to_string(number) + " 行" : "参数 " + std::to_string(number);
        }
        // The JSON term and the people's word for what the number counts.
        void write_source(Cell& cell) const
        {
            if (line)
                cell.term("stdin", "标准输入");
            else
                cell.term("argument", "参数");
        }
    };

    // An overlap as a row: the block and where it stood, the smallest block that holds it and where that
    // stood, and whether the two are the same. JSON gives each place as its number ("line", "inside_line")
    // and, for programs alone, what the number counts ("source", "inside_source": "stdin" or "argument"),
    // which the text says in words.
    template<typename F> struct OverlapRow {
        cidr::Block<F> block;
        Place place;
        cidr::Block<F> inside;
        Place inside_place;
        // True when the block is the same as the one it lies in, not only inside it.
        bool equal { false };
    };

    // Wide enough for the words() of a place, so the following column lines up.
    constexpr std::size_t place_width = 14;

    // Seven columns, the last two written only for programs, since text already says the source in
    // words().
    template<typename F>
    constexpr std::array<Column<OverlapRow<F>>, 7> overlap_columns { {
        { "block", "网段", block_width<F>,
            [](Cell& cell, const OverlapRow<F>& row) {
                cell.plain([&row](std::string& out) { cidr::append_block(out, row.block); });
            } },
        { "line", "位置", place_width,
            [](Cell& cell, const OverlapRow<F>& row) { cell.number(row.place.number, row.place.words()); } },
        { "inside", "所在网段", block_width<F>,
            [](Cell& cell, const OverlapRow<F>& row) {
                cell.plain([&row](std::string& out) { cidr::append_block(out, row.inside); });
            } },
        { "inside_line", "位置", place_width,
            [](Cell& cell, const OverlapRow<F>& row) {
                cell.number(row.inside_place.number, row.inside_place.words());
            } },
        { "relation", "关系", 0,
            [](Cell& cell, const OverlapRow<F>& row) {
                // Equal and inside are told apart by the overlap finder's flag, not by comparing
                // the blocks here.
                if (row.equal)
                    cell.term("equal", "相同");
                else
                    cell.term("inside", "包含于");
            } },
        { "source", "", 0, [](Cell& cell, const OverlapRow<F>& row) { row.place.write_source(cell); },
            Readers::programs },
        { "inside_source", "", 0, [](Cell& cell, const OverlapRow<F>& row) { row.inside_place.write_source(cell); },
            Readers::programs },
    } };

    // The CSV headings of the modes that print rows of more than one table: every key once.
    constexpr auto& hosts_keys = csv_keys<hosts_columns, free_columns>;
    // Keys of both families, so a run that mixes IPv4 and IPv6 still has one CSV heading.
    constexpr auto& block_keys = csv_keys<cidr_columns<Ipv4>, cidr_columns<Ipv6>>;
    // Same reason as block_keys: one heading whichever families the operands hold.
    constexpr auto& overlap_keys = csv_keys<overlap_columns<Ipv4>, overlap_columns<Ipv6>>;

    // One line on standard error, in one write with its line break.
    void report(Output& errors, std::string line)
    {
        // The line break is appended first so that line and break go out in one write.
        line += '\n';
        errors.write(line);
        // Flushed at once, so each message reaches standard error when reported, not at the end of
        // the run.
        errors.flush();
    }

    void report_line(Output& errors, std::size_t line_number, std::string_view reason, std::string_view text)
    {
        report(errors, message("第 " + std::to_string(line_number) + " 行: " + std::string(reason), text));
    }

    // Calls take(operand, place) for each operand given, the lines of standard input in place of "-", read by
    // the mode's rules: blank lines and comments skipped, a bad line reported by its number. The place of an
    // argument is its position among the operands, that of a line its number. False when a line was bad; a
    // read error (input.error()) ends the operands there.
    template<typename Take>
    bool for_each_operand(
        const std::vector<Operand>& operands, const OperandRules& rules, LineReader& input, Output& errors, Take&& take)
    {
        // Stays true until a line is too long or unreadable; later good lines do not reset it.
        bool all_read = true;
        std::size_t position = 0;
        for (const Operand& operand : operands) {
            ++position;
            // An operand with a block came from the command line; one without stands for standard
            // input.
            if (operand.block) {
                take(operand, Place { position, false });
                continue;
            }
            while (const std::string* line = input.next_line()) {
                // Trimmed first, so leading blanks do not hide a comment and trailing blanks do
                // not spoil a block.
                const std::string_view text = trim_ascii_white_space(*line);
                // Checked before the blank and comment test, so an over-long comment line still
                // counts as bad.
                if (input.too_long()) {
                    report_line(
                        errors, input.line_number(), "行太长，超过 " + std::to_string(input.bound()) + " 字节", text);
                    all_read = false;
                    continue;
                }
                if (text.empty() || text.front() == '#')
                    continue;
                // Yields either the operand or the reason it was refused, read by the mode's own
                // rules.
                const auto read = read_operand(text, rules);
                if (const auto* reason = std::get_if<std::string_view>(&read)) {
                    report_line(errors, input.line_number(), *reason, text);
                    all_read = false;
                } else {
                    // Lines take their line number as their place, marked as standard input.
                    take(std::get<Operand>(read), Place { input.line_number(), true });
                }
            }
            // A read error stops here, skipping later operands; callers tell it apart from bad
            // lines by input.error().
            if (input.error() != 0)
                return false;
        }
        return all_read;
    }

    // Only for modes where bad lines are the sole failure; read errors are checked before this.
    ExitStatus status_of(bool all_read)
    {
        return all_read ? ExitStatus::answered : ExitStatus::input_failed;
    }

    // Blocks sorted into their families, and where each stood where that is asked for.
    template<typename F> struct Placed {
        using family = F;

        // In the order read, which later orders overlap rows and feeds aggregate and exclude.
        std::vector<cidr::Block<F>> blocks;
        // Parallel to blocks when places are kept, so places[i] is where blocks[i] stood; empty
        // when dropped.
        std::vector<Place> places;
    };

    struct ByFamily {
        Placed<Ipv4> ipv4;
        Placed<Ipv6> ipv6;

        // The block's alternative picks the family; a place is stored only when given, keeping
        // places parallel or empty.
        void add(const cidr::AnyBlock& block, std::optional<Place> place = std::nullopt)
        {
            std::visit(
                [&](auto typed) {
                    auto& placed = of<typename decltype(typed)::family>();
                    placed.blocks.push_back(typed);
                    if (place)
                        placed.places.push_back(*place);
                },
                block);
        }

        template<typename F> Placed<F>& of()
        {
            // Chosen at compile time from the family's version, so each typed block reaches its
            // own vector.
            if constexpr (F::version == 4)
                return ipv4;
            else
                return ipv6;
        }

        // Calls each(placed) for IPv4, then for IPv6.
        template<typename Each> void for_each_family(Each&& each)
        {
            // IPv4 always before IPv6, which fixes the order of rows in every mode using this.
            each(ipv4);
            each(ipv6);
        }
    };

    // One function a request; the window's is the program's (program/main.cpp).
    struct Modes {
        // Where "-" operands and plan documents on standard input are read from.
        LineReader& input;
        Output& out;
        Output& errors;

        // run returns before visiting these; std::visit still needs an operator for every
        // alternative.
        ExitStatus operator()(const request::Window&) const { return ExitStatus::answered; }
        ExitStatus operator()(const request::Planner&) const { return ExitStatus::answered; }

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

        // A read error ends the run after what was answered, in one line.
        ExitStatus input_failed() const
        {
            // What was already answered goes out before the message that ends the run.
            out.flush();
            // The message names the system's text for the error the reader recorded.
            report(errors, "kestrin: 无法读取标准输入: " + std::string(std::strerror(input.error())));
            return ExitStatus::input_failed;
        }

        ExitStatus operator()(const request::Print& print) const
        {
            // Every mode prints through one printer, so the format is chosen once a run.
            Printer printer(print.format, out);
            // Written only in CSV, before the first address.
            printer.results_heading();
            const bool all_read = for_each_operand(
                print.operands, operand_rules::print, input, errors, [&](const Operand& operand, Place) {
                    // Once output fails, the rest of the operands are still read and bad lines
                    // still reported, but nothing more is printed.
                    if (printer.failed())
                        return;
                    std::visit(
                        [&](auto block) {
                            // IPv6 results also take the zone given with the operand; IPv4 has
                            // none.
                            if constexpr (decltype(block)::family::version == 4)
                                printer.results(results_for(block));
                            else
                                printer.results(results_for(block, operand.zone));
                        },
                        *operand.block);
                });
            // A read error outranks bad lines: both mean status 1, but only the read error gets
            // its own message.
            return input.error() != 0 ? input_failed() : status_of(all_read);
        }

        ExitStatus operator()(const request::Split& split) const
        {
            Printer printer(split.format, out);
            std::visit(
                [&](auto network) {
                    using F = typename decltype(network)::family;
                    // Subnets are indexed from 0 to last_index() rather than stored, so a huge
                    // split does not take memory.
                    const cidr::SubnetSplit<F> subnets(network, split.length);
                    printer.keys<csv_keys<split_columns<F>>>();
                    printer.heading<split_columns<F>>();
                    const auto last = subnets.last_index();
                    // Breaking on i == last instead of testing i <= last keeps the loop ending
                    // when last is the largest Word, where ++i would wrap to 0; printer failure
                    // also ends it.
                    for (typename F::Word i = 0; !printer.failed(); ++i) {
                        printer.row<split_columns<F>>(SubnetRow<F> { subnets[i] });
                        if (i == last)
                            break;
                    }
                },
                split.network);
            // A failed write is not reported here; run's final flush catches it.
            return ExitStatus::answered;
        }

        ExitStatus operator()(const request::Hosts& hosts) const
        {
            // Either the plan or NoRoom with the index of the count that could not be placed.
            const auto planned = cidr::plan_hosts(hosts.network, hosts.counts);
            if (const auto* no_room = std::get_if<cidr::NoRoom>(&planned)) {
                // Names the network and quotes the count that did not fit, taken from counts by
                // that index.
                report(errors,
                    message("网络 " + cidr::block_text(hosts.network) + " 中放不下主机数",
                        std::to_string(hosts.counts[no_room->index])));
                return ExitStatus::input_failed;
            }
            const cidr::HostPlan<cidr::Ipv4>& plan = std::get<cidr::HostPlan<cidr::Ipv4>>(planned);
            Printer printer(hosts.format, out);
            // Keys of both tables, so free rows share the CSV heading of the subnet rows.
            printer.keys<hosts_keys>();
            printer.heading<hosts_columns>();
            for (const cidr::PlannedSubnet<cidr::Ipv4>& subnet : plan.subnets)
                printer.row<hosts_columns, hosts_keys>(subnet);
            // Free blocks follow all planned subnets, under no heading of their own.
            for (const cidr::Block4 free : plan.free)
                printer.row<free_columns, hosts_keys>(FreeRow { free });
            return ExitStatus::answered;
        }

        ExitStatus operator()(const request::Range& range) const
        {
            Printer printer(range.format, out);
            printer.keys<block_keys>();
            std::visit(
                [&](auto span) {
                    using F = typename decltype(span)::family;
                    // Each minimal block of the range reaches the printer as the range is walked,
                    // with nothing collected first.
                    cidr::for_each_block_in_range<F>(span.first, span.last,
                        [&](cidr::Block<F> block) { printer.row<cidr_columns<F>, block_keys>(CidrRow<F> { block }); });
                },
                range.span);
            return ExitStatus::answered;
        }

        // The operands by family, with where each stood if `places` asks for it. False in `all_read` when a line
        // was bad.
        enum class Places {
            // No places are stored; the blocks alone matter.
            dropped,
            // Places are stored parallel to the blocks.
            kept
        };
        ByFamily read_all(
            const std::vector<Operand>& operands, const OperandRules& rules, Places places, bool& all_read) const
        {
            ByFamily read;
            all_read = for_each_operand(operands, rules, input, errors, [&](const Operand& operand, Place place) {
                // Every operand here has a block: a "-" is replaced by its lines before take is
                // called.
                read.add(*operand.block, places == Places::kept ? std::optional(place) : std::nullopt);
            });
            return read;
        }

        ExitStatus operator()(const request::Aggregate& aggregate) const
        {
            bool all_read = true;
            // All operands are read before anything is printed, since merging needs every block.
            ByFamily blocks = read_all(aggregate.operands, operand_rules::aggregate, Places::dropped, all_read);
            // On a read error nothing is printed at all.
            if (input.error() != 0)
                return input_failed();
            Printer printer(aggregate.format, out);
            printer.keys<block_keys>();
            blocks.for_each_family([&](auto& placed) {
                using F = typename std::decay_t<decltype(placed)>::family;
                // Each family is merged on its own; the vector is moved in, as it is not needed
                // again.
                for (const cidr::Block<F> block : cidr::aggregate(std::move(placed.blocks)))
                    printer.row<cidr_columns<F>, block_keys>(CidrRow<F> { block });
            });
            return status_of(all_read);
        }

        ExitStatus operator()(const request::Overlaps& overlaps) const
        {
            bool all_read = true;
            ByFamily blocks = read_all(overlaps.operands, operand_rules::overlaps, Places::kept, all_read);
            if (input.error() != 0)
                return input_failed();
            Printer printer(overlaps.format, out);
            printer.keys<overlap_keys>();
            bool any = false;
            blocks.for_each_family([&](auto& placed) {
                using F = typename std::decay_t<decltype(placed)>::family;
                // Overlap indices point into this span and, as places were kept, into places at
                // the same index.
                const std::span<const cidr::Block<F>> plan = placed.blocks;
                const std::vector<cidr::Overlap> found = cidr::overlaps(plan);
                // A family without overlaps gets no heading, so people see no empty table.
                if (!found.empty())
                    printer.heading<overlap_columns<F>>();
                for (const cidr::Overlap overlap : found) {
                    any = true;
                    printer.row<overlap_columns<F>, overlap_keys>(
                        OverlapRow<F> { plan[overlap.index], placed.places[overlap.index], plan[overlap.container],
                            placed.places[overlap.container], overlap.equal });
                }
            });
            // Any overlap found makes the status 1, as --overlaps' help text says, as does any bad
            // line.
            return any || !all_read ? ExitStatus::input_failed : ExitStatus::answered;
        }

        ExitStatus operator()(const request::Exclude& exclude) const
        {
            bool all_read = true;
            // The operands are the networks; the blocks to remove come from the --exclude values.
            ByFamily networks = read_all(exclude.operands, operand_rules::exclude_networks, Places::dropped, all_read);
            if (input.error() != 0)
                return input_failed();
            // Given as values, not operands, so they have no places.
            ByFamily excluded;
            for (const cidr::AnyBlock& block : exclude.excluded)
                excluded.add(block);
            Printer printer(exclude.format, out);
            printer.keys<block_keys>();
            networks.for_each_family([&](auto& placed) {
                using F = typename std::decay_t<decltype(placed)>::family;
                // Only blocks of the same family are removed, so IPv6 exclusions leave IPv4
                // networks whole.
                for (const cidr::Block<F> block :
                    cidr::exclude(std::move(placed.blocks), std::move(excluded.of<F>().blocks)))
                    printer.row<cidr_columns<F>, block_keys>(CidrRow<F> { block });
            });
            return status_of(all_read);
        }

        // A plan file, or standard input for "-", read by `read_plan(ReadBytes)`: the plan, or the status after
        // the one line that says why not.
        template<typename Read>
        std::variant<plan::Plan, ExitStatus> read_document(const std::string& file, Read&& read) const
        {
            // For "-" the reader gets a callback that pulls bytes from standard input; otherwise
            // it gets the file name.
            plan::ReadResult read_result = file == "-"
                ? read([this](char* data, std::size_t size) { return input.read_bytes(data, size); })
                : read(std::optional<std::string>(file));
            // A read error on standard input outranks whatever the partial read produced.
            if (file == "-" && input.error() != 0)
                return input_failed();
            if (auto* reason = std::get_if<std::string>(&read_result)) {
                // A file that could not be opened is named in its reason already.
                const bool named = reason->find("“" + utf8::one_line(file) + "”") != std::string::npos;
                report(errors, named ? "kestrin: " + *reason : message(*reason, file));
                return ExitStatus::input_failed;
            }
            // Reached only when the result holds a plan, as the string case returned above.
            return std::get<plan::Plan>(std::move(read_result));
        }

        // Each root's row and its blocks in the written form; people get a heading above each family's rows,
        // whose columns differ in width.
        ExitStatus operator()(const request::Plan& shown) const
        {
            // The source's type picks the call: a file name opens the file, anything else is the
            // byte reader.
            auto read = read_document(shown.file, [](auto&& source) {
                if constexpr (std::is_same_v<std::decay_t<decltype(source)>, std::optional<std::string>>)
                    return plan::read_plan_file(*source);
                else
                    return plan::read_plan(source);
            });
            if (const auto* status = std::get_if<ExitStatus>(&read))
                return *status;
            const plan::Plan& document = std::get<plan::Plan>(read);
            Printer printer(shown.format, out);
            printer.keys<csv_keys<plan::written_columns<Ipv4>>>();
            // The family of the last row printed, empty before the first.
            std::optional<int> version;
            plan::visit_written_rows(document, [&](const auto& row) {
                using F = typename std::decay_t<decltype(row.visited.block)>::family;
                // A heading each time the family changes, since the two families' columns differ
                // in width.
                if (version != F::version) {
                    // An empty line separates two tables in text only, never before the first one.
                    if (version && shown.format == Format::text)
                        out.write("\n");
                    version = F::version;
                    printer.heading<plan::written_columns<F>>();
                }
                printer.row<plan::written_columns<F>>(row);
            });
            return ExitStatus::answered;
        }

        // The plan in its canonical form, as the plan file writes it.
        ExitStatus operator()(const request::Import& import) const
        {
            // The roots given with --root, used when the input is a list of blocks.
            const plan::ImportOptions options { import.roots };
            auto read = read_document(import.file, [&options](auto&& source) {
                if constexpr (std::is_same_v<std::decay_t<decltype(source)>, std::optional<std::string>>)
                    return plan::import_plan_file(*source, options);
                else
                    return plan::import_plan(source, options);
            });
            if (const auto* status = std::get_if<ExitStatus>(&read))
                return *status;
            // The sink tells the writer whether the output still works after each piece.
            plan::write_plan(std::get<plan::Plan>(read), [this](std::string_view bytes) {
                out.write(bytes);
                return !out.failed();
            });
            return ExitStatus::answered;
        }

        // run reports the refusal before visiting; this only completes the visitor.
        ExitStatus operator()(const request::Refusal&) const { return ExitStatus::usage; }
    };

}

ExitStatus run(const Request& request, LineReader& input, Output& out, Output& errors)
{
    // The window and planner are run by the program; nothing is written here and no flush is
    // checked.
    if (std::holds_alternative<request::Window>(request) || std::holds_alternative<request::Planner>(request))
        return ExitStatus::answered;
    if (const auto* refusal = std::get_if<request::Refusal>(&request)) {
        // The refusal's line is already a full message, written as it is.
        report(errors, refusal->line);
        return ExitStatus::usage;
    }
    const ExitStatus status = std::visit(Modes { input, out, errors }, request);
    // A failed final flush turns even an answered run into status 1, after the mode's own status.
    if (!out.flush()) {
        report(errors, "kestrin: 无法写入标准输出");
        return ExitStatus::input_failed;
    }
    return status;
}

} // namespace kestrin::cli
