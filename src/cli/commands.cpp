#include "cli/commands.h"

#include <ctime>
#include <functional>
#include <random>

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
#include "cli/reader_commands.h"
#include "text/cp1251.h"
#include "text/lines.h"
#include "text/utf8.h"

namespace tarvik {

const char* const kUsage =
    "Usage: tarvik-base COMMAND ...\n"
    "Makes and inspects Tarvik bases. PATH is an executable (the bases appended to it, else\n"
    "the .trv files of its folder), a folder (its .trv files) or one .trv file; --base K picks\n"
    "its K-th base (default 0). Texts are read and written as UTF-8.\n"
    "\n"
    "  list PATH                          one line per base: index, id, name, record offset,\n"
    "                                     record size, header size, unpacked size\n"
    "  header PATH [--base K] KEY         the value of KEY in the base's header\n"
    "  items PATH [--base K] [--order SEED]\n"
    "                                     index and text of every item, in stored order or in\n"
    "                                     the reading order a generator seeded with SEED gives\n"
    "  check PATH                         whether every base loads and matches its count\n"
    "  pack SRC -o OUT.trv                a base from its source: key=value header lines, one\n"
    "                                     empty line, then one item per line (| breaks a line)\n"
    "  unpack PATH [--base K] -o SRC      the source of a base\n"
    "  import-fortune FILE... -o OUT.trv --id ID --name NAME [--descr TEXT]\n"
    "                 [--items ONE,FEW,MANY] [--options WORDS]\n"
    "                                     a base from fortune files (items parted by % lines)\n"
    "  append EXE BASE.trv... -o OUT      a copy of EXE carrying the bases appended to it\n"
    "  page PATH [--base K] (--description | --item I) [--night] [--stars]\n"
    "       [--after-night-switches N]\n"
    "                                     the document the reader shows for the description\n"
    "                                     page or stored item I, after N night-mode switches\n"
    "  text PATH [--base K] (--description | --item I) [--night] [--stars]\n"
    "                                     that page as plain text, as the copy command gives it\n"
    "  find PATH [--base K] PATTERN...    the stored index of each item the reader's search\n"
    "                                     shows, pattern after pattern (masks * and ?)\n"
    "  random PATH [--base K] [--seed S] [--stars]\n"
    "                                     one item as plain text: the first Next after the\n"
    "                                     description page, the base opened with seed S\n"
    "  --help                             this text\n";

namespace {

std::string ToUtf8(std::string_view cp1251) { return Utf16ToUtf8(DecodeBaseText(cp1251)); }

std::string ToCp1251(const std::string& utf8, const std::string& what) {
    const std::optional<std::u16string> text = Utf8ToUtf16(utf8);
    std::optional<std::string> encoded = text ? EncodeCp1251(*text) : std::nullopt;
    if (!encoded) throw CliError(what + " holds a character outside code page 1251");
    return *encoded;
}

BaseItems LoadItems(const BaseCatalogue& catalogue, int index) {
    std::optional<BaseItems> items = LoadBaseText(catalogue, index);
    if (!items) throw CliError("base " + std::to_string(index) + " fails to load");
    return std::move(*items);
}

void WriteRecordFile(const std::string& path, const BaseContent& content) {
    const std::optional<std::string> record = WriteBase(content);
    if (!record) throw CliError("the base is too large for a record");
    WriteFileAtomically(path, *record);
}

void List(const CommandLine& line, std::ostream& out) {
    const BaseCatalogue catalogue = OpenCatalogue(line.Positional[0]);
    for (int i = 0; i < catalogue.Count(); ++i) {
        const TOneBase& base = catalogue.Bases[i];
        out << i << '\t' << ToUtf8(base.Id) << '\t' << ToUtf8(base.Name) << '\t' << base.RecordOffset << '\t'
            << base.RecordSize << '\t' << base.HeaderSize << '\t' << base.UnpackedSize << '\n';
    }
}

void Header(const CommandLine& line, std::ostream& out) {
    const BaseCatalogue catalogue = OpenCatalogue(line.Positional[0]);
    const TOneBase& base = catalogue.Bases[PickBase(catalogue, line)];
    out << ToUtf8(HeaderValue(base.HeaderText, ToCp1251(line.Positional[1], "KEY"))) << '\n';
}

void Items(const CommandLine& line, std::ostream& out) {
    const BaseCatalogue catalogue = OpenCatalogue(line.Positional[0]);
    const int index = PickBase(catalogue, line);
    const BaseItems items = LoadItems(catalogue, index);
    std::vector<std::int32_t> order;
    if (line.Has("--order")) {
        std::mt19937 generator(static_cast<std::uint32_t>(ParseNumber(line.Value("--order"), "--order", 0, UINT32_MAX)));
        order = BuildDisplayOrder(items.size(), catalogue.Bases[index].HeaderText, generator);
    } else {
        for (std::size_t i = 0; i < items.size(); ++i) order.push_back(static_cast<std::int32_t>(i));
    }
    for (const std::int32_t i : order) out << i << '\t' << ToUtf8(items[i]) << '\n';
}

void Check(const CommandLine& line, std::ostream& out) {
    const BaseCatalogue catalogue = OpenCatalogue(line.Positional[0]);
    int failed = 0;
    for (int i = 0; i < catalogue.Count(); ++i) {
        const TOneBase& base = catalogue.Bases[i];
        out << i << '\t' << ToUtf8(base.Id) << '\t';
        const std::optional<BaseItems> items = LoadBaseText(catalogue, i);
        if (!items) {
            out << "fails to load\n";
            ++failed;
            continue;
        }
        const std::string count = HeaderValue(base.HeaderText, "count");
        const bool matches = count == std::to_string(items->size());
        out << "loads\t" << items->size() << " items\tcount " << ToUtf8(count) << '\t'
            << (matches ? "matches" : "differs") << '\n';
    }
    if (failed > 0) throw CliError(std::to_string(failed) + " of " + std::to_string(catalogue.Count()) + " bases fail to load");
}

void Pack(const CommandLine& line, std::ostream&) {
    WriteRecordFile(line.Value("-o"), ParseBaseSource(ReadWholeFile(line.Positional[0])));
}

void Unpack(const CommandLine& line, std::ostream&) {
    const BaseCatalogue catalogue = OpenCatalogue(line.Positional[0]);
    const int index = PickBase(catalogue, line);
    const BaseItems items = LoadItems(catalogue, index);
    BaseContent content;
    for (std::string_view header : SplitLines(catalogue.Bases[index].HeaderText)) content.HeaderLines.emplace_back(header);
    for (std::size_t i = 0; i < items.size(); ++i) content.Items.emplace_back(items[i]);
    WriteFileAtomically(line.Value("-o"), FormatBaseSource(content));
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16];
    std::strftime(date, sizeof date, "%d.%m.%Y", &local);
    return date;
}

void ImportFortune(const CommandLine& line, std::ostream&) {
    BaseContent content;
    for (const char* key : {"id", "name", "descr", "items", "options"}) {
        const std::string option = std::string("--") + key;
        if (line.Has(option)) content.HeaderLines.push_back(key + ("=" + ToCp1251(line.Value(option), option)));
    }
    content.HeaderLines.push_back("Count=0");
    content.HeaderLines.push_back("date=" + Today());
    for (const std::string& file : line.Positional) {
        for (std::string& item : ReadFortuneItems(ReadWholeFile(file), file)) content.Items.push_back(std::move(item));
    }
    // The same checks as a written source: a safe id, nothing a base cannot store.
    ParseBaseSource(FormatBaseSource(content));
    WriteRecordFile(line.Value("-o"), content);
}

// The bytes of the records of the chain that starts at start; throws when one runs past the
// end of the file.
std::string ChainBytes(FileReader& file, std::int64_t start, const std::string& name) {
    std::string bytes;
    for (const RecordHeader& record : WalkChain(file, start)) {
        const std::optional<std::string> whole = file.ReadAt(record.RecordOffset, record.RecordSize);
        if (!whole) throw CliError(name + ": the record at offset " + std::to_string(record.RecordOffset) + " is cut short");
        bytes += *whole;
    }
    return bytes;
}

void Append(const CommandLine& line, std::ostream&) {
    const std::string& exe = line.Positional[0];
    const std::int32_t imageEnd = FindImageEnd(exe);
    if (imageEnd < 0) throw CliError(exe + " is not an executable that can carry bases");
    FileReader file(exe);
    if (!file.IsOpen()) throw CliError("cannot open " + exe);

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
    std::error_code error;
    WriteFileAtomically(line.Value("-o"), output, std::filesystem::status(exe, error).permissions());
}

struct Command {
    const char* Name;
    CommandSyntax Syntax;
    std::function<void(const CommandLine&, std::ostream&)> Run;
    std::vector<std::string> Required;
};

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"list", {{}, {}, 1, 1}, List, {}},
        {"header", {{"--base"}, {}, 2, 2}, Header, {}},
        {"items", {{"--base", "--order"}, {}, 1, 1}, Items, {}},
        {"check", {{}, {}, 1, 1}, Check, {}},
        {"pack", {{"-o"}, {}, 1, 1}, Pack, {"-o"}},
        {"unpack", {{"--base", "-o"}, {}, 1, 1}, Unpack, {"-o"}},
        {"import-fortune",
         {{"-o", "--id", "--name", "--descr", "--items", "--options"}, {}, 1, SIZE_MAX},
         ImportFortune,
         {"-o", "--id", "--name"}},
        {"append", {{"-o"}, {}, 2, SIZE_MAX}, Append, {"-o"}},
        {"page",
         {{"--base", "--item", "--after-night-switches"}, {"--description", "--night", "--stars"}, 1, 1},
         PageCommand,
         {}},
        {"text", {{"--base", "--item"}, {"--description", "--night", "--stars"}, 1, 1}, TextCommand, {}},
        {"find", {{"--base"}, {}, 2, SIZE_MAX}, FindCommand, {}},
        {"random", {{"--base", "--seed"}, {"--stars"}, 1, 1}, RandomCommand, {}},
    };
    return commands;
}

}  // namespace

void RunCommand(const std::vector<std::string>& args, std::ostream& out) {
    const std::string name = args.empty() ? std::string() : args.front();
    for (const Command& command : Commands()) {
        if (name != command.Name) continue;
        const CommandLine line = ParseCommandLine(args, command.Syntax);
        for (const std::string& option : command.Required) {
            if (!line.Has(option)) throw CliError(name + " needs " + option);
        }
        command.Run(line, out);
        return;
    }
    throw CliError(name.empty() ? "no command given; see --help" : "unknown command " + name + "; see --help");
}

}  // namespace tarvik
