#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace tarvik {

// help [COMMAND], --help, -h: the usage of every command, or of COMMAND after "help". args is
// the whole command line, its first word the one that asked for help. Throws UsageError when
// "help" is followed by anything but one command name.
int HelpCommand(const std::vector<std::string>& args, ToolStreams io);

// The usage of command, as COMMAND --help prints it.
void PrintCommandUsage(const Command& command, std::ostream& out);

// What a failure of the command line args points to: the help of its command, else the tool's.
std::string HelpHint(const std::vector<std::string>& args);

}  // namespace tarvik
