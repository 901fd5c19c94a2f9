#pragma once

#include <string>

#include "books/book.h"

namespace tarvik {

// The book as FictionBook 2.0, UTF-8, as its schema passes it: genre humor_anecdote beside the
// keyword "Юмор", the author of BookAuthor by nickname and "Тарвик" as the maker, the parts'
// descriptions as the annotation, the cover of cover_drawing.h, language ru, the identifier and
// date of book_metadata.h (no date when the book has none). The body holds one section per part,
// titled with the part's title, its description the section's annotation; the items follow in
// stored order as paragraphs set apart by a subtitle "* * *", or, where items have headings, as
// sections titled with them (an item without one by its first line). No section is untitled.
// Lines are paragraphs, headings inside an item subtitles, an empty line <empty-line/>, tables
// tables; an item that ends with its author's line (item_content.h) is a quotation with that
// <text-author>. Bold is <strong>, italic and underline <emphasis>.
std::string WriteFb2(const Book& book);

}  // namespace tarvik
