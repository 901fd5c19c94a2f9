/*
 * Checks how the page renderer turns items into the HTML document the reader shows: TextPage
 * escapes plain items, HtmlPage frames fragments as they are, and ItemPage decodes raw item bytes,
 * cuts long ones and picks between the two by OptionHtml. The description page and its number
 * helpers, ParseCount and GroupDigits, are checked too. Each render reads night mode, the anti-mat
 * mode and the header and HTML options from the ProgramState at the call, so the tests set those
 * first. The empty-text tests assign each result back to LastPageHtml themselves, so the order of
 * their calls decides the output.
 */
#include "reader/page_renderer.h"

#include <gtest/gtest.h>

#include "reader/description_page.h"
#include "support/fixtures.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

// The opening a night-mode page gets in place of "<html><body>"; the closing is "</html></body>"
// in both modes.
const std::u16string kNight = u"<html><body bgcolor=\"black\" text=#00FF00>";

// The base texts of the tests, written as UTF-8 and stored in code page 1251.
using test::Cp1251;

// Night and Stars set NightMode and AntiMat, and Header sets OptionHeader, for one TextPage call;
// Page is the exact document expected.
struct TextPageCase {
    bool Night;
    bool Stars;
    bool Header;
    std::u16string Text;
    std::u16string Page;
};

std::ostream& operator<<(std::ostream& out, const TextPageCase& c) { return out << Utf16ToUtf8(c.Text); }

class TextPageTest : public testing::TestWithParam<TextPageCase> {};

TEST_P(TextPageTest, BuildsTheDocument) {
    const TextPageCase& c = GetParam();
    ProgramState program;
    program.Settings.NightMode = c.Night;
    // Every case that does not ask for Stars uses Off, so the filter runs only where a case asks
    // for it.
    program.Settings.AntiMat = c.Stars ? AntiMatMode::Stars : AntiMatMode::Off;
    program.OptionHeader = c.Header;
    EXPECT_EQ(Utf16ToUtf8(TextPage(program, c.Text)), Utf16ToUtf8(c.Page));
}

// A '|' becomes "<br>"; '"', '<' and '>' are escaped, '&' and the apostrophe are not. With Header,
// the text before the first '|' becomes the h3 heading and that break is dropped: "He said
// \"hi\"|Bye" gives "<h3 align=center>He said &quot;hi&quot;</h3>Bye". With no '|' no heading is
// made, even with the option on.
INSTANTIATE_TEST_SUITE_P(
    Items, TextPageTest,
    testing::Values(
        TextPageCase{false, false, false, u"He said \"hi\"|Bye",
                     u"<html><body>He said &quot;hi&quot;<br>Bye</html></body>"},
        TextPageCase{false, false, true, u"He said \"hi\"|Bye",
                     u"<html><body><h3 align=center>He said &quot;hi&quot;</h3>Bye</html></body>"},
        TextPageCase{true, false, false, u"He said \"hi\"|Bye",
                     kNight + u"He said &quot;hi&quot;<br>Bye</html></body>"},
        // The ampersand and the apostrophe pass: an entity in an item reaches the view.
        TextPageCase{false, false, false, u"1<2 & 3>2 it's &laquo;",
                     u"<html><body>1&lt;2 & 3&gt;2 it's &laquo;</html></body>"},
        // Only the first line break makes the heading; an escaped <br> in the text is no break.
        TextPageCase{false, false, true, u"<br>a|b|c",
                     u"<html><body><h3 align=center>&lt;br&gt;a</h3>b<br>c</html></body>"},
        TextPageCase{false, false, true, u"|rest", u"<html><body><h3 align=center></h3>rest</html></body>"},
        TextPageCase{false, false, true, u"no break", u"<html><body>no break</html></body>"},
        // The filter runs before escaping, so a '|' is a separator for it, and not in off mode.
        TextPageCase{false, true, false, u"A|бля \"сука\"",
                     u"<html><body>A<br>бл* &quot;с*ка&quot;</html></body>"},
        TextPageCase{false, false, false, u"A|бля", u"<html><body>A<br>бля</html></body>"}));

TEST(TextPage, ExcludeModeAndUnknownModesShowTextsAsTheyAre) {
    // 7 names no mode, so this checks that an unknown stored value shows the text unfiltered.
    for (const auto mode : {AntiMatMode::Exclude, static_cast<AntiMatMode>(7)}) {
        ProgramState program;
        program.Settings.AntiMat = mode;
        EXPECT_EQ(Utf16ToUtf8(TextPage(program, u"сука")), "<html><body>сука</html></body>");
    }
}

