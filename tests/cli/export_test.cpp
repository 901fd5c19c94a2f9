// export: books of generated bases in each format, read back and checked by the formats' own tools.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "books/book_tools.h"
#include "cli/run_tool.h"
#include "support/fixtures.h"

namespace tarvik {
namespace {

using test::Cp1251;

// Absolute paths of external checkers; each test that needs one skips itself when the file is not
// executable.
constexpr const char* kXmllint = "/usr/bin/xmllint";
// The schema path comes from the TARVIK_FICTIONBOOK_SCHEMA macro.
constexpr const char* kFictionBookSchema = TARVIK_FICTIONBOOK_SCHEMA;
constexpr const char* kStrfile = "/usr/bin/strfile";
constexpr const char* kFortune = "/usr/games/fortune";

// Every entry of a zip, one after the other; "(not a zip)" when it is none.
std::string Unzipped(const std::string& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // A freep of 0 leaves ownership of the string's bytes with the caller; bytes outlives the
    // archive because the archive is discarded before returning.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    // ZIP_CHECKCONS makes the open fail on an archive whose directory is inconsistent, which shows
    // up as "(not a zip)".
    zip_t* archive =
        source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        // After a failed open the source is still the caller's to free; after a successful one the
        // archive owns it and zip_discard releases it.
        if (source != nullptr) zip_source_free(source);
        return "(not a zip)";
    }
    std::string all;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        // Sized to the entry's uncompressed size; entries are joined with no separator, so a
        // search can match text in any file of an epub.
        std::string entry(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, entry.data(), stat.size);
        zip_fclose(file);
        all += entry;
    }
    // Closes the read-only archive without writing anything back.
    zip_discard(archive);
    return all;
}

// A folder of four bases, their names in byte order coarse, header, html, plain; a damaged base
// in broken/; and the user's favourites, in data/.
class ExportFixture {
protected:
    // data_ is declared after dir_, so dir_ already exists when its path is read here. Pointing
    // XDG_DATA_HOME into the folder makes the tool read favourites from
    // data/tarvik/favourites.txt.
    ExportFixture() : data_("XDG_DATA_HOME", (dir_ / "data").string()) {
        // The obscene option plus one item holding a coarse word gives --stars and --clean
        // something to mask or drop.
        AddBase("coarse", {"name=Крепкие", "options=obscene"}, {"Вот сука!", "Тихий текст."});
        // With the header option, the first '|' part becomes the title; the header case expects
        // "Про чайник" as an h2 in epub and as a subtitle in fb2.
        AddBase("header", {"name=С заголовками", "options=header"},
                {"Про чайник|Чайник закипел.|Вернулся холодным."});
        // The description and the first item carry a refresh meta tag, scripts, an onclick
        // handler, a javascript link, an iframe and remote and file images. The hostile html case
        // requires that none of these appear in any format, while the visible words remain.
        AddBase(
            "html",
            {"name=Разметка", "options=html,header",
             "descr=<meta http-equiv=\"refresh\" content=\"0;url=http://evil.example/\">"
             "<script>alert(1)</script>Описание <b>жирно</b>"},
            {"<script>document.write('x')</script><p onclick=\"steal()\">Нажми <a "
             "href=\"javascript:alert(1)\">сюда</a></p><iframe src=\"http://evil.example/\">рамка</iframe>"
             "<img src=\"http://evil.example/a.png\"><img src=\"file:///etc/passwd\">Конец.",
             "<b>Заголовок</b><br>Текст с <i>курсивом</i>"});
        // The second item has a line that is only "%", which fortune output must write as " %" so
        // the line does not act as a delimiter.
        AddBase("plain", {"name=Простые", "descr=Тексты без разметки", "date=1.2.2025"},
                {"Кот спит.|Пёс тоже.", "Скидка 50%|%|на всё"});
        std::filesystem::create_directories(dir_ / "broken");
        std::string cut = test::MakeRecord({"id=cut"}, {"text that will not all be there"});
        // Dropping the last four bytes leaves items running past the end of the file, which is
        // what the "fails to load" failure row expects to see reported.
        cut.resize(cut.size() - 4);
        test::WriteFile(dir_ / "broken" / "cut.trv", cut);
        std::filesystem::create_directories(dir_ / "data" / "tarvik");
        // Each line is a base id, a tab and a text. "gone" names no base in the folder, and the
        // favourites case expects that text's markup escaped, not rendered.
        test::WriteFile(dir_ / "data" / "tarvik" / "favourites.txt",
                        "html\t<b>Жирный</b> текст\nplain\tКот спит.|Пёс тоже.\ngone\t<i>как есть</i>\n");
    }

