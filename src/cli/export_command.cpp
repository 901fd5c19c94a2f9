#include "cli/export_command.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/catalogue_path.h"
#include "cli/cli_error.h"
#include "cli/file_output.h"
#include "files/file_error.h"
#include "files/file_reading.h"
#include "reader/book_export.h"
#include "reader/favourites.h"

namespace tarvik {
namespace {

BookFilter FilterOf(const CommandLine& line) {
    if (line.Flag("--stars") && line.Flag("--clean"))
        throw UsageError("--stars masks the words that --clean leaves out: choose one");
    if (line.Flag("--stars")) return BookFilter::Stars;
    return line.Flag("--clean") ? BookFilter::Clean : BookFilter::None;
}

// The user's favourites, read as the favourites command reads them: none without a file, a
// file that cannot be read fails, lines that hold no favourite are counted on err.
std::vector<Favourite> UserFavourites(const std::filesystem::path& file, std::ostream& err) {
    std::error_code error;
    if (file.empty() || !std::filesystem::exists(file, error)) return {};
    std::vector<std::string> rejected;
    std::vector<Favourite> favourites =
        ParseFavourites(ReadWholeFile(file, kMaxFavouritesFileBytes, ReadableKind::RegularFile), &rejected);
    if (!rejected.empty()) {
        const bool one = rejected.size() == 1;
        err << "tarvik-base: warning: " << rejected.size() << (one ? " line of " : " lines of ")
            << file.string() << (one ? " holds no favourite and is" : " hold no favourite and are")
            << " left out\n";
    }
    return favourites;
}

// The catalogue the favourites are shown with: the PATHs', else the reader's, if it finds one;
// a favourite whose base is not there is shown as plain text.
BaseCatalogue FavouritesCatalogue(const std::vector<std::string>& paths) {
    if (!paths.empty()) return OpenCatalogues(paths);
    try {
        return OpenCatalogues({});
    } catch (const CliError&) {
        return {};
    }
}

// The favourites' book; their file goes to inputs.
Book FavouritesBook(const CommandLine& line, BookFilter filter, std::ostream& err,
                    std::vector<std::filesystem::path>& inputs) {
    if (line.Has("--base")) throw UsageError("--favourites exports the favourites; --base picks a base");
    const BaseCatalogue catalogue = FavouritesCatalogue(line.Positional);
    const std::filesystem::path file = FavouritesPath();
    const std::vector<Favourite> favourites = UserFavourites(file, err);
    if (!file.empty()) inputs.push_back(file);
    std::optional<Book> book = BookOfFavourites(favourites, catalogue, Favourites(file).ChangedOn(), filter);
    if (!book) throw CliError("memory is short for the favourites");
    if (book->Parts.front().Items.empty()) {
        throw CliError(favourites.empty() ? "there are no favourites to export"
                                          : "--clean leaves none of the favourites to export");
    }
    return std::move(*book);
}

// The book of the bases of the PATHs, or of base K; their files go to inputs.
Book BasesBook(const CommandLine& line, BookFilter filter, std::vector<std::filesystem::path>& inputs) {
    const BaseCatalogue catalogue = OpenCatalogues(line.Positional);
    std::vector<int> indexes;
    if (line.Has("--base")) {
        indexes.push_back(PickBase(catalogue, line));
    } else {
        for (int i = 0; i < catalogue.Count(); ++i) indexes.push_back(i);
    }
    for (const int index : indexes) {
        for (std::filesystem::path& file : BaseFilesOf(catalogue, index, {}))
            inputs.push_back(std::move(file));
    }
    BookFailure failure;
    std::optional<Book> book = BookOfBases(catalogue, indexes, filter, &failure);
    if (!book) {
        throw CliError("base " + std::to_string(failure.BaseIndex) +
                       " fails to load: " + LoadFailureText(catalogue, failure.BaseIndex, failure.Load));
    }
    return std::move(*book);
}

// Whether path names something other than a file: what a descriptor's path such as /dev/stdout
// leads to, a pipe or a device.
bool IsStream(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

// An index left from an earlier text, which no longer fits the new one; never a file the book is
// made of.
void RemoveStaleIndex(const std::filesystem::path& index, const std::vector<std::filesystem::path>& inputs) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(index, error))) return;
    for (const std::filesystem::path& input : inputs)
        if (std::filesystem::equivalent(index, input, error)) return;
    std::filesystem::remove(index, error);
}

}  // namespace

int ExportCommand(const CommandLine& line, ToolStreams io) {
    const std::optional<BookFormat> format = BookFormatNamed(line.Value("--to"));
    if (!format) throw UsageError("--to takes epub, fb2 or fortune, not \"" + line.Value("--to") + "\"");
    const BookFilter filter = FilterOf(line);
    // The files the book is made of, which its output must never replace.
    std::vector<std::filesystem::path> inputs(line.Positional.begin(), line.Positional.end());
    Book book = line.Flag("--favourites") ? FavouritesBook(line, filter, io.Err, inputs)
                                          : BasesBook(line, filter, inputs);
    book.Author = line.Value("--author");
    if (line.Has("--title")) book.Title = line.Value("--title");

    std::string why;
    const std::optional<WrittenBook> written = WriteBook(book, *format, why);
    if (!written) throw CliError(why);
    const std::string output = line.Value("--output");
    // A stream (standard output, a descriptor's path, a pipe, a device) takes the text alone.
    const bool stream = output == "-" || IsStream(output);
    WriteOutput({output, 0666, inputs}, written->Bytes, io.Out);
    if (*format == BookFormat::Fortune && !stream) {
        const std::string index = output + ".dat";
        try {
            WriteOutput({index, 0666, inputs}, written->Index, io.Out);
        } catch (const FileError& error) {
            // The text is in place by now; an old index beside it would give fortune pieces of items.
            RemoveStaleIndex(index, inputs);
            throw CliError(std::string(error.what()) + "; " + output + " is written: strfile " + output +
                           " makes its index");
        }
    }
    if (written->KeptWhole > 0) {
        const bool one = written->KeptWhole == 1;
        io.Err << "tarvik-base: " << written->KeptWhole << (one ? " item holds" : " items hold")
               << " a line that fortune would take for a delimiter, written with a space before its \"%\"\n";
    }
    return 0;
}

}  // namespace tarvik
