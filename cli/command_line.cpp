/*
 * Turns the program's arguments into one CommandLine. A single loop skips Qt's own options and
 * collects operands. It sets the --json, --help and --version flags and keeps the one mode option
 * with its value. Inside the loop, an unknown option, a missing value or two different modes are
 * refused at once. After the loop, help and then version win outright; otherwise the chosen mode
 * checks its operands and values, and the first bad one becomes the refusal.
 */
#include "cli/command_line.h"

#include "address/text_ops.h"
#include "cidr/block_text.h"
#include "cli/messages.h"
#include "window/identity.h"

#include <array>
#include <charconv>
#include <string_view>

namespace kestrin::cli {

namespace {

    // QGuiApplication's and QApplication's own options, documented for Qt 6, that take a value in the next
    // argument; Qt reads each with one dash or two.
    constexpr std::array<std::string_view, 15> qt_options_with_value { "platform", "platformpluginpath",
        "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle", "geometry", "title", "icon",
        "session", "display", "name", "style", "stylesheet" };
    constexpr std::array<std::string_view, 6> qt_flags { "reverse", "widgetcount", "nograb", "dograb", "sync",
        "testability" };
    // Matched as prefixes, so "-style=fusion" is skipped whole before our own options are split at
    // '='.
    constexpr std::array<std::string_view, 3> qt_options_with_equals { "style=", "stylesheet=", "qmljsdebugger=" };

    template<std::size_t N> bool is_one_of(std::string_view name, const std::array<std::string_view, N>& names)
    {
        for (const std::string_view candidate : names) {
            if (name == candidate)
                return true;
        }
        return false;
    }

    bool is_qt_flag(std::string_view name)
    {
        if (is_one_of(name, qt_flags))
            return true;
        for (const std::string_view prefix : qt_options_with_equals) {
            if (name.starts_with(prefix))
                return true;
        }
        return false;
    }

    // Our options, read with one dash or two, as Qt reads its own.
    enum class Option {
        print,
        json,
        split,
        hosts,
        range,
        aggregate,
        help,
        version,
    };

    struct OptionName {
        std::string_view name;
        Option option;
        bool takes_value;
    };

    // Either dash count is read, so "-help", "--h" and "--v" work as well as the forms in the
    // usage text.
    constexpr std::array<OptionName, 10> option_names { {
        { "print", Option::print, false },
        { "json", Option::json, false },
        { "split", Option::split, true },
        { "hosts", Option::hosts, true },
        { "range", Option::range, false },
        { "aggregate", Option::aggregate, false },
        { "h", Option::help, false },
        { "help", Option::help, false },
        { "v", Option::version, false },
        { "version", Option::version, false },
    } };

    std::optional<OptionName> option_named(std::string_view name)
    {
        for (const OptionName& option : option_names) {
            if (option.name == name)
                return option;
        }
        return std::nullopt;
    }

    // Only the mode and the message are set; every other field keeps its default, so a caller must
    // look at the mode first.
    CommandLine refusal(std::string_view reason, std::string_view argument)
    {
        CommandLine command_line;
        command_line.mode = Mode::refuse;
        command_line.refusal = message(reason, argument);
        return command_line;
    }

    // A decimal number of digits only, within [minimum, maximum].
    std::optional<std::uint64_t> number_in(std::string_view text, std::uint64_t minimum, std::uint64_t maximum)
    {
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The leading-digit test refuses "+5" and "-5", the end test refuses "24x", and an
        // out-of-range from_chars result is refused rather than wrapped. Leading zeros pass: "024"
        // is 24.
        if (text.empty() || !is_ascii_digit(text.front()) || error != std::errc {} || end != text.data() + text.size()
            || value < minimum || value > maximum)
            return std::nullopt;
        return value;
    }

    // The most usable hosts any block has: those of a /0.
    constexpr std::uint64_t most_hosts = (std::uint64_t { 1 } << 32) - 2;

