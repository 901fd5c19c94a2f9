#pragma once

#include <string>

#include "books/book.h"

namespace tarvik {

// The book's cover as a PNG of 600 × 900: the program's face, the title, how many texts the book
// holds and its author, drawn by cairo in DejaVu Sans. The same book gives the same bytes on a
// system with the same fonts. Empty when cairo fails.
std::string DrawCover(const Book& book);

}  // namespace tarvik
