#pragma once

#include "cli/commands.h"
#include "cli/options.h"

namespace tarvik {

// export --to epub|fb2|fortune [PATH...] [--base K] [--favourites] [--stars | --clean]
// [--author NAME] -o FILE: a book of the bases of the PATHs, one part each (--base K: that base
// alone), or of the user's favourites shown with the options of their bases in the PATHs, by
// NAME (by default the folk, book_metadata.h), written where -o says. fortune
// writes the index to FILE.dat beside FILE, but not with -o -. Throws CliError when a base fails
// to load or the book cannot be written.
int ExportCommand(const CommandLine& line, ToolStreams io);

}  // namespace tarvik
