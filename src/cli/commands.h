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
// line "tarvik-base: ..."; returns the exit status: 0, the command's own (find's 1 without a
// hit), or FailureStatus for a failure.
int RunTool(const std::vector<std::string>& args, ToolStreams streams);

// How a run of tarvik-base fails.
enum class Failure {
    Usage,    // the command line does not fit
    Command,  // the command cannot do its work
    Output,   // standard output cannot be written
};

// The exit status of a run of the command line args that fails so: 2 for a usage error and for
// any failure of find, whose 1 means no hit, as grep's; 1 for a failure of another command. status
// is what the run ends with otherwise; a failure never lowers it.
int FailureStatus(const std::vector<std::string>& args, Failure failure, int status = 0);

}  // namespace tarvik
