#pragma once

#include <filesystem>

#include "base/catalogue.h"
#include "cli/options.h"

namespace tarvik {

// The catalogue that PATH names: a folder gives its *.trv files, a file that begins with a
// record is that one base file, any other file is an executable (its appended chain, else
// the base files of its folder). Throws CliError when PATH does not exist or holds no base.
BaseCatalogue OpenCatalogue(const std::filesystem::path& path);

// The catalogue entry chosen with --base (0 when absent); throws CliError when there is none.
int PickBase(const BaseCatalogue& catalogue, const CommandLine& line);

}  // namespace tarvik
