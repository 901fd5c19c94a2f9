/*
 * Works out where bases are looked for, from the XDG environment variables with HOME as the
 * fallback. UserDataFolder picks the user's data folder, UserBasesFolder adds "bases" to it, and
 * DataBasesFolders puts that folder first, then tarvik/bases under each absolute entry of
 * XDG_DATA_DIRS. The variables are read again on every call.
 */
#include "base/base_folders.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace tarvik {
namespace {

const std::filesystem::path kDataPath = "tarvik";
const std::filesystem::path kBasesPath = kDataPath / "bases";

// An unset variable reads as empty, so unset and empty take the same path everywhere.
std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Relative folders in the XDG variables are invalid and left out, so that the catalogue never
// depends on the current folder.
bool IsAbsolute(std::string_view folder) { return !folder.empty() && folder.front() == '/'; }

}  // namespace

std::optional<std::filesystem::path> UserDataFolder() {
    const std::string_view dataHome = Environment("XDG_DATA_HOME");
    if (IsAbsolute(dataHome)) return std::filesystem::path(dataHome) / kDataPath;
    const std::string_view home = Environment("HOME");
    if (IsAbsolute(home)) return std::filesystem::path(home) / ".local" / "share" / kDataPath;
    return std::nullopt;
}

std::optional<std::filesystem::path> UserBasesFolder() {
    std::optional<std::filesystem::path> folder = UserDataFolder();
    if (folder) *folder /= "bases";
    return folder;
}

// For XDG_DATA_DIRS=":/opt/share:rel", the empty entry and "rel" are dropped, which leaves the
// user's folder followed by /opt/share/tarvik/bases.
std::vector<std::filesystem::path> DataBasesFolders() {
    std::vector<std::filesystem::path> folders;
    if (std::optional<std::filesystem::path> user = UserBasesFolder()) folders.push_back(std::move(*user));
    std::string_view dirs = Environment("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::string_view folder = dirs.substr(0, colon);
        if (IsAbsolute(folder)) folders.push_back(std::filesystem::path(folder) / kBasesPath);
        // With no colon left, the last entry has been taken and the view is emptied, which ends
        // the loop.
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    }
    return folders;
}

}  // namespace tarvik
