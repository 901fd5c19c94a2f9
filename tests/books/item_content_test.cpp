/*
 * Checks how ReadItem splits an item into a heading and a body, for plain items whose lines are
 * split at | and for HTML items whose first line ends at <br> or a block, and how ReadDescription
 * drops a heading that repeats the part's title. Results are compared as the XHTML that
 * AppendXhtml writes.
 */
#include "books/item_content.h"

#include <gtest/gtest.h>

#include "books/xhtml_cleaning.h"

namespace tarvik {
namespace {

// Item is the raw item text and Html says how to read it; Heading and Body are the expected XHTML.
struct HeadingCase {
    std::string Item;
    bool Html;
    std::string Heading;  // XHTML
    std::string Body;     // XHTML
};

std::ostream& operator<<(std::ostream& out, const HeadingCase& c) { return out << c.Item; }

std::string Xhtml(const HtmlNodes& nodes) {
    std::string xhtml;
    AppendXhtml(xhtml, nodes);
    return xhtml;
}

class ReadItemTest : public testing::TestWithParam<HeadingCase> {};

TEST_P(ReadItemTest, TakesTheFirstLineForHeading) {
    // The last argument asks for a heading; when it is false, the first line stays in the body.
    const ItemContent content = ReadItem(GetParam().Item, GetParam().Html, true);
    EXPECT_EQ(Xhtml(content.Heading), GetParam().Heading);
    EXPECT_EQ(Xhtml(content.Body), GetParam().Body);
}

// In plain items | ends a line and || leaves an empty line, and <, > and & are escaped, so markup
// in the text shows up as text.
INSTANTIATE_TEST_SUITE_P(
    Plain, ReadItemTest,
    testing::Values(HeadingCase{"Заголовок|Текст||ещё", false, "Заголовок", "<p>Текст<br/><br/>ещё</p>"},
                    HeadingCase{"a < b|c & <i>d</i>", false, "a &lt; b",
                                "<p>c &amp; &lt;i&gt;d&lt;/i&gt;</p>"},
                    // Character references read as the reader shows them.
                    HeadingCase{"Рога &amp; Копыта|«Рога &amp;amp; Копыта» &laquo;&#1046;&raquo; && &", false,
                                "Рога &amp; Копыта", "<p>«Рога &amp;amp; Копыта» «Ж» &amp;&amp; &amp;</p>"},
                    // A heading needs text, and text after it.
                    HeadingCase{"Одна строка", false, "", "<p>Одна строка</p>"},
                    HeadingCase{"Заголовок|", false, "", "<p>Заголовок<br/></p>"},
                    HeadingCase{" |Текст", false, "", "<p> <br/>Текст</p>"}));

// In HTML items | is ordinary text; the first line ends at <br> or where a block begins, empty
// leading lines are skipped, and script content never becomes a heading, while a single paragraph
// or a list gives no heading.
INSTANTIATE_TEST_SUITE_P(
    Html, ReadItemTest,
    testing::Values(HeadingCase{"<b>Заголовок</b><br>Текст <i>с</i> | чертой", true, "<b>Заголовок</b>",
                                "Текст <i>с</i> | чертой"},
                    HeadingCase{"Заголовок|Текст", true, "Заголовок", "Текст"},
                    HeadingCase{"<h3>Заголовок</h3><p>Текст</p>", true, "Заголовок", "<p>Текст</p>"},
                    HeadingCase{"Заголовок<p>Текст</p>", true, "Заголовок", "<p>Текст</p>"},
                    // The elements open at the break go on after it.
                    HeadingCase{"<p><b>Начало<br>конец</b> текста</p>", true, "<b>Начало</b>",
                                "<p><b>конец</b> текста</p>"},
                    HeadingCase{"<div><p>Заголовок</p><p>Текст</p></div>", true, "Заголовок",
                                "<div><p>Текст</p></div>"},
                    HeadingCase{"<br> | <p></p>Заголовок<br>Текст", true, "Заголовок", "Текст"},
                    HeadingCase{"<p>Один абзац</p>", true, "", "<p>Один абзац</p>"},
                    HeadingCase{"<ul><li>а<li>б</ul>Текст", true, "", "<ul><li>а</li><li>б</li></ul>Текст"},
                    HeadingCase{"<script>x|y</script>Заголовок<br>Текст", true, "Заголовок", "Текст"}));

TEST(ReadItem, WithoutHeadingsKeepsTheFirstLineInTheText) {
    EXPECT_EQ(Xhtml(ReadItem("<b>З</b><br>Т", true, false).Body), "<b>З</b><br/>Т");
    EXPECT_EQ(Xhtml(ReadItem("З|Т", false, false).Body), "<p>З<br/>Т</p>");
    // An empty plain item gives an empty body, not an empty paragraph.
    EXPECT_TRUE(ReadItem("", false, true).Body.empty());
}

TEST(ReadDescription, LeavesOutAHeadingThatRepeatsThePartsTitle) {
    // The title's extra spaces and the heading's attributes do not prevent the match, since only
    // the text is compared.
    BookPart part{"kot", " Кот  учёный ", "<h3 align=center>Кот учёный</h3><p>О коте.</p>", false, false, {}};
    EXPECT_EQ(Xhtml(ReadDescription(part)), "<p>О коте.</p>");
    part.DescriptionHtml = "<h3>Кот и пёс</h3><p>О коте.</p>";
    EXPECT_EQ(Xhtml(ReadDescription(part)), "<h3>Кот и пёс</h3><p>О коте.</p>");
    // A paragraph with the title's text stays, because only a heading is dropped.
    part.DescriptionHtml = "<p>Кот учёный</p>";
    EXPECT_EQ(Xhtml(ReadDescription(part)), "<p>Кот учёный</p>");
}

}  // namespace
}  // namespace tarvik
