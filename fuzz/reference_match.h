#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tarvik::fuzz {

// The mask match as the program has always defined it, step by step and recursive: the
// reference the fast matchers must agree with. Case is compared as given. Nothing once budget
// steps are spent, so that a pathological input stays quick.
std::optional<bool> ReferenceMatch(std::u16string_view text, std::u16string_view pattern, std::size_t budget);

}  // namespace tarvik::fuzz
