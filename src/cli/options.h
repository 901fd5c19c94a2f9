#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_error.h"

namespace tarvik {

// One option a command takes: a long name (without "--"), a short letter, or both.
struct OptionSpec {
    const char* Long = nullptr;
    char Short = 0;
    bool TakesValue = false;
    bool Required = false;  // the command cannot go without its value

    // The name a parsed command line files the option under: "--long", else "-s".
    std::string Key() const;
};

// What a command accepts; anything else is a usage error.
struct CommandSyntax {
    std::vector<OptionSpec> Options;
    std::size_t MinPositional = 0;
    std::size_t MaxPositional = 0;
};

// A command line: the command word, its positional arguments and its options, each filed
// under OptionSpec::Key().
struct CommandLine {
    std::string Command;
    std::vector<std::string> Positional;
    std::map<std::string, std::string> Values;
    std::set<std::string> Flags;
    bool Help = false;  // --help was given: nothing else is checked

    bool Has(const std::string& option) const { return Values.count(option) > 0; }
    bool Flag(const std::string& option) const { return Flags.count(option) > 0; }
    std::string Value(const std::string& option, const std::string& fallback = {}) const;
};

// A command line that does not fit its command: told with a hint to the command's help,
// exit status 2.
class UsageError : public CliError {
public:
    using CliError::CliError;
};

// Parses args (without the program name; the first is the command word) with getopt_long:
// "--name value", "--name=value", unique prefixes of long names, "-o value", "-ovalue",
// bundled short flags, options anywhere, "--" ending them. Every command takes --help.
// Throws UsageError, and for a required option left out "COMMAND needs --OPTION", unless --help
// was given.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const CommandSyntax& syntax);

// A whole decimal number in min..max; throws UsageError naming what.
std::int64_t ParseNumber(const std::string& text, const std::string& what, std::int64_t min,
                         std::int64_t max);

// A UTF-8 argument in code page 1251, as a base stores text; throws CliError naming what when
// it holds a character outside the code page.
std::string Cp1251Argument(const std::string& utf8, const std::string& what);

}  // namespace tarvik
