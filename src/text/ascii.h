#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// Turns the ASCII letters A to Z into a to z; every other byte, Cyrillic included, stays.
std::string AsciiLower(std::string_view text);

}  // namespace tarvik
