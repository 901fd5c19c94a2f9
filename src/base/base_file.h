#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace tarvik {

// Whether id may name a base file: not empty, not "." or "..", and free of "/", "\", ":"
// and zero bytes, so that it never reaches outside the folder.
bool IsSafeBaseId(std::string_view id);

// The *.trv files of folder (extension in any ASCII case, regular files only), in byte order.
std::vector<std::filesystem::path> ListBaseFiles(const std::filesystem::path& folder);

// The base file of folder named id (code page 1251) followed by ".trv", the name matched
// ignoring ASCII case; nothing for an unsafe id or when there is no such file.
std::optional<std::filesystem::path> FindBaseFile(const std::filesystem::path& folder, std::string_view id);

}  // namespace tarvik
