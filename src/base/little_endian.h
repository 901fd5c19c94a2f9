/*
 * Reads and writes unsigned integers in little-endian byte order within strings.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvik {

// Fixed-width little-endian values. No bounds checks: callers check the size first.
inline std::uint64_t LoadLE(std::string_view bytes, std::size_t offset, int width) {
    std::uint64_t value = 0;
    // Walks from the highest byte down, shifting earlier bytes up; bytes 0x34 0x12 at offset give
    // 0x1234.
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
}
inline std::uint16_t Load16(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(LoadLE(bytes, offset, 2));
}
inline std::uint32_t Load32(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(LoadLE(bytes, offset, 4));
}
inline std::uint64_t Load64(std::string_view bytes, std::size_t offset) { return LoadLE(bytes, offset, 8); }

inline void Store32(std::string& out, std::uint32_t value) {
    // Appends the lowest byte first, four bytes in all.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace tarvik
