/*
 * Drives a Reader over one base at a time and checks paging, searching and night mode through
 * recording and scripted doubles. Open appends a new base to the shared catalogue and builds a
 * Reader on that last index, so readers in one test get their own bases while sharing program_,
 * whose search pattern and SearchNext carry from one reader to the next. Dialog answers must be
 * queued with Answer before the command that opens the dialog, and Shown reads only the last page
 * the view received.
 */
#include "reader/reader.h"

#include <gtest/gtest.h>

#include "reader/html_to_text.h"
#include "reader/page_renderer.h"
#include "support/allocation_limit.h"
#include "support/doubles.h"
#include "support/fixtures.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

using test::Cp1251;

// A reader over items (UTF-8 here, stored in code page 1251) shown in the given order.
class ReaderTest : public testing::Test {
protected:
    // Each item gets its own CRLF line for MakeItems to split; order lists, for each position, the
    // stored item shown there, and SetDisplayFlags reads the header into program_ before the
    // Reader is made.
    std::unique_ptr<Reader> Open(const std::vector<std::string>& items, std::vector<std::int32_t> order,
                                 const std::string& header = "name=Test\r\n") {
        catalogue_.Bases.emplace_back();
        catalogue_.Bases.back().HeaderText = Cp1251(header);
        std::string text;
        for (const std::string& item : items) text += Cp1251(item) + "\r\n";
        ReaderState state;
        state.BaseIndex = catalogue_.Count() - 1;
        state.ItemList = test::MakeItems(text);
        state.DisplayOrder = std::move(order);
        SetDisplayFlags(program_, catalogue_.Bases.back().HeaderText);
        return std::make_unique<Reader>(program_, catalogue_, std::move(state),
                                        ReaderServices{view_, messages_, dialogs_});
    }

    // The text of the page last shown.
    std::string Shown() const { return Utf16ToUtf8(HtmlToPlainText(view_.Pages.back())); }

    void Answer(DialogResult result, const std::u16string& text = u"") {
        dialogs_.Answers.emplace_back(result, text);
    }

    // Counts every message shown, whatever its text or icon.
    int NotFound() const { return static_cast<int>(messages_.Shown.size()); }

    ProgramState program_;
    BaseCatalogue catalogue_;
    test::RecordingView view_;
    test::RecordingMessages messages_;
    test::ScriptedDialogs dialogs_;
};

TEST_F(ReaderTest, AnEmptyBaseShowsItsDescriptionPageAndStays) {
    auto reader = Open({}, {});
    reader->ShowFirstPage();
    EXPECT_EQ(Shown(), "Test\r\n \r\n \r\nВ базе 0 . \r\nБаза обновлена \r\n ");
    reader->ShowNext();
    reader->ShowPrevious();
    EXPECT_EQ(view_.Pages.size(), 1u);
}

TEST_F(ReaderTest, ABaseOfOneItemOpensOnIt) {
    auto reader = Open({"Единственная"}, {0});
    reader->ShowFirstPage();
    EXPECT_EQ(view_.Pages.size(), 1u);
    EXPECT_EQ(Shown(), "Единственная");
    EXPECT_EQ(reader->State().Position, 0);
}

// With order {1, 0} the first page leaves Position at 1, so ShowNext wraps to Position 0, where
// DisplayOrder[0] = 1 gives item b; ShowPrevious from Position 1 lands there too.
TEST_F(ReaderTest, TwoItemsAlternateAfterTheDescriptionPage) {
    auto reader = Open({"a", "b"}, {1, 0});
    reader->ShowFirstPage();
    EXPECT_EQ(reader->State().Position, 1);
    std::vector<std::string> next;
    for (int i = 0; i < 3; ++i) {
        reader->ShowNext();
        next.push_back(Shown());
    }
    EXPECT_EQ(next, (std::vector<std::string>{"b", "a", "b"}));

    auto back = Open({"a", "b"}, {1, 0});
    back->ShowFirstPage();
    back->ShowPrevious();
    EXPECT_EQ(Shown(), "b");
}

// The first page stands at Position 1: six ShowNext calls visit Positions 2, 3, 4, 0, 1, 2 and
// four ShowPrevious calls visit 0, 4, 3, 2.
TEST_F(ReaderTest, NextAndBackWrapAroundTheReadingOrder) {
    const std::vector<std::string> items = {"1", "2", "3", "4", "5"};
    auto reader = Open(items, {0, 1, 2, 3, 4}, "options=noshuffle\r\n");
    reader->ShowFirstPage();
    std::string seen;
    for (int i = 0; i < 6; ++i) {
        reader->ShowNext();
        seen += Shown();
    }
    EXPECT_EQ(seen, "345123");

    auto back = Open(items, {0, 1, 2, 3, 4}, "options=noshuffle\r\n");
    back->ShowFirstPage();
    seen.clear();
    for (int i = 0; i < 4; ++i) {
        back->ShowPrevious();
        seen += Shown();
    }
    EXPECT_EQ(seen, "1543");
}

