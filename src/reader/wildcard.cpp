#include "reader/wildcard.h"

#include <string>

#include "reader/case_fold.h"
#include "text/letter_case.h"

namespace tarvik {
namespace {

// Greedy matching that backtracks only to the last star: when a later part of the pattern
// fails, letting an earlier star take more text can never help, since the last star can take
// that same text. Where the star is followed by a literal, the next place it can start is
// found with the case's Find (a scan over both cases of a byte for code-page text).
template <typename Char, typename Case>
bool GreedyMatch(std::basic_string_view<Char> text, std::basic_string_view<Char> pattern,
                 const Case& letterCase) {
    constexpr std::size_t kNone = std::basic_string_view<Char>::npos;
    std::size_t t = 0;
    std::size_t p = 0;
    std::size_t star = kNone;  // pattern index of the last star passed
    std::size_t mark = 0;      // text index where the run after that star is tried
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == Char('*')) {
            star = p++;
            mark = t;
            // A star that ends the pattern takes whatever text is left.
            if (p == pattern.size()) return true;
        } else if (p < pattern.size() &&
                   (pattern[p] == Char('?') || letterCase.Matches(text[t], pattern[p]))) {
            ++p;
            ++t;
        } else if (star != kNone) {
            p = star + 1;
            ++mark;
            if (p < pattern.size() && pattern[p] != Char('*') && pattern[p] != Char('?')) {
                const Char* next = letterCase.Find(text.data() + mark, text.data() + text.size(), pattern[p]);
                if (next == nullptr) return false;
                mark = static_cast<std::size_t>(next - text.data());
            }
            t = mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == Char('*')) ++p;
    return p == pattern.size();
}

std::u16string Lower(std::u16string_view text) {
    std::u16string lower(text);
    for (char16_t& c : lower) c = SimpleLower(c);
    return lower;
}

// UTF-16 texts and patterns are lower-cased whole first; they are short.
struct KeptCase {
    static bool Matches(char16_t textChar, char16_t patternChar) { return textChar == patternChar; }
    static const char16_t* Find(const char16_t* begin, const char16_t* end, char16_t c) {
        return std::char_traits<char16_t>::find(begin, static_cast<std::size_t>(end - begin), c);
    }
};

}  // namespace

bool WildcardMatch(std::u16string_view text, std::u16string_view pattern) {
    const std::u16string lowerText = Lower(text);
    const std::u16string lowerPattern = Lower(pattern);
    return GreedyMatch<char16_t>(lowerText, lowerPattern, KeptCase());
}

bool ByteWildcardMatch(std::string_view text, std::string_view pattern) {
    return GreedyMatch<char>(text, pattern, CaseFold::Get());
}

}  // namespace tarvik
