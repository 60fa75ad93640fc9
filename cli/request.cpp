/*
 * Turns the arguments into one Request in two passes. scan sorts each argument by the options
 * table into a Scan: the operands, the one mode with its value, every --exclude and --root value,
 * the format, help and version, and whether -platform came with its value. It refuses unknown,
 * valueless, clashing or repeated options as it goes. read_request then picks help, version, the
 * window or the mode's reader, and each reader counts its operands and reads them through
 * read_operand under that mode's OperandRules. Each reader returns the first refusal it meets.
 */
#include "cli/request.h"

#include "cidr/written_block.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "text/text_ops.h"

#include <charconv>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>

namespace kestrin::cli {

namespace {

    // The arguments sorted out by the options table, before any mode reads its operands.
    struct Scan {
        // Every argument that is not an option, in order: a lone "-" and everything after "--"
        // among them.
        std::vector<std::string_view> operands;
        // The first mode option met; a later, different mode is refused.
        std::optional<OptionSpec> mode;
        std::string_view mode_argument; // the mode's option as written
        std::string_view value; // the mode's value, for a mode that takes one but --exclude
        std::vector<std::string_view> excluded; // the value of every --exclude, in order
        std::vector<std::string_view> roots; // the value of every --root, in order
        std::string_view root_argument; // the first --root as written
        // Stays text unless --json or --csv is given, and only one of them may be, once.
        Format format { Format::text };
        bool help { false };
        bool version { false };
        // Set only when -platform (or --platform) is followed by its value, which is then skipped.
        bool platform_named { false };
    };

    // The refusal's one line, built by message from the reason and the argument it names.
    request::Refusal refusal(std::string_view reason, std::string_view argument)
    {
        return { message(reason, argument) };
    }

    // Exact match on the name, with its dashes already removed; nullptr when no Qt option has that
    // name.
    const QtOption* qt_option_named(std::string_view name)
    {
        for (const QtOption& option : qt_options) {
            if (option.name == name)
                return &option;
        }
        return nullptr;
    }

    // A Qt flag is a named Qt option that takes no value, or any name that begins with an entry of
    // qt_options_with_equals; either is skipped by scan without being recorded.
    bool is_qt_flag(std::string_view name)
    {
        if (const QtOption* option = qt_option_named(name); option != nullptr && !option->takes_value)
            return true;
        for (const std::string_view prefix : qt_options_with_equals) {
            if (name.starts_with(prefix))
                return true;
        }
        return false;
    }

    constexpr std::string_view repeated_reason = "选项只能给一次";

