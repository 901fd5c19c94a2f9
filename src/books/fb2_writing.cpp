#include "books/fb2_writing.h"

#include <string_view>
#include <vector>

#include "books/book_metadata.h"
#include "books/item_content.h"
#include "books/text_lines.h"
#include "books/xml_text.h"

namespace tarvik {
namespace {

constexpr std::string_view kMaker = "<author><nickname>Тарвик</nickname></author>\n";

void AppendRuns(std::string& out, const TextLine& line) {
    for (const TextRun& run : line.Runs) {
        if (run.Strong) out += "<strong>";
        if (run.Emphasis) out += "<emphasis>";
        AppendEscaped(out, run.Text);
        if (run.Emphasis) out += "</emphasis>";
        if (run.Strong) out += "</strong>";
    }
}

// Appends lines as a section's content; false when there were none.
bool AppendLines(std::string& out, const std::vector<TextLine>& lines) {
    for (const TextLine& line : lines) {
        if (line.Runs.empty()) {
            out += "<empty-line/>\n";
            continue;
        }
        const char* element = line.Subtitle ? "subtitle" : "p";
        out += '<';
        out += element;
        out += '>';
        AppendRuns(out, line);
        out += "</";
        out += element;
        out += ">\n";
    }
    return !lines.empty();
}

// A title of plain text.
void AppendTitle(std::string& out, std::string_view text) {
    out += "<title><p>";
    AppendEscaped(out, text);
    out += "</p></title>\n";
}

void AppendItem(std::string& out, ItemForm form, std::string_view item) {
    const ItemContent content = ReadItem(item, form.Html, form.Heading);
    out += "<section>\n";
    if (!content.Heading.empty()) {
        // The heading is one line of phrasing content.
        out += "<title><p>";
        for (const TextLine& line : SplitIntoLines(content.Heading)) AppendRuns(out, line);
        out += "</p></title>\n";
    }
    // A section holds at least one paragraph or empty line.
    if (!AppendLines(out, SplitIntoLines(content.Body))) out += "<empty-line/>\n";
    out += "</section>\n";
}

void AppendPart(std::string& out, const BookPart& part) {
    out += "<section>\n";
    AppendTitle(out, PartTitle(part));
    std::string description;
    if (AppendLines(description, SplitIntoLines(ReadDescription(part)))) {
        out += "<section>\n" + description + "</section>\n";
    } else if (part.Items.empty()) {
        out += "<empty-line/>\n";
    }
    for (std::size_t i = 0; i < part.Items.size(); ++i) AppendItem(out, part.FormOf(i), part.Items[i]);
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
    std::string fb2 =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
        "xmlns:l=\"http://www.w3.org/1999/xlink\">\n"
        "<description>\n<title-info>\n<genre>humor_anecdote</genre>\n";
    fb2 += kMaker;
    fb2 += "<book-title>";
    AppendEscaped(fb2, BookTitle(book));
    fb2 += "</book-title>\n";
    fb2 += date;
    fb2 += "<lang>ru</lang>\n</title-info>\n<document-info>\n";
    fb2 += kMaker;
    fb2 += "<program-used>Тарвик</program-used>\n";
    // The maker's date is required; an empty one says there is none.
    fb2 += date.empty() ? "<date/>\n" : date;
    fb2 += "<id>" + BookIdentifier(book).substr(std::string_view("urn:uuid:").size()) + "</id>\n";
    fb2 += "<version>1.0</version>\n</document-info>\n</description>\n<body>\n";
    AppendTitle(fb2, BookTitle(book));
    for (const BookPart& part : book.Parts) AppendPart(fb2, part);
    // A body holds at least one section.
    if (book.Parts.empty()) fb2 += "<section>\n<empty-line/>\n</section>\n";
    fb2 += "</body>\n</FictionBook>\n";
    return fb2;
}

}  // namespace tarvik
