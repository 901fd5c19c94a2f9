/*
 * Tests that favourites open in the reader like a base. ReadFavourites builds the reader state, a
 * page header and one header per item from the favourites, the catalogue and a date, together with
 * the base id of each item. The fixture wraps these in a Reader that writes every page into a
 * recording view. The catalogue lives only in memory, with an id and header text per base. Display
 * flags come from the reader's header text and are set before the first page is shown.
 */
#include "reader/favourites_reading.h"

#include <gtest/gtest.h>

#include "reader/html_to_text.h"
#include "reader/page_renderer.h"
#include "reader/reader.h"
#include "support/doubles.h"
#include "support/fixtures.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

using test::Cp1251;

class FavouritesReadingTest : public testing::Test {
protected:
    void AddBase(const std::string& id, const std::string& options) {
        catalogue_.Bases.emplace_back();
        catalogue_.Bases.back().Id = id;
        // Each base has only an id and header text; no base file exists.
        catalogue_.Bases.back().HeaderText = "id=" + id + "\r\noptions=" + options + "\r\n";
    }

    std::unique_ptr<Reader> Read(const std::vector<Favourite>& favourites) {
        FavouritesReading reading = ReadFavourites(favourites, catalogue_, "13.12.2026");
        // The base id of each favourite, kept in item order.
        ids_ = reading.BaseIds;
        return std::make_unique<Reader>(program_, std::move(reading.State),
                                        GatheredHeaders{reading.PageHeader, reading.ItemHeaders},
                                        ReaderServices{view_, messages_, dialogs_});
    }

    // The last page shown, stripped of its markup and converted to UTF-8.
    std::string Shown() const { return Utf16ToUtf8(HtmlToPlainText(view_.Pages.back())); }
    std::string ShownHtml() const { return Utf16ToUtf8(view_.Pages.back()); }

    ProgramState program_;
    BaseCatalogue catalogue_;
    std::vector<std::string> ids_;
    test::RecordingView view_;
    test::RecordingMessages messages_;
    test::ScriptedDialogs dialogs_;
};

// In the order added, unshuffled, each item with the options of its own base; one whose base is
// gone reads as plain text.
TEST_F(FavouritesReadingTest, ReadsEachFavouriteWithItsOwnBasesOptions) {
    AddBase("web", "html");
    AddBase("tales", "header,obscene");
    auto reader =
        Read({{"tales", Cp1251("Заголовок|текст")}, {"web", "<b>bold</b>"}, {"gone", "<i>as is</i>"}});
    EXPECT_EQ(ids_, (std::vector<std::string>{"tales", "web", "gone"}));
    // Items keep the order they were added in and are never shuffled.
    EXPECT_EQ(reader->State().DisplayOrder, (std::vector<std::int32_t>{0, 1, 2}));
    // Flags come from the gathered header; the warning below depends on the obscene option of the
    // tales base.
    SetDisplayFlags(program_, reader->HeaderText());
    reader->ShowFirstPage();
    // -1 while the description page is shown rather than an item.
    EXPECT_EQ(reader->ShownItem(), -1);
    EXPECT_NE(Shown().find("Избранное"), std::string::npos);
    EXPECT_NE(Shown().find("Тексты, которые вы отметили"), std::string::npos);
    EXPECT_NE(Shown().find("В базе 3 текста."), std::string::npos);
    EXPECT_NE(Shown().find("База обновлена 13.12.2026"), std::string::npos);
    EXPECT_NE(Shown().find("Внимание!"), std::string::npos) << "a favourite comes from a coarse base";

    reader->ShowAt(0);
    EXPECT_NE(ShownHtml().find(Utf16ToUtf8(u"Заголовок</")), std::string::npos) << "a heading";
    reader->ShowNext();
    EXPECT_NE(ShownHtml().find("<b>bold</b>"), std::string::npos);
    reader->ShowNext();
    // The gone base has no options, so its item reads as plain text and its tags appear escaped.
    EXPECT_NE(ShownHtml().find("&lt;i&gt;as is&lt;/i&gt;"), std::string::npos);
    EXPECT_EQ(reader->ShownItem(), 2);
}

TEST_F(FavouritesReadingTest, StarsApplyToEveryFavourite) {
    AddBase("plain", "");
    // The user's Stars setting applies although the base has no obscene option.
    program_.Settings.AntiMat = AntiMatMode::Stars;
    auto reader = Read({{"plain", Cp1251("ну блять")}, {"plain", "x"}});
    reader->ShowAt(0);
    EXPECT_EQ(Shown(), "ну бл*ть");
}

TEST_F(FavouritesReadingTest, NoFavouritesReadAsAnEmptyBase) {
    auto reader = Read({});
    reader->ShowFirstPage();
    EXPECT_TRUE(reader->State().ItemList.empty());
    // Even with no favourites there is a description page; its count reads 0 with the plural form
    // "текстов".
    EXPECT_NE(Shown().find("В базе 0 текстов."), std::string::npos);
}

}  // namespace
}  // namespace tarvik
