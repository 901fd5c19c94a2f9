/*
 * Tests how a set of bases, or the user's favourites, becomes a Book of parts, and how WriteBook
 * turns a Book into epub, fb2 or fortune bytes. The fixture writes base files into a temporary
 * folder and lists it again on every call. BookOfBases then loads the chosen catalogue indexes
 * into parts, each part holding its title, description page, display flags and items. Most
 * expectations are taken from what the reader itself shows: its description page, its starred
 * words and its page for an item. The last test runs in a separate child process to check that the
 * writer libraries are loaded only when the first book is written.
 */
#include "reader/book_export.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "reader/page_renderer.h"
#include "support/fixtures.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

using test::Cp1251;

class BookExportTest : public testing::Test {
protected:
    // A base file in the folder; files are listed in byte order of their names.
    void AddBase(const std::string& id, const std::vector<std::string>& header,
                 const std::vector<std::string>& items) {
        // File names sort in byte order, so bases added as "a", "b", "c" get catalogue indexes 0,
        // 1 and 2.
        test::WriteFile(dir_ / (id + ".trv"), test::MakeBaseFromUtf8(id, header, items));
    }

    // The folder is listed again on every call, so bases added after an earlier call are still
    // seen.
    BaseCatalogue Catalogue() const { return CatalogueFromFolder(dir_.path()); }

    Book Bases(const std::vector<int>& indexes, BookFilter filter = BookFilter::None) const {
        BookFailure failure;
        std::optional<Book> book = BookOfBases(Catalogue(), indexes, filter, &failure);
        // On a failure this records a nonfatal error naming the base index and returns an empty
        // Book, so the test goes on. A later size check on Parts then stops it.
        EXPECT_TRUE(book) << "base " << failure.BaseIndex << " failed";
        return book.value_or(Book{});
    }

    test::TempDir dir_;
};

TEST_F(BookExportTest, ABaseIsAPartAsTheReaderShowsIt) {
    // 1234 items make the count grouped as "1 234". Because the number ends in 4, the second of
    // the three word forms in the items line is picked.
    std::vector<std::string> items(1234, "ещё");
    items[0] = "Про миску|Где она?";
    items[1] = "Второй|текст";
    AddBase("a",
            {"name=Кот <учёный>", "descr=Что кот сказал", "items=текст,текста,текстов",
             "options=header,noshuffle", "date=13.12.2026"},
            items);
    const Book book = Bases({0});
    EXPECT_EQ(book.Title, "Кот <учёный>");
    EXPECT_EQ(book.Date, "13.12.2026");
    ASSERT_EQ(book.Parts.size(), 1u);
    const BookPart& part = book.Parts[0];
    EXPECT_EQ(part.Id, "a");
    EXPECT_EQ(part.Title, "Кот <учёный>");
    EXPECT_FALSE(part.Html);
    EXPECT_TRUE(part.Heading);
    // An empty ItemForms means the part's own Html and Heading flags serve every item. Favourites,
    // further down, fill it with one form per item.
    EXPECT_TRUE(part.ItemForms.empty());
    EXPECT_EQ(part.Items, items);
    // The description page, its name unescaped and its count grouped by a space.
    EXPECT_EQ(part.DescriptionHtml,
              "<h3 align=center>Кот <учёный></h3>\r\n<p>Что кот сказал</p>\r\n<ul>\r\n"
              "<li>В базе 1 234 текста.</li>\r\n<li>База обновлена 13.12.2026</li>\r\n</ul>\r\n");
}

TEST_F(BookExportTest, OptionsGiveThePartsForm) {
    AddBase("a", {"options=html"}, {"<b>x</b>"});
    // Option names match whatever their case.
    AddBase("b", {"options=HTML,Header"}, {"<b>x</b>"});
    AddBase("c", {"options=noheader"}, {"x"});  // the reader finds "header" in it too
    const Book book = Bases({0, 1, 2});
    ASSERT_EQ(book.Parts.size(), 3u);
    // The html option on its own gives no heading.
    EXPECT_TRUE(book.Parts[0].Html && !book.Parts[0].Heading);
    EXPECT_TRUE(book.Parts[1].Html && book.Parts[1].Heading);
    EXPECT_TRUE(!book.Parts[2].Html && book.Parts[2].Heading);
}

struct FilterCase {
    // Used by NameByWhat to name each instantiated case.
    const char* what;
    BookFilter Filter;
    std::string Title;
    std::string BookTitle;  // the filter says itself in the book's title
    std::vector<std::string> Items;
    std::string Description;  // a piece of the description page
};

