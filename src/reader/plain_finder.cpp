/*
 * Finds an upper-cased pattern in case-folded stored text. The constructor scores the pattern's
 * bytes with a commonness table and keeps the offsets of the two rarest. Find, under SSE2 and when
 * every byte has at most two cases, tests sixteen start places at once on those two bytes. It
 * compares only the places where both agree whole. It then checks the places left one at a time.
 */
#include "reader/plain_finder.h"

#include <array>

#include "reader/case_fold.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvik {
namespace {

// How common each byte is in upper-cased Russian text: the space, then the letters from the
// most common down; every other byte counts as rare.
constexpr std::string_view kCommonFirst =
    " \xCE\xC5\xC0\xC8\xCD\xD2\xD1\xD0\xC2\xCB\xCA\xCC\xC4\xCF\xD3\xDF\xDB\xDC\xC3\xC7\xC1\xD7\xC9\xD5\xC6"
    "\xD8\xDE\xD6"
    "\xD9\xDD\xD4\xDA\xA8";

// Bytes earlier in kCommonFirst score higher: the first scores the string's length, the last 1.
// Any byte not listed scores 0, the rarest.
constexpr std::array<unsigned char, 256> kCommonness = [] {
    std::array<unsigned char, 256> commonness{};
    for (std::size_t i = 0; i < kCommonFirst.size(); ++i) {
        commonness[static_cast<unsigned char>(kCommonFirst[i])] =
            static_cast<unsigned char>(kCommonFirst.size() - i);
    }
    return commonness;
}();

unsigned char Commonness(char byte) { return kCommonness[static_cast<unsigned char>(byte)]; }

}  // namespace

PlainFinder::PlainFinder(std::string_view pattern) : pattern_(pattern) {
    // Only a strictly lower score replaces rarest_, so ties keep the earlier offset.
    for (std::size_t i = 1; i < pattern.size(); ++i) {
        if (Commonness(pattern[i]) < Commonness(pattern[rarest_])) rarest_ = i;
    }
    // second_ starts away from rarest_. For a one-byte pattern it is left at 1, past the end, but
    // Find returns before reading it.
    second_ = rarest_ == 0 ? 1 : 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (i != rarest_ && Commonness(pattern[i]) < Commonness(pattern[second_])) second_ = i;
    }
    for (const char byte : pattern) twoCases_ = twoCases_ && CaseFold::Get().CasesOf(byte).Count <= 2;
}

const char* PlainFinder::Find(const char* begin, const char* end) const {
    const CaseFold& fold = CaseFold::Get();
    const std::size_t size = pattern_.size();
    // This check also keeps last below at or after begin.
    if (static_cast<std::size_t>(end - begin) < size) return nullptr;
    if (size == 1) return fold.Find(begin, end, pattern_[0]);
    const char* const last = end - size;  // the last place the pattern can start
    const char* at = begin;
#if defined(__SSE2__)
    if (twoCases_) {
        const CaseFold::Cases& rarestCases = fold.CasesOf(pattern_[rarest_]);
        const CaseFold::Cases& secondCases = fold.CasesOf(pattern_[second_]);
        const __m128i rarest1 = _mm_set1_epi8(rarestCases.First);
        const __m128i rarest2 = _mm_set1_epi8(rarestCases.Second);
        const __m128i second1 = _mm_set1_epi8(secondCases.First);
        const __m128i second2 = _mm_set1_epi8(secondCases.Second);
        // Sixteen places at..at+15, all at or before last, so that both loads stay inside the text.
        for (; last - at >= 15; at += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + rarest_));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + second_));
            const __m128i xHit = _mm_or_si128(_mm_cmpeq_epi8(x, rarest1), _mm_cmpeq_epi8(x, rarest2));
            const __m128i yHit = _mm_or_si128(_mm_cmpeq_epi8(y, second1), _mm_cmpeq_epi8(y, second2));
            // Each set bit is a place whose two chosen bytes both match a case. Clearing the
            // lowest bit first tries places in order, so the earliest full match is returned.
            auto both = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(xHit, yHit)));
            for (; both != 0; both &= both - 1) {
                const char* place = at + __builtin_ctz(both);
                if (fold.Equal(place, pattern_.data(), size)) return place;
            }
        }
    }
#endif
    // Here go the places the vector loop left, or all of them without SSE2 or when some byte has
    // more than two cases.
    for (; at <= last; ++at) {
        if (fold.Matches(at[rarest_], pattern_[rarest_]) && fold.Equal(at, pattern_.data(), size)) return at;
    }
    return nullptr;
}

}  // namespace tarvik
