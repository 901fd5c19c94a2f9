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

}  // namespace tarvik
