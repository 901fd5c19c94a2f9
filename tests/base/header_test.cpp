/*
 * Checks the header functions. HeaderValue reads a key's value from CRLF-ended key=value lines,
 * HasOption looks for a word in the options value, and ItemNoun picks a noun form for a count from
 * the items value.
 */
#include "base/header.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(HeaderValue, MatchesKeysIgnoringAsciiCaseAndKeepsTheValueAsStored) {
    // The first matching line wins, so id gives a and not b; values keep their spaces; an absent
    // key and the empty key both give an empty string.
    const std::string header = "id=a\r\nNAME=Sample \r\nid=b\r\nname =x\r\ndescr= x\r\nempty=\r\n";
    for (const char* key : {"name", "Name", "NAME"}) EXPECT_EQ(HeaderValue(header, key), "Sample ") << key;
    EXPECT_EQ(HeaderValue(header, "id"), "a");
    EXPECT_EQ(HeaderValue(header, "descr"), " x");
    EXPECT_EQ(HeaderValue(header, "empty"), "");
    EXPECT_EQ(HeaderValue(header, "missing"), "");
    EXPECT_EQ(HeaderValue(header, ""), "");
}

TEST(HeaderValue, ComparesCyrillicKeysExactlyAndSeesLoneLineFeedsAsText) {
    // The second key differs from the stored one in bit 0x20 of every byte, and above 0x7F that
    // difference counts.
    EXPECT_EQ(HeaderValue("\xEA\xEB\xFE\xF7=1\r\n", "\xEA\xEB\xFE\xF7"), "1");
    EXPECT_EQ(HeaderValue("\xEA\xEB\xFE\xF7=1\r\n", "\xCA\xCB\xDE\xD7"), "");
    // Only CRLF ends a line: the lone LF stays inside a's value, so no line starts with b.
    EXPECT_EQ(HeaderValue("a=1\nb=2\r\n", "a"), "1\nb=2");
    EXPECT_EQ(HeaderValue("a=1\nb=2\r\n", "b"), "");
}

TEST(HasOption, IsASubstringTestOnTheLoweredOptions) {
    EXPECT_TRUE(HasOption("options=Obscene,Header\r\n", "obscene"));
    EXPECT_TRUE(HasOption("options=Obscene,Header\r\n", "header"));
    EXPECT_TRUE(HasOption("options=noshuffle\r\n", "noshuffle"));
    EXPECT_FALSE(HasOption("options=noshuffle\r\n", "html"));
    // noobscene and xhtml pass because only a substring is needed; name=html fails because only
    // the options line is searched.
    EXPECT_TRUE(HasOption("options=noobscene\r\n", "obscene"));
    EXPECT_TRUE(HasOption("options=xhtml\r\n", "html"));
    EXPECT_FALSE(HasOption("name=html\r\n", "html"));
}

struct NounCase {
    std::string items;
    std::vector<std::int32_t> numbers;
    std::string form;
};

class ItemNounForms : public ::testing::TestWithParam<NounCase> {};

TEST_P(ItemNounForms, FollowTheRussianPluralRule) {
    const std::string header = "items=" + GetParam().items + "\r\n";
    for (const std::int32_t n : GetParam().numbers) EXPECT_EQ(ItemNoun(header, n), GetParam().form) << n;
}

// "цитата,цитаты,цитат" in code page 1251.
const std::string kQuote = "\xF6\xE8\xF2\xE0\xF2\xE0";
const std::string kQuotes = "\xF6\xE8\xF2\xE0\xF2\xFB";
const std::string kManyQuotes = "\xF6\xE8\xF2\xE0\xF2";
const std::string kNouns = kQuote + "," + kQuotes + "," + kManyQuotes;

// The last two digits decide: 111, 112 and 114 end in 11 to 14 and take the third form, although
// they end in 1, 2 and 4. Negative counts and missing forms give nothing; of four forms, the third
// runs to the end, "c,d".
INSTANTIATE_TEST_SUITE_P(Numbers, ItemNounForms,
                         ::testing::Values(NounCase{kNouns, {1, 21, 101, 1001}, kQuote},
                                           NounCase{kNouns, {2, 3, 4, 22, 104}, kQuotes},
                                           NounCase{kNouns,
                                                    {0,  5,  6,  7,  8,  9,  10, 11,  12,  13,  14,
                                                     15, 16, 17, 18, 19, 20, 25, 100, 111, 112, 114},
                                                    kManyQuotes},
                                           NounCase{kNouns, {-1, -5, -11, INT32_MIN}, ""},
                                           NounCase{kQuote, {1}, kQuote}, NounCase{kQuote, {2, 5}, ""},
                                           NounCase{"a,b,c,d", {5}, "c,d"}, NounCase{"", {1, 2, 5}, ""}));

}  // namespace
}  // namespace tarvik
