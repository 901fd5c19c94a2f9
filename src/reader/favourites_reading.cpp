/*
 * Turns the favourites into a reading state the reader can page through like a base of its own.
 * Their items are joined into one items text, each item with the header of the catalogue base
 * whose id it carries. A header built here names the set, counts its texts and carries the obscene
 * option when any source base does.
 */
#include "reader/favourites_reading.h"

#include <cstring>
#include <memory>

#include "base/header.h"
#include "text/cp1251.h"

namespace tarvik {
namespace {

// A text the code page lacks gives an empty string.
std::string Cp1251(std::u16string_view text) { return EncodeCp1251(text).value_or(std::string()); }

// A linear search by id in which the first base with that id wins.
const TOneBase* BaseWithId(const BaseCatalogue& catalogue, const std::string& id) {
    for (const TOneBase& base : catalogue.Bases) {
        if (base.Id == id) return &base;
    }
    return nullptr;
}

}  // namespace

FavouritesReading ReadFavourites(const std::vector<Favourite>& favourites, const BaseCatalogue& catalogue,
                                 const std::string& date) {
    FavouritesReading reading;
    std::string text;
    bool obscene = false;
    for (const Favourite& favourite : favourites) {
        text += favourite.Item;
        text += "\r\n";
        const TOneBase* base = BaseWithId(catalogue, favourite.BaseId);
        // A favourite whose base is gone from the catalogue gets an empty header.
        reading.ItemHeaders.push_back(base ? base->HeaderText : std::string());
        reading.BaseIds.push_back(favourite.BaseId);
        // A single obscene source base marks the whole set obscene in its header.
        obscene = obscene || HasOption(reading.ItemHeaders.back(), "obscene");
    }
    auto buffer = std::make_unique<char[]>(text.size());
    std::memcpy(buffer.get(), text.data(), text.size());
    // BaseIndex -1 ties the state to no base of the catalogue.
    reading.State.BaseIndex = -1;
    reading.State.ItemList = BaseItems(std::move(buffer), text.size());
    // The display order is the stored order, matching the noshuffle option in the header below.
    for (std::size_t i = 0; i < reading.State.ItemList.size(); ++i) {
        reading.State.DisplayOrder.push_back(static_cast<std::int32_t>(i));
    }
    reading.PageHeader = Cp1251(
                             u"name=Избранное\r\ndescr=Тексты, которые вы отметили\r\n"
                             u"items=текст,текста,текстов\r\noptions=noshuffle") +
                         (obscene ? ",obscene" : "") + "\r\ncount=" + std::to_string(favourites.size()) +
                         "\r\ndate=" + date + "\r\n";
    return reading;
}

}  // namespace tarvik