class FilterTest : public BookExportTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTest, KeepsStarsOrLeavesOutTheWordsAsAsked) {
    // The word appears in the base name, the description, several items, a capitalised derived
    // form and an HTML attribute, so each place the filter reaches is covered.
    AddBase("a", {"name=Ну сука", "descr=Где сука зарыта", "options=obscene"},
            {"Кот спит.", "вот сука!|и всё", "Сукин кот", "<p title=\"сука\">тихо</p>"});
    const Book book = Bases({0}, GetParam().Filter);
    ASSERT_EQ(book.Parts.size(), 1u);
    EXPECT_EQ(book.Title, GetParam().BookTitle);
    EXPECT_EQ(book.Parts[0].Title, GetParam().Title);
    EXPECT_EQ(book.Parts[0].Items, GetParam().Items);
    EXPECT_NE(book.Parts[0].DescriptionHtml.find(GetParam().Description), std::string::npos)
        << book.Parts[0].DescriptionHtml;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FilterTest,
    testing::Values(FilterCase{"none",
                               BookFilter::None,
                               "Ну сука",
                               "Ну сука",
                               {"Кот спит.", "вот сука!|и всё", "Сукин кот", "<p title=\"сука\">тихо</p>"},
                               "<p>Где сука зарыта</p>"},
                    // Markup is starred too, as the reader stars it.
                    FilterCase{"stars",
                               BookFilter::Stars,
                               "Ну с*ка",
                               "Ну с*ка (со звёздочками)",
                               {"Кот спит.", "вот с*ка!|и всё", "С*кин кот", "<p title=\"с*ка\">тихо</p>"},
                               "<p>Где с*ка зарыта</p>"},
                    // A description page cannot be left out: it is starred, and counts the texts kept.
                    FilterCase{"clean",
                               BookFilter::Clean,
                               "Ну с*ка",
                               "Ну с*ка (без ненормативной лексики)",
                               {"Кот спит."},
                               "<p>Где с*ка зарыта</p>\r\n<ul>\r\n<li>В базе 1 "}),
    test::NameByWhat());

// What the book holds of an item is what the reader's page holds between its frame.
TEST_F(BookExportTest, StarsAreTheReadersStars) {
    // The items mix upper case inside markup, derived forms and more than one word per line, so
    // the book and the reader must star each of them alike.
    const std::vector<std::string> items = {"<i>СУКА</i>, сучка и сукин сын", "Ну, бля", "\xC2\xA0бля|бля"};
    AddBase("a", {"options=html"}, items);
    const Book book = Bases({0}, BookFilter::Stars);
    ASSERT_EQ(book.Parts.size(), 1u);
    ASSERT_EQ(book.Parts[0].Items.size(), items.size());
    // Reader settings matching the export: Stars mode and an HTML base.
    ProgramState program;
    program.Settings.AntiMat = AntiMatMode::Stars;
    program.OptionHtml = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // ItemPage takes the item in code page 1251 and returns UTF-16. Its fixed opening and
        // closing strings are added around the book's item so the two can be compared whole.
        EXPECT_EQ("<html><body>\r\n" + book.Parts[0].Items[i] + "\r\n</html></body>",
                  Utf16ToUtf8(ItemPage(program, Cp1251(items[i]))));
        // Each item must really change, so the comparison cannot pass merely because neither side
        // starred anything.
        EXPECT_NE(book.Parts[0].Items[i], items[i]);
    }
}

// Every byte decodes alike whether the filter reads the item or not.
TEST_F(BookExportTest, EveryModeDecodesTheSameCodePage) {
    std::string bytes;
    // Every byte from 0x20 to 0xFF goes into one item, under a header that holds only an id.
    for (int c = 0x20; c <= 0xFF; ++c) bytes += static_cast<char>(c);
    test::WriteFile(dir_ / "a.trv", test::MakeRecord({"id=a"}, {bytes}));
    const std::string plain = Bases({0}).Parts.at(0).Items.at(0);
    // The item holds no filtered word, so Clean keeps it. Any mode that decoded the code page by
    // other means would give different text here.
    EXPECT_EQ(Bases({0}, BookFilter::Stars).Parts.at(0).Items.at(0), plain);
    EXPECT_EQ(Bases({0}, BookFilter::Clean).Parts.at(0).Items.at(0), plain);
    EXPECT_NE(plain.find("\xC2\x98"), std::string::npos) << "0x98 stands for U+0098";
}

