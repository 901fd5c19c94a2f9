/*
 * Holds the table of tarvik-base's commands and turns a command line into a run of one of them.
 * RunTool wraps Run, which first answers the help and version words, then looks the first argument
 * up in Commands, parses the rest against that command's syntax and calls its Run pointer. Any
 * exception that escapes becomes one line on Err and an exit status from FailureStatus. The table
 * is built once, on the first call to Commands, so FindCommandNamed and the help printing always
 * see the same entries in the same order. FailureStatus gives find a 2 for every failure, because
 * find's own 1 already means no hit.
 */
#include "cli/commands.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "cli/cli_error.h"
#include "cli/export_command.h"
#include "cli/help.h"
#include "cli/inspection_commands.h"
#include "cli/making_commands.h"
#include "cli/random_command.h"
#include "cli/reader_commands.h"

namespace tarvik {
namespace {

// Options shared by several commands. Read against the usages below, the fields are the long name,
// the short letter (0 for none) and whether a value follows.
const OptionSpec kBase{"base", 0, true};
const OptionSpec kOutput{"output", 'o', true};
const OptionSpec kReplace{"replace", 0, false};

// option, for a command that cannot go without it.
OptionSpec Needed(OptionSpec option) {
    // option is a copy, so the shared kOutput stays optional for pack while unpack, append and
    // export each get a required copy.
    option.Required = true;
    return option;
}

// The order of the checks matters. Help and version words are answered before any lookup, so
// "help" is never sought in the table. An empty args gives an empty name, which only then fails as
// "no command given".
int Run(const std::vector<std::string>& args, ToolStreams io) {
    const std::string name = args.empty() ? std::string() : args.front();
    // HelpCommand gets args unchanged, so it can tell "help list" from "--help" by the first word.
    if (name == "--help" || name == "-h" || name == "help") return HelpCommand(args, io);
    if (name == "--version" || name == "-V") {
        // TARVIK_VERSION is joined to the neighbouring literals, so it must expand to a quoted
        // string literal.
        io.Out << "tarvik-base " TARVIK_VERSION "\n";
        return 0;
    }
    if (name.empty()) throw UsageError("no command given");
    const Command* command = FindCommandNamed(name);
    if (!command) throw UsageError("unknown command " + name);
    // The command's syntax decides which options and how many positional arguments it accepts.
    const CommandLine line = ParseCommandLine(args, command->Syntax);
    // A --help in the line prints only this command's usage, and the command is not run.
    if (line.Help) {
        PrintCommandUsage(*command, io.Out);
        return 0;
    }
    // The command's own status passes through unchanged, for example find's 1 when nothing
    // matches.
    return command->Run(line, io);
}

}  // namespace

// Each entry holds the name, the usage text the help prints, the syntax and the handler. In the
// syntax, the two numbers are the least and most positional arguments, going by the usages: append
// needs EXE and at least one base, so 2; pack takes exactly SRC, so 1 and 1. The function-local
// static is built once, on first use, and C++ makes that initialisation thread-safe.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"list",
         "list [PATH...]\n"
         "    one line per base: index, id, name, record offset, record size, header size,\n"
         "    unpacked size\n",
         {{}, 0, SIZE_MAX},
         ListCommand},
        {"header",
         "header [PATH...] [--base K] KEY\n"
         "    the value of KEY in the base's header\n",
         {{kBase}, 1, SIZE_MAX},
         HeaderCommand},
        {"items",
         "items [PATH...] [--base K] [--order SEED]\n"
         "    index and text of every item, in stored order or in the reading order a\n"
         "    generator seeded with SEED gives\n",
         {{kBase, {"order", 0, true}}, 0, SIZE_MAX},
         ItemsCommand},
        {"check",
         "check [PATH...]\n"
         "    whether every base loads and matches its count; exit status 1 if one fails\n",
         {{}, 0, SIZE_MAX},
         CheckCommand},
        {"pack",
         "pack SRC [-o OUT.trv] [--replace]\n"
         "    a base from its source: key=value header lines, one empty line, then one item\n"
         "    per line (| breaks a line); written to ID.trv here unless -o names the file.\n"
         "    --replace puts ? for characters outside code page 1251\n",
         {{kOutput, kReplace}, 1, 1},
         PackCommand},
        {"unpack",
         "unpack [PATH...] [--base K] -o SRC\n"
         "    the source of a base; pack makes the same base of it again\n",
         {{kBase, Needed(kOutput)}, 0, SIZE_MAX},
         UnpackCommand},
        {"import-fortune",
         "import-fortune FILE|FOLDER... --id ID --name NAME [-o OUT.trv] [--descr TEXT]\n"
         "               [--items ONE,FEW,MANY] [--options WORDS] [--replace]\n"
         "    a base from fortune files (items parted by lines holding %); a folder gives its\n"
         "    files but hidden and .dat ones. A | becomes ¦; the noun defaults to\n"
         "    текст,текста,текстов; written to ID.trv here unless -o names the file\n",
         {{kOutput,
           Needed({"id", 0, true}),
           Needed({"name", 0, true}),
           {"descr", 0, true},
           {"items", 0, true},
           {"options", 0, true},
           kReplace},
          1,
          SIZE_MAX},
         ImportFortuneCommand},
        {"append",
         "append EXE BASE.trv... -o OUT\n"
         "    a copy of EXE carrying the bases appended to it\n",
         {{Needed(kOutput)}, 2, SIZE_MAX},
         AppendCommand},
        {"page",
         "page [PATH...] [--base K] (--description | --item I) [--night] [--stars]\n"
         "     [--after-night-switches N]\n"
         "    the document the reader shows for the description page or stored item I,\n"
         "    after N night-mode switches\n",
         {{kBase,
           {"item", 0, true},
           {"after-night-switches", 0, true},
           {"description", 0, false},
           {"night", 0, false},
           {"stars", 0, false}},
          0,
          SIZE_MAX},
         PageCommand},
        {"text",
         "text [PATH...] [--base K] (--description | --item I) [--night] [--stars]\n"
         "    that page as plain text, as the copy command gives it\n",
         {{kBase, {"item", 0, true}, {"description", 0, false}, {"night", 0, false}, {"stars", 0, false}},
          0,
          SIZE_MAX},
         TextCommand},
        {"find",
         "find PATH [--base K] PATTERN...\n"
         "find --all [PATH...] PATTERN [--text [-c]]\n"
         "    the stored index of each item the reader's search shows, pattern after pattern\n"
         "    (masks * and ?). --all searches every base: BASEINDEX<TAB>INDEX per hit, or with\n"
         "    --text the texts as random prints them, parted by lines holding %, -c naming\n"
         "    each one's base first.\n"
         "    Exit status 0 with hits, 1 without, 2 on errors\n",
         {{kBase, {"all", 0, false}, {"text", 0, false}, {nullptr, 'c', false}}, 1, SIZE_MAX},
         FindCommand},
        {"random",
         "random [PATH...] [--base K] [-c] [-e] [-f] [-s | -l] [-n N] [-o | -a] [--stars]\n"
         "       [--seed S]\n"
         "    one item as plain text, from a base drawn by its item count (-e: every base\n"
         "    alike). -c prints the base's id first; -s and -l keep items of at most N\n"
         "    characters and longer ones (-n, default 160); bases marked obscene only with -o\n"
         "    or, among the others, -a; --stars masks as the reader does; --seed repeats a\n"
         "    draw; -f lists the bases it would draw from and their shares instead\n",
         {{kBase,
           {nullptr, 'c', false},
           {nullptr, 'e', false},
           {nullptr, 'f', false},
           {nullptr, 's', false},
           {nullptr, 'l', false},
           {nullptr, 'n', true},
           {nullptr, 'o', false},
           {nullptr, 'a', false},
           {"stars", 0, false},
           {"seed", 0, true}},
          0,
          SIZE_MAX},
         RandomCommand},
        {"favourites",
         "favourites [FILE]\n"
         "    the favourites of FILE, else of the user's $XDG_DATA_HOME/tarvik/favourites.txt\n"
         "    (none without it): base id, a tab and the text, one a line, as items prints\n"
         "    them; a line that holds no favourite is left out and counted on stderr\n",
         {{}, 0, 1},
         FavouritesCommand},
        {"export",
         "export --to epub|fb2|fortune [PATH...] [--base K] [--favourites]\n"
         "       [--stars | --clean] [--title TEXT] [--author NAME] -o FILE\n"
         "    a book to read elsewhere: every base, one part each, or base K alone, or the\n"
         "    reader's favourites shown with the options of their bases. EPUB 3, FictionBook 2,\n"
         "    or a fortune file and its index FILE.dat (-o - or a stream writes the text\n"
         "    alone). --stars masks as the reader does; --clean leaves out the items it would\n"
         "    mask; --title names the book, --author its author (default \"Народное творчество\")\n",
         {{Needed({"to", 0, true}),
           kBase,
           {"favourites", 0, false},
           {"stars", 0, false},
           {"clean", 0, false},
           {"title", 0, true},
           {"author", 0, true},
           Needed(kOutput)},
          0,
          SIZE_MAX},
         ExportCommand},
    };
    // The reference stays valid for the whole run, so FindCommandNamed can hand out pointers into
    // the vector.
    return commands;
}

