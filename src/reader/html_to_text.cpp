#include "reader/html_to_text.h"

#include <array>
#include <new>

#include "reader/platform.h"

namespace tarvik {
namespace {

constexpr std::array<std::u16string_view, 15> kLineBreakTags = {
    u"br", u"p",   u"/h1", u"/h2",  u"/h3", u"/h4",     u"/h5",    u"/h6",
    u"li", u"/tr", u"hr",  u"/div", u"/ul", u"/center", u"/table",
};

struct Entity {
    std::u16string_view Name;  // with its ';'
    char16_t Character;
};

constexpr std::array<Entity, 8> kEntities = {{
    {u"quot;", u'"'},
    {u"amp;", u'&'},
    {u"lt;", u'<'},
    {u"gt;", u'>'},
    {u"nbsp;", u' '},
    {u"copy;", u'\u00A9'},
    {u"laquo;", u'\u00AB'},
    {u"raquo;", u'\u00BB'},
}};

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

std::u16string AsciiLower(std::u16string_view text) {
    std::u16string lower(text);
    for (char16_t& c : lower) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
    }
    return lower;
}

// A tag's name: the text up to and including the first character after the first that is
// neither '/' nor a letter, or all of it. So "br/" and "p class=x" are no bare names, while
// "/h1 " gives "/h1", since its digit ends the name.
std::u16string_view TagName(std::u16string_view lowered) {
    if (lowered.empty()) return lowered;
    std::size_t last = 0;
    while (last + 1 < lowered.size() &&
           (lowered[last] == u'/' || (lowered[last] >= u'a' && lowered[last] <= u'z'))) {
        ++last;
    }
    return lowered.substr(0, last + 1);
}

}  // namespace

std::u16string HtmlToPlainText(std::u16string_view html) {
    std::u16string text;
    const std::size_t end = html.size();
    // The scan stops before the last character; an entity or a tag scan may end on it.
    for (std::size_t pos = 0; pos + 1 < end; ++pos) {
        const char16_t c = html[pos];
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u' ') {
            if (!text.empty() && text.back() != u' ') text += u' ';
        } else if (c == u'&') {
            const std::size_t start = ++pos;
            while (pos + 1 < end && IsAsciiLetter(html[pos])) ++pos;
            const std::u16string_view reference = html.substr(start, pos - start + 1);
            const std::u16string lowered = AsciiLower(reference);
            bool decoded = false;
            for (const Entity& entity : kEntities) {
                if (lowered == entity.Name) {
                    text += entity.Character;
                    decoded = true;
                    break;
                }
            }
            if (!decoded) {
                text += u'&';
                text += reference;
            }
        } else if (c == u'<') {
            const std::size_t start = pos;
            while (pos + 1 < end && html[pos] != u'>') ++pos;
            const std::u16string lowered = AsciiLower(html.substr(start + 1, pos - start - 1));
            const std::u16string_view name = TagName(lowered);
            for (const std::u16string_view tag : kLineBreakTags) {
                if (name == tag) {
                    text += u"\r\n";
                    break;
                }
            }
        } else {
            text += c;
        }
    }
    return text;
}

void CopyPage(std::u16string_view lastPageHtml, Clipboard& clipboard) {
    // Memory short for the text fails the copy as silently as a clipboard that refuses it.
    try {
        clipboard.PutText(HtmlToPlainText(lastPageHtml));
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace tarvik