    void AddBase(const std::string& id, const std::vector<std::string>& header,
                 const std::vector<std::string>& items) {
        test::WriteFile(dir_ / (id + ".trv"), test::MakeBaseFromUtf8(id, header, items));
    }

    // args with "DIR" standing for the folder of bases.
    std::vector<std::string> WithDir(std::vector<std::string> args) const {
        for (std::string& arg : args) {
            const std::size_t at = arg.find("DIR");
            if (at != std::string::npos) arg.replace(at, 3, dir_.path().string());
        }
        return args;
    }

    // Exports as args say to format, into the folder; the file's path.
    std::string Export(const std::string& format, const std::vector<std::string>& args,
                       const std::string& name) {
        // The file is named name.format in the folder, so a second export under the same name and
        // format overwrites the first.
        const std::string file = (dir_ / (name + "." + format)).string();
        std::vector<std::string> line{"export", "--to", format, "-o", file};
        for (const std::string& arg : WithDir(args)) line.push_back(arg);
        const test::ToolRun run = test::RunToolWith(line);
        // EXPECT rather than ASSERT: the path is still returned, so later reads report what a
        // failed export left.
        EXPECT_EQ(run.Status, 0) << run.Err;
        return file;
    }

    test::TempDir dir_;
    test::ScopedEnvironment data_;
};

struct ExportCase {
    std::string what;
    std::vector<std::string> args;
    // Every string must appear in the file of each format; for epub, in the concatenated entries.
    std::vector<std::string> shown;   // in the file of every format
    std::vector<std::string> hidden;  // in none
    // An empty piece checks nothing beyond shown and hidden, since finding an empty string
    // succeeds at position 0.
    std::string epub, fb2, fortune;   // a piece of the file of that format, if any
};

// Lets gtest print a case by its description instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const ExportCase& c) { return out << c.what; }

// "one of several" uses --base 3, which is plain, the fourth base in byte order counting from 0.
// In "favourites", the html favourite is rendered, so its text appears without "&lt;b&gt;", while
// the favourite of the missing base is shown escaped. "stars" masks "сука" as "с*ка"; "clean"
// drops that item and keeps the other.
const std::vector<ExportCase> kExportCases = {
    {"plain",
     {"DIR/plain.trv"},
     {"Кот спит.", "Пёс тоже.", "Скидка 50%"},
     {"Вот"},
     "<h1>Простые</h1>\n<div class=\"description\">\n<p>Тексты без разметки</p>",
     "<book-title>Простые</book-title>",
     "Кот спит.\nПёс тоже.\n%\nСкидка 50%\n %\nна всё\n%\n"},
    {"header",
     {"DIR/header.trv"},
     {"Чайник закипел."},
     {},
     "<h2 id=\"t1-1\">Про чайник</h2>",
     "<subtitle>Про чайник</subtitle>",
     "Про чайник\nЧайник закипел.\nВернулся холодным.\n%\n"},
    {"hostile html",
     {"DIR/html.trv"},
     {"Нажми", "сюда", "Конец.", "Заголовок"},
     {"evil.example", "<script", "alert", "javascript", "onclick", "steal", "passwd", "refresh", "http-equiv",
      "<iframe", "<img src=\"http", "<img src=\"file"},
     "<h2 id=\"t1-2\"><b>Заголовок</b></h2>",
     "<subtitle><strong>Заголовок</strong></subtitle>",
     "Заголовок\nТекст с курсивом\n%\n"},
    {"several bases",
     {"DIR"},
     {"Вот сука!", "Про чайник", "Нажми", "Кот спит."},
     {},
     "<dc:title>Крепкие, С заголовками, Разметка…</dc:title>",
     "<book-title>Крепкие, С заголовками, Разметка…</book-title>",
     "Вот сука!\n%\nТихий текст.\n%\nПро чайник\n"},
    {"one of several", {"DIR", "--base", "3"}, {"Кот спит."}, {"Вот", "чайник", "Нажми"}, "", "", ""},
    {"favourites",
     {"--favourites", "DIR"},
     {"Жирный", "Кот спит."},
     {"&lt;b&gt;", "Тихий"},
     "&lt;i&gt;как есть&lt;/i&gt;",
     "<subtitle>* * *</subtitle>\n<p>&lt;i&gt;как есть&lt;/i&gt;</p>",
     "Жирный текст\n%\nКот спит.\nПёс тоже.\n%\n<i>как есть</i>\n%\n"},
    {"stars", {"DIR/coarse.trv", "--stars"}, {"Вот с*ка!", "Тихий текст."}, {"сука"}, "", "", ""},
    {"clean", {"DIR/coarse.trv", "--clean"}, {"Тихий текст."}, {"сука", "с*ка", "Вот"}, "", "", ""},
};

