#include "base/base_file.h"

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <system_error>

#include "text/ascii.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

constexpr std::string_view kBaseExtension = ".trv";

bool HasBaseExtension(const std::string& name) {
    return name.size() > kBaseExtension.size() &&
           AsciiEqualIgnoringCase(std::string_view(name).substr(name.size() - kBaseExtension.size()),
                                  kBaseExtension);
}

}  // namespace

bool IsSafeBaseId(std::string_view id) {
    return !id.empty() && id != "." && id != ".." &&
           id.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

std::vector<std::filesystem::path> ListBaseFiles(const std::filesystem::path& folder) {
    // Read with readdir rather than a directory_iterator: the folder's own record of each
    // entry's type spares a stat of every file, and the names are sorted as plain strings.
    // Ten thousand bases take some 140 000 comparisons.
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), ::closedir);
    if (!directory) return {};
    while (const dirent* entry = ::readdir(directory.get())) {
        std::string name = entry->d_name;
        if (!HasBaseExtension(name)) continue;
        std::error_code error;
        if (entry->d_type == DT_REG || ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                                        std::filesystem::is_regular_file(folder / name, error))) {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end());
    std::vector<std::filesystem::path> files;
    files.reserve(names.size());
    for (const std::string& name : names) files.push_back(folder / name);
    return files;
}

std::optional<std::filesystem::path> FindBaseFile(const std::filesystem::path& folder, std::string_view id) {
    if (!IsSafeBaseId(id)) return std::nullopt;
    // File names on this system are UTF-8; the id is stored in code page 1251.
    const std::string wanted = Utf16ToUtf8(DecodeBaseText(id)) + std::string(kBaseExtension);
    std::error_code error;
    const std::filesystem::path exact = folder / wanted;
    if (std::filesystem::is_regular_file(exact, error)) return exact;
    const std::string lowered = AsciiLower(wanted);
    for (const std::filesystem::path& file : ListBaseFiles(folder)) {
        if (AsciiLower(file.filename().string()) == lowered) return file;
    }
    return std::nullopt;
}

}  // namespace tarvik
