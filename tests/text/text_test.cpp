/*
 * Checks the text layer that bases are read through. It covers decoding base bytes as code page
 * 1251 into UTF-16 and back, and the direct code-page-to-UTF-8 table against the path through
 * UTF-16. It also covers strict UTF-8 decoding, splitting a record into lines, and lowering only
 * Latin letters. Each test is self-contained and feeds literal bytes, so its expectations are the
 * contract the converters keep.
 */
#include <gtest/gtest.h>

#include "text/ascii.h"
#include "text/cp1251.h"
#include "text/lines.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

TEST(Cp1251, DecodesTheCyrillicLettersAndKeepsAscii) {
    EXPECT_EQ(DecodeBaseText("\xA8\xB8\xC0\xDF\xE0\xFF"), u"ЁёАЯая");
    EXPECT_EQ(DecodeBaseText("Hi |<>&"), u"Hi |<>&");
    EXPECT_EQ(DecodeBaseText("\x85\x96\xAB\xBB\xB9"), u"…–«»№");
    // Empty input gives an empty string, not an error.
    EXPECT_EQ(DecodeBaseText(""), u"");
}

TEST(Cp1251, EveryByteComesBackThroughEncode) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    const std::u16string decoded = DecodeBaseText(all);
    // One UTF-16 unit per byte: no byte is dropped or widened into a pair, which EncodeCp1251
    // needs to give back the same 256 bytes.
    ASSERT_EQ(decoded.size(), 256u);
    EXPECT_EQ(EncodeCp1251(decoded), all);
}

// The direct table must give what the way through UTF-16 gives, for every byte and in a run.
TEST(Cp1251, ConvertsStraightToUtf8) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(Cp1251ToUtf8(one), Utf16ToUtf8(DecodeBaseText(one))) << byte;
    }
    // The whole run at once must equal the single bytes joined, so converting a run carries
    // nothing from one byte to the next.
    EXPECT_EQ(Cp1251ToUtf8(all), Utf16ToUtf8(DecodeBaseText(all)));
    // A carriage return passes through the converter unchanged.
    EXPECT_EQ(Cp1251ToUtf8("\xB8\xEB\xEA\xE0 \xA8\x98\x88\r"), "ёлка Ё\u0098€\r");
    EXPECT_EQ(Cp1251ToUtf8(""), "");
}

TEST(Cp1251, CharactersOutsideTheCodePageAreFound) {
    // One character outside the code page makes the whole encode return nullopt rather than
    // substitute a character.
    EXPECT_EQ(EncodeCp1251(u"кот☃"), std::nullopt);
    // The result is the UTF-16 index of the first such character: the snowman after three letters
    // gives 3, and the later é is not reported.
    EXPECT_EQ(FindNonCp1251(u"кот☃ и é"), 3u);
    EXPECT_EQ(FindNonCp1251(u"кот"), std::u16string::npos);
}

TEST(Utf8, RoundTripsCyrillicAndAstralText) {
    const std::u16string text = u"Тарвик 𝄞 ёж";
    const std::string utf8 = Utf16ToUtf8(text);
    EXPECT_EQ(utf8, "Тарвик 𝄞 ёж");
    EXPECT_EQ(Utf8ToUtf16(utf8), text);
}

TEST(Utf8, RejectsMalformedText) {
    // Each malformed sequence makes the whole decode return nullopt, never partial text.
    for (const char* bad : {"\xC0\x80", "\x80", "a\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
        EXPECT_EQ(Utf8ToUtf16(bad), std::nullopt) << bad;
    }
    // Encoding is lenient where decoding is strict: a lone surrogate is replaced by the
    // replacement character's bytes, not refused.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

struct LinesCase {
    std::string text;
    std::vector<std::string> lines;
};

class Lines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(Lines, FollowTheLineRule) {
    const std::vector<std::string_view> lines = SplitLines(GetParam().text);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), GetParam().lines);
}

// Carriage return plus line feed, or a lone carriage return, ends a line, while a lone line feed
// stays inside it. A trailing terminator adds no empty line. A NUL ends the whole text, so nothing
// after it is split and a NUL-led text yields no lines.
INSTANTIATE_TEST_SUITE_P(Texts, Lines,
                         ::testing::Values(LinesCase{"a=1\r\nb=2", {"a=1", "b=2"}},
                                           LinesCase{"a=1\r\nb=2\r\n", {"a=1", "b=2"}},
                                           LinesCase{"a=1\nb=2\r\n", {"a=1\nb=2"}}, LinesCase{"", {}},
                                           LinesCase{"\r\n\r\n", {"", ""}}, LinesCase{"a\rb\r", {"a", "b"}},
                                           LinesCase{"a\r\r\nb", {"a", "", "b"}},
                                           LinesCase{"a\r\n\nb", {"a", "\nb"}},
                                           LinesCase{std::string("a\0b\r\nc", 6), {"a"}},
                                           LinesCase{std::string("\0a\r\n", 4), {}}));

// Bytes from 0x80 up and the punctuation beside the Latin ranges, such as @ and [, stay as they
// are.
TEST(AsciiLower, LowersOnlyLatinLetters) { EXPECT_EQ(AsciiLower("NaMe=\xC0\xDF Z@["), "name=\xC0\xDF z@["); }

}  // namespace
}  // namespace tarvik
