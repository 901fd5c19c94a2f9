#include "cli/catalogue_path.h"

#include <system_error>

#include "base/file_reader.h"
#include "base/record.h"
#include "cli/cli_error.h"

namespace tarvik {

BaseCatalogue OpenCatalogue(const std::filesystem::path& path) {
    std::error_code error;
    BaseCatalogue catalogue;
    if (std::filesystem::is_directory(path, error)) {
        catalogue = CatalogueFromFolder(path);
    } else {
        FileReader file(path);
        if (!file.IsOpen()) throw CliError("cannot open " + path.string());
        const std::optional<std::string> magic = file.Read(4);
        catalogue = magic && *magic == kRecordMagic ? CatalogueFromFile(path) : BuildCatalogue(path);
    }
    if (catalogue.Bases.empty()) throw CliError("no base found in " + path.string());
    return catalogue;
}

int PickBase(const BaseCatalogue& catalogue, const CommandLine& line) {
    return static_cast<int>(ParseNumber(line.Value("--base", "0"), "--base", 0, catalogue.Count() - 1));
}

}  // namespace tarvik
