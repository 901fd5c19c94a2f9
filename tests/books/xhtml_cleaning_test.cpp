/*
 * Checks CleanHtmlToXhtml, which turns arbitrary HTML into an XHTML fragment. Each parameterized
 * case fixes the exact output, and the output is also passed through test::IsWellFormedFragment.
 * The suites cover markup that is kept, entities, presentational tags rewritten as style, repaired
 * block nesting, and hostile markup that must vanish while the words around it stay. Standalone
 * tests cover bytes XML cannot hold, very deep nesting, repeated and very numerous attributes, and
 * a seeded random tag-soup run that checks only general properties of whatever comes out.
 */
#include "books/xhtml_cleaning.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "book_tools.h"

namespace tarvik {
namespace {

// One case pairs the HTML fed in with the exact XHTML expected back.
struct CleaningCase {
    std::string Html;
    std::string Xhtml;
};

// Prints only the input HTML, so gtest names a failing case by the fragment that caused it.
std::ostream& operator<<(std::ostream& out, const CleaningCase& c) { return out << c.Html; }

class CleanHtmlToXhtmlTest : public testing::TestWithParam<CleaningCase> {};

// Both checks matter: the exact match pins the content, and the well-formedness check also guards
// against an expected string that is itself malformed.
TEST_P(CleanHtmlToXhtmlTest, GivesWellFormedXhtml) {
    const std::string xhtml = CleanHtmlToXhtml(GetParam().Html);
    EXPECT_EQ(xhtml, GetParam().Xhtml);
    EXPECT_TRUE(test::IsWellFormedFragment(xhtml));
}

// The markup is kept but normalized. "<br>" and "<BR/>" both come out as "<br/>". Unclosed "<p>",
// "<li>", "<td>", "<th>" and "<b>" get closing tags. A "<tbody>" wrapper is dropped, so rows sit
// directly in the table. Whitespace and newlines inside <pre> are kept exactly.
INSTANTIATE_TEST_SUITE_P(
    KeptMarkup, CleanHtmlToXhtmlTest,
    testing::Values(CleaningCase{"Просто текст", "Просто текст"},
                    CleaningCase{"а<br>б<BR/>в", "а<br/>б<br/>в"},
                    CleaningCase{"<p>один<p>два", "<p>один</p><p>два</p>"},
                    CleaningCase{"<b>ж</b> <i>к</i> <u>п</u> <strong>с</strong> <em>э</em>",
                                 "<b>ж</b> <i>к</i> <u>п</u> <strong>с</strong> <em>э</em>"},
                    CleaningCase{"<b>не закрыт", "<b>не закрыт</b>"},
                    CleaningCase{"<h1>З</h1><h6>м</h6>", "<h1>З</h1><h6>м</h6>"},
                    CleaningCase{"<ul><li>раз<li>два</ul><ol><li>три</ol>",
                                 "<ul><li>раз</li><li>два</li></ul><ol><li>три</li></ol>"},
                    CleaningCase{"<table><tbody><tr><th>а<td>б</table>",
                                 "<table><tr><th>а</th><td>б</td></tr></table>"},
                    CleaningCase{"<pre>  а\n    б</pre>", "<pre>  а\n    б</pre>"}));

// Named and numeric references become characters: "&#1046;" and "&#x416;" both give Ж, and &nbsp;
// gives U+00A0, while &quot; stays a reference. Bare "<", "&" and ">" are escaped. The unknown
// "&foo;" loses its meaning, because its ampersand is escaped to give "&amp;foo;".
INSTANTIATE_TEST_SUITE_P(
    Entities, CleanHtmlToXhtmlTest,
    testing::Values(CleaningCase{"&laquo;Ёлки&raquo;&nbsp;&#1046;&#x416;&quot;", "«Ёлки»\u00A0ЖЖ&quot;"},
                    CleaningCase{"1 < 2 & 3 > 0 &foo; &amp;", "1 &lt; 2 &amp; 3 &gt; 0 &amp;foo; &amp;"}));

// Presentational markup as XHTML that validates.
INSTANTIATE_TEST_SUITE_P(
    Translated, CleanHtmlToXhtmlTest,
    testing::Values(CleaningCase{"<font size=+1 color=red face=Arial>ш</font>",
                                 "<span style=\"color:red;font-size:large\">ш</span>"},
                    CleaningCase{"<font color=FF0000 size=7>ш</font>",
                                 "<span style=\"color:#ff0000;font-size:xx-large\">ш</span>"},
                    CleaningCase{"<font color=\"red;x:url(y)\" size=12 face=Arial>ш</font>", "ш"},
                    CleaningCase{"<center>ц</center>", "<div style=\"text-align:center\">ц</div>"},
                    CleaningCase{"<p align=RIGHT>п</p><p align=evil>п</p>",
                                 "<p style=\"text-align:right\">п</p><p>п</p>"},
                    CleaningCase{"<tt>к</tt><strike>з</strike><th>я", "<code>к</code><s>з</s><div>я</div>"}));

// Blocks inside phrasing elements and paragraphs: emphasis goes into the blocks, a paragraph
// ends before them; list items and cells find their containers.
INSTANTIATE_TEST_SUITE_P(
    Nesting, CleanHtmlToXhtmlTest,
    testing::Values(CleaningCase{"<i>а<div>б</div>в</i>", "<i>а</i><div><i>б</i></div><i>в</i>"},
                    CleaningCase{"<b>а<h2>б</h2></b>", "<b>а</b><h2><b>б</b></h2>"},
                    CleaningCase{"<h2>а<p>б</p></h2>", "<h2>а</h2><p>б</p>"},
                    CleaningCase{"<p>а<ul><li>б</ul>", "<p>а</p><ul><li>б</li></ul>"},
                    CleaningCase{"<li>сирота", "<ul><li>сирота</li></ul>"},
                    CleaningCase{"<ul>x<li>а</li></ul>", "<ul><li>x</li><li>а</li></ul>"},
                    CleaningCase{"<table>подпись<tr><td>а</table>",
                                 "<table><tr><td>подпись</td></tr><tr><td>а</td></tr></table>"},
                    CleaningCase{"<table></table><ul></ul><b></b><p></p>x", "x"}));

// Nothing that runs, loads or leaves the book stays; the words around it do.
INSTANTIATE_TEST_SUITE_P(
    Hostile, CleanHtmlToXhtmlTest,
    testing::Values(
        CleaningCase{"<script>alert(1)</script>текст<script src=http://evil.example/a.js></script>", "текст"},
        CleaningCase{"<style>b{color:red}</style>текст", "текст"},
        CleaningCase{
            "<p onclick=\"x()\" style=\"background:url(http://evil.example/)\" id=a class=b>текст</p>",
            "<p>текст</p>"},
        CleaningCase{"<a href=\"javascript:alert(1)\">одна</a> <a href=\"https://example.org/\">другая</a>",
                     "одна другая"},
        CleaningCase{"<iframe src=\"http://evil.example/\">рамка</iframe>после", "после"},
        // An image's words stay, as a browser shows them without it; where it points does not.
        CleaningCase{
            "<img src=\"http://evil.example/a.png\" alt=\"кот &amp; пёс\"><img src=\"file:///etc/passwd\">"
            " после",
            "кот &amp; пёс после"},
        CleaningCase{"<meta http-equiv=refresh content=\"0;url=http://evil.example/\">после", "после"},
        CleaningCase{
            "<link rel=stylesheet href=\"http://evil.example/a.css\"><base href=http://evil.example/>после",
            "после"},
        CleaningCase{"<object data=x>объект</object><embed src=x><applet code=x>а</applet>после", "после"},
        CleaningCase{"<svg onload=x><text>с</text></svg><math>м</math>после", "после"},
        CleaningCase{"<video src=x>в</video><audio src=x></audio><canvas>х</canvas>после", "после"},
        CleaningCase{"<form action=http://evil.example/><input value=в>поле<select><option>о</select></form>",
                     "поле"},
        CleaningCase{"<!-- комментарий --><title>Т</title><?php echo 1 ?>после", "после"},
        CleaningCase{"<template><b>ш</b></template><noscript>без скриптов</noscript>", "без скриптов"}));

// Control characters other than newline are dropped, as are DEL and the numeric reference &#1;. CR
// LF and a lone CR both become LF.
TEST(CleanHtmlToXhtml, MendsCharactersXmlCannotHold) {
    // Trace: the four bytes 01, 08, 1F and 7F vanish and leave "а б"; "\r\n" and "\r" each give
    // one "\n"; "&#1;" gives nothing. In the next expectation, FF (one byte), C0 80 (two) and ED
    // A0 80 (three) make six bytes, hence six U+FFFD before "x".
    EXPECT_EQ(CleanHtmlToXhtml("а\x01\x08\x1F\x7F б\r\nв\rг&#1;"), "а б\nв\nг");
    // A stray byte, an overlong form, a surrogate: one U+FFFD a byte.
    EXPECT_EQ(CleanHtmlToXhtml("\xFF\xC0\x80\xED\xA0\x80x"), "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDx");
}

// For each of five opener patterns, including list items and paragraphs inside italics that the
// nesting rules must rearrange, the innermost text must survive and the output must stay
// well-formed however deep the openers go.
TEST(CleanHtmlToXhtml, KeepsTheTextOfDeepNesting) {
    for (const std::string tag : {"<b>", "<div>", "<table>", "<ul><li>", "<i><p>"}) {
        std::string html;
        // Twenty thousand repetitions; for "<ul><li>" that is forty thousand open tags before the
        // text.
        for (int i = 0; i < 20000; ++i) html += tag;
        html += "дно";
        const std::string xhtml = CleanHtmlToXhtml(html);
        // The opener pattern is streamed into the message, so a failure names which pattern broke.
        EXPECT_NE(xhtml.find("дно"), std::string::npos) << tag;
        EXPECT_TRUE(test::IsWellFormedFragment(xhtml)) << tag;
    }
}

// Attributes the books read count once each, the first; a tag of a few hundred thousand others
// is read as quickly as one without them.
TEST(CleanHtmlToXhtml, ReadsEachAttributeOnceAndNoOther) {
    // Trace: class and onclick are dropped. "ALIGN = 'right'", with spaces around "=" and single
    // quotes, is the first align, so "right" wins over "center". The quoted ">" inside onclick
    // does not end the tag. For font, size=5 wins over size=1 and gives x-large. For img, only the
    // first alt "в" is printed, and "/>" closes the tag.
    EXPECT_EQ(CleanHtmlToXhtml("<p class=x ALIGN = 'right' align=center onclick=\"a>b\">а</p><font size=5 "
                               "size=1 color=\"red\">б</font><img alt=в alt=г/>"),
              "<p style=\"text-align:right\">а</p><span style=\"color:red;font-size:x-large\">б</span>в");
    std::string html = "<p";
    // The align that counts comes after 300000 unread attributes of the form aN="1". It must still
    // be found, and none of the unread attributes may reach the output.
    for (int i = 0; i < 300000; ++i) html += " a" + std::to_string(i) + "=\"1\"";
    html += " align=center>текст</p>";
    EXPECT_EQ(CleanHtmlToXhtml(html), "<p style=\"text-align:center\">текст</p>");
}

// Tag soup made of markup that old files hold and markup that attacks: whatever the mix, the
// result is well-formed, keeps no attribute but style, and names nothing outside the book.
TEST(CleanHtmlToXhtml, AnyTagSoupBecomesSafeWellFormedXhtml) {
    // The pieces mix valid openers and closers, lone markup characters, quotes, comment delimiters
    // and an attribute whose quote never closes. Random concatenations of them therefore produce
    // unbalanced and broken tags as well as hostile ones.
    const std::vector<std::string> pieces = {"<p>",
                                             "</p>",
                                             "<b>",
                                             "</b>",
                                             "<i>",
                                             "<u>",
                                             "<br>",
                                             "<center>",
                                             "</center>",
                                             "<font size=+1 color=red>",
                                             "</font>",
                                             "<h2>",
                                             "</h2>",
                                             "<ul>",
                                             "<ol>",
                                             "<li>",
                                             "</ul>",
                                             "<table>",
                                             "<tr>",
                                             "<td>",
                                             "<th>",
                                             "</table>",
                                             "<pre>",
                                             "</pre>",
                                             "<div align=center>",
                                             "</div>",
                                             "&nbsp;",
                                             "&laquo;",
                                             "&#1046;",
                                             "&",
                                             "<",
                                             ">",
                                             "|",
                                             "слово ",
                                             " ",
                                             "\n",
                                             "<script>alert(1)</script>",
                                             "<a href=\"javascript:alert(1)\">",
                                             "</a>",
                                             "<img src=\"http://evil.example/a.png\">",
                                             "<iframe src=\"file:///etc/passwd\">",
                                             "</iframe>",
                                             "<p onclick=\"alert(1)\">",
                                             "<link rel=stylesheet href=\"http://evil.example/\">",
                                             "<html>",
                                             "<body>",
                                             "</body>",
                                             "<head>",
                                             "</head>",
                                             "<!--",
                                             "-->",
                                             "<style>",
                                             "</style>",
                                             "\"",
                                             "'",
                                             "<b class=\"x>"};
    // A fixed seed makes every round repeatable, and each failure message prints the generated
    // HTML, so that input alone reproduces it.
    std::mt19937 random(20261213);
    // Matches only plain opening, self-closing and closing tags whose only possible attribute is a
    // style made of lowercase letters, digits and ":;#-". Once these are stripped, any "<" still
    // present means a tag or attribute of another form got through.
    const std::regex tag("<[a-z0-9]+( style=\"[-a-z0-9:;#]+\")?/?>|</[a-z0-9]+>");
    for (int round = 0; round < 400; ++round) {
        std::string html;
        // Between 0 and 39 pieces per round, so the empty input can occur too.
        const std::size_t count = random() % 40;
        for (std::size_t i = 0; i < count; ++i) html += pieces[random() % pieces.size()];
        const std::string xhtml = CleanHtmlToXhtml(html);
        // ASSERT ends the whole test at the first malformed output, before the tag-stripping check
        // below runs on it.
        ASSERT_TRUE(test::IsWellFormedFragment(xhtml)) << html << "\n" << xhtml;
        const std::string rest = std::regex_replace(xhtml, tag, "");
        EXPECT_EQ(rest.find('<'), std::string::npos) << html << "\n" << xhtml;
        // These words occur only in the script, link, image and frame pieces, so finding any of
        // them in the output means a script body or an address survived.
        for (const char* word : {"alert", "evil", "javascript", "passwd"})
            EXPECT_EQ(xhtml.find(word), std::string::npos) << html << "\n" << xhtml;
    }
}

}  // namespace
}  // namespace tarvik
