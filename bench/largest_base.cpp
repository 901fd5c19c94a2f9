/*
 * Builds a synthetic base the size of the largest real one. Its items are random lower-case
 * Cyrillic words in code page 1251, and a fixed seed gives the same bytes on every run. Its header
 * is fixed.
 */
#include "largest_base.h"

#include <random>

#include "text/ansi.h"

namespace tarvik::bench {

std::vector<std::string> MakeLargestItems(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::string> items(kLargestItemCount);
    // Two bytes per item are kept back for CR LF: 4717849 - 2 * 20446 = 4676957 bytes of text, so
    // the first 15269 items get 229 bytes and the rest get 228.
    const std::size_t textBytes = kLargestTextSize - 2 * kLargestItemCount;
    for (std::size_t i = 0; i < kLargestItemCount; ++i) {
        const std::size_t length =
            textBytes / kLargestItemCount + (i < textBytes % kLargestItemCount ? 1 : 0);
        std::string& item = items[i];
        while (item.size() < length) {
            if (!item.empty()) item += ' ';
            const std::size_t word = 2 + random() % 9;
            for (std::size_t k = 0; k < word && item.size() < length; ++k) {
                item += static_cast<char>(0xE0 + random() % 32);  // а to я
            }
        }
        // A separator space can fill the last byte, so it is made a letter to keep the length
        // exact.
        if (item.back() == ' ') item.back() = static_cast<char>(0xE0);
    }
    return items;
}

BaseContent MakeLargestBase() {
    BaseContent content;
    content.HeaderLines = {"id=largest", "name=Largest", ToAnsi(u"items=цитата,цитаты,цитат"),
                           "date=13.12.2026"};
    content.Items = MakeLargestItems();
    return content;
}

}  // namespace tarvik::bench