class ExportTest : public ExportFixture,
                   public testing::TestWithParam<std::tuple<std::string, ExportCase>> {};

TEST_P(ExportTest, WritesWhatTheBasesHold) {
    const auto& [format, c] = GetParam();
    const std::string file = Export(format, c.args, "book");
    const std::string bytes = test::ReadFile(file);
    // An epub is a zip, so its text is searched after unpacking every entry.
    const std::string text = format == "epub" ? Unzipped(bytes) : bytes;
    for (const std::string& shown : c.shown) EXPECT_NE(text.find(shown), std::string::npos) << shown;
    for (const std::string& hidden : c.hidden) EXPECT_EQ(text.find(hidden), std::string::npos) << hidden;
    // Chooses the format-specific piece for epub or fb2, and the fortune piece otherwise.
    const std::string& piece = format == "epub" ? c.epub : format == "fb2" ? c.fb2 : c.fortune;
    EXPECT_NE(text.find(piece), std::string::npos) << piece << "\nin\n" << text;
    // Only fortune export writes an index beside the file, named with ".dat" appended.
    EXPECT_EQ(std::filesystem::exists(file + ".dat"), format == "fortune");
}

// Test names: the format, then the case.
struct NameByFormatAndCase {
    // For example, fb2 with "hostile html" becomes "fb2_hostile_html"; characters that are not
    // alphanumeric, including the bytes of UTF-8 letters, turn into underscores, which gtest
    // requires in test names.
    template <typename Info>
    std::string operator()(const Info& info) const {
        std::string name = std::get<0>(info.param) + "_" + std::get<1>(info.param).what;
        // The cast to unsigned char keeps isalnum defined for bytes from 0x80 up.
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    }
};

// Three formats times eight cases gives 24 tests.
INSTANTIATE_TEST_SUITE_P(Formats, ExportTest,
                         testing::Combine(testing::Values("epub", "fb2", "fortune"),
                                          testing::ValuesIn(kExportCases)),
                         NameByFormatAndCase());

class ExportCheckers : public ExportFixture, public testing::Test {};

// epubcheck finds neither error nor warning: every kind of base in one book, favourites of
// several forms in the other.
TEST_F(ExportCheckers, EpubcheckFindsNothingToReport) {
    const std::vector<std::string> books = {Export("epub", {"DIR"}, "bases"),
                                            Export("epub", {"--favourites", "DIR"}, "favourites")};
    const std::optional<test::CommandRun> run = test::RunEpubcheck(books);
    // An empty result means epubcheck could not be run, so the test is skipped instead of failed.
    if (!run) GTEST_SKIP() << "no epubcheck";
    EXPECT_EQ(run->Status, 0) << run->Output;
    // epubcheck prints the success line once per book, so two books need exactly two occurrences.
    EXPECT_EQ(test::Occurrences(run->Output, "No errors or warnings detected."), books.size()) << run->Output;
}

