#pragma once

#include "cli/commands.h"
#include "cli/options.h"

namespace tarvik {

// random [PATH...] [--base K] [-c] [-e] [-f] [-s | -l] [-n N] [-o | -a] [--stars] [--seed S]:
// one item of all the bases, for a shell greeting. A base is drawn weighted by its item count
// (-e: each base alike), then an item in it; -s and -l keep items of at most N characters or
// longer ones; bases whose options hold "obscene" are left out unless -o (only them) or -a
// (all). -c prints the base's id on a line first; -f prints each base's share instead.
int RandomCommand(const CommandLine& line, ToolStreams io);

}  // namespace tarvik
