#include "files/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_error.h"

namespace tarvik {
namespace {

class Descriptor final {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void TooLarge(const std::filesystem::path& path, std::int64_t maxBytes) {
    throw FileError("cannot read " + path.string() + ": it holds more than " + std::to_string(maxBytes) +
                    " bytes");
}

}  // namespace

std::string ReadWholeFile(const std::filesystem::path& path, std::int64_t maxBytes, ReadableKind kind) {
    // Opening a FIFO for reading waits for a writer unless told not to.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (kind == ReadableKind::RegularFile ? O_NONBLOCK : 0);
    const Descriptor file(open(path.c_str(), flags));
    if (file.get() < 0) ThrowFileError(path, "read", errno);
    struct stat status;
    if (fstat(file.get(), &status) != 0) ThrowFileError(path, "read", errno);
    if (S_ISDIR(status.st_mode)) ThrowFileError(path, "read", EISDIR);
    if (S_ISREG(status.st_mode)) {
        if (status.st_size > maxBytes) TooLarge(path, maxBytes);
    } else if (kind == ReadableKind::RegularFile) {
        throw FileError("cannot read " + path.string() + ": not a regular file");
    }
    std::string bytes;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = read(file.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowFileError(path, "read", errno);
        if (n == 0) return bytes;
        if (static_cast<std::int64_t>(bytes.size()) + n > maxBytes) TooLarge(path, maxBytes);
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace tarvik
