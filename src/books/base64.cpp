/*
 * Encodes bytes as base64 three at a time and breaks the output into lines of 76 characters.
 */
#include "books/base64.h"

namespace tarvik {

void AppendBase64(std::string& out, std::string_view bytes) {
    constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr std::size_t kGroupsPerLine = 19;
    out.reserve(out.size() + bytes.size() / 3 * 4 + bytes.size() / 57 + 8);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Nineteen groups of four characters fill a 76-character line, so the newline goes before
        // groups 20, 39 and so on, and never at the end.
        if (i > 0 && i / 3 % kGroupsPerLine == 0) out += '\n';
        const std::size_t left = bytes.size() - i;
        unsigned group = static_cast<unsigned char>(bytes[i]) << 16;
        if (left > 1) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (left > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[group >> 18];
        out += kDigits[(group >> 12) & 63];
        // In the last group, one byte left gives two digits and "==", and two bytes give three
        // digits and "=".
        out += left > 1 ? kDigits[(group >> 6) & 63] : '=';
        out += left > 2 ? kDigits[group & 63] : '=';
    }
}

}  // namespace tarvik
