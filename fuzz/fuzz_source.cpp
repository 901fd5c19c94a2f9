// The tool's base source and fortune parsers over arbitrary text. Every source that packs must
// unpack to the same content and pack again to the same bytes: parse, write the record, load
// it as the reader does, format the source, parse and write it again.

#include <cstdint>

#include "base/catalogue.h"
#include "base/item_loading.h"
#include "base/record_writer.h"
#include "cli/base_source.h"
#include "cli/cli_error.h"
#include "cli/fortune.h"
#include "cli/source_text.h"
#include "fuzz_support.h"
#include "text/lines.h"

namespace tarvik::fuzz {
namespace {

// Sources the parser rejects with CliError are skipped. Others go through pack, load, format and
// reparse, and any broken step aborts.
void CheckRoundTrip(std::string_view source) {
    BaseContent content;
    SourceEncoder encoder(false);
    try {
        content = ParseBaseSource(source, "fuzz", encoder);
    } catch (const CliError&) {
        return;
    }
    // Kept so the second pack can be compared with it byte for byte.
    const std::optional<std::string> record = WriteBase(content);
    Check(record.has_value(), "a small base must make a record");
    const std::filesystem::path path = ScratchPath("source.trv");
    WriteScratch(path, *record);

    const BaseCatalogue catalogue = CatalogueFromFile(path);
    Check(catalogue.Count() == 1, "a packed base must be listed");
    const std::optional<BaseItems> items = LoadBaseItems(catalogue, 0);
    Check(items.has_value(), "a packed base must load");
    BaseContent unpacked;
    // The header comes back from the listed record's header text, and the items from the loaded
    // base.
    for (std::string_view line : SplitLines(catalogue.Bases[0].HeaderText))
        unpacked.HeaderLines.emplace_back(line);
    for (std::size_t i = 0; i < items->size(); ++i) unpacked.Items.emplace_back((*items)[i]);
    // Only the items are compared with the parse here; the headers are compared after the reparse.
    Check(unpacked.Items == content.Items, "the items do not unpack as they were packed");

    std::string again;
    try {
        again = FormatBaseSource(unpacked);
    } catch (const CliError&) {
        // Fail aborts, so a CliError from formatting or reparsing ends the run.
        Fail("a packed base cannot be unpacked");
    }
    BaseContent reparsed;
    try {
        reparsed = ParseBaseSource(again, "again", encoder);
    } catch (const CliError&) {
        Fail("an unpacked source does not pack");
    }
    Check(reparsed.HeaderLines == unpacked.HeaderLines && reparsed.Items == unpacked.Items,
          "an unpacked source reads back otherwise");
    Check(WriteBase(reparsed) == record, "unpacking and packing again changes the base");
}

void CheckFortune(std::string_view text) {
    SourceEncoder encoder(false);
    FortuneItems fortune;
    // Text the parser rejects throws CliError and is ignored; only the items it accepts are
    // checked.
    try {
        ReadFortuneItems(text, "fuzz", encoder, fortune);
        // Each item must be non-empty and hold no CR, LF or zero byte. The length 3 keeps the zero
        // in the set, which a bare literal would cut off.
        for (const std::string& item : fortune.Items) {
            Check(!item.empty() && item.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
                  "a fortune item a base cannot store");
        }
    } catch (const CliError&) {
    }
}

}  // namespace
}  // namespace tarvik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvik::fuzz;
    const std::string_view text = Bytes(data, size);
    // The same bytes feed both parsers.
    CheckRoundTrip(text);
    CheckFortune(text);
    return 0;
}
