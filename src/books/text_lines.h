#pragma once

#include <string>
#include <vector>

#include "books/html_tree.h"

namespace tarvik {

// A piece of a line with its emphasis.
struct TextRun {
    std::string Text;
    bool Strong = false;    // b, strong
    bool Emphasis = false;  // i, em, u
};

struct TextLine {
    std::vector<TextRun> Runs;  // none: an empty line
    bool Subtitle = false;      // from a heading element
};

// The lines of a cleaned tree, for formats without its markup: <br/> ends a line, a block
// starts and ends one, a list item starts with "• " or its number, each table cell is a line.
// White space collapses to one space, as a browser shows it, but in <pre>; a line holds no
// space at either end. Empty lines come from breaks alone, one at most in a row, and none
// first or last.
std::vector<TextLine> SplitIntoLines(const HtmlNodes& nodes);

// The characters of a line.
std::string LineText(const TextLine& line);

// The characters of lines, separator between one line and the next.
std::string LinesText(const std::vector<TextLine>& lines, char separator);

}  // namespace tarvik
