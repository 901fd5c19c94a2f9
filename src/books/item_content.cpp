/*
 * Reads stored items and description pages into cleaned trees and lines for the book writers.
 * ReadItem parses plain text with PlainParagraph or HTML with ParseHtmlFragment. When a heading is
 * wanted, HeadingSplitter walks the tree once, moving the first line to Heading and the rest to
 * Body. A split that leaves either side without text is dropped. ReadDescription and
 * BookDescription run description pages through SplitIntoLines.
 */
#include "books/item_content.h"

#include <algorithm>

#include "books/book_metadata.h"
#include "books/text_lines.h"
#include "books/xml_text.h"

namespace tarvik {
namespace {

// One paragraph, its lines parted by <br/>.
HtmlNodes PlainParagraph(std::string_view text) {
    // Each '|' becomes a br and each non-empty stretch a decoded text, so "ab||c" gives ab, br,
    // br, c and keeps its empty line.
    HtmlNode paragraph{"p", {}, {}, {}};
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = text.find('|', start);
        const std::string_view line = text.substr(start, bar == std::string_view::npos ? bar : bar - start);
        if (!line.empty())
            paragraph.Children.push_back(HtmlNode{{}, DecodeCharacterReferences(line), {}, {}});
        if (bar == std::string_view::npos) break;
        paragraph.Children.push_back(HtmlNode{"br", {}, {}, {}});
        start = bar + 1;
    }
    if (paragraph.Children.empty()) return {};
    return {std::move(paragraph)};
}

// Runs of space, tab or newline become one space and the ends are trimmed, so "  A\t\nB " gives "A
// B", the spacing SplitIntoLines gives a line.
std::string CollapseSpaces(std::string_view text) {
    std::string collapsed;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\n';
        if (!space) {
            collapsed += c;
        } else if (!collapsed.empty() && collapsed.back() != ' ') {
            collapsed += ' ';
        }
    }
    if (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    return collapsed;
}

bool IsTransparentBlock(const HtmlNode& node) {
    return node.Name == "p" || node.Name == "div" || node.Name == "blockquote" || node.Name == "pre" ||
           (node.Name.size() == 2 && node.Name[0] == 'h');
}

// Splits the cleaned tree at the end of its first line: what comes before goes to Heading as
// phrasing content, what follows to the rest, inside copies of the elements that were open there.
class HeadingSplitter {
public:
    // Both flags are shared by every level of the recursion, so a cut made deep inside an element
    // sends every later sibling, at each outer level, to the rest.
    bool Cut = false;
    bool Stopped = false;  // the item opens with something that is no line of text

    // A phrasing element is cut in two, each side in a copy with its name and style: <b>A|B</b>
    // gives <b>A</b> and <b>B</b>. The br that cuts is dropped, and so is one met before any text.
    void Split(const HtmlNodes& nodes, HtmlNodes& heading, HtmlNodes& rest) {
        for (const HtmlNode& node : nodes) {
            if (Cut || Stopped) {
                rest.push_back(node);
            } else if (node.Name.empty()) {
                SplitText(node.Text, heading, rest);
            } else if (node.Name == "br") {
                Cut = HasText(heading);
            } else if (IsPhrasing(node)) {
                HtmlNodes innerHeading;
                HtmlNodes innerRest;
                Split(node.Children, innerHeading, innerRest);
                if (!innerHeading.empty())
                    heading.push_back(HtmlNode{node.Name, {}, node.Style, innerHeading});
                if (!innerRest.empty()) rest.push_back(HtmlNode{node.Name, {}, node.Style, innerRest});
            } else if (HasText(heading)) {
                Cut = true;
                rest.push_back(node);
            } else if (IsTransparentBlock(node)) {
                // Before any heading text a block is searched: its text joins the heading without
                // the block, and what is left stays in a copy of it. Once there is text, the
                // block's end cuts.
                HtmlNodes innerRest;
                Split(node.Children, heading, innerRest);
                if (!innerRest.empty()) rest.push_back(HtmlNode{node.Name, {}, node.Style, innerRest});
                if (HasText(heading)) Cut = true;
            } else {
                // Any other block met before text ends the search with no cut, so ReadItem shows
                // no heading.
                Stopped = true;
                rest.push_back(node);
            }
        }
    }

private:
    // With an empty heading, "  |  Title|rest" loses its blank leading stretch and spaces, then
    // gives "Title" to the heading and "rest" to the rest. With no '|', all of it joins the
    // heading and the search goes on.
    void SplitText(std::string_view text, HtmlNodes& heading, HtmlNodes& rest) {
        std::size_t bar = text.find('|');
        // A '|' before any text is a leading break.
        while (bar != std::string_view::npos && !HasText(heading) &&
               text.substr(0, bar).find_first_not_of(" \t\n") == std::string_view::npos) {
            text.remove_prefix(bar + 1);
            bar = text.find('|');
        }
        // The heading starts with its text.
        if (!HasText(heading)) {
            const std::size_t start = std::min(text.find_first_not_of(" \t\n"), text.size());
            text.remove_prefix(start);
            bar = bar == std::string_view::npos ? bar : bar - start;
        }
        if (bar == std::string_view::npos) {
            if (!text.empty()) heading.push_back(HtmlNode{{}, std::string(text), {}, {}});
            return;
        }
        heading.push_back(HtmlNode{{}, std::string(text.substr(0, bar)), {}, {}});
        Cut = true;
        if (bar + 1 < text.size()) rest.push_back(HtmlNode{{}, std::string(text.substr(bar + 1)), {}, {}});
    }
};

}  // namespace

