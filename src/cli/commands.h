#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tarvik {

// What `tarvik-base --help` prints.
extern const char* const kUsage;

// Runs one tarvik-base command; args start with the command word. Writes what the command
// prints to out; throws CliError when it fails.
void RunCommand(const std::vector<std::string>& args, std::ostream& out);

}  // namespace tarvik
