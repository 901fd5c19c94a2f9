#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvik {

// Lookups in a record's header text (key=value lines, code page 1251). The header is read
// afresh at every call; nothing is cached.

// The value of the first line whose key is key, ASCII case ignored, as stored and untrimmed;
// empty when key is empty or no line has it.
std::string HeaderValue(std::string_view headerText, std::string_view key);

// Whether word (lower case) occurs anywhere in the lowered "options" value. The list is not
// split at its commas: "noobscene" holds "obscene".
bool HasOption(std::string_view headerText, std::string_view word);

// The form of the "items" noun ("цитата,цитаты,цитат") that goes with the number n.
std::string ItemNoun(std::string_view headerText, std::int32_t n);

}  // namespace tarvik
