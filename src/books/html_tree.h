#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// A node of a cleaned HTML fragment: a text, or an element of the few that the books keep,
// nested as XHTML allows. Text is XML-safe UTF-8 with entities decoded.
struct HtmlNode {
    std::string Name;   // an XHTML element name; empty for a text
    std::string Text;   // a text's characters
    std::string Style;  // CSS declarations made from presentational attributes, or empty
    std::vector<HtmlNode> Children;
};

using HtmlNodes = std::vector<HtmlNode>;

// The cleaned tree of an HTML fragment of any quality, parsed as a browser would (libxml2's
// HTML parser). Kept: text; p, div, h1-h6, pre, blockquote, br, hr; b, strong, i, em, u, s,
// sub, sup, small, code, span; ul, ol, li; table, tr, th, td. <center> becomes a centred div,
// <font> a span styled with its colour and size, align attributes text-align; an image its alt
// text, tt and kbd code, strike and del s, other block elements div. Gone with their content:
// scripts, styles, the head, frames, objects, embeds, media, forms' controls, comments. Every
// other element leaves its content in its place, links included: a book links nowhere. No
// attribute of the fragment is copied. Deep nesting is flattened.
HtmlNodes ParseHtmlFragment(std::string_view fragment);

// Plain text with its character references ("&amp;", "&laquo;", "&#1046;") decoded, as a
// browser shows text that comes unescaped but for '<' and '>': XML-safe UTF-8.
std::string DecodeCharacterReferences(std::string_view text);

// Element classes of the cleaned tree.
bool IsPhrasing(const HtmlNode& node);  // a text, or an element that phrasing content allows
bool IsVoid(const HtmlNode& node);      // br, hr

// Whether nodes hold any text other than white space.
bool HasText(const HtmlNodes& nodes);

}  // namespace tarvik
