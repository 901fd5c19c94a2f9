#include "books/fb2_writing.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "book_tools.h"
#include "support/fixtures.h"

namespace tarvik {
namespace {

constexpr const char* kXmllint = "/usr/bin/xmllint";
// The format's own schema, as its authors publish it (fictionbook/LICENSE.md).
constexpr const char* kFictionBookSchema = TARVIK_FICTIONBOOK_SCHEMA;

// XPath over a FictionBook, its namespace bound to "f".
class Fb2Document {
public:
    explicit Fb2Document(const std::string& text)
        : doc_(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", XML_PARSE_NONET)) {
    }
    ~Fb2Document() { xmlFreeDoc(doc_); }
    Fb2Document(const Fb2Document&) = delete;
    Fb2Document& operator=(const Fb2Document&) = delete;

    // The string value of expression, string(...) or count(...) included.
    std::string Value(const std::string& expression) const {
        if (doc_ == nullptr) return "(not well-formed)";
        xmlXPathContext* context = xmlXPathNewContext(doc_);
        xmlXPathRegisterNs(context, BAD_CAST "f", BAD_CAST "http://www.gribuser.ru/xml/fictionbook/2.0");
        xmlXPathRegisterNs(context, BAD_CAST "l", BAD_CAST "http://www.w3.org/1999/xlink");
        xmlXPathObject* result =
            xmlXPathEvalExpression(BAD_CAST("string(" + expression + ")").c_str(), context);
        std::string value = result != nullptr && result->stringval != nullptr
                                ? reinterpret_cast<const char*>(result->stringval)
                                : "(no value)";
        xmlXPathFreeObject(result);
        xmlXPathFreeContext(context);
        return value;
    }

private:
    xmlDoc* doc_;
};

TEST(WriteFb2, DescribesTheBook) {
    const Fb2Document fb2(WriteFb2(test::PlainBook()));
    EXPECT_EQ(fb2.Value("/f:FictionBook/f:description/f:title-info/f:genre"), "humor_anecdote");
    EXPECT_EQ(fb2.Value("//f:title-info/f:author/f:nickname"), "Народное творчество");
    EXPECT_EQ(fb2.Value("//f:title-info/f:keywords"), "Юмор");
    EXPECT_EQ(fb2.Value("//f:title-info/f:book-title"), "Смех & грех");
    EXPECT_EQ(fb2.Value("//f:title-info/f:annotation/f:p[1]"), "Что кот сказал хозяину.");
    EXPECT_EQ(fb2.Value("//f:title-info/f:annotation/f:p[last()]"), "Истории с названиями");
    EXPECT_EQ(fb2.Value("//f:title-info/f:lang"), "ru");
    EXPECT_EQ(fb2.Value("//f:title-info/f:date/@value"), "2026-12-13");
    EXPECT_EQ(fb2.Value("//f:document-info/f:author/f:nickname"), "Тарвик");
    EXPECT_EQ(fb2.Value("string-length(//f:document-info/f:id)"), "36");
    EXPECT_EQ(fb2.Value("//f:document-info/f:date"), "13.12.2026");
    EXPECT_EQ(fb2.Value("//f:document-info/f:version"), "1.0");
    // The cover: a PNG among the binaries, the one the EPUB gets.
    EXPECT_EQ(fb2.Value("//f:coverpage/f:image/@l:href"), "#cover.png");
    EXPECT_EQ(fb2.Value("//f:binary[@id='cover.png']/@content-type"), "image/png");
    EXPECT_EQ(fb2.Value("substring(//f:binary[@id='cover.png'], 1, 11)"), "iVBORw0KGgo");

    Book named = test::PlainBook();
    named.Author = "  Кот & Ко ";
    EXPECT_EQ(Fb2Document(WriteFb2(named)).Value("//f:title-info/f:author/f:nickname"), "Кот & Ко");

    const Fb2Document bare(WriteFb2(test::BareBook()));
    EXPECT_EQ(bare.Value("count(//f:title-info/f:date)"), "0");
    EXPECT_EQ(bare.Value("count(//f:title-info/f:annotation)"), "0");
    EXPECT_EQ(bare.Value("count(//f:document-info/f:date)"), "1");
}

// A part is one section titled with its name, its description the annotation; a joke is no
// chapter of its own, and neither is a story with a title: readers start a chapter on a new page.
TEST(WriteFb2, GivesEachPartOneSectionOfItsItems) {
    const Fb2Document fb2(WriteFb2(test::PlainBook()));
    EXPECT_EQ(fb2.Value("count(/f:FictionBook/f:body/f:section)"), "2");
    EXPECT_EQ(fb2.Value("count(//f:section[not(f:title)])"), "0");
    const std::string kot = "/f:FictionBook/f:body/f:section[1]";
    EXPECT_EQ(fb2.Value(kot + "/f:title/f:p"), "Кот <учёный>");
    EXPECT_EQ(fb2.Value("count(" + kot + "/f:section)"), "0");
    EXPECT_EQ(fb2.Value(kot + "/f:annotation/f:p[1]"), "Что кот сказал хозяину.");
    // Three items: two lines, three lines, one line, two marks between them.
    EXPECT_EQ(fb2.Value("count(" + kot + "/f:p)"), "6");
    EXPECT_EQ(fb2.Value("count(" + kot + "/f:subtitle)"), "2");
    EXPECT_EQ(fb2.Value(kot + "/f:subtitle[1]"), "* * *");
    EXPECT_EQ(fb2.Value(kot + "/f:subtitle[1]/preceding-sibling::f:p[1]"),
              "Хозяин ответил: «В посудомойке».");
    EXPECT_EQ(fb2.Value(kot + "/f:p[4]"), "%");
    EXPECT_EQ(fb2.Value(kot + "/f:p[6]"), "a < b && c > d");

    const std::string headed = "/f:FictionBook/f:body/f:section[2]";
    EXPECT_EQ(fb2.Value("count(" + headed + "/f:section)"), "0");
    // title, annotation; heading, line, empty line, line; a mark between; line
    EXPECT_EQ(fb2.Value("count(" + headed + "/*)"), "8");
    EXPECT_EQ(fb2.Value(headed + "/*[3][self::f:subtitle]"), "Про чайник");
    EXPECT_EQ(fb2.Value(headed + "/*[4][self::f:p]"), "Чайник закипел и ушёл.");
    EXPECT_EQ(fb2.Value("count(" + headed + "/*[5][self::f:empty-line])"), "1");
    // An item of one line has no heading, as on the reader's page: it is marked off as a joke is.
    EXPECT_EQ(fb2.Value(headed + "/*[7][self::f:subtitle]"), "* * *");
    EXPECT_EQ(fb2.Value(headed + "/*[8][self::f:p]"), "Без названия");
}

TEST(WriteFb2, KeepsTheEmphasisAndTablesOfHtmlItems) {
    const Fb2Document fb2(WriteFb2(test::HostileBook()));
    const std::string part = "/f:FictionBook/f:body/f:section[1]";
    const std::string item = part + "/f:subtitle[1]";
    EXPECT_EQ(fb2.Value(item + "/f:strong"), "Заголовок");
    EXPECT_EQ(fb2.Value(item + "/following-sibling::f:p[1]"), "Текст с курсивом и чертой.");
    EXPECT_EQ(fb2.Value(item + "/following-sibling::f:p[1]/f:emphasis[1]"), "курсивом");
    EXPECT_EQ(fb2.Value(item + "/following-sibling::f:p[3]"), "Ещё «один»");
    // A table stays a table, its list after it; an item of a table and no heading is marked.
    const std::string table = part + "/f:table";
    EXPECT_EQ(fb2.Value("count(" + table + "/f:tr)"), "2");
    EXPECT_EQ(fb2.Value(table + "/f:tr[1]/f:td[1]"), "Кто");
    EXPECT_EQ(fb2.Value(table + "/f:tr[2]/f:td[2]"), "спит");
    EXPECT_EQ(fb2.Value(table + "/following-sibling::f:p[1]"), "1. раз");
    EXPECT_EQ(fb2.Value(table + "/preceding-sibling::*[1]"), "* * *");
    // The first line of the last item is its heading; its second heading follows it.
    EXPECT_EQ(fb2.Value(part + "/f:subtitle[.='Большой']/following-sibling::*[1]"), "маленький");
    EXPECT_EQ(fb2.Value("count(" + part + "/f:section)"), "0");
}

// An item that ends with its author's name gives it as a quotation's author; a dialogue's last
// reply stays a line.
TEST(WriteFb2, GivesAnItemsAuthorAsItsTextAuthor) {
    Book book{"Цитаты", "", {BookPart{"c", "Цитаты", "", false, false, {}}}};
    book.Parts[0].Items = {"Лучше поздно, чем никогда.|— Народная мудрость", "— Ты где?|— На работе",
                           "Кто рано встаёт, тому бог подаёт.||— Пословица", "Конец.|— Ну и ладно."};
    const Fb2Document fb2(WriteFb2(book));
    EXPECT_EQ(fb2.Value("count(//f:cite)"), "2");
    EXPECT_EQ(fb2.Value("//f:cite[1]/f:p"), "Лучше поздно, чем никогда.");
    EXPECT_EQ(fb2.Value("//f:cite[1]/f:text-author"), "— Народная мудрость");
    EXPECT_EQ(fb2.Value("//f:cite[2]/f:text-author"), "— Пословица");
    EXPECT_EQ(fb2.Value("count(//f:cite[2]/f:empty-line)"), "0");
    EXPECT_EQ(fb2.Value("count(//f:text-author)"), "2");
}

// Every kind of part validates against the FictionBook 2.0 schema and leaves no section
// untitled.
TEST(WriteFb2, EveryKindOfPartPassesTheSchema) {
    if (!test::IsExecutable(kXmllint)) GTEST_SKIP() << "no xmllint";
    Book favourites{
        "Избранное", "", {BookPart{"favourites", "Избранное", "<p>Любимое</p>", false, false, {}}}};
    favourites.Parts[0].Items = {"Про кота|Кот спит.", "<b>Жирный</b> текст<table><tr><th>а<td>б</table>",
                                 "Просто строка", "Строка|— Автор"};
    favourites.Parts[0].ItemForms = {{false, true}, {true, false}, {false, false}, {false, false}};
    Book quotes{"Цитаты", "", {BookPart{"c", "Цитаты", "", true, false, {}}}};
    quotes.Parts[0].Items = {"<h3>Мысль</h3><p>Текст</p><p>— Автор</p>", "<table><tr><td>x</table>", "",
                             "<br>"};
    const std::vector<std::pair<std::string, Book>> books = {
        {"plain", test::PlainBook()}, {"html", test::HostileBook()},
        {"bare", test::BareBook()},   {"empty", Book{}},
        {"favourites", favourites},   {"quotes", quotes}};
    test::TempDir dir;
    for (const auto& [name, book] : books) {
        const std::string fb2 = WriteFb2(book);
        const Fb2Document document(fb2);
        EXPECT_EQ(document.Value("count(//f:section[not(f:title)])"), book.Parts.empty() ? "1" : "0") << name;
        EXPECT_EQ(document.Value("count(//f:section/f:section)"), "0") << name;
        test::WriteFile(dir / "book.fb2", fb2);
        const test::CommandRun run = test::RunCommand(std::string(kXmllint) + " --noout --schema " +
                                                      test::ShellQuoted(kFictionBookSchema) + " " +
                                                      test::ShellQuoted((dir / "book.fb2").string()));
        EXPECT_EQ(run.Status, 0) << name << "\n" << run.Output;
    }
}

}  // namespace
}  // namespace tarvik
