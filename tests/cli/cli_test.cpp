/*
 * Exercises the tool's commands end to end: list, header, items, check, unpack, pack,
 * import-fortune and append. Most tests write source files into a TempDir, pack them through Tool,
 * and compare the exact standard output, or the one-line error returned by Failure. The cases
 * cover a pack/unpack round trip, the reading order, pack errors, fortune import, bases appended
 * to an executable, failure messages, several paths at once, and files named *.trv that hold no
 * base.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "base/catalogue.h"
#include "base/item_loading.h"
#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/run_tool.h"
#include "support/fixtures.h"

namespace tarvik {
namespace {

// rfind starting at position 0 matches only at the start of text.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

using test::Failure;
using test::Tool;

// Header lines are key=value, then an empty line, then one item per line. A "|" inside an item
// marks a line break. options=noshuffle keeps the stored order, as the reading-order test checks.
const std::string kSource =
    "id=proverbs\n"
    "name=Пословицы\n"
    "items=пословица,пословицы,пословиц\n"
    "options=noshuffle\n"
    "date=01.02.2009\n"
    "\n"
    "Тише едешь —|дальше будешь.\n"
    "Без труда не вытащишь и рыбку из пруда.\n"
    "Семь раз отмерь, один раз отрежь.\n";

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFile(dir / "proverbs.txt", kSource);
        Tool({"pack", (dir / "proverbs.txt").string(), "-o", base()});
    }
    std::string base() const { return (dir / "proverbs.trv").string(); }
    test::TempDir dir;
};

TEST_F(CliTest, PackedBasesAreListedAndReadBackAsUtf8) {
    // For a standalone file the list columns begin with index, id, name and offset 0; in the
    // append test that offset becomes 5000.
    EXPECT_TRUE(StartsWith(Tool({"list", dir.path().string()}), "0\tproverbs\tПословицы\t0\t"));
    EXPECT_EQ(Tool({"header", base(), "NAME"}), "Пословицы\n");
    // The source has no count line; the three items are counted at pack time. The header key
    // "NAME" above still finds "name".
    EXPECT_EQ(Tool({"header", base(), "count"}), "3\n");
    // A missing header key prints an empty line instead of failing.
    EXPECT_EQ(Tool({"header", base(), "missing"}), "\n");
    EXPECT_EQ(Tool({"items", base()}),
              "0\tТише едешь —|дальше будешь.\n"
              "1\tБез труда не вытащишь и рыбку из пруда.\n"
              "2\tСемь раз отмерь, один раз отрежь.\n");
    // The columns are index, id, load result, items actually read, header count, and whether those
    // two agree.
    EXPECT_EQ(Tool({"check", dir.path().string()}), "0\tproverbs\tloads\t3 items\tcount 3\tmatches\n");
    // The writers' layout: every header line ended by CR LF and the count computed.
    EXPECT_TRUE(StartsWith(test::ReadFile(base()).substr(32), "id=proverbs\r\nname=\xCF\xEE\xF1\xEB\xEE"));
}

TEST_F(CliTest, UnpackThenPackGivesBackTheSameBytes) {
    Tool({"unpack", base(), "-o", (dir / "again.txt").string()});
    // unpack writes the computed Count line. The repacked file therefore carries the same header
    // and must equal the original byte for byte.
    EXPECT_EQ(test::ReadFile(dir / "again.txt"),
              "id=proverbs\nname=Пословицы\nitems=пословица,пословицы,пословиц\noptions=noshuffle\n"
              "date=01.02.2009\nCount=3\n\nТише едешь —|дальше будешь.\n"
              "Без труда не вытащишь и рыбку из пруда.\nСемь раз отмерь, один раз отрежь.\n");
    Tool({"pack", (dir / "again.txt").string(), "-o", (dir / "again.trv").string()});
    EXPECT_EQ(test::ReadFile(dir / "again.trv"), test::ReadFile(base()));
}

TEST_F(CliTest, ItemsInReadingOrderAreTheOrderTheReaderOpensWith) {
    test::WriteFile(dir / "shuffled.txt", "id=shuffled\n\na\nb\nc\nd\ne\nf\n");
    Tool({"pack", (dir / "shuffled.txt").string(), "-o", (dir / "shuffled.trv").string()});
    // Opening the base with a generator seeded 77 gives the reader's DisplayOrder. Item i holds
    // the letter 'a'+i, so the expected text can be built from indices alone.
    const BaseCatalogue catalogue = CatalogueFromFile(dir / "shuffled.trv");
    std::mt19937 generator(77);
    ReaderState state;
    ASSERT_TRUE(OpenBase(catalogue, 0, generator, state));
    std::string expected;
    for (const std::int32_t i : state.DisplayOrder)
        expected += std::to_string(i) + "\t" + char('a' + i) + "\n";
    EXPECT_EQ(Tool({"items", (dir / "shuffled.trv").string(), "--order", "77"}), expected);
    // The noshuffle base still starts with item 0 under a seeded order.
    EXPECT_EQ(Tool({"items", base(), "--order", "77"}).substr(0, 2), "0\t")
        << "noshuffle keeps the stored order";
}

struct SourceError {
    std::string source;
    std::string error;
};

class PackErrors : public ::testing::TestWithParam<SourceError> {};

// A failing pack reports "path:line: message" and leaves the previous output untouched. Exactly
// two entries in the folder means no temporary or partial file remains.
TEST_P(PackErrors, NameTheLineAndWriteNothing) {
    test::TempDir dir;
    test::WriteFile(dir / "src.txt", GetParam().source);
    test::WriteFile(dir / "out.trv", "previous");
    EXPECT_EQ(Failure({"pack", (dir / "src.txt").string(), "-o", (dir / "out.trv").string()}),
              (dir / "src.txt").string() + GetParam().error);
    EXPECT_EQ(test::ReadFile(dir / "out.trv"), "previous");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, PackErrors,
    ::testing::Values(
        SourceError{"id=a\n\nfine\nснеговик ☃\n", ":4: the character U+2603 is not in code page 1251"},
        SourceError{"id=a\n\nsmile \xF0\x9F\x98\x80\n", ":3: the character U+1F600 is not in code page 1251"},
        SourceError{"id=a\n\none\n\nthree\n", ":4: empty item"},
        SourceError{"id=a\n\none\n\n", ":4: empty item"},
        SourceError{"name=a\n\none\n", ": the header has no id line"},
        SourceError{"name=a\nid=../evil\n\none\n",
                    ":2: the id may not be \".\" or \"..\" nor hold \"/\", \"\\\" or \":\""},
        SourceError{"id=..\n\none\n",
                    ":1: the id may not be \".\" or \"..\" nor hold \"/\", \"\\\" or \":\""},
        SourceError{"id=a\nno equals sign\n\none\n", ":2: a header line has the form key=value"},
        SourceError{"id=a\none\n", ":2: a header line has the form key=value"},
        SourceError{"id=a\n", ": no empty line after the header"},
        SourceError{"id=a\n\nbad \xFF byte\n", ":3: not valid UTF-8"},
        SourceError{"id=a\n\ncarriage\rreturn\n", ":3: holds the control character U+000D"}));

TEST(Pack, AcceptsWindowsLineEndsAndAByteOrderMark) {
    test::TempDir dir;
    // A UTF-8 byte order mark and CR LF line ends are accepted; the items come out without either.
    test::WriteFile(dir / "src.txt", "\xEF\xBB\xBFid=w\r\n\r\none\r\ntwo\r\n");
    Tool({"pack", (dir / "src.txt").string(), "-o", (dir / "w.trv").string()});
    EXPECT_EQ(Tool({"items", (dir / "w.trv").string()}), "0\tone\n1\ttwo\n");
}

TEST(ImportFortune, JoinsTheLinesOfEachItem) {
    test::TempDir dir;
    // Items are separated by "%" lines. The leading and trailing blank lines of an item are
    // dropped, the empty item between two "%" lines is skipped, and inner lines are joined with
    // "|". The result is "First line|second line" and "Ёлка", then "Last" from the second file.
    test::WriteFile(dir / "one", "\nFirst line\nsecond line\n\n%\n%\nЁлка\n%\n");
    test::WriteFile(dir / "two", "Last\n");
    Tool({"import-fortune", (dir / "one").string(), (dir / "two").string(), "-o", (dir / "f.trv").string(),
          "--id", "fort", "--name", "Фортуна", "--items", "шутка,шутки,шуток", "--options", "header"});
    EXPECT_EQ(Tool({"items", (dir / "f.trv").string()}), "0\tFirst line|second line\n1\tЁлка\n2\tLast\n");
    EXPECT_EQ(Tool({"header", (dir / "f.trv").string(), "name"}), "Фортуна\n");
    EXPECT_EQ(Tool({"header", (dir / "f.trv").string(), "count"}), "3\n");
    // An --id that is empty, "." or "..", or that holds "/", "\" or ":", is refused before any
    // file is read.
    EXPECT_EQ(Failure({"import-fortune", (dir / "one").string(), "-o", (dir / "g.trv").string(), "--id",
                       "a/b", "--name", "x"}),
              "--id may not be empty, \".\" or \"..\" nor hold \"/\", \"\\\" or \":\"; see tarvik-base help "
              "import-fortune");
    test::WriteFile(dir / "bad", "ok\n☃\n");
    EXPECT_EQ(Failure({"import-fortune", (dir / "bad").string(), "-o", (dir / "g.trv").string(), "--id", "a",
                       "--name", "x"}),
              (dir / "bad").string() + ":2: the character U+2603 is not in code page 1251");
}

// Given a folder, the import reads a before b, so files go in name order. a.dat, .hidden and the
// subfolder add no items.
TEST(ImportFortune, TakesFoldersAndKeepsWhatABaseCannotHoldApart) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "jokes");
    test::WriteFile(dir / "jokes" / "b", "\xEF\xBB\xBFВторой|файл\n%\nсмайл 😀 и ☃\n");
    test::WriteFile(dir / "jokes" / "a", "Первый\n");
    test::WriteFile(dir / "jokes" / "a.dat", "\x01\x02 strfile index");
    test::WriteFile(dir / "jokes" / ".hidden", "скрытый\n");
    std::filesystem::create_directory(dir / "jokes" / "sub");
    const std::string out = (dir / "j.trv").string();

    EXPECT_EQ(Failure({"import-fortune", (dir / "jokes").string(), "--id", "j", "--name", "Ш", "-o", out}),
              (dir / "jokes" / "b").string() + ":3: the character U+1F600 is not in code page 1251");
    const test::ToolRun run = test::RunToolWith(
        {"import-fortune", (dir / "jokes").string(), "--id", "j", "--name", "Ш", "-o", out, "--replace"});
    EXPECT_EQ(run.Status, 0);
    // With --replace, the two characters outside code page 1251 (😀 and ☃) become "?", and the "|"
    // that was already in the text becomes "¦". Each kind is counted once on stderr.
    EXPECT_EQ(run.Err,
              "tarvik-base: 2 characters outside code page 1251 replaced by \"?\"\n"
              "tarvik-base: 1 \"|\" written as \"¦\": \"|\" breaks a line in a base\n");
    EXPECT_EQ(Tool({"items", out}), "0\tПервый\n1\tВторой¦файл\n2\tсмайл ? и ?\n");
    // No --items was given, so this default value is stored.
    EXPECT_EQ(Tool({"header", out, "items"}), "текст,текста,текстов\n");
}

TEST(Pack, WithoutOutputWritesTheBaseUnderItsIdHere) {
    test::TempDir dir;
    test::WriteFile(dir / "source.txt", "id=mine\n\nодин\n");
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory changes so that pack without -o writes mine.trv here. It is restored
    // before any expectation runs.
    std::filesystem::current_path(dir.path());
    const test::ToolRun here = test::RunToolWith({"pack", "source.txt"});
    const test::ToolRun misnamed = test::RunToolWith({"pack", "source.txt", "-o", "other.trv"});
    const test::ToolRun caseAside = test::RunToolWith({"pack", "source.txt", "-o", "MINE.TRV"});
    std::filesystem::current_path(before);
    // The sum is zero only if the status and the error text length are both zero.
    EXPECT_EQ(here.Status + here.Err.size(), 0u) << here.Err;
    EXPECT_EQ(Tool({"items", (dir / "mine.trv").string()}), "0\tодин\n");
    EXPECT_EQ(misnamed.Status, 0);
    // A file name other than id.trv only warns; the bytes written are identical.
    EXPECT_EQ(misnamed.Err,
              "tarvik-base: warning: other.trv is not named mine.trv: the reader finds a base by its id\n");
    EXPECT_EQ(test::ReadFile(dir / "other.trv"), test::ReadFile(dir / "mine.trv"));
    // MINE.TRV differs from mine.trv only in case and draws no warning.
    EXPECT_EQ(caseAside.Err, "");
}

TEST_F(CliTest, AppendedBasesAreFoundInTheExecutableCopy) {
    // A 5000-byte fake ELF; the first appended base is listed at offset 5000.
    test::WriteFile(dir / "prog", test::MakeElf(5000));
    test::WriteFile(dir / "second.txt", "id=second\nname=Второй\n\nx\n");
    Tool({"pack", (dir / "second.txt").string(), "-o", (dir / "second.trv").string()});
    const std::string out = (dir / "out").string();
    Tool({"append", (dir / "prog").string(), base(), (dir / "second.trv").string(), "-o", out});
    const std::string listed = Tool({"list", out});
    EXPECT_TRUE(StartsWith(listed, "0\tproverbs\tПословицы\t5000\t"));
    // The second base starts at 5000 plus the first base file's size.
    EXPECT_NE(listed.find("\n1\tsecond\tВторой\t" + std::to_string(5000 + test::ReadFile(base()).size())),
              std::string::npos);
    EXPECT_EQ(Tool({"items", out, "--base", "1"}), "0\tx\n");
    // Small bases are padded so that the executable is seen to carry them.
    EXPECT_GT(std::filesystem::file_size(out), 5000u + 2048u);
    // Appending again keeps the bases already there; the copy is a new executable.
    const std::string again = (dir / "again").string();
    Tool({"append", out, (dir / "second.trv").string(), "-o", again});
    // The copy holds proverbs, second and second again: 3 bases.
    EXPECT_EQ(BuildCatalogue(again).Count(), 3);
    // Writing over an input is refused, and out still holds its 2 bases.
    EXPECT_EQ(Failure({"append", out, (dir / "second.trv").string(), "-o", out}),
              "will not write " + out + ": it is one of the command's inputs");
    EXPECT_EQ(BuildCatalogue(out).Count(), 2);
}

TEST_F(CliTest, FailuresAreOneLineAndNameWhatWentWrong) {
    EXPECT_EQ(Failure({"list", (dir / "missing").string()}),
              "cannot open " + (dir / "missing").string() + ": No such file or directory");
    test::TempDir empty;
    test::WriteFile(empty / "notes.txt", "no bases here");
    EXPECT_EQ(Failure({"list", (empty / "notes.txt").string()}),
              "no base found in " + (empty / "notes.txt").string());
    // --base ranges over 0 to count minus 1; with one base that is 0 to 0.
    EXPECT_EQ(Failure({"items", base(), "--base", "1"}),
              "--base must be a whole number from 0 to 0, not \"1\"; see tarvik-base help items");
    // --order is limited to the unsigned 32-bit range.
    EXPECT_EQ(Failure({"items", base(), "--order", "-1"}),
              "--order must be a whole number from 0 to 4294967295, not \"-1\"; see tarvik-base help items");
    EXPECT_EQ(Failure({"unpack", base()}), "unpack needs --output; see tarvik-base help unpack");
    EXPECT_EQ(Failure({"append", base(), base(), "-o", (dir / "x").string()}),
              base() + " is not an executable that can carry bases");

    std::string damaged = test::ReadFile(base());
    // With the last byte damaged, items fails naming the base index and the path, and check
    // reduces to a one-line summary.
    damaged[damaged.size() - 1] ^= 1;
    test::WriteFile(dir / "proverbs.trv", damaged);
    EXPECT_EQ(Failure({"items", base()}), "base 0 fails to load: the items in " + base() + " are damaged");
    EXPECT_EQ(Failure({"check", dir.path().string()}), "1 of 1 bases fail to load");
}

TEST_F(CliTest, SeveralPathsGiveTheirBasesOneAfterTheOther) {
    test::TempDir more;
    test::WriteFile(more / "b.trv", test::MakeBase("b", {"x", "y"}));
    test::WriteFile(more / "c.trv", test::MakeBase("c", {"z"}));
    // Paths are catalogued in argument order, and a folder contributes all its bases. c.trv given
    // again appears a second time as index 3.
    const std::string listed = Tool({"list", base(), more.path().string(), (more / "c.trv").string()});
    EXPECT_TRUE(StartsWith(listed, "0\tproverbs\t")) << listed;
    EXPECT_NE(listed.find("\n1\tb\t"), std::string::npos);
    EXPECT_NE(listed.find("\n2\tc\t"), std::string::npos);
    EXPECT_NE(listed.find("\n3\tc\t"), std::string::npos);
    EXPECT_EQ(Tool({"items", base(), more.path().string(), "--base", "2"}), "0\tz\n");
    EXPECT_EQ(Tool({"header", base(), more.path().string(), "--base", "1", "id"}), "b\n");
    // Folder first, then file: b and c come before proverbs.
    EXPECT_EQ(Tool({"check", more.path().string(), base()}),
              "0\tb\tloads\t2 items\tcount 2\tmatches\n1\tc\tloads\t1 items\tcount 1\tmatches\n"
              "2\tproverbs\tloads\t3 items\tcount 3\tmatches\n");
    EXPECT_EQ(Failure({"list", base(), (more / "none").string()}),
              "cannot open " + (more / "none").string() + ": No such file or directory");
}

// A file named *.trv is a base file whatever it holds: one without a record has no base, and is
// never taken for an executable whose folder or chain would give others.
struct NamedBaseFile {
    std::string what;
    std::string name;
    std::string bytes;
};

class BaseFileWithoutRecord : public ::testing::TestWithParam<NamedBaseFile> {};

// For each of check, list and header, the file yields status 1, no output and the same one-line
// message.
TEST_P(BaseFileWithoutRecord, HasNoBaseForAnyCommand) {
    test::TempDir dir;
    test::WriteFile(dir / "other.trv", test::MakeBase("other", {"x"}));
    const std::string path = (dir / GetParam().name).string();
    test::WriteFile(path, GetParam().bytes);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", path}, {"list", path}, {"header", path, "id"}}) {
        const test::ToolRun run = test::RunToolWith(args);
        EXPECT_EQ(run.Status, 1) << args[0];
        EXPECT_EQ(run.Out, "") << args[0];
        EXPECT_EQ(run.Err, "tarvik-base: no base found in " + path + "\n") << args[0];
    }
}

// A real base padded to 4096 bytes after a 3000-byte ELF. Named prog.Trv, the file must still
// count as a base file, so the base inside the chain is not found.
std::string ElfCarryingABase() {
    std::string chain = test::MakeBase("inside", {"x"});
    chain.resize(4096, '\0');
    return test::MakeElf(3000) + chain;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BaseFileWithoutRecord,
    ::testing::Values(NamedBaseFile{"empty", "x.trv", ""}, NamedBaseFile{"text", "x.trv", "no record here\n"},
                      NamedBaseFile{"upper case name", "X.TRV", "junk"},
                      NamedBaseFile{"mixed case executable", "prog.Trv", ElfCarryingABase()}),
    test::NameByWhat());

}  // namespace
}  // namespace tarvik
