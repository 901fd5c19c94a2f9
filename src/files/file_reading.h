#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tarvik {

// What a file read whole may be.
enum class ReadableKind {
    // A regular file, or a link to one. Anything else is refused before it is read, so that a
    // FIFO or a device in its place never blocks the reader.
    RegularFile,
    // Also a device, FIFO or socket, read to its end as a shell's redirection would be.
    AnyFile,
};

// A file open for reading, closed when the object goes.
class ReadableFile final {
public:
    // Throws FileError "cannot read PATH: why" when path cannot be opened, is a folder or is
    // not of kind.
    ReadableFile(const std::filesystem::path& path, ReadableKind kind);

    // The size of a regular file; -1 for anything else.
    std::int64_t Size() const { return size_; }
    // Reads up to size bytes into out; 0 at the end. Throws FileError on a read error.
    std::size_t ReadSome(char* out, std::size_t size);

private:
    // Closed when it goes, and so also when the constructor throws.
    struct Descriptor {
        int Value = -1;
        Descriptor() = default;
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        ~Descriptor();
    };

    std::filesystem::path path_;
    Descriptor fd_;
    std::int64_t size_ = -1;
};

// The whole file, at most maxBytes of it; reading an endless source stops one byte past the
// cap. Throws FileError "cannot read PATH: why" when the file cannot be opened or read, is a
// folder or not of kind, or holds more than maxBytes.
std::string ReadWholeFile(const std::filesystem::path& path, std::int64_t maxBytes, ReadableKind kind);

}  // namespace tarvik
