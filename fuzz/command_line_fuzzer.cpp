// Runs the command line as the program does, through the same functions, with an argument vector and
// standard input decoded from the input, and stops at the first property the run breaks. The answers go
// to a reader that goes away after a quarter of a megabyte, as `| head` does, so that no split is too long
// to fuzz. Crashes, undefined behaviour and leaks are the sanitizers' to report.
//
// Input: arguments separated by NUL bytes, then two NUL bytes, then standard input. A readable seed is
// "--split\0" "26\0" "--json\0" "10.0.0.0/20\0\0".
#include "fuzz/command_line_invariants.h"

#include "cli/modes.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::size_t reader_patience = std::size_t { 1 } << 18;
constexpr std::size_t most_arguments = 64;

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kestrin;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t end_of_arguments = bytes.find(std::string_view("\0\0", 2));
    const std::string_view input
        = end_of_arguments == std::string_view::npos ? std::string_view {} : bytes.substr(end_of_arguments + 2);
    std::vector<std::string> arguments;
    for (std::string_view rest = bytes.substr(0, end_of_arguments); !rest.empty() || arguments.empty();) {
        const std::size_t separator = rest.find('\0');
        arguments.emplace_back(rest.substr(0, separator));
        if (separator == std::string_view::npos || arguments.size() == most_arguments)
            break;
        rest.remove_prefix(separator + 1);
    }
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());

    std::string out;
    bool cut_short = false;
    std::string errors;
    const cli::Request request = cli::read_request(pointers);
    int status = 0;
    {
        cli::Output out_stream(
            [&](std::string_view written) {
                if (out.size() + written.size() > reader_patience) {
                    cut_short = true;
                    return false;
                }
                out += written;
                return true;
            },
            4096);
        cli::Output error_stream([&](std::string_view written) { return errors += written, true; }, 0);
        cli::LineReader reader(cli::read_from(input));
        status = static_cast<int>(cli::run(request, reader, out_stream, error_stream));
    }

    if (const auto violation = fuzz::first_violation({ request, input, status, out, cut_short, errors })) {
        std::fprintf(stderr, "command-line property broken: %s\n", violation->c_str());
        for (const std::string& argument : arguments)
            std::fprintf(stderr, "argument: \"%.200s\"\n", argument.c_str());
        std::fprintf(
            stderr, "standard input: %zu bytes\nstatus %d\nerrors: %.500s\n", input.size(), status, errors.c_str());
        std::abort();
    }
    return 0;
}
