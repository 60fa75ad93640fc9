/*
 * Turns argv into a CommandLine: Qt's own options are removed first, QCommandLineParser reads what
 * is left, and the result picks one action. run_without_window then carries out every action
 * except opening the window. enter_start_address hands the parsed address to a model that has
 * already been started.
 */
#include "app/command_line.h"

#include "window/identity.h"
#include "window/results_report.h"

#include <QCommandLineParser>
#include <QStringList>

#include <array>
#include <cstdio>
#include <string_view>

namespace kestrin {

namespace {

    // Used as argv[0] when none is given, and as the prefix of every refusal.
    constexpr std::string_view program = "kestrin";

    // QGuiApplication's and QApplication's own options, documented for Qt 6, that take a value in the next
    // argument; Qt reads each with one dash or two.
    constexpr std::array<std::string_view, 15> qt_options_with_value { "platform", "platformpluginpath",
        "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle", "geometry", "title", "icon",
        "session", "display", "name", "style", "stylesheet" };
    // Qt flags that take no value, so only the flag itself is dropped.
    constexpr std::array<std::string_view, 6> qt_flags { "reverse", "widgetcount", "nograb", "dograb", "sync",
        "testability" };
    // Forms that carry their value after "=" in the same argument, matched as a prefix of the
    // name.
    constexpr std::array<std::string_view, 3> qt_options_with_equals { "style=", "stylesheet=", "qmljsdebugger=" };

    template<std::size_t N> bool is_one_of(std::string_view name, const std::array<std::string_view, N>& names)
    {
        for (const std::string_view candidate : names) {
            if (name == candidate)
                return true;
        }
        return false;
    }

    // The name of a single-dash option ("-style" or "--style" gives "style"), or nothing for any other
    // argument. Our own options have names of their own, so "--print" is never Qt's.
    std::optional<std::string_view> dashed_name(std::string_view argument)
    {
        // A lone "-" and any argument that does not start with a dash are not options.
        if (argument.size() < 2 || argument[0] != '-')
            return std::nullopt;
        argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
        return argument;
    }

    // The arguments without Qt's own options and their values, program name first.
    QStringList without_qt_options(int argc, const char* const* argv)
    {
        QStringList arguments { QString::fromLocal8Bit(argc > 0 ? argv[0] : program.data()) };
        for (int i = 1; i < argc; ++i) {
            const std::string_view argument = argv[i];
            // "--" and everything after it are kept as they are, so Qt options past it reach the
            // parser as positional arguments.
            if (argument == "--") {
                for (; i < argc; ++i)
                    arguments << QString::fromLocal8Bit(argv[i]);
                break;
            }
            if (const auto name = dashed_name(argument)) {
                // The option and its value are both skipped. When nothing follows, the option
                // falls through and is kept.
                if (is_one_of(*name, qt_options_with_value) && i + 1 < argc) {
                    ++i;
                    continue;
                }
                bool qt_option = is_one_of(*name, qt_flags);
                for (const std::string_view prefix : qt_options_with_equals)
                    qt_option = qt_option || name->starts_with(prefix);
                if (qt_option)
                    continue;
            }
            arguments << QString::fromLocal8Bit(argv[i]);
        }
        return arguments;
    }

    // For example, reason "无效的地址" and argument "1.2.3" give: kestrin: 无效的地址 "1.2.3".
    CommandLine refusal(std::string_view reason, const QString& argument)
    {
        CommandLine command_line;
        command_line.action = CommandLine::Action::refuse;
        command_line.error.append(program).append(": ").append(reason).append(" \"");
        command_line.error.append(argument.toStdString()).append("\"");
        return command_line;
    }

    // The argument that the parser could not take: the one spelling an unknown option, or the first option
    // that is none of ours as written (such as "--print=x").
    QString rejected_argument(const QStringList& arguments, const QCommandLineParser& parser)
    {
        const QStringList unknown = parser.unknownOptionNames();
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            const QString& argument = arguments[i];
            // Arguments after "--" are positional and cannot be the rejected option.
            if (argument == QLatin1String("--"))
                break;
            if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2)
                continue;
            QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
            // Drops any "=value", so "--print=x" is looked up as "print".
            name = name.section(QLatin1Char('='), 0, 0);
            // With no unknown names, parse failed for another reason, such as a value given to a
            // flag, so the first option as written is blamed.
            if (unknown.isEmpty() || unknown.contains(name) || unknown.contains(name.left(1)))
                return argument;
        }
        // The fallback is the first argument after the program name, or an empty string when there
        // is none.
        return arguments.size() > 1 ? arguments[1] : QString();
    }

    constexpr std::string_view usage_text = R"(用法：kestrin [选项] [地址]
