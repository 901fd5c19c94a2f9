#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "base/catalogue.h"

namespace tarvik {

// What a base file may make the loader hold, far above every real base (the largest holds
// 4.7 MB of text in 20 446 items) and far below what would take the machine down: an items
// text that inflates to more bytes, or splits into more items, fails the load.
inline constexpr std::int64_t kMaxBaseTextBytes = std::int64_t{256} << 20;
inline constexpr std::size_t kMaxBaseItems = std::size_t{1} << 24;

// The items text of an opened base, held once: one buffer of the unpacked bytes and where
// each item of it begins, 4 bytes an item.
class BaseItems final {
public:
    BaseItems() = default;
    // Splits text (code page 1251, shorter than 4 GiB) into items by the line rule of base
    // texts; throws std::bad_alloc when memory for the index is short.
    BaseItems(std::unique_ptr<char[]> text, std::size_t size);
    // The same split, or nothing when text holds more than maxItems items or memory is short.
    static std::optional<BaseItems> Split(std::unique_ptr<char[]> text, std::size_t size,
                                          std::size_t maxItems);

    std::size_t size() const { return begins_.size(); }
    bool empty() const { return begins_.empty(); }
    std::string_view operator[](std::size_t i) const {
        return {text_.get() + begins_[i], End(i) - begins_[i]};
    }
    // Where item i starts in Text().
    std::size_t Begin(std::size_t i) const { return begins_[i]; }
    // The whole items text the items are views of.
    std::string_view Text() const { return {text_.get(), size_}; }

private:
    // Indexes the count items of text_.
    void BuildIndex(std::size_t count);
    // An item ends where the CR before the next one is, or the CR LF; the last where it was seen.
    std::size_t End(std::size_t i) const {
        if (i + 1 == begins_.size()) return lastEnd_;
        const std::uint32_t next = begins_[i + 1];
        return next - (text_[next - 1] == '\n' ? 2 : 1);
    }

    std::unique_ptr<char[]> text_;
    std::size_t size_ = 0;
    std::vector<std::uint32_t> begins_;
    std::uint32_t lastEnd_ = 0;
};

// What the reader stands on in one opened base.
struct ReaderState {
    std::int32_t BaseIndex = 0;
    BaseItems ItemList;                      // stored order
    std::vector<std::int32_t> DisplayOrder;  // ItemList indexes in reading order
    std::int32_t Position = 1;               // index into DisplayOrder
};

// A draw in 0..n-1 (n >= 1): the next output u of the generator as floor(u * n / 2^32).
std::int32_t RandomBelow(std::mt19937& generator, std::int32_t n);

// The identity order of n items, shuffled unless the header's options hold "noshuffle":
// n exchanges of DisplayOrder[a] and DisplayOrder[b], a drawn before b.
std::vector<std::int32_t> BuildDisplayOrder(std::size_t n, std::string_view headerText,
                                            std::mt19937& generator);

// Why a base did not load.
struct LoadFailure {
    enum Reason {
        NoFileOfItsId,  // its folder holds no file named after its id (the one listed is named otherwise)
        CannotOpen,     // its file cannot be opened for reading
        CutShort,       // its items stream runs past the end of the file, or the record's sizes are negative
        Damaged,        // its items stream is no sound zlib stream, or unpacks to more than the record states
        TooLarge,       // a limit above is passed, or memory is short for the items
    };
    Reason Why = Damaged;
    std::filesystem::path File;  // the file read, once found
};

// Reads and decompresses the items text of catalogue entry index; nothing, and why in failure
// when given, when the file is missing, the record damaged, a limit above passed or memory short.
std::optional<BaseItems> LoadBaseItems(const BaseCatalogue& catalogue, int index,
                                       LoadFailure* failure = nullptr);

// Fills state for catalogue entry index: the items, their reading order and Position 1.
// False when the items cannot be loaded; the state then holds no items.
bool OpenBase(const BaseCatalogue& catalogue, int index, std::mt19937& generator, ReaderState& state);

}  // namespace tarvik
