#include "books/xml_text.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvik {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The code point of the well-formed UTF-8 sequence at the start of bytes, and its length; a
// length of 0 for anything else: a stray or missing continuation byte, an overlong form, a
// surrogate, a value past U+10FFFF.
int DecodeUtf8(std::string_view bytes, std::size_t& length) {
    length = 0;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t size = 0;
    int c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        c = lead & 0x07;
    } else {
        return -1;
    }
    if (bytes.size() < size) return -1;
    for (std::size_t i = 1; i < size; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return -1;
        c = (c << 6) | (next & 0x3F);
    }
    const int shortest = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    if (static_cast<std::size_t>(shortest) != size || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
    length = size;
    return c;
}

bool IsXmlCharacter(int c) {
    if (c < 0x20) return c == '\t' || c == '\n';
    // C1 controls are allowed by XML but are never text.
    if (c >= 0x7F && c <= 0x9F) return false;
    return c != 0xFFFE && c != 0xFFFF;
}

#if defined(__SSE2__)
unsigned ByteMask(__m128i matches) { return static_cast<unsigned>(_mm_movemask_epi8(matches)); }

// Skips sixteen bytes at a time while they are printable ASCII and two-byte characters led by
// D0 or D1 (Cyrillic), the bulk of every text; stops at the first block holding anything else.
std::size_t SkipPlainBlocks(std::string_view text, std::size_t pos) {
    while (pos + 16 <= text.size()) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
        // Compared as signed bytes, 0x80 to 0xFF come below 0.
        const unsigned ascii = ByteMask(_mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8(0x1F)),
                                                      _mm_cmplt_epi8(block, _mm_set1_epi8(0x7F))));
        const unsigned lead =
            ByteMask(_mm_cmpeq_epi8(_mm_and_si128(block, _mm_set1_epi8(static_cast<char>(0xFE))),
                                    _mm_set1_epi8(static_cast<char>(0xD0))));
        const unsigned continuation = ByteMask(_mm_cmplt_epi8(block, _mm_set1_epi8(static_cast<char>(0xC0))));
        // Each lead is followed by a continuation, each continuation follows a lead.
        if ((ascii | lead | continuation) != 0xFFFF || continuation != ((lead << 1) & 0xFFFF)) break;
        // A lead that ends the block is read again with its continuation.
        pos += (lead & 0x8000) != 0 ? 15 : 16;
    }
    return pos;
}

// Skips sixteen bytes at a time while none of them is one that markup escapes.
std::size_t SkipUnescapedBlocks(std::string_view text, std::size_t pos) {
    while (pos + 16 <= text.size()) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
        const __m128i markup = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('&')),
                                                         _mm_cmpeq_epi8(block, _mm_set1_epi8('<'))),
                                            _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('>')),
                                                         _mm_cmpeq_epi8(block, _mm_set1_epi8('"'))));
        if (ByteMask(markup) != 0) break;
        pos += 16;
    }
    return pos;
}
#else
std::size_t SkipPlainBlocks(std::string_view, std::size_t pos) { return pos; }
std::size_t SkipUnescapedBlocks(std::string_view, std::size_t pos) { return pos; }
#endif

// Where the character at pos ends when it stands as it is: printable ASCII, tab, LF, and
// well-formed UTF-8 of a character XML allows; pos when it must change.
std::size_t KeptCharacterEnd(std::string_view text, std::size_t pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if ((byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n') return pos + 1;
    if (byte < 0x80) return pos;
    // Two bytes, as all of Cyrillic: any but the C1 controls (U+0080 to U+009F) stand.
    if (byte >= 0xC2 && byte <= 0xDF && pos + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[pos + 1]);
        if ((next & 0xC0) == 0x80 && (byte != 0xC2 || next >= 0xA0)) return pos + 2;
    }
    std::size_t length = 0;
    const int c = DecodeUtf8(text.substr(pos), length);
    return length == 0 || !IsXmlCharacter(c) ? pos : pos + length;
}

// The bytes of text at pos that stand as they are. Returns where the first byte that must
// change begins.
std::size_t KeptRunEnd(std::string_view text, std::size_t pos) {
    while (pos < text.size()) {
        pos = SkipPlainBlocks(text, pos);
        // What stopped the blocks is read a character at a time up to a block further on.
        const std::size_t stop = std::min(text.size(), pos + 16);
        while (pos < stop) {
            const std::size_t end = KeptCharacterEnd(text, pos);
            if (end == pos) return pos;
            pos = end;
        }
    }
    return pos;
}

}  // namespace

std::string XmlSafeText(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    std::size_t pos = 0;
    // Runs that stand as they are go whole; only the bytes between them are looked at one by one.
    while (pos < text.size()) {
        const std::size_t end = KeptRunEnd(text, pos);
        safe.append(text.substr(pos, end - pos));
        pos = end;
        if (pos == text.size()) break;
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            // A control character: CR ends a line, unless an LF right after it does; others go.
            if (text[pos] == '\r' && (pos + 1 == text.size() || text[pos + 1] != '\n')) safe += '\n';
            ++pos;
            continue;
        }
        std::size_t length = 0;
        DecodeUtf8(text.substr(pos), length);
        if (length == 0) {
            safe += kReplacement;
            ++pos;
        } else {
            pos += length;  // a character XML does not allow
        }
    }
    return safe;
}

void AppendEscaped(std::string& out, std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t special = SkipUnescapedBlocks(text, pos);
        while (special < text.size() && text[special] != '&' && text[special] != '<' &&
               text[special] != '>' && text[special] != '"')
            ++special;
        out.append(text.substr(pos, special - pos));
        if (special == text.size()) break;
        switch (text[special]) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += "&quot;";
        }
        pos = special + 1;
    }
}

}  // namespace tarvik
