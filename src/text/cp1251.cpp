#include "text/cp1251.h"

#include <array>

#include "text/unicode.h"

namespace tarvik {
namespace {

// Bytes 0x80 to 0xBF; below them the code page is ASCII, above them U+0410 to U+044F.
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

constexpr char16_t Decode(unsigned char byte) {
    if (byte < 0x80) return byte;
    if (byte >= 0xC0) return static_cast<char16_t>(byte + 0x350);
    return kHighHalf[byte - 0x80];
}

// The UTF-8 form of one byte's character: every one lies below U+10000, so three bytes at most.
struct Utf8Sequence {
    char bytes[4];
    std::size_t length;
};

constexpr std::array<Utf8Sequence, 256> kUtf8 = [] {
    std::array<Utf8Sequence, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        Utf8Sequence& sequence = table[byte];
        sequence.length = EncodeUtf8(Decode(static_cast<unsigned char>(byte)), sequence.bytes);
    }
    return table;
}();

}  // namespace

int Cp1251Byte(char16_t c) {
    if (c < 0x80) return c;
    if (c >= 0x0410 && c <= 0x044F) return c - 0x350;
    for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
        if (kHighHalf[i] == c) return static_cast<int>(0x80 + i);
    }
    return -1;
}

std::u16string DecodeBaseText(std::string_view text) {
    std::u16string decoded(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        decoded[i] = Decode(static_cast<unsigned char>(text[i]));
    }
    return decoded;
}

void AppendCp1251AsUtf8(std::string& utf8, std::string_view text) {
    const std::size_t start = utf8.size();
    utf8.resize(start + 3 * text.size());
    char* out = utf8.data() + start;
    for (const char c : text) {
        const Utf8Sequence& sequence = kUtf8[static_cast<unsigned char>(c)];
        // All three bytes go, so that the copy has one fixed size; only length of them count.
        out[0] = sequence.bytes[0];
        out[1] = sequence.bytes[1];
        out[2] = sequence.bytes[2];
        out += sequence.length;
    }
    utf8.resize(static_cast<std::size_t>(out - utf8.data()));
}

std::string Cp1251ToUtf8(std::string_view text) {
    std::string utf8;
    AppendCp1251AsUtf8(utf8, text);
    return utf8;
}

std::optional<std::string> EncodeCp1251(std::u16string_view text) {
    std::string encoded(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int byte = Cp1251Byte(text[i]);
        if (byte < 0) return std::nullopt;
        encoded[i] = static_cast<char>(byte);
    }
    return encoded;
}

std::size_t FindNonCp1251(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (Cp1251Byte(text[i]) < 0) return i;
    }
    return std::u16string_view::npos;
}

}  // namespace tarvik
