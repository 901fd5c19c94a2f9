#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvik {

// Turns the UTF-8 lines of a source or fortune file into code page 1251, the form a base
// stores. A character the code page lacks is named by its code point with the file and line;
// with Replace it becomes "?" and is counted instead.
class SourceEncoder final {
public:
    explicit SourceEncoder(bool replace) : replace_(replace) {}

    // line in code page 1251; where is "FILE:LINE" for the message. Throws CliError for text
    // that is not UTF-8, for NUL and CR (they would end a text and a line in the base), and,
    // without Replace, for a character outside the code page.
    std::string Encode(std::string_view line, const std::string& where);

    std::size_t Replaced() const { return replaced_; }

private:
    bool replace_;
    std::size_t replaced_ = 0;
};

// The bytes a UTF-8 text may begin with and that are no part of its text.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// text without a leading byte order mark.
inline std::string_view WithoutByteOrderMark(std::string_view text) {
    return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? text.substr(kByteOrderMark.size())
                                                                   : text;
}

}  // namespace tarvik
