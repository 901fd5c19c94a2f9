#include "books/fb2_writing.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "books/base64.h"
#include "books/book_metadata.h"
#include "books/cover_drawing.h"
#include "books/item_content.h"
#include "books/text_lines.h"
#include "books/xml_text.h"

namespace tarvik {
namespace {

constexpr std::string_view kMaker = "<author><nickname>Тарвик</nickname></author>\n";
constexpr std::string_view kCoverId = "cover.png";

void AppendRuns(std::string& out, const TextLine& line) {
    for (const TextRun& run : line.Runs) {
        if (run.Strong) out += "<strong>";
        if (run.Emphasis) out += "<emphasis>";
        AppendEscaped(out, run.Text);
        if (run.Emphasis) out += "</emphasis>";
        if (run.Strong) out += "</strong>";
    }
}

void AppendElement(std::string& out, std::string_view element, const TextLine& line) {
    out += '<';
    out += element;
    out += '>';
    AppendRuns(out, line);
    out += "</";
    out += element;
    out += ">\n";
}

// Appends lines as paragraphs; where subtitles are not allowed, a heading's line is a paragraph
// in bold.
void AppendLines(std::string& out, const std::vector<TextLine>& lines, bool subtitles = true) {
    for (const TextLine& line : lines) {
        if (line.Runs.empty()) {
            out += "<empty-line/>\n";
        } else if (line.Subtitle && subtitles) {
            AppendElement(out, "subtitle", line);
        } else if (line.Subtitle) {
            out += "<p><strong>";
            AppendEscaped(out, LineText(line));
            out += "</strong></p>\n";
        } else {
            AppendElement(out, "p", line);
        }
    }
}

bool HasTable(const HtmlNodes& nodes) {
    return std::any_of(nodes.begin(), nodes.end(), [](const HtmlNode& node) {
        return node.Name == "table" ||
               ((node.Name == "div" || node.Name == "blockquote") && HasTable(node.Children));
    });
}

// A table's cells hold one paragraph each: their lines go on one line.
void AppendTable(std::string& out, const HtmlNode& table) {
    out += "<table>\n";
    for (const HtmlNode& row : table.Children) {
        out += "<tr>";
        for (const HtmlNode& cell : row.Children) {
            TextLine joined;
            for (TextLine& line : SplitIntoLines(cell.Children)) {
                if (line.Runs.empty()) continue;
                if (!joined.Runs.empty()) joined.Runs.push_back(TextRun{" ", false, false});
                for (TextRun& run : line.Runs) joined.Runs.push_back(std::move(run));
            }
            out += "<td>";
            AppendRuns(out, joined);
            out += "</td>";
        }
        out += "</tr>\n";
    }
    out += "</table>\n";
}

// Flow content with tables at its top or inside its divisions: lines and tables in their order.
void AppendFlowWithTables(std::string& out, const HtmlNodes& nodes) {
    HtmlNodes run;
    const auto flush = [&] {
        AppendLines(out, SplitIntoLines(run));
        run.clear();
    };
    for (const HtmlNode& node : nodes) {
        if (node.Name == "table") {
            flush();
            AppendTable(out, node);
        } else if ((node.Name == "div" || node.Name == "blockquote") && HasTable(node.Children)) {
            flush();
            AppendFlowWithTables(out, node.Children);
        } else {
            run.push_back(node);
        }
    }
    flush();
}

// Appends an item's body as section content; false when it shows nothing. Its last line is
// the item's author when it reads as one: the item is then a quotation with its author.
bool AppendBody(std::string& out, const HtmlNodes& body) {
    if (HasTable(body)) {
        const std::size_t size = out.size();
        AppendFlowWithTables(out, body);
        return out.size() > size;
    }
    std::vector<TextLine> lines = SplitIntoLines(body);
    if (lines.empty()) return false;
    if (!EndsWithAttribution(lines)) {
        AppendLines(out, lines);
        return true;
    }
    const TextLine author = std::move(lines.back());
    lines.pop_back();
    while (!lines.empty() && lines.back().Runs.empty()) lines.pop_back();
    out += "<cite>\n";
    AppendLines(out, lines, false);
    out += "<text-author>";
    AppendEscaped(out, LineText(author));
    out += "</text-author>\n</cite>\n";
    return true;
}

// A title of plain text.
void AppendTitle(std::string& out, std::string_view text) {
    out += "<title><p>";
    AppendEscaped(out, text);
    out += "</p></title>\n";
}

// An item: its heading as a subtitle, if it shows one, then its body. A section would make it
// a chapter, which some readers start on a page of its own. The first item of a part follows its
// annotation; the others are set apart from the one before by an empty line before a heading, or
// by "* * *". False when the item shows nothing.
bool AppendItem(std::string& out, const ItemContent& content, bool first) {
    const std::vector<TextLine> heading = SplitIntoLines(content.Heading);
    if (heading.empty()) {
        if (!first) out += "<subtitle>* * *</subtitle>\n";
        return AppendBody(out, content.Body);
    }
    if (!first) out += "<empty-line/>\n";
    out += "<subtitle>";
    for (std::size_t i = 0; i < heading.size(); ++i) {
        if (i > 0) out += ' ';
        AppendRuns(out, heading[i]);
    }
    out += "</subtitle>\n";
    AppendBody(out, content.Body);
    return true;
}

// One section a part: its title, its description as its annotation, then its items.
void AppendPart(std::string& out, const BookPart& part) {
    out += "<section>\n";
    AppendTitle(out, PartTitle(part));
    const std::vector<TextLine> description = SplitIntoLines(ReadDescription(part));
    if (!description.empty()) {
        out += "<annotation>\n";
        AppendLines(out, description, false);
        out += "</annotation>\n";
    }
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < part.Items.size(); ++i) {
        const ItemForm form = part.FormOf(i);
        const std::size_t before = out.size();
        if (!AppendItem(out, ReadItem(part.Items[i], form.Html, form.Heading), before == start))
            out.resize(before);
    }
    // A section holds at least one paragraph or empty line.
    if (out.size() == start) out += "<empty-line/>\n";
    out += "</section>\n";
}

}  // namespace

