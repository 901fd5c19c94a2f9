#include "reader/plain_finder.h"

#include <string.h>

#include <array>
#include <cstring>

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
    for (std::size_t i = 1; i < pattern.size(); ++i) {
        if (Commonness(pattern[i]) < Commonness(pattern[rarest_])) rarest_ = i;
    }
    second_ = rarest_ == 0 ? 1 : 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (i != rarest_ && Commonness(pattern[i]) < Commonness(pattern[second_])) second_ = i;
    }
}

const char* PlainFinder::Find(const char* begin, const char* end) const {
    const std::size_t size = pattern_.size();
    if (static_cast<std::size_t>(end - begin) < size) return nullptr;
    if (size == 1)
        return static_cast<const char*>(
            std::memchr(begin, pattern_[0], static_cast<std::size_t>(end - begin)));
#if defined(__SSE2__)
    const char* const last = end - size;  // the last place the pattern can start
    const __m128i rarest = _mm_set1_epi8(pattern_[rarest_]);
    const __m128i second = _mm_set1_epi8(pattern_[second_]);
    const char* at = begin;
    // Sixteen places at..at+15, all at or before last, so that both loads stay inside the text.
    for (; last - at >= 15; at += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + rarest_));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + second_));
        auto both = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, rarest), _mm_cmpeq_epi8(y, second))));
        for (; both != 0; both &= both - 1) {
            const char* place = at + __builtin_ctz(both);
            if (std::memcmp(place, pattern_.data(), size) == 0) return place;
        }
    }
    for (; at <= last; ++at) {
        if (std::memcmp(at, pattern_.data(), size) == 0) return at;
    }
    return nullptr;
#else
    return static_cast<const char*>(
        memmem(begin, static_cast<std::size_t>(end - begin), pattern_.data(), size));
#endif
}

}  // namespace tarvik
