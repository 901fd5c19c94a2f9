#pragma once

#include <cstddef>
#include <string>

#include "books/book.h"

namespace tarvik {

enum class BookFormat { Epub, Fb2, Fortune };

// A book as the files of its format.
struct WrittenBook {
    std::string Bytes;
    std::string Index;          // fortune only: the ".dat" file strfile would make of Bytes
    std::size_t KeptWhole = 0;  // fortune only: items with a line written apart from a delimiter
};

// The book writers (epub_writing.h, fb2_writing.h, fortune_writing.h) live in a module of their
// own, which a program loads only when it writes a book: they carry libxml2 and libzip, and with
// them ICU and the compression and crypto libraries. The module's one entry, by the name
// kWriteBookEntry: the book in format into written; false when memory runs short, or when
// keepWriting, which the EPUB writer asks between its items and files, stops it.
using WriteBookEntry = bool(const Book& book, BookFormat format, WrittenBook& written,
                            const KeepWriting& keepWriting) noexcept;
inline constexpr char kWriteBookEntry[] = "tarvik_write_book";

}  // namespace tarvik
