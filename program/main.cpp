// kestrin: the command line's modes, or a window (the calculator, the planner). This program links no Qt and carries
// its own C++ runtime, so that a command-line run maps nothing but the C library and starts like any small C tool; the
// window is the program kestrin-window, which replaces this one when the window is asked for
// (window_launch.h).
#include "cli/modes.h"
#include "cli/request.h"
#include "cli/standard_streams.h"
#include "program/window_launch.h"

#include <csignal>
#include <span>
#include <unistd.h>

int main(int argc, char* argv[])
{
    using namespace kestrin;
    // A closed pipe (| head) ends the program at once and quietly, whatever the parent left the signal as.
    std::signal(SIGPIPE, SIG_DFL);
    const std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
    const cli::Request request = cli::read_request(arguments.empty() ? arguments : arguments.subspan(1));
    if (const auto* window = std::get_if<cli::request::Window>(&request))
        return open_window(argv, window->platform_named);
    if (const auto* planner = std::get_if<cli::request::Planner>(&request))
        return open_window(argv, planner->platform_named);
    cli::Output out(cli::file_sink(STDOUT_FILENO));
    // Errors go out as they happen, each line with its line break in one write, so that the lines of runs
    // side by side never mix.
    cli::Output errors(cli::file_sink(STDERR_FILENO), 0);
    cli::LineReader input(cli::file_read(STDIN_FILENO));
    return static_cast<int>(cli::run(request, input, out, errors));
}
