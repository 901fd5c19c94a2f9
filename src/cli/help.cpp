/*
 * Prints tarvik-base's help from the command table. The whole help is the introduction, each
 * command's usage after two spaces, and the ending. A command's own help is its usage after
 * "Usage: tarvik-base ". HelpHint picks which of the two a failure message points to.
 */
#include "cli/help.h"

namespace tarvik {
namespace {

const char* const kIntroduction =
    "Usage: tarvik-base COMMAND [ARGUMENT...]\n"
    "Makes and inspects Tarvik bases, and makes books of them. PATH is an executable (the bases\n"
    "appended to it, else the bases of its folder), a folder (its .trv files) or one base file\n"
    "(any file named *.trv). Several PATHs give their bases one after the other; without PATH\n"
    "the bases are those the installed reader shows. --base K picks the K-th of them (default\n"
    "0). Texts are read and written as UTF-8; -o - writes to standard output.\n"
    "\n"
    "Commands:\n";

const char* const kEnding =
    "\n"
    "tarvik-base help COMMAND (or COMMAND --help) tells more about a command;\n"
    "tarvik-base --version prints the version.\n";

void PrintUsage(std::ostream& out) {
    out << kIntroduction;
    // Only a usage's first line gets the two spaces; its later lines carry their own indentation.
    for (const Command& command : Commands()) out << "  " << command.Usage;
    out << kEnding;
}

}  // namespace

int HelpCommand(const std::vector<std::string>& args, ToolStreams io) {
    // --help and -h ask for the whole help whatever follows them.
    if (args.front() != "help" || args.size() == 1) {
        PrintUsage(io.Out);
        return 0;
    }
    const Command* command = FindCommandNamed(args[1]);
    if (!command || args.size() > 2) throw UsageError("help takes one command name, not " + args[1]);
    PrintCommandUsage(*command, io.Out);
    return 0;
}

void PrintCommandUsage(const Command& command, std::ostream& out) {
    out << "Usage: tarvik-base " << command.Usage;
}

std::string HelpHint(const std::vector<std::string>& args) {
    // "list --bogus" points to "tarvik-base help list", while a misspelt command such as "lsit"
    // points to "tarvik-base --help".
    if (!args.empty() && FindCommandNamed(args.front())) return "tarvik-base help " + args.front();
    return "tarvik-base --help";
}

}  // namespace tarvik
