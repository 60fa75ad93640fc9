/*
 * Builds the texts that --help and --version print. usage_text starts with the usage line and adds
 * a synopsis line for each table option that is a mode. It then adds the fixed address forms, one
 * aligned entry for every option in the table, and the closing notes. version_text joins the
 * product name and version from the identity header.
 */
#include "cli/usage.h"

#include "cli/options.h"
#include "identity/identity.h"
#include "text/utf8.h"

#include <string_view>

namespace kestrin::cli {

namespace {

    constexpr std::string_view first_line = "用法：kestrin [选项] [地址]\n";
    constexpr std::string_view mode_indent = "      kestrin ";

    constexpr std::string_view forms
        = R"(计算 IPv4 和 IPv6 子网：打开计算器窗口（只计算 IPv4），或不开窗口，把结果打印到标准输出。

地址可以写成以下几种形式之一：
  192.168.1.77                      只有地址，掩码位数取地址类别的默认值（A 类 8，B 类 16，C 类 24）
  192.168.1.77/26                   地址和掩码位数（0 到 32；窗口为 1 到 32）
  "192.168.1.77 255.255.255.192"    地址和点分掩码，合为一个参数
  2001:db8::1                       只有 IPv6 地址，即 /128
  2001:db8::1/64                    IPv6 地址和前缀长度（0 到 128）
  fe80::1%eth0                      带区域的 IPv6 地址，只用于 --print
八位组的前导零按十进制读：010.0.0.1 即 10.0.0.1。
给出地址时，窗口打开后显示这个地址和它的掩码位数。

选项：
)";

    constexpr std::string_view closing = R"(
网络中主机位不为 0 时按所在网络计算（192.168.1.77/24 即 192.168.1.0/24）。
--exclude 可以多次给出，网段累加；其他带值的选项和 --json、--csv 都只能给一次。
窗口也接受 Qt 的通用选项，例如 -platform、-style。
退出状态：0 全部完成；1 有输入行无效、子网放不下、网段重叠、无法读取标准输入或无法写入标准输出；
2 命令行有误。
)";

    // An option's help starts in this terminal column, its names and value before it.
    constexpr std::size_t help_column = 19;
    constexpr std::size_t names_column = 2;

    // Pads the names to help_column by display width, not bytes. For example, "  --json" is 8
    // columns wide, so 11 spaces follow it. Names 19 or more columns wide get a single space, so
    // the help never touches them.
    void append_option(std::string& out, const OptionSpec& option)
    {
        const std::size_t start = out.size();
        out.append(names_column, ' ');
        if (!option.short_name.empty())
            out.append("-").append(option.short_name).append(", ");
        out.append("--").append(option.name);
        if (option.takes_value())
            out.append(" ").append(option.value_name);
        // Measures only from `start`, so the text already in the buffer for earlier options does
        // not count toward this option's width.
        const std::size_t used = utf8::display_width(std::string_view(out).substr(start));
        out.append(used < help_column ? help_column - used : 1, ' ');
        // Each line feed in the help starts a new output line indented to help_column. The last
        // piece, which has no line feed, ends the loop, so the entry ends with exactly one line
        // feed.
        for (std::string_view help = option.help;;) {
            const std::size_t line_break = help.find('\n');
            out.append(help.substr(0, line_break)).append("\n");
            if (line_break == std::string_view::npos)
                break;
            help.remove_prefix(line_break + 1);
            out.append(help_column, ' ');
        }
    }

}

std::string usage_text()
{
    std::string text(first_line);
    for (const OptionSpec& option : options) {
        if (option.is_mode())
            text.append(mode_indent).append(option.synopsis).append("\n");
    }
    text += forms;
    for (const OptionSpec& option : options)
        append_option(text, option);
    text += closing;
    return text;
}

std::string version_text()
{
    std::string text(identity::product_name);
    text.append(" 子网掩码计算器 版本 ").append(identity::version).append("\n");
    return text;
}

} // namespace kestrin::cli
