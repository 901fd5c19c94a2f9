#include "cli/commands.h"

#include <ctime>
#include <functional>
#include <random>

#include "base/base_file.h"
#include "base/file_reader.h"
#include "base/header.h"
#include "base/image_end.h"
#include "base/item_loading.h"
#include "base/record.h"
#include "base/record_writer.h"
#include "cli/base_source.h"
#include "cli/catalogue_path.h"
#include "cli/cli_error.h"
#include "cli/file_output.h"
#include "cli/fortune.h"
#include "cli/random_command.h"
#include "cli/reader_commands.h"
#include "files/file_reading.h"
#include "text/ascii.h"
#include "text/cp1251.h"
#include "text/lines.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

// A record holds at most this many bytes, and so no source can be longer.
constexpr std::int64_t kMaxSourceBytes = INT32_MAX;

// The noun of a fortune base whose maker names none.
constexpr const char* kDefaultNoun = "текст,текста,текстов";

const char* const kIntroduction =
    "Usage: tarvik-base COMMAND [ARGUMENT...]\n"
    "Makes and inspects Tarvik bases. PATH is an executable (the bases appended to it, else the\n"
    "bases of its folder), a folder (its .trv files) or one base file (any file named *.trv).\n"
    "Several PATHs give their bases one after the other; without PATH the bases are those the\n"
    "installed reader shows. --base K picks the K-th of them (default 0). Texts are read and\n"
    "written as UTF-8; -o - writes to standard output.\n"
    "\n"
    "Commands:\n";

const char* const kEnding =
    "\n"
    "tarvik-base help COMMAND (or COMMAND --help) tells more about a command;\n"
    "tarvik-base --version prints the version.\n";

std::string ToUtf8(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }

std::string ToCp1251(const std::string& utf8, const std::string& what) {
    const std::optional<std::u16string> text = Utf8ToUtf16(utf8);
    std::optional<std::string> encoded = text ? EncodeCp1251(*text) : std::nullopt;
    if (!encoded) throw CliError(what + " holds a character outside code page 1251");
    return *encoded;
}

// The file a packed base goes to: -o, else ID.trv here. The reader opens a base file again by
// its id, so any other name is told.
std::string BaseOutputName(const CommandLine& line, const BaseContent& content, std::ostream& err) {
    const std::string id = ToUtf8(HeaderValue(JoinLines(content.HeaderLines), "id"));
    const std::string expected = id + ".trv";
    if (!line.Has("--output")) return expected;
    const std::string output = line.Value("--output");
    if (output != "-" &&
        AsciiLower(std::filesystem::path(output).filename().string()) != AsciiLower(expected)) {
        err << "tarvik-base: warning: " << output << " is not named " << expected
            << ": the reader finds a base by its id\n";
    }
    return output;
}

void WriteRecord(const WriteTarget& target, const BaseContent& content, std::ostream& out) {
    const std::optional<std::string> record = WriteBase(content);
    if (!record) throw CliError("the base is too large for a record");
    WriteOutput(target, *record, out);
}

int List(const CommandLine& line, ToolStreams io) {
    const BaseCatalogue catalogue = OpenCatalogues(line.Positional);
    for (int i = 0; i < catalogue.Count(); ++i) {
        const TOneBase& base = catalogue.Bases[i];
        io.Out << i << '\t' << ToUtf8(base.Id) << '\t' << ToUtf8(base.Name) << '\t' << base.RecordOffset
               << '\t' << base.RecordSize << '\t' << base.HeaderSize << '\t' << base.UnpackedSize << '\n';
    }
    return 0;
}

int Header(const CommandLine& line, ToolStreams io) {
    const std::vector<std::string> paths(line.Positional.begin(), line.Positional.end() - 1);
    const BaseCatalogue catalogue = OpenCatalogues(paths);
    const TOneBase& base = catalogue.Bases[PickBase(catalogue, line)];
    io.Out << ToUtf8(HeaderValue(base.HeaderText, ToCp1251(line.Positional.back(), "KEY"))) << '\n';
    return 0;
}

