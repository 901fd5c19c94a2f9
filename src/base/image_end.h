#pragma once

#include <cstdint>
#include <filesystem>

#include "base/file_reader.h"

namespace tarvik {

// The byte position right after an executable's own content, where an appended chain of base
// records begins; -1 when the file is neither a PE nor an ELF executable we can read.
// PE: the furthest PointerToRawData + SizeOfRawData over the sections that have both.
// ELF: the furthest end of the headers, their tables, and every section or segment with
// contents in the file.
std::int32_t FindImageEnd(const std::filesystem::path& path);

// Where the appended chain begins: imageEnd itself, or, when the magic is not there, the
// first record after the zero bytes (at most 511) that pad the image to its file alignment.
std::int64_t FindChainStart(FileReader& file, std::int32_t imageEnd);

}  // namespace tarvik