ItemContent ReadItem(std::string_view item, bool html, bool heading) {
    if (!html) {
        const std::size_t bar = item.find('|');
        // For plain text, "Title|a|b" gives heading Title and body a, br, b, while "|a" has an
        // empty heading and stays one paragraph.
        if (heading && bar != std::string_view::npos) {
            ItemContent content{PlainParagraph(item.substr(0, bar)), PlainParagraph(item.substr(bar + 1))};
            if (HasText(content.Heading) && HasText(content.Body)) {
                content.Heading = std::move(content.Heading.front().Children);
                return content;
            }
        }
        return {{}, PlainParagraph(item)};
    }
    HtmlNodes nodes = ParseHtmlFragment(item);
    if (heading) {
        HeadingSplitter splitter;
        ItemContent content;
        splitter.Split(nodes, content.Heading, content.Body);
        // Otherwise the splitter's output is dropped and the whole parsed tree, leading breaks
        // included, becomes the body.
        if (splitter.Cut && HasText(content.Heading) && HasText(content.Body)) return content;
    }
    return {{}, std::move(nodes)};
}

HtmlNodes ReadDescription(const BookPart& part) {
    HtmlNodes nodes = ParseHtmlFragment(part.DescriptionHtml);
    auto first = nodes.begin();
    while (first != nodes.end() && !HasText({*first})) ++first;
    if (first != nodes.end() && first->Name.size() == 2 && first->Name[0] == 'h' && first->Name != "hr") {
        const std::vector<TextLine> lines = SplitIntoLines(first->Children);
        // Only a one-line heading is compared, against the title with its spaces collapsed as the
        // line's are. The textless nodes skipped before it go too.
        if (lines.size() == 1 && LineText(lines[0]) == CollapseSpaces(PartTitle(part)))
            nodes.erase(nodes.begin(), first + 1);
    }
    return nodes;
}

std::vector<TextLine> BookDescription(const Book& book) {
    std::vector<TextLine> lines;
    // Texts apart from one another by an empty line.
    const auto append = [&lines](std::vector<TextLine> more) {
        // The blank line goes only between two non-empty groups.
        if (!lines.empty() && !more.empty()) lines.emplace_back();
        for (TextLine& line : more) lines.push_back(std::move(line));
    };
    for (const BookPart& part : book.Parts) {
        append(SplitIntoLines(ReadDescription(part)));
        if (!part.AboutHtml.empty()) append(SplitIntoLines(ParseHtmlFragment(part.AboutHtml)));
    }
    return lines;
}

bool EndsWithAttribution(const std::vector<TextLine>& lines) {
    constexpr std::size_t kMaxBytes = 120;
    const auto opensWithDash = [](std::string_view text) {
        for (const std::string_view dash : {"\u2014 ", "\u2013 ", "- ", "-- "})
            if (text.substr(0, dash.size()) == dash) return true;
        return false;
    };
    if (lines.size() < 2) return false;
    const std::string last = LineText(lines.back());
    // "— Автор" after narration counts, but "— Автор." or a line from a heading does not. The
    // limit counts UTF-8 bytes, not characters.
    if (last.size() > kMaxBytes || !opensWithDash(last) || lines.back().Subtitle) return false;
    for (const std::string_view mark : {".", "!", "?", "\u2026", ",", ":", ";"}) {
        if (last.size() >= mark.size() && last.compare(last.size() - mark.size(), mark.size(), mark) == 0)
            return false;
    }
    // The text before it is no reply of a dialogue.
    auto before = lines.rbegin() + 1;
    while (before != lines.rend() && before->Runs.empty()) ++before;
    // The nearest line with runs before it must not open with a dash: "— Иди сюда" after "— Где
    // ты?" is a reply.
    return before != lines.rend() && !opensWithDash(LineText(*before));
}

}  // namespace tarvik
