#pragma once

#include <sys/types.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// Where a command's -o sends what it made, and how.
struct OutputTarget {
    std::string Name;                           // "-" for standard output
    mode_t NewFileMode = 0666;                  // a new file gets this & ~umask
    std::vector<std::filesystem::path> Inputs;  // files the command read: never overwritten
};

// Writes bytes to target: "-" to standardOutput, anything else through the programs' one file
// writer (WriteFile), after what standardOutput holds, so that /dev/stdout keeps the order.
// Throws FileError on failure, leaving the target alone.
void WriteOutput(const OutputTarget& target, std::string_view bytes, std::ostream& standardOutput);

}  // namespace tarvik