// The reader keeps each page it shows as LastPageHtml; an empty text frames that once more.
TEST(TextPage, AnEmptyTextWrapsTheLastPageInOneMoreFrame) {
    ProgramState program;
    // The first page is "<html><body>a<br>b</html></body>"; each empty call after it wraps
    // whatever LastPageHtml holds in the frame of the mode set at that moment.
    program.LastPageHtml = TextPage(program, u"a|b");
    program.Settings.NightMode = true;
    program.LastPageHtml = TextPage(program, u"");
    program.Settings.NightMode = false;
    program.LastPageHtml = TextPage(program, u"");
    // Two switches of night mode: three frames, the current mode's outside.
    const std::u16string expected =
        u"<html><body>" + kNight + u"<html><body>a<br>b</html></body></html></body></html></body>";
    EXPECT_EQ(Utf16ToUtf8(program.LastPageHtml), Utf16ToUtf8(expected));

    // An empty item does the same, whatever the options.
    program.OptionHeader = true;
    // This result is not stored, so it is a fourth frame around expected and LastPageHtml is left
    // as it was.
    EXPECT_EQ(TextPage(program, u""), u"<html><body>" + expected + u"</html></body>");
}

// HtmlPage puts CR LF between the opening and the fragment and again before the closing.
TEST(HtmlPage, FramesTheFragmentWithLineBreaksAndEscapesNothing) {
    ProgramState program;
    EXPECT_EQ(Utf16ToUtf8(HtmlPage(program, u"<b>x</b> \"&\"")),
              "<html><body>\r\n<b>x</b> \"&\"\r\n</html></body>");

    program.Settings.NightMode = true;
    program.Settings.AntiMat = AntiMatMode::Stars;
    // Stars mode filters HTML fragments too; the '>' before the word lets it be starred.
    program.LastPageHtml = HtmlPage(program, u"<p>бля</p>");
    EXPECT_EQ(program.LastPageHtml, kNight + u"\r\n<p>бл*</p>\r\n</html></body>");

    // An empty fragment frames LastPageHtml, CR LFs included, in the current night-mode opening.
    EXPECT_EQ(HtmlPage(program, u""),
              kNight + u"\r\n" + kNight + u"\r\n<p>бл*</p>\r\n</html></body>\r\n</html></body>");
}

TEST(ItemPage, ShowsHtmlItemsAsHtmlAndOthersAsText) {
    ProgramState program;
    // Cp1251 gives the item as raw code page 1251 bytes; with OptionHtml off the item goes through
    // the text path, so its tags are escaped and '|' becomes "<br>".
    EXPECT_EQ(Utf16ToUtf8(ItemPage(program, Cp1251("<i>Ёж</i>|\"да\""))),
              "<html><body>&lt;i&gt;Ёж&lt;/i&gt;<br>&quot;да&quot;</html></body>");
    program.OptionHtml = true;
    // With OptionHtml on, the same bytes are framed verbatim, '|' included.
    EXPECT_EQ(Utf16ToUtf8(ItemPage(program, Cp1251("<i>Ёж</i>|\"да\""))),
              "<html><body>\r\n<i>Ёж</i>|\"да\"\r\n</html></body>");
}

struct LongItemCase {
    // Names the generated test through test::NameByWhat.
    std::string what;
    bool Html;
    std::string Item;
    std::string Body;  // what the page frames: the item as kept, then the mark when it is cut
};

class LongItemTest : public testing::TestWithParam<LongItemCase> {};

// A page holds at most kMaxPageItemBytes of an item, whatever the item's length.
TEST_P(LongItemTest, IsShownCutWithAMark) {
    const LongItemCase& c = GetParam();
    ProgramState program;
    program.OptionHtml = c.Html;
    const std::u16string page = ItemPage(program, c.Item);
    // The frames differ because the HTML path adds CR LF on both sides of the body.
    const std::u16string frame = c.Html ? u"<html><body>\r\n" : u"<html><body>";
    const std::u16string closing = c.Html ? u"\r\n</html></body>" : u"</html></body>";
    // Streaming only page.size() on failure keeps a megabyte page out of the log.
    EXPECT_TRUE(page == frame + DecodeBaseText(c.Body) + closing) << page.size();
}

// An item of exactly the limit, shown whole and with no mark.
const std::string kFull(kMaxPageItemBytes, 'a');
const std::string kMark = " [\x85]";  // the ellipsis in code page 1251

// "<b>" + kFull is three bytes over, so the kept bytes are "<b>" plus kFull less three 'a's. In
// html_cut_inside_a_tag the first kMaxPageItemBytes bytes end in "<a h", inside an open tag, so
// the cut moves back to just before that '<'. In html_without_a_tag the only '<' lies past the
// limit, so the cut is plain.
INSTANTIATE_TEST_SUITE_P(
    Items, LongItemTest,
    testing::Values(LongItemCase{"text_that_fits", false, kFull, kFull},
                    LongItemCase{"text_one_byte_over", false, kFull + "b", kFull + kMark},
                    LongItemCase{"text_of_a_megabyte", false, std::string(1 << 20, 'a'), kFull + kMark},
                    LongItemCase{"html_cut_after_a_closed_tag", true, "<b>" + kFull,
                                 "<b>" + kFull.substr(3) + kMark},
                    // The mark would be an attribute of a tag cut open.
                    LongItemCase{"html_cut_inside_a_tag", true, kFull.substr(4) + "<a href=x>y</a>",
                                 kFull.substr(4) + kMark},
                    LongItemCase{"html_without_a_tag", true, kFull + "<", kFull + kMark}),
    test::NameByWhat());

