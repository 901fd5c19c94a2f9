#pragma once

#include <string>

#include "books/book.h"

namespace tarvik {

// The book as an EPUB 3 publication that epubcheck passes without a warning: a cover (cover_drawing.h),
// a title page, the contents, and for each part its title and description page followed by its
// items in stored order, 500 items or about 256 KB a file, whichever comes first (readers open
// large bases slowly in one file). The contents list the parts and the headings of their items,
// in the navigation document and in an NCX for EPUB 2 readers, with landmarks. The author,
// description and subject of book_metadata.h and item_content.h; language ru; the identifier
// comes from BookIdentifier, the date of change and every zip entry's time from the book's date.
// Items and headings are kept whole across pages. The same book gives the same bytes. Empty
// when memory runs short, the cover cannot be drawn, or keepWriting stops it.
std::string WriteEpub(const Book& book, const KeepWriting& keepWriting = {});

}  // namespace tarvik
