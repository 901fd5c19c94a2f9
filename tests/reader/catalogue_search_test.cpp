#include "reader/catalogue_search.h"

#include <gtest/gtest.h>

#include "reader/page_renderer.h"
#include "support/fixtures.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

using test::Cp1251;
std::u16string Utf16(std::string_view utf8) { return *Utf8ToUtf16(utf8); }

class CatalogueSearchTest : public testing::Test {
protected:
    void SetUp() override {
        test::WriteFile(dir_ / "a.trv",
                        test::MakeBase("a", {Cp1251("Кот спит"), Cp1251("пёс"), Cp1251("кит|и кот")}));
        std::string broken = test::MakeBase("b", {Cp1251("кот")});
        broken.back() ^= 1;
        test::WriteFile(dir_ / "b.trv", broken);
        test::WriteFile(dir_ / "c.trv", test::MakeBase("c", {Cp1251("КОТЫ"), Cp1251("нет")}));
        catalogue_ = CatalogueFromFolder(dir_.path());
    }

    std::vector<CatalogueHit> Find(std::string_view text) {
        return search_.FindAll(SearchPattern(Utf16(text)));
    }

    test::TempDir dir_;
    BaseCatalogue catalogue_;
    CatalogueSearch search_{catalogue_};
};

// Catalogue order, then stored order; the base that fails to load has nothing to find.
TEST_F(CatalogueSearchTest, FindsInEveryBaseInCatalogueThenStoredOrder) {
    EXPECT_FALSE(search_.Loaded());
    const std::vector<CatalogueHit> hits = Find("кот");
    EXPECT_TRUE(search_.Loaded());
    EXPECT_EQ(hits, (std::vector<CatalogueHit>{{0, 0}, {0, 2}, {2, 0}}));
    EXPECT_EQ(search_.Item(hits[1]), Cp1251("кит|и кот"));
    EXPECT_EQ(Find("к?т"), (std::vector<CatalogueHit>{{0, 0}, {0, 2}, {2, 0}}));
    EXPECT_EQ(Find("т|и"), (std::vector<CatalogueHit>{{0, 2}}));
    EXPECT_EQ(Find("пес"), std::vector<CatalogueHit>{}) << "е and ё are different letters";
    EXPECT_EQ(Find(""), std::vector<CatalogueHit>{});
}

TEST(SearchPattern, IsTheReadersPattern) {
    EXPECT_EQ(SearchPattern(u"кот"), Cp1251("КОТ"));
    EXPECT_EQ(SearchPattern(u"к?т"), Cp1251("*К?Т*"));
    EXPECT_EQ(SearchPattern(u"*"), "***");
}

struct LineCase {
    std::string what;
    std::string options;
    std::string item;
    std::string line;
    bool stars = false;
};

class HitLine : public testing::TestWithParam<LineCase> {};

TEST_P(HitLine, IsTheFirstLineOfTheItemAsText) {
    const std::string header = "id=x\r\noptions=" + GetParam().options + "\r\n";
    EXPECT_EQ(Utf16ToUtf8(FirstLine(header, Cp1251(GetParam().item), GetParam().stars)), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Items, HitLine,
    testing::Values(
        LineCase{"plain text up to its first break", "", "Заголовок|и текст", "Заголовок"},
        LineCase{"plain text of one line", "header", "Одна строка", "Одна строка"},
        LineCase{"html without its markup", "html", "<b>Жирный</b> текст<br>дальше", "Жирный текст"},
        LineCase{"html that starts with a break", "html", "<br>Абзац<br>второй", "Абзац"},
        LineCase{"starred in stars mode", "", "Ну, блять!|и всё", "Ну, бл*ть!", true},
        LineCase{"as it is with the filter off", "", "Ну, блять!|и всё", "Ну, блять!", false},
        LineCase{"a long line as far as its page shows it", "",
                 std::string(kMaxPageItemBytes + 9, 'a') + "|b", std::string(kMaxPageItemBytes, 'a')}),
    test::NameByWhat());

}  // namespace
}  // namespace tarvik
