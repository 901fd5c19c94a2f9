#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"

namespace tarvik {

// Where a command writes: what it prints, and its warnings and errors.
struct ToolStreams {
    std::ostream& Out;
    std::ostream& Err;
};

// One command of tarvik-base. Run returns the exit status and throws CliError when it fails.
struct Command {
    const char* Name;
    const char* Usage;  // the synopsis, then what the command does, each line indented
    CommandSyntax Syntax;
    int (*Run)(const CommandLine& line, ToolStreams io);
};

// Every command, in the order the help lists them.
const std::vector<Command>& Commands();

// The command called name, or null.
const Command* FindCommandNamed(const std::string& name);

// Runs tarvik-base with args (without the program name) as its command line, as the program
// does: --help, --version, help [COMMAND] and the commands. A failure is told on Err as one
// line "tarvik-base: ..."; returns the exit status: 0, 1 for a failure (and for a find without
// a hit), 2 for a usage error.
int RunTool(const std::vector<std::string>& args, ToolStreams streams);

// The exit status of a failure of the command line args, standard output that cannot be
// written included: 2 for find, whose 1 means no hit, as grep's; 1 for the other commands.
int FailureStatus(const std::vector<std::string>& args);

}  // namespace tarvik
