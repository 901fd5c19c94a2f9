#include "reader/reading_aloud.h"

#include <utility>

namespace tarvik {
namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u00A0'; }

// Words end at white space and at ASCII punctuation, as the filter's fragments do; its '*' is
// part of the word it masks.
bool EndsWord(char16_t c) {
    return IsSpace(c) || (c < 0x80 && c != u'*' &&
                          ((c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`') ||
                           (c >= u'{' && c <= u'~')));
}

}  // namespace

std::u16string SpokenText(std::u16string_view plainText, bool stars) {
    std::u16string kept;
    kept.reserve(plainText.size());
    std::size_t i = 0;
    while (i < plainText.size()) {
        if (EndsWord(plainText[i])) {
            // One space stands for a run of them, so that a word left out leaves no gap.
            if (plainText[i] != u' ' || kept.empty() || kept.back() != u' ') kept += plainText[i];
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < plainText.size() && !EndsWord(plainText[end])) ++end;
        const std::u16string_view word = plainText.substr(i, end - i);
        if (!stars || word.find(u'*') == std::u16string_view::npos) kept += word;
        i = end;
    }
    std::size_t first = 0;
    while (first < kept.size() && IsSpace(kept[first])) ++first;
    std::size_t last = kept.size();
    while (last > first && IsSpace(kept[last - 1])) --last;
    return kept.substr(first, last - first);
}

std::chrono::milliseconds SpeechBudget(std::size_t characters) {
    return std::chrono::milliseconds(150) * static_cast<std::int64_t>(characters) + std::chrono::seconds(5);
}

AloudStep ReadingAloud::Toggle(const AloudPage& page) {
    if (reading_) return Stop();
    reading_ = true;
    first_.reset();
    silentEnds_ = 0;
    return Read(page);
}

AloudStep ReadingAloud::Stop() {
    if (!reading_) return {};
    return Halt({});
}

AloudStep ReadingAloud::PageShown(const AloudPage& page) {
    const bool same = page.Position == page_.Position && page.Item == page_.Item;
    const bool turning = std::exchange(turning_, false);
    if (!reading_) return {};
    // A next text that could not be shown ends the reading rather than leaving it silent.
    if (same) return turning ? Halt({}) : AloudStep{};
    return Read(page);
}

AloudStep ReadingAloud::Again() {
    if (!reading_) return {};
    return Read(page_);
}

AloudStep ReadingAloud::Read(const AloudPage& page) {
    page_ = page;
    if (page.Item >= 0 && !first_) first_ = page.Position;
    AloudStep step;
    step.Silence = true;
    ++utterance_;
    if (page.Text.empty()) {
        // Nothing to say: straight on to the next text, which ends the reading at the end.
        AloudStep next = Ended(utterance_, std::chrono::milliseconds::max());
        next.Silence = true;
        return next;
    }
    step.Say = true;
    step.Text = page.Text;
    step.Utterance = utterance_;
    step.Budget = SpeechBudget(page.Text.size());
    return step;
}

AloudStep ReadingAloud::Ended(int utterance, std::chrono::milliseconds sinceSaid) {
    if (!reading_ || utterance != utterance_) return {};
    // A voice with no sound at all ends each text at once; it stops the reading, not pages
    // turning one after another.
    if (sinceSaid < kLeastTimePerCharacter * static_cast<std::int64_t>(page_.Text.size())) {
        if (++silentEnds_ >= kMostSilentEnds)
            return Halt(std::u16string(kUnavailable) + std::u16string(kSilentVoice));
    } else {
        silentEnds_ = 0;
    }
    const std::int32_t next = page_.Position + 1 >= page_.Count ? 0 : page_.Position + 1;
    if (page_.Count <= 1 || (first_ && next == *first_)) return Halt({});
    // The window shows the next text and tells PageShown, which reads it.
    ++utterance_;
    turning_ = true;
    AloudStep step;
    step.TurnPage = true;
    return step;
}

AloudStep ReadingAloud::Failed(std::u16string_view reason) {
    if (!reading_) return {};
    return Halt(std::u16string(kUnavailable) + std::u16string(reason));
}

AloudStep ReadingAloud::TimeRanOut(int utterance) {
    if (!reading_ || utterance != utterance_) return {};
    return Halt(std::u16string(kTimeRanOut));
}

AloudStep ReadingAloud::Halt(std::u16string report) {
    reading_ = false;
    turning_ = false;
    ++utterance_;
    AloudStep step;
    step.Silence = true;
    step.Report = std::move(report);
    return step;
}

}  // namespace tarvik
