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

// Case is folded as the search reads; it must find what upper-casing the whole text first found.
// Every byte the text may hold (but the line ends), in a long item so that the sixteen-place scan
// runs, against every upper-cased byte; then the bytes that fold in a tricky way (ё and Ё, which
// their neighbours е and Е are not; Latin; я at 0xFF; µ, whose upper case the code page lacks)
// in pairs and in wildcard patterns.
TEST(SearchText, FoldsCaseAsUpperCasingTheWholeTextDid) {
    const auto hits = [](const SearchText& search, const std::string& pattern) {
        std::vector<std::int32_t> found;
        for (std::int32_t at = search.FindItem(pattern, 0); at >= 0; at = search.FindItem(pattern, at + 1))
            found.push_back(at);
        return found;
    };
    const auto referenceHits = [](const BaseItems& items, const std::string& pattern) {
        std::vector<std::int32_t> found;
        for (std::int32_t at = ReferenceFind(items, pattern, 0); at >= 0;
             at = ReferenceFind(items, pattern, at + 1))
            found.push_back(at);
        return found;
    };
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == '\r' || byte == '\n') continue;
        everyByte += std::string(30, ' ') + static_cast<char>(byte) + "\r\n";
    }
    const BaseItems everyItem = test::MakeItems(everyByte);
    const SearchText everySearch(everyItem);
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == '*' || byte == '?') continue;
        const std::string pattern = UpperAnsi(std::string(1, static_cast<char>(byte)));
        ASSERT_EQ(hits(everySearch, pattern), referenceHits(everyItem, pattern)) << "byte " << byte;
    }

    const std::string tricky =
        "\xB8\xA8\xE5\xC5\xFF\xDF"
        "aAzZ\xB5\xE0\xC0";  // ё Ё е Е я Я a A z Z µ а А
    std::string pairs;
    for (const char first : tricky) {
        for (const char second : tricky) pairs += std::string(20, '.') + first + second + "\r\n";
    }
    const BaseItems pairItems = test::MakeItems(pairs);
    const SearchText pairSearch(pairItems);
    for (const char first : tricky) {
        for (const char second : tricky) {
            const std::string pattern = UpperAnsi(std::string{first, second});
            EXPECT_EQ(hits(pairSearch, pattern), referenceHits(pairItems, pattern))
                << testing::PrintToString(pattern);
            const std::string wildcard = "*" + pattern.substr(0, 1) + "?*";
            EXPECT_EQ(hits(pairSearch, wildcard), referenceHits(pairItems, wildcard))
                << testing::PrintToString(wildcard);
            const std::string spread = "*" + pattern.substr(0, 1) + "*" + pattern.substr(1) + "*";
            EXPECT_EQ(hits(pairSearch, spread), referenceHits(pairItems, spread))
                << testing::PrintToString(spread);
        }
    }
    for (const auto& [text, pattern, found] : std::vector<std::tuple<std::string, std::string, std::int32_t>>{
             {"\xB8\xEB\xEA\xE0", "\xA8\xCB\xCA\xC0", 0},   // ёлка for ЁЛКА
             {"\xE5\xEB\xEA\xE0", "\xA8\xCB\xCA\xC0", -1},  // not елка
             {"Latin cAt", "CAT", 0},
             {std::string(40, '\xFF'), "\xDF\xDF\xDF", 0},  // яяя… for ЯЯЯ
             {"\xB5", "*?*", 0}}) {
        const BaseItems items = test::MakeItems(text);
        EXPECT_EQ(SearchText(items).FindItem(pattern, 0), found) << testing::PrintToString(text);
        EXPECT_EQ(ReferenceFind(items, pattern, 0), found) << testing::PrintToString(text);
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
