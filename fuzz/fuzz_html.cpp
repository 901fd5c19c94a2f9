// HTML to plain text over arbitrary text, checked against the scanner written out afresh with
// its positions counted from 1, as the rule is told. Input: one byte of flags (bit 0: code
// page 1251 rather than UTF-16), then the text.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include "fuzz_support.h"
#include "reader/html_to_text.h"

namespace tarvik::fuzz {
namespace {

// Only ASCII letters count, so an entity name stops at a digit or ';'.
bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

std::u16string Lowered(std::u16string s) {
    for (char16_t& c : s) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    }
    return s;
}

// Each branch leaves pos on the last character it took, and the loop's step moves past it.
std::u16string ReferencePlainText(const std::u16string& h) {
    const std::size_t length = h.size();
    auto at = [&](std::size_t pos) { return h[pos - 1]; };  // positions count from 1
    std::u16string t;
    for (std::size_t pos = 1; pos < length; ++pos) {
        const char16_t c = at(pos);
        // Whitespace runs become one space, with none at the start of the text.
        if (c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20) {
            if (!t.empty() && t.back() != u' ') t += u' ';
        } else if (c == u'&') {
            // Example "&amp;x" at 1: the letters run from 2 to 4, pos stops on ';' at 5, and e is
            // "amp;", so the character after the letters is taken too.
            pos = pos + 1;
            const std::size_t start = pos;
            while (pos < length && IsLetter(at(pos))) pos = pos + 1;
            const std::u16string e = h.substr(start - 1, pos - start + 1);
            const std::u16string name = Lowered(e);
            // Names are lowered and end in ';', so "&AMP;" gives '&' but "&amp " does not.
            const std::pair<std::u16string_view, char16_t> entities[] = {
                {u"quot;", u'"'}, {u"amp;", u'&'},       {u"lt;", u'<'},         {u"gt;", u'>'},
                {u"nbsp;", u' '}, {u"copy;", u'\u00A9'}, {u"laquo;", u'\u00AB'}, {u"raquo;", u'\u00BB'}};
            const auto entity = std::find_if(std::begin(entities), std::end(entities),
                                             [&](const auto& known) { return known.first == name; });
            if (entity != std::end(entities)) {
                t += entity->second;
            } else {
                // An unknown entity is kept as written, its '&' included.
                t += u'&' + e;
            }
        } else if (c == u'<') {
            // g holds what lies between '<' and '>', lowered. The '>' is consumed, and with no '>'
            // the tag runs to the end of the text.
            const std::size_t start = pos;
            while (pos < length && at(pos) != u'>') pos = pos + 1;
            const std::u16string g = Lowered(h.substr(start, pos - start - 1));
            std::size_t i = 1;
            while (i < g.size() && (g[i - 1] == u'/' || (g[i - 1] >= u'a' && g[i - 1] <= u'z'))) i = i + 1;
            const std::u16string name = g.substr(0, g.empty() ? 0 : i);
            // Each of these names adds one CRLF, and any other tag adds nothing.
            for (const char16_t* tag : {u"br", u"p", u"/h1", u"/h2", u"/h3", u"/h4", u"/h5", u"/h6", u"li",
                                        u"/tr", u"hr", u"/div", u"/ul", u"/center", u"/table"}) {
                if (name == tag) {
                    t += u"\r\n";
                    break;
                }
            }
        } else {
            t += c;
        }
    }
    return t;
}

}  // namespace
}  // namespace tarvik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvik::fuzz;
    if (size < 1) return 0;
    // Bit 0 of the first byte picks code page 1251 over UTF-16 for the rest.
    const std::u16string html = TextFromBytes(Bytes(data + 1, size - 1), data[0] & 1);
    tarvik::fuzz::Check(tarvik::HtmlToPlainText(html) == ReferencePlainText(html),
                        "HtmlToPlainText differs from the scanner's rule");
    return 0;
}
