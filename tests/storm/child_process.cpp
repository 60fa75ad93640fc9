/*
 * Starts helper programs with posix_spawn and follows them by pid. spawn builds argv and an
 * environment of the inherited variables, where each added "NAME=value" replaces entries of that
 * name. start_program spawns as is; run_to_end points standard input at a file and standard output
 * at a pipe, reads until end of file or the deadline, then reaps the child. is_running and
 * wait_for_end ask waitpid without blocking, so each pid is reaped once; describe_end turns a
 * waitpid status into words.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <thread>

extern char** environ;

namespace storm {

namespace {

    // The pointers point into `strings`, which must stay alive and unchanged while they are used;
    // the trailing null ends the array as exec expects.
    std::vector<char*> c_strings(std::vector<std::string>& strings)
    {
        std::vector<char*> pointers;
        for (std::string& text : strings)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    std::optional<pid_t> spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
        const posix_spawn_file_actions_t* actions)
    {
        // A copy, because data() on a const string gives only const char*.
        std::vector<std::string> argument_copy = arguments;
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable)
            variables.emplace_back(*variable);
        // getenv takes the first entry of a name: an added variable replaces the inherited one.
        for (const std::string& added : environment) {
            // The name keeps its '=', so "PATH=x" drops "PATH=..." but not "PATHX=..."; without
            // '=', npos + 1 wraps to 0 and the empty name matches every variable.
            const std::string name = added.substr(0, added.find('=') + 1);
            std::erase_if(variables, [&name](const std::string& variable) { return variable.starts_with(name); });
            variables.push_back(added);
        }
        std::vector<char*> argv = c_strings(argument_copy);
        std::vector<char*> envp = c_strings(variables);
        pid_t process = 0;
        // argv[0] is taken as a path: posix_spawn does not search PATH.
        if (posix_spawn(&process, argv[0], actions, nullptr, argv.data(), envp.data()) != 0)
            return std::nullopt;
        return process;
    }

}

std::optional<pid_t> start_program(
    const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    return spawn(arguments, environment, nullptr);
}

CapturedRun run_to_end(
    const std::vector<std::string>& arguments, const std::string& input_path, std::chrono::milliseconds timeout)
{
    CapturedRun run;
    std::array<int, 2> pipe_ends {};
    // O_CLOEXEC keeps both ends out of the child; the dup2 action gives it a standard output
    // without that flag.
    if (pipe2(pipe_ends.data(), O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(
        &actions, STDIN_FILENO, input_path.empty() ? "/dev/null" : input_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    const auto process = spawn(arguments, {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // Only with the parent's write end closed does read return 0 once the child closes its output;
    // otherwise the loop would last until the timeout.
    close(pipe_ends[1]);
    if (!process) {
        close(pipe_ends[0]);
        return run;
    }

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::array<char, 65536> buffer {};
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // A killed child has no WIFEXITED status, so exit_status ends as -1.
            kill(*process, SIGKILL);
            break;
        }
        pollfd readable { pipe_ends[0], POLLIN, 0 };
        if (poll(&readable, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        if (readable.revents == 0)
            continue;
        const ssize_t count = read(pipe_ends[0], buffer.data(), buffer.size());
        // A hang-up also wakes poll; read then returns 0 and ends the loop.
        if (count <= 0)
            break;
        run.output.append(buffer.data(), static_cast<std::size_t>(count));
    }
    close(pipe_ends[0]);
    int status = 0;
    waitpid(*process, &status, 0);
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool is_running(pid_t process, int& status)
{
    // 0 while running; -1 for a pid already reaped or not a child also counts as ended, with
    // `status` untouched.
    const pid_t ended = waitpid(process, &status, WNOHANG);
    return ended == 0;
}

std::optional<int> wait_for_end(pid_t process, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (is_running(process, status)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        // Polling every 20 ms: the timeout is kept to about that step.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

std::string describe_end(int status)
{
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    // Neither exited nor signalled: the raw number.
    return "status " + std::to_string(status);
}

} // namespace storm
