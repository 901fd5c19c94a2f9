#pragma once

#include <string>
#include <vector>

#include "base/catalogue.h"
#include "base/item_loading.h"
#include "reader/favourites.h"

namespace tarvik {

// The favourites read as one base.
struct FavouritesReading {
    ReaderState State;  // the favourites in the order added, never shuffled, at Position 1
    // The header of their description page: "Избранное", its description, noun, count and date,
    // and the option "obscene" when a favourite's base has it.
    std::string PageHeader;
    // For each favourite, the header of its base, whose options it is shown with; empty when
    // the catalogue no longer holds that base.
    std::vector<std::string> ItemHeaders;
    std::vector<std::string> BaseIds;
};

// date: when the favourites last changed, as bases write theirs.
FavouritesReading ReadFavourites(const std::vector<Favourite>& favourites, const BaseCatalogue& catalogue,
                                 const std::string& date);

}  // namespace tarvik
