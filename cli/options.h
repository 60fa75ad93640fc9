// Every option kestrin reads, declared once: its name, what it does, the name of its value, its help text,
// its usage line and what a shell completes its value with. The request reader (request.h) parses by this
// table, --help is printed from it (usage.h), the shell completions are generated from it (completions.h),
// and a test holds the manual page against it. Qt's own options, which the window takes, are listed apart:
// the reader passes over them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrin::cli {

enum class Act : std::uint8_t {
    print,
    split,
    hosts,
    range,
    aggregate,
    overlaps,
    exclude,
    plan,
    import,
    root,
    planner,
    json,
    csv,
    help,
    version,
};

// What a shell offers for an option's value.
enum class ValueHint : std::uint8_t {
    none, // anything: nothing to offer
    prefix_length, // the prefix lengths 0 to 128
};

// What a shell offers for a mode's operands.
enum class OperandHint : std::uint8_t {
    none, // addresses and blocks: nothing to offer
    plan_file, // plan files (*.kplan)
    any_file, // any file
};

struct OptionSpec {
    std::string_view name; // read with one dash or two, as Qt reads its own
    std::string_view short_name; // one letter, or empty
    Act act;
    std::string_view value_name; // empty for an option without a value
    // --help's text; a line break starts a continuation line under the first.
    std::string_view help;
    // A mode's usage line, after "kestrin "; empty for an option that is no mode.
    std::string_view synopsis;
    ValueHint value_hint { ValueHint::none };
    OperandHint operand_hint { OperandHint::none };

    [[nodiscard]] constexpr bool takes_value() const { return !value_name.empty(); }
    [[nodiscard]] constexpr bool is_mode() const { return !synopsis.empty(); }
    // A mode whose answers --json and --csv format: its usage line says so.
    [[nodiscard]] constexpr bool takes_format() const { return synopsis.find("--json") != std::string_view::npos; }
};

inline constexpr std::array<OptionSpec, 15> options { {
    { "print", "", Act::print, "", "不打开窗口，打印每个地址的计算结果；\"-\" 表示从标准输入逐行读取地址",
        "--print [--json | --csv] 地址..." },
    { "split", "", Act::split, "长度", "列出网络中给定前缀长度的全部子网", "--split 长度 [--json | --csv] 网络",
        ValueHint::prefix_length },
    { "hosts", "", Act::hosts, "主机数", "按主机数划分 IPv4 子网（VLSM），多个主机数以逗号分隔，并列出剩余的地址块",
        "--hosts 主机数[,主机数...] [--json | --csv] 网络" },
    { "range", "", Act::range, "", "把起始地址到结束地址的范围写成最少的 CIDR 网段",
        "--range [--json | --csv] 起始地址 结束地址" },
    { "aggregate", "", Act::aggregate, "",
        "把给出的网段合并成最少的 CIDR 网段；只有地址时表示这一个地址（/32、/128）；\n\"-\" 表示从标准输入逐行读取网段",
        "--aggregate [--json | --csv] 网段..." },
    { "overlaps", "", Act::overlaps, "",
        "列出地址规划中重叠的网段：在另一网段之内的，或与前面的网段相同的；\n有重叠时退出状态为 1",
        "--overlaps [--json | --csv] 网段..." },
    { "exclude", "", Act::exclude, "网段",
        "从网络中除去给出的网段（以逗号分隔；可多次给出），把剩下的地址写成最少的\nCIDR 网段",
        "--exclude 网段[,网段...] [--json | --csv] 网络..." },
    { "plan", "", Act::plan, "",
        "读取并检查地址规划文件（*.kplan），打印每个网络的汇总和它的各个网段；\n\"-\" 表示从标准输入读取",
        "--plan [--json | --csv] 文件", ValueHint::none, OperandHint::plan_file },
    { "json", "", Act::json, "", "与以上选项同用，每个结果输出为一行 JSON", "" },
    { "csv", "", Act::csv, "", "与以上选项同用，输出 CSV（RFC 4180）：第一行为各列的键，\n每个结果一行", "" },
    { "import", "", Act::import, "",
        "把网页子网计算器导出的 JSON、网段列表（每行一个网段和可选的名称，或 "
        "CSV）\n或规划文件写成规范的规划文件，输出到标准输出",
        "--import 文件 [--root 网络]...", ValueHint::none, OperandHint::any_file },
    { "root", "", Act::root, "网络", "与 --import 同用：网段列表所属的网络（可多次给出）；\n不给出时为各网段的汇总",
        "" },
    { "planner", "", Act::planner, "", "打开子网规划窗口：打开规划文件，或以给出的网络新建规划",
        "--planner [文件.kplan | 网络...]", ValueHint::none, OperandHint::plan_file },
    { "help", "h", Act::help, "", "显示本帮助并退出", "" },
    { "version", "v", Act::version, "", "显示版本并退出", "" },
} };

// The option with this long or short name.
[[nodiscard]] constexpr std::optional<OptionSpec> option_named(std::string_view name)
{
    for (const OptionSpec& option : options) {
        if (option.name == name || (!option.short_name.empty() && option.short_name == name))
            return option;
    }
    return std::nullopt;
}

// QGuiApplication's and QApplication's own options, documented for Qt 6, read with one dash or two.
struct QtOption {
    std::string_view name;
    bool takes_value;
    std::string_view values; // what a shell offers for the value, separated by blanks
};

inline constexpr std::array<QtOption, 21> qt_options { {
    { "platform", true, "xcb wayland offscreen" },
    { "platformpluginpath", true, "" },
    { "platformtheme", true, "" },
    { "plugin", true, "" },
    { "qwindowgeometry", true, "" },
    { "qwindowicon", true, "" },
    { "qwindowtitle", true, "" },
    { "geometry", true, "" },
    { "title", true, "" },
    { "icon", true, "" },
    { "session", true, "" },
    { "display", true, "" },
    { "name", true, "" },
    { "style", true, "" },
    { "stylesheet", true, "" },
    { "reverse", false, "" },
    { "widgetcount", false, "" },
    { "nograb", false, "" },
    { "dograb", false, "" },
    { "sync", false, "" },
    { "testability", false, "" },
} };

// Qt's options that carry their value after "=" in the same argument.
inline constexpr std::array<std::string_view, 3> qt_options_with_equals { "style=", "stylesheet=", "qmljsdebugger=" };

} // namespace kestrin::cli
