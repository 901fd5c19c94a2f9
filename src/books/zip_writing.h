#pragma once

#include <optional>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/book_metadata.h"

namespace tarvik {

struct ZipEntry {
    std::string Name;
    std::string Bytes;
};

// A zip archive of entries in memory, in their order, the first stored and the rest deflated
// by libdeflate, each stamped with date at midnight. The same entries give the same bytes.
// Nothing when libzip fails, memory runs short, or keepWriting, asked before each entry, stops it.
std::optional<std::string> ZipArchive(std::vector<ZipEntry> entries, const BookDate& date,
                                      const KeepWriting& keepWriting = {});

}  // namespace tarvik
