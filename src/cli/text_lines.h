#pragma once

#include <cstddef>
#include <string_view>

namespace tarvik {

// The lines of a text file as people write them: parted by LF, a CR before the LF dropped,
// no empty line after a final LF. Calls visit(line, number), numbers counted from 1.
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
