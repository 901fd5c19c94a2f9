#include "base/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tarvik {

FileReader::FileReader(const std::filesystem::path& path) {
    // Not blocking, so that a FIFO in a bases folder cannot hang the open, and no terminal named
    // becomes the program's: neither is a regular file, and either is closed again.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return;
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    size_ = status.st_size;
}

FileReader::~FileReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileReader::Seek(std::int64_t position) {
    if (fd_ < 0 || position < 0 || position > size_) return false;
    position_ = position;
    return true;
}

bool FileReader::Read(std::int64_t count, char* out) {
    if (fd_ < 0 || count < 0 || count > size_ - position_) return false;
    std::size_t done = 0;
    const auto wanted = static_cast<std::size_t>(count);
    while (done < wanted) {
        const ssize_t n =
            ::pread(fd_, out + done, wanted - done, static_cast<off_t>(position_) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        // The file shrank under us, or cannot be read: the position stays where it was.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    position_ += count;
    return true;
}

std::optional<std::string> FileReader::Read(std::int64_t count) {
    if (fd_ < 0 || count < 0 || count > size_ - position_) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(count), '\0');
    if (!Read(count, bytes.data())) return std::nullopt;
    return bytes;
}

std::optional<std::string> FileReader::ReadAt(std::int64_t position, std::int64_t count) {
    if (!Seek(position)) return std::nullopt;
    return Read(count);
}

}  // namespace tarvik
