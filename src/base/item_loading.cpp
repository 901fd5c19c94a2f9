#include "base/item_loading.h"

#include <algorithm>
#include <limits>

#include "base/base_file.h"
#include "base/file_reader.h"
#include "base/header.h"
#include "base/record.h"
#include "base/stream_inflating.h"
#include "text/lines.h"

namespace tarvik {
namespace {

// Deflate cannot expand a stream of c bytes to more than 1032 * c bytes, so a larger
// UnpackedSize in a damaged record never makes us allocate more than the data can fill.
constexpr std::int64_t kMaxInflateRatio = 1032;

std::optional<std::filesystem::path> RecordFile(const TOneBase& base) {
    switch (base.Source) {
        case BaseSource::OwnFile:
        case BaseSource::SingleFile:
            return base.SourcePath;
        case BaseSource::Folder:
            // A base file is found again by its id, not by the name it was listed under.
            return FindBaseFile(base.SourcePath, base.Id);
    }
    return std::nullopt;
}

// Inflates the stream of streamSize bytes at the file's position and splits it into items.
std::optional<BaseItems> Inflate(FileReader& file, std::int64_t streamSize, std::int32_t unpackedSize,
                                 LoadFailure::Reason& why) {
    const std::int64_t capacity =
        std::min({std::int64_t{unpackedSize}, streamSize * kMaxInflateRatio, kMaxBaseTextBytes});
    InflateFailure failure = InflateFailure::Damaged;
    std::optional<InflatedBytes> text = InflateStream(file, streamSize, capacity, &failure);
    if (!text) {
        switch (failure) {
            case InflateFailure::MemoryShort:
                why = LoadFailure::TooLarge;
                break;
            case InflateFailure::FileShort:
                why = LoadFailure::CutShort;
                break;
            case InflateFailure::Damaged:
                why = LoadFailure::Damaged;
                break;
            case InflateFailure::LongerThanCapacity:
                why = capacity == kMaxBaseTextBytes ? LoadFailure::TooLarge : LoadFailure::Damaged;
                break;
        }
        return std::nullopt;
    }
    why = LoadFailure::TooLarge;
    return BaseItems::Split(std::move(text->Bytes), text->Size, kMaxBaseItems);
}

}  // namespace

BaseItems::BaseItems(std::unique_ptr<char[]> text, std::size_t size) : text_(std::move(text)), size_(size) {
    std::size_t count = 0;
    ForEachLine(Text(), [&](std::string_view) { ++count; });
    BuildIndex(count);
}

std::optional<BaseItems> BaseItems::Split(std::unique_ptr<char[]> text, std::size_t size,
                                          std::size_t maxItems) {
    std::size_t count = 0;
    if (!ForEachLineWhile(std::string_view(text.get(), size),
                          [&](std::string_view) { return ++count <= maxItems; })) {
        return std::nullopt;
    }
    BaseItems items;
    items.text_ = std::move(text);
    items.size_ = size;
    // A text of many short lines needs an index larger than itself: memory short for it fails
    // the load as memory short for the text does.
    try {
        items.BuildIndex(count);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    return items;
}

void BaseItems::BuildIndex(std::size_t count) {
    const char* begin = text_.get();
    // Counted first, so that the index takes its size once rather than up to three times it
    // while it grows.
    begins_.reserve(count);
    ForEachLine(Text(), [&](std::string_view line) {
        begins_.push_back(static_cast<std::uint32_t>(line.data() - begin));
        lastEnd_ = static_cast<std::uint32_t>(line.data() + line.size() - begin);
    });
}

std::int32_t RandomBelow(std::mt19937& generator, std::int32_t n) {
    const std::uint64_t u = static_cast<std::uint32_t>(generator());
    return static_cast<std::int32_t>((u * static_cast<std::uint64_t>(n)) >> 32);
}

std::vector<std::int32_t> BuildDisplayOrder(std::size_t n, std::string_view headerText,
                                            std::mt19937& generator) {
    std::vector<std::int32_t> order(n);
    for (std::size_t k = 0; k < n; ++k) order[k] = static_cast<std::int32_t>(k);
    if (HasOption(headerText, "noshuffle")) return order;
    // Not Fisher-Yates, and not meant to be: the same draws give the same order everywhere.
    const auto count = static_cast<std::int32_t>(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t a = RandomBelow(generator, count);
        const std::int32_t b = RandomBelow(generator, count);
        std::swap(order[a], order[b]);
    }
    return order;
}

std::optional<BaseItems> LoadBaseItems(const BaseCatalogue& catalogue, int index, LoadFailure* failure) {
    LoadFailure why;
    const auto fail = [&](LoadFailure::Reason reason) -> std::optional<BaseItems> {
        why.Why = reason;
        if (failure) *failure = why;
        return std::nullopt;
    };
    if (index < 0 || index >= catalogue.Count()) return fail(LoadFailure::CannotOpen);
    const TOneBase& base = catalogue.Bases[index];
    const std::optional<std::filesystem::path> path = RecordFile(base);
    if (!path) return fail(LoadFailure::NoFileOfItsId);
    why.File = *path;
    const std::int64_t streamSize = std::int64_t{base.RecordSize} - kRecordFixedSize - base.HeaderSize;
    if (base.UnpackedSize < 0 || streamSize < 0) return fail(LoadFailure::CutShort);

    FileReader file(*path);
    if (!file.IsOpen()) return fail(LoadFailure::CannotOpen);
    // A stream that runs past the end of the file is damaged, not zero-filled.
    if (!file.Seek(std::int64_t{base.RecordOffset} + kRecordFixedSize + base.HeaderSize) ||
        streamSize > file.Size() - file.Tell()) {
        return fail(LoadFailure::CutShort);
    }
    LoadFailure::Reason reason = LoadFailure::Damaged;
    std::optional<BaseItems> items = Inflate(file, streamSize, base.UnpackedSize, reason);
    if (!items) return fail(reason);
    return items;
}

bool OpenBase(const BaseCatalogue& catalogue, int index, std::mt19937& generator, ReaderState& state) {
    state.BaseIndex = index;
    state.ItemList = BaseItems();
    std::optional<BaseItems> items = LoadBaseItems(catalogue, index);
    if (items) state.ItemList = std::move(*items);
    const std::string_view header =
        index >= 0 && index < catalogue.Count() ? std::string_view(catalogue.Bases[index].HeaderText) : "";
    state.Position = 1;
    try {
        state.DisplayOrder = BuildDisplayOrder(state.ItemList.size(), header, generator);
    } catch (const std::bad_alloc&) {
        state.ItemList = BaseItems();
        state.DisplayOrder.clear();
        return false;
    }
    return items.has_value();
}

}  // namespace tarvik
