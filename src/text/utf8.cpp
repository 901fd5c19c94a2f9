/*
 * Converts between UTF-16 and UTF-8 one code point at a time. UTF-16 to UTF-8 never fails, since a
 * lone surrogate becomes U+FFFD. UTF-8 to UTF-16 gives nothing at the first malformed sequence.
 */
#include "text/utf8.h"

#include "text/unicode.h"

namespace tarvik {

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        auto [c, units] = CodePointAt(text, i);
        // UTF-8 cannot hold a surrogate, so an unpaired one becomes U+FFFD.
        if (IsHighSurrogate(c) || IsLowSurrogate(c)) c = 0xFFFD;
        char bytes[4];
        out.append(bytes, EncodeUtf8(c, bytes));
        i += units;
    }
    return out;
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        char32_t least = 0;
        // The lead byte gives the number of continuation bytes and the least value that length may
        // hold; C0 80 decodes to 0, below 0x80, and is rejected as overlong.
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, c = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, c = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, c = lead & 0x07, least = 0x10000;
        } else {
            return std::nullopt;
        }
        // At least extra bytes must follow the lead.
        if (text.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        if (c < least || c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) return std::nullopt;
        // For example, U+1F600 gives 0xF600 after the subtraction, which becomes the pair D83D
        // DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += 1 + extra;
    }
    return out;
}

}  // namespace tarvik