int Items(const CommandLine& line, ToolStreams io) {
    const BaseCatalogue catalogue = OpenCatalogues(line.Positional);
    const int index = PickBase(catalogue, line);
    const BaseItems items = LoadItems(catalogue, index);
    std::vector<std::int32_t> order;
    if (line.Has("--order")) {
        std::mt19937 generator(
            static_cast<std::uint32_t>(ParseNumber(line.Value("--order"), "--order", 0, UINT32_MAX)));
        order = BuildDisplayOrder(items.size(), catalogue.Bases[index].HeaderText, generator);
    } else {
        for (std::size_t i = 0; i < items.size(); ++i) order.push_back(static_cast<std::int32_t>(i));
    }
    // Lines go out in blocks rather than a few bytes at a time.
    constexpr std::size_t kBlock = 1 << 16;
    std::string block;
    for (const std::int32_t i : order) {
        block += std::to_string(i);
        block += '\t';
        AppendCp1251AsUtf8(block, items[i]);
        block += '\n';
        if (block.size() >= kBlock) {
            io.Out << block;
            block.clear();
        }
    }
    io.Out << block;
    return 0;
}

int Check(const CommandLine& line, ToolStreams io) {
    const BaseCatalogue catalogue = OpenCatalogues(line.Positional);
    int failed = 0;
    for (int i = 0; i < catalogue.Count(); ++i) {
        const TOneBase& base = catalogue.Bases[i];
        io.Out << i << '\t' << ToUtf8(base.Id) << '\t';
        LoadFailure failure;
        const std::optional<BaseItems> items = LoadBaseText(catalogue, i, &failure);
        if (!items) {
            io.Out << "fails to load: " << LoadFailureText(catalogue, i, failure) << '\n';
            ++failed;
            continue;
        }
        const std::string count = HeaderValue(base.HeaderText, "count");
        const bool matches = count == std::to_string(items->size());
        io.Out << "loads\t" << items->size() << " items\tcount " << ToUtf8(count) << '\t'
               << (matches ? "matches" : "differs") << '\n';
    }
    if (failed > 0)
        throw CliError(std::to_string(failed) + " of " + std::to_string(catalogue.Count()) +
                       " bases fail to load");
    return 0;
}

void TellReplaced(std::size_t count, std::ostream& err) {
    if (count > 0)
        err << "tarvik-base: " << count << " characters outside code page 1251 replaced by \"?\"\n";
}

int Pack(const CommandLine& line, ToolStreams io) {
    const std::string& source = line.Positional[0];
    SourceEncoder encoder(line.Flag("--replace"));
    const BaseContent content =
        ParseBaseSource(ReadWholeFile(source, kMaxSourceBytes, ReadableKind::AnyFile), source, encoder);
    TellReplaced(encoder.Replaced(), io.Err);
    WriteRecord({BaseOutputName(line, content, io.Err), 0666, {source}}, content, io.Out);
    return 0;
}

int Unpack(const CommandLine& line, ToolStreams io) {
    const BaseCatalogue catalogue = OpenCatalogues(line.Positional);
    const int index = PickBase(catalogue, line);
    const BaseItems items = LoadItems(catalogue, index);
    BaseContent content;
    for (std::string_view header : SplitLines(catalogue.Bases[index].HeaderText))
        content.HeaderLines.emplace_back(header);
    for (std::size_t i = 0; i < items.size(); ++i) content.Items.emplace_back(items[i]);
    WriteOutput({line.Value("--output"), 0666, BaseFilesOf(catalogue, index, line.Positional)},
                FormatBaseSource(content), io.Out);
    return 0;
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16];
    std::strftime(date, sizeof date, "%d.%m.%Y", &local);
    return date;
}

// A header value given as an option, in code page 1251 and on one line.
std::string HeaderOption(const CommandLine& line, const std::string& option, const std::string& fallback) {
    const std::string value = ToCp1251(line.Value(option, fallback), option);
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        throw UsageError(option + " holds a line break or a zero byte");
    }
    return value;
}

