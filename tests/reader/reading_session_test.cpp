/*
 * Runs a ReadingSession over a temporary folder of two bases and checks how it opens readers,
 * keeps settings and places, searches every base, keeps favourites and saves books. Settings
 * persist through the MapStore double and favourites through a file in the same folder, and all
 * readers share program_. Opening returns a Reader or null; the Shown helper then calls Begin
 * before ShowOpeningPage, the order a window uses, and Close writes settings back to the store.
 */
#include "reader/reading_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "reader/html_to_text.h"
#include "support/doubles.h"
#include "support/fixtures.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

using test::Cp1251;

// A session over a folder of two bases, "tales" of eight items and "rude" of two, "obscene".
class ReadingSessionTest : public testing::Test {
protected:
    // Tales has eight one-letter items, a to h; rude is marked obscene and noshuffle. Seeding the
    // run's generator gives the same order on each run.
    void SetUp() override {
        test::WriteFile(dir_ / "tales.trv",
                        test::MakeBase("tales", {"a", "b", "c", "d", "e", "f", "g", "h"}));
        test::WriteFile(dir_ / "rude.trv",
                        test::MakeBase("rude", {Cp1251("кот|бля"), Cp1251("пёс")}, "obscene,noshuffle"));
        session_.SetCatalogue(CatalogueFromFolder(dir_.path()));
        program_.Random.seed(5);
    }

    // Finds a base's index by Id, or -1 when it is absent.
    int IndexOf(const std::string& id) const {
        for (int i = 0; i < session_.Catalogue().Count(); ++i)
            if (session_.Catalogue().Bases[i].Id == id) return i;
        return -1;
    }

    // A reader as its window shows it first.
    std::unique_ptr<Reader> Shown(std::unique_ptr<Reader> reader) {
        // A null reader passes through unshown, so a failed open is not used.
        if (!reader) return reader;
        session_.Begin(*reader);
        reader->ShowOpeningPage();
        return reader;
    }

    ReaderServices Services() { return {view_, messages_, dialogs_}; }
    std::string Page() const { return Utf16ToUtf8(HtmlToPlainText(view_.Pages.back())); }

    test::TempDir dir_;
    ProgramState program_;
    test::MapStore store_;
    Favourites favourites_{dir_ / "favourites.txt"};
    ReadingSession session_{program_, store_, favourites_};
    test::RecordingView view_;
    test::RecordingMessages messages_;
    test::ScriptedDialogs dialogs_;
};

// Each page the reader shows is the one the run keeps for copying and night mode.
TEST_F(ReadingSessionTest, APlainOpeningShowsTheDescriptionAndItsClosingKeepsOnlyTheSettings) {
    // A stored font size of 4 is applied once to the view, and stored night mode makes the page
    // start with a black body.
    store_.Values["FontSize"] = {StoredValue::Kind::Number, 4};
    store_.Values["NightMode"] = {StoredValue::Kind::Number, 1};
    auto reader = Shown(session_.Open(IndexOf("tales"), Services()));
    ASSERT_TRUE(reader);
    EXPECT_EQ(view_.ZoomLevels, std::vector<std::int32_t>{4});
    EXPECT_EQ(view_.Pages.back(), program_.LastPageHtml);
    EXPECT_NE(Page().find("tales"), std::string::npos);
    EXPECT_EQ(program_.LastPageHtml.rfind(u"<html><body bgcolor=\"black\"", 0), 0u) << "night mode read";
    EXPECT_FALSE(session_.MarkOf(*reader).Possible) << "the description page is no favourite";

    reader->ShowNext();
    // The font size set while reading is written at Close; with reading-on off, no place seed is
    // kept for the base.
    session_.SetFontSize(1, view_);
    session_.Close(*reader);
    EXPECT_EQ(store_.Values["FontSize"].Number, 1);
    EXPECT_EQ(store_.Values.count("ReadingPlace/tales/Seed"), 0u);
}

