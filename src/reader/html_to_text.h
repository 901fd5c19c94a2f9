#pragma once

#include <string>
#include <string_view>

namespace tarvik {

class Clipboard;

// The plain text of a reader page, in one pass: markup dropped, the bare tags br, p, li, hr and
// the closing /h1 to /h6, /tr, /div, /ul, /center, /table turned into CR LF, eight named
// entities decoded, runs of white space made one space. Made for the reader's own pages, whose
// last character is the '>' of a closing tag: the last character of html is never appended.
std::u16string HtmlToPlainText(std::u16string_view html);

// Puts the plain text of lastPageHtml on the clipboard; failures, memory short included, are
// ignored.
void CopyPage(std::u16string_view lastPageHtml, Clipboard& clipboard);

}  // namespace tarvik
