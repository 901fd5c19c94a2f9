/*
 * Formats FileError messages; "read" with ENOENT gives "cannot read PATH: No such file or
 * directory".
 */
#include "files/file_error.h"

#include <cstring>
#include <string>

namespace tarvik {

void ThrowFileError(const std::filesystem::path& path, const char* what, int error) {
    throw FileError(std::string("cannot ") + what + " " + path.string() + ": " + std::strerror(error));
}

}  // namespace tarvik