// Every book passes the FictionBook 2.0 schema and has no section without a title, which
// readers would list as an empty entry of the contents.
TEST_F(ExportCheckers, EveryFictionBookPassesTheSchema) {
    if (!test::IsExecutable(kXmllint)) GTEST_SKIP() << "no xmllint";
    std::string files;
    for (std::size_t i = 0; i < kExportCases.size(); ++i) {
        const std::string file = Export("fb2", kExportCases[i].args, "book" + std::to_string(i));
        // A section that opens straight onto a paragraph has no title.
        EXPECT_EQ(test::ReadFile(file).find("<section>\n<p>"), std::string::npos) << kExportCases[i].what;
        files += " " + test::ShellQuoted(file);
    }
    // A single xmllint run validates all eight files; --noout keeps the documents themselves out
    // of the output.
    const test::CommandRun run = test::RunCommand(std::string(kXmllint) + " --noout --schema " +
                                                  test::ShellQuoted(kFictionBookSchema) + files);
    EXPECT_EQ(run.Status, 0) << run.Output;
}

// The index is strfile's own, and fortune finds the texts by it.
TEST_F(ExportCheckers, FortuneReadsTheFileByItsIndex) {
    if (!test::IsExecutable(kStrfile) || !test::IsExecutable(kFortune)) GTEST_SKIP() << "no fortune-mod";
    for (std::size_t i = 0; i < kExportCases.size(); ++i) {
        const std::string file = Export("fortune", kExportCases[i].args, "book" + std::to_string(i));
        // strfile -s builds its own index of the exported text quietly, and that index must match
        // the exported .dat byte for byte.
        const test::CommandRun strfile =
            test::RunCommand(std::string(kStrfile) + " -s " + test::ShellQuoted(file) + " " +
                             test::ShellQuoted(file + ".strfile"));
        ASSERT_EQ(strfile.Status, 0) << strfile.Output;
        EXPECT_EQ(test::ReadFile(file + ".dat"), test::ReadFile(file + ".strfile")) << kExportCases[i].what;
    }
    const std::string file = Export("fortune", {"DIR"}, "all");
    // fortune -m prints the file's name in parentheses, then each matching text between "%" lines;
    // here only the header item matches.
    EXPECT_EQ(test::RunCommand(std::string(kFortune) + " -m 'закипел' " + test::ShellQuoted(file)).Output,
              "(" + file + ")\n%\nПро чайник\nЧайник закипел.\nВернулся холодным.\n%\n");
    // The " %" line stays inside its text, so fortune returns the whole item rather than splitting
    // it there.
    EXPECT_NE(test::RunCommand(std::string(kFortune) + " -m 'Скидка' " + test::ShellQuoted(file))
                  .Output.find("Скидка 50%\n %\nна всё\n%\n"),
              std::string::npos);
}

class ExportOutput : public ExportFixture, public testing::Test {};

// Both books name the same author: --author's, else the folk's.
TEST_F(ExportOutput, BothBooksNameTheAuthor) {
    // Without --author, the books name the folk attribution. With it, the given name is used, and
    // its "&" is escaped as "&amp;" in both XML formats.
    for (const auto& [args, author] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"DIR/plain.trv"}, "Народное творчество"},
             {{"DIR/plain.trv", "--author", "Иван & Марья"}, "Иван &amp; Марья"}}) {
        EXPECT_NE(Unzipped(test::ReadFile(Export("epub", args, "book")))
                      .find("<dc:creator id=\"author\">" + author + "</dc:creator>"),
                  std::string::npos)
            << author;
        // The fb2 title-info must open with the genre, then the author as a nickname.
        EXPECT_NE(test::ReadFile(Export("fb2", args, "book"))
                      .find("<title-info>\n<genre>humor_anecdote</genre>\n<author><nickname>" + author +
                            "</nickname></author>"),
                  std::string::npos)
            << author;
    }
}

TEST_F(ExportOutput, FortuneToStandardOutputIsTheTextAloneAndTellsWhatItKeptWhole) {
    const test::ToolRun run =
        test::RunToolWith(WithDir({"export", "--to", "fortune", "DIR/plain.trv", "-o", "-"}));
    EXPECT_EQ(run.Status, 0);
    // With output "-", the text goes to standard output, and the "%" line of the second item is
    // written as " %".
    EXPECT_EQ(run.Out, "Кот спит.\nПёс тоже.\n%\nСкидка 50%\n %\nна всё\n%\n");
    // The warning counts the items in which such a line was written differently, here one.
    EXPECT_EQ(run.Err,
              "tarvik-base: 1 item holds a line that fortune would take for a delimiter, written with a "
              "space before its \"%\"\n");
    // "-" names standard output, so no "-.dat" index appears in the working directory.
    EXPECT_FALSE(std::filesystem::exists("-.dat"));

    // The header base has no "%" line, so no warning is printed.
    EXPECT_EQ(test::RunToolWith(WithDir({"export", "--to", "fortune", "DIR/header.trv", "-o", "-"})).Err, "");
    // Epub to standard output starts with the zip local file header signature.
    EXPECT_EQ(test::Tool(WithDir({"export", "--to", "epub", "DIR/header.trv", "-o", "-"})).substr(0, 4),
              "PK\x03\x04");
}