TEST_F(BookExportTest, SeveralBasesInTheOrderGivenAreNamedAfterTheFirstAndDatedByTheNewest) {
    AddBase("a", {"name=Альфа", "date=1.2.2025"}, {"а"});
    AddBase("b", {"name=Бета", "date=13.12.2026"}, {"б"});
    AddBase("c", {"date=вчера"}, {"в"});
    AddBase("d", {"name=Дельта", "date=2.2.2025"}, {"г"});
    // Parts follow the order of the indexes given, not catalogue order, and the book takes its
    // title from them in that order.
    Book book = Bases({2, 0});
    ASSERT_EQ(book.Parts.size(), 2u);
    EXPECT_EQ(book.Parts[0].Id, "c");
    EXPECT_EQ(book.Parts[1].Items, std::vector<std::string>{"а"});
    EXPECT_EQ(book.Title, "c, Альфа");  // a base without a name goes by its id
    // Base c's date "вчера" is not a day.month.year date, so the newest parseable date, 1.2.2025,
    // dates the book.
    EXPECT_EQ(book.Date, "1.2.2025");

    book = Bases({0, 1, 2, 3});
    // Only the first three names are listed; a fourth base adds "…".
    EXPECT_EQ(book.Title, "Альфа, Бета, c…");
    EXPECT_EQ(book.Date, "13.12.2026");
    // With a single base, even an unparseable date is kept as written.
    EXPECT_EQ(Bases({2}).Date, "вчера");
    // An empty index list still succeeds, with no parts.
    EXPECT_EQ(Bases({}).Parts.size(), 0u);
}

TEST_F(BookExportTest, ABaseThatFailsToLoadFailsTheBookAndSaysWhich) {
    AddBase("a", {}, {"а"});
    std::string cut = test::MakeRecord({"id=b"}, {"some text that will not all be there"});
    // Four bytes are cut off the record, so loading it reports CutShort. Listing the folder still
    // counts the file, as the next assertion shows.
    cut.resize(cut.size() - 4);
    test::WriteFile(dir_ / "b.trv", cut);
    const BaseCatalogue catalogue = Catalogue();
    ASSERT_EQ(catalogue.Count(), 2);
    BookFailure failure;
    EXPECT_FALSE(BookOfBases(catalogue, {0, 1}, BookFilter::None, &failure));
    EXPECT_EQ(failure.BaseIndex, 1);
    EXPECT_EQ(failure.Load.Why, LoadFailure::CutShort);
    EXPECT_EQ(failure.Load.File, dir_ / "b.trv");
    // The failure pointer may be left out; the result is still empty.
    EXPECT_FALSE(BookOfBases(catalogue, {1}, BookFilter::None));
}

// Each favourite in the form of its own base, as the reader shows it.
TEST_F(BookExportTest, FavouritesAreOnePartInTheFormsOfTheirBases) {
    // The bases hold no items and serve only as forms: tales gives a heading, web gives HTML.
    AddBase("tales", {"options=header"}, {});
    AddBase("web", {"options=html"}, {});
    // Items are stored in code page 1251, as favourites are kept. "gone" names no base in the
    // catalogue.
    const std::vector<Favourite> favourites = {{"tales", Cp1251("Заголовок|текст")},
                                               {"web", Cp1251("вот <b>сука</b>")},
                                               {"web", "<b>bold</b>"},
                                               {"gone", "<i>as is</i>"}};
    std::optional<Book> book = BookOfFavourites(favourites, Catalogue(), "13.12.2026", BookFilter::None);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->Title, "Избранное");
    EXPECT_EQ(book->Date, "13.12.2026");
    ASSERT_EQ(book->Parts.size(), 1u);
    const BookPart& part = book->Parts[0];
    EXPECT_EQ(part.Title, "Избранное");
    EXPECT_NE(part.DescriptionHtml.find("<p>Тексты, которые вы отметили</p>"), std::string::npos);
    // Four favourites make the count, and the number ending in 4 picks "текста".
    EXPECT_NE(part.DescriptionHtml.find("<li>В базе 4 текста.</li>"), std::string::npos);
    EXPECT_EQ(part.Items, (std::vector<std::string>{"Заголовок|текст", "вот <b>сука</b>", "<b>bold</b>",
                                                    "<i>as is</i>"}));
    // Writes one code per item: "H" or "-" for Html, then "h" or "-" for Heading. The expected "-h
    // H- H- --" therefore reads: tales, web, web, and plain for the missing base.
    const auto forms = [](const BookPart& p) {
        std::string each;
        for (std::size_t i = 0; i < p.Items.size(); ++i)
            each += std::string(p.FormOf(i).Html ? "H" : "-") + (p.FormOf(i).Heading ? "h" : "-") + " ";
        return each;
    };
    EXPECT_EQ(forms(part), "-h H- H- -- ");

    // Left out with its form.
    book = BookOfFavourites(favourites, Catalogue(), "", BookFilter::Clean);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->Parts.at(0).Items,
              (std::vector<std::string>{"Заголовок|текст", "<b>bold</b>", "<i>as is</i>"}));
    EXPECT_EQ(forms(book->Parts[0]), "-h H- -- ");
    book = BookOfFavourites(favourites, Catalogue(), "", BookFilter::Stars);
    // Stars applies to favourites of a base without the obscene option too. Only the text is
    // starred; the markup stays.
    EXPECT_EQ(book->Parts.at(0).Items.at(1), "вот <b>с*ка</b>");
}

