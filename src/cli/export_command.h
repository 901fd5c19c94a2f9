#pragma once

#include "cli/commands.h"
#include "cli/options.h"

namespace tarvik {

// export --to epub|fb2|fortune [PATH...] [--base K] [--favourites] [--stars | --clean]
// [--title TEXT] [--author NAME] -o FILE: a book of the bases of the PATHs, one part each
// (--base K: that base alone), or of the user's favourites shown with the options of their bases
// in the PATHs (none fails), titled TEXT, by NAME (by default the folk, book_metadata.h), written
// where -o says. fortune writes the index to FILE.dat beside FILE, but not with -o - or a FILE
// that is a stream (a descriptor's path, a pipe, a device); when the index fails, no older one
// stays beside the text. Throws CliError when a base fails to load or the book cannot be written.
int ExportCommand(const CommandLine& line, ToolStreams io);

}  // namespace tarvik
