#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// Turns the ASCII letters A to Z into a to z; every other byte, Cyrillic included, stays.
std::string AsciiLower(std::string_view text);

// Whether a and b are the same but for the case of ASCII letters.
bool AsciiEqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace tarvik
