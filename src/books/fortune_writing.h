#pragma once

#include <cstddef>
#include <string>

#include "books/book.h"

namespace tarvik {

// A fortune file and the index that strfile makes of it.
struct FortuneExport {
    std::string Text;
    std::string Index;          // the ".dat" file
    std::size_t KeptWhole = 0;  // items that had a line fortune would take for a delimiter
};

// The items of every part, in order, as one fortune file: each item followed by a line holding
// only "%". Plain items keep their text, '|' becoming a line end; HTML items become their lines
// of text (text_lines.h), with their heading first. Items with nothing left to show are left
// out. strfile and fortune read a line in pieces (255 and 8191 bytes) and take a piece "%" for
// a delimiter, so a line ending in '%' whose length is one more than a multiple of a piece,
// a lone "%" first of all, gets a space before that '%', and its item counts in KeptWhole.
// Index: strfile's header (version 2, number of items, longest and shortest length, flags 0,
// the delimiter '%' and three zero bytes) and the offset of each item and of the end, every
// number 32-bit big-endian, byte for byte what `strfile` writes for Text. Items that would take
// Text past 4 GiB, which the offsets cannot reach, are left out.
FortuneExport WriteFortune(const Book& book);

}  // namespace tarvik
