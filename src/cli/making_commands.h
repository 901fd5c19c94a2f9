#pragma once

#include "cli/commands.h"
#include "cli/options.h"

namespace tarvik {

// The commands that make files: bases from their sources and from fortune files, the source of
// a base, an executable carrying bases. Each writes where -o says, through WriteOutput, and
// throws CliError when it cannot read its input or write its output.

// pack SRC [-o OUT.trv] [--replace]: the base of a source (base_source.h); written to ID.trv
// here unless -o names the file.
int PackCommand(const CommandLine& line, ToolStreams io);

// unpack [PATH...] [--base K] -o SRC: the source of a base, from which pack makes it again.
int UnpackCommand(const CommandLine& line, ToolStreams io);

// import-fortune FILE|FOLDER... --id ID --name NAME [-o OUT.trv] [--descr TEXT]
// [--items ONE,FEW,MANY] [--options WORDS] [--replace]: a base of the items of fortune files.
int ImportFortuneCommand(const CommandLine& line, ToolStreams io);

// append EXE BASE.trv... -o OUT: a copy of EXE carrying the bases it carries already, then
// those given.
int AppendCommand(const CommandLine& line, ToolStreams io);

}  // namespace tarvik
