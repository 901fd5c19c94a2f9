#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/catalogue.h"
#include "reader/item_search.h"

namespace tarvik {

// An item found by a search through every base, and where the lines of its search hold what
// a list of hits shows of it: the base itself is let go once searched, and loaded again only
// when a hit is opened.
struct CatalogueHit {
    int BaseIndex = 0;
    std::int32_t Item = 0;  // stored index
    std::size_t LineBegin = 0;
    std::size_t LineSize = 0;

    // The same item of the same base.
    bool operator==(const CatalogueHit& other) const {
        return BaseIndex == other.BaseIndex && Item == other.Item;
    }
};

// The hits of a search and their lines, each its item's first line (FirstLine) no longer than
// kHitLineLength, one after the other in one buffer in the code page, a byte a character (a
// character the code page lacks, which only an HTML item's entity can bring, shows as '?'):
// tens of thousands of hits take two allocations, which go back whole when the hits do.
struct CatalogueHits {
    std::vector<CatalogueHit> Hits;
    std::string Lines;

    std::u16string Line(const CatalogueHit& hit) const;
};

// How much of a first line a hit keeps: more than a row of the list shows.
inline constexpr std::size_t kHitLineLength = 160;

// Told after each base how many of them are searched; false stops the search.
using SearchProgress = std::function<bool(int searched)>;

// The items of the bases of catalogue that hold pattern (as SearchPattern gives it), in
// catalogue order, then in stored order, their lines starred when stars is set. Each base is
// loaded, searched and let go in turn, so that no more than one is held at a time; one that
// fails to load holds no items. Nothing when progress stops it.
std::optional<CatalogueHits> FindInEveryBase(const BaseCatalogue& catalogue, std::string_view pattern,
                                             bool stars, const SearchProgress& progress = {});

// What a list of hits shows of an item: its first line, as text, starred when stars is set.
// HTML items lose their markup; no more of an item is read than its page shows.
std::u16string FirstLine(std::string_view headerText, std::string_view item, bool stars);

}  // namespace tarvik
