#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tarvik {

// The conversions of the system ANSI code page, for which code page 1251 stands in.

// UTF-16 to 8-bit: one byte per character; a character the code page cannot hold (a
// surrogate pair counts as one) becomes '?'.
std::string ToAnsi(std::u16string_view text);

// 8-bit to UTF-16: one code unit per byte.
std::u16string FromAnsi(std::string_view text);

// FromAnsi, simple upper case, ToAnsi: byte by byte, through UpperAnsiTable().
std::string UpperAnsi(std::string_view text);

// The upper-case byte of every byte, built once.
const std::array<unsigned char, 256>& UpperAnsiTable();

}  // namespace tarvik
