#include "text/lines.h"

namespace tarvik {

// Views into text, valid only while text lives.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

}  // namespace tarvik
