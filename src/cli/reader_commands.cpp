#include "cli/reader_commands.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "base/item_loading.h"
#include "cli/catalogue_path.h"
#include "cli/cli_error.h"
#include "files/file_reading.h"
#include "reader/description_page.h"
#include "reader/favourites.h"
#include "reader/html_to_text.h"
#include "reader/item_search.h"
#include "reader/page_renderer.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

// More night-mode switches nest more frames than anyone reads; the document grows with each.
constexpr std::int64_t kMaxNightSwitches = 1000;

std::size_t PickItem(const BaseItems& items, int index, const CommandLine& line) {
    if (items.empty()) throw CliError("base " + std::to_string(index) + " holds no items");
    return static_cast<std::size_t>(
        ParseNumber(line.Value("--item"), "--item", 0, static_cast<std::int64_t>(items.size()) - 1));
}

// The document the reader shows for the page that line names, with the settings it gives.
std::u16string ReaderPage(const CommandLine& line) {
    const bool description = line.Flags.count("--description") > 0;
    if (description == line.Has("--item"))
        throw UsageError(line.Command + " needs either --description or --item");
    const BaseCatalogue catalogue = OpenCatalogues(line.Positional);
    const int index = PickBase(catalogue, line);
    const std::string& header = catalogue.Bases[index].HeaderText;
    // The reader shows no page of a base that fails to load.
    const BaseItems items = LoadItems(catalogue, index);

    ProgramState program;
    program.Settings.NightMode = line.Flags.count("--night") > 0;
    program.Settings.AntiMat = line.Flags.count("--stars") > 0 ? AntiMatMode::Stars : AntiMatMode::Off;
    SetDisplayFlags(program, header);
    program.LastPageHtml = description
                               ? HtmlPage(program, BuildDescriptionPage(header, program.DigitGroupSeparator))
                               : ItemPage(program, items[PickItem(items, index, line)]);
    const std::int64_t switches = ParseNumber(line.Value("--after-night-switches", "0"),
                                              "--after-night-switches", 0, kMaxNightSwitches);
    for (std::int64_t i = 0; i < switches; ++i) {
        program.Settings.NightMode = !program.Settings.NightMode;
        program.LastPageHtml = TextPage(program, u"");
    }
    return program.LastPageHtml;
}

// What a command prints ends its last line, as a shell expects of text.
void PrintLines(std::ostream& out, const std::string& text) {
    out << text;
    if (text.empty() || text.back() != '\n') out << '\n';
}

}  // namespace

int PageCommand(const CommandLine& line, ToolStreams io) {
    PrintLines(io.Out, Utf16ToUtf8(ReaderPage(line)));
    return 0;
}

int TextCommand(const CommandLine& line, ToolStreams io) {
    PrintLines(io.Out, Utf16ToUtf8(HtmlToPlainText(ReaderPage(line))));
    return 0;
}

std::string ItemAsText(std::string_view headerText, std::string_view item, bool stars) {
    ProgramState program;
    program.Settings.AntiMat = stars ? AntiMatMode::Stars : AntiMatMode::Off;
    SetDisplayFlags(program, headerText);
    std::string text = Utf16ToUtf8(HtmlToPlainText(ItemPage(program, item)));
    for (std::size_t cr = text.find("\r\n"); cr != std::string::npos; cr = text.find("\r\n", cr))
        text.erase(cr, 1);
    // An html item's page ends in a line break before its closing tags, which the plain text
    // keeps as a space; a shell greeting must not end in one.
    text.erase(text.find_last_not_of(" \n") + 1);
    return text;
}