    std::variant<Scan, request::Refusal> scan(std::span<const char* const> arguments)
    {
        Scan scan;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const std::string_view argument = arguments[i];
            // "--" ends the options: each later argument is an operand, even one that begins with
            // "-".
            if (argument == "--") {
                for (++i; i < arguments.size(); ++i)
                    scan.operands.emplace_back(arguments[i]);
                break;
            }
            // A lone "-" is an operand, so it reaches read_operands as standard input, as does any
            // argument not beginning with "-".
            if (argument.size() < 2 || argument[0] != '-') {
                scan.operands.push_back(argument);
                continue;
            }
            // One or two dashes give the same name, so "-json" and "--json" are one option, as are
            // "-style" and "--style".
            std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
            // A Qt option that takes a value skips the next argument as well; when it is the last
            // argument it is not skipped here and goes on to be judged below.
            if (const QtOption* qt = qt_option_named(name);
                qt != nullptr && qt->takes_value && i + 1 < arguments.size()) {
                scan.platform_named = scan.platform_named || name == "platform";
                ++i;
                continue;
            }
            if (is_qt_flag(name))
                continue;

            // "--split=24" becomes the name "split" with the value "24"; "--split=" gives an empty
            // value, which the mode's reader judges.
            std::optional<std::string_view> value;
            if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
                value = name.substr(equals + 1);
                name = name.substr(0, equals);
            }
            const auto option = option_named(name);
            // An "=value" on an option that takes no value is refused as unknown, the same as a
            // name missing from the table.
            if (!option || (value && !option->takes_value()))
                return refusal("未知的选项", argument);
            // Without "=", the value is the next argument, whatever it looks like: "--split -5"
            // takes "-5" as its value.
            if (option->takes_value() && !value) {
                if (i + 1 == arguments.size())
                    return refusal("选项缺少值", argument);
                value = arguments[++i];
            }
            // Options that are not modes are recorded and continue the loop; only the ten mode
            // acts break out to the checks below.
            switch (option->act) {
            case Act::json:
            case Act::csv: {
                const Format format = option->act == Act::json ? Format::json : Format::csv;
                // A second --json is a repeat; --json with --csv is a clash.
                if (scan.format == format)
                    return refusal(repeated_reason, argument);
                if (scan.format != Format::text)
                    return refusal("选项不能同用", argument);
                scan.format = format;
                continue;
            }
            // The first --root is kept as written, so that read_request can name it when no
            // --import is given.
            case Act::root:
                if (scan.roots.empty())
                    scan.root_argument = argument;
                scan.roots.push_back(*value);
                continue;
            case Act::help:
                scan.help = true;
                continue;
            case Act::version:
                scan.version = true;
                continue;
            case Act::print:
            case Act::split:
            case Act::hosts:
            case Act::range:
            case Act::aggregate:
            case Act::overlaps:
            case Act::exclude:
            case Act::plan:
            case Act::import:
            case Act::planner:
                break;
            }
            // Giving the same mode again gets past this check; any other mode after the first is
            // refused.
            if (scan.mode && scan.mode->act != option->act)
                return refusal("选项不能同用", argument);
            // A second value would silently replace the first; --exclude's add up, as grep -e's do.
            if (option->act == Act::exclude)
                scan.excluded.push_back(*value);
            else if (scan.mode && option->takes_value())
                return refusal(repeated_reason, argument);
            // Only the first mode option sets the mode, its argument and its value; for --exclude,
            // read_exclude reads excluded, not value.
            if (!scan.mode) {
                scan.mode = option;
                scan.mode_argument = argument;
                // A mode that takes no value leaves value empty.
                scan.value = value.value_or(std::string_view {});
            }
        }
        return scan;
    }

    // "选项须与 --print、--split、… 或 --plan 同用": every mode of the options table that --json and --csv
    // format, in its order.
    std::string modes_reason()
    {
        // The names of the options whose takes_format is true, in the table's order.
        std::vector<std::string_view> modes;
        for (const OptionSpec& option : options) {
            if (option.takes_format())
                modes.push_back(option.name);
        }
        std::string reason = "选项须与 ";
        for (std::size_t i = 0; i < modes.size(); ++i) {
            // The last name is joined by the word for "or", the others by the list comma; with a
            // single mode no separator is written.
            if (i > 0)
                reason += i + 1 == modes.size() ? " 或 " : "、";
            reason.append("--").append(modes[i]);
        }
        return reason + " 同用";
    }

    // A decimal number of digits only, within [minimum, maximum].
    std::optional<std::uint64_t> number_in(std::string_view text, std::uint64_t minimum, std::uint64_t maximum)
    {
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars refuses a number too large for 64 bits, and end must reach the text's end, so
        // "24x" is refused. For example, number_in("24", 0, 32) gives 24, while "33" gives
        // nothing.
        if (text.empty() || !is_ascii_digit(text.front()) || error != std::errc {} || end != text.data() + text.size()
            || value < minimum || value > maximum)
            return std::nullopt;
        return value;
    }

    // The most usable hosts any block has: those of a /0.
    constexpr std::uint64_t most_hosts = (std::uint64_t { 1 } << 32) - 2;

    // Shared by read_range_end and read_operand, each returning it for an address with a zone
    // where none is taken.
    constexpr std::string_view zone_reason = "只有 --print 接受带区域（%）的地址";

    // With no mode, the window: --json and --csv are refused because only a mode formats, and at
    // most one start address may be given.
    Request read_window(const Scan& scan)
    {
        if (scan.format != Format::text)
            return refusal(modes_reason(), scan.format == Format::json ? "--json" : "--csv");
        if (scan.operands.size() > 1)
            return refusal("多余的参数", scan.operands[1]);
        request::Window window { .start_address = {}, .platform_named = scan.platform_named };
        if (!scan.operands.empty()) {
            const std::string_view operand = scan.operands[0];
            // A plain IPv4 address is read with its natural mask, as for the networks of the
            // modes.
            const auto read = cidr::read_any_block(operand, cidr::PlainAddress::natural_mask);
            if (const auto* fault = std::get_if<cidr::BlockFault>(&read))
                return refusal(cidr::fault_words(*fault), operand);
            // The fault is ruled out above, so read holds a WrittenBlock.
            const auto* ipv4 = std::get_if<cidr::Block4>(&std::get<cidr::WrittenBlock>(read).block);
            if (ipv4 == nullptr)
                return refusal("窗口只计算 IPv4 地址；IPv6 地址请用 --print", operand);
            // The scroll bar runs from 1 to 32.
            if (ipv4->length == 0)
                return refusal("窗口的掩码长度为 1 到 32；整个地址空间请用 --print", operand);
            // Kept as written, not as the block read, for the window to read itself.
            window.start_address = std::string(operand);
        }
        return window;
    }

    // The operands of a mode that reads addresses or blocks, "-" among them at most once.
    std::variant<std::vector<Operand>, request::Refusal> read_operands(const Scan& scan, const OperandRules& rules)
    {
        // Every mode that reads addresses needs at least one.
        if (scan.operands.empty())
            return refusal("选项缺少地址", scan.mode_argument);
        std::vector<Operand> operands;
        bool standard_input = false;
        for (const std::string_view text : scan.operands) {
            // "-" becomes an Operand without a block, standing for standard input; a second "-" is
            // refused as an extra argument.
            if (text == "-") {
                if (standard_input)
                    return refusal("多余的参数", text);
                standard_input = true;
                operands.push_back({});
                continue;
            }
            // The first operand that fails ends the reading, and the refusal names that operand's
            // text.
            auto operand = read_operand(text, rules);
            if (const auto* reason = std::get_if<std::string_view>(&operand))
                return refusal(*reason, text);
            operands.push_back(std::get<Operand>(std::move(operand)));
        }
        return operands;
    }

    // The one network of a mode, its host bits cleared.
    std::variant<cidr::AnyBlock, request::Refusal> read_network(const Scan& scan)
    {
        if (scan.operands.empty())
            return refusal("选项缺少网络", scan.mode_argument);
        if (scan.operands.size() > 1)
            return refusal("多余的参数", scan.operands[1]);
        auto operand = read_operand(scan.operands[0], operand_rules::network);
        if (const auto* reason = std::get_if<std::string_view>(&operand))
            return refusal(*reason, scan.operands[0]);
        // read_operand always fills block when it returns an Operand, so the dereference holds.
        return *std::get<Operand>(operand).block;
    }

    // Print, Aggregate and Overlaps hold just a format and operands, so one reader serves all
    // three.
    template<typename Mode> Request with_operands(const Scan& scan, const OperandRules& rules)
    {
        auto operands = read_operands(scan, rules);
        if (auto* refused = std::get_if<request::Refusal>(&operands))
            return std::move(*refused);
        return Mode { scan.format, std::get<std::vector<Operand>>(std::move(operands)) };
    }

    // A split whose one network is written as IPv6 (an attempt at one, valid or not): its lengths run from 0
    // to 128, and its network is read before its length is judged. An IPv4 split's length, 0 to 32, is judged
    // first, as it always was; the network's own length bounds both from below.
    bool splits_ipv6(const Scan& scan)
    {
        // Only a single operand can make a split IPv6; with none or several, read_network refuses
        // anyway.
        return scan.operands.size() == 1 && scan.operands[0].find(':') != std::string_view::npos;
    }

    Request read_split(const Scan& scan)
    {
        const bool ipv6 = splits_ipv6(scan);
        const auto length
            = ipv6 ? number_in(scan.value, 0, cidr::Ipv6::bits) : number_in(scan.value, 0, cidr::Ipv4::bits);
        if (!length && !ipv6)
            return refusal("无效的子网长度", scan.value);
        const auto network = read_network(scan);
        if (const auto* refused = std::get_if<request::Refusal>(&network))
            return *refused;
        const cidr::AnyBlock block = std::get<cidr::AnyBlock>(network);
        // The IPv6 length, held back until the network has been read.
        if (!length)
            return refusal("无效的子网长度", scan.value);
        const int network_length = std::visit([](auto any) { return any.length; }, block);
        // A length shorter than the network's is refused: a /16 with --split 8 is refused, while
        // --split 16 on a /16 passes.
        if (static_cast<int>(*length) < network_length)
            return refusal("子网长度短于网络的掩码长度", scan.value);
        return request::Split { scan.format, block, static_cast<int>(*length) };
    }

    Request read_hosts(const Scan& scan)
    {
        request::Hosts hosts { .format = scan.format, .network = {}, .counts = {} };
        // The value is split at commas, so "50,20" gives the counts 50 and 20. An empty item, as
        // in "50,,20" or after a trailing comma, is refused because number_in refuses empty text.
        std::string_view rest = scan.value;
        for (;;) {
            const std::size_t comma = rest.find(',');
            const std::string_view item = rest.substr(0, comma);
            // Each count lies in 1 to 4294967294, the usable hosts of a /0.
            const auto count = number_in(item, 1, most_hosts);
            if (!count)
                return refusal("无效的主机数", item);
            hosts.counts.push_back(*count);
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
        // The counts are judged before the network, so a bad count is named first.
        const auto network = read_network(scan);
        if (const auto* refused = std::get_if<request::Refusal>(&network))
            return *refused;
        const auto* ipv4 = std::get_if<cidr::Block4>(&std::get<cidr::AnyBlock>(network));
        if (ipv4 == nullptr)
            return refusal("--hosts 只划分 IPv4 网络；IPv6 网络请用 --split", scan.operands[0]);
        hosts.network = *ipv4;
        return hosts;
    }

    // An end of a range: an address of either family, written alone.
    std::variant<cidr::AnyBlock, request::Refusal> read_range_end(std::string_view text)
    {
        // Here a plain IPv4 address stands for that one address, not for its natural network.
        const auto read = cidr::read_any_block(text, cidr::PlainAddress::single_address);
        if (const auto* fault = std::get_if<cidr::BlockFault>(&read))
            return refusal(cidr::fault_words(*fault), text);
        const cidr::WrittenBlock& written = std::get<cidr::WrittenBlock>(read);
        if (!written.zone.empty())
            return refusal(zone_reason, text);
        if (written.length_written)
            return refusal("范围的两端须为不带前缀长度或掩码的地址", text);
        return written.block;
    }

    Request read_range(const Scan& scan)
    {
        // A range takes exactly two addresses: fewer names the mode option, more names the third
        // operand.
        if (scan.operands.size() < 2)
            return refusal("选项缺少地址", scan.mode_argument);
        if (scan.operands.size() > 2)
            return refusal("多余的参数", scan.operands[2]);
        const auto first = read_range_end(scan.operands[0]);
        if (const auto* refused = std::get_if<request::Refusal>(&first))
            return *refused;
        const auto last = read_range_end(scan.operands[1]);
        if (const auto* refused = std::get_if<request::Refusal>(&last))
            return *refused;
        const auto& from_any = std::get<cidr::AnyBlock>(first);
        const auto& to_any = std::get<cidr::AnyBlock>(last);
        // The variant index tells the family; a mismatch is refused naming the second address.
        if (from_any.index() != to_any.index())
            return refusal("起始地址和结束地址须属同一地址族", scan.operands[1]);
        return std::visit(
            [&](auto from) -> Request {
                using F = typename decltype(from)::family;
                // Both ends share an index here, so the second is of the same block type as the
                // first.
                const auto to = std::get<decltype(from)>(to_any);
                // Equal ends pass, making a range of a single address; only a start after the end
                // is refused, naming the start.
                if (from.address > to.address)
                    return refusal("起始地址在结束地址之后", scan.operands[0]);
                return request::Range { scan.format, cidr::Span<F> { from.address, to.address } };
            },
            from_any);
    }

    Request read_exclude(const Scan& scan)
    {
        request::Exclude exclude;
        exclude.format = scan.format;
        // Every --exclude value is split at commas and flattened in order, so "--exclude A,B
        // --exclude C" gives A, B, C. Excluded blocks with host bits set are refused, not cleared.
        for (std::string_view rest : scan.excluded) {
            for (;;) {
                const std::size_t comma = rest.find(',');
                const std::string_view item = rest.substr(0, comma);
                auto operand = read_operand(item, operand_rules::excluded);
                if (const auto* reason = std::get_if<std::string_view>(&operand))
                    return refusal(*reason, item);
                exclude.excluded.push_back(*std::get<Operand>(operand).block);
                if (comma == std::string_view::npos)
                    break;
                rest.remove_prefix(comma + 1);
            }
        }
        // The networks are read after the excluded blocks, with host bits cleared and "-" allowed.
        auto operands = read_operands(scan, operand_rules::exclude_networks);
        if (auto* refused = std::get_if<request::Refusal>(&operands))
            return std::move(*refused);
        exclude.operands = std::get<std::vector<Operand>>(std::move(operands));
        return exclude;
    }

    // The one file of --plan and --import: a path, or "-" for standard input.
    std::variant<std::string, request::Refusal> read_file_operand(const Scan& scan)
    {
        if (scan.operands.empty())
            return refusal("选项缺少文件", scan.mode_argument);
        if (scan.operands.size() > 1)
            return refusal("多余的参数", scan.operands[1]);
        // An empty name is refused; "-" passes as the name itself, for the mode to read standard
        // input.
        if (scan.operands[0].empty())
            return refusal("无效的文件名", scan.operands[0]);
        return std::string(scan.operands[0]);
    }

    Request read_plan(const Scan& scan)
    {
        auto file = read_file_operand(scan);
        if (auto* refused = std::get_if<request::Refusal>(&file))
            return std::move(*refused);
        return request::Plan { scan.format, std::get<std::string>(std::move(file)) };
    }

    Request read_import(const Scan& scan)
    {
        auto file = read_file_operand(scan);
        if (auto* refused = std::get_if<request::Refusal>(&file))
            return std::move(*refused);
        request::Import import { std::get<std::string>(std::move(file)), {} };
        // Each --root in order, read as a network with host bits cleared; without --root, roots
        // stays empty.
        for (const std::string_view root : scan.roots) {
            auto operand = read_operand(root, operand_rules::network);
            if (const auto* reason = std::get_if<std::string_view>(&operand))
                return refusal(*reason, root);
            import.roots.push_back(*std::get<Operand>(operand).block);
        }
        return import;
    }

    bool file_exists(std::string_view path)
    {
        // Any stat failure, a missing path or one that cannot be reached, counts as not there; a
        // directory counts as there.
        struct stat status { };
        return ::stat(std::string(path).c_str(), &status) == 0;
    }

    // Each operand is a plan file, or a network of a new plan: a plan file by its name (*.kplan) or because
    // it is there, a network because it reads as one. Anything else is refused as the network it was meant to
    // be, with the reason.
    Request read_planner(const Scan& scan)
    {
        request::Planner planner { .files = {}, .networks = {}, .platform_named = scan.platform_named };
        for (const std::string_view text : scan.operands) {
            // A name ending in ".kplan" is a file even when it is missing; empty text skips stat
            // and goes to read_operand. With no operands, both lists stay empty.
            if (text.ends_with(".kplan") || (!text.empty() && file_exists(text))) {
                planner.files.emplace_back(text);
                continue;
            }
            auto operand = read_operand(text, operand_rules::network);
            if (const auto* reason = std::get_if<std::string_view>(&operand))
                return refusal(*reason, text);
            planner.networks.push_back(*std::get<Operand>(operand).block);
        }
        return planner;
    }

}