int ImportFortune(const CommandLine& line, ToolStreams io) {
    BaseContent content;
    const std::string id = HeaderOption(line, "--id", "");
    if (!IsSafeBaseId(id))
        throw UsageError("--id may not be empty, \".\" or \"..\" nor hold \"/\", \"\\\" or \":\"");
    for (const char* key : {"id", "name", "descr", "items", "options"}) {
        const std::string option = std::string("--") + key;
        if (line.Has(option)) content.HeaderLines.push_back(key + ("=" + HeaderOption(line, option, "")));
        if (option == "--items" && !line.Has(option))
            content.HeaderLines.push_back(std::string("items=") + HeaderOption(line, option, kDefaultNoun));
    }
    content.HeaderLines.push_back("Count=0");
    content.HeaderLines.push_back("date=" + Today());

    SourceEncoder encoder(line.Flag("--replace"));
    FortuneItems fortunes;
    std::vector<std::filesystem::path> inputs;
    for (const std::string& path : line.Positional) {
        for (const std::filesystem::path& file : FortuneFiles(path)) {
            ReadFortuneItems(ReadWholeFile(file, kMaxSourceBytes, ReadableKind::AnyFile), file.string(),
                             encoder, fortunes);
            inputs.push_back(file);
        }
    }
    TellReplaced(encoder.Replaced(), io.Err);
    if (fortunes.Bars > 0) {
        io.Err << "tarvik-base: " << fortunes.Bars
               << " \"|\" written as \"¦\": \"|\" breaks a line in a base\n";
    }
    content.Items = std::move(fortunes.Items);
    WriteRecord({BaseOutputName(line, content, io.Err), 0666, inputs}, content, io.Out);
    return 0;
}

// The bytes of the records of the chain that starts at start; throws when one runs past the
// end of the file.
std::string ChainBytes(FileReader& file, std::int64_t start, const std::string& name) {
    std::string bytes;
    for (const RecordHeader& record : WalkChain(file, start)) {
        const std::optional<std::string> whole = file.ReadAt(record.RecordOffset, record.RecordSize);
        if (!whole)
            throw CliError(name + ": the record at offset " + std::to_string(record.RecordOffset) +
                           " is cut short");
        bytes += *whole;
    }
    return bytes;
}

int Append(const CommandLine& line, ToolStreams io) {
    const std::string& exe = line.Positional[0];
    for (const std::string& input : line.Positional) RequireReadableFile(input);
    const std::int32_t imageEnd = FindImageEnd(exe);
    if (imageEnd < 0) throw CliError(exe + " is not an executable that can carry bases");
    FileReader file(exe);

    // The image, then the bases it already carries, if any, then the new ones.
    const bool carriesBases = file.Size() > std::int64_t{imageEnd} + kMinAppendedBytes;
    const std::int64_t chainStart = carriesBases ? FindChainStart(file, imageEnd) : imageEnd;
    std::string output = *file.ReadAt(0, chainStart);
    if (carriesBases) output += ChainBytes(file, chainStart, exe);
    for (auto base = line.Positional.begin() + 1; base != line.Positional.end(); ++base) {
        const BaseCatalogue catalogue = CatalogueFromFile(*base);
        if (catalogue.Bases.empty()) throw CliError(*base + " is not a base file");
        LoadItems(catalogue, 0);
        FileReader baseFile(*base);
        output += *baseFile.ReadAt(0, catalogue.Bases[0].RecordSize);
    }
    // Readers take an executable with no more than 2048 bytes after its image for one without
    // bases; zero bytes after the chain end it like the end of the file does.
    const std::size_t minSize = static_cast<std::size_t>(imageEnd) + kMinAppendedBytes + 1;
    if (output.size() < minSize) output.resize(minSize, '\0');
    const std::vector<std::filesystem::path> inputs(line.Positional.begin(), line.Positional.end());
    WriteOutput({line.Value("--output"), 0777, inputs}, output, io.Out);
    return 0;
}

const OptionSpec kBase{"base", 0, true};
const OptionSpec kOutput{"output", 'o', true};
const OptionSpec kReplace{"replace", 0, false};

// option, for a command that cannot go without it.
OptionSpec Needed(OptionSpec option) {
    option.Required = true;
    return option;
}

