#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/item_loading.h"

namespace tarvik {

// The pattern that SearchText::FindItem takes for what a user typed: in the code page,
// upper-cased, and held in stars when it holds a wildcard ('*' or '?').
std::string SearchPattern(std::u16string_view typed);

// The items of an opened base as the search reads them: one pass over their one buffer, letter
// case folded as it reads (case_fold.h), rather than a conversion per item.
class SearchText final {
public:
    // items must outlive the SearchText and stay unchanged.
    explicit SearchText(const BaseItems& items);

    // The first stored index from `from` on whose item, upper-cased, holds pattern, or -1. A
    // pattern without '*' must occur in the item (an empty one occurs nowhere); any other must
    // match the whole item as a wildcard pattern.
    std::int32_t FindItem(std::string_view pattern, std::int32_t from) const;

private:
    std::size_t Begin(std::size_t item) const;
    std::int32_t FindPlain(std::string_view pattern, std::size_t from) const;
    std::int32_t FindWildcard(std::string_view pattern, std::size_t from) const;

    const BaseItems& items_;
};

}  // namespace tarvik
