/*
 * Checks the wildcard matchers against ReferenceMatch, a plain recursive matcher, in three passes:
 * a table of cases with expected results, every short text and pattern over a tiny alphabet, and
 * 20000 random Cyrillic cases. The table holds the reference to the expected results as well, so
 * the exhaustive and random passes can take its answer as the truth. In a pattern '*' matches any
 * run of characters and '?' exactly one, and the whole text must match the whole pattern.
 */
#include "reader/wildcard.h"

#include <gtest/gtest.h>

#include <random>

#include "text/ansi.h"
#include "text/letter_case.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

// The match as the program has always defined it, step by step and recursive: the reference
// the fast matcher must agree with.
bool ReferenceMatch(std::u16string_view s, std::u16string_view m) {
    while (true) {
        if (s.empty() && m.empty()) return true;
        // A lone star matches whatever text is left, empty or not. This also covers a star with
        // nothing after it, which the loop below never tries against an empty tail.
        if (m == u"*") return true;
        // With the text used up, the rest of the pattern matches only if it is all stars, since
        // '?' and letters each need a character: an empty text against "*?*" fails.
        if (s.empty()) return m.find_first_not_of(u'*') == std::u16string_view::npos;
        if (m.empty()) return false;
        // The text is not empty here, so '?' always has a character to take.
        if (m[0] == u'?') {
            s.remove_prefix(1);
            m.remove_prefix(1);
            continue;
        }
        if (m[0] == u'*') {
            m.remove_prefix(1);
            // Tries every non-empty tail of the text, longest first. The empty tail can be left
            // out because a rest that matches it is all stars, and so it matches the first, full
            // tail too.
            for (std::size_t tail = 0; tail < s.size(); ++tail) {
                if (ReferenceMatch(s.substr(tail), m)) return true;
            }
            return false;
        }
        if (s[0] != m[0]) return false;
        s.remove_prefix(1);
        m.remove_prefix(1);
    }
}

bool ReferenceWildcardMatch(std::u16string text, std::u16string pattern) {
    // Folds both sides with SimpleLower one code unit at a time, so case is ignored but one letter
    // never becomes two: Straße stays apart from STRASSE.
    for (char16_t& c : text) c = SimpleLower(c);
    for (char16_t& c : pattern) c = SimpleLower(c);
    return ReferenceMatch(text, pattern);
}

struct MatchCase {
    std::u16string Text;
    std::u16string Pattern;
    bool Matches;
};

std::ostream& operator<<(std::ostream& out, const MatchCase& c) {
    return out << Utf16ToUtf8(c.Text) << " ~ " << Utf16ToUtf8(c.Pattern);
}

class WildcardMatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatchTest, AgreesWithTheReference) {
    const MatchCase& c = GetParam();
    // Both matchers are held to the table, so a wrong reference fails here too.
    EXPECT_EQ(ReferenceWildcardMatch(c.Text, c.Pattern), c.Matches);
    EXPECT_EQ(WildcardMatch(c.Text, c.Pattern), c.Matches);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, WildcardMatchTest,
    testing::Values(MatchCase{u"Вот кот", u"*К?Т*", true}, MatchCase{u"КИТ", u"*К?Т*", true},
                    MatchCase{u"кат.", u"*К?Т*", true}, MatchCase{u"кт", u"*К?Т*", false},
                    MatchCase{u"какой-то", u"*К*Т*", true}, MatchCase{u"кот", u"*К*Т*", true},
                    MatchCase{u"", u"***", true}, MatchCase{u"abc", u"***", true},
                    MatchCase{u"", u"*?*", false}, MatchCase{u"x", u"*?*", true}, MatchCase{u"", u"", true},
                    MatchCase{u"a", u"", false}, MatchCase{u"", u"a", false}, MatchCase{u"", u"?", false},
                    // Case is ignored both ways; е and ё are different letters.
                    MatchCase{u"ЁЖИК", u"*ёж*", true}, MatchCase{u"ежик", u"*ЁЖ*", false},
                    MatchCase{u"Straße", u"STRASSE", false},
                    // The text's own '*' and '?' are plain characters; the pattern's are always wildcards.
                    MatchCase{u"a*b", u"a?b", true}, MatchCase{u"a?b", u"a*b", true},
                    MatchCase{u"ab", u"a?b", false},
                    // Whole text against whole pattern.
                    MatchCase{u"кот", u"ко", false}, MatchCase{u"кот", u"от", false},
                    MatchCase{u"кот", u"*от", true},
                    // The greedy step must fall back to the last star, not to the first.
                    MatchCase{u"abcabd", u"*ab?*d", true}, MatchCase{u"aaab", u"*a*ab", true},
                    MatchCase{u"abab", u"*b*ba", false}, MatchCase{u"mississippi", u"m*iss*ppi", true},
                    MatchCase{u"mississippi", u"m*iss*iss*ppi", true},
                    MatchCase{u"mississippi", u"m*iss*iss*iss*", false}, MatchCase{u"а|б", u"*А|Б*", true}));

