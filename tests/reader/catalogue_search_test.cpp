/*
 * Tests searching all bases of the catalogue at once, and the helpers that shape the pattern and
 * each hit's line. FindInEveryBase takes a catalogue, a pattern from SearchPattern and a stars
 * flag, plus an optional progress callback. It returns hits as pairs of base index and item index,
 * with a short line to show for each, or nothing when the callback stops it. The fixture's middle
 * base is corrupted, so the search has to pass over a base that fails to load. FirstLine is
 * checked on its own, across HTML, plain and starred items.
 */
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
        // Base a holds three items; the third matches only after its line break.
        test::WriteFile(dir_ / "a.trv",
                        test::MakeBase("a", {Cp1251("Кот спит"), Cp1251("пёс"), Cp1251("кит|и кот")}));
        std::string broken = test::MakeBase("b", {Cp1251("кот")});
        // Flipping one bit of the last byte makes base b fail to load while it still stays in the
        // catalogue as index 1.
        broken.back() ^= 1;
        test::WriteFile(dir_ / "b.trv", broken);
        test::WriteFile(dir_ / "c.trv", test::MakeBase("c", {Cp1251("КОТЫ"), Cp1251("нет")}));
        catalogue_ = CatalogueFromFolder(dir_.path());
    }

    std::vector<CatalogueHit> Find(std::string_view text) {
        // No callback is given, so the search cannot be stopped and the optional always holds a
        // value here.
        return FindInEveryBase(catalogue_, SearchPattern(Utf16(text)), false)->Hits;
    }

    test::TempDir dir_;
    BaseCatalogue catalogue_;
};

// Catalogue order, then stored order; the base that fails to load has nothing to find. Each
// hit carries the line its row shows.
TEST_F(CatalogueSearchTest, FindsInEveryBaseInCatalogueThenStoredOrder) {
    const CatalogueHits found = *FindInEveryBase(catalogue_, SearchPattern(u"кот"), false);
    // The hit {0, 2} matches "кот" after the break, yet its line shows only "кит", the first line.
    EXPECT_EQ(found.Hits, (std::vector<CatalogueHit>{{0, 0}, {0, 2}, {2, 0}}));
    std::vector<std::string> lines;
    for (const CatalogueHit& hit : found.Hits) lines.push_back(Utf16ToUtf8(found.Line(hit)));
    EXPECT_EQ(lines, (std::vector<std::string>{"Кот спит", "кит", "КОТЫ"}));
    // "?" matches any one letter, so "к?т" finds the same items.
    EXPECT_EQ(Find("к?т"), (std::vector<CatalogueHit>{{0, 0}, {0, 2}, {2, 0}}));
    // "|" matches the stored line break character literally.
    EXPECT_EQ(Find("т|и"), (std::vector<CatalogueHit>{{0, 2}}));
    EXPECT_EQ(Find("пес"), std::vector<CatalogueHit>{}) << "е and ё are different letters";
    // An empty pattern finds nothing.
    EXPECT_EQ(Find(""), std::vector<CatalogueHit>{});
}

// Progress is told after every base, the one that fails to load too, and can stop the search.
TEST_F(CatalogueSearchTest, TellsProgressAndStopsWhenAsked) {
    std::vector<int> told;
    // The callback gets the number of bases searched so far and returns whether to go on.
    const auto all = FindInEveryBase(catalogue_, SearchPattern(u"кот"), false, [&](int searched) {
        told.push_back(searched);
        return true;
    });
    ASSERT_TRUE(all);
    EXPECT_EQ(all->Hits.size(), 3u);
    EXPECT_EQ(told, (std::vector<int>{1, 2, 3}));
    told.clear();
    // Returning false after the second base gives no result at all, not partial hits, and the
    // third base is never searched.
    EXPECT_FALSE(FindInEveryBase(catalogue_, SearchPattern(u"кот"), false, [&](int searched) {
        told.push_back(searched);
        return searched < 2;
    }));
    EXPECT_EQ(told, (std::vector<int>{1, 2}));
}

// A hit keeps no more of a long line than a row can show, starred as the reader would show it.
TEST(CatalogueSearch, HitsKeepAShortStarredLine) {
    const test::TempDir dir;
    // 500 letters push "кот" far past what a row can show.
    test::WriteFile(dir / "a.trv", test::MakeBase("a", {Cp1251("блять " + std::string(500, 'x') + " кот")}));
    const std::optional<CatalogueHits> found =
        FindInEveryBase(CatalogueFromFolder(dir.path()), SearchPattern(u"кот"), true);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->Hits.size(), 1u);
    EXPECT_EQ(found->Line(found->Hits[0]).size(), kHitLineLength);
    // The stars flag stars the line that is shown, not only the match.
    EXPECT_EQ(Utf16ToUtf8(found->Line(found->Hits[0]).substr(0, 6)), "бл*ть ");
}

TEST(SearchPattern, IsTheReadersPattern) {
    // Text without a wildcard is upper-cased into code page 1251. A wildcard wraps the whole
    // pattern in "*" on both sides, so "*" becomes "***".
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
    // FirstLine reads the base options from the header text to decide whether the item is HTML.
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
