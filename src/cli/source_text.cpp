#include "cli/source_text.h"

#include <cstdio>
#include <optional>

#include "cli/cli_error.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point at text[i] (a surrogate pair is one) and how many code units it takes.
std::pair<char32_t, std::size_t> CodePointAt(std::u16string_view text, std::size_t i) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        return {0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00), 2};
    }
    return {text[i], 1};
}

std::string CodePointName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

}  // namespace

std::string SourceEncoder::Encode(std::string_view line, const std::string& where) {
    std::optional<std::u16string> text = Utf8ToUtf16(line);
    if (!text) throw CliError(where + ": not valid UTF-8");
    if (FindNonCp1251(*text) != std::u16string::npos) {
        std::u16string kept;
        for (std::size_t i = 0; i < text->size();) {
            const auto [codePoint, units] = CodePointAt(*text, i);
            if (FindNonCp1251(std::u16string_view(*text).substr(i, units)) == std::u16string::npos) {
                kept.append(*text, i, units);
            } else if (replace_) {
                kept += u'?';
                ++replaced_;
            } else {
                throw CliError(where + ": the character " + CodePointName(codePoint) +
                               " is not in code page 1251");
            }
            i += units;
        }
        *text = std::move(kept);
    }
    for (const char16_t c : *text) {
        if (c == u'\0' || c == u'\r')
            throw CliError(where + ": holds the control character " + CodePointName(c));
    }
    return *EncodeCp1251(*text);
}

}  // namespace tarvik
