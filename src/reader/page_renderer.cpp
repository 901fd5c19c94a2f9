#include "reader/page_renderer.h"

#include "base/header.h"
#include "reader/obscene_filter.h"
#include "text/cp1251.h"

namespace tarvik {
namespace {

constexpr std::u16string_view kDayOpening = u"<html><body>";
constexpr std::u16string_view kNightOpening = u"<html><body bgcolor=\"black\" text=#00FF00>";
// html is closed before body: the pages have always ended so.
constexpr std::u16string_view kClosing = u"</html></body>";
constexpr std::u16string_view kLineBreak = u"\r\n";

std::u16string_view Opening(const ProgramState& program) {
    return program.Settings.NightMode ? kNightOpening : kDayOpening;
}

// No escape writes one of the characters escaped after it, so one pass gives what replacing
// each character over the whole text in turn gives.
std::u16string EscapeItemText(std::u16string_view text) {
    std::u16string escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (const char16_t c : text) {
        switch (c) {
            case u'<':
                escaped += u"&lt;";
                break;
            case u'>':
                escaped += u"&gt;";
                break;
            case u'"':
                escaped += u"&quot;";
                break;
            case u'|':
                escaped += u"<br>";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace

// The mark after an HTML item must not land inside a tag, where it would be an attribute; markup
// that hides text (a comment, a style) can still hide it, as it can hide the item's own text.
std::string_view CutItem(std::string_view item, bool html) {
    std::string_view kept = item.substr(0, kMaxPageItemBytes);
    if (html) {
        const std::size_t open = kept.rfind('<');
        if (open != std::string_view::npos && kept.find('>', open) == std::string_view::npos) {
            kept = kept.substr(0, open);
        }
    }
    return kept;
}

std::u16string TextPage(const ProgramState& program, std::u16string_view text) {
    std::u16string masked(text);
    if (program.Settings.AntiMat == AntiMatMode::Stars) MaskObsceneText(masked);
    std::u16string body = EscapeItemText(masked);
    if (program.OptionHeader) {
        // Every '<' of the item is escaped by now, so the first <br> is its first line break.
        const std::size_t lineBreak = body.find(u"<br>");
        if (lineBreak != std::u16string::npos) {
            body.replace(lineBreak, 4, u"</h3>");
            body.insert(0, u"<h3 align=center>");
        }
    }
    // Re-rendering an empty page wraps the last document, frame and all, in one more frame.
    if (body.empty()) body = program.LastPageHtml;

    std::u16string page(Opening(program));
    page += body;
    page += kClosing;
    return page;
}

std::u16string HtmlPage(const ProgramState& program, std::u16string_view html) {
    std::u16string body(html);
    if (program.Settings.AntiMat == AntiMatMode::Stars) MaskObsceneText(body);
    if (body.empty()) body = program.LastPageHtml;

    std::u16string page(Opening(program));
    page += kLineBreak;
    page += body;
    page += kLineBreak;
    page += kClosing;
    return page;
}

std::u16string ItemPage(const ProgramState& program, std::string_view item) {
    const bool cut = item.size() > kMaxPageItemBytes;
    std::u16string text = DecodeBaseText(cut ? CutItem(item, program.OptionHtml) : item);
    if (cut) text += kCutMark;
    return program.OptionHtml ? HtmlPage(program, text) : TextPage(program, text);
}

void SetDisplayFlags(ProgramState& program, std::string_view headerText) {
    program.OptionHtml = HasOption(headerText, "html");
    program.OptionHeader = HasOption(headerText, "header");
}

}  // namespace tarvik
