#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; nothing when text is not well-formed UTF-8.
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);

}  // namespace tarvik
