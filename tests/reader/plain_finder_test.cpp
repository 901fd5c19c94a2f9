#include "reader/plain_finder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/ansi.h"

namespace tarvik {
namespace {

std::size_t Found(const PlainFinder& finder, std::string_view text) {
    const char* hit = finder.Find(text.data(), text.data() + text.size());
    return hit == nullptr ? std::string_view::npos : static_cast<std::size_t>(hit - text.data());
}

// Texts of a few letters in both cases, so that places where only the two bytes tried first
// agree are many, of every length around the 16 places a step takes.
TEST(PlainFinder, FindsWhatAPlainFindFinds) {
    std::mt19937 random(1251);
    const std::string letters = "\xC0\xC1\xA8\xB8\xE0\xE1 \r";  // А Б Ё ё а б, a space, a CR
    const auto randomText = [&](std::size_t length) {
        std::string text(length, ' ');
        for (char& c : text) c = letters[random() % letters.size()];
        return text;
    };
    for (std::size_t length = 0; length <= 70; ++length) {
        for (int round = 0; round < 20; ++round) {
            const std::string text = randomText(length);
            const std::string pattern = UpperAnsi(randomText(1 + random() % 6));
            EXPECT_EQ(Found(PlainFinder(pattern), text), UpperAnsi(text).find(pattern))
                << "text " << testing::PrintToString(text) << " pattern " << testing::PrintToString(pattern);
        }
    }
}

// A pattern at every place of a longer text, the very end included, and nowhere else.
TEST(PlainFinder, FindsThePatternAtEveryPlace) {
    for (const std::string pattern :
         {"\xCA", "\xCA\xCE", "\xCA\xCE\xD2", "\xA8\xC6", "\xD9\xC8 \xC8 \xD9\xC8!"}) {
        const PlainFinder finder(pattern);
        for (std::size_t at = 0; at + pattern.size() <= 64; ++at) {
            std::string text(64, '\xC0');
            text.replace(at, pattern.size(), pattern);
            EXPECT_EQ(Found(finder, text), at) << testing::PrintToString(pattern);
            EXPECT_EQ(Found(finder, std::string_view(text).substr(0, at + pattern.size() - 1)),
                      std::string_view::npos)
                << "a pattern cut by the end of the text is not found";
        }
    }
}

}  // namespace
}  // namespace tarvik
