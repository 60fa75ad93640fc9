#include "app/window_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace kestrin {

namespace {

    // Where the module lies relative to the program: installed, bin/../lib/…/kestrin/; in the build tree,
    // app/../lib/…/kestrin/, which the build mirrors for this. Never the working directory or a search path,
    // so that no other file can stand in for it.
    std::optional<std::filesystem::path> module_path()
    {
        std::error_code error;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error || !program.is_absolute())
            return std::nullopt;
        return program.parent_path() / KESTRIN_WINDOW_MODULE;
    }

}

int open_window(int& argc, char** argv, const std::optional<std::string>& start_address)
{
    const auto found = module_path();
    if (!found) {
        std::fprintf(stderr, "kestrin: 找不到程序自身的位置，无法载入窗口模块\n");
        return 1;
    }
    const std::filesystem::path& path = *found;
    // Lazy binding, as the dynamic loader binds a program it starts: the window resolves only what it calls.
    void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    void* entry = module != nullptr ? dlsym(module, window_main_symbol) : nullptr;
    if (entry == nullptr) {
        const char* reason = dlerror();
        std::fprintf(stderr, "kestrin: 无法载入窗口模块 \"%s\": %s\n", path.c_str(), reason != nullptr ? reason : "");
        return 1;
    }
    // The module stays loaded until the program ends: Qt's objects outlive the call.
    return reinterpret_cast<WindowMain*>(entry)(&argc, argv, start_address ? start_address->c_str() : nullptr);
}

} // namespace kestrin