TEST_F(ExportOutput, NoFavouritesFailAndWriteNothing) {
    // Without a favourites file there is nothing to export; the run must fail before creating
    // either the book or its index.
    std::filesystem::remove(dir_ / "data" / "tarvik" / "favourites.txt");
    const test::ToolRun run =
        test::RunToolWith(WithDir({"export", "--to", "fortune", "--favourites", "DIR", "-o", "DIR/out"}));
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "tarvik-base: there are no favourites to export\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.dat"));
}

// A descriptor's path is a stream as "-" is: the text goes there alone, no index beside it.
TEST_F(ExportOutput, FortuneToADescriptorsPathIsTheTextAlone) {
    // Both paths name a descriptor, so the tool must treat them like "-".
    for (const std::string path : {"/dev/stdout", "/proc/self/fd/1"}) {
        // The absence check below applies only when no index was there before this run.
        const bool indexBefore = std::filesystem::exists(path + ".dat");
        // Runs the program through the shell so its standard output is captured in run.Output.
        const test::CommandRun run =
            test::RunCommand(test::ShellQuoted(TARVIK_BASE_PROGRAM) + " export --to fortune " +
                             test::ShellQuoted((dir_ / "header.trv").string()) + " -o " + path);
        EXPECT_EQ(run.Status, 0) << run.Output;
        EXPECT_EQ(run.Output, "Про чайник\nЧайник закипел.\nВернулся холодным.\n%\n") << path;
        if (!indexBefore) {
            EXPECT_FALSE(std::filesystem::exists(path + ".dat")) << path;
        }
    }
}

// An item of a million line breaks is cut where the reader's page cuts it, and the book says so.
TEST_F(ExportOutput, AnItemLongerThanAPageIsCutAsThePageCutsIt) {
    // 1 << 20 is 1048576 '|' characters, each a line break, followed by "конец", which the cut
    // must leave out; a second, ordinary item follows.
    AddBase("huge", {"name=Огромная"}, {std::string(1 << 20, '|') + "конец", "Обычный текст."});
    const std::string fb2 = test::ReadFile(Export("fb2", {"DIR/huge.trv"}, "book"));
    // The fb2 marks the cut with a paragraph holding only a bracketed ellipsis.
    EXPECT_NE(fb2.find("<p>[\u2026]</p>"), std::string::npos);
    EXPECT_EQ(fb2.find("конец"), std::string::npos);
    EXPECT_NE(fb2.find("Обычный текст."), std::string::npos);
}

// Plain, starred and clean books of the same bases are three books: their titles and identifiers
// differ, and the clean one counts the texts it keeps; --title names a book.
TEST_F(ExportOutput, EachFilterMakesABookOfItsOwn) {
    // Returns the stretch of the epub metadata from the opening <dc:identifier tag up to
    // <dc:language>, which holds the identifier and the title.
    const auto opf = [&](const std::vector<std::string>& args) {
        const std::string all = Unzipped(test::ReadFile(Export("epub", args, "book")));
        const std::size_t start = all.find("<dc:identifier");
        return all.substr(start, all.find("<dc:language>") - start);
    };
    const std::string plain = opf({"DIR/coarse.trv"});
    const std::string stars = opf({"DIR/coarse.trv", "--stars"});
    const std::string clean = opf({"DIR/coarse.trv", "--clean"});
    EXPECT_NE(plain.find("<dc:title>Крепкие</dc:title>"), std::string::npos) << plain;
    EXPECT_NE(stars.find("<dc:title>Крепкие (со звёздочками)</dc:title>"), std::string::npos) << stars;
    EXPECT_NE(clean.find("<dc:title>Крепкие (без ненормативной лексики)</dc:title>"), std::string::npos)
        << clean;
    // Keeps only the identifier tag and its value, cut before its closing tag.
    const auto id = [](const std::string& metadata) {
        return metadata.substr(0, metadata.find("</dc:identifier>"));
    };
    EXPECT_NE(id(plain), id(stars));
    EXPECT_NE(id(plain), id(clean));
    EXPECT_NE(id(stars), id(clean));
    // The clean book of coarse keeps one of its two texts, and its fb2 states that count.
    EXPECT_NE(test::ReadFile(Export("fb2", {"DIR/coarse.trv", "--clean"}, "book")).find("В базе 1 "),
              std::string::npos);

    const std::string titled =
        test::ReadFile(Export("fb2", {"DIR/coarse.trv", "--title", "Мои & твои"}, "book"));
    // --title replaces the base name as the book title, with "&" escaped.
    EXPECT_NE(titled.find("<book-title>Мои &amp; твои</book-title>"), std::string::npos);
}

