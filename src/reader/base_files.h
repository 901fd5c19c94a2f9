#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "base/catalogue.h"

namespace tarvik {

// The file catalogue entry index is read from: the executable that carries it, its one base
// file, or the *.trv of its folder named after its id (nothing when the folder holds none).
std::optional<std::filesystem::path> BaseFileOf(const BaseCatalogue& catalogue, int index);

// The files every entry of catalogue is read from: what a book or a base written from them must
// never replace.
std::vector<std::filesystem::path> CatalogueFiles(const BaseCatalogue& catalogue);

}  // namespace tarvik