struct Command {
    const char* Name;
    const char* Usage;  // the synopsis, then what the command does, each line indented
    CommandSyntax Syntax;
    std::function<int(const CommandLine&, ToolStreams)> Run;
};

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"list",
         "list [PATH...]\n"
         "    one line per base: index, id, name, record offset, record size, header size,\n"
         "    unpacked size\n",
         {{}, 0, SIZE_MAX},
         List},
        {"header",
         "header [PATH...] [--base K] KEY\n"
         "    the value of KEY in the base's header\n",
         {{kBase}, 1, SIZE_MAX},
         Header},
        {"items",
         "items [PATH...] [--base K] [--order SEED]\n"
         "    index and text of every item, in stored order or in the reading order a\n"
         "    generator seeded with SEED gives\n",
         {{kBase, {"order", 0, true}}, 0, SIZE_MAX},
         Items},
        {"check",
         "check [PATH...]\n"
         "    whether every base loads and matches its count; exit status 1 if one fails\n",
         {{}, 0, SIZE_MAX},
         Check},
        {"pack",
         "pack SRC [-o OUT.trv] [--replace]\n"
         "    a base from its source: key=value header lines, one empty line, then one item\n"
         "    per line (| breaks a line); written to ID.trv here unless -o names the file.\n"
         "    --replace puts ? for characters outside code page 1251\n",
         {{kOutput, kReplace}, 1, 1},
         Pack},
        {"unpack",
         "unpack [PATH...] [--base K] -o SRC\n"
         "    the source of a base; pack makes the same base of it again\n",
         {{kBase, Needed(kOutput)}, 0, SIZE_MAX},
         Unpack},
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
         ImportFortune},
        {"append",
         "append EXE BASE.trv... -o OUT\n"
         "    a copy of EXE carrying the bases appended to it\n",
         {{Needed(kOutput)}, 2, SIZE_MAX},
         Append},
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
         "    --text the texts parted by lines holding %, -c naming each one's base first.\n"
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
    };
    return commands;
}

const Command* FindCommandNamed(const std::string& name) {
    for (const Command& command : Commands()) {
        if (name == command.Name) return &command;
    }
    return nullptr;
}

void PrintUsage(std::ostream& out) {
    out << kIntroduction;
    for (const Command& command : Commands()) out << "  " << command.Usage;
    out << kEnding;
}

void PrintCommandUsage(const Command& command, std::ostream& out) {
    out << "Usage: tarvik-base " << command.Usage;
}

// How a failure is told: the help that fits, and the exit status of a failed command.
struct FailureForm {
    std::string HelpHint = "tarvik-base --help";
    int Status = 1;
};

int Run(const std::vector<std::string>& args, ToolStreams io, FailureForm& failure) {
    const std::string name = args.empty() ? std::string() : args.front();
    if (name == "--help" || name == "-h" || (name == "help" && args.size() == 1)) {
        PrintUsage(io.Out);
        return 0;
    }
    if (name == "--version" || name == "-V") {
        io.Out << "tarvik-base " TARVIK_VERSION "\n";
        return 0;
    }
    if (name.empty()) throw UsageError("no command given");
    if (name == "help") {
        const Command* command = FindCommandNamed(args[1]);
        if (!command || args.size() > 2) throw UsageError("help takes one command name, not " + args[1]);
        PrintCommandUsage(*command, io.Out);
        return 0;
    }
    const Command* command = FindCommandNamed(name);
    if (!command) throw UsageError("unknown command " + name);
    failure.HelpHint = "tarvik-base help " + name;
    failure.Status = FailureStatus(args);
    const CommandLine line = ParseCommandLine(args, command->Syntax);
    if (line.Help) {
        PrintCommandUsage(*command, io.Out);
        return 0;
    }
    return command->Run(line, io);
}

}  // namespace

int FailureStatus(const std::vector<std::string>& args) {
    return !args.empty() && args.front() == "find" ? 2 : 1;
}

int RunTool(const std::vector<std::string>& args, ToolStreams io) {
    FailureForm failure;
    try {
        return Run(args, io, failure);
    } catch (const UsageError& error) {
        io.Out.flush();
        io.Err << "tarvik-base: " << error.what() << "; see " << failure.HelpHint << '\n';
        return 2;
    } catch (const std::exception& error) {
        io.Out.flush();
        io.Err << "tarvik-base: " << error.what() << '\n';
        return failure.Status;
    }
}

}  // namespace tarvik
