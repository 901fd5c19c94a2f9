#pragma once

#include "cli/commands.h"
#include "cli/options.h"

namespace tarvik {

// The commands that print what bases hold, text as UTF-8. They throw CliError when a base
// cannot be read.

// list [PATH...]: one line per base: index, id, name, record offset, record size, header size,
// unpacked size, parted by tabs.
int ListCommand(const CommandLine& line, ToolStreams io);

// header [PATH...] [--base K] KEY: the value of KEY in the base's header.
int HeaderCommand(const CommandLine& line, ToolStreams io);

// items [PATH...] [--base K] [--order SEED]: index, a tab and the text of every item, in
// stored order or in the reading order a generator seeded with SEED gives.
int ItemsCommand(const CommandLine& line, ToolStreams io);

// check [PATH...]: whether every base loads and its count matches; throws CliError when one
// fails to load.
int CheckCommand(const CommandLine& line, ToolStreams io);

}  // namespace tarvik
