#pragma once

#include <string>

#include "books/book.h"

namespace tarvik {

// The book as an EPUB 3 publication that epubcheck passes without a warning: a title page, the
// contents, and for each part its title and description page followed by its items in stored
// order, 500 items or about 256 KB a file, whichever comes first (readers open large bases
// slowly in one file). The contents list the parts and, for a part of several files, the
// ranges of item numbers. Language ru; the identifier comes from BookIdentifier, the date of
// change and every zip entry's time from the book's date (book_metadata.h). The same book
// gives the same bytes. Empty when memory runs short.
std::string WriteEpub(const Book& book);

}  // namespace tarvik
