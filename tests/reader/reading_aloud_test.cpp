/*
 * Checks the text read aloud and the reading-aloud steps. SpokenText strips and trims a page's
 * plain text, SpeechBudget gives the time allowed for a text, and ReadingAloud answers each event
 * with an AloudStep saying whether to silence the voice, say a text under an utterance id and
 * budget, turn the page, or report a fault. The tests play the caller: they turn the page when
 * told, feed back PageShown, and answer Ended or TimeRanOut with the id of the text concerned,
 * since ids of texts left behind are ignored.
 */
#include "reader/reading_aloud.h"

#include <gtest/gtest.h>

#include "reader/obscene_filter.h"

namespace tarvik {
namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

// Name becomes the test's suffix through the generator lambda below; Stars selects stars mode.
struct SpokenCase {
    const char* Name;
    std::u16string Plain;
    bool Stars;
    std::u16string Spoken;
};

class SpokenTextTest : public testing::TestWithParam<SpokenCase> {};

TEST_P(SpokenTextTest, LeavesOutStarredWordsOnlyInStarsMode) {
    const SpokenCase& c = GetParam();
    EXPECT_EQ(SpokenText(c.Plain, c.Stars), c.Spoken);
}

// In stars mode a starred word is dropped without leaving a doubled space, a punctuation mark ends
// the word, and spaces and line ends are trimmed from both ends of the page, as these cases show.
INSTANTIATE_TEST_SUITE_P(
    Pages, SpokenTextTest,
    testing::Values(SpokenCase{"PlainPage", u"Кот сказал: \"мяу\".\r\nВсё.", false,
                               u"Кот сказал: \"мяу\".\r\nВсё."},
                    SpokenCase{"StarredWordAndItsGap", u"Ну, бл* ты и х*й.", true, u"Ну, ты и ."},
                    SpokenCase{"StarsKeptOutsideStarsMode", u"Ну, бл* ты.", false, u"Ну, бл* ты."},
                    SpokenCase{"PunctuationEndsTheWord", u"слово-х*ня, ещё", true, u"слово-, ещё"},
                    SpokenCase{"StarredAtTheEdges", u"  х*й текст х*й  ", true, u"текст"},
                    SpokenCase{"OnlyStarredWords", u"х*й бл*", true, u""},
                    SpokenCase{"SpacesAndLinesTrimmed", u" \r\n Заголовок\r\n Текст \r\n ", false,
                               u"Заголовок\r\n Текст"}),
    [](const testing::TestParamInfo<SpokenCase>& param) { return param.param.Name; });

// The words the filter masks are the words left out, whatever the table stars in them.
TEST(SpokenText, LeavesOutWhatTheFilterMasks) {
    // MaskObsceneText stars the word in place; SpokenText then drops it wherever the stars fall.
    std::u16string page = u"Он сказал бляди и ушёл";
    MaskObsceneText(page);
    EXPECT_EQ(SpokenText(page, true), u"Он сказал и ушёл");
}

// 5000 ms plus 150 ms per character: 200 characters give 5000 + 30000 = 35000 ms.
TEST(SpeechBudget, IsFiveSecondsAndAHundredAndFiftyMillisecondsACharacter) {
    EXPECT_EQ(SpeechBudget(0), 5000ms);
    EXPECT_EQ(SpeechBudget(1), 5150ms);
    EXPECT_EQ(SpeechBudget(200), 35000ms);
}

AloudPage Page(std::int32_t position, std::int32_t item, std::int32_t count,
               std::u16string text = u"Текст страницы.") {
    return AloudPage{position, item, count, std::move(text)};
}

// A long enough time for any text of these tests to have been heard.
constexpr milliseconds kHeard = 10s;

TEST(ReadingAloud, ReadsThePageThenGoesOnUntilItComesRoundToItsFirstText) {
    ReadingAloud reading;
    // The description page of a base of three texts stands at position 1.
    AloudStep step = reading.Toggle(Page(1, -1, 3, u"Описание"));
    EXPECT_TRUE(reading.Reading());
    EXPECT_TRUE(step.Silence);
    ASSERT_TRUE(step.Say);
    EXPECT_EQ(step.Text, u"Описание");
    // The budget is for the eight characters of Описание.
    EXPECT_EQ(step.Budget, SpeechBudget(8));
    std::vector<std::int32_t> read;
    std::int32_t position = 1;
    for (int turn = 0; turn < 10 && reading.Reading(); ++turn) {
        step = reading.Ended(step.Utterance, kHeard);
        if (!step.TurnPage) break;
        // The test turns the page as a reader does, wrapping at the count of 3; reading stops when
        // it would reach the first text read, at position 2.
        position = position + 1 >= 3 ? 0 : position + 1;
        step = reading.PageShown(Page(position, 10 + position, 3));
        ASSERT_TRUE(step.Say);
        read.push_back(position);
    }
    // Every text once: 2, then round to 0 and 1; the next would be 2 again.
    EXPECT_EQ(read, (std::vector<std::int32_t>{2, 0, 1}));
    EXPECT_FALSE(reading.Reading());
    EXPECT_TRUE(step.Silence);
    EXPECT_TRUE(step.Report.empty());
}

TEST(ReadingAloud, StopsAfterTheOnlyText) {
    ReadingAloud reading;
    // With count 1 the next text would be the one just read, so its end turns no page.
    const AloudStep step = reading.Toggle(Page(0, 0, 1));
    const AloudStep end = reading.Ended(step.Utterance, kHeard);
    EXPECT_FALSE(end.TurnPage);
    EXPECT_FALSE(reading.Reading());
}

TEST(ReadingAloud, TogglingAgainStopsAndLateEventsAreIgnored) {
    ReadingAloud reading;
    const AloudStep said = reading.Toggle(Page(2, 5, 9));
    // A second Toggle stops reading; after that the old utterance's end or timeout does nothing,
    // and Stop has no voice to silence.
    const AloudStep stop = reading.Toggle(Page(2, 5, 9));
    EXPECT_TRUE(stop.Silence);
    EXPECT_FALSE(stop.Say);
    EXPECT_FALSE(reading.Reading());
    // The voice's end of the text it was stopped in, or its watchdog, changes nothing.
    EXPECT_FALSE(reading.Ended(said.Utterance, kHeard).TurnPage);
    EXPECT_TRUE(reading.TimeRanOut(said.Utterance).Report.empty());
    EXPECT_FALSE(reading.Stop().Silence);
}

TEST(ReadingAloud, APageTurnedByHandIsReadFromItsStart) {
    ReadingAloud reading;
    const AloudStep first = reading.Toggle(Page(2, 5, 9, u"Первый"));
    // Night mode shows the same page again: the reading goes on.
    EXPECT_FALSE(reading.PageShown(Page(2, 5, 9, u"Первый")).Say);
    const AloudStep turned = reading.PageShown(Page(3, 7, 9, u"Второй"));
    EXPECT_TRUE(turned.Silence);
    ASSERT_TRUE(turned.Say);
    EXPECT_EQ(turned.Text, u"Второй");
    EXPECT_NE(turned.Utterance, first.Utterance);
    // The end of the text left behind turns no page.
    EXPECT_FALSE(reading.Ended(first.Utterance, kHeard).TurnPage);
    EXPECT_TRUE(reading.Ended(turned.Utterance, kHeard).TurnPage);
    // A search hit stands on the same position with another item.
    EXPECT_TRUE(reading.PageShown(Page(4, 1, 9)).Say);
    EXPECT_TRUE(reading.PageShown(Page(4, 8, 9)).Say);
}

TEST(ReadingAloud, NothingIsSaidWhileNotReading) {
    ReadingAloud reading;
    EXPECT_FALSE(reading.PageShown(Page(3, 7, 9)).Say);
    EXPECT_TRUE(reading.Failed(u"нет голоса").Report.empty());
}

TEST(ReadingAloud, APageWithNothingToSayIsPassedOver) {
    ReadingAloud reading;
    // An empty text is not said; the step asks for the next page at once, and reading goes on.
    const AloudStep step = reading.Toggle(Page(2, 5, 9, u""));
    EXPECT_FALSE(step.Say);
    EXPECT_TRUE(step.TurnPage);
    EXPECT_TRUE(reading.Reading());
}

TEST(ReadingAloud, ANextTextThatIsNotShownEndsTheReading) {
    ReadingAloud reading;
    const AloudStep step = reading.Toggle(Page(2, 5, 9));
    ASSERT_TRUE(reading.Ended(step.Utterance, kHeard).TurnPage);
    // After a turn is asked, the same page shown again means no next text appeared, so reading
    // ends.
    EXPECT_FALSE(reading.PageShown(Page(2, 5, 9)).Say);
    EXPECT_FALSE(reading.Reading());
}

TEST(ReadingAloud, AVoiceThatEndsAtOnceStopsTheReadingAfterAFewTexts) {
    ReadingAloud reading;
    const std::u16string text(100, u'а');
    AloudStep step = reading.Toggle(Page(1, 1, 50, text));
    int turned = 0;
    // 100 characters heard in less than a second is no sound at all.
    while (reading.Reading()) {
        // Each end takes 999 ms for 100 characters, too quick to have been heard; the end that
        // reaches kMostSilentEnds reports instead of turning, so one fewer page turns.
        step = reading.Ended(step.Utterance, 999ms);
        if (!step.TurnPage) break;
        ++turned;
        step = reading.PageShown(Page(1 + turned, 1 + turned, 50, text));
    }
    EXPECT_EQ(turned, ReadingAloud::kMostSilentEnds - 1);
    EXPECT_EQ(step.Report, u"Речь недоступна: голос заканчивает текст, ничего не сказав.");
    EXPECT_TRUE(step.Silence);
}

TEST(ReadingAloud, OneQuickEndAmongHeardOnesGoesOn) {
    ReadingAloud reading;
    const std::u16string text(100, u'а');
    AloudStep step = reading.Toggle(Page(1, 1, 50, text));
    for (int turn = 1; turn <= 10; ++turn) {
        // Odd turns end after 100 ms and even ones after 1000 ms; with heard ends between them,
        // the quick ones never stop the reading.
        step = reading.Ended(step.Utterance, turn % 2 ? 100ms : 1000ms);
        ASSERT_TRUE(step.TurnPage) << turn;
        step = reading.PageShown(Page(1 + turn, 1 + turn, 50, text));
    }
    EXPECT_TRUE(reading.Reading());
}

TEST(ReadingAloud, TheWatchdogAndFailuresStopTheReadingAndSaySo) {
    ReadingAloud reading;
    AloudStep step = reading.Toggle(Page(2, 5, 9));
    // The watchdog for the current utterance stops reading with kTimeRanOut.
    const AloudStep late = reading.TimeRanOut(step.Utterance);
    EXPECT_TRUE(late.Silence);
    EXPECT_EQ(late.Report, ReadingAloud::kTimeRanOut);
    EXPECT_FALSE(reading.Reading());

    reading.Toggle(Page(2, 5, 9));
    // Failed puts its reason after the speech-unavailable prefix and stops reading.
    const AloudStep failed = reading.Failed(u"нет русского голоса.");
    EXPECT_EQ(failed.Report, u"Речь недоступна: нет русского голоса.");
    EXPECT_FALSE(reading.Reading());
}

}  // namespace
}  // namespace tarvik
