// Runs a command line in-process as the program does, with strings for its three streams.
#pragma once

#include "cli/modes.h"
#include "cli/request.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestrin::testing {

struct CliRun {
    int status { 0 };
    std::string out;
    std::string errors;
};

// The pointers borrow the storage of arguments, so arguments must outlive the call; input feeds a
// LineReader and each Output appends what it receives to run's strings.
inline CliRun run_cli(const std::vector<std::string>& arguments, std::string_view input = {})
{
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    CliRun run;
    {
        cli::Output out([&run](std::string_view bytes) { return run.out.append(bytes), true; });
        cli::Output errors([&run](std::string_view bytes) { return run.errors.append(bytes), true; }, 0);
        cli::LineReader reader(cli::read_from(input));
        run.status = static_cast<int>(cli::run(cli::read_request(pointers), reader, out, errors));
    }
    return run;
}

} // namespace kestrin::testing
