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

namespace tarvik {
namespace {

bool IsBaseFileName(const std::filesystem::path& path) { return AsciiLower(path.extension().string()) == ".trv"; }

// This program's own file, where the reader's catalogue starts.
std::filesystem::path OwnExecutable() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw CliError("cannot find this program's own file: " + error.message());
    return self;
}

}  // namespace

void RequireReadableFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) throw CliError("cannot open " + path.string() + ": " + error.message());
    if (std::filesystem::is_directory(status)) throw CliError("cannot open " + path.string() + ": " + std::strerror(EISDIR));
    if (!std::filesystem::is_regular_file(status)) throw CliError("cannot open " + path.string() + ": not a regular file");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw CliError("cannot open " + path.string() + ": " + std::strerror(errno));
    std::fclose(file);
}

BaseCatalogue OpenCatalogue(const std::filesystem::path& path) {
    std::error_code error;
    BaseCatalogue catalogue;
    if (std::filesystem::is_directory(path, error)) {
        catalogue = CatalogueFromFolder(path);
    } else {
        RequireReadableFile(path);
        FileReader file(path);
        const std::optional<std::string> magic = file.Read(4);
        const bool baseFile = IsBaseFileName(path) || (magic && *magic == kRecordMagic);
        catalogue = baseFile ? CatalogueFromFile(path) : BuildCatalogue(path);
    }
    if (catalogue.Bases.empty()) throw CliError("no base found in " + path.string());
    return catalogue;
}

BaseCatalogue OpenCatalogues(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        const std::filesystem::path self = OwnExecutable();
        BaseCatalogue catalogue = BuildCatalogue(self);
        if (catalogue.Bases.empty()) throw CliError("no base found where the reader looks, beside " + self.string());
        return catalogue;
    }
    BaseCatalogue catalogue;
    for (const std::string& path : paths) AppendCatalogue(catalogue, OpenCatalogue(path));
    return catalogue;
}

int PickBase(const BaseCatalogue& catalogue, const CommandLine& line) {
    return static_cast<int>(ParseNumber(line.Value("--base", "0"), "--base", 0, catalogue.Count() - 1));
}

BaseItems LoadItems(const BaseCatalogue& catalogue, int index) {
    std::optional<BaseItems> items = LoadBaseText(catalogue, index);
    if (!items) throw CliError("base " + std::to_string(index) + " fails to load");
    return std::move(*items);
}

std::vector<std::filesystem::path> BaseFilesOf(const BaseCatalogue& catalogue, int index,
                                               const std::vector<std::string>& paths) {
    std::vector<std::filesystem::path> files(paths.begin(), paths.end());
    const TOneBase& base = catalogue.Bases[index];
    if (base.Source == BaseSource::Folder) {
        if (std::optional<std::filesystem::path> file = FindBaseFile(base.SourcePath, base.Id)) files.push_back(*file);
    } else {
        files.push_back(base.SourcePath);
    }
    return files;
}

}  // namespace tarvik
