/*
 * Checks HtmlToPlainText against pairs of markup and the exact text it must give, in groups for
 * whole pages, entity references, tags, white space and the final character, and then checks
 * CopyPage on a capturing clipboard. Each parameterized case converts both sides to UTF-8 before
 * comparing, and operator<< names a case by its input markup. The CopyPage test makes its calls in
 * order on one clipboard, so the put counter adds up across them.
 */
#include "reader/html_to_text.h"

#include <gtest/gtest.h>

#include "support/allocation_limit.h"
#include "support/doubles.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

// One row: the markup given to the converter and the text it must return, CR LF breaks included.
struct TextCase {
    std::u16string Html;
    std::u16string Text;
};

// Lets gtest print a failing case as its markup in UTF-8 instead of as raw code units.
std::ostream& operator<<(std::ostream& out, const TextCase& c) { return out << Utf16ToUtf8(c.Html); }

class HtmlToPlainTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(HtmlToPlainTextTest, GivesTheTextOfThePage) {
    // Comparing the UTF-8 forms makes a mismatch show as readable text.
    EXPECT_EQ(Utf16ToUtf8(HtmlToPlainText(GetParam().Html)), Utf16ToUtf8(GetParam().Text));
}

// In the description case, "</h3>" gives CR LF, the following CR LF becomes one space, "<p>" gives
// another CR LF, and "<ul>", "</p>" and "</li>" give nothing, so the spaces stand before each
// break; the final "\r\n\r\n" becomes the trailing space.
INSTANTIATE_TEST_SUITE_P(
    Pages, HtmlToPlainTextTest,
    testing::Values(
        TextCase{u"<html><body>He said &quot;hi&quot;<br>Bye</html></body>", u"He said \"hi\"\r\nBye"},
        TextCase{u"<html><body><h3 align=center>Title</h3>Line one<br>Line two</html></body>",
                 u"Title\r\nLine one\r\nLine two"},
        TextCase{u"<html><body bgcolor=\"black\" text=#00FF00>He said &quot;hi&quot;<br>Bye</html></body>",
                 u"He said \"hi\"\r\nBye"},
        // The description page: the space after each tag's CR LF stays.
        TextCase{u"<html><body>\r\n<h3 align=center>Name</h3>\r\n<p>Descr</p>\r\n<ul>\r\n<li>One</li>\r\n"
                 u"<li>Two</li>\r\n</ul>\r\n\r\n</html></body>",
                 u"Name\r\n \r\nDescr \r\nOne \r\nTwo \r\n "},
        TextCase{u"<html><body>Конец</html></body>", u"Конец"}));

// Named references decode in any letter case ("&AMP;", "&Quot;"), while numeric ones, unknown
// names and a bare '&' pass through. The '.' that ends several inputs is there only to be the
// dropped last character.
INSTANTIATE_TEST_SUITE_P(
    Entities, HtmlToPlainTextTest,
    testing::Values(TextCase{u"<b>a &AMP; b &#39; c &foo; d & e</b>", u"a & b &#39; c &foo; d & e"},
                    TextCase{u"<b>&lt;&gt;&copy;&laquo;&raquo;&Quot;</b>", u"<>\u00A9\u00AB\u00BB\""},
                    // Entity spaces are not collapsed.
                    TextCase{u"&nbsp;&nbsp;a.", u"  a"},
                    // A reference that runs into the last character takes it.
                    TextCase{u"x &amp", u"x &amp"}, TextCase{u"x &", u"x "}));

// Only certain spellings break a line: "<BR>", "<P>" and "</h1 >" do, while "<br/>", "<br >", "<br
// />", "<p class=x>" and "</p>" are removed with no break; "<>" is removed and a lone '>' is kept.
// In "a<brx" the cut tag is read as "<br" and breaks, while "a<br" is read as "<b" and gives
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Tags, HtmlToPlainTextTest,
    testing::Values(TextCase{u"x<br/>y<BR>z<br >w<P>v</p>u.", u"xy\r\nzw\r\nvu"},
                    TextCase{u"x<br />y<p class=x>z</h1 >w.", u"xyz\r\nw"},
                    TextCase{u"a<li>b<hr>c</tr>d</div>e</ul>f</center>g</table>h</h6>i<h3>j</li>k.",
                             u"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\nijk"},
                    TextCase{u"a<>b >c.", u"ab >c"},
                    // A tag cut off by the end of the text ends before its last character.
                    TextCase{u"a<br", u"a"}, TextCase{u"a<brx", u"a\r\n"}));

// Runs of space, tab, CR and LF become one space and leading ones are dropped; in "  lead   and
// trail  " the first trailing space is kept and the second, being last, is not.
INSTANTIATE_TEST_SUITE_P(WhiteSpace, HtmlToPlainTextTest,
                         testing::Values(TextCase{u"  lead   and   trail  ", u"lead and trail "},
                                         TextCase{u"a\t\r\n b.", u"a b"},
                                         TextCase{u"a<br> \r\nb.", u"a\r\n b"}));

// The last character is never appended as text.
INSTANTIATE_TEST_SUITE_P(LastCharacter, HtmlToPlainTextTest,
                         testing::Values(TextCase{u"", u""}, TextCase{u"a", u""}, TextCase{u"abc", u"ab"},
                                         TextCase{u"a ", u"a"}));

TEST(CopyPage, PutsThePlainTextOfTheLastPageOnTheClipboard) {
    test::CapturingClipboard clipboard;
    CopyPage(u"<html><body>a<br>b</html></body>", clipboard);
    EXPECT_EQ(Utf16ToUtf8(clipboard.Text), "a\r\nb");
    CopyPage(u"", clipboard);
    EXPECT_EQ(clipboard.Text, u"");
    // Two puts: the empty page still puts an empty text rather than skipping the clipboard.
    EXPECT_EQ(clipboard.Puts, 2);

    // Memory short for the text fails the copy silently, as a refusing clipboard does.
    const std::u16string page = u"<html><body>" + std::u16string(64 * 1024, u'a') + u"</html></body>";
    {
        // While limit lives, allocation is capped at page.size(), short of what the conversion's
        // result needs; leaving the block lifts the cap before the count is checked.
        test::AllocationLimit limit(page.size());
        CopyPage(page, clipboard);
    }
    // The count is unchanged, so the failed copy made no put at all.
    EXPECT_EQ(clipboard.Puts, 2);
}

}  // namespace
}  // namespace tarvik