TEST_F(ReaderTest, FindWalksTheStoredOrderAndNeverMovesThePosition) {
    // Stored A, B, C, shown C, A, B.
    auto reader = Open({"A: пёс", "B: Кот", "C: котёнок"}, {2, 0, 1});
    reader->ShowFirstPage();
    reader->ShowNext();  // DisplayOrder[2]: B
    EXPECT_EQ(Shown(), "B: Кот");

    // Find upper-cases the word into code page 1251 and scans stored items from 0, so B (item 1)
    // is shown and SearchNext becomes 2, one past the hit.
    Answer(DialogResult::Find, u"кот");
    reader->Find();
    EXPECT_EQ(Shown(), "B: Кот");
    EXPECT_EQ(program_.SearchPattern, Cp1251("КОТ"));
    reader->FindNext();
    EXPECT_EQ(Shown(), "C: котёнок");
    EXPECT_EQ(NotFound(), 0);
    // Nothing after C matches and the search does not wrap: an exclamation message, with
    // SearchNext left at the item count, 3.
    reader->FindNext();
    ASSERT_EQ(NotFound(), 1);
    EXPECT_EQ(messages_.Shown[0],
              std::make_pair(std::u16string(u"Ничего не найдено."), MessageIcon::Exclamation));
    EXPECT_EQ(program_.SearchNext, 3);
    reader->FindNext();
    EXPECT_EQ(NotFound(), 2);
    EXPECT_EQ(program_.SearchNext, 3);

    reader->ShowNext();  // from Position 2, wrapping to DisplayOrder[0]: C
    EXPECT_EQ(Shown(), "C: котёнок");
    EXPECT_EQ(reader->State().Position, 0);

    // The same word again starts over from the first stored item.
    Answer(DialogResult::Find, u"КОТ");
    // A new Find starts again from item 0, whatever SearchNext held.
    reader->Find();
    EXPECT_EQ(Shown(), "B: Кот");
    EXPECT_EQ(program_.SearchNext, 2);
}

// Memory short for a page or a search is said in a message; the page shown before stays, the
// commands throw nothing, and the next command with memory enough works.
// A search keeps no copy of the text, so that memory too short for a page still finds its item;
// only the page that shows it fails, and the next search goes on after it.
TEST_F(ReaderTest, MemoryShortForAPageIsReportedAndASearchNeedsNone) {
    // Item 1 holds 64 KiB plus the word and the allocation limit is that size, too little for its
    // page but enough for the search; before the limit, ShowNext moves to Position 2, which shows
    // item 0.
    const std::string big(64 * 1024, 'x');
    auto reader = Open({"small", big + " кот", "кот"}, {1, 2, 0});
    reader->ShowFirstPage();
    reader->ShowNext();
    const std::size_t pages = view_.Pages.size();
    {
        test::AllocationLimit limit(big.size());
        reader->ShowNext();
        Answer(DialogResult::Find, u"кот");
        reader->Find();
    }
    using Message = std::pair<std::u16string, MessageIcon>;
    EXPECT_EQ(messages_.Shown,
              (std::vector<Message>{{std::u16string(Reader::kPageFailed), MessageIcon::Error},
                                    {std::u16string(Reader::kPageFailed), MessageIcon::Error}}));
    EXPECT_EQ(view_.Pages.size(), pages);
    EXPECT_EQ(Shown(), "small");
    // The hit on item 1 is counted although its page failed, so FindNext goes on from item 2.
    EXPECT_EQ(program_.SearchNext, 2);

    reader->FindNext();
    EXPECT_EQ(Shown(), "кот");
    EXPECT_EQ(program_.SearchNext, 3);
}

TEST_F(ReaderTest, CancelKeepsTheSearchAndAnEmptyPatternAsksAgain) {
    auto reader = Open({"кот", "кит", "кот"}, {0, 1, 2});
    // An empty pattern shows a message and no page.
    Answer(DialogResult::Find, u"");
    reader->Find();
    EXPECT_EQ(NotFound(), 1);
    EXPECT_TRUE(view_.Pages.empty());

    // With no pattern, Find next asks for one.
    Answer(DialogResult::Find, u"кот");
    reader->FindNext();
    EXPECT_EQ(dialogs_.Opened, 2);
    EXPECT_EQ(program_.SearchNext, 1);

    // Cancel keeps the stored pattern and shows no page, though the dialog still counts as opened;
    // the next FindNext asks nothing and, from SearchNext 1, finds item 2.
    Answer(DialogResult::Cancel, u"кит");
    reader->Find();
    EXPECT_EQ(program_.SearchPattern, Cp1251("КОТ"));
    EXPECT_EQ(view_.Pages.size(), 1u);
    reader->FindNext();
    EXPECT_EQ(program_.SearchNext, 3);
    EXPECT_EQ(dialogs_.Opened, 3);
}

