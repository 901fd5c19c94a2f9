/*
 * Flattens a cleaned node tree into lines of styled runs. LineBuilder walks the tree depth-first,
 * keeping counters for bold, emphasis, heading and pre nesting. It gathers runs into the current
 * line and closes that line at each block edge or break, and Finish then trims the list. Walk must
 * come before Finish, and SplitIntoLines uses one builder per tree.
 */
#include "books/text_lines.h"

#include <utility>

namespace tarvik {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

class LineBuilder {
public:
    // Runs of empty lines shrink to one and empty lines at either end go, so a paragraph break
    // made by two br survives but leading or trailing breaks do not.
    std::vector<TextLine> Finish() {
        EndLine(false);
        std::vector<TextLine> lines;
        for (TextLine& line : lines_) {
            const bool empty = line.Runs.empty();
            if (empty && (lines.empty() || lines.back().Runs.empty())) continue;
            lines.push_back(std::move(line));
        }
        if (!lines.empty() && lines.back().Runs.empty()) lines.pop_back();
        return lines;
    }

    void Walk(const HtmlNodes& nodes) {
        for (const HtmlNode& node : nodes) {
            if (node.Name.empty()) {
                AddText(node.Text);
            } else if (node.Name == "br") {
                // A br is a hard end: "a<br><br>b" gives a, an empty line, b. Separate blocks
                // <p>a</p><p>b</p> give a and b with no empty line between.
                EndLine(true);
            } else if (node.Name == "b" || node.Name == "strong") {
                ++strong_;
                Walk(node.Children);
                --strong_;
            } else if (node.Name == "i" || node.Name == "em" || node.Name == "u") {
                ++emphasis_;
                Walk(node.Children);
                --emphasis_;
            } else if (IsPhrasing(node)) {
                Walk(node.Children);
            } else {
                WalkBlock(node);
            }
        }
    }

private:
    void WalkBlock(const HtmlNode& node) {
        EndLine(false);
        const bool heading = node.Name.size() == 2 && node.Name[0] == 'h' && node.Name != "hr";
        const bool pre = node.Name == "pre";
        if (heading) ++subtitle_;
        if (pre) ++pre_;
        // Each child of the list is taken as an item: its children are walked after a plain
        // marker, "1. ", "2. " for ol and a bullet for ul.
        if (node.Name == "ul" || node.Name == "ol") {
            int number = 0;
            for (const HtmlNode& item : node.Children) {
                EndLine(false);
                AddMarker(node.Name == "ol" ? std::to_string(++number) + ". " : "\u2022 ");
                Walk(item.Children);
                EndLine(false);
            }
        } else {
            Walk(node.Children);
        }
        if (heading) --subtitle_;
        if (pre) --pre_;
        EndLine(false);
    }

    void AddMarker(const std::string& marker) { Append(marker, false, false); }

    void AddText(const std::string& text) {
        const bool strong = strong_ > 0;
        const bool emphasis = emphasis_ > 0;
        std::string piece;
        for (const char c : text) {
            // Inside pre each newline ends a line and other white space stays as it is; elsewhere
            // a run of white space becomes one pending space.
            if (pre_ > 0 && c == '\n') {
                Append(piece, strong, emphasis);
                piece.clear();
                EndLine(true);
            } else if (pre_ == 0 && IsSpace(c)) {
                // The space takes the emphasis of the text it stands in.
                if (!pendingSpace_) pendingSpaceStyle_ = {strong, emphasis};
                pendingSpace_ = true;
            } else {
                // The pending space is written just before the next character, and only when the
                // line already has runs. It may come from an earlier text node: "a " then <b>b</b>
                // gives plain "a " and bold "b".
                if (pendingSpace_) {
                    Append(piece, strong, emphasis);
                    piece.clear();
                    if (!current_.Runs.empty())
                        Append(" ", pendingSpaceStyle_.first, pendingSpaceStyle_.second);
                    pendingSpace_ = false;
                }
                piece += c;
            }
        }
        Append(piece, strong, emphasis);
    }

    void Append(const std::string& text, bool strong, bool emphasis) {
        if (text.empty()) return;
        // Adjacent text with the same style joins one run, and a line becomes a subtitle once any
        // text is added inside a heading.
        if (current_.Runs.empty() || current_.Runs.back().Strong != strong ||
            current_.Runs.back().Emphasis != emphasis) {
            current_.Runs.push_back(TextRun{{}, strong, emphasis});
        }
        current_.Runs.back().Text += text;
        current_.Subtitle = current_.Subtitle || subtitle_ > 0;
    }

    // hard: a break, which leaves an empty line when nothing stands before it.
    void EndLine(bool hard) {
        // Dropping the pending space here means no line ends with a space.
        pendingSpace_ = false;
        if (!current_.Runs.empty() || hard) lines_.push_back(std::move(current_));
        current_ = TextLine{};
    }

    std::vector<TextLine> lines_;
    TextLine current_;
    bool pendingSpace_ = false;
    std::pair<bool, bool> pendingSpaceStyle_;  // strong, emphasis
    int strong_ = 0;
    int emphasis_ = 0;
    int subtitle_ = 0;
    int pre_ = 0;
};

}  // namespace

std::vector<TextLine> SplitIntoLines(const HtmlNodes& nodes) {
    LineBuilder builder;
    builder.Walk(nodes);
    return builder.Finish();
}

std::string LineText(const TextLine& line) {
    std::string text;
    for (const TextRun& run : line.Runs) text += run.Text;
    return text;
}

std::string LinesText(const std::vector<TextLine>& lines, char separator) {
    std::string text;
    for (const TextLine& line : lines) {
        // The separator goes only once some text has been written, so empty lines at the start add
        // nothing.
        if (!text.empty()) text += separator;
        text += LineText(line);
    }
    return text;
}

}  // namespace tarvik
