/*
 * Converts one UTF-8 line to code page 1251 in three passes: decode to UTF-16, keep or replace
 * each character the code page lacks (or throw), then reject NUL and CR before encoding.
 */
#include "cli/source_text.h"

#include <cstdio>
#include <optional>

#include "cli/cli_error.h"
#include "text/cp1251.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

std::string CodePointName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

}  // namespace

std::string SourceEncoder::Encode(std::string_view line, const std::string& where) {
    std::optional<std::u16string> text = Utf8ToUtf16(line);
    if (!text) throw CliError(where + ": not valid UTF-8");
    // The per-character pass runs only when some unit fails, so a line that fits whole is encoded
    // untouched.
    if (FindNonCp1251(*text) != std::u16string::npos) {
        std::u16string kept;
        for (std::size_t i = 0; i < text->size();) {
            const auto [codePoint, units] = CodePointAt(*text, i);
            // Each code point is tested on all its units, so a surrogate pair counts as one
            // character and becomes a single '?'.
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
    // NUL and CR are in the code page, so the pass above lets them through and they are caught
    // here.
    for (const char16_t c : *text) {
        if (c == u'\0' || c == u'\r')
            throw CliError(where + ": holds the control character " + CodePointName(c));
    }
    // Every unit left has passed FindNonCp1251 or is '?', so the encoding is taken to succeed.
    return *EncodeCp1251(*text);
}

}  // namespace tarvik
