#include "cli/completions.h"

#include "cli/options.h"

#include <string_view>
#include <vector>

namespace kestrin::cli {

namespace {

    // An option as a shell completes it, ours and Qt's alike.
    struct Completed {
        std::string_view name;
        std::string_view short_name;
        bool ours; // read with two dashes as written in --help; Qt's are written with one
        bool takes_value;
        std::string_view value_name;
        std::string help; // on one line: a shell's description has no room for two
        std::string values; // what to offer for the value, separated by blanks; empty: anything
    };

    // What a shell offers for the value of an option of ours.
    std::string values_for(ValueHint hint)
    {
        std::string values;
        if (hint == ValueHint::prefix_length) {
            for (int length = 0; length <= 128; ++length)
                values.append(length > 0 ? " " : "").append(std::to_string(length));
        }
        return values;
    }

    std::string one_line(std::string_view help)
    {
        std::string line;
        for (const char c : help)
            line += c == '\n' ? ' ' : c;
        return line;
    }

    std::vector<Completed> completed_options()
    {
        std::vector<Completed> all;
        for (const OptionSpec& option : options) {
            all.push_back({ option.name, option.short_name, true, option.takes_value(), option.value_name,
                one_line(option.help), values_for(option.value_hint) });
        }
        for (const QtOption& option : qt_options)
            all.push_back(
                { option.name, {}, false, option.takes_value, option.name, "Qt", std::string(option.values) });
        return all;
    }

    // `text` inside single quotes in fish, where a quote and a backslash are escaped.
    std::string fish_quoted(std::string_view text)
    {
        std::string quoted = "'";
        for (const char c : text) {
            if (c == '\'' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        return quoted + "'";
    }

    // A description for zsh's _arguments, inside single quotes: brackets, colons and backslashes escaped, a
    // single quote closed and reopened.
    std::string zsh_escaped(std::string_view text)
    {
        std::string escaped;
        for (const char c : text) {
            if (c == '\'')
                escaped += "'\\''";
            else if (c == '[' || c == ']' || c == ':' || c == '\\')
                escaped.append(1, '\\').append(1, c);
            else
                escaped += c;
        }
        return escaped;
    }

    constexpr std::string_view generated_note = "generated from kestrin's options table; do not edit";

}

std::string bash_completion()
{
    std::string script = "# bash completion for kestrin(1), ";
    script.append(generated_note).append(": its options and the values it knows; it reads no file names.\n");
    script += "_kestrin()\n{\n"
              "    local current=${COMP_WORDS[COMP_CWORD]}\n"
              "    local previous=${COMP_WORDS[COMP_CWORD-1]}\n"
              "    case $previous in\n";
    const auto offer = [&script](std::string_view patterns, std::string_view words) {
        script.append("        ").append(patterns).append(")\n");
        if (!words.empty())
            script.append("            mapfile -t COMPREPLY < <(compgen -W \"")
                .append(words)
                .append("\" -- \"$current\")\n");
        script += "            return\n            ;;\n";
    };
    // Every option is read with one dash or two.
    const auto patterns_of = [](std::string_view name) {
        std::string patterns = "-";
        patterns.append(name).append(" | --").append(name);
        return patterns;
    };
    std::string anything;
    std::string ours;
    for (const Completed& option : completed_options()) {
        if (option.ours)
            ours.append(ours.empty() ? "" : " ").append("--").append(option.name);
        if (!option.takes_value)
            continue;
        if (option.values.empty())
            anything.append(anything.empty() ? "" : " | ").append(patterns_of(option.name));
        else
            offer(patterns_of(option.name), option.values);
    }
    offer(anything, "");
    script.append("    esac\n    if [[ $current == -* ]]; then\n        mapfile -t COMPREPLY < <(compgen -W \"");
    script.append(ours).append("\" -- \"$current\")\n    fi\n}\ncomplete -F _kestrin kestrin\n");
    return script;
}

std::string zsh_completion()
{
    std::string script = "#compdef kestrin\n# zsh completion for kestrin(1), ";
    script.append(generated_note).append(".\n_arguments -s \\\n");
    for (const Completed& option : completed_options()) {
        const std::string dashes = option.ours ? "--" : "-";
        script += "  ";
        if (!option.short_name.empty()) {
            script.append("'(-").append(option.short_name).append(" --").append(option.name).append(")'{-");
            script.append(option.short_name).append(",--").append(option.name).append("}'");
        } else {
            script.append("'").append(dashes).append(option.name);
        }
        script.append("[").append(zsh_escaped(option.help)).append("]");
        if (option.takes_value)
            script.append(":").append(option.value_name).append(":(").append(option.values).append(")");
        script += "' \\\n";
    }
    script += "  '*:地址: '\n";
    return script;
}

std::string fish_completion()
{
    std::string script = "# fish completion for kestrin(1), ";
    script.append(generated_note).append(".\ncomplete -c kestrin -f\n");
    for (const Completed& option : completed_options()) {
        script += "complete -c kestrin";
        if (!option.short_name.empty())
            script.append(" -s ").append(option.short_name);
        script.append(option.ours ? " -l " : " -o ").append(option.name);
        if (option.takes_value) {
            script += " -x";
            if (!option.values.empty())
                script.append(" -a ").append(fish_quoted(option.values));
        }
        script.append(" -d ").append(fish_quoted(option.help)).append("\n");
    }
    return script;
}

} // namespace kestrin::cli
