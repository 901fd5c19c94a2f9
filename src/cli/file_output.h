#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// Where a command's -o sends what it made, and how.
struct OutputTarget {
    std::string Name;                               // "-" for standard output
    mode_t NewFileMode = 0666;                      // a new file gets this & ~umask
    std::vector<std::filesystem::path> Inputs;      // files the command read: never overwritten
};

// Writes bytes to target: "-" to standardOutput; an existing device, FIFO or socket (a link to
// one too) written through, as a shell's redirection does; otherwise the file, a symbolic
// link's final target in place of the link, replaced in one step: a file beside it is written,
// flushed and renamed over it, so it never holds a part of bytes. A replaced file keeps its
// mode and, where the writer may keep it, its owner and group. SIGINT, SIGTERM or SIGHUP
// during the write remove the file beside it before the program ends by the signal; a
// file-size limit fails the write. Throws CliError on failure, leaving the target alone.
void WriteOutput(const OutputTarget& target, std::string_view bytes, std::ostream& standardOutput);

// The whole file, at most maxBytes of it; throws CliError when it cannot be read or holds more.
std::string ReadWholeFile(const std::filesystem::path& path, std::int64_t maxBytes);

}  // namespace tarvik