namespace {

// The reader's search through items, pattern after pattern as typed in its dialog: calls hit
// with the stored index of every item it shows, without the pages it shows them on.
template <typename Hit>
void SearchItems(const BaseItems& items, const std::vector<std::string>& patterns, Hit&& hit) {
    const SearchText search(items);
    for (const std::string& pattern : patterns) {
        const std::optional<std::u16string> typed = Utf8ToUtf16(pattern);
        if (!typed) throw UsageError("PATTERN \"" + pattern + "\" is not UTF-8");
        const std::string searched = SearchPattern(*typed);
        for (std::int32_t found = search.FindItem(searched, 0); found >= 0;
             found = search.FindItem(searched, found + 1)) {
            hit(found);
        }
    }
}

// Appends number and then end: find writes a line a hit, and a stream's formatting of a number
// costs more than the search takes to find it.
void AppendNumber(std::string& lines, std::int64_t number, char end) {
    char digits[24];
    const char* const last = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    lines.append(digits, static_cast<std::size_t>(last - digits));
    lines += end;
}

// find --all: every base of the catalogues, one pattern.
int FindAll(const CommandLine& line, ToolStreams io) {
    if (line.Has("--base")) throw UsageError("--all searches every base; --base picks one");
    const std::vector<std::string> paths(line.Positional.begin(), line.Positional.end() - 1);
    const BaseCatalogue catalogue = OpenCatalogues(paths);
    const bool text = line.Flag("--text");
    int hits = 0;
    int failed = 0;
    for (int index = 0; index < catalogue.Count(); ++index) {
        const std::optional<BaseItems> items = LoadItemsOrSay(catalogue, index, io.Err);
        if (!items) {
            ++failed;
            continue;
        }
        std::vector<std::int32_t> found;
        SearchItems(*items, {line.Positional.back()}, [&](std::int32_t stored) { found.push_back(stored); });
        std::string lines;
        for (const std::int32_t stored : found) {
            if (!text) {
                AppendNumber(lines, index, '\t');
                AppendNumber(lines, stored, '\n');
            } else {
                if (hits > 0) io.Out << "%\n";
                if (line.Flag("-c"))
                    io.Out << Utf16ToUtf8(DecodeBaseText(catalogue.Bases[index].Name)) << '\n';
                io.Out << ItemAsText(catalogue.Bases[index].HeaderText, (*items)[stored], false) << '\n';
            }
            ++hits;
        }
        io.Out << lines;
    }
    if (failed > 0) return 2;
    return hits > 0 ? 0 : 1;
}

}  // namespace

int FindCommand(const CommandLine& line, ToolStreams io) {
    if (line.Flag("--all")) {
        if (line.Positional.empty()) throw UsageError("find --all needs a PATTERN");
        return FindAll(line, io);
    }
    if (line.Flag("--text") || line.Flag("-c")) throw UsageError("--text and -c go with --all");
    if (line.Positional.size() < 2) throw UsageError("find: too few arguments");
    const BaseCatalogue catalogue = OpenCatalogue(line.Positional[0]);
    std::string lines;
    SearchItems(LoadItems(catalogue, PickBase(catalogue, line)),
                {line.Positional.begin() + 1, line.Positional.end()},
                [&](std::int32_t stored) { AppendNumber(lines, stored, '\n'); });
    io.Out << lines;
    return lines.empty() ? 1 : 0;
}

int FavouritesCommand(const CommandLine& line, ToolStreams io) {
    const bool own = line.Positional.empty();
    const std::filesystem::path file =
        own ? FavouritesPath() : std::filesystem::path(line.Positional.front());
    std::error_code error;
    if (own && !std::filesystem::exists(file, error)) return 0;
    std::vector<std::string> rejected;
    // The user's own file is what the reader reads; a FILE named may be a pipe.
    const ReadableKind kind = own ? ReadableKind::RegularFile : ReadableKind::AnyFile;
    io.Out << FormatFavourites(
        ParseFavourites(ReadWholeFile(file, kMaxFavouritesFileBytes, kind), &rejected));
    if (!rejected.empty()) {
        io.Out.flush();
        const bool one = rejected.size() == 1;
        io.Err << "tarvik-base: warning: " << rejected.size() << (one ? " line of " : " lines of ")
               << file.string() << (one ? " holds no favourite and is" : " hold no favourite and are")
               << " left out\n";
    }
    return 0;
}

}  // namespace tarvik
