#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "base/catalogue.h"

namespace tarvik {

// The items text of an opened base, held once: one buffer of the unpacked bytes and each
// item as a span of it.
class BaseItems final {
public:
    BaseItems() = default;
    // Splits text (code page 1251) into items by the line rule of base texts.
    BaseItems(std::unique_ptr<char[]> text, std::size_t size);

    std::size_t size() const { return spans_.size(); }
    bool empty() const { return spans_.empty(); }
    std::string_view operator[](std::size_t i) const { return {text_.get() + spans_[i].begin, spans_[i].length}; }
    // The whole items text the items are spans of.
    std::string_view Text() const { return {text_.get(), size_}; }

private:
    struct Span {
        std::uint32_t begin;
        std::uint32_t length;
    };
    std::unique_ptr<char[]> text_;
    std::size_t size_ = 0;
    std::vector<Span> spans_;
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
std::vector<std::int32_t> BuildDisplayOrder(std::size_t n, std::string_view headerText, std::mt19937& generator);

// Reads and decompresses the items text of catalogue entry index; nothing when the file is
// missing, the record damaged or memory short.
std::optional<BaseItems> LoadBaseText(const BaseCatalogue& catalogue, int index);

// Fills state for catalogue entry index: the items, their reading order and Position 1.
// False when the items cannot be loaded; the state then holds no items.
bool OpenBase(const BaseCatalogue& catalogue, int index, std::mt19937& generator, ReaderState& state);

}  // namespace tarvik
