#pragma once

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

// The whole file, at most maxBytes of it; reading an endless source stops one byte past the
// cap. Throws FileError "cannot read PATH: why" when the file cannot be opened or read, is a
// folder or not of kind, or holds more than maxBytes.
std::string ReadWholeFile(const std::filesystem::path& path, std::int64_t maxBytes, ReadableKind kind);

}  // namespace tarvik
