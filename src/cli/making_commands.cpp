/*
 * Implements the commands that make files: pack turns a base source into one base record, unpack
 * turns a catalogue's base back into source text, import-fortune builds a header from options and
 * items from fortune files, and append copies an executable with the record chain it already
 * carries and then each given base's record. Every result goes through WriteOutput, with a target
 * naming the output path, a file mode and the inputs it came from. Characters that the
 * SourceEncoder replaced are counted while reading and reported on err before anything is written.
 */
#include "cli/making_commands.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
#include "files/file_reading.h"
#include "text/ascii.h"
#include "text/cp1251.h"
#include "text/lines.h"

namespace tarvik {
namespace {

// A record holds at most this many bytes, and so no source can be longer.
constexpr std::int64_t kMaxSourceBytes = INT32_MAX;

// The noun of a fortune base whose maker names none.
constexpr const char* kDefaultNoun = "текст,текста,текстов";

// The file a packed base goes to: -o, else ID.trv here. The reader opens a base file again by
// its id, so any other name is told.
std::string BaseOutputName(const CommandLine& line, const BaseContent& content, std::ostream& err) {
    // The id comes from the joined header lines and is turned from code page 1251 into UTF-8 so it
    // can be compared with a path; an id of "abc" expects "abc.trv".
    const std::string id = Cp1251ToUtf8(HeaderValue(JoinLines(content.HeaderLines), "id"));
    const std::string expected = id + ".trv";
    if (!line.Has("--output")) return expected;
    const std::string output = line.Value("--output");
    // Only the file name part is compared, lower-cased in ASCII, so "dir/ABC.TRV" matches
    // "abc.trv"; "-" is never warned about, and a mismatch only warns, so the given name is still
    // used.
    if (output != "-" &&
        AsciiLower(std::filesystem::path(output).filename().string()) != AsciiLower(expected)) {
        err << "tarvik-base: warning: " << output << " is not named " << expected
            << ": the reader finds a base by its id\n";
    }
    return output;
}

void WriteRecord(const WriteTarget& target, const BaseContent& content, std::ostream& out) {
    // WriteBase gives no record when the content does not fit one, and that becomes an error
    // before any output is opened.
    const std::optional<std::string> record = WriteBase(content);
    if (!record) throw CliError("the base is too large for a record");
    WriteOutput(target, *record, out);
}

void TellReplaced(std::size_t count, std::ostream& err) {
    if (count > 0)
        err << "tarvik-base: " << count << " characters outside code page 1251 replaced by \"?\"\n";
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills local from the current time, which strftime writes as day, month and year
    // joined by dots for the header's date line.
    localtime_r(&now, &local);
    char date[16];
    std::strftime(date, sizeof date, "%d.%m.%Y", &local);
    return date;
}

// A header value given as an option, in code page 1251 and on one line.
std::string HeaderOption(const CommandLine& line, const std::string& option, const std::string& fallback) {
    const std::string value = Cp1251Argument(line.Value(option, fallback), option);
    // The view is given length 3 so that the zero byte is part of the searched set; the bare
    // literal would end at that zero.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        throw UsageError(option + " holds a line break or a zero byte");
    }
    return value;
}

// The bytes of the records of the chain that starts at start; throws when one runs past the
// end of the file.
std::string ChainBytes(FileReader& file, std::int64_t start, const std::string& name) {
    std::string bytes;
    // Records are appended in chain order, each read whole from its RecordOffset for its
    // RecordSize, so the result is the chain byte for byte.
    for (const RecordHeader& record : WalkChain(file, start)) {
        const std::optional<std::string> whole = file.ReadAt(record.RecordOffset, record.RecordSize);
        if (!whole)
            throw CliError(name + ": the record at offset " + std::to_string(record.RecordOffset) +
                           " is cut short");
        bytes += *whole;
    }
    return bytes;
}

}  // namespace

int PackCommand(const CommandLine& line, ToolStreams io) {
    const std::string& source = line.Positional[0];
    SourceEncoder encoder(line.Flag("--replace"));
    const BaseContent content =
        ParseBaseSource(ReadWholeFile(source, kMaxSourceBytes, ReadableKind::AnyFile), source, encoder);
    TellReplaced(encoder.Replaced(), io.Err);
    WriteRecord({BaseOutputName(line, content, io.Err), 0666, {source}}, content, io.Out);
    return 0;
}

int UnpackCommand(const CommandLine& line, ToolStreams io) {
    const BaseCatalogue catalogue = OpenCatalogues(line.Positional);
    // The header text is split back into lines and every loaded item is copied, so
    // FormatBaseSource gets the same content shape that ParseBaseSource produces.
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

int ImportFortuneCommand(const CommandLine& line, ToolStreams io) {
    BaseContent content;
    const std::string id = HeaderOption(line, "--id", "");
    // The id also names the output file ID.trv, so it may not hold path separators or be a
    // directory name.
    if (!IsSafeBaseId(id))
        throw UsageError("--id may not be empty, \".\" or \"..\" nor hold \"/\", \"\\\" or \":\"");
    // Header keys are written in this fixed order; --id is always present, and a missing --items
    // still adds an items line with the default noun.
    for (const char* key : {"id", "name", "descr", "items", "options"}) {
        const std::string option = std::string("--") + key;
        if (line.Has(option)) content.HeaderLines.push_back(key + ("=" + HeaderOption(line, option, "")));
        if (option == "--items" && !line.Has(option))
            content.HeaderLines.push_back(std::string("items=") + HeaderOption(line, option, kDefaultNoun));
    }
    // The count written is a literal 0, whatever the number of items.
    content.HeaderLines.push_back("Count=0");
    content.HeaderLines.push_back("date=" + Today());

    SourceEncoder encoder(line.Flag("--replace"));
    FortuneItems fortunes;
    std::vector<std::filesystem::path> inputs;
    for (const std::string& path : line.Positional) {
        // Each path may expand to several fortune files; all items go into one FortuneItems in
        // reading order, and each file read is recorded as an input.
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
    // The items are moved only after both counts have been reported.
    content.Items = std::move(fortunes.Items);
    WriteRecord({BaseOutputName(line, content, io.Err), 0666, inputs}, content, io.Out);
    return 0;
}

int AppendCommand(const CommandLine& line, ToolStreams io) {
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
        // The loaded items are discarded: the call only loads the base before its bytes are
        // copied.
        LoadItems(catalogue, 0);
        FileReader baseFile(*base);
        // Only the first record of each base file is copied, from offset 0 for its RecordSize.
        output += *baseFile.ReadAt(0, catalogue.Bases[0].RecordSize);
    }
    // Readers take an executable with no more than 2048 bytes after its image for one without
    // bases; zero bytes after the chain end it like the end of the file does.
    const std::size_t minSize = static_cast<std::size_t>(imageEnd) + kMinAppendedBytes + 1;
    // With an image end of 1000, 2048 spare bytes and 2500 bytes of output, minSize is 3049, so
    // 549 zero bytes are appended and readers see more than 2048 bytes after the image.
    if (output.size() < minSize) output.resize(minSize, '\0');
    const std::vector<std::filesystem::path> inputs(line.Positional.begin(), line.Positional.end());
    // Mode 0777 keeps the written copy executable, unlike the 0666 of base files.
    WriteOutput({line.Value("--output"), 0777, inputs}, output, io.Out);
    return 0;
}

}  // namespace tarvik
