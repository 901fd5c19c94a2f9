#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tarvik {

// A command line: the command word, its positional arguments and its options. Options are
// "--name value", "--name=value", "-o value", or flags without a value.
struct CommandLine {
    std::string Command;
    std::vector<std::string> Positional;
    std::map<std::string, std::string> Values;
    std::set<std::string> Flags;

    bool Has(const std::string& option) const { return Values.count(option) > 0; }
    std::string Value(const std::string& option, const std::string& fallback = {}) const;
};

// What a command accepts; anything else is an error.
struct CommandSyntax {
    std::set<std::string> ValueOptions;
    std::set<std::string> FlagOptions;
    std::size_t MinPositional = 0;
    std::size_t MaxPositional = 0;
};

// Parses args (without the program name) after the command word, by syntax; throws CliError.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const CommandSyntax& syntax);

// A whole decimal number in min..max; throws CliError naming what.
std::int64_t ParseNumber(const std::string& text, const std::string& what, std::int64_t min, std::int64_t max);

}  // namespace tarvik
