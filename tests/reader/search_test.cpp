#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

#include "reader/item_search.h"
#include "reader/wildcard.h"
#include "support/doubles.h"
#include "text/ansi.h"

namespace tarvik {
namespace {

// The search item by item as the program has always run it: each item upper-cased through
// UTF-16, and wildcards matched on UTF-16 text.
std::int32_t ReferenceFind(const BaseItems& items, const std::string& pattern, std::int32_t from) {
    for (std::size_t i = static_cast<std::size_t>(from); i < items.size(); ++i) {
        const std::string upper = UpperAnsi(items[i]);
        const bool found = pattern.find('*') == std::string::npos
                               ? !pattern.empty() && upper.find(pattern) != std::string::npos
                               : WildcardMatch(FromAnsi(upper), FromAnsi(pattern));
        if (found) return static_cast<std::int32_t>(i);
    }
    return -1;
}

TEST(SearchText, FindsWhatTheItemByItemSearchFinds) {
    std::mt19937 random(4717849);
    // а А б Б ё Ё, and characters that play a part: wildcards, the line-break bar, a lone LF.
    const std::string letters = "\xE0\xC0\xE1\xC1\xB8\xA8*?|\n";
    const auto randomText = [&](std::size_t maxLength) {
        std::string text(random() % (maxLength + 1), ' ');
        for (char& c : text) c = letters[random() % letters.size()];
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        std::string itemsText;
        const std::size_t count = random() % 12;
        for (std::size_t i = 0; i < count; ++i) itemsText += randomText(8) + "\r\n";
        // A text may end without a line end, or at a zero byte with more bytes behind it.
        if (round % 3 == 1) itemsText += randomText(5);
        if (round % 3 == 2) itemsText += std::string("\xE0\0\xE0\xE0", 4);
        const BaseItems items = test::MakeItems(itemsText);
        const SearchText search(items);
        for (int p = 0; p < 20; ++p) {
            std::string pattern = UpperAnsi(randomText(3));
            if (p % 2 == 0 && pattern.find_first_of("*?") != std::string::npos) pattern = "*" + pattern + "*";
            // Across the end of an item, which the whole-text search must not count.
            if (p == 19) pattern = "\xC0\r\n\xC0";
            for (std::int32_t from = 0; from <= static_cast<std::int32_t>(items.size()) + 1; ++from) {
                ASSERT_EQ(search.FindItem(pattern, from), ReferenceFind(items, pattern, from))
                    << "round " << round << " pattern " << pattern << " from " << from;
            }
        }
    }
}

// The edges of the whole-text search: a pattern that ends the text, or ends an item at its CR,
// one-byte patterns, ё and Ё (upper-cased to the same byte), and a wildcard pattern whose trailing star
// takes the rest of a long item.
TEST(SearchText, FindsPatternsAtTheEdgesOfItemsAndText) {
    const std::string longItem = "\xEA\xEE\xF2" + std::string(100, '\xE0');  // кот, then а a hundred times
    const BaseItems items =
        test::MakeItems("\xB8\xEB\xEA\xE0\r" + std::string(40, ' ') + "\xEA\xEE\xF2\r\n" + longItem +
                        "\r\n\xF5\xE2\xEE\xF1\xF2");  // ёлка, …кот, кот…, хвост
    const SearchText search(items);
    for (const auto& [pattern, from, found] :
         std::vector<std::tuple<std::string, std::int32_t, std::int32_t>>{
             {"\xD2", 0, 1},           // Т
             {"\xD2", 2, 2},           // Т again, first in хвост
             {"\xA8\xCB", 0, 0},       // ЁЛ
             {"\xA8", 1, -1},          // Ё elsewhere
             {"\xCA\xCE\xD2", 0, 1},   // КОТ ending an item at its CR
             {"\xCA\xCE\xD2", 2, 2},   // КОТ starting an item
             {"\xD1\xD2", 0, 3},       // СТ ending the text
             {"\xC0\xCA\xCE", 0, -1},  // across the end of the first line
             {"*\xCA\xCE*", 2, 2},     // a trailing star over a hundred letters
             {"*\xD2*\xC0*", 1, 2}}) {
        EXPECT_EQ(search.FindItem(pattern, from), found)
            << testing::PrintToString(pattern) << " from " << from;
        EXPECT_EQ(search.FindItem(pattern, from), ReferenceFind(items, pattern, from))
            << testing::PrintToString(pattern);
    }
}

TEST(SearchText, EmptyPatternsAndEmptyBasesFindNothing) {
    const BaseItems items = test::MakeItems("a\r\n\r\nb\r\n");
    const SearchText search(items);
    EXPECT_EQ(search.FindItem("", 0), -1);
    EXPECT_EQ(search.FindItem("*", 0), 0);
    EXPECT_EQ(search.FindItem("*", 1), 1);
    EXPECT_EQ(search.FindItem("*?*", 1), 2);
    const BaseItems none = test::MakeItems("");
    EXPECT_EQ(SearchText(none).FindItem("***", 0), -1);
}

}  // namespace
}  // namespace tarvik
