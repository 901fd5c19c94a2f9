#include "cli/fortune.h"

#include <algorithm>

#include "cli/cli_error.h"
#include "cli/text_lines.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// Ends the item in lines, if it has any text, and starts the next one.
void Flush(std::vector<std::string_view>& lines, std::vector<std::string>& items) {
    const auto first = std::find_if_not(lines.begin(), lines.end(), IsBlank);
    const auto last = std::find_if_not(lines.rbegin(), lines.rend(), IsBlank).base();
    std::string item;
    for (auto line = first; line < last; ++line) {
        if (line != first) item += '|';
        item += *line;
    }
    if (!item.empty()) items.push_back(std::move(item));
    lines.clear();
}

}  // namespace

std::vector<std::string> ReadFortuneItems(std::string_view text, const std::string& name) {
    std::vector<std::string> items;
    std::vector<std::string_view> lines;
    ForEachTextLine(text, [&](std::string_view line, std::size_t number) {
        if (line == "%") {
            Flush(lines, items);
            return;
        }
        const std::optional<std::u16string> decoded = Utf8ToUtf16(line);
        const std::string where = name + ":" + std::to_string(number) + ": ";
        if (!decoded) throw CliError(where + "not valid UTF-8");
        if (FindNonCp1251(*decoded) != std::u16string::npos || decoded->find_first_of(u"\0\r", 0, 2) != std::u16string::npos) {
            throw CliError(where + "holds a character that a base cannot store");
        }
        lines.push_back(line);
    });
    Flush(lines, items);
    for (std::string& item : items) item = *EncodeCp1251(*Utf8ToUtf16(item));
    return items;
}

}  // namespace tarvik