// The typed text, the pattern stored from it, and the stored indices FindNext reports in turn.
struct PatternCase {
    std::u16string Typed;
    std::string Stored;  // UTF-8 of the stored pattern
    std::vector<std::int32_t> Found;
};

class FindPatternTest : public ReaderTest, public testing::WithParamInterface<PatternCase> {};

TEST_P(FindPatternTest, FindsTheItemsThatHoldThePattern) {
    const std::vector<std::string> items = {"Вот КОТ", "кит", "кат|", "",   "какой-то",
                                            "а|б",     "ЁЖ",  "еж",   "кт", "сука"};
    auto reader = Open(items, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    Answer(DialogResult::Find, GetParam().Typed);
    reader->Find();
    std::vector<std::int32_t> found;
    // SearchNext - 1 is the item just found; the loop ends at the first message, the not-found
    // report after the last hit.
    while (NotFound() == 0) {
        found.push_back(program_.SearchNext - 1);
        reader->FindNext();
    }
    EXPECT_EQ(Utf16ToUtf8(DecodeBaseText(program_.SearchPattern)), GetParam().Stored);
    EXPECT_EQ(found, GetParam().Found);
}

// A pattern holding ? or * is stored upper-cased with a star at each end, so к?т becomes *К?Т*;
// one with neither, even with a bar, is plain text, so ёж finds ЁЖ but not еж, and *?* misses only
// the empty item 3.
INSTANTIATE_TEST_SUITE_P(Patterns, FindPatternTest,
                         testing::Values(PatternCase{u"кот", "КОТ", {0}},
                                         PatternCase{u"к?т", "*К?Т*", {0, 1, 2}},
                                         PatternCase{u"к*т", "*К*Т*", {0, 1, 2, 4, 8}},
                                         PatternCase{u"*", "***", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                                         PatternCase{u"?", "*?*", {0, 1, 2, 4, 5, 6, 7, 8, 9}},
                                         PatternCase{u"а|б", "А|Б", {5}}, PatternCase{u"ёж", "ЁЖ", {6}},
                                         PatternCase{u"еж", "ЕЖ", {7}}, PatternCase{u"т|", "Т|", {2}},
                                         // A character the code page lacks becomes '?', which is a mask.
                                         PatternCase{u"к\u4E00т", "*К?Т*", {0, 1, 2}},
                                         PatternCase{u"к?", "*К?*", {0, 1, 2, 4, 8, 9}}));

// In stars mode the search matches the unmasked text while the page shows the word masked.
TEST_F(ReaderTest, StarsModeFindsAMaskedWordAndShowsItMasked) {
    program_.Settings.AntiMat = AntiMatMode::Stars;
    auto reader = Open({"ничего", "вот сука"}, {0, 1});
    Answer(DialogResult::Find, u"сука");
    reader->Find();
    EXPECT_EQ(Shown(), "вот с*ка");
}

// program_ outlives the first reader, so SearchNext 1 carries into the HTML base: FindNext passes
// item 1 and shows item 2, and a new Find for <b> finding item 0 shows that tags are searched.
TEST_F(ReaderTest, TheSearchGoesOnInTheNextBaseOpened) {
    auto first = Open({"кот", "кот", "пёс"}, {0, 1, 2});
    Answer(DialogResult::Find, u"кот");
    first->Find();
    first.reset();

    // An HTML base: its items are searched with their tags and shown as HTML.
    auto second = Open({"<b>кот</b>", "<b>пёс</b>", "<i>кот</i>"}, {0, 1, 2}, "options=html\r\n");
    second->FindNext();
    EXPECT_EQ(Utf16ToUtf8(view_.Pages.back()), "<html><body>\r\n<i>кот</i>\r\n</html></body>");
    Answer(DialogResult::Find, u"<b>");
    second->Find();
    EXPECT_EQ(program_.SearchNext, 1);
}

// ShowNext with no first page lands on Position 2; night mode shows that page again in a
// black-background body and keeps Position.
TEST_F(ReaderTest, SwitchingNightModeReRendersTheLastPage) {
    auto reader = Open({"раз", "два", "три"}, {0, 1, 2});
    reader->ShowNext();
    reader->SwitchNightMode(true);
    EXPECT_TRUE(program_.Settings.NightMode);
    EXPECT_EQ(Utf16ToUtf8(view_.Pages.back()),
              "<html><body bgcolor=\"black\" text=#00FF00><html><body>три</html></body></html></body>");
    EXPECT_EQ(reader->State().Position, 2);
}

}  // namespace
}  // namespace tarvik