struct ExportFailure {
    std::string what;
    // WithDir replaces only the first DIR in each argument.
    std::vector<std::string> args;  // after "export"; "DIR" for the folder of bases
    int status;
    std::string err;  // without "tarvik-base: ", "DIR" for the folder
};

std::ostream& operator<<(std::ostream& out, const ExportFailure& c) { return out << c.what; }

class ExportFailureTest : public ExportFixture, public testing::TestWithParam<ExportFailure> {};

TEST_P(ExportFailureTest, FailsAndWritesNothing) {
    std::vector<std::string> args{"export"};
    for (const std::string& arg : WithDir(GetParam().args)) args.push_back(arg);
    const test::ToolRun run = test::RunToolWith(args);
    EXPECT_EQ(run.Status, GetParam().status);
    // The expected error is passed through WithDir too, so its single DIR becomes the folder's
    // path.
    EXPECT_EQ(run.Err, "tarvik-base: " + WithDir({GetParam().err}).front() + "\n");
    // No failing row may leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
    // plain.trv must still start with "Trv"; the "over one of its bases" row aims the output at
    // this file and must be refused without touching it.
    EXPECT_EQ(test::ReadFile(dir_ / "plain.trv").substr(0, 3), "Trv");
}

// Option errors expect status 2; load, open and overwrite refusals expect 1. In "a base that fails
// to load", bases are numbered from 0 in argument order, so plain.trv is 0 and the broken folder
// is 1.
INSTANTIATE_TEST_SUITE_P(
    Table, ExportFailureTest,
    testing::Values(
        ExportFailure{"unknown format",
                      {"--to", "txt", "DIR", "-o", "DIR/out"},
                      2,
                      "--to takes epub, fb2 or fortune, not \"txt\"; see tarvik-base help export"},
        ExportFailure{
            "no format", {"DIR", "-o", "DIR/out"}, 2, "export needs --to; see tarvik-base help export"},
        ExportFailure{
            "no output", {"--to", "epub", "DIR"}, 2, "export needs --output; see tarvik-base help export"},
        ExportFailure{
            "stars and clean",
            {"--to", "epub", "DIR", "--stars", "--clean", "-o", "DIR/out"},
            2,
            "--stars masks the words that --clean leaves out: choose one; see tarvik-base help export"},
        ExportFailure{
            "favourites of one base",
            {"--to", "epub", "--favourites", "DIR", "--base", "1", "-o", "DIR/out"},
            2,
            "--favourites exports the favourites; --base picks a base; see tarvik-base help export"},
        ExportFailure{"a base that fails to load",
                      {"--to", "fb2", "DIR/plain.trv", "DIR/broken", "-o", "DIR/out"},
                      1,
                      "base 1 fails to load: DIR/broken/cut.trv is cut short: its items run past the end of "
                      "the file"},
        ExportFailure{"no base",
                      {"--to", "fb2", "DIR/none", "-o", "DIR/out"},
                      1,
                      "cannot open DIR/none: No such file or directory"},
        ExportFailure{"over one of its bases",
                      {"--to", "fortune", "DIR", "-o", "DIR/plain.trv"},
                      1,
                      "will not write DIR/plain.trv: it is one of the command's inputs"}),
    test::NameByWhat());

}  // namespace
}  // namespace tarvik
