#pragma once

#include <cstdint>

namespace tarvik {

class HtmlView;
class SettingsStore;

// The obscenity filter mode. A stored value outside these three is kept and acts as Off.
enum class AntiMatMode : std::int32_t { Off = 0, Stars = 1, Exclude = 2 };

// The reader's three persisted choices, one set for the whole run.
struct ReaderSettings {
    bool NightMode = false;
    std::int32_t FontSize = 2;  // zoom level, 0 smallest to 4 largest; not range-checked
    AntiMatMode AntiMat = AntiMatMode::Off;
    // Reading aloud: -1 slower, 0 normal, 1 faster; not range-checked.
    std::int32_t SpeechRate = 0;
};

// Reads "NightMode", "FontSize", "AntiMat" and "SpeechRate" from store: an absent value keeps its setting, an
// unreadable one reads as 0, nothing is range-checked. Then sends FontSize to view.
void LoadReaderSettings(ReaderSettings& settings, const SettingsStore& store, HtmlView& view);

// Writes all four values, NightMode as 0 or 1; failures are the store's to ignore.
void SaveReaderSettings(const ReaderSettings& settings, SettingsStore& store);

}  // namespace tarvik
