#pragma once

#include <filesystem>
#include <stdexcept>

namespace tarvik {

// A file that could not be read or written, told as one line: "cannot write PATH: why".
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws FileError "cannot WHAT PATH: " and the text of the system's error number.
[[noreturn]] void ThrowFileError(const std::filesystem::path& path, const char* what, int error);

}  // namespace tarvik
