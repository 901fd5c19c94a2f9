/*
 * Converts between UTF-16 and the code page through the cp1251 functions, and builds the
 * upper-case byte table once by sending each byte through UTF-16 and back.
 */
#include "text/ansi.h"

#include "text/cp1251.h"
#include "text/letter_case.h"
#include "text/unicode.h"

namespace tarvik {

std::string ToAnsi(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, units] = CodePointAt(text, i);
        // A surrogate pair never has a byte, so its two units become a single '?'.
        const int byte = units == 1 ? Cp1251Byte(static_cast<char16_t>(c)) : -1;
        out += byte >= 0 ? static_cast<char>(byte) : '?';
        i += units;
    }
    return out;
}

std::u16string FromAnsi(std::string_view text) { return DecodeBaseText(text); }

const std::array<unsigned char, 256>& UpperAnsiTable() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> upper{};
        for (int byte = 0; byte < 256; ++byte) {
            const char b = static_cast<char>(byte);
            std::u16string wide = FromAnsi(std::string_view(&b, 1));
            // For example, byte 0xE0 decodes to U+0430, is upper-cased to U+0410 and encodes to
            // 0xC0; an upper case with no byte would become '?'.
            wide[0] = SimpleUpper(wide[0]);
            upper[byte] = static_cast<unsigned char>(ToAnsi(wide)[0]);
        }
        return upper;
    }();
    return table;
}

std::string UpperAnsi(std::string_view text) {
    const auto& upper = UpperAnsiTable();
    // The result keeps one byte per input byte, looked up in the table.
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(upper[static_cast<unsigned char>(text[i])]);
    return out;
}

}  // namespace tarvik
