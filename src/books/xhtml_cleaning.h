#pragma once

#include <string>
#include <string_view>

#include "books/html_tree.h"

namespace tarvik {

// An HTML fragment of any quality as well-formed XHTML flow content, fit for an EPUB 3
// content document's body: the words, emphasis, breaks, paragraphs, headings, lists and tables
// stay, nothing that runs or loads anything does (html_tree.h tells what is kept). Texts and
// elements come without a namespace; the document around them gives it.
std::string CleanHtmlToXhtml(std::string_view fragment);

// Appends nodes as XHTML.
void AppendXhtml(std::string& out, const HtmlNodes& nodes);

}  // namespace tarvik