TEST(BookFormatNamed, KnowsTheThreeFormats) {
    EXPECT_EQ(BookFormatNamed("epub"), BookFormat::Epub);
    EXPECT_EQ(BookFormatNamed("fb2"), BookFormat::Fb2);
    EXPECT_EQ(BookFormatNamed("fortune"), BookFormat::Fortune);
    // Only the exact lower-case names are known; an empty name, upper case, an unknown name or a
    // trailing space give an empty optional.
    for (const char* name : {"", "EPUB", "txt", "epub "}) EXPECT_FALSE(BookFormatNamed(name)) << name;
}

// Favourites of plain and HTML bases side by side, in each format: markup shows only where the
// item's own base makes it HTML.
TEST(WriteBook, WritesEachItemInItsOwnForm) {
    // Both part flags are false, so only ItemForms can make the first item HTML.
    Book book{"Избранное", "", {}};
    book.Parts.push_back(BookPart{"f", "Избранное", "", false, false, {"<b>жирно</b>", "<b>буквы</b>"}});
    book.Parts[0].ItemForms = {ItemForm{true, false}, ItemForm{false, false}};
    std::string error;
    const std::optional<WrittenBook> fortune = WriteBook(book, BookFormat::Fortune, error);
    ASSERT_TRUE(fortune);
    // Fortune turns the HTML item into plain text and keeps the plain item's tags literally. Each
    // item is followed by "\n%\n".
    EXPECT_EQ(fortune->Bytes, "жирно\n%\n<b>буквы</b>\n%\n");
    // For two items the index holds 24 bytes plus three 4-byte entries, 36 in all.
    EXPECT_EQ(fortune->Index.size(), 24u + 3 * 4);
    const std::optional<WrittenBook> fb2 = WriteBook(book, BookFormat::Fb2, error);
    ASSERT_TRUE(fb2);
    // In fb2 the HTML item's <b> becomes <strong>, while the plain item's tags are escaped as
    // text.
    EXPECT_NE(fb2->Bytes.find("<p><strong>жирно</strong></p>"), std::string::npos);
    EXPECT_NE(fb2->Bytes.find("<p>&lt;b&gt;буквы&lt;/b&gt;</p>"), std::string::npos);
    EXPECT_TRUE(fb2->Index.empty());
    const std::optional<WrittenBook> epub = WriteBook(book, BookFormat::Epub, error);
    ASSERT_TRUE(epub);
    // Epub is a zip archive, so its bytes start with the zip local file header signature. Only
    // fortune fills Index.
    EXPECT_EQ(epub->Bytes.substr(0, 4), "PK\x03\x04");
    EXPECT_TRUE(epub->Index.empty());
}

// The writers, and libxml2 and libzip with them, come into the process with its first book: in
// a process of its own, which no other test has made a book in.
TEST(WriteBook, MapsTheWritersOnlyWhenABookIsWritten) {
    // Reads this process's memory map, which Linux lists under /proc/self/maps, and looks for a
    // library name in it.
    const auto mapped = [](std::string_view library) {
        std::ifstream maps("/proc/self/maps");
        std::stringstream text;
        text << maps.rdbuf();
        return text.str().find(library) != std::string::npos;
    };
    // Runs in the child: exit 1 if a writer library is already mapped before any book, 2 if
    // writing fails, 3 if a library is still not mapped afterwards.
    const auto firstBook = [&] {
        for (const char* library : {"tarvik-books.so", "libxml2", "libzip"}) {
            if (mapped(library)) std::exit(1);
        }
        std::string error;
        if (!WriteBook(Book{"Книга", "", {BookPart{"b", "Книга", "", false, false, {"текст"}}}},
                       BookFormat::Epub, error)) {
            std::exit(2);
        }
        for (const char* library : {"tarvik-books.so", "libxml2", "libzip"}) {
            if (!mapped(library)) std::exit(3);
        }
        std::exit(0);
    };
    // The threadsafe style re-executes the test binary rather than forking this process, so the
    // child does not inherit libraries that earlier tests mapped.
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh run of the test program
    EXPECT_EXIT(firstBook(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tarvik
