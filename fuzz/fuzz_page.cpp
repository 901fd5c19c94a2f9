// The obscenity filter and the two page operations over arbitrary text. The filter is checked
// against its rule written out afresh (fold, then search each row's form from the start of the
// folded text again after every hit); the pages against their frames and escaping. Input: one
// byte of flags (code page 1251 or UTF-16 text, night mode, stars mode, heading option), then
// the text.

#include <cstdint>

#include "fuzz_support.h"
#include "reader/obscene_filter.h"
#include "reader/page_renderer.h"

namespace tarvik::fuzz {
namespace {

char16_t ReferenceFold(char16_t c) {
    if (c == 0x0A || c == 0x0D || (c >= 0x21 && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
        (c >= 0x7B && c <= 0x7E)) {
        return u' ';
    }
    if ((c >= 0x61 && c <= 0x7A) || (c >= 0x0430 && c <= 0x044F)) return static_cast<char16_t>(c - 0x20);
    if (c == 0x0451) return 0x0401;
    return c;
}

std::u16string ReferenceMask(std::u16string text) {
    std::u16string folded = text;
    for (char16_t& c : folded) c = ReferenceFold(c);
    for (const ObsceneRow& row : ObsceneTable) {
        std::u16string plain(row.Plain);
        for (char16_t& c : plain) c = ReferenceFold(c);
        for (std::size_t k = folded.find(plain); k != std::u16string::npos; k = folded.find(plain)) {
            for (std::size_t i = 0; i < plain.size() && i < row.Masked.size(); ++i) {
                if (row.Masked[i] != u'*') continue;
                folded[k + i] = u'*';
                text[k + i] = u'*';
            }
        }
    }
    return text;
}

std::u16string_view Opening(bool night) {
    return night ? u"<html><body bgcolor=\"black\" text=#00FF00>" : u"<html><body>";
}
constexpr std::u16string_view kClosing = u"</html></body>";

bool StartsWith(std::u16string_view s, std::u16string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}
bool EndsWith(std::u16string_view s, std::u16string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The body of an item page, with the markup the page adds taken out, holds no character that
// escaping should have replaced.
void CheckEscaped(std::u16string body) {
    for (const std::u16string_view markup : {u"<h3 align=center>", u"</h3>", u"<br>"}) {
        for (std::size_t at = body.find(markup); at != std::u16string::npos; at = body.find(markup, at)) {
            body.erase(at, markup.size());
        }
    }
    Check(body.find_first_of(u"<>\"|") == std::u16string::npos,
          "an item's markup characters were not escaped");
}

}  // namespace
}  // namespace tarvik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvik;
    using namespace tarvik::fuzz;
    if (size < 1) return 0;
    const std::uint8_t flags = data[0];
    const std::u16string text = TextFromBytes(Bytes(data + 1, size - 1), flags & 1);

    std::u16string masked = text;
    MaskObsceneText(masked);
    Check(masked == ReferenceMask(text), "MaskObsceneText differs from the rule");

    ProgramState program;
    program.Settings.NightMode = flags & 2;
    program.Settings.AntiMat = flags & 4 ? AntiMatMode::Stars : AntiMatMode::Off;
    program.OptionHeader = flags & 8;
    program.LastPageHtml = u"<p>before</p>";
    const std::u16string_view opening = Opening(program.Settings.NightMode);

    const std::u16string textPage = TextPage(program, text);
    program.LastPageHtml = textPage;
    Check(StartsWith(textPage, opening) && EndsWith(textPage, kClosing), "a text page without its frame");
    if (!text.empty())
        CheckEscaped(textPage.substr(opening.size(), textPage.size() - opening.size() - kClosing.size()));

    Check(TextPage(program, u"") == std::u16string(opening) + textPage + std::u16string(kClosing),
          "re-rendering must frame the last page once more");

    const std::u16string htmlPage = HtmlPage(program, text);
    Check(StartsWith(htmlPage, opening) && EndsWith(htmlPage, kClosing), "an HTML page without its frame");
    if (!text.empty()) {
        const std::u16string expected = std::u16string(opening) + u"\r\n" +
                                        (program.Settings.AntiMat == AntiMatMode::Stars ? masked : text) +
                                        u"\r\n" + std::u16string(kClosing);
        Check(htmlPage == expected, "an HTML fragment must be framed unchanged");
    }
    return 0;
}
