#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarvik::fuzz {

// Stops the run with a report when a property of the code under test does not hold; libFuzzer
// keeps the input that got here.
[[noreturn]] void Fail(const char* what);
inline void Check(bool holds, const char* what) {
    if (!holds) Fail(what);
}

// A file named name in a folder of this process's own, created on first use and removed,
// with what it holds, when the process ends.
std::filesystem::path ScratchPath(const std::string& name);

// Writes bytes to path, replacing it; stops the run when it cannot.
void WriteScratch(const std::filesystem::path& path, std::string_view bytes);

// The bytes a target was handed.
inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Page text from bytes: code page 1251 (one character a byte, where the Cyrillic letters are
// easy to reach) when asCp1251, else UTF-16 little-endian, two bytes a character, any code
// unit, unpaired surrogates included.
std::u16string TextFromBytes(std::string_view bytes, bool asCp1251);

}  // namespace tarvik::fuzz
