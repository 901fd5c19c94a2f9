#include "base/base_file.h"

#include <algorithm>
#include <system_error>

#include "text/ascii.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

constexpr std::string_view kBaseExtension = ".trv";

bool HasBaseExtension(const std::string& name) {
    return name.size() > kBaseExtension.size() &&
           AsciiLower(std::string_view(name).substr(name.size() - kBaseExtension.size())) == kBaseExtension;
}

}  // namespace

bool IsSafeBaseId(std::string_view id) {
    return !id.empty() && id != "." && id != ".." &&
           id.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

std::vector<std::filesystem::path> ListBaseFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code typeError;
        if (HasBaseExtension(it->path().filename().string()) && it->is_regular_file(typeError)) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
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
