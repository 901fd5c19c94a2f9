#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace tarvik {

// The user's own folder of bases: $XDG_DATA_HOME/tarvik/bases, or ~/.local/share/tarvik/bases
// when XDG_DATA_HOME is unset, empty or relative; nothing when neither gives an absolute path.
std::optional<std::filesystem::path> UserBasesFolder();

// The folders searched after the program's own, in order: the user's folder, then tarvik/bases
// under each absolute folder of $XDG_DATA_DIRS (/usr/local/share:/usr/share when it is unset
// or empty).
std::vector<std::filesystem::path> DataBasesFolders();

}  // namespace tarvik
