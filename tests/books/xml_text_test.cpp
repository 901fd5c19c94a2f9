/*
 * Checks XmlSafeText against ReferenceSafe, a slow decoder that applies the same rule one
 * character at a time. The comparison runs on chosen cases and on 5000 seeded random strings built
 * from awkward pieces. It also checks that AppendEscaped escapes exactly &, <, > and ", and
 * nothing else.
 */
#include "books/xml_text.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

namespace tarvik {
namespace {

// The rule byte by byte, as the writers first applied it: each character looked at alone.
std::string ReferenceSafe(std::string_view text) {
    std::string safe;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        if (lead < 0x80) {
            ++pos;
            // A CR is dropped when an LF follows, so CR LF yields a single LF; any other CR
            // becomes LF. "\n\r" therefore gives two LFs, as in the first chosen case.
            if (lead == '\r') {
                if (pos == text.size() || text[pos] != '\n') safe += '\n';
            } else if ((lead >= 0x20 && lead != 0x7F) || lead == '\t' || lead == '\n') {
                safe += static_cast<char>(lead);
            }
            continue;
        }
        // The sequence length comes from the lead byte. Lone continuation bytes 80..BF, C0, C1 and
        // F5..FF all get size 0 and so are always replaced.
        const std::size_t size = lead >= 0xC2 && lead <= 0xDF   ? 2
                                 : lead >= 0xE0 && lead <= 0xEF ? 3
                                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                : 0;
        // For size 0 this value is never used, because wellFormed starts false.
        int c = size == 2 ? lead & 0x1F : size == 3 ? lead & 0x0F : lead & 0x07;
        // A sequence cut off by the end of the text counts as malformed.
        bool wellFormed = size != 0 && pos + size <= text.size();
        for (std::size_t i = 1; wellFormed && i < size; ++i) {
            const auto next = static_cast<unsigned char>(text[pos + i]);
            wellFormed = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong check: E0 80 AF decodes to 0x2F, whose shortest form here is 2, not 3, so it is
        // replaced. The C0 lead never gets this far, because its size is 0.
        const std::size_t shortest = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        // Only the lead byte is consumed on failure. The following bytes are then read as leads of
        // their own, so ED A0 80 gives three U+FFFD.
        if (!wellFormed || shortest != size || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            safe += "\xEF\xBF\xBD";
            ++pos;
            continue;
        }
        // The C1 controls U+0080..U+009F and the noncharacters U+FFFE and U+FFFF are dropped
        // silently rather than replaced.
        if (!(c >= 0x7F && c <= 0x9F) && c != 0xFFFE && c != 0xFFFF) safe.append(text.substr(pos, size));
        pos += size;
    }
    return safe;
}

// Runs of text and the bytes between them, random and chosen: every control character, C1
// controls, U+FFFE, surrogates, overlong and cut sequences, Cyrillic, CR before and after LF,
// among runs long enough to be read many bytes at a time.
TEST(XmlSafeText, KeepsWhatXmlAllowsAndMendsTheRest) {
    // The C2 85 in the third case is U+0085, a C1 control, so only the no-break space C2 A0
    // survives. In the fourth case, ED A0 80 gives three replacements, and C0, AF and the
    // cut-short D0 give one each: six in all.
    for (const auto& [text, safe] : std::vector<std::pair<std::string, std::string>>{
             {"a\rb\r\nc\n\rd\r", "a\nb\nc\n\nd\n"},
             {"\x01tab\tbell\x07\x7F", "tab\tbell"},
             {"\xC2\x85\xC2\xA0\xEF\xBF\xBE\xEF\xBF\xBF", "\xC2\xA0"},
             {"\xED\xA0\x80\xC0\xAF\xD0",
              "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
             {"\xD0\x9A\xD0\xBE\xD1\x82 \xF0\x9F\x98\x80", "\xD0\x9A\xD0\xBE\xD1\x82 \xF0\x9F\x98\x80"}}) {
        EXPECT_EQ(XmlSafeText(text), safe) << testing::PrintToString(text);
        EXPECT_EQ(ReferenceSafe(text), safe) << testing::PrintToString(text);
    }
    std::mt19937 random(1251);
    const std::string pieces[] = {"\r",
                                  "\n",
                                  "\t",
                                  "\x01",
                                  "\x7F",
                                  "\xC2\x85",
                                  "\xEF\xBF\xBE",
                                  "\xD0\x9A",
                                  "\xD0",
                                  "\x9A",
                                  "\xF4\x90\x80\x80",
                                  "\xE2\x80\xA6",
                                  "text",
                                  "&<>\"",
                                  "\xD1",
                                  "Кот и кошка, ",
                                  "Длинная строка в шестнадцать байт и больше"};
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        // Lone "\xD0" and "\x9A" pieces can land next to each other and form a valid "\xD0\x9A",
        // so random joins test sequence boundaries as well as the pieces themselves.
        for (std::size_t n = random() % 40; n > 0; --n) text += pieces[random() % std::size(pieces)];
        // ASSERT stops at the first string where the two disagree and prints it escaped.
        ASSERT_EQ(XmlSafeText(text), ReferenceSafe(text)) << testing::PrintToString(text);
    }
}

// The single quote and Cyrillic bytes pass through unchanged; only &, <, > and " become
// references.
TEST(AppendEscaped, EscapesTheFourMarkupCharactersOnly) {
    std::string out = "<p>";
    AppendEscaped(out, "a & b < c > d \"e\" 'f' \xD0\x9A");
    EXPECT_EQ(out, "<p>a &amp; b &lt; c &gt; d &quot;e&quot; 'f' \xD0\x9A");
    out.clear();
    AppendEscaped(out, "&&");
    EXPECT_EQ(out, "&amp;&amp;");
    // Long runs between them, read many bytes at a time.
    out.clear();
    // Runs of 17 put the markup characters at input offsets 17, 52 and 70, with long unescaped
    // spans between them.
    const std::string run(17, 'a');
    AppendEscaped(out, run + "\"" + run + run + "<" + run + ">");
    EXPECT_EQ(out, run + "&quot;" + run + run + "&lt;" + run + "&gt;");
}

}  // namespace
}  // namespace tarvik
