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
    EXPECT_EQ(fb2.Value("//f:title-info/f:author/f:nickname"), "Тарвик");
    EXPECT_EQ(fb2.Value("//f:title-info/f:book-title"), "Смех & грех");
    EXPECT_EQ(fb2.Value("//f:title-info/f:lang"), "ru");
    EXPECT_EQ(fb2.Value("//f:title-info/f:date/@value"), "2026-12-13");
    EXPECT_EQ(fb2.Value("string-length(//f:document-info/f:id)"), "36");
    EXPECT_EQ(fb2.Value("//f:document-info/f:date"), "13.12.2026");
    EXPECT_EQ(fb2.Value("//f:document-info/f:version"), "1.0");

    const Fb2Document bare(WriteFb2(test::BareBook()));
    EXPECT_EQ(bare.Value("count(//f:title-info/f:date)"), "0");
    EXPECT_EQ(bare.Value("count(//f:document-info/f:date)"), "1");
}

TEST(WriteFb2, GivesEachPartASectionOfItsItems) {
    const Fb2Document fb2(WriteFb2(test::PlainBook()));
    EXPECT_EQ(fb2.Value("count(/f:FictionBook/f:body/f:section)"), "2");
    const std::string kot = "/f:FictionBook/f:body/f:section[1]";
    EXPECT_EQ(fb2.Value(kot + "/f:title/f:p"), "Кот <учёный>");
    // The description, then the items, each a section.
    EXPECT_EQ(fb2.Value("count(" + kot + "/f:section)"), "4");
    EXPECT_EQ(fb2.Value(kot + "/f:section[1]/f:p[1]"), "Что кот сказал хозяину.");
    EXPECT_EQ(fb2.Value("count(" + kot + "/f:section[3]/f:p)"), "3");
    EXPECT_EQ(fb2.Value(kot + "/f:section[3]/f:p[2]"), "%");
    const std::string item = "/f:FictionBook/f:body/f:section[2]/f:section[2]";
    EXPECT_EQ(fb2.Value(item + "/f:title/f:p"), "Про чайник");
    EXPECT_EQ(fb2.Value("count(" + item + "/*)"), "4");  // title, line, empty line, line
    EXPECT_EQ(fb2.Value("count(" + item + "/f:empty-line)"), "1");
}

TEST(WriteFb2, KeepsTheEmphasisOfHtmlItems) {
    const Fb2Document fb2(WriteFb2(test::HostileBook()));
    const std::string item = "/f:FictionBook/f:body/f:section[1]/f:section[2]";
    EXPECT_EQ(fb2.Value(item + "/f:title/f:p/f:strong"), "Заголовок");
    EXPECT_EQ(fb2.Value(item + "/f:p[1]"), "Текст с курсивом и чертой.");
    EXPECT_EQ(fb2.Value(item + "/f:p[1]/f:emphasis[1]"), "курсивом");
    EXPECT_EQ(fb2.Value(item + "/f:p[3]"), "Ещё «один»");
    // The first line of the last item is its title; its second heading a subtitle.
    EXPECT_EQ(fb2.Value("/f:FictionBook/f:body/f:section[1]/f:section[5]/f:title/f:p"), "Большой");
    EXPECT_EQ(fb2.Value("//f:subtitle"), "маленький");
}

TEST(WriteFb2, XmllintFindsItWellFormed) {
    if (!test::IsExecutable(kXmllint)) GTEST_SKIP() << "no xmllint";
    test::TempDir dir;
    for (const Book& book : {test::PlainBook(), test::HostileBook(), test::BareBook(), Book{}}) {
        test::WriteFile(dir / "book.fb2", WriteFb2(book));
        const test::CommandRun run = test::RunCommand(std::string(kXmllint) + " --noout " +
                                                      test::ShellQuoted((dir / "book.fb2").string()));
        EXPECT_EQ(run.Status, 0) << run.Output;
        EXPECT_EQ(run.Output, "");
    }
}

}  // namespace
}  // namespace tarvik
