/*
 * Turns an HTML fragment into XHTML text: ParseHtmlFragment builds a tree, then AppendXhtml walks
 * it depth first, writing text nodes escaped and each element as its tags around its children.
 */
#include "books/xhtml_cleaning.h"

#include "books/xml_text.h"

namespace tarvik {

void AppendXhtml(std::string& out, const HtmlNodes& nodes) {
    for (const HtmlNode& node : nodes) {
        if (node.Name.empty()) {
            AppendEscaped(out, node.Text);
            continue;
        }
        out += '<';
        out += node.Name;
        if (!node.Style.empty()) {
            out += " style=\"";
            AppendEscaped(out, node.Style);
            out += '"';
        }
        // A void element closes itself, and no children it holds are written.
        if (IsVoid(node)) {
            out += "/>";
            continue;
        }
        out += '>';
        AppendXhtml(out, node.Children);
        out += "</";
        out += node.Name;
        out += '>';
    }
}

std::string CleanHtmlToXhtml(std::string_view fragment) {
    std::string xhtml;
    AppendXhtml(xhtml, ParseHtmlFragment(fragment));
    return xhtml;
}

}  // namespace tarvik
