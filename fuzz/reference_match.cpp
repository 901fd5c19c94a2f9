#include "reference_match.h"

#include <cstdint>
#include <vector>

namespace tarvik::fuzz {
namespace {

using View = std::u16string_view;

class Matcher final {
public:
    Matcher(View text, View pattern, std::size_t budget) : s_(text), m_(pattern), budget_(budget) {
        slot_.assign(m_.size() + 1, 0);
        for (std::size_t mi = 1; mi <= m_.size(); ++mi) {
            if (m_[mi - 1] == u'*') slot_[mi] = stars_++;
        }
        memo_.assign((s_.size() + 1) * stars_, kUnknown);
    }

    std::optional<bool> Match() {
        const bool matches = Match(0, 0);
        if (exhausted_) return std::nullopt;
        return matches;
    }

private:
    static constexpr std::int8_t kUnknown = -1;

    bool Spend() {
        if (++steps_ > budget_) exhausted_ = true;
        return !exhausted_;
    }

    // Whether the tail of the text from si matches the tail of the pattern from mi.
    bool Match(std::size_t si, std::size_t mi) {
        while (Spend()) {
            const View s = s_.substr(si);
            const View m = m_.substr(mi);
            if (s.empty() && m.empty()) return true;
            if (m == u"*") return true;
            if (s.empty()) return m.find_first_not_of(u'*') == View::npos;
            if (m.empty()) return false;
            if (m[0] == u'?') {
                ++si, ++mi;
                continue;
            }
            if (m[0] == u'*') {
                // Every non-empty tail of the text, the longest first.
                ++mi;
                for (std::size_t tail = si; tail < s_.size(); ++tail) {
                    if (Remembered(tail, mi)) return true;
                }
                return false;
            }
            if (s[0] != m[0]) return false;
            ++si, ++mi;
        }
        return false;
    }

    // Match after a star, each pair worked out once: it changes no answer, and keeps many stars
    // from taking exponential time.
    bool Remembered(std::size_t si, std::size_t mi) {
        if (!Spend()) return false;
        std::int8_t& known = memo_[si * stars_ + slot_[mi]];
        if (known == kUnknown) {
            const bool matches = Match(si, mi);
            if (exhausted_) return false;
            known = matches ? 1 : 0;
        }
        return known == 1;
    }

    View s_;
    View m_;
    std::size_t budget_;
    std::size_t stars_ = 0;
    std::size_t steps_ = 0;
    bool exhausted_ = false;
    std::vector<std::size_t> slot_;  // the memo column of each pattern position right after a star
    std::vector<std::int8_t> memo_;
};

}  // namespace

std::optional<bool> ReferenceMatch(std::u16string_view text, std::u16string_view pattern,
                                   std::size_t budget) {
    return Matcher(text, pattern, budget).Match();
}

}  // namespace tarvik::fuzz
