/*
 * Exports books through WriteFortune as a fortune text plus its strfile index, and checks the
 * text, the count of lines changed to keep items whole, and agreement with the real strfile and
 * fortune programs when they are installed. A parameterized suite feeds delimiter-like lines whose
 * lengths sit around the read sizes of both tools.
 */
#include "books/fortune_writing.h"

#include <gtest/gtest.h>

#include "book_tools.h"
#include "support/fixtures.h"

namespace tarvik {
namespace {

constexpr const char* kStrfile = "/usr/bin/strfile";
constexpr const char* kFortune = "/usr/games/fortune";

// PlainBook plus an HTML part with markup, a script, an empty item and whitespace-only items; the
// expected export shows that items leaving no text are dropped and that the description is not
// written.
Book MixedBook() {
    Book book = test::PlainBook();
    book.Parts.push_back(BookPart{"html",
                                  "HTML",
                                  "<p>Описание не попадает в файл</p>",
                                  true,
                                  true,
                                  {"<b>Заголовок</b><br>Текст <i>курсив</i><p>Абзац",
                                   "<script>x</script> <br>", "Сто%<br>%<br>конец", "", " <p> </p> "}});
    return book;
}

TEST(WriteFortune, WritesEachItemThenADelimiterLine) {
    const FortuneExport fortune = WriteFortune(MixedBook());
    EXPECT_EQ(fortune.Text,
              "Кот спросил: «А миска где?»\nХозяин ответил: «В посудомойке».\n%\n"
              "Скидка 50%\n %\nна всё, кроме котов.\n%\n"
              "a < b && c > d\n%\n"
              "Про чайник\nЧайник закипел и ушёл.\n\nВернулся холодным.\n%\n"
              "Без названия\n%\n"
              "Заголовок\nТекст курсив\nАбзац\n%\n"
              "Сто%\n %\nконец\n%\n");
    // Two lines were changed: the lone % line in the 50% item and the one in the Сто% item each
    // became " %".
    EXPECT_EQ(fortune.KeptWhole, 2u);
}

struct DelimiterCase {
    std::string Line;
    std::string Written;
};

// Prints only the length, so a failing case of more than 8000 bytes does not flood the test log.
std::ostream& operator<<(std::ostream& out, const DelimiterCase& c) {
    return out << c.Line.size() << " bytes";
}

class DelimiterLineTest : public testing::TestWithParam<DelimiterCase> {};

// strfile reads 255 bytes of a line at a time, fortune 8191.
TEST_P(DelimiterLineTest, NeverEndsAnItemEarly) {
    // The tested line sits between two other lines, so only its own rewriting shows in the text.
    const Book book{"", "", {BookPart{"p", "", "", false, false, {"а|" + GetParam().Line + "|б"}}}};
    const FortuneExport fortune = WriteFortune(book);
    EXPECT_EQ(fortune.Text, "а\n" + GetParam().Written + "\nб\n%\n");
    EXPECT_EQ(fortune.KeptWhole, GetParam().Line == GetParam().Written ? 0u : 1u);
}

// Worked case: 255 x's then % make 256 bytes, so strfile's 255-byte read leaves the % alone at the
// start of the next read, where it looks like a delimiter, and it gets a space. With 254 x's the
// line fits in one read, and with 256 the next read starts with x%, so both stay as they are. 510
// is 2 × 255, and 8191 is fortune's read size.
INSTANTIATE_TEST_SUITE_P(
    Lines, DelimiterLineTest,
    testing::Values(DelimiterCase{"%", " %"}, DelimiterCase{"%%", "%%"}, DelimiterCase{"50%", "50%"},
                    DelimiterCase{"% ", "% "},
                    DelimiterCase{std::string(254, 'x') + "%", std::string(254, 'x') + "%"},
                    DelimiterCase{std::string(255, 'x') + "%", std::string(255, 'x') + " %"},
                    DelimiterCase{std::string(256, 'x') + "%", std::string(256, 'x') + "%"},
                    DelimiterCase{std::string(510, 'x') + "%", std::string(510, 'x') + " %"},
                    DelimiterCase{std::string(8191, 'x') + "%", std::string(8191, 'x') + " %"}));

std::string Strfile(const test::TempDir& dir, const std::string& text) {
    test::WriteFile(dir / "book", text);
    const test::CommandRun run =
        test::RunCommand(std::string(kStrfile) + " -s " + test::ShellQuoted((dir / "book").string()) + " " +
                         test::ShellQuoted((dir / "strfile.dat").string()));
    EXPECT_EQ(run.Status, 0) << run.Output;
    return test::ReadFile(dir / "strfile.dat");
}

TEST(WriteFortune, IndexIsWhatStrfileWrites) {
    if (!test::IsExecutable(kStrfile)) GTEST_SKIP() << "no strfile (fortune-mod)";
    Book book = MixedBook();
    // Two delimiter-like items are added so the index also covers offsets that come after
    // rewritten lines.
    for (const DelimiterCase& c : {DelimiterCase{std::string(255, 'x') + "%", ""}, DelimiterCase{"%", ""}})
        book.Parts[0].Items.push_back("x|" + c.Line + "|y");
    test::TempDir dir;
    // The same directory is reused, and Strfile overwrites its files on each call.
    for (const Book& each : {book, Book{}, test::BareBook()}) {
        const FortuneExport fortune = WriteFortune(each);
        EXPECT_EQ(fortune.Index, Strfile(dir, fortune.Text));
    }
}

TEST(WriteFortune, FortuneReadsAnItemWithADelimiterLikeLineWhole) {
    if (!test::IsExecutable(kStrfile) || !test::IsExecutable(kFortune)) GTEST_SKIP() << "no fortune-mod";
    const FortuneExport fortune = WriteFortune(MixedBook());
    test::TempDir dir;
    test::WriteFile(dir / "book", fortune.Text);
    test::WriteFile(dir / "book.dat", fortune.Index);
    const std::string path = test::ShellQuoted((dir / "book").string());
    // fortune -m prints every item that matches the pattern; the whole item must come back, which
    // shows fortune did not cut it at the " %" line.
    EXPECT_NE(test::RunCommand(std::string(kFortune) + " -m 50% " + path)
                  .Output.find("Скидка 50%\n %\nна всё, кроме котов.\n%\n"),
              std::string::npos);
    EXPECT_NE(
        test::RunCommand(std::string(kFortune) + " -m конец " + path).Output.find("Сто%\n %\nконец\n%\n"),
        std::string::npos);
}

}  // namespace
}  // namespace tarvik
