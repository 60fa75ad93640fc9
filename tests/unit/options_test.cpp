// The options table and what is made from it: the manual page names exactly its options, and the shell
// completions offer them, and their values, in the shells themselves.
#include "cli/completions.h"
#include "cli/options.h"
#include "cli/usage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>

using namespace kestrin;

namespace {

std::string read_file(const std::filesystem::path& path)
{
    // Reads the whole file into one string through the stream buffer.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The text of a manual page's section, from its .SH line to the next.
std::string section(const std::string& page, const std::string& name)
{
    // The surrounding newlines keep a name from matching inside body text or as the prefix of a
    // longer section name; for the last section end is npos, and substr then takes the rest of the
    // page.
    const std::size_t start = page.find("\n.SH " + name + "\n");
    EXPECT_NE(start, std::string::npos) << "no section " << name;
    const std::size_t end = page.find("\n.SH ", start + 1);
    return page.substr(start, end - start);
}

// The long options named in bold at the head of a line, "\-\-split" or "kestrin \-\-split" and the like.
std::set<std::string> options_named_in(const std::string& text)
{
    std::set<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::string_view rest = line;
        // Each prefix is stripped at most once, in this order, so ".B kestrin \-\-split" reduces
        // to "\-\-split"; the test on the untouched line then drops lines that did not begin with
        // .B or .BI.
        for (const std::string_view prefix : { ".BI ", ".B ", "kestrin " }) {
            if (rest.starts_with(prefix))
                rest.remove_prefix(prefix.size());
        }
        if (!rest.starts_with("\\-\\-") || !(line.starts_with(".B ") || line.starts_with(".BI ")))
            continue;
        rest.remove_prefix(4);
        // The four characters removed are the escaped "\-\-", and the name ends at the first
        // character that is not a lower-case letter, so "\-\-split\fR" gives "split".
        names.emplace(rest.substr(0, rest.find_first_not_of("abcdefghijklmnopqrstuvwxyz")));
    }
    return names;
}

struct ShellRun {
    int status { -1 };
    std::string out;
};

ShellRun run_shell(const std::string& command)
{
    ShellRun run;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    // Only a normal exit yields its exit code; a shell ended by a signal reports -1, which never
    // equals a success status of 0.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool have(const char* program)
{
    // command -v succeeds only when the shell can find the program.
    return run_shell(std::string("command -v ") + program + " > /dev/null").status == 0;
}

// A completion script in a temporary file, removed with it.
class ScriptFile {
public:
    explicit ScriptFile(const std::string& text)
    {
        char name[] = "/tmp/kestrin-completion-XXXXXX";
        // mkstemp creates the file and rewrites the XXXXXX in name, so name then holds a unique
        // path; the descriptor is closed and the text written through an ofstream.
        const int file = mkstemp(name);
        EXPECT_GE(file, 0);
        close(file);
        path_ = name;
        std::ofstream(path_) << text;
    }
    // Removing the file here leaves nothing behind in /tmp after each test.
    ~ScriptFile() { std::filesystem::remove(path_); }
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
};

}

TEST(OptionsTable, AgreesWithTheManualPage)
{
    const std::string page = read_file(KESTRIN_MAN_PAGE);
    std::set<std::string> table;
    std::set<std::string> modes;
    for (const cli::OptionSpec& option : cli::options) {
        table.insert(std::string(option.name));
        if (option.is_mode())
            modes.insert(std::string(option.name));
    }
    // Every table option, and only those, must be named in bold in OPTIONS; SYNOPSIS must list
    // exactly the mode options once help and version are set aside.
    EXPECT_EQ(options_named_in(section(page, "OPTIONS")), table);
    std::set<std::string> synopsis = options_named_in(section(page, "SYNOPSIS"));
    synopsis.erase("help");
    synopsis.erase("version");
    EXPECT_EQ(synopsis, modes);
}

TEST(OptionsTable, GivesEveryOptionOneLineOfTheUsageAndEveryModeItsUsageLine)
{
    const std::string usage = cli::usage_text();
    for (const cli::OptionSpec& option : cli::options) {
        SCOPED_TRACE(option.name);
        // Builds "\n  --name", or "\n  -x, --name" when a short name exists, so the match must sit
        // at the head of a usage line.
        std::string names = "\n  ";
        if (!option.short_name.empty())
            names.append("-").append(option.short_name).append(", ");
        names.append("--").append(option.name);
        EXPECT_NE(usage.find(names), std::string::npos);
        if (option.is_mode()) {
            EXPECT_NE(usage.find("      kestrin " + std::string(option.synopsis) + "\n"), std::string::npos);
        }
    }
}

TEST(Completions, BashOffersTheOptionsAndTheirValues)
{
    if (!have("bash"))
        GTEST_SKIP() << "bash is not installed";
    const ScriptFile script(cli::bash_completion());
    // Sets COMP_WORDS and COMP_CWORD as bash would, calls the script's _kestrin and prints
    // COMPREPLY joined by spaces; an empty reply still prints one space, which the last two cases
    // expect.
    const auto complete = [&script](const std::string& words, int current) {
        return run_shell("bash -c 'source " + script.path() + "; COMP_WORDS=(" + words
            + "); COMP_CWORD=" + std::to_string(current) + "; _kestrin; printf \"%s \" \"${COMPREPLY[@]}\"'")
            .out;
    };
    EXPECT_EQ(complete("kestrin --sp", 1), "--split ");
    EXPECT_EQ(complete("kestrin --h", 1), "--hosts --help ");
    EXPECT_EQ(complete("kestrin --split 12", 2), "12 120 121 122 123 124 125 126 127 128 ");
    EXPECT_EQ(complete("kestrin -platform \"\"", 2), "xcb wayland offscreen ");
    EXPECT_EQ(complete("kestrin --hosts \"\"", 2), " ");
    EXPECT_EQ(complete("kestrin -style f", 2), " ");
}

TEST(Completions, FishOffersTheOptionsWithTheirHelp)
{
    if (!have("fish"))
        GTEST_SKIP() << "fish is not installed";
    const ScriptFile script(cli::fish_completion());
    // complete -C prints each candidate as its text, a tab and its description, one per line,
    // which the finds below rely on.
    const ShellRun run = run_shell("fish --no-config -c 'source " + script.path()
        + "; complete -C\"kestrin --sp\"; complete -C\"kestrin --split 3\"; complete -C\"kestrin -platf\"'");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--split\t列出网络中给定前缀长度的全部子网\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n32\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("-platform\tQt\n"), std::string::npos) << run.out;
}

TEST(Completions, ZshReadsItsCompletion)
{
    if (!have("zsh"))
        GTEST_SKIP() << "zsh is not installed";
    const ScriptFile script(cli::zsh_completion());
    EXPECT_TRUE(cli::zsh_completion().starts_with("#compdef kestrin\n"));
    // Parsed as the function body zsh makes of the file; _arguments itself is zsh's, loaded by compinit.
    const ShellRun run = run_shell("zsh -n " + script.path() + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.out;
    // Each long option must at least appear in the zsh script's text.
    for (const cli::OptionSpec& option : cli::options)
        EXPECT_NE(cli::zsh_completion().find("--" + std::string(option.name)), std::string::npos) << option.name;
}
