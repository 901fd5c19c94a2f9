#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_error.h"
#include "cli/commands.h"

namespace tarvik::test {

// What a tarvik-base command prints.
inline std::string Tool(const std::vector<std::string>& args) {
    std::ostringstream out;
    RunCommand(args, out);
    return out.str();
}

// The one-line error a command fails with.
inline std::string Failure(const std::vector<std::string>& args) {
    try {
        Tool(args);
    } catch (const CliError& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace tarvik::test
