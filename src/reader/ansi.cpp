/*
 * Maps UTF-16 text to code page 1251 bytes and back, and upper-cases such bytes. Both lookup
 * tables are built once, on first use, by decoding every byte through FromAnsi, so they follow
 * whatever DecodeBaseText yields. UpperAnsi then costs one table lookup a byte.
 */
#include "reader/ansi.h"

#include <unordered_map>

#include "reader/letter_case.h"
#include "text/cp1251.h"

namespace tarvik {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The byte of every character above ASCII that the code page holds.
const std::unordered_map<char16_t, char>& HighBytes() {
    // When two bytes decode to the same character the first byte is kept, since emplace never
    // overwrites a key.
    static const std::unordered_map<char16_t, char> bytes = [] {
        std::unordered_map<char16_t, char> map;
        for (int byte = 0x80; byte < 0x100; ++byte) {
            const char b = static_cast<char>(byte);
            map.emplace(FromAnsi(std::string_view(&b, 1))[0], b);
        }
        return map;
    }();
    return bytes;
}

}  // namespace

std::string ToAnsi(std::u16string_view text) {
    const auto& high = HighBytes();
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const auto byte = high.find(c);
        // A character the code page lacks becomes '?'.
        out += byte != high.end() ? byte->second : '?';
        // A surrogate pair is one character, so its low half is skipped and the pair yields one
        // byte, not two.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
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
            // Each byte is decoded, upper-cased with SimpleUpper and encoded back; a capital the
            // code page lacks maps to '?'.
            wide[0] = SimpleUpper(wide[0]);
            upper[byte] = static_cast<unsigned char>(ToAnsi(wide)[0]);
        }
        return upper;
    }();
    return table;
}

std::string UpperAnsi(std::string_view text) {
    const auto& upper = UpperAnsiTable();
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(upper[static_cast<unsigned char>(text[i])]);
    return out;
}

}  // namespace tarvik