std::string WriteFb2(const Book& book) {
    std::string date;
    if (const std::optional<BookDate> parsed = ParseBookDate(book.Date)) {
        date = "<date value=\"" + IsoDate(*parsed) + "\">";
        AppendEscaped(date, XmlSafeText(book.Date));
        date += "</date>\n";
    }
    const std::string cover = DrawCover(book);
    std::string fb2 =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
        "xmlns:l=\"http://www.w3.org/1999/xlink\">\n"
        "<description>\n<title-info>\n<genre>humor_anecdote</genre>\n<author><nickname>";
    AppendEscaped(fb2, BookAuthor(book));
    fb2 += "</nickname></author>\n<book-title>";
    AppendEscaped(fb2, BookTitle(book));
    fb2 += "</book-title>\n";
    const std::vector<TextLine> description = BookDescription(book);
    if (!description.empty()) {
        fb2 += "<annotation>\n";
        AppendLines(fb2, description, false);
        fb2 += "</annotation>\n";
    }
    fb2 += "<keywords>";
    fb2 += kBookSubject;
    fb2 += "</keywords>\n";
    fb2 += date;
    if (!cover.empty()) fb2 += "<coverpage><image l:href=\"#" + std::string(kCoverId) + "\"/></coverpage>\n";
    fb2 += "<lang>ru</lang>\n</title-info>\n<document-info>\n";
    fb2 += kMaker;
    fb2 += "<program-used>Тарвик</program-used>\n";
    // The maker's date is required; an empty one says there is none.
    fb2 += date.empty() ? "<date/>\n" : date;
    fb2 += "<id>" + BookIdentifier(book).substr(std::string_view("urn:uuid:").size()) + "</id>\n";
    fb2 += "<version>1.0</version>\n</document-info>\n</description>\n<body>\n";
    // The book's title heads the body, unless its one part has the same.
    if (book.Parts.size() != 1 || PartTitle(book.Parts[0]) != BookTitle(book))
        AppendTitle(fb2, BookTitle(book));
    for (const BookPart& part : book.Parts) AppendPart(fb2, part);
    // A body holds at least one section.
    if (book.Parts.empty()) fb2 += "<section>\n<empty-line/>\n</section>\n";
    fb2 += "</body>\n";
    if (!cover.empty()) {
        fb2 += "<binary id=\"" + std::string(kCoverId) + "\" content-type=\"image/png\">";
        AppendBase64(fb2, cover);
        fb2 += "</binary>\n";
    }
    fb2 += "</FictionBook>\n";
    return fb2;
}

}  // namespace tarvik
