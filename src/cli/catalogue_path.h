#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/catalogue.h"
#include "base/item_loading.h"
#include "cli/options.h"

namespace tarvik {

// The catalogue that PATH names: a folder gives its *.trv files, a file named *.trv (any case)
// is one base file, a file that begins with a record too, any other file is an executable (its
// appended chain, else the base files of its folder). Throws CliError when PATH cannot be
// opened (saying why) or holds no base.
BaseCatalogue OpenCatalogue(const std::filesystem::path& path);

// Throws CliError "cannot open PATH: why" unless path is a regular file that can be read.
void RequireReadableFile(const std::filesystem::path& path);

// The catalogues of paths one after the other, so a BaseIndex counts across them; without
// paths, the catalogue the installed reader shows: that of this program's own file.
BaseCatalogue OpenCatalogues(const std::vector<std::string>& paths);

// The catalogue entry chosen with --base (0 when absent); throws UsageError when there is none.
int PickBase(const BaseCatalogue& catalogue, const CommandLine& line);

// Why catalogue entry index failed to load, for a person who can mend it: "FILE is cut short".
std::string LoadFailureText(const BaseCatalogue& catalogue, int index, const LoadFailure& failure);

// The items of catalogue entry index; throws CliError "base K fails to load: why" when it fails.
BaseItems LoadItems(const BaseCatalogue& catalogue, int index);

// The same, or nothing after one line on err that says why it fails, for commands that go on
// with the other bases.
std::optional<BaseItems> LoadItemsOrSay(const BaseCatalogue& catalogue, int index, std::ostream& err);

// The files a command reads for catalogue entry index: the paths given and the entry's own
// base file, to be kept from being overwritten.
std::vector<std::filesystem::path> BaseFilesOf(const BaseCatalogue& catalogue, int index,
                                               const std::vector<std::string>& paths);

}  // namespace tarvik
