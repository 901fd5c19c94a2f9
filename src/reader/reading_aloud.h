#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// The words a voice reads of a page's plain text: all of them, or in stars mode all but the
// words the filter starred.
std::u16string SpokenText(std::u16string_view plainText, bool stars);

// How long a voice may take over a text of characters before the reading gives it up: about
// 150 ms a character and 5 s more.
std::chrono::milliseconds SpeechBudget(std::size_t characters);

// A page as reading aloud tells pages apart and goes on from it.
struct AloudPage {
    std::int32_t Position = 0;  // in the reading order, as the reader stands
    std::int32_t Item = -1;     // stored index of the item shown; -1 on the description page
    std::int32_t Count = 0;     // texts in the reading order
    std::u16string Text;        // what is spoken: SpokenText of the page
};

// What the window does after telling the reading something, in this order: silence the voice
// and its watchdog; show the next text and tell PageShown; say Text as utterance Utterance and
// arm the watchdog with Budget; show Report.
struct AloudStep {
    bool Silence = false;
    bool TurnPage = false;
    bool Say = false;
    std::u16string Text;
    int Utterance = 0;
    std::chrono::milliseconds Budget{0};
    std::u16string Report;
};

// Reading aloud in one reader window: what is said, when the next text is shown, and when the
// reading stops. It reads on from text to text until it is stopped, the voice fails or stalls,
// or it comes round to the first text it read. The voice's events name the utterance they
// belong to; those of an utterance no longer current are ignored.
class ReadingAloud final {
public:
    bool Reading() const { return reading_; }

    // Ctrl+R: reads page from its start, or stops the reading.
    AloudStep Toggle(const AloudPage& page);
    // Esc, closing the reader: stops the reading, if any.
    AloudStep Stop();
    // After any command of the window: a page other than the one being read is read from its
    // start.
    AloudStep PageShown(const AloudPage& page);
    // The page being read, from its start again (at a new rate, say).
    AloudStep Again();

    // The voice began the utterance, ended it sinceSaid after it was asked to say it, failed or
    // is not to be had (reason, in the user's words), or outran the watchdog's budget.
    AloudStep Ended(int utterance, std::chrono::milliseconds sinceSaid);
    AloudStep Failed(std::u16string_view reason);
    AloudStep TimeRanOut(int utterance);

    // What the reading says when speech cannot be had, before the reason.
    static constexpr std::u16string_view kUnavailable = u"Речь недоступна: ";
    static constexpr std::u16string_view kSilentVoice = u"голос заканчивает текст, ничего не сказав.";
    static constexpr std::u16string_view kTimeRanOut =
        u"Чтение вслух остановлено: голос не дочитал текст за отведённое время.";
    // Ends this soon after the say, for each character, count as ends with nothing said.
    static constexpr std::chrono::milliseconds kLeastTimePerCharacter{10};
    // So many of them in a row stop the reading: pages never turn in a loop.
    static constexpr int kMostSilentEnds = 3;

private:
    AloudStep Read(const AloudPage& page);
    AloudStep Halt(std::u16string report);

    bool reading_ = false;
    AloudPage page_;
    int utterance_ = 0;
    // The position of the first item this reading read: coming round to it ends the reading.
    std::optional<std::int32_t> first_;
    int silentEnds_ = 0;
    bool turning_ = false;  // the window is showing the next text
};

}  // namespace tarvik
