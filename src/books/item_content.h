#pragma once

#include <string_view>
#include <vector>

#include "books/book.h"
#include "books/html_tree.h"
#include "books/text_lines.h"

namespace tarvik {

// An item as the book writers show it: its heading, if any, and the rest.
struct ItemContent {
    HtmlNodes Heading;  // phrasing content; empty when the item shows none
    HtmlNodes Body;
};

// A stored item, an HTML fragment or plain text with '|' for its line breaks, cleaned.
// With heading set the item's first line is its heading, when more follows it: for plain text
// the text before the first '|'; for HTML the text up to the first <br>, the first '|', the
// start of a block after some text, or the end of the block that holds it, whatever comes first,
// with its emphasis. The break itself goes. Leading breaks and empty blocks are skipped; an item
// that opens with a list, a table or a rule has no heading. Plain text keeps each line and
// empty line, as one paragraph, its character references decoded as the reader shows them.
ItemContent ReadItem(std::string_view item, bool html, bool heading);

// A part's description page, cleaned. A heading that opens it and holds no more than the part's
// title goes: the book gives each part its title already.
HtmlNodes ReadDescription(const BookPart& part);

// The book's description: the lines of its parts' description pages, one part after another.
std::vector<TextLine> BookDescription(const Book& book);

// Whether an item's lines end with an attribution, a line "— Автор" after text that is no
// dialogue: short, opening with a dash and a space and ending in no sentence mark, it tells
// the author apart from a last reply.
bool EndsWithAttribution(const std::vector<TextLine>& lines);

}  // namespace tarvik
