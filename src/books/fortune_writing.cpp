/*
 * Turns every item of the book into lines of text, joins them into one fortune file with a "%"
 * line after each, and builds the strfile index alongside in one pass. ItemText yields an item's
 * lines, padding any line that WouldEndAnItem flags. WriteFortune appends each item that shows
 * something, records where the next one begins, and tracks the longest and shortest. It then
 * writes the header and offsets through AppendBigEndian.
 */
#include "books/fortune_writing.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "books/item_content.h"
#include "books/text_lines.h"
#include "books/xml_text.h"

namespace tarvik {
namespace {

constexpr char kDelimiter = '%';
// The pieces strfile (fgets into 256 bytes) and fortune (BUFSIZ, 8192) read a line in.
constexpr std::size_t kStrfilePiece = 255;
constexpr std::size_t kFortunePiece = 8191;

// A line is at risk when it ends in '%' and the bytes before it fill whole pieces of either
// reader. For example, a lone "%" has 0 before it, and a line of 255 bytes plus '%' has 255.
bool WouldEndAnItem(std::string_view line) {
    if (line.empty() || line.back() != kDelimiter) return false;
    const std::size_t before = line.size() - 1;
    return before % kStrfilePiece == 0 || before % kFortunePiece == 0;
}

// The item's text, each line ending in '\n'; empty when nothing shows.
std::string ItemText(ItemForm form, std::string_view item, bool& keptWhole) {
    std::vector<std::string> lines;
    if (form.Html) {
        // ReadItem is asked for HTML, since only HTML items reach this branch. The heading's lines
        // are joined by spaces into one line that leads the item.
        const ItemContent content = ReadItem(item, true, form.Heading);
        std::string heading = LinesText(SplitIntoLines(content.Heading), ' ');
        if (!heading.empty()) lines.push_back(std::move(heading));
        for (const TextLine& line : SplitIntoLines(content.Body)) lines.push_back(LineText(line));
    } else {
        // Control characters, which fortune would print, go as they do from the other formats.
        const std::string text = XmlSafeText(item);
        std::size_t start = 0;
        while (true) {
            // Both '|' and '\n' end a line. A text with neither gives one line, because substr
            // with npos takes the rest.
            const std::size_t end = text.find_first_of("|\n", start);
            lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    std::string out;
    bool shows = false;
    for (std::string& line : lines) {
        // Inserting a space moves the length off this piece boundary, but it can land on the other
        // piece's boundary, so the check repeats until neither matches.
        while (WouldEndAnItem(line)) {
            line.insert(line.size() - 1, 1, ' ');
            keptWhole = true;
        }
        // An item shows something when any line has a character other than space or tab. An item
        // of blank lines comes back empty and is skipped.
        shows = shows || line.find_first_not_of(" \t") != std::string::npos;
        out += line;
        out += '\n';
    }
    return shows ? out : std::string();
}

// Writes the most significant byte first, so 2 becomes the bytes 00 00 00 02.
void AppendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

FortuneExport WriteFortune(const Book& book) {
    FortuneExport fortune;
    // The leading 0 is where the first item starts. Each later entry is the start of the next
    // item, so the last one is the end of Text, and there is one more offset than there are items.
    std::vector<std::uint32_t> offsets{0};
    std::uint32_t longest = 0;
    std::uint32_t shortest = std::numeric_limits<std::uint32_t>::max();
    constexpr std::size_t kLimit = std::numeric_limits<std::uint32_t>::max();
    for (const BookPart& part : book.Parts) {
        for (std::size_t i = 0; i < part.Items.size(); ++i) {
            bool keptWhole = false;
            const std::string text = ItemText(part.FormOf(i), part.Items[i], keptWhole);
            // The 2 counts the "%\n" that follows the item. The test subtracts from kLimit instead
            // of adding to Text's size, and Text never exceeds kLimit, so neither side can
            // overflow.
            if (text.empty() || text.size() + 2 > kLimit - fortune.Text.size()) continue;
            fortune.Text += text;
            fortune.Text += "%\n";
            offsets.push_back(static_cast<std::uint32_t>(fortune.Text.size()));
            // Lengths leave out the "%\n". For example, items of 10 and 20 bytes give offsets 0,
            // 12 and 34, longest 20 and shortest 10.
            const auto length = static_cast<std::uint32_t>(text.size());
            if (length > longest) longest = length;
            if (length < shortest) shortest = length;
            if (keptWhole) ++fortune.KeptWhole;
        }
    }
    constexpr std::uint32_t kVersion = 2;
    AppendBigEndian(fortune.Index, kVersion);
    AppendBigEndian(fortune.Index, static_cast<std::uint32_t>(offsets.size() - 1));
    AppendBigEndian(fortune.Index, longest);
    AppendBigEndian(fortune.Index, shortest);
    AppendBigEndian(fortune.Index, 0);  // flags: neither random, ordered nor rotated
    // After the five numbers comes the delimiter byte, padded by three zero bytes to four, so the
    // offsets start at byte 24.
    fortune.Index += kDelimiter;
    fortune.Index.append(3, '\0');
    for (const std::uint32_t offset : offsets) AppendBigEndian(fortune.Index, offset);
    return fortune;
}

}  // namespace tarvik
