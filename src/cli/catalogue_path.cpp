/*
 * Finds and opens the catalogues of bases that the command-line tools work on, and turns load
 * failures into messages for people. OpenCatalogues gathers one catalogue per path, or the running
 * program's catalogue when no path is given. PickBase then chooses an entry, and LoadItems or
 * LoadItemsOrSay loads it, with LoadFailureText saying why a load failed. Errors reach the user as
 * CliError, whose text names the path involved.
 */
#include "cli/catalogue_path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "base/base_file.h"
#include "base/file_reader.h"
#include "base/record.h"
#include "cli/cli_error.h"
#include "text/ascii.h"
#include "text/cp1251.h"

namespace tarvik {
namespace {

// Case does not count, so "BOOK.TRV" is a base file.
bool IsBaseFileName(const std::filesystem::path& path) {
    return AsciiLower(path.extension().string()) == ".trv";
}

// This program's own file, where the reader's catalogue starts.
std::filesystem::path OwnExecutable() {
    std::error_code error;
    // /proc/self/exe is the link the Linux kernel keeps to the running program's file.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw CliError("cannot find this program's own file: " + error.message());
    return self;
}

}  // namespace

// The status is checked first so that a folder or a device gets its own message. The file is then
// opened and closed once, only to learn whether it can be read.
void RequireReadableFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) throw CliError("cannot open " + path.string() + ": " + error.message());
    if (std::filesystem::is_directory(status))
        throw CliError("cannot open " + path.string() + ": " + std::strerror(EISDIR));
    if (!std::filesystem::is_regular_file(status))
        throw CliError("cannot open " + path.string() + ": not a regular file");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw CliError("cannot open " + path.string() + ": " + std::strerror(errno));
    std::fclose(file);
}

BaseCatalogue OpenCatalogue(const std::filesystem::path& path) {
    std::error_code error;
    BaseCatalogue catalogue;
    // The error code keeps a failed check from throwing. Such a path is treated as a file, and
    // RequireReadableFile then says why it cannot be opened.
    if (std::filesystem::is_directory(path, error)) {
        catalogue = CatalogueFromFolder(path);
    } else {
        RequireReadableFile(path);
        FileReader file(path);
        // A file whose first four bytes cannot be read, or do not match the record magic, is
        // judged by its name alone.
        const std::optional<std::string> magic = file.Read(4);
        const bool baseFile = IsBaseFileName(path) || (magic && *magic == kRecordMagic);
        // A file named on the command line gives its own bases, never those installed elsewhere.
        catalogue = baseFile ? CatalogueFromFile(path) : CatalogueOfExecutable(path);
    }
    if (catalogue.Bases.empty()) throw CliError("no base found in " + path.string());
    return catalogue;
}

BaseCatalogue OpenCatalogues(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        const std::filesystem::path self = OwnExecutable();
        BaseCatalogue catalogue = BuildCatalogue(self);
        if (catalogue.Bases.empty())
            throw CliError("no base found where the reader looks, beside " + self.string());
        return catalogue;
    }
    BaseCatalogue catalogue;
    // Appending the catalogues in order makes --base count entries across all the given paths.
    for (const std::string& path : paths) AppendCatalogue(catalogue, OpenCatalogue(path));
    return catalogue;
}

int PickBase(const BaseCatalogue& catalogue, const CommandLine& line) {
    // --base must lie between 0 and the last entry, Count() - 1.
    return static_cast<int>(ParseNumber(line.Value("--base", "0"), "--base", 0, catalogue.Count() - 1));
}

std::string LoadFailureText(const BaseCatalogue& catalogue, int index, const LoadFailure& failure) {
    const std::string file = failure.File.string();
    switch (failure.Why) {
        case LoadFailure::NoFileOfItsId: {
            const TOneBase& base = catalogue.Bases[index];
            return "no file in " + base.SourcePath.string() + " is named " + Cp1251ToUtf8(base.Id) +
                   ".trv, and the reader finds a base file by its id";
        }
        case LoadFailure::CannotOpen:
            // Trying to open the file again gives the exact reason, such as a missing file or a
            // refused permission. If it opens now, the plain message stands.
            try {
                RequireReadableFile(failure.File);
            } catch (const CliError& error) {
                return error.what();
            }
            return "cannot open " + file;
        case LoadFailure::CutShort:
            return file + " is cut short: its items run past the end of the file";
        case LoadFailure::Damaged:
            return "the items in " + file + " are damaged";
        case LoadFailure::TooLarge:
            // Shifting right by 20 gives the byte limit in MiB.
            return "the items in " + file + " are more than " + std::to_string(kMaxBaseTextBytes >> 20) +
                   " MiB or " + std::to_string(kMaxBaseItems) + " items, or memory is short for them";
    }
    // Reached only for a Why value outside the cases above.
    return "the items in " + file + " are damaged";
}

BaseItems LoadItems(const BaseCatalogue& catalogue, int index) {
    LoadFailure failure;
    std::optional<BaseItems> items = LoadBaseItems(catalogue, index, &failure);
    if (!items) {
        throw CliError("base " + std::to_string(index) +
                       " fails to load: " + LoadFailureText(catalogue, index, failure));
    }
    return std::move(*items);
}

std::optional<BaseItems> LoadItemsOrSay(const BaseCatalogue& catalogue, int index, std::ostream& err) {
    try {
        return LoadItems(catalogue, index);
    } catch (const CliError& error) {
        // One line, with the tool's name in front, and the caller goes on without this base.
        err << "tarvik-base: " << error.what() << '\n';
        return std::nullopt;
    }
}

std::vector<std::filesystem::path> BaseFilesOf(const BaseCatalogue& catalogue, int index,
                                               const std::vector<std::string>& paths) {
    // The given paths come first. A folder entry then adds its id's file only when FindBaseFile
    // finds one, and any other entry adds its own source path.
    std::vector<std::filesystem::path> files(paths.begin(), paths.end());
    const TOneBase& base = catalogue.Bases[index];
    if (base.Source == BaseSource::Folder) {
        if (std::optional<std::filesystem::path> file = FindBaseFile(base.SourcePath, base.Id))
            files.push_back(*file);
    } else {
        files.push_back(base.SourcePath);
    }
    return files;
}

}  // namespace tarvik