    constexpr std::string_view usage = R"(用法：kestrin [选项] [地址]
      kestrin --print [--json] 地址...
      kestrin --split 长度 [--json] 网络
      kestrin --hosts 主机数[,主机数...] [--json] 网络
      kestrin --range [--json] 起始地址 结束地址
      kestrin --aggregate [--json] 网段...
计算 IPv4 子网：打开计算器窗口，或不开窗口，把结果打印到标准输出。

地址可以写成以下三种形式之一：
  192.168.1.77                      只有地址，掩码位数取地址类别的默认值（A 类 8，B 类 16，C 类 24）
  192.168.1.77/26                   地址和掩码位数（1 到 32）
  "192.168.1.77 255.255.255.192"    地址和点分掩码，合为一个参数
给出地址时，窗口打开后显示这个地址和它的掩码位数。

选项：
  --print          不打开窗口，打印每个地址的计算结果；"-" 表示从标准输入逐行读取地址
  --split 长度     列出网络中给定掩码位数的全部子网
  --hosts 主机数   按主机数划分子网（VLSM），多个主机数以逗号分隔，并列出剩余的地址块
  --range          把起始地址到结束地址的范围写成最少的 CIDR 网段
  --aggregate      把给出的网段合并成最少的 CIDR 网段；只有地址时表示这一个地址（/32）；
                   "-" 表示从标准输入逐行读取网段
  --json           与以上选项同用，每个结果输出为一行 JSON
  -h, --help       显示本帮助并退出
  -v, --version    显示版本并退出

网络中主机位不为 0 时按所在网络计算（192.168.1.77/24 即 192.168.1.0/24）。
窗口也接受 Qt 的通用选项，例如 -platform、-style。
退出状态：0 全部完成；1 有输入行无效或子网放不下；2 命令行有误。
)";

    // Used only when --json comes without a mode; the other options that need a mode are modes
    // themselves.
    constexpr std::string_view modes_reason = "选项须与 --print、--split、--hosts、--range 或 --aggregate 同用";

}

std::string_view usage_text()
{
    return usage;
}

std::string version_text()
{
    std::string text(identity::product_name);
    text.append(" 子网掩码计算器 版本 ").append(identity::version).append("\n");
    return text;
}

