/*
 * Opens a file with POSIX calls, checks with fstat what it is, and reads it in 64 KiB chunks up to
 * a byte cap. ReadableFile owns the descriptor through Descriptor, so a throw from its constructor
 * still closes it. ReadWholeFile checks the known size first, then the running total, which also
 * bounds sources that have no size.
 */
#include "files/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_error.h"

namespace tarvik {
namespace {

[[noreturn]] void TooLarge(const std::filesystem::path& path, std::int64_t maxBytes) {
    throw FileError("cannot read " + path.string() + ": it holds more than " + std::to_string(maxBytes) +
                    " bytes");
}

}  // namespace

ReadableFile::ReadableFile(const std::filesystem::path& path, ReadableKind kind) : path_(path) {
    // Opening a FIFO for reading waits for a writer unless told not to.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (kind == ReadableKind::RegularFile ? O_NONBLOCK : 0);
    // O_CLOEXEC keeps the descriptor out of child processes; O_NOCTTY stops a terminal from
    // becoming the controlling one.
    fd_.Value = open(path.c_str(), flags);
    if (fd_.Value < 0) ThrowFileError(path, "read", errno);
    struct stat status;
    if (fstat(fd_.Value, &status) != 0) ThrowFileError(path, "read", errno);
    if (S_ISDIR(status.st_mode)) ThrowFileError(path, "read", EISDIR);
    if (S_ISREG(status.st_mode)) {
        // Only a regular file has a size; others keep -1, which always passes the first cap check
        // in ReadWholeFile.
        size_ = status.st_size;
    } else if (kind == ReadableKind::RegularFile) {
        throw FileError("cannot read " + path.string() + ": not a regular file");
    }
}

ReadableFile::Descriptor::~Descriptor() {
    if (Value >= 0) close(Value);
}

std::size_t ReadableFile::ReadSome(char* out, std::size_t size) {
    for (;;) {
        const ssize_t n = read(fd_.Value, out, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        // A read cut short by a signal is retried.
        if (errno != EINTR) ThrowFileError(path_, "read", errno);
    }
}

std::string ReadWholeFile(const std::filesystem::path& path, std::int64_t maxBytes, ReadableKind kind) {
    ReadableFile file(path, kind);
    if (file.Size() > maxBytes) TooLarge(path, maxBytes);
    std::string bytes;
    char chunk[1 << 16];
    for (std::size_t n; (n = file.ReadSome(chunk, sizeof chunk)) > 0;) {
        // With maxBytes 10 and a FIFO sending 12 bytes in one chunk, the total 12 passes 10 and
        // reading stops with TooLarge.
        if (static_cast<std::int64_t>(bytes.size() + n) > maxBytes) TooLarge(path, maxBytes);
        bytes.append(chunk, n);
    }
    return bytes;
}

}  // namespace tarvik
