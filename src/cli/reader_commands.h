#pragma once

#include <ostream>

#include "cli/options.h"

namespace tarvik {

// The reader's views in tarvik-base: each prints what the reader would show, copy or find.
// They throw CliError when the base cannot be read or an argument is wrong.

// page PATH [--base K] (--description | --item I) [--night] [--stars] [--after-night-switches N]:
// the document the reader hands to its view, as UTF-8 without a line end of its own.
void PageCommand(const CommandLine& line, std::ostream& out);

// text PATH [--base K] (--description | --item I) [--night] [--stars]: that document as the
// copy command's plain text.
void TextCommand(const CommandLine& line, std::ostream& out);

// find PATH [--base K] PATTERN...: for each pattern, as typed in the search dialog, a new Find
// and then Find next until nothing is found; one stored index per line for every item shown.
void FindCommand(const CommandLine& line, std::ostream& out);

// random PATH [--base K] [--seed S] [--stars]: the item that the first Next after the
// description page shows, the base opened with a generator seeded S (else from the clock), as
// plain text with LF line ends and a final LF.
void RandomCommand(const CommandLine& line, std::ostream& out);

}  // namespace tarvik