// Every text over {a, b} up to length 6 against every pattern over {a, b, *, ?} up to length 5,
// for both the UTF-16 matcher and the byte one.
TEST(WildcardMatch, AgreesWithTheReferenceOnEverySmallCase) {
    const auto all = [](std::u16string_view alphabet, std::size_t maxLength) {
        std::vector<std::u16string> strings = {u""};
        // Builds the strings breadth-first: each round appends every letter to each string of the
        // last length, kept in [begin, end), and stops once that length reaches maxLength. For
        // example, "ab" with maxLength 2 gives "", a, b, aa, ab, ba, bb.
        for (std::size_t begin = 0; strings[begin].size() < maxLength;) {
            const std::size_t end = strings.size();
            for (std::size_t i = begin; i < end; ++i) {
                for (const char16_t c : alphabet) strings.push_back(strings[i] + c);
            }
            begin = end;
        }
        return strings;
    };
    // This gives 127 texts and 1365 patterns. Both alphabets are lower case, so ReferenceMatch
    // needs no case folding.
    const std::vector<std::u16string> texts = all(u"ab", 6);
    const std::vector<std::u16string> patterns = all(u"ab*?", 5);
    for (const std::u16string& pattern : patterns) {
        const std::string bytePattern = Utf16ToUtf8(pattern);
        for (const std::u16string& text : texts) {
            const bool expected = ReferenceMatch(text, pattern);
            ASSERT_EQ(WildcardMatch(text, pattern), expected) << Utf16ToUtf8(text) << " ~ " << bytePattern;
            // The byte matcher gets the pattern upper-cased by UpperAnsi while the text stays
            // lower-case, so it must ignore case to agree.
            ASSERT_EQ(ByteWildcardMatch(Utf16ToUtf8(text), UpperAnsi(bytePattern)), expected)
                << Utf16ToUtf8(text) << " ~ " << bytePattern;
        }
    }
}

TEST(WildcardMatch, AgreesWithTheReferenceOnRandomCases) {
    // A fixed seed makes every run draw the same cases.
    std::mt19937 random(20261213);
    const std::u16string textLetters = u"абвАБВ*?";
    // '*' and '?' each fill two of the eight places, so patterns often hold wildcards. The text's
    // own '*' and '?' are plain characters, and its mixed case needs the folding reference.
    const std::u16string patternLetters = u"абвБ**??";
    for (int round = 0; round < 20000; ++round) {
        std::u16string text(random() % 24, u' ');
        for (char16_t& c : text) c = textLetters[random() % textLetters.size()];
        std::u16string pattern(random() % 9, u' ');
        for (char16_t& c : pattern) c = patternLetters[random() % patternLetters.size()];
        ASSERT_EQ(WildcardMatch(text, pattern), ReferenceWildcardMatch(text, pattern))
            << Utf16ToUtf8(text) << " ~ " << Utf16ToUtf8(pattern);
    }
}

}  // namespace
}  // namespace tarvik
