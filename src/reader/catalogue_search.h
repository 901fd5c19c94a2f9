#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/catalogue.h"
#include "base/item_loading.h"
#include "reader/item_search.h"

namespace tarvik {

// An item found by a search through every base.
struct CatalogueHit {
    int BaseIndex = 0;
    std::int32_t Item = 0;  // stored index

    bool operator==(const CatalogueHit& other) const {
        return BaseIndex == other.BaseIndex && Item == other.Item;
    }
};

// Every base of a catalogue, loaded once and kept for searching them all.
class CatalogueSearch final {
public:
    // catalogue must outlive the search.
    explicit CatalogueSearch(const BaseCatalogue& catalogue) : catalogue_(catalogue) {}

    bool Loaded() const { return loaded_; }
    // Loads every base; one that fails to load holds no items.
    void LoadAll();

    // The items that hold pattern (as SearchPattern gives it), in catalogue order, then in
    // stored order; loads the bases first when they are not yet.
    std::vector<CatalogueHit> FindAll(std::string_view pattern);

    // The stored text of a hit.
    std::string_view Item(const CatalogueHit& hit) const;

private:
    struct Base {
        BaseItems Items;
        std::unique_ptr<SearchText> Search;
    };

    const BaseCatalogue& catalogue_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<Base>> bases_;  // heap-held: each SearchText refers to its Items
};

// What a list of hits shows of an item: its first line, as text, starred when stars is set.
// HTML items lose their markup; no more of an item is read than its page shows.
std::u16string FirstLine(std::string_view headerText, std::string_view item, bool stars);

}  // namespace tarvik
