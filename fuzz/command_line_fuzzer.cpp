// Runs the command line as the program does, through the same functions, with an argument vector and
// standard input decoded from the input, and stops at the first property the run breaks. The answers go
// to a reader that goes away after a quarter of a megabyte, as `| head` does, so that no split is too long
// to fuzz. A run asked for as CSV runs again as JSON, so that the two can be held field by field. Crashes,
// undefined behaviour and leaks are the sanitizers' to report.
//
// Input: arguments separated by NUL bytes, then two NUL bytes, then standard input. Two more NUL bytes in
// standard input end it with a read error (EIO) there. A readable seed is
// "--split\0" "26\0" "--json\0" "10.0.0.0/20\0\0".
#include "fuzz/command_line_invariants.h"

#include "cli/modes.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t reader_patience = std::size_t { 1 } << 18;
constexpr std::size_t most_arguments = 64;

struct Answer {
    std::string out;
    bool cut_short { false };
    std::string errors;
    int status { 0 };
};

// Standard input as given, then the read error where `fails`.
Answer answer(const kestrin::cli::Request& request, std::string_view input, bool fails)
{
    using namespace kestrin;
    Answer answer;
    cli::Output out_stream(
        [&](std::string_view written) {
            if (answer.out.size() + written.size() > reader_patience) {
                answer.cut_short = true;
                return false;
            }
            answer.out += written;
            return true;
        },
        4096);
    cli::Output error_stream([&](std::string_view written) { return answer.errors += written, true; }, 0);
    auto read = cli::read_from(input);
    cli::LineReader reader([&](char* data, std::size_t size) {
        const cli::ReadResult result = read(data, size);
        return result.count == 0 && fails ? cli::ReadResult { 0, EIO } : result;
    });
    answer.status = static_cast<int>(cli::run(request, reader, out_stream, error_stream));
    out_stream.flush();
    return answer;
}

// The same request, its answers asked for as JSON.
kestrin::cli::Request as_json(kestrin::cli::Request request)
{
    std::visit(
        [](auto& mode) {
            if constexpr (requires { mode.format; })
                mode.format = kestrin::cli::Format::json;
        },
        request);
    return request;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kestrin;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t end_of_arguments = bytes.find(std::string_view("\0\0", 2));
    std::string_view input
        = end_of_arguments == std::string_view::npos ? std::string_view {} : bytes.substr(end_of_arguments + 2);
    const std::size_t read_error = input.find(std::string_view("\0\0", 2));
    input = input.substr(0, read_error);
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

    const cli::Request request = cli::read_request(pointers);
    const bool fails = read_error != std::string_view::npos;
    const Answer run = answer(request, input, fails);
    std::optional<Answer> json;
    if (const auto format = fuzz::format_of(request); format == cli::Format::csv)
        json = answer(as_json(request), input, fails);

    const fuzz::CommandLineRun judged { request, arguments, input, fails, run.status, run.out, run.cut_short,
        run.errors, json ? std::optional<std::string_view>(json->out) : std::nullopt, json && json->cut_short };
    if (const auto violation = fuzz::first_violation(judged)) {
        std::fprintf(stderr, "command-line property broken: %s\n", violation->c_str());
        for (const std::string& argument : arguments)
            std::fprintf(stderr, "argument: \"%.200s\"\n", argument.c_str());
        std::fprintf(stderr, "standard input: %zu bytes%s\nstatus %d\nerrors: %.500s\n", input.size(),
            fails ? ", then a read error" : "", run.status, run.errors.c_str());
        std::abort();
    }
    return 0;
}