TEST_F(ReadingSessionTest, ReadingOnOpensWhereTheLastReaderClosed) {
    session_.SetReadsOn(true);
    auto first = Shown(session_.Open(IndexOf("tales"), Services()));
    // Three steps on, the shown item is kept at Close and the next Open shows it again: item 3
    // would show d, that is 'a' + 3.
    for (int i = 0; i < 3; ++i) first->ShowNext();
    const std::int32_t item = first->ShownItem();
    session_.Close(*first);

    auto again = Shown(session_.Open(IndexOf("tales"), Services()));
    EXPECT_EQ(again->ShownItem(), item);
    EXPECT_EQ(Page(), std::string(1, static_cast<char>('a' + item)));

    session_.SetReadsOn(false);
    auto plain = Shown(session_.Open(IndexOf("tales"), Services()));
    EXPECT_EQ(plain->ShownItem(), -1) << "off, a base opens on its description";
}

TEST_F(ReadingSessionTest, AHitOpensOnItsItemWithTheFilterModeTheNextReaderLoads) {
    program_.Settings.AntiMat = AntiMatMode::Stars;
    // Only rude's item 0 holds кот; with no AntiMat in the store, Stars follows the run's stars
    // mode.
    EveryBaseHits found = *session_.SearchEveryBase(u"кот");
    ASSERT_EQ(found.Hits, (std::vector<CatalogueHit>{{IndexOf("rude"), 0}}));
    EXPECT_TRUE(found.Stars) << "no stored mode: the run's";
    EXPECT_EQ(Utf16ToUtf8(found.Line(found.Hits[0])), "кот");

    // A stored AntiMat of 0 overrides the run's mode, as it will for the reader.
    store_.Values["AntiMat"] = {StoredValue::Kind::Number, 0};
    EXPECT_FALSE(session_.SearchEveryBase(u"кот")->Stars) << "a stored mode is the one the reader loads";

    // OpenAt opens on the hit's item, unmasked under the stored mode, with the bar shown as a line
    // break.
    auto reader = Shown(session_.OpenAt(found.Hits[0].BaseIndex, found.Hits[0].Item, Services()));
    EXPECT_EQ(reader->ShownItem(), 0);
    EXPECT_TRUE(ReadingSession::OffersFilter(*reader));
    EXPECT_EQ(Page(), "кот\r\nбля");
}

TEST_F(ReadingSessionTest, AFavouriteIsKeptWithItsBaseAndReadWithItsOptions) {
    auto reader = Shown(session_.OpenAt(IndexOf("rude"), 0, Services()));
    EXPECT_FALSE(session_.HasFavourites());
    ASSERT_TRUE(session_.MarkOf(*reader).Possible);
    // ToggleFavourite adds the shown item, kept as its base Id and raw code page 1251 text.
    ASSERT_TRUE(session_.ToggleFavourite(*reader));
    EXPECT_TRUE(session_.MarkOf(*reader).Kept);
    EXPECT_TRUE(session_.HasFavourites());
    EXPECT_EQ(favourites_.List(), (std::vector<Favourite>{{"rude", Cp1251("кот|бля")}}));

    program_.Settings.AntiMat = AntiMatMode::Stars;
    // A stored AntiMat of 1 makes the favourites reader mask the word, the rude base's obscene
    // flag going with the favourite.
    store_.Values["AntiMat"] = {StoredValue::Kind::Number, 1};
    auto read = Shown(session_.OpenFavourites(Services()));
    EXPECT_TRUE(ReadingSession::OffersFilter(*read)) << "a favourite of an obscene base";
    read->ShowNext();
    EXPECT_EQ(Page(), "кот\r\nбл*");
    EXPECT_TRUE(session_.MarkOf(*read).Kept);
    // Toggling a kept item removes it, leaving no favourites.
    ASSERT_TRUE(session_.ToggleFavourite(*read));
    EXPECT_FALSE(session_.HasFavourites());
}

TEST_F(ReadingSessionTest, ABaseThatFailsToLoadOpensNoReader) {
    // With its file gone the base fails to load, so neither Open nor OpenAt, even with reading-on,
    // gives a reader.
    std::filesystem::remove(dir_ / "tales.trv");
    EXPECT_FALSE(session_.Open(IndexOf("tales"), Services()));
    session_.SetReadsOn(true);
    EXPECT_FALSE(session_.OpenAt(IndexOf("tales"), 0, Services()));
}

