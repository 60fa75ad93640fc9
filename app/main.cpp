// kestrin: the command line's modes, or the window. The window's Qt code lives in a module that is loaded
// only when the window opens (window_module.h), so that a command-line run maps no Qt library at all and
// starts like any small command-line tool.
#include "app/window_module.h"
#include "cli/command_line.h"
#include "cli/modes.h"
#include "cli/standard_streams.h"

#include <csignal>
#include <span>
#include <unistd.h>

int main(int argc, char* argv[])
{
    using namespace kestrin;
    // A closed pipe (| head) ends the program at once and quietly, whatever the parent left the signal as.
    std::signal(SIGPIPE, SIG_DFL);
    const std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
    const cli::CommandLine command_line = cli::read_command_line(arguments.empty() ? arguments : arguments.subspan(1));
    if (command_line.mode != cli::Mode::window) {
        cli::Output out(cli::file_sink(STDOUT_FILENO));
        // Errors go out as they happen, each line whole.
        cli::Output errors(cli::file_sink(STDERR_FILENO), 0);
        cli::LineReader input(cli::file_read(STDIN_FILENO));
        return cli::run(command_line, input, out, errors);
    }
    return open_window(argc, argv, command_line.window_address);
}
