// Where the desktop keeps a user's files, as the XDG Base Directory rules place them: the state
// folder ($XDG_STATE_HOME, ~/.local/state when unset), which holds the planner's recovery copies, and the
// data folder ($XDG_DATA_HOME, ~/.local/share), which holds the desktop's recent files. The caller reads the
// environment and passes it in; nothing here reads it, so that a test names its own folders.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace kestrin::planner {

struct DesktopPlaces {
    std::filesystem::path state_home;
    std::filesystem::path data_home;
};

// The environment's values, each none where unset. A relative XDG path is invalid (the XDG rules say to
// ignore it), as is an empty one: the default under `home` is taken instead.
[[nodiscard]] DesktopPlaces desktop_places(std::optional<std::string_view> xdg_state_home,
    std::optional<std::string_view> xdg_data_home, std::string_view home);

// $XDG_STATE_HOME/kestrin/recovery/.
[[nodiscard]] std::filesystem::path recovery_folder(const DesktopPlaces& places);
// $XDG_DATA_HOME/recently-used.xbel, which GTK and every program that follows it share.
[[nodiscard]] std::filesystem::path recent_files_path(const DesktopPlaces& places);

} // namespace kestrin::planner
