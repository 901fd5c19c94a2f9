/*
 * Runs the reader commands of tarvik-base in this process (page, text, find, random and
 * favourites) against bases packed from small sources. Each test compares the exact output or the
 * one-line error. The fixture's Pack writes a source into a temporary folder and packs it, so
 * every test starts from the text form of a base. kRude is shared by several tests: three items, a
 * header option and the Obscene option, covering headings, escaping, star masking and the warning
 * paragraph.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "base/catalogue.h"
#include "base/item_loading.h"
#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/run_tool.h"
#include "support/fixtures.h"

namespace tarvik {
namespace {

using test::Failure;
using test::Tool;

class ReaderCommandsTest : public ::testing::Test {
protected:
    // Packs a base from its source (UTF-8) and returns the path of its file.
    std::string Pack(const std::string& id, const std::string& source) {
        // Source and base are named after the id, so two Packs with the same id overwrite each
        // other.
        test::WriteFile(dir / (id + ".txt"), source);
        const std::string base = (dir / (id + ".trv")).string();
        Tool({"pack", (dir / (id + ".txt")).string(), "-o", base});
        return base;
    }

    test::TempDir dir;
};

// With the header option the first item splits at | into a heading and lines. items= gives the
// three forms of the counting word used in the description.
const std::string kRude =
    "id=rude\nname=Грубости <i>всякие</i>\ndescr=Для взрослых & не только\nitems=фраза,фразы,фраз\n"
    "options=Obscene,header\ndate=01.02.2009\n\n"
    "Заголовок|Ну, бля, \"приехали\"|<конец>\n"
    "Вот сука!\n"
    "Просто кот.\n";

TEST_F(ReaderCommandsTest, PageIsTheWholeDocumentTheReaderShows) {
    const std::string base = Pack("rude", kRude);
    // With three items the description uses the middle form, фразы, and the Obscene option adds
    // the warning paragraph. Lines inside the page end in CRLF, and the final \n is the tool's own
    // line end.
    EXPECT_EQ(Tool({"page", base, "--description"}),
              "<html><body>\r\n"
              "<h3 align=center>Грубости <i>всякие</i></h3>\r\n"
              "<p>Для взрослых & не только</p>\r\n"
              "<ul>\r\n"
              "<li>В базе 3 фразы.</li>\r\n"
              "<li>База обновлена 01.02.2009</li>\r\n"
              "</ul>\r\n"
              "<p><b>Внимание!</b> Текст может содержать ненормативную лексику! "
              "Используйте меню &laquo;Антимат&raquo; для ее исключения.</p>\r\n"
              "\r\n</html></body>\n");
    // The heading is the part before the first |, later parts are joined by <br>, and quotes and
    // angle brackets are escaped.
    EXPECT_EQ(Tool({"page", base, "--item", "0"}),
              "<html><body><h3 align=center>Заголовок</h3>Ну, бля, "
              "&quot;приехали&quot;<br>&lt;конец&gt;</html></body>\n");
    // --stars masks one letter of the marked word, so бля becomes бл*, and --night adds the
    // black-and-green body.
    EXPECT_EQ(Tool({"page", base, "--item", "0", "--night", "--stars"}),
              "<html><body bgcolor=\"black\" text=#00FF00><h3 align=center>Заголовок</h3>Ну, бл*, "
              "&quot;приехали&quot;<br>&lt;конец&gt;</html></body>\n");
    // Each switch of night mode wraps the page in the frame of the new mode.
    EXPECT_EQ(Tool({"page", base, "--item", "2", "--after-night-switches", "2"}),
              "<html><body><html><body bgcolor=\"black\" text=#00FF00><html><body>Просто кот.</html></body>"
              "</html></body></html></body>\n");
    // Only the first 28 bytes are compared: with --night and one switch, the outer frame is the
    // day one.
    EXPECT_EQ(Tool({"page", base, "--description", "--night", "--stars", "--after-night-switches", "1"})
                  .substr(0, 28),
              "<html><body><html><body bgco");
}

TEST_F(ReaderCommandsTest, TextIsWhatTheCopyCommandGives) {
    const std::string base = Pack("rude", kRude);
    // text joins the parts of an item with CRLF, heading first, and escapes nothing.
    EXPECT_EQ(Tool({"text", base, "--item", "0", "--stars"}),
              "Заголовок\r\nНу, бл*, \"приехали\"\r\n<конец>\n");
    // --night changes nothing in text, and without --stars the word stays unmasked.
    EXPECT_EQ(Tool({"text", base, "--item", "1", "--night"}), "Вот сука!\n");
    // In the plain-text description each paragraph ends in a blank and CRLF, markup is dropped,
    // and &laquo; and &raquo; become guillemets.
    EXPECT_EQ(Tool({"text", base, "--description"}),
              "Грубости всякие\r\n \r\nДля взрослых & не только \r\nВ базе 3 фразы. \r\nБаза обновлена "
              "01.02.2009 \r\n"
              " \r\nВнимание! Текст может содержать ненормативную лексику! Используйте меню «Антимат» для ее "
              "исключения. \n");
}

TEST_F(ReaderCommandsTest, HtmlBasesAreShownUnescaped) {
    const std::string base =
        Pack("tags", "id=tags\noptions=html\n\n<b>Жирный</b> &amp; <i>курсив</i>\nещё\n");
    // With options=html the item is passed through without escaping and without a heading.
    EXPECT_EQ(Tool({"page", base, "--item", "0"}),
              "<html><body>\r\n<b>Жирный</b> &amp; <i>курсив</i>\r\n</html></body>\n");
    // text strips the markup and decodes &amp; but keeps a trailing blank.
    EXPECT_EQ(Tool({"text", base, "--item", "0"}), "Жирный & курсив \n");
    // A hit's text is the item as random prints it: plain text, markup gone, no blank at the end.
    EXPECT_EQ(Tool({"find", "--all", "--text", base, "*курсив*"}), "Жирный & курсив\n");
}

TEST_F(ReaderCommandsTest, FindPrintsEveryItemTheSearchShows) {
    // The items are 0 Кот, 1 пёс, 2 кит и кот, 3 КАТЕР and 4 ёж.
    const std::string base = Pack("cats", "id=cats\n\nКот\nпёс\nкит и кот\nКАТЕР\nёж\n");
    // Matching ignores case and finds the pattern inside longer text, so кот hits items 0 and 2.
    EXPECT_EQ(Tool({"find", base, "кот"}), "0\n2\n");
    // Each pattern's hits print in item order, one pattern after another, with repeats kept. к?т
    // gives 0, 2 and 3 (КАТЕР), ЁЖ gives 4 with ё matched across case, ничего gives nothing, and *
    // gives every item.
    EXPECT_EQ(Tool({"find", base, "к?т", "ЁЖ", "ничего", "*"}), "0\n2\n3\n4\n0\n1\n2\n3\n4\n");
    // An empty pattern matches nothing and prints nothing.
    const test::ToolRun none = test::RunToolWith({"find", base, ""});
    EXPECT_EQ(none.Status, 1) << "no hit, as grep tells it";
    EXPECT_EQ(none.Out + none.Err, "");
    EXPECT_EQ(Failure({"find", base}), "find: too few arguments; see tarvik-base help find");
    // A byte that is not valid UTF-8 is rejected when the pattern is parsed.
    EXPECT_EQ(Failure({"find", base, "\xFF"}), "PATTERN \"\xFF\" is not UTF-8; see tarvik-base help find");
}

TEST_F(ReaderCommandsTest, RandomPrintsAnItemAsTheReaderShowsIt) {
    // A | inside an item becomes a line break in random's output.
    EXPECT_EQ(Tool({"random", Pack("lines", "id=lines\n\nдва|два\n"), "--seed", "7"}), "два\nдва\n");
    EXPECT_EQ(Tool({"random", Pack("one", "id=one\n\nсука\n"), "--stars"}), "с*ка\n");
    // An html item's text ends where its words do, whatever blank its markup leaves at the end.
    EXPECT_EQ(Tool({"random", Pack("tags", "id=tags\noptions=html\n\n<b>Жирный</b> &amp; курсив\n")}),
              "Жирный & курсив\n");
    // <br> turns into line breaks, and the &nbsp; and empty paragraph at the end go with the
    // trailing blank.
    EXPECT_EQ(Tool({"random", Pack("breaks", "id=breaks\noptions=html\n\nраз<br>два &nbsp;<br><p></p>\n")}),
              "раз\nдва\n");
}

TEST_F(ReaderCommandsTest, WrongArgumentsFailWithOneLine) {
    const std::string base = Pack("rude", kRude);
    EXPECT_EQ(Failure({"page", base}),
              "page needs either --description or --item; see tarvik-base help page");
    EXPECT_EQ(Failure({"text", base, "--description", "--item", "0"}),
              "text needs either --description or --item; see tarvik-base help text");
    // The top of the range is the last index of the three-item base.
    EXPECT_EQ(Failure({"page", base, "--item", "3"}),
              "--item must be a whole number from 0 to 2, not \"3\"; see tarvik-base help page");
    EXPECT_EQ(Failure({"page", base, "--item", "0", "--after-night-switches", "1001"}),
              "--after-night-switches must be a whole number from 0 to 1000, not \"1001\"; see tarvik-base "
              "help page");
    EXPECT_EQ(Failure({"text", base, "--item", "0", "--after-night-switches", "1"}),
              "unknown option --after-night-switches for text; see tarvik-base help text");
    // --seed takes an unsigned 32-bit value; a negative one is reported as out of range, not
    // wrapped.
    EXPECT_EQ(Failure({"random", base, "--seed", "-1"}),
              "--seed must be a whole number from 0 to 4294967295, not \"-1\"; see tarvik-base help random");

    // A record holding only an id, so the base has no items.
    test::WriteFile(dir / "empty.trv", test::MakeRecord({"id=empty"}, {}));
    EXPECT_EQ(Failure({"random", (dir / "empty.trv").string()}), "no base holds an item to draw");
    EXPECT_EQ(Failure({"page", (dir / "empty.trv").string(), "--item", "0"}), "base 0 holds no items");
}

// The favourites print as items prints a base, the base id in place of the index; a line that
// holds no favourite is left out and counted, and a user without a favourites file has none.
TEST_F(ReaderCommandsTest, FavouritesPrintOneALineWithTheirBaseId) {
    const std::string file = (dir / "favourites.txt").string();
    // The middle line has no tab and is skipped with a warning. The first line's CRLF is dropped,
    // and the | in the last line is kept as written.
    test::WriteFile(file, "rude\tВот сука!\r\nnot a favourite\nкоты\tКот|учёный\n");
    const test::ToolRun run = test::RunToolWith({"favourites", file});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "rude\tВот сука!\nкоты\tКот|учёный\n");
    // The warning goes to stderr while the status stays 0.
    EXPECT_EQ(run.Err, "tarvik-base: warning: 1 line of " + file + " holds no favourite and is left out\n");

    const char* data = getenv("XDG_DATA_HOME");
    const std::string old = data ? data : "";
    // With no path given the tool reads $XDG_DATA_HOME/tarvik/favourites.txt. The variable belongs
    // to the whole process, so it is put back afterwards.
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    // With no file there yet, the command prints an empty list and succeeds rather than failing.
    EXPECT_EQ(Tool({"favourites"}), "");
    std::filesystem::create_directories(dir / "tarvik");
    test::WriteFile(dir / "tarvik" / "favourites.txt", "a\tx\n");
    EXPECT_EQ(Tool({"favourites"}), "a\tx\n");
    // An old value that was empty is put back as unset.
    if (old.empty()) {
        unsetenv("XDG_DATA_HOME");
    } else {
        setenv("XDG_DATA_HOME", old.c_str(), 1);
    }
}

}  // namespace
}  // namespace tarvik
