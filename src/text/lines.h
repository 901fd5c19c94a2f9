#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tarvik {

// The line rule of every base text: the text ends at its last byte or at its first zero byte;
// a line ends at CR, and an LF right after that CR is skipped; a lone LF belongs to its line;
// there is no empty line after a final terminator, and two terminators in a row make one.
// Calls visit(line) for each line, in order, with a view into text, for as long as visit
// returns true; false when a visit stopped the walk.
template <typename Visit>
bool ForEachLineWhile(std::string_view text, Visit&& visit) {
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t cr = text.find('\r', start);
        if (cr == std::string_view::npos) return visit(text.substr(start));
        if (!visit(text.substr(start, cr - start))) return false;
        start = cr + 1;
        if (start < text.size() && text[start] == '\n') ++start;
    }
    return true;
}

// Calls visit(line) for each line, in order, with a view into text.
template <typename Visit>
void ForEachLine(std::string_view text, Visit&& visit) {
    ForEachLineWhile(text, [&](std::string_view line) {
        visit(line);
        return true;
    });
}

std::vector<std::string_view> SplitLines(std::string_view text);

// The lines of a text file as people write them, and as the program writes its own: parted by
// LF, a CR before the LF dropped, no empty line after a final LF. Calls visit(line, number),
// numbers counted from 1.
template <typename Visit>
void ForEachTextLine(std::string_view text, Visit&& visit) {
    for (std::size_t number = 1; !text.empty(); ++number) {
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        visit(line, number);
    }
}

}  // namespace tarvik
