#pragma once

#include <string_view>

namespace tarvik {

// Whether the whole of text matches the whole of pattern, letter case ignored: '*' in the
// pattern stands for any run of characters, none included, '?' for exactly one; there is no
// escape. No recursion: at most about len(text) x len(pattern) steps.
bool WildcardMatch(std::u16string_view text, std::u16string_view pattern);

// The same match byte by byte over stored text in the code page, for an upper-cased pattern:
// each byte of the text is folded as it is compared (case_fold.h).
bool ByteWildcardMatch(std::string_view text, std::string_view pattern);

}  // namespace tarvik
