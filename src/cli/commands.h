#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tarvik {

// Where a command writes: what it prints, and its warnings and errors.
struct ToolStreams {
    std::ostream& Out;
    std::ostream& Err;
};

// Runs tarvik-base with args (without the program name) as its command line, as the program
// does: --help, --version, help [COMMAND] and the commands. A failure is told on Err as one
// line "tarvik-base: ..."; returns the exit status: 0, 1 for a failure (and for a find without
// a hit), 2 for a usage error.
int RunTool(const std::vector<std::string>& args, ToolStreams streams);

// The exit status of a failure of the command line args, standard output that cannot be
// written included: 2 for find, whose 1 means no hit, as grep's; 1 for the other commands.
int FailureStatus(const std::vector<std::string>& args);

}  // namespace tarvik
