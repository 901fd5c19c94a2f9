#pragma once

#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/options.h"

namespace tarvik {

// The reader's views in tarvik-base: each prints what the reader would show, copy or find.
// They throw CliError when the base cannot be read or an argument is wrong.

// page [PATH...] [--base K] (--description | --item I) [--night] [--stars]
// [--after-night-switches N]: the document the reader hands to its view, as UTF-8 without a
// line end of its own.
int PageCommand(const CommandLine& line, ToolStreams io);

// text [PATH...] [--base K] (--description | --item I) [--night] [--stars]: that document as
// the copy command's plain text.
int TextCommand(const CommandLine& line, ToolStreams io);

// find PATH [--base K] PATTERN...: for each pattern, as typed in the search dialog, a new Find
// and then Find next until nothing is found; one stored index per line for every item shown.
// find --all [PATH...] PATTERN [--text [-c]]: the same in every base, BASEINDEX<TAB>INDEX per
// hit, or the texts parted by "%" lines. Returns 0 with hits, 1 without, 2 when a base failed.
int FindCommand(const CommandLine& line, ToolStreams io);

// A stored item as the reader shows it, as plain text with LF line ends and nothing blank at
// its end.
std::string ItemAsText(std::string_view headerText, std::string_view item, bool stars);

// favourites [FILE]: the favourites of FILE, else of the user's favourites file, one a line as
// items prints them with the base id in place of the index. No file of the user's prints
// nothing; lines that hold no favourite are counted in a warning.
int FavouritesCommand(const CommandLine& line, ToolStreams io);

}  // namespace tarvik
