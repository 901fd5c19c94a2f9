// Opening a base, two ways. The bytes as a whole base file: the record may be damaged in any
// way, and opening must load or fail cleanly, and load what zlib's one-call uncompress reads
// from its stream, no more and no less. The bytes as the items text of a sound record:
// it must load, split by the line rule, and come out in an order that is a permutation.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <random>

#include "base/catalogue.h"
#include "base/header.h"
#include "base/item_loading.h"
#include "base/record.h"
#include "base/record_writer.h"
#include "fuzz_support.h"

namespace tarvik::fuzz {
namespace {

// The line rule, written out afresh: the text ends at a zero byte, a line at CR, and an LF
// right after that CR goes with it.
std::vector<std::string_view> ReferenceLines(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

void CheckState(const ReaderState& state, bool shuffled) {
    Check(state.Position == 1, "opening must leave Position at 1");
    Check(state.DisplayOrder.size() == state.ItemList.size(), "one place in the order per item");
    std::vector<std::int32_t> sorted = state.DisplayOrder;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::int32_t> identity(sorted.size());
    std::iota(identity.begin(), identity.end(), 0);
    Check(sorted == identity, "the reading order is not a permutation of the items");
    if (!shuffled) Check(state.DisplayOrder == identity, "noshuffle must keep the stored order");
    const std::string_view text = state.ItemList.Text();
    for (std::size_t i = 0; i < state.ItemList.size(); ++i) {
        const std::string_view item = state.ItemList[i];
        Check(item.data() >= text.data() && item.data() + item.size() <= text.data() + text.size(),
              "an item lies outside the items text");
    }
}

// What zlib's uncompress reads from the items stream of base, a record in bytes, given the room
// the loader gives it; nothing when it fails or the stream runs past the end of bytes.
std::optional<std::string> ZlibReads(std::string_view bytes, const TOneBase& base) {
    const std::int64_t start = std::int64_t{base.RecordOffset} + kRecordFixedSize + base.HeaderSize;
    const std::int64_t size = std::int64_t{base.RecordSize} - kRecordFixedSize - base.HeaderSize;
    if (base.UnpackedSize < 0 || size < 0 || start + size > static_cast<std::int64_t>(bytes.size()))
        return std::nullopt;
    // A deflate stream cannot unpack to more than 1032 times its size.
    std::string text(static_cast<std::size_t>(std::min<std::int64_t>(base.UnpackedSize, size * 1032)), '\0');
    uLongf length = text.size();
    std::string stream(bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(size)));
    if (uncompress(reinterpret_cast<Bytef*>(text.data()), &length,
                   reinterpret_cast<const Bytef*>(stream.data()), stream.size()) != Z_OK) {
        return std::nullopt;
    }
    text.resize(length);
    return text;
}

void OpenWholeFile(std::string_view bytes, std::mt19937& generator) {
    const std::filesystem::path path = ScratchPath("whole.trv");
    WriteScratch(path, bytes);
    const BaseCatalogue catalogue = CatalogueFromFile(path);
    ReaderState state;
    const bool opened = OpenBase(catalogue, 0, generator, state);
    if (!opened) Check(state.ItemList.empty(), "a failed load left items behind");
    CheckState(state, catalogue.Count() == 0 || !HasOption(catalogue.Bases[0].HeaderText, "noshuffle"));
    if (opened) {
        const TOneBase& base = catalogue.Bases[0];
        Check(state.ItemList.Text().size() <= static_cast<std::size_t>(base.UnpackedSize),
              "more items text than the record says it holds");
    }
    if (catalogue.Count() > 0) {
        const std::optional<std::string> read = ZlibReads(bytes, catalogue.Bases[0]);
        Check(opened == read.has_value(), "the loader and zlib differ on whether the stream reads");
        if (opened) Check(state.ItemList.Text() == *read, "the loader reads other bytes than zlib does");
    }
}

void OpenItemsText(std::string_view text, bool shuffled, std::mt19937& generator) {
    const std::filesystem::path path = ScratchPath("items.trv");
    const std::optional<std::string> record =
        BuildRecord(shuffled ? "id=items\r\n" : "id=items\r\noptions=NoShuffle\r\n", text);
    Check(record.has_value(), "a small items text must make a record");
    WriteScratch(path, *record);
    ReaderState state;
    Check(OpenBase(CatalogueFromFile(path), 0, generator, state), "a sound record must open");
    CheckState(state, shuffled);
    Check(state.ItemList.Text() == text, "the items text must come back as written");
    const std::vector<std::string_view> lines = ReferenceLines(text);
    Check(lines.size() == state.ItemList.size(), "the items are not the lines of the text");
    for (std::size_t i = 0; i < lines.size(); ++i)
        Check(lines[i] == state.ItemList[i], "an item differs from its line");
}

}  // namespace
}  // namespace tarvik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvik::fuzz;
    const std::string_view bytes = Bytes(data, size);
    std::mt19937 generator(static_cast<std::uint32_t>(size));
    OpenWholeFile(bytes, generator);
    OpenItemsText(bytes, size % 2 == 0, generator);
    return 0;
}