// A book is what the next reader would show: starred in stars mode, the favourites as theirs.
TEST_F(ReadingSessionTest, ABaseOrTheFavouritesAreSavedAsABookOfWhatTheReaderShows) {
    // A book is named after the base Id, or favourites for kFavouritesBook.
    EXPECT_EQ(session_.BookFileName(IndexOf("rude")), "rude.epub");
    EXPECT_EQ(session_.BookFileName(ReadingSession::kFavouritesBook), "favourites.epub");
    std::string error;
    ASSERT_EQ(SavedBook::Saved, session_.SaveBook(IndexOf("rude"), dir_ / "plain.epub", error)) << error;
    store_.Values["AntiMat"] = {StoredValue::Kind::Number, 1};
    ASSERT_EQ(SavedBook::Saved, session_.SaveBook(IndexOf("rude"), dir_ / "starred.epub", error)) << error;
    // A ZIP local header is 30 bytes long before the entry name, so bytes 30 to 37 name the first
    // entry.
    EXPECT_EQ(test::ReadFile(dir_ / "plain.epub").substr(30, 8), "mimetype") << "an EPUB's first entry";
    // Stored stars mode changes the book's content.
    EXPECT_NE(test::ReadFile(dir_ / "plain.epub"), test::ReadFile(dir_ / "starred.epub"));
    ASSERT_EQ(SavedBook::Saved,
              session_.SaveBook(ReadingSession::kFavouritesBook, dir_ / "favourites.epub", error))
        << error;

    // A missing folder fails with an error naming it.
    EXPECT_EQ(SavedBook::Failed, session_.SaveBook(IndexOf("rude"), dir_ / "no-folder" / "rude.epub", error));
    EXPECT_NE(error.find("no-folder"), std::string::npos) << error;
    // A FIFO with no reader would hold the window for ever.
    ASSERT_EQ(mkfifo((dir_ / "pipe.epub").c_str(), 0600), 0);
    // A FIFO in the target's place fails as not a regular file.
    EXPECT_EQ(SavedBook::Failed, session_.SaveBook(IndexOf("rude"), dir_ / "pipe.epub", error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    std::filesystem::remove(dir_ / "tales.trv");
    // A base that fails to load leaves no book file.
    EXPECT_EQ(SavedBook::Failed, session_.SaveBook(IndexOf("tales"), dir_ / "tales.epub", error));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "tales.epub"));
}

// A book never replaces what the catalogue or the favourites are read from, and a saving
// stopped between the items leaves nothing behind.
TEST_F(ReadingSessionTest, ABookRefusesTheFilesReadAndAStoppedOneWritesNothing) {
    // Creates the favourites file so that it exists among the three targets.
    test::WriteFile(dir_ / "favourites.txt", "");
    const std::string tales = test::ReadFile(dir_ / "tales.trv");
    std::string error;
    for (const char* file : {"tales.trv", "rude.trv", "favourites.txt"}) {
        // Each file the catalogue or the favourites are read from is refused with an error and
        // left as it was.
        EXPECT_EQ(SavedBook::Refused, session_.SaveBook(IndexOf("rude"), dir_ / file, error)) << file;
        EXPECT_FALSE(error.empty()) << file;
    }
    EXPECT_EQ(test::ReadFile(dir_ / "tales.trv"), tales);
    std::vector<std::size_t> asked;
    // The callback gets the count of items done and returns whether to go on: false at done = 1
    // stops on the second call, after asked has recorded {0, 1}.
    const auto stopAtSecond = [&](std::size_t done) {
        asked.push_back(done);
        return done < 1;
    };
    EXPECT_EQ(SavedBook::Stopped, session_.SaveBook(IndexOf("tales"), dir_ / "t.epub", error, stopAtSecond));
    EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1}));
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        left.insert(entry.path().filename().string());
    // Only the three files written before remain, so nothing of the stopped book is left.
    EXPECT_EQ(left, (std::set<std::string>{"favourites.txt", "rude.trv", "tales.trv"}));

    // Once the texts are built (each asked once, counting up) the writer asks on with their count
    // between its items and files, and stops there.
    std::size_t last = 0;
    std::size_t repeats = 0;
    // Stops after the third call repeating a nonzero count, that is while the writer asks between
    // items and files, and no t.epub is left.
    const auto stopInTheWriter = [&](std::size_t done) {
        if (done == last && done > 0) ++repeats;
        last = done;
        return repeats < 3;
    };
    EXPECT_EQ(SavedBook::Stopped,
              session_.SaveBook(IndexOf("tales"), dir_ / "t.epub", error, stopInTheWriter));
    EXPECT_EQ(repeats, 3u);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "t.epub"));
}

}  // namespace
}  // namespace tarvik
