/*
 * Turns a command's words into a CommandLine with getopt_long, using an option table built from
 * the command's OptionSpec list plus an implicit --help, then checks positional counts and
 * required options. Parsed options are filed by OptionSpec::Key, in Values when they take a value
 * and in Flags otherwise. Also parses bounded decimal numbers and converts UTF-8 arguments into
 * code page 1251.
 */
#include "cli/options.h"

#include <getopt.h>

#include <charconv>
#include <optional>

#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

// getopt_long's value for an option without a short letter: past every char.
constexpr int kLongOnly = 256;

}  // namespace

// The long name wins, so an option with both "o" and "output" is filed as "--output".
std::string OptionSpec::Key() const { return Long ? std::string("--") + Long : std::string("-") + Short; }

std::string CommandLine::Value(const std::string& option, const std::string& fallback) const {
    const auto it = Values.find(option);
    return it == Values.end() ? fallback : it->second;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, const CommandSyntax& syntax) {
    CommandLine line;
    line.Command = args.empty() ? std::string() : args.front();
    // A copy, so --help can be added without changing the command's syntax.
    std::vector<OptionSpec> options = syntax.Options;
    options.push_back({"help", 0, false});

    // ':' first: a missing value is told apart from an unknown option, and getopt prints nothing.
    std::string shorts = ":";
    std::vector<option> longs;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const OptionSpec& known = options[i];
        if (known.Short)
            shorts += known.TakesValue ? std::string{known.Short, ':'} : std::string{known.Short};
        if (known.Long) {
            // A long-only option returns kLongOnly plus its index, so the option at index 2
            // returns 258 and can be matched back below.
            longs.push_back({known.Long, known.TakesValue ? required_argument : no_argument, nullptr,
                             known.Short ? known.Short : kLongOnly + static_cast<int>(i)});
        }
    }
    longs.push_back({nullptr, 0, nullptr, 0});

    // The copies give getopt writable buffers; the command word sits where a program name would,
    // and an empty word stands in when there are no args.
    std::vector<std::string> words = args.empty() ? std::vector<std::string>{""} : args;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    opterr = 0;
    optind = 0;  // glibc: start afresh, so every call parses its own command line
    for (;;) {
        const int found = getopt_long(argc, argv.data(), shorts.c_str(), longs.data(), nullptr);
        if (found == -1) break;
        if (found == '?' || found == ':') {
            // The offending word is the last one consumed; a long option is named up to any '=', a
            // short one by optopt.
            const std::string word = optind > 0 && optind <= argc ? argv[optind - 1] : "";
            const std::string given =
                word.rfind("--", 0) == 0 ? word.substr(0, word.find('=')) : std::string("-") + char(optopt);
            if (found == ':') throw UsageError("option " + given + " needs a value");
            throw UsageError("unknown option " + given + " for " + line.Command);
        }
        const OptionSpec* known = nullptr;
        // The value is computed exactly as when the table was built, so found maps back to its
        // spec.
        for (const OptionSpec& candidate : options) {
            const int value =
                candidate.Short ? candidate.Short : kLongOnly + static_cast<int>(&candidate - options.data());
            if (value == found) known = &candidate;
        }
        if (known->TakesValue) {
            // A repeated option keeps its last value; a repeated flag is stored once.
            line.Values[known->Key()] = optarg;
        } else {
            line.Flags.insert(known->Key());
        }
    }
    // Words that getopt did not consume as options are the positional arguments, in order.
    for (int i = optind; i < argc; ++i) line.Positional.push_back(argv[i]);
    line.Help = line.Flag("--help");
    if (line.Help) return line;
    if (line.Positional.size() < syntax.MinPositional) throw UsageError(line.Command + ": too few arguments");
    if (line.Positional.size() > syntax.MaxPositional)
        throw UsageError(line.Command + ": too many arguments");
    // Only the command's own options are checked; the added --help is never required.
    for (const OptionSpec& option : syntax.Options) {
        if (option.Required && !line.Has(option.Key()))
            throw UsageError(line.Command + " needs " + option.Key());
    }
    return line;
}

std::int64_t ParseNumber(const std::string& text, const std::string& what, std::int64_t min,
                         std::int64_t max) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes an optional minus and digits only, so "+5", " 5" and "12a" all fail, as
    // does a number outside the 64-bit range; "-5" parses but fails a minimum of 0.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < min || value > max) {
        throw UsageError(what + " must be a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", not \"" + text + "\"");
    }
    return value;
}

std::string Cp1251Argument(const std::string& utf8, const std::string& what) {
    const std::optional<std::u16string> text = Utf8ToUtf16(utf8);
    // Invalid UTF-8 and a character that code page 1251 lacks give the same error.
    std::optional<std::string> encoded = text ? EncodeCp1251(*text) : std::nullopt;
    if (!encoded) throw CliError(what + " holds a character outside code page 1251");
    return *encoded;
}

}  // namespace tarvik
