#pragma once

#include <string_view>
#include <vector>

namespace tarvik {

// The line rule of every base text: the text ends at its last byte or at its first zero byte;
// a line ends at CR, and an LF right after that CR is skipped; a lone LF belongs to its line;
// there is no empty line after a final terminator, and two terminators in a row make one.
// Calls visit(line) for each line, in order, with a view into text.
template <typename Visit>
void ForEachLine(std::string_view text, Visit&& visit) {
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t cr = text.find('\r', start);
        if (cr == std::string_view::npos) {
            visit(text.substr(start));
            return;
        }
        visit(text.substr(start, cr - start));
        start = cr + 1;
        if (start < text.size() && text[start] == '\n') ++start;
    }
}

std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace tarvik