// "xHTML" and "noheader" contain the names tested for, so both flags turn on; the second call
// clears both, so each call sets the flags afresh rather than adding to them.
TEST(SetDisplayFlags, TestsTheOptionsAsSubstrings) {
    ProgramState program;
    SetDisplayFlags(program, "options=xHTML,noheader\r\n");
    EXPECT_TRUE(program.OptionHtml);
    EXPECT_TRUE(program.OptionHeader);
    SetDisplayFlags(program, "options=obscene\r\n");
    EXPECT_FALSE(program.OptionHtml);
    EXPECT_FALSE(program.OptionHeader);
}

// Name and descr are put in unescaped, "Count" is read despite its capital, and "OBSCENE" among
// the options adds the warning paragraph.
TEST(BuildDescriptionPage, WholePage) {
    const std::string header = Cp1251(
        "id=krepko\r\nname=Крепкое <i>словцо</i>\r\ndescr=Шутки & присказки\r\nitems=фраза,фразы,фраз\r\n"
        "options=noshuffle,OBSCENE\r\nCount=1234567\r\ndate=16.12.2026\r\n");
    // The count gets the given separator and the third items form, "1 234 567 фраз".
    EXPECT_EQ(Utf16ToUtf8(BuildDescriptionPage(header, u' ')),
              "<h3 align=center>Крепкое <i>словцо</i></h3>\r\n"
              "<p>Шутки & присказки</p>\r\n"
              "<ul>\r\n"
              "<li>В базе 1 234 567 фраз.</li>\r\n"
              "<li>База обновлена 16.12.2026</li>\r\n"
              "</ul>\r\n"
              "<p><b>Внимание!</b> Текст может содержать ненормативную лексику! "
              "Используйте меню &laquo;Антимат&raquo; для ее исключения.</p>\r\n");
}

TEST(BuildDescriptionPage, MissingValuesLeaveEmptyElements) {
    // No name, descr or items gives empty elements; "noobscene" still adds the warning, since
    // "obscene" is a part of it.
    EXPECT_EQ(Utf16ToUtf8(BuildDescriptionPage("options=noobscene\r\n", u'.')),
              "<h3 align=center></h3>\r\n<p></p>\r\n<ul>\r\n<li>В базе 0 .</li>\r\n<li>База обновлена "
              "</li>\r\n</ul>\r\n"
              "<p><b>Внимание!</b> Текст может содержать ненормативную лексику! "
              "Используйте меню &laquo;Антимат&raquo; для ее исключения.</p>\r\n");
    const std::string header = Cp1251("items=цитата,цитаты,цитат\r\ncount=-21\r\n");
    // A negative count is shown as parsed but gets no word form, and without an obscene option no
    // warning follows.
    EXPECT_EQ(Utf16ToUtf8(BuildDescriptionPage(header, u' ')),
              "<h3 align=center></h3>\r\n<p></p>\r\n<ul>\r\n<li>В базе -21 .</li>\r\n<li>База обновлена "
              "</li>\r\n</ul>\r\n");
}

// An optional sign, then leading digits up to the first other character; leading space or a second
// sign gives 0, and values past the int32 range stop at its limits.
TEST(ParseCount, ReadsASignAndTheLeadingDigits) {
    const std::vector<std::pair<std::string, std::int32_t>> cases = {{"1234567", 1234567},
                                                                     {"12abc", 12},
                                                                     {"", 0},
                                                                     {"abc", 0},
                                                                     {"-5", -5},
                                                                     {"+7", 7},
                                                                     {" 7", 0},
                                                                     {"-", 0},
                                                                     {"+-3", 0},
                                                                     {"007", 7},
                                                                     {"2147483647", 2147483647},
                                                                     {"2147483648", 2147483647},
                                                                     {"99999999999999999999", 2147483647},
                                                                     {"-2147483648", -2147483647 - 1},
                                                                     {"-99999999999", -2147483647 - 1}};
    for (const auto& [text, count] : cases) EXPECT_EQ(ParseCount(text), count) << text;
}

// -2147483648 is the one int32 whose magnitude has no int32 value, and a sign stays outside the
// groups ("-123", not "- 123").
TEST(GroupDigits, GroupsInThreesFromTheRight) {
    const std::vector<std::pair<std::int32_t, std::string>> cases = {{0, "0"},
                                                                     {999, "999"},
                                                                     {1000, "1 000"},
                                                                     {1234567, "1 234 567"},
                                                                     {-1234, "-1 234"},
                                                                     {-123, "-123"},
                                                                     {100000, "100 000"},
                                                                     {2147483647, "2 147 483 647"},
                                                                     {-2147483647 - 1, "-2 147 483 648"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(Utf16ToUtf8(GroupDigits(n, u' ')), text) << n;
    // Any character can separate the groups, here a no-break space.
    EXPECT_EQ(Utf16ToUtf8(GroupDigits(1234567, u'\u00A0')), "1\u00A0234\u00A0567");
}

}  // namespace
}  // namespace tarvik
