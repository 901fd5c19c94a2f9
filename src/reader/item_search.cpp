/*
 * Turns typed text into a stored search pattern and finds the next item holding it. FindItem sends
 * a pattern without '*' to FindPlain, which runs PlainFinder over the items' one buffer and maps
 * each hit back to an item. A pattern with '*' goes to FindWildcard, which matches item by item.
 */
#include "reader/item_search.h"

#include <algorithm>

#include "reader/plain_finder.h"
#include "reader/wildcard.h"
#include "text/ansi.h"

namespace tarvik {

std::string SearchPattern(std::u16string_view typed) {
    std::string pattern = UpperAnsi(ToAnsi(typed));
    // A '?' without any '*' is wrapped too, so FindItem takes the wildcard path: "AB?" becomes
    // "*AB?*".
    if (pattern.find_first_of("*?") != std::string::npos) pattern = "*" + pattern + "*";
    return pattern;
}

SearchText::SearchText(const BaseItems& items) : items_(items) {}

std::size_t SearchText::Begin(std::size_t item) const { return items_.Begin(item); }

std::int32_t SearchText::FindItem(std::string_view pattern, std::int32_t from) const {
    // A negative from counts as 0. No items, from past the last item, or an empty pattern all give
    // -1, so FindPlain never sees an empty list.
    const std::size_t first = static_cast<std::size_t>(std::max<std::int32_t>(from, 0));
    if (first >= items_.size() || pattern.empty()) return -1;
    return pattern.find('*') == std::string_view::npos ? FindPlain(pattern, first)
                                                       : FindWildcard(pattern, first);
}

std::int32_t SearchText::FindPlain(std::string_view pattern, std::size_t from) const {
    const std::size_t last = items_.size() - 1;
    // Bytes after the last item's span are never searched.
    const std::size_t end = Begin(last) + items_[last].size();
    const PlainFinder finder(pattern);
    const char* const text = items_.Text().data();
    std::size_t pos = Begin(from);
    while (pos < end) {
        const char* hit = finder.Find(text + pos, text + end);
        if (hit == nullptr) return -1;
        const std::size_t at = static_cast<std::size_t>(hit - text);
        // The item whose span starts last at or before the hit; the hit counts only when it
        // lies wholly inside that span, not across a line end.
        std::size_t lo = from;
        std::size_t hi = last;
        while (lo < hi) {
            // Rounding mid up keeps the loop from sticking: with lo 3 and hi 4, mid is 4, never 3
            // again.
            const std::size_t mid = lo + (hi - lo + 1) / 2;
            if (Begin(mid) <= at) {
                lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        if (at + pattern.size() <= Begin(lo) + items_[lo].size()) return static_cast<std::int32_t>(lo);
        // A hit running past its item's end is dropped, and the search resumes one byte on, so a
        // later hit inside one item is still found.
        pos = at + 1;
    }
    return -1;
}

std::int32_t SearchText::FindWildcard(std::string_view pattern, std::size_t from) const {
    for (std::size_t i = from; i < items_.size(); ++i) {
        if (ByteWildcardMatch(items_[i], pattern)) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

}  // namespace tarvik
