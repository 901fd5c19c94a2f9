#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// Code page 1251, the code page of every base text and the stand-in for the system ANSI
// code page. Byte 0x98, unassigned in the code page, stands for U+0098 both ways.

// One UTF-16 code unit per byte, in order.
std::u16string DecodeBaseText(std::string_view text);

// The same characters in UTF-8, straight from the bytes through a table.
std::string Cp1251ToUtf8(std::string_view text);
// The same, appended to utf8.
void AppendCp1251AsUtf8(std::string& utf8, std::string_view text);

// The byte of character c in the code page, or -1 when it has none.
int Cp1251Byte(char16_t c);

// The reverse of DecodeBaseText; nothing when a character has no byte in the code page.
std::optional<std::string> EncodeCp1251(std::u16string_view text);

// The position of the first character of text that the code page cannot hold, or npos.
std::size_t FindNonCp1251(std::u16string_view text);

}  // namespace tarvik
