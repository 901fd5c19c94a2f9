#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvik {

// The HTML fragment of a base's description page, from its header: name, description, the
// "count" with its item noun, the date, and the coarse-language warning for "obscene" bases.
// Header values go in unescaped: they may carry HTML.
std::u16string BuildDescriptionPage(std::string_view headerText, char16_t digitGroupSeparator);

// The header's "count" as a number: an optional sign at the very start, then the digits up to
// the first other character; 0 without digits. Beyond 32 bits it stops at the nearest limit.
std::int32_t ParseCount(std::string_view text);

// n in decimal, its digits grouped in threes from the right with separator between groups and
// a minus sign, if any, right before the first digit.
std::u16string GroupDigits(std::int32_t n, char16_t separator);

}  // namespace tarvik
