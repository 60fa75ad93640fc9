// The statuses kestrin ends with, one meaning each, as its manual page lists them.
#pragma once

namespace kestrin::cli {

enum class ExitStatus : int {
    answered = 0, // everything asked was answered
    input_failed = 1, // some input (a line, a plan, the output) failed while the rest was answered
    usage = 2, // the command line itself was wrong; nothing was answered
};

} // namespace kestrin::cli
