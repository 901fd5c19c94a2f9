/*
 * Checks DecodeCharacterReferences against fixed cases, and against the text ParseHtmlFragment
 * yields for the same input over 20000 seeded random texts.
 */
#include "books/html_tree.h"

#include <gtest/gtest.h>

#include <random>

namespace tarvik {
namespace {

// How a browser-like parser reads plain text: '<' and '>' escaped, the rest parsed by libxml2.
std::string ParsedText(std::string_view text) {
    // Each < or > becomes an entity so the parser sees only text, while & is left alone so
    // references still reach the parser's decoder; the search resumes at the replacement, which
    // contains neither character.
    std::string escaped(text);
    for (std::size_t at = escaped.find_first_of("<>"); at != std::string::npos;
         at = escaped.find_first_of("<>", at))
        escaped.replace(at, 1, escaped[at] == '<' ? "&lt;" : "&gt;");
    std::string out;
    // A lambda that passes itself in to recurse, appending each node's text and then its
    // children's, depth first.
    const auto collect = [&out](const HtmlNodes& nodes, const auto& self) -> void {
        for (const HtmlNode& node : nodes) {
            out += node.Text;
            self(node.Children, self);
        }
    };
    collect(ParseHtmlFragment(escaped), collect);
    return out;
}

TEST(DecodeCharacterReferences, DecodesWhatABrowserDecodes) {
    // Unknown names and &amp without a semicolon stay as written, while the numeric references in
    // the fifth case leave only the two spaces between them.
    const std::pair<std::string, std::string> cases[] = {
        {"Рога &amp; Копыта", "Рога & Копыта"}, {"&laquo;Да&raquo;, &#1046;&#x416;&#X416;", "«Да», ЖЖЖ"},
        {"a < b > c &lt;", "a < b > c <"},      {"&foo; & &amp &#; &#xZ;", "&foo; & &amp  Z;"},
        {"&#128; &#0; &#xD800;", "  "},         {"текст &amp; ", "текст & "},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(DecodeCharacterReferences(text), shown) << text;
}

// Text decoded without the parser reads as the parser reads it, whatever its references.
TEST(DecodeCharacterReferences, ReadsAsTheParserReads) {
    const std::vector<std::string> pieces = {
        "&amp;", "&laquo;", "&#1046;", "&#x416;", "&#32;", "&#10;", "&#13;", "&nbsp;",   "&",    "amp",
        "lt",    "AMP",     "euro",    ";",       "#",     "x",     "X",     "0",        "9",    "65",
        "fF",    "1114112", " ",       "\t",      "\r",    "\n",    "<",     ">",        "|",    "т",
        "«",     "_",       ":",       "-",       ".",     "\x01",  "\x7F",  "\xC2\x85", "\xFF", "слово"};
    // The fixed seed keeps the texts the same on every run; each text starts with one of the first
    // eight pieces, all references, then adds 1 to 12 more, and 40 pieces modulo 8 keeps that
    // first choice even.
    std::mt19937 random(1251);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 12);
    for (int i = 0; i < 20000; ++i) {
        std::string text = pieces[piece(random) % 8];
        for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
        ASSERT_EQ(DecodeCharacterReferences(text), ParsedText(text)) << text;
    }
}

}  // namespace
}  // namespace tarvik
