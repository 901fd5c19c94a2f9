#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarvik {

// Replaces path with bytes in one step: a file beside it is written, flushed and renamed over
// it, so path never holds a part of bytes. Throws CliError on failure, leaving path alone.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::filesystem::perms perms = std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_write |
                                                        std::filesystem::perms::group_read |
                                                        std::filesystem::perms::others_read);

// The whole file; throws CliError when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace tarvik
