#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace tarvik {

// The user's own folder of the program's data: $XDG_DATA_HOME/tarvik, or ~/.local/share/tarvik
// when XDG_DATA_HOME is unset, empty or relative; nothing when neither gives an absolute path.
std::optional<std::filesystem::path> UserDataFolder();

// The user's own folder of bases: "bases" in UserDataFolder().
std::optional<std::filesystem::path> UserBasesFolder();

// The folders searched after the program's own, in order: the user's folder, then tarvik/bases
// under each absolute folder of $XDG_DATA_DIRS (/usr/local/share:/usr/share when it is unset
// or empty).
std::vector<std::filesystem::path> DataBasesFolders();

}  // namespace tarvik
