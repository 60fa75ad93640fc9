// The programs the storm runs beside itself: the calculator it types into, the driver that says what the
// calculator should show, and the reader of the window's accessible texts. Starts them, reads their
// output and watches whether they still run; knows nothing of what they do.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace storm {

struct CapturedRun {
    int exit_status { -1 }; // -1: ended by a signal, or not run at all
    std::string output; // standard output
};

// Starts a program with the storm's environment plus `environment` ("NAME=value" each); nothing on failure.
[[nodiscard]] std::optional<pid_t> start_program(
    const std::vector<std::string>& arguments, const std::vector<std::string>& environment);

// Runs a program to its end, its standard input read from `input_path` (empty: no input), and returns what
// it printed on standard output. Its standard error goes where the storm's goes. A program that has not
// ended by `timeout` is killed, and its exit status is -1.
[[nodiscard]] CapturedRun run_to_end(
    const std::vector<std::string>& arguments, const std::string& input_path, std::chrono::milliseconds timeout);

// True while the process runs, false once it has ended (and then `status` says how, as waitpid does).
[[nodiscard]] bool is_running(pid_t process, int& status);

// Waits for the process to end; nothing when it still runs after `timeout`.
[[nodiscard]] std::optional<int> wait_for_end(pid_t process, std::chrono::milliseconds timeout);

// "exit status 2", "killed by signal 11": how a process ended, as waitpid's status says it.
[[nodiscard]] std::string describe_end(int status);

} // namespace storm