// Linear search over the fourteen entries, with an exact, case-sensitive comparison of std::string
// against the entry's char pointer.
const Command* FindCommandNamed(const std::string& name) {
    for (const Command& command : Commands()) {
        if (name == command.Name) return &command;
    }
    return nullptr;
}

int RunTool(const std::vector<std::string>& args, ToolStreams io) {
    // UsageError is caught before std::exception, so a bad command line gets the help hint and
    // status 2, and a failing command does not.
    try {
        return Run(args, io);
    } catch (const UsageError& error) {
        // Out is flushed before Err is written, so output already printed comes before the error
        // line when both streams reach the same terminal or file.
        io.Out.flush();
        io.Err << "tarvik-base: " << error.what() << "; see " << HelpHint(args) << '\n';
        return FailureStatus(args, Failure::Usage);
    } catch (const std::exception& error) {
        io.Out.flush();
        io.Err << "tarvik-base: " << error.what() << '\n';
        return FailureStatus(args, Failure::Command);
    }
}

// max keeps the worse status. A failed list run gives max(0, 1) = 1. A failed find run gives 2. If
// find has already returned 1 for no hit and main then cannot write standard output, the result is
// max(1, 2) = 2.
int FailureStatus(const std::vector<std::string>& args, Failure failure, int status) {
    const bool find = !args.empty() && args.front() == "find";
    return std::max(status, failure == Failure::Usage || find ? 2 : 1);
}

}  // namespace tarvik