// Refusals made by scan come first. Help then wins over version, and both win over any mode, its
// operands not read.
Request read_request(std::span<const char* const> arguments)
{
    const auto scanned = scan(arguments);
    if (const auto* refused = std::get_if<request::Refusal>(&scanned))
        return *refused;
    const Scan& scan = std::get<Scan>(scanned);
    if (scan.help)
        return request::Help {};
    if (scan.version)
        return request::Version {};
    // --root with no mode, or with a mode other than --import, is refused naming the first --root.
    if (!scan.roots.empty() && (!scan.mode || scan.mode->act != Act::import))
        return refusal("选项须与 --import 同用", scan.root_argument);
    if (!scan.mode)
        return read_window(scan);
    // --json or --csv with a mode whose takes_format is false is refused, listing the modes that
    // take a format.
    if (scan.format != Format::text && !scan.mode->takes_format())
        return refusal(modes_reason(), scan.format == Format::json ? "--json" : "--csv");
    switch (scan.mode->act) {
    case Act::print:
        return with_operands<request::Print>(scan, operand_rules::print);
    case Act::split:
        return read_split(scan);
    case Act::hosts:
        return read_hosts(scan);
    case Act::range:
        return read_range(scan);
    case Act::aggregate:
        return with_operands<request::Aggregate>(scan, operand_rules::aggregate);
    case Act::overlaps:
        return with_operands<request::Overlaps>(scan, operand_rules::overlaps);
    case Act::exclude:
        return read_exclude(scan);
    case Act::plan:
        return read_plan(scan);
    case Act::import:
        return read_import(scan);
    case Act::planner:
        return read_planner(scan);
    // scan stores in mode only the ten acts that break out of its switch, so these cases cannot
    // come from it.
    case Act::json:
    case Act::csv:
    case Act::root:
    case Act::help:
    case Act::version:
        break;
    }
    throw std::logic_error("the options table gives a mode to an option that is none");
}

std::variant<Operand, std::string_view> read_operand(std::string_view text, const OperandRules& rules)
{
    // Reading fails first on the text itself; then the zone, host bits and clearing are judged in
    // that order, each by its flag in rules.
    const auto read = cidr::read_any_block(text, rules.plain);
    if (const auto* fault = std::get_if<cidr::BlockFault>(&read))
        return cidr::fault_words(*fault);
    const cidr::WrittenBlock& written = std::get<cidr::WrittenBlock>(read);
    if (!written.zone.empty() && !rules.zones)
        return zone_reason;
    // The zone is copied into the Operand, so it outlives text.
    Operand operand { written.block, std::string(written.zone) };
    if (rules.whole_networks && std::visit([](auto block) { return cidr::has_host_bits(block); }, *operand.block))
        return cidr::fault_words(cidr::BlockFault::host_bits_set);
    if (rules.clear_host_bits)
        operand.block
            = std::visit([](auto block) { return cidr::AnyBlock { cidr::network_of(block) }; }, *operand.block);
    return operand;
}

} // namespace kestrin::cli
