#pragma once

#include <string>

#include "books/book.h"

namespace tarvik {

// The book as FictionBook 2.0, UTF-8: genre humor_anecdote, author and maker "Тарвик" by
// nickname, language ru, the identifier and date of book_metadata.h (no date when the book has
// none). The body holds one section per part, titled with the part's title, whose first
// section, untitled, is the description page and whose others are the items in stored order,
// an item's heading as its section's title. Lines are paragraphs, headings inside an item
// subtitles, an empty line <empty-line/>; bold is <strong>, italic and underline <emphasis>.
std::string WriteFb2(const Book& book);

}  // namespace tarvik