CommandLine read_command_line(std::span<const char* const> arguments)
{
    std::vector<std::string_view> operands;
    // Repeating the same mode is allowed, and a later value replaces an earlier one: --split 24
    // --split 26 splits into /26s.
    std::optional<Option> mode_option;
    std::string_view mode_argument;
    std::string_view split_value;
    std::string_view hosts_value;
    bool json = false;
    bool help = false;
    bool version = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // After "--" every remaining argument is an operand, even one that starts with a dash.
        if (argument == "--") {
            for (++i; i < arguments.size(); ++i)
                operands.emplace_back(arguments[i]);
            break;
        }
        // A lone "-" (standard input) and any word without a leading dash are operands. "-5" is
        // not, and is refused below as an unknown option.
        if (argument.size() < 2 || argument[0] != '-') {
            operands.push_back(argument);
            continue;
        }
        std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
        // A Qt option that takes a value swallows the next argument unseen. As the last argument
        // it has nothing to take, so it falls through and is refused as unknown.
        if (is_one_of(name, qt_options_with_value) && i + 1 < arguments.size()) {
            ++i;
            continue;
        }
        if (is_qt_flag(name))
            continue;

        std::optional<std::string_view> value;
        // "--split=24" carries its value inline; "--json=1", a value for an option that takes
        // none, is refused as unknown.
        if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const auto option = option_named(name);
        if (!option || (value && !option->takes_value))
            return refusal("未知的选项", argument);
        // The next argument is taken whatever it looks like: "--split --json" takes "--json" as
        // the length, which number_in then refuses.
        if (option->takes_value && !value) {
            if (i + 1 == arguments.size())
                return refusal("选项缺少值", argument);
            value = arguments[++i];
        }

        // --json, --help and --version only set flags and continue, so they never become the mode.
        switch (option->option) {
        case Option::json:
            json = true;
            continue;
        case Option::help:
            help = true;
            continue;
        case Option::version:
            version = true;
            continue;
        case Option::split:
            split_value = *value;
            break;
        case Option::hosts:
            hosts_value = *value;
            break;
        case Option::print:
        case Option::range:
        case Option::aggregate:
            break;
        }
        if (mode_option && *mode_option != option->option)
            return refusal("选项不能同用", argument);
        mode_option = option->option;
        mode_argument = argument;
    }

    CommandLine command_line;
    // Help beats version, and both beat any mode, whose operands are then not checked. Refusals
    // found in the loop have already returned, so they still come first.
    if (help) {
        command_line.mode = Mode::help;
        return command_line;
    }
    if (version) {
        command_line.mode = Mode::version;
        return command_line;
    }
    command_line.format = json ? Format::json : Format::text;

    // With no mode the window opens. It takes at most one operand, checked with the class length
    // but kept as written.
    if (!mode_option) {
        if (json)
            return refusal(modes_reason, "--json");
        if (operands.size() > 1)
            return refusal("多余的参数", operands[1]);
        if (!operands.empty()) {
            if (!cidr::read_block(operands[0], cidr::PlainAddress::natural_mask))
                return refusal("无效的地址", operands[0]);
            command_line.window_address = std::string(operands[0]);
        }
        return command_line;
    }

    // The modes that read addresses or blocks, "-" among them at most once.
    const auto read_operands = [&](cidr::PlainAddress plain, bool whole_networks) -> std::optional<CommandLine> {
        if (operands.empty())
            return refusal("选项缺少地址", mode_argument);
        bool standard_input = false;
        for (const std::string_view operand : operands) {
            if (operand == "-") {
                if (standard_input)
                    return refusal("多余的参数", operand);
                standard_input = true;
                // A "-" adds an operand with no block, keeping its place among the blocks in the
                // order given.
                command_line.operands.push_back({});
                continue;
            }
            const auto block = cidr::read_block(operand, plain);
            if (!block)
                return refusal("无效的地址", operand);
            // Only aggregate refuses blocks with host bits set; --print takes any address.
            if (whole_networks && cidr::has_host_bits(*block))
                return refusal("主机位不为 0", operand);
            command_line.operands.push_back({ block });
        }
        return std::nullopt;
    };
    // The modes that take one network.
    const auto read_network = [&]() -> std::optional<CommandLine> {
        if (operands.empty())
            return refusal("选项缺少网络", mode_argument);
        if (operands.size() > 1)
            return refusal("多余的参数", operands[1]);
        const auto network = cidr::read_block(operands[0], cidr::PlainAddress::natural_mask);
        if (!network)
            return refusal("无效的地址", operands[0]);
        command_line.network = cidr::network_of(*network);
        return std::nullopt;
    };

    switch (*mode_option) {
    case Option::print:
        command_line.mode = Mode::print;
        if (auto refused = read_operands(cidr::PlainAddress::natural_mask, false))
            return *refused;
        break;
    case Option::aggregate:
        command_line.mode = Mode::aggregate;
        if (auto refused = read_operands(cidr::PlainAddress::single_address, true))
            return *refused;
        break;
    case Option::split: {
        command_line.mode = Mode::split;
        const auto length = number_in(split_value, 1, 32);
        if (!length)
            return refusal("无效的子网长度", split_value);
        if (auto refused = read_network())
            return *refused;
        if (static_cast<int>(*length) < command_line.network.length)
            return refusal("子网长度短于网络的掩码长度", split_value);
        command_line.split_length = static_cast<int>(*length);
        break;
    }
    case Option::hosts: {
        command_line.mode = Mode::hosts;
        std::string_view rest = hosts_value;
        // Each comma-separated item must be 1 to most_hosts (4294967294). An empty item, as in
        // "10,,20" or after a trailing comma, fails. All counts are checked before the network, so
        // a bad count is reported first.
        for (;;) {
            const std::size_t comma = rest.find(',');
            const std::string_view item = rest.substr(0, comma);
            const auto count = number_in(item, 1, most_hosts);
            if (!count)
                return refusal("无效的主机数", item);
            command_line.host_counts.push_back(*count);
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
        if (auto refused = read_network())
            return *refused;
        break;
    }
    case Option::range: {
        command_line.mode = Mode::range;
        if (operands.size() < 2)
            return refusal("选项缺少地址", mode_argument);
        if (operands.size() > 2)
            return refusal("多余的参数", operands[2]);
        const auto first = cidr::read_address(operands[0]);
        if (!first)
            return refusal("无效的地址", operands[0]);
        const auto last = cidr::read_address(operands[1]);
        if (!last)
            return refusal("无效的地址", operands[1]);
        if (*first > *last)
            return refusal("起始地址在结束地址之后", operands[0]);
        command_line.range_first = *first;
        command_line.range_last = *last;
        break;
    }
    // These never hold the mode, since their cases in the loop continue before it is set.
    case Option::json:
    case Option::help:
    case Option::version:
        break;
    }
    return command_line;
}

} // namespace kestrin::cli
