#include "text/ansi.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "text/letter_case.h"

namespace tarvik {
namespace {

TEST(UpperAnsi, UpperCasesEveryLetterOfTheCodePage) {
    // Lower-case byte and its capital: Latin, the Cyrillic alphabet, and the letters of the
    // high half (ђ ѓ љ њ ќ ћ џ ў ј ґ ё є ѕ і ї).
    std::map<int, int> capitals = {{0x90, 0x80},
                                   {0x83, 0x81},
                                   {0x9A, 0x8A},
                                   {0x9C, 0x8C},
                                   {0x9D, 0x8D},
                                   {0x9E, 0x8E},
                                   {0x9F, 0x8F},
                                   {0xA2, 0xA1},
                                   {0xBC, 0xA3},
                                   {0xB4, 0xA5},
                                   {0xB8, 0xA8},
                                   {0xBA, 0xAA},
                                   {0xBE, 0xBD},
                                   {0xB3, 0xB2},
                                   {0xBF, 0xAF},
                                   // The micro sign's capital is Greek Mu, which the code page lacks.
                                   {0xB5, '?'}};
    for (int c = 'a'; c <= 'z'; ++c) capitals[c] = c - 0x20;
    for (int c = 0xE0; c <= 0xFF; ++c) capitals[c] = c - 0x20;

    const std::array<unsigned char, 256>& table = UpperAnsiTable();
    for (int byte = 0; byte < 256; ++byte) {
        const auto capital = capitals.find(byte);
        EXPECT_EQ(table[byte], capital == capitals.end() ? byte : capital->second) << "byte " << byte;
    }
    EXPECT_EQ(UpperAnsi("Abc \xE0\xFF\xB8|*?"), "ABC \xC0\xDF\xA8|*?");
}

TEST(UpperAnsi, LowerCaseStillTellsApartEveryUpperCasedByte) {
    // So comparing upper-cased bytes gives what comparing the lower-cased characters of the
    // mask search gives.
    std::set<char16_t> seen;
    std::set<unsigned char> image(UpperAnsiTable().begin(), UpperAnsiTable().end());
    for (const unsigned char byte : image) {
        const char b = static_cast<char>(byte);
        EXPECT_TRUE(seen.insert(SimpleLower(FromAnsi(std::string_view(&b, 1))[0])).second)
            << "byte " << int{byte};
    }
}

TEST(ToAnsi, WritesCharactersOutsideTheCodePageAsQuestionMarks) {
    EXPECT_EQ(ToAnsi(u"Кот ёж №1 «€»"),
              "\xCA\xEE\xF2 \xB8\xE6 \xB9"
              "1 \xAB\x88\xBB");
    EXPECT_EQ(ToAnsi(u"日本"), "??");
    EXPECT_EQ(ToAnsi(u"a\U0001F600b"), "a?b");
    EXPECT_EQ(ToAnsi(std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)}), "a?b?");
    EXPECT_EQ(ToAnsi(u""), "");
}

TEST(FromAnsi, GivesBackEveryByteThroughToAnsi) {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
    EXPECT_EQ(ToAnsi(FromAnsi(bytes)), bytes);
    EXPECT_EQ(FromAnsi("\xA8\xB8\xC0\xFF"), u"ЁёАя");
}

TEST(LetterCase, MapsBothWays) {
    EXPECT_EQ(SimpleUpper(u'ё'), u'Ё');
    EXPECT_EQ(SimpleLower(u'Ё'), u'ё');
    EXPECT_EQ(SimpleUpper(u'\u00B5'), u'\u039C');
    EXPECT_EQ(SimpleUpper(u'\u00FF'), u'\u0178');
    EXPECT_EQ(SimpleLower(u'\u0178'), u'\u00FF');
    EXPECT_EQ(SimpleUpper(u'ς'), u'Σ');
    for (char16_t c = 0; c < 0x0500; ++c) {
        const char16_t upper = SimpleUpper(c);
        if (upper != c && c != u'\u00B5' && c != u'ς') {
            EXPECT_EQ(SimpleLower(upper), c) << int{c};
        }
    }
}

}  // namespace
}  // namespace tarvik
