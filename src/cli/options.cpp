#include "cli/options.h"

#include <charconv>

#include "cli/cli_error.h"

namespace tarvik {

std::string CommandLine::Value(const std::string& option, const std::string& fallback) const {
    const auto it = Values.find(option);
    return it == Values.end() ? fallback : it->second;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, const CommandSyntax& syntax) {
    CommandLine line;
    line.Command = args.empty() ? std::string() : args.front();
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            line.Positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string value;
        bool hasValue = false;
        const std::size_t equals = arg.find('=');
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg.resize(equals);
            hasValue = true;
        }
        if (syntax.FlagOptions.count(arg) && !hasValue) {
            line.Flags.insert(arg);
        } else if (syntax.ValueOptions.count(arg)) {
            if (!hasValue) {
                if (i + 1 >= args.size()) throw CliError(arg + " needs a value");
                value = args[++i];
            }
            line.Values[arg] = value;
        } else {
            throw CliError("unknown option " + arg + " for " + line.Command);
        }
    }
    if (line.Positional.size() < syntax.MinPositional) throw CliError(line.Command + ": too few arguments");
    if (line.Positional.size() > syntax.MaxPositional) throw CliError(line.Command + ": too many arguments");
    return line;
}

std::int64_t ParseNumber(const std::string& text, const std::string& what, std::int64_t min, std::int64_t max) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < min || value > max) {
        throw CliError(what + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                       ", not \"" + text + "\"");
    }
    return value;
}

}  // namespace tarvik
