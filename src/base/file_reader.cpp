#include "base/file_reader.h"

#include <sys/types.h>

#include <system_error>

namespace tarvik {

FileReader::FileReader(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return;
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_ || fseeko(file_.get(), 0, SEEK_END) != 0) {
        file_.reset();
        return;
    }
    size_ = ftello(file_.get());
    if (size_ < 0 || fseeko(file_.get(), 0, SEEK_SET) != 0) file_.reset();
}

bool FileReader::Seek(std::int64_t position) {
    if (!file_ || position < 0 || position > size_) return false;
    if (fseeko(file_.get(), static_cast<off_t>(position), SEEK_SET) != 0) return false;
    position_ = position;
    return true;
}

bool FileReader::Read(std::int64_t count, char* out) {
    if (!file_ || count < 0 || count > size_ - position_) return false;
    const auto wanted = static_cast<std::size_t>(count);
    if (std::fread(out, 1, wanted, file_.get()) != wanted) {
        // The file shrank under us: put the position back where the next read expects it.
        fseeko(file_.get(), static_cast<off_t>(position_), SEEK_SET);
        return false;
    }
    position_ += count;
    return true;
}

std::optional<std::string> FileReader::Read(std::int64_t count) {
    if (!file_ || count < 0 || count > size_ - position_) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(count), '\0');
    if (!Read(count, bytes.data())) return std::nullopt;
    return bytes;
}

std::optional<std::string> FileReader::ReadAt(std::int64_t position, std::int64_t count) {
    if (!Seek(position)) return std::nullopt;
    return Read(count);
}

}  // namespace tarvik