计算 IPv4 子网：打开计算器窗口，或不开窗口，把结果打印到标准输出。

地址可以写成以下三种形式之一：
  192.168.1.77                      只有地址，掩码位数取地址类别的默认值
  192.168.1.77/26                   地址和掩码位数（1 到 32）
  "192.168.1.77 255.255.255.192"    地址和点分掩码，合为一个参数
给出地址时，窗口打开后显示这个地址，如同把它粘贴进第一个地址框。

选项：
  --print          不打开窗口，打印这个地址的计算结果（必须给出地址）
  --json           与 --print 一起使用，以 JSON 格式打印结果
  -h, --help       显示本帮助并退出
  -v, --version    显示版本并退出

窗口也接受 Qt 的通用选项，例如 -platform、-style。
出错时退出状态为 2。
)";

    void write(std::FILE* stream, std::string_view text)
    {
        std::fwrite(text.data(), 1, text.size(), stream);
    }

}

CommandLine read_command_line(int argc, const char* const* argv)
{
    const QStringList arguments = without_qt_options(argc, argv);

    QCommandLineParser parser;
    // Reads "-print" as the long option "print" rather than as the letters p, r, i, n, t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption print_option(QStringLiteral("print"));
    const QCommandLineOption json_option(QStringLiteral("json"));
    const QCommandLineOption help_option(QStringList { QStringLiteral("h"), QStringLiteral("help") });
    const QCommandLineOption version_option(QStringList { QStringLiteral("v"), QStringLiteral("version") });
    parser.addOptions({ print_option, json_option, help_option, version_option });
    // Named only for the parser's own bookkeeping. The parser accepts any number of positionals,
    // so the count is checked below.
    parser.addPositionalArgument(QStringLiteral("address"), {});

    if (!parser.parse(arguments))
        return refusal("未知的选项", rejected_argument(arguments, parser));

    CommandLine command_line;
    // Help and version win over everything after them, so a bad address beside --help still shows
    // the usage.
    if (parser.isSet(help_option)) {
        command_line.action = CommandLine::Action::show_help;
        return command_line;
    }
    if (parser.isSet(version_option)) {
        command_line.action = CommandLine::Action::show_version;
        return command_line;
    }

    const QStringList positional = parser.positionalArguments();
    // Only the first extra argument is named in the refusal.
    if (positional.size() > 1)
        return refusal("多余的参数", positional[1]);
    if (!positional.isEmpty()) {
        command_line.address = read_whole_address(positional[0].toStdString());
        if (!command_line.address)
            return refusal("无效的地址", positional[0]);
    }

    // Checked before --print's own need for an address, so "--json" alone is refused for lacking
    // --print.
    if (parser.isSet(json_option) && !parser.isSet(print_option))
        return refusal("选项须与 --print 同用", QStringLiteral("--json"));
    if (parser.isSet(print_option)) {
        if (!command_line.address)
            return refusal("选项缺少地址", QStringLiteral("--print"));
        command_line.action = CommandLine::Action::print_results;
        command_line.format = parser.isSet(json_option) ? ReportFormat::json : ReportFormat::text;
    }
    return command_line;
}

std::optional<int> run_without_window(const CommandLine& command_line)
{
    switch (command_line.action) {
    case CommandLine::Action::open_window:
        return std::nullopt;
    case CommandLine::Action::print_results: {
        WindowModel model;
        model.start();
        enter_start_address(model, command_line);
        write(stdout, command_line.format == ReportFormat::json ? results_json(model) : results_text(model));
        // A write error that only shows up when stdout is flushed gives exit status 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    case CommandLine::Action::show_help:
        write(stdout, usage_text);
        return 0;
    case CommandLine::Action::show_version:
        write(stdout, identity::product_name);
        write(stdout, " 子网掩码计算器 版本 ");
        write(stdout, identity::version);
        write(stdout, "\n");
        return 0;
    case CommandLine::Action::refuse:
        write(stderr, command_line.error + "\n");
        return 2;
    }
    // Reached only by an Action value outside the listed enumerators.
    return 2;
}

void enter_start_address(WindowModel& model, const CommandLine& command_line)
{
    if (command_line.address)
        enter_whole_address(model, sub_address(0), *command_line.address);
}

} // namespace kestrin
