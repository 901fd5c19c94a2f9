/*
 * Turns fortune files into base items. ReadFortuneItems walks the text line by line: it encodes
 * each line, swaps every "|" for the code page's broken bar and collects lines until a lone "%"
 * line. At that point Flush trims the blank lines from the ends of the group and joins the rest
 * with "|" into one item. FortuneFiles expands a folder into the sorted list of files to read.
 */
#include "cli/fortune.h"

#include <algorithm>
#include <system_error>

#include "cli/cli_error.h"
#include "text/lines.h"

namespace tarvik {
namespace {

constexpr char kBrokenBar = '\xA6';  // "¦" in code page 1251

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// Ends the item in lines, if it has any text, and starts the next one.
void Flush(std::vector<std::string>& lines, std::vector<std::string>& items) {
    // Lines {"", "a", " ", "b", "\t"} trim to the range "a".."b" and give the item "a| |b": a
    // blank line inside an item is kept. If every line is blank, first is end and last is begin,
    // so the loop never runs.
    const auto first = std::find_if_not(lines.begin(), lines.end(), IsBlank);
    const auto last = std::find_if_not(lines.rbegin(), lines.rend(), IsBlank).base();
    std::string item;
    for (auto line = first; line < last; ++line) {
        if (line != first) item += '|';
        item += *line;
    }
    // An empty group, such as two "%" lines in a row, adds no item.
    if (!item.empty()) items.push_back(std::move(item));
    lines.clear();
}

}  // namespace

void ReadFortuneItems(std::string_view text, const std::string& name, SourceEncoder& encoder,
                      FortuneItems& into) {
    std::vector<std::string> lines;
    ForEachTextLine(WithoutByteOrderMark(text), [&](std::string_view line, std::size_t number) {
        // Only a line that is exactly "%" parts items; a "%" with spaces is item text.
        if (line == "%") {
            Flush(lines, into.Items);
            return;
        }
        // The label "name:number" is what the encoder's error names when a character cannot be
        // stored.
        std::string encoded = encoder.Encode(line, name + ":" + std::to_string(number));
        // Every bar in the line is replaced and counted; the search resumes past each one.
        for (std::size_t bar = encoded.find('|'); bar != std::string::npos;
             bar = encoded.find('|', bar + 1)) {
            encoded[bar] = kBrokenBar;
            ++into.Bars;
        }
        lines.push_back(std::move(encoded));
    });
    // The last item is flushed here, so the text need not end with a "%" line.
    Flush(lines, into.Items);
}

std::vector<std::filesystem::path> FortuneFiles(const std::filesystem::path& path) {
    std::error_code error;
    // Anything that is not a folder, including a path whose status cannot be read, is returned as
    // a single file, and reading it later reports the fault.
    if (!std::filesystem::is_directory(path, error)) return {path};
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // A separate error code means an entry whose type cannot be read is skipped instead of
        // ending the walk.
        std::error_code typeError;
        if (name.front() == '.' || it->path().extension() == ".dat" || !it->is_regular_file(typeError))
            continue;
        files.push_back(it->path());
    }
    if (error) throw CliError("cannot read the folder " + path.string() + ": " + error.message());
    // Path comparison gives a fixed order, so the same folder always yields its items in the same
    // order.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace tarvik
