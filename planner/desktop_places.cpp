/*
 * Turns the caller's XDG values into the state and data folders, with defaults under home, and
 * derives the recovery folder and the recent-files path from them.
 */
#include "planner/desktop_places.h"

namespace kestrin::planner {

namespace {

    std::filesystem::path chosen(
        std::optional<std::string_view> value, std::string_view home, std::string_view default_under_home)
    {
        // Only an absolute value is kept; an empty or relative one gives home plus the default, so
        // "/home/u" with ".local/state" yields "/home/u/.local/state".
        if (value && !value->empty() && value->front() == '/')
            return std::filesystem::path(*value);
        return std::filesystem::path(home) / default_under_home;
    }

}

DesktopPlaces desktop_places(std::optional<std::string_view> xdg_state_home,
    std::optional<std::string_view> xdg_data_home, std::string_view home)
{
    return { chosen(xdg_state_home, home, ".local/state"), chosen(xdg_data_home, home, ".local/share") };
}

std::filesystem::path recovery_folder(const DesktopPlaces& places)
{
    return places.state_home / "kestrin" / "recovery";
}

std::filesystem::path recent_files_path(const DesktopPlaces& places)
{
    return places.data_home / "recently-used.xbel";
}

} // namespace kestrin::planner
