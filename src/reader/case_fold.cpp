/*
 * Folds letter case byte by byte without folding the text. The constructor inverts the upper-case
 * table into the list of bytes that fold to each byte. Find uses that list to choose memchr, a
 * sixteen-byte SSE2 scan or a plain loop, by how many bytes fold to the pattern byte.
 */
#include "reader/case_fold.h"

#include <cstring>

#include "text/ansi.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvik {

const CaseFold& CaseFold::Get() {
    // A function-local static is built on the first call only, and the language makes that first
    // build thread-safe.
    static const CaseFold fold;
    return fold;
}

CaseFold::CaseFold() : upper_(UpperAnsiTable()) {
    for (int byte = 0; byte < 256; ++byte) {
        // Each byte is filed under its upper case. The first two bytes met, in byte order, become
        // First and Second; any further ones only raise Count.
        Cases& cases = cases_[upper_[static_cast<std::size_t>(byte)]];
        if (cases.Count == 0) cases.First = cases.Second = static_cast<char>(byte);
        if (cases.Count == 1) cases.Second = static_cast<char>(byte);
        ++cases.Count;
    }
}

bool CaseFold::Equal(const char* text, const char* pattern, std::size_t size) const {
    for (std::size_t i = 0; i < size; ++i) {
        if (!Matches(text[i], pattern[i])) return false;
    }
    return true;
}

const char* CaseFold::Find(const char* begin, const char* end, char patternByte) const {
    const Cases& cases = CasesOf(patternByte);
    // Count 0 means nothing in the text can match.
    if (cases.Count == 0) return nullptr;
    const auto size = static_cast<std::size_t>(end - begin);
    // Only one byte folds to it, so a plain byte search is enough.
    if (cases.Count == 1) return static_cast<const char*>(std::memchr(begin, cases.First, size));
    const char* at = begin;
#if defined(__SSE2__)
    if (cases.Count == 2) {
        const __m128i first = _mm_set1_epi8(cases.First);
        const __m128i second = _mm_set1_epi8(cases.Second);
        for (; end - at >= 16; at += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const int either =
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, first), _mm_cmpeq_epi8(x, second)));
            // Bit k of the mask is set when byte k equals either case, so the lowest set bit marks
            // the first match.
            if (either != 0) return at + __builtin_ctz(static_cast<unsigned>(either));
        }
    }
#endif
    // Scans the tail under sixteen bytes. It scans every byte when Count exceeds two or SSE2 is
    // absent.
    for (; at < end; ++at) {
        if (Matches(*at, patternByte)) return at;
    }
    return nullptr;
}

}  // namespace tarvik
