#include "program/window_launch.h"

#include "cli/exit_status.h"
#include "program/link_target.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>

namespace kestrin {

namespace {

    bool is_set(const char* variable)
    {
        const char* value = std::getenv(variable);
        return value != nullptr && *value != '\0';
    }

    // Qt can open a window where a display is named, or on a platform the user chose (offscreen, say); with
    // neither it would abort, leaving a core dump.
    bool window_can_open(bool platform_named)
    {
        return is_set("DISPLAY") || is_set("WAYLAND_DISPLAY") || is_set("QT_QPA_PLATFORM") || platform_named;
    }

    // Where the window program lies relative to this one: installed, bin/../libexec/kestrin/; in the build
    // tree, which mirrors that, the same. Never the working directory or a search path, so that no other file
    // can stand in for it.
    std::string window_program_path()
    {
        std::optional<std::string> path = link_target("/proc/self/exe");
        if (!path || !path->starts_with('/'))
            return {};
        path->erase(path->rfind('/') + 1);
        return *path + KESTRIN_WINDOW_PROGRAM;
    }

}

int open_window(char** argv, bool platform_named)
{
    constexpr auto failed = static_cast<int>(cli::ExitStatus::input_failed);
    if (!window_can_open(platform_named)) {
        std::fputs("kestrin: 没有可用的显示（DISPLAY 和 WAYLAND_DISPLAY 均未设置），无法打开窗口；"
                   "--print 等选项不需要显示即可给出结果\n",
            stderr);
        return failed;
    }
    const std::string path = window_program_path();
    if (path.empty()) {
        std::fputs("kestrin: 找不到程序自身的位置，无法启动窗口程序\n", stderr);
        return failed;
    }
    ::execv(path.c_str(), argv);
    std::fprintf(stderr, "kestrin: 无法启动窗口程序 \"%s\": %s\n", path.c_str(), std::strerror(errno));
    return failed;
}

} // namespace kestrin
