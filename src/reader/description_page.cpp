/*
 * Builds a base's description page as an HTML fragment from its header. ParseCount turns the
 * header's "count" into a clamped 32-bit number, and GroupDigits formats it with a separator.
 * BuildDescriptionPage joins the decoded name, description, count with its noun and date into a
 * heading, a paragraph and a list. It adds a warning when the header carries the obscene option.
 */
#include "reader/description_page.h"

#include <algorithm>
#include <limits>

#include "base/header.h"
#include "text/cp1251.h"

namespace tarvik {
namespace {

constexpr std::u16string_view kLineBreak = u"\r\n";
constexpr std::u16string_view kWarning =
    u"<p><b>Внимание!</b> Текст может содержать ненормативную лексику! "
    u"Используйте меню &laquo;Антимат&raquo; для ее исключения.</p>";

}  // namespace

std::int32_t ParseCount(std::string_view text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    std::int64_t magnitude = 0;
    // kLimit is 2^31, the magnitude of the lowest int32. Clamping at every digit keeps magnitude
    // from overflowing however many digits follow.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), kLimit);
    }
    // A negative value may reach -2^31, while a positive one stops at 2^31-1. For example,
    // "99999999999" gives 2147483647 and "-99999999999" gives -2147483648.
    const std::int64_t value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
    return static_cast<std::int32_t>(value);
}

std::u16string GroupDigits(std::int32_t n, char16_t separator) {
    // The magnitude is taken in 64 bits so that -2147483648 negates without overflow.
    const std::string digits = std::to_string(n < 0 ? -std::int64_t{n} : std::int64_t{n});
    std::u16string grouped = n < 0 ? u"-" : u"";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit whose count of digits left, itself included, is a
        // multiple of three. For 1234567 with a space: at i=1 six digits are left, and at i=4
        // three are, giving "1 234 567".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
        grouped += static_cast<char16_t>(digits[i]);
    }
    return grouped;
}

std::u16string BuildDescriptionPage(std::string_view headerText, char16_t digitGroupSeparator) {
    // The parsed count serves both the figure and the choice of the noun's form.
    const std::int32_t count = ParseCount(HeaderValue(headerText, "count"));
    std::u16string page;
    page += u"<h3 align=center>";
    page += DecodeBaseText(HeaderValue(headerText, "name"));
    page += u"</h3>";
    page += kLineBreak;
    page += u"<p>";
    page += DecodeBaseText(HeaderValue(headerText, "descr"));
    page += u"</p>";
    page += kLineBreak;
    page += u"<ul>";
    page += kLineBreak;
    page += u"<li>В базе ";
    page += GroupDigits(count, digitGroupSeparator);
    page += u" ";
    page += DecodeBaseText(ItemNoun(headerText, count));
    page += u".</li>";
    page += kLineBreak;
    page += u"<li>База обновлена ";
    page += DecodeBaseText(HeaderValue(headerText, "date"));
    page += u"</li>";
    page += kLineBreak;
    page += u"</ul>";
    page += kLineBreak;
    // The warning follows the list only for bases whose options include obscene.
    if (HasOption(headerText, "obscene")) {
        page += kWarning;
        page += kLineBreak;
    }
    return page;
}

}  // namespace tarvik
