/*
 * Resolves catalogue entries to the files they are read from: a folder entry is looked up by its
 * id with FindBaseFile, any other entry is its SourcePath.
 */
#include "reader/base_files.h"

#include "base/base_file.h"

namespace tarvik {

std::optional<std::filesystem::path> BaseFileOf(const BaseCatalogue& catalogue, int index) {
    const TOneBase& base = catalogue.Bases[index];
    if (base.Source == BaseSource::Folder) return FindBaseFile(base.SourcePath, base.Id);
    return base.SourcePath;
}

std::vector<std::filesystem::path> CatalogueFiles(const BaseCatalogue& catalogue) {
    std::vector<std::filesystem::path> files;
    // Entries whose folder holds no base file are skipped, so the list can be shorter than
    // Count().
    for (int index = 0; index < catalogue.Count(); ++index) {
        if (std::optional<std::filesystem::path> file = BaseFileOf(catalogue, index))
            files.push_back(std::move(*file));
    }
    return files;
}

}  // namespace tarvik
